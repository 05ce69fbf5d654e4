#pragma once
// The columns and header of the hit list with header. A column (CTLColumn)
// names one kind of cell by its key; the header (CTLHeader, on the control
// library's list header) draws the captions, icons and sort mark itself,
// lets the user resize, reorder, hide, show and auto-size columns, keeps
// them filling the list's width, turns clicks into sort requests and reads
// and writes the stored column layout. The list without header keeps a
// header of height 0 with its fixed columns.
#include "Controls/list/ListHeader.h"
#include "HitList/Control/ColumnLayoutText.h"

#include <QPointer>

class CTLControl;
class QMenu;

class CTLColumn : public CZavListColumn {
 public:
  CTLColumn(const QString& key, int width, int minWidth, bool shrinkable, bool stretch, int icon, bool visible);
  const QString& Key() const { return m_keyText; }
  bool m_shrinkable;

 private:
  QString m_keyText;
};

// The caption of a column key: its string, or the key itself.
QString ColumnCaption(const QString& key);

class CTLHeader : public CZavListHeader {
  Q_OBJECT
 public:
  CTLHeader(CTLControl* list, bool withHeader);
  ~CTLHeader() override;

  int GetHeaderHeight() const { return m_withHeader ? 20 : 0; }
  // Adds a column under the next column number.
  void AddColumn(std::unique_ptr<CTLColumn> column);
  void RemoveAllColumns();
  void HideAllColumns();
  void SetColumnVisible(const QString& key, bool visible);
  // Under the list's redraw lock: a column other than the stretching one
  // switches its visibility, then the columns are fitted again.
  void ToggleColumn(const QString& key);
  CTLColumn* GetColumnByPosition(int position) const;
  CTLColumn* GetColumnByKey(const QString& key) const;
  int GetColumnIndex(const QString& key) const;
  // The visible columns in display order.
  const std::vector<CTLColumn*>& Columns() const;
  // Fits the columns to the list's width after the column at position
  // changed (-1: none); notify tells the pane. False when they cannot fit.
  bool FitColumns(int position, bool notify);
  // Widest visible cell + 3 (not for the stretching column).
  void AutoSizeColumn(CTLColumn* column);

  // The column menu: one entry per column (command 32848 + its number), checked while visible.
  QMenu* GetColumnMenu();
  // The column behind a column-menu command, or null.
  CTLColumn* ColumnOfCommand(UINT id) const;

  // Sorting: the key and direction of the sort mark (0 none, 1, 2).
  void ClearSortMark();
  const QString& SortKey() const { return m_sortKey; }
  int SortDirection() const { return m_sortDirection; }
  bool GetNextSortDirection(const QString& key, bool commit, int& direction);
  // Marks the column sorted in the direction (a sort that ran after its hits had loaded).
  void SetSortMark(const QString& key, int direction);
  bool IsPointInColumn(int screenX, int screenY, const QString& key) const;

  // The stored layout: the column list and the layout text (part of the pane's settings).
  void ReadColumnLayout(const QString& columnList, const QString& layout, bool appointmentList);
  QString WriteColumnLayout() const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The columns to show or hide. Asked here: the list, a scroll area, takes
  // no mouse menu its header passes on.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void SyncSections();
  void ApplySpecs(const TLColumnLayout& layout);
  TLColumnLayout CurrentLayout() const;
  void AfterReorder();

  CTLControl* m_list;
  bool m_withHeader;
  class CTLHeaderModel* m_model;
  CImageList m_icons;
  CImageList m_sortArrows;
  QPointer<QMenu> m_menu;
  QString m_sortKey;
  int m_sortDirection = 0;
  int m_clickState = 0;
  int m_pressedSection = -1;
  bool m_dragged = false;
  QString m_layoutText;
  bool m_layoutChanged = false;
  mutable std::vector<CTLColumn*> m_visible;
};

// The fixed columns of the list without header: expand, pin, chain, picture
// (hidden but in the film view), the stretching title, attachments, alert name.
void AddBlockLayoutColumns(CTLHeader& header);
