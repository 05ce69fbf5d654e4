#pragma once
// The owner-drawn header of the typed-cell list and its columns. Column
// texts come from the string table as "caption%ttooltip"; the caption is a
// small markup of text, alignment codes (%l, %c, %r) and images (%i<digit>).
// The header keeps the visible columns exactly as wide as the list area: free
// room goes to the fill column, missing room comes from columns above their
// minimum. The user resizes live, sizes a column to its content with a
// double click on the divider and reorders columns by dragging; widths,
// order and visibility are saved as a layout text.
#include "Controls/common/ControlTypes.h"
#include "Controls/pictures/ImageList.h"
#include "uikit/WinDefs.h"

#include <QHeaderView>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class CZavListControl;
class CZavListHeader;

class CZavListColumn {
 public:
  // The text is caption and tooltip separated by "%t"; key names the column
  // (the rows store its cells under this id).
  CZavListColumn(const QString& text, UINT_PTR key, int width, int minWidth, int secondFlag = 1, bool fill = true,
                 int image = -1, bool visible = true);
  // The text from the string table; the string id is the key.
  CZavListColumn(UINT textId, int width, int minWidth, int secondFlag = 1, bool fill = true, int image = -1,
                 bool visible = true);
  virtual ~CZavListColumn() = default;

  QString GetHeaderText() const { return m_image == -1 ? m_caption : QString(); }
  int SetWidth(int width) { return std::exchange(m_width, width); }

  QString m_caption;
  QString m_tooltip;
  UINT_PTR m_key;
  CZavListHeader* m_header = nullptr;
  bool m_visible;
  int m_secondFlag;
  bool m_fill;
  int m_minWidth;
  int m_width;
  int m_initialWidth;
  int m_image;
  int m_itemIndex = -1; // the header item, set when the column is added
};

class CZavListHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit CZavListHeader(CZavListControl* list);
  ~CZavListHeader() override;

  // Stores the column under the item index (nothing when one is there).
  bool AddColumn(int index, std::unique_ptr<CZavListColumn> column);
  // Deletes every column (a list that reads a new set of columns).
  void RemoveAllColumns();
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  // The column at a display position, or null.
  CZavListColumn* GetColumnAt(int position) const;
  // The column of an item index, or null.
  CZavListColumn* GetColumn(int itemIndex) const;
  int GetPositionOf(const CZavListColumn* column) const;
  // The visible columns in display order.
  const std::vector<CZavListColumn*>& VisibleColumns() const;
  void SetColumnVisible(CZavListColumn* column, bool visible);
  // Fits the visible columns to the list area after the column at the
  // position changed (-1: none); false when they could not be fitted.
  bool FitColumns(int changedPosition);
  // Sizes the column to its widest visible cell + 3 (not a fill column).
  void AutoSize(CZavListColumn* column);

  // "key:width:visible;" per column in display order; restoring applies
  // what matches the columns there are and fits them again.
  QString SaveLayout() const;
  bool RestoreLayout(const QString& layout);

  int GetHotItem() const { return m_hotItem; }
  int GetHeldItem() const { return m_heldItem; }
  const CImageList& Images() const { return m_images; }
  // While set, size changes of sections are the list's own (not the user's).
  void SetApplying(bool applying) { m_applying = applying; }

 signals:
  // Widths, order or visibility changed by the user or by a fit.
  void layoutChanged();

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ApplyWidths();
  void OnSectionResized(int logicalIndex, int oldSize, int newSize);
  void InvalidateOrder() { m_visibleValid = false; }

  std::map<int, std::unique_ptr<CZavListColumn>> m_columns; // by item index
  CZavListControl* m_list;
  CImageList m_images;
  int m_hotItem = -1;
  int m_heldItem = -1;
  int m_imageSize = 0;
  bool m_applying = false;
  mutable bool m_visibleValid = false;
  mutable std::vector<CZavListColumn*> m_visible;
};

// Draws a caption with its markup into rect (the header's item drawing).
void DrawHeaderCaption(zui::Dc& dc, zui::Rect rect, const QString& caption, const CImageList& images);
