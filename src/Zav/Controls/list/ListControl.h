#pragma once
// The typed-cell list: rows of typed cells under an owner-drawn header, on
// Qt's model/view. The list paints its rows itself (row colour, separator
// line, the focus rectangle of the current row; no selection colour), hands
// each cell to its delegate, scrolls by whole rows, follows the cell under
// the mouse (hover colours, WM_LISTCELL_HOVER, a tip with the whole text of
// a cut cell) and reports every change of a cell to its notification window
// with WM_LISTCELL_CHANGED. Rows come from a model: its own rows (AddRow,
// SetCell) or a large source of the program (CZavListSourceModel).
#include "Controls/list/ListHeader.h"
#include "Controls/list/ListModel.h"
#include "uikit/AppMessage.h"
#include "uikit/Timers.h"

#include <QAbstractItemView>
#include <QStyleOptionViewItem>
#include <QPointer>

#include <map>
#include <set>
#include <stdexcept>

class CZavListTip;
class CZavListDelegate;

class CZavListControl : public QAbstractItemView, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr DWORD kStyleNoHeader = 0x4000;
  static constexpr int kHeaderHeight = 20;
  // Scroll codes (the scroll bar's requests).
  enum ScrollCode { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
                    SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7 };

  explicit CZavListControl(QWidget* parent = nullptr, DWORD style = 0);
  ~CZavListControl() override;

  // Columns.
  void AddColumn(std::unique_ptr<CZavListColumn> column);
  CZavListHeader* GetHeader() const { return m_header; }
  int GetHeaderHeight() const { return m_headerHidden ? 0 : kHeaderHeight; }

  // Rows of the list's own model. GetRow, GetEntry and GetCell throw
  // std::out_of_range for an index outside the rows.
  int AddRow(bool atFront = false);
  bool DeleteRow(int index);
  int GetRowCount() const;
  CZavListRow* GetRow(int index);
  CZavListEntry* GetEntry(int index);
  CZavListEntryItem* GetCell(int rowIndex, UINT cellId);
  CZavListEntry* FindEntryByData(IUnknown* data);
  void ResetContent();

  // Another model (not owned; null goes back to the list's own rows).
  void SetListModel(CZavListModel* model);
  CZavListModel* ListModel() const { return m_model; }

  bool SetCurrentRow(CZavListRow* row, bool ensureVisible);
  CZavListRow* GetCurrentRow() const { return m_currentRow; }
  int GetCurrentIndex() const { return m_model->RowIndexOf(m_currentRow); }
  bool EnsureVisible(int index);
  void SetTopIndex(int index);
  int GetTopIndex() const { return m_topIndex; }
  int GetLastVisible() const { return m_lastVisible; }
  int GetLargestTop() const { return m_largestTop; }
  int GetPageUpTop() const { return m_pageUpTop; }
  int GetScrollPosition() const { return m_scrollPosition; }
  int GetTotalHeight();
  int GetBestColumnWidth(const CZavListColumn* column);
  int GetTopIndexForLastRow(int index, bool measure);
  int GetLastVisibleIndex(int top);
  void BeginUpdate() { ++m_updateCounter; }
  void EndUpdate();

  // Sorting by a column (the header shows the order); a click on a column
  // sorts when enabled.
  void SortByColumn(int column, Qt::SortOrder order);
  void SetSortOnHeaderClick(bool on);

  // The window that gets the list's notifications (the parent when unset).
  void SetNotifyWindow(QWidget* window) { m_notifyWindow = window; }
  QWidget* NotifyWindow() const;
  LRESULT Notify(UINT message, WPARAM wParam, LPARAM lParam);
  void SetWheelDelta(int delta) { m_wheelDelta = delta > 0 ? delta : 120; }

  // Services of rows and cells.
  void InvalidateCell(const zui::Rect& rect);
  void DrawCell(zui::Dc& dc, CZavListRow& row, const CZavListColumn& column, CZavListEntryItem& cell, const zui::Rect& rect);
  void RegisterEmbedded(CZavListEntryItem* cell, QWidget* window);
  void UnregisterEmbedded(CZavListEntryItem* cell);
  void MarkEmbeddedDrawn(CZavListEntryItem* cell) { m_drawnEmbedded.insert(cell); }
  // The list lets go of a row or cell that is about to be destroyed.
  void ForgetRow(const CZavListRow* row);
  void ForgetCell(const CZavListEntryItem* cell);

  // State for tests and owners.
  CZavListEntryItem* GetHoveredCell() const { return m_hoveredCell; }
  CZavListRow* GetRowFromPoint(zui::Point point, zui::Rect* rect = nullptr);
  CZavListTip* GetTip() const { return m_tip.get(); }
  bool IsTipShown() const;
  CZavListEntryItem* GetTipCell() const { return m_tipCell; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  // WM_VSCROLL: the new top row by scroll code.
  void OnVScroll(int code, int trackPosition = 0);

  // QAbstractItemView.
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = QAbstractItemView::EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  void reset() override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override { return m_scrollPosition; }
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
  QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;

  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  virtual void DrawList(zui::Dc& dc);

 private:
  void PostVScroll(int code);
  void OnScrollAction(int action);
  void OnTimer(UINT id);
  void ShowTip();
  void HideTip();
  void MouseLeft();
  void UpdateScrollBar();
  void UpdateLayout();
  void RequestRepaint();
  void Repaint();
  int StoredHeight(int row) const;
  int MeasuredHeight(int row, zui::Dc* dc);
  int SumStoredHeights(int from, int to) const;
  void WithMeasuringDc(const std::function<void(zui::Dc&)>& use);
  void MoveToRow(int index);
  void ResetState();
  int ColumnIndexAt(int x) const;

  CZavListHeader* m_header = nullptr;
  CZavListDelegate* m_delegate = nullptr;
  std::unique_ptr<CZavListRowsModel> m_ownRows;
  CZavListModel* m_model = nullptr;
  DWORD m_style;
  bool m_headerHidden;
  QPointer<QWidget> m_notifyWindow;

  CZavListEntryItem* m_hoveredCell = nullptr;
  zui::Rect m_hoverRect;
  CZavListRow* m_hoveredRow = nullptr;
  zui::Point m_mouse;
  int m_linesPerWheel = 1;
  zui::TimerSet m_timers;
  int m_topIndex = 0;
  int m_pageUpTop = 0;
  int m_largestTop = 0;
  int m_lastVisible = 0;
  int m_scrollPosition = 0;
  CZavListRow* m_currentRow = nullptr;
  CZavListRow* m_armedRow = nullptr;
  std::unique_ptr<CZavListTip> m_tip;
  CZavListEntryItem* m_tipCell = nullptr;
  zui::Rect m_tipRect; // screen coordinates
  bool m_repaintPending = false;
  int m_updateCounter = 0;
  bool m_wheelUp = true;
  float m_wheelRemainder = 0;
  int m_wheelDelta = 120;
  int m_uniformHeight = 0;
  int m_paintingRow = -1;
  bool m_syncingScrollBar = false;
  bool m_sortOnClick = false;
  QStyleOptionViewItem m_cellOption; // made once per paint
  std::map<CZavListEntryItem*, QPointer<QWidget>> m_embedded;
  std::set<CZavListEntryItem*> m_drawnEmbedded;
};
