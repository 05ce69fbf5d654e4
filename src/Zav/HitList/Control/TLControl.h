#pragma once
// CTLControl: the hit list. A scroll area that paints its rows itself: rows
// of varying height, scrolled by whole rows, selected by the list's own rules
// with an anchor, a second view of only the pinned rows, cells with hot
// states and tooltips. It never holds an object per hit: every row has a
// compact record in the row table (flags and its last measured height, the
// heights summed in a Fenwick tree), while a row's entry and cells exist only
// near the view and go as the view moves on. A row whose hit is not there
// yet is painted as loading and asked for through the owner dialog; it is
// drawn again when the hit arrives.
#include "HitList/Control/EmptyListCaption.h"
#include "HitList/Control/PageGeometry.h"
#include "HitList/Control/RowTable.h"
#include "HitList/Control/TLControlBase.h"
#include "HitList/Control/TLRow.h"
#include "HitList/Control/TLSelection.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CTLHeader;
class CTLColumn;
class CTLPaintManager;
class CTLTip;
class ITLOwner;

constexpr UINT ID_TL_CHAIN = 32780; // "Ve&rkettung": the chain of the focused hit
constexpr UINT ID_TL_PINNED_ONLY = 32873;
constexpr UINT ID_TL_SCROLL_TOP = 33123;
constexpr UINT ID_TL_SCROLL_END = 33124;

class CTLControl : public QAbstractScrollArea, public CTLControlBase, public zui::CommandTarget {
  Q_OBJECT
 public:
  explicit CTLControl(bool withHeader, QWidget* parent = nullptr);
  ~CTLControl() override;

  void SetOwner(ITLOwner* owner) { m_owner = owner; }
  ITLOwner* GetOwnerDlg() const { return m_owner; }
  CTLHeader* GetHeader() const { return m_header; }
  bool HasHeader() const { return m_withHeader; }
  CTLRowTable& Rows() { return m_rows; }
  const CTLRowTable& Rows() const { return m_rows; }
  CTLPaintManager& PaintManager() const;
  void ResetContent();

  // ----- the presentation interface -----
  void Redraw() override;
  void SetTrefferCount(int count) override;
  int GetTrefferCount() override { return m_rows.Count(); }
  void SetCurSel(int row, bool scroll) override;
  void ResetCurSel(bool redraw) override;
  int GetCurSel() override { return m_current; }
  void RemoveRowStyle(int bits) override { m_rowStyle &= ~bits; }
  void OnUpdateCmdUI(zui::CmdUI& ui) override;
  int GetFocusTrefferIndex() override { return m_focus; }
  int GetTrefferIndex(int row) override;
  int SetFocusIndex(int row) override;
  CComPtr<IZavTreffer> GetSelectedTreffer(int n, bool restart, bool fetch, int* row) override;
  int GetSelectedIndex(int n, bool restart) override;
  CComPtr<IZavTreffer> GetFocusTreffer() override;
  CComPtr<IZavTreffer> GetTreffer(int row, bool fetch) override;
  int FindTrefferIndex(IZavTreffer* hit, int mode) override;
  bool IsSelectionEmpty() override { return m_rows.SelectedCount() == 0; }
  bool HasSelection() override { return m_focus >= 0 || m_rows.SelectedCount() > 0; }
  int GetSelectedCount() override { return m_rows.SelectedCount(); }
  int InsertTreffer(bool atTop) override { return InsertTreffers(atTop, 1); }
  int InsertTreffers(bool atTop, int count) override;
  bool RemoveTreffer(IZavTreffer* hit, int* row) override;
  int AnimateRow(int row, int mode) override;
  // The row whose appearing or disappearing is animated now; -1 when none is.
  int AnimatedRow() const { return m_animationTimer.isActive() ? m_animatedRow : -1; }
  void RefreshVisibleReadState() override;
  void InvalidateTrefferData() override;
  QWidget* GetWnd() override { return this; }
  int GetTopIndex() override { return m_pinnedView ? m_savedTop : m_top; }
  // The top is kept at or below the largest top, so the last row never
  // stands above the bottom of the pane with space below it.
  void SetTopIndex(int row) override;

