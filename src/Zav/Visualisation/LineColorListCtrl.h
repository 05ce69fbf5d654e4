#pragma once
// A report list whose rows take their backgrounds from a repeating list of
// line colours and paint selected rows in colours of their own, with a
// header whose columns can be locked against resizing.
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "Visualisation/LineColors.h"

class CLockableHeaderCtrl : public QHeaderView {
 public:
  explicit CLockableHeaderCtrl(QWidget* parent = nullptr);
  // Locked: no column can be dragged wider or sized to its contents.
  void SetLocked(bool locked);
  bool IsLocked() const { return m_locked; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool m_locked = false;
};

class CLineColorListCtrl : public QTreeView {
 public:
  explicit CLineColorListCtrl(QWidget* parent = nullptr);

  void LockHeader(bool locked) { m_header->SetLocked(locked); }
  CLockableHeaderCtrl* Header() const { return m_header; }
  COLORREF SetLineColor(int line, COLORREF colour);
  COLORREF RemoveLineColor(int line);
  void SetSelectionColors(COLORREF back, COLORREF text);
  const CLineColors& LineColors() const { return m_lineColors; }
  COLORREF SelBackColor() const { return m_selBackColor; }
  COLORREF SelTextColor() const { return m_selTextColor; }

 protected:
  // Stripes of the line colours below the last row, as far as the view reaches.
  void paintEvent(QPaintEvent* event) override;

 private:
  CLineColors m_lineColors;
  CLockableHeaderCtrl* m_header;
  COLORREF m_selBackColor;
  COLORREF m_selTextColor;
};

// Paints a row's cell: its line colour, or when selected the list's
// selection colours with the text cut with an ellipsis.
class CLineColorDelegate : public QStyledItemDelegate {
 public:
  explicit CLineColorDelegate(CLineColorListCtrl* list);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  CLineColorListCtrl* m_list;
};
