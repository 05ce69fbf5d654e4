#pragma once
// Paints the cluster list's cells: every cell is the window's to draw (the
// chart, the hit bar, the texts in the list's own colours), so the style
// adds no selection or focus of its own. Rows are one text line high plus
// room for the chart's outline.
#include <QStyledItemDelegate>

class CClusterListWnd;

class CClusterListDelegate : public QStyledItemDelegate {
 public:
  explicit CClusterListDelegate(CClusterListWnd* list);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  CClusterListWnd* m_list;
};