  // ----- the list's own operations -----
  int SelectRow(int index, bool scroll, bool activate);
  int SelectIndex(int row) { return SelectRow(m_rows.ViewIndexOf(m_pinnedView, row), false, true); }
  bool EnsureVisible(int row);
  // The view index under a point of the viewport, -1 when none.
  int RowFromPoint(QPoint point, zui::Rect* rect);
  // Where the item of that name (e.g. "Info") of the shown row (0 the top
  // one) lies in the viewport; empty when that row or item is not shown.
  // The whole-program checks find it on the screen this way.
  Q_INVOKABLE QRect ShownItemRect(int shownRow, const QString& name);
  bool IsSelected(int row) const { return m_rows.IsValid(row) && m_rows.Has(row, kRowSelected); }
  void SetSelected(int row, bool selected);
  void SetPreviewShown(int row, bool shown);
  bool IsPreviewShown(int row) const;
  bool IsPinned(int row) const;
  bool SetPinned(int row, bool on);
  void PinSelection(int row, bool on);
  int GetPinnedCount() const { return static_cast<int>(m_rows.Pinned().size()); }
  CComPtr<IZavTreffer> GetPinnedTreffer(int index);
  // In the pinned view the row's place among the pinned rows, else the row; -1 when it has none.
  int IndexOfRow(int row) const { return ViewIndex(row); }
  // The focus row's place among the pinned rows, -1 when it is not pinned.
  int GetCurPinnedIndex() const;
  // The entry of the n-th selected row (see GetSelectedIndex); null when there is none.
  CTLTreffer* GetNextSelected(int n, bool restart, int* row);
  // Moves to another hit: from the focus row (start 0), the first (1) or the last (2) row of the
  // view by offset (INT_MIN: the first, INT_MAX: the last row). Fails outside the view; with
  // display the owner shows the hit and its row becomes the activated one.
  bool StepTreffer(int start, int offset, bool display, CComPtr<IZavTreffer>& hit, int& row);
  bool IsPinnedView() const { return m_pinnedView; }
  void SetPinnedView(bool on);
  // Searches the rows' texts; flags bit 1 forward, bit 4 match case. The row or -1.
  // With stopAt given, a row whose hit has not loaded ends the search there
  // (-1, and *stopAt its row) so that the caller can load the rows on the
  // way; without, such a row is asked for and passed. From startAt (>= 0)
  // the search begins at that row itself, as after such a stop.
  int FindText(const QString& text, int flags, bool fromEdge, int* stopAt = nullptr, int startAt = -1);
  void ClearSearchAnchor() { m_searchAnchor = -1; }
  bool RemoveRow(int row, int* removed);
  // Removes the rows whose new index is -1 and renumbers the rest.
  bool RemoveRows(const std::vector<int>& newIndex);
  bool CountUnloadedSelected(int& count) const;
  void SetActivatedEntry(int row) { m_activated = row; }
  void SetDragEnabled(bool on) { m_dragEnabled = on; }
  int SortByColumn(const QString& key, int direction);
  // After a sort: row i moves to newRow[i] with its marks, selection and
  // focus; the rows' entries are made again and bind the hits of their new
  // rows. False (nothing changed) unless newRow is a permutation of the rows.
  bool ApplySortOrder(const std::vector<int>& newRow);
  int GetColumnContentWidth(const CTLColumn* column);
  // The dialog's SetItem: binds a fetched hit to the row when the row is near the view.
  void SetItem(int row, IZavTreffer* hit, const QImage& picture = {});
  // Rows whose record says loaded but whose entry has none yet (tests, relayout).
  void ShowTipNow();

  // ----- what rows, cells and the header ask -----
  int GetTitleLines() const { return m_titleLines; }
  void SetTitleLines(int lines);
  int GetRowStyle() const { return m_rowStyle; }
  void SetEntryEnv(bool monitoringList, bool monitoringContext, bool kiv);
  int RowsAreaLeft() const { return 0; }
  int RowsAreaWidth() const;
  int RowsAreaHeight() const;
  int UniformRowHeight() const { return m_rows.Heights().Uniform(); }
  int LayoutGeneration() const { return m_layoutGeneration; }
  void SetLayoutDirty();
  int CurrentRowIndex() const { return m_current; }
  int FocusRowIndex() const { return m_focus; }
  int SearchAnchorIndex() const { return m_searchAnchor; }
  int LastVisibleIndex() const { return m_lastVisible; }
  int LargestTopIndex() const { return m_largestTop; }
  // What a page drew: its top, its last fully shown row of the view's count,
  // and the pixels left blank below the last row of the rows' area.
  struct PageDrawn {
    int top = 0, last = 0, count = 0, blankBelow = 0, area = 0;
  };
  // told is called once, after the next page drawn that settles (no other
  // drawing from another top follows it).
  void TellNextPage(std::function<void(const PageDrawn&)> told) { m_pageTold = std::move(told); }
  COLORREF PaintRowBackground(QPainter* painter, const zui::Rect& rect, int hitIndex, bool listFocus, bool preview,
                              bool selected, const CTLTreffer* entry, bool current, bool anchor, int percent);
  void OnColumnsChanged();
  void NotifyHeaderChange(int flag);
  // The number of rows whose entry exists now (rows near the view).
  std::size_t LiveRowCount() const { return m_live.size(); }
  CTLTreffer* GetTrefferEntry(int row);
  CTLTip* Tip() const { return m_tip; }

  // ----- commands -----
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& ui) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  CTLRow* LiveRow(int row);
  void DropLiveRows(int from, int to);
  void ReleaseFarRows();
  void ShiftLiveRows(int from, int delta);
  CTLViewHeights View() const { return CTLViewHeights(m_rows, m_pinnedView); }
  int ViewCount() const { return m_rows.ViewCount(m_pinnedView); }
  int ViewRow(int index) const { return m_rows.ViewRow(m_pinnedView, index); }
  int ViewIndex(int row) const { return m_rows.ViewIndexOf(m_pinnedView, row); }
  int MeasureRow(int row);
  void MeasureFrom(int index, int pixels);
  void LayoutHeader();
  void UpdateScrollBar();
  void SetTop(int top);
  void ScrollLines(int lines);
  void OnScrollAction(int action);
  void ForgetItemsOf(int row);
  void SetHover(int row, TLItemPtr item, const zui::Rect& rect);
  // The owner may answer a notification by emptying, refilling or
  // renumbering the rows (a host resets the list to show the chosen hit):
  // a handler takes the count before it notifies and touches no row it had
  // in hand once the count moved on. Rows are looked up again after a
  // notification, never held across it.
  std::uint64_t RowsGeneration() const { return m_rowsGeneration; }
  void RowsRenumbered() { ++m_rowsGeneration; }
  void UpdateReadOf(int row);
  void RebuildPinnedView();
  void RefreshReadState(int fromIndex, int toIndex);
  void AfterRemoval();
  void StartTipTimer();
  void HideTip();
  void AnimationStep();
  // The height an unmeasured row counts with: from the fonts, then from the first page drawn.
  int EstimateUniformHeight() const;
  void AdaptUniformHeight();
  void ScrollToEnd();
  // Rows measured later (loaded, laid out at the final width) may push the
  // row last brought into view out of it: it is kept in view until the user scrolls.
  void KeepEnsuredRowVisible();

  bool m_withHeader;
  ITLOwner* m_owner = nullptr;
  CTLHeader* m_header;
  CTLTip* m_tip;
  CEmptyListCaption m_emptyCaption; // the line an empty list shows, laid out once
  CTLRowTable m_rows;
  std::map<int, std::unique_ptr<CTLRow>> m_live; // rows near the view, by row
  bool m_pinnedView = false;
  int m_top = 0;
  int m_savedTop = 0;
  int m_previousPageTop = 0;
  int m_largestTop = 0;
  int m_lastVisible = 0;
  int m_anchor = 0;
  int m_current = -1;
  int m_focus = -1;
  int m_searchAnchor = -1;
  int m_mouseDown = -1;
  int m_ctrlRow = -1;
  int m_activated = -1;
  int m_hoverRow = -1;
  TLItemPtr m_hoverItem;
  zui::Rect m_hoverRect;
  QPoint m_mouse;
  QPoint m_pressPoint; // where the left button went down, for the drag distance
  bool m_pressedWithCtrl = false; // the press toggles rows as the mouse moves, it drags nothing
  bool m_contextMenuMode = false;
  int m_layoutGeneration = 0;
  int m_rowStyle = 3;
  int m_titleLines = 2;
  bool m_tooltips = true;
  bool m_dragEnabled = true;
  TLEntryEnv m_env;
  int m_selectionOrdinal = 0, m_selectionRow = -1;
  TLWheelState m_wheel;
  int m_wheelDelta = 120;
  int m_linesPerNotch = 1;
  bool m_settingScrollBar = false;
  QBasicTimer m_clickTimer;
  QBasicTimer m_hoverTimer;
  QBasicTimer m_animationTimer;
  int m_animatedRow = -1;
  int m_animationStep = 0;
  int m_animationSteps = 0;
  int m_animationLeft = 0;
  std::uint64_t m_rowsGeneration = 0; // moves on whenever rows go or are numbered anew
  bool m_inTipFilter = false;
  bool m_uniformAdapted = false;
  std::function<void(const PageDrawn&)> m_pageTold;
  int m_keepVisible = -1; // row last brought into view by EnsureVisible, -1 once the user scrolled
  // The modifiers of the input event being handled (none for calls of the program).
  Qt::KeyboardModifiers m_mods;
};
