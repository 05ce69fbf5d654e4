// The hit list's layout, painting and scrolling by whole rows.
#include "HitList/Control/TLControl.h"

#include "HitList/Control/HitListStrings.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLOwner.h"
#include "HitList/Control/TLPaintManager.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <utility>

int CTLControl::RowsAreaWidth() const { return viewport()->width(); }
int CTLControl::RowsAreaHeight() const { return viewport()->height(); }

// While a redraw lock is held the request is only recorded, so a batch of changes does not
// schedule a paint for each step.
void CTLControl::Redraw() {
  if (IsRedrawLocked()) {
    SetRedrawPending();
    return;
  }
  viewport()->update();
}

// Raising the generation makes the measurements kept by the rows stale without visiting them.
// MeasureRow compares the numbers and measures a row again when it is next needed.
void CTLControl::SetLayoutDirty() { ++m_layoutGeneration; }

void CTLControl::OnColumnsChanged() {
  SetLayoutDirty();
  Redraw();
}

// The header lies directly above the viewport and not inside it, so row coordinates start at 0
// below it. With a viewport top of 24 and a header height of 24 it lands at 0.
void CTLControl::LayoutHeader() {
  const QRect area = viewport()->geometry();
  const int h = m_header->GetHeaderHeight();
  const QRect headerRect(area.left(), area.top() - h, area.width(), std::max(h, 1));
  if (m_header->geometry() != headerRect) m_header->setGeometry(headerRect);
}

void CTLControl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  LayoutHeader();
  // Only a new width changes the fit of the columns; a change of height alone keeps their widths.
  if (event->oldSize().width() != event->size().width() && m_header->GetColumnCount() > 0) m_header->FitColumns(-1, false);
  SetLayoutDirty();
  UpdateScrollBar();
  SetRedrawPending();
  UnlockRedraw();
  while (IsRedrawLocked()) UnlockRedraw(); // a resize in the middle of a batch ends the batch
}

void CTLControl::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  LayoutHeader();
  if (m_header->GetColumnCount() > 0) m_header->FitColumns(-1, false);
}

void CTLControl::scrollContentsBy(int, int) {
  // The top row decides what is shown; the bar only follows it.
}

// Takes a row number, not a view index, so callers convert with ViewRow first. A row without a
// live object counts as 0 high and leaves the stored heights alone.
int CTLControl::MeasureRow(int row) {
  CTLRow* live = LiveRow(row);
  if (!live) return 0;
  const bool stale = live->MeasuredWidth() != RowsAreaWidth() || live->MeasuredGeneration() != m_layoutGeneration;
  const int height = live->Measure(viewport(), stale);
  if (!m_rows.Heights().IsMeasured(row) || m_rows.Heights().Height(row) != height) m_rows.Heights().Set(row, height);
  return height;
}

// Measures the rows from index on until pixels are filled (pixels < 0: backwards).
void CTLControl::MeasureFrom(int index, int pixels) {
  // The loops run while used is still equal to the target, so one row past an exact fill is
  // measured too. With 100 pixels and rows of 50, three rows are measured. A target of 0 counts as
  // forwards and measures one row.
  const int n = ViewCount();
  if (pixels >= 0) {
    for (int i = std::max(0, index), used = 0; i < n && used <= pixels; ++i) used += MeasureRow(ViewRow(i));
  } else {
    for (int i = std::min(index, n - 1), used = 0; i >= 0 && used <= -pixels; --i) used += MeasureRow(ViewRow(i));
  }
}

void CTLControl::UpdateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  // Setting range and value can raise slider signals; OnScrollAction ignores them while this flag
  // is set. Each way out has to clear it again, the empty list included.
  m_settingScrollBar = true;
  const int n = ViewCount();
  if (n == 0) {
    bar->setRange(0, 0);
    bar->setEnabled(false);
    m_settingScrollBar = false;
    return;
  }
  const int area = RowsAreaHeight();
  m_largestTop = ::LargestTopIndex(View(), area);
  // Heights or the row count may have changed since the top was set, so it is brought back into
  // range before the bar is derived from it.
  if (m_top > m_largestTop) m_top = m_largestTop;
  if (m_top < 0) m_top = 0;
  const CTLViewHeights view = View();
  // The bar counts pixels while m_top counts rows. Offsets are summed in 64 bits and capped,
  // because the bar only takes an int.
  const auto max = static_cast<int>(std::min<std::int64_t>(view.Top(m_largestTop), INT_MAX));
  bar->setRange(0, max);
  bar->setPageStep(area);
  bar->setSingleStep(std::max(1, UniformRowHeight()));
  bar->setValue(static_cast<int>(std::min<std::int64_t>(view.Top(m_top), max)));
  bar->setEnabled(m_largestTop > 0);
  m_settingScrollBar = false;
}

// Sets the top without measuring rows or asking for a redraw itself, unlike SetTop, and drops the
// row that EnsureVisible was holding in view.
void CTLControl::SetTopIndex(int row) {
  m_top = std::clamp(row, 0, std::max(0, ViewCount() - 1));
  m_keepVisible = -1;
  UpdateScrollBar(); // clamps it to the largest top of the rows' heights as they stand
}

void CTLControl::SetTop(int top) {
  top = std::clamp(top, 0, std::max(0, ViewCount() - 1));
  if (top == m_top) return;
  LockRedraw();
  if (RedrawEnabled()) {
    const int area = RowsAreaHeight();
    // Scrolling down brings in rows at the bottom, which need real heights before the new last
    // visible row can be found. Scrolling up brings in the rows between the new top and the old
    // one.
    if (top > m_top) {
      MeasureFrom(top, area);
      RefreshReadState(m_lastVisible, ::LastVisibleIndex(View(), top, area));
    } else {
      RefreshReadState(top, m_top);
    }
  }
  m_top = top;
  UpdateScrollBar();
  SetRedrawPending();
  UnlockRedraw();
}

// Returns false for an invalid row or one that the current view does not contain. Otherwise the
// row is remembered, so that painting can correct the top again if heights turn out different.
bool CTLControl::EnsureVisible(int row) {
  if (!m_rows.IsValid(row)) return false;
  const int index = ViewIndex(row);
  if (index < 0) return false;
  m_keepVisible = row;
  if (index < m_top) {
    SetTop(index);
    return true;
  }
  const int area = RowsAreaHeight();
  // The rows above are measured first, so that the top is worked out from real heights. It only
  // moves down here; a row that already fits on the page leaves it as it is.
  MeasureFrom(index, -area);
  const int top = TopForBottom(View(), index, area);
  if (top > m_top) SetTop(top);
  return true;
}

// With a header, line heights of 16 and 15 give max(26, 16, 21) = 26. Without one, they give
// max(16 + 15 + 11, 15 + 21) = 42.
int CTLControl::EstimateUniformHeight() const {
  CTLPaintManager& manager = PaintManager();
  const QPaintDevice* device = viewport();
  if (m_withHeader)
    return std::max({manager.Formatter(kFormatterColumnTitle).LineHeight(device) + 10,
                     manager.Formatter(kFormatterColumnCell).LineHeight(device) + 1, 21});
  // A title line below a line of header fields, or the stacked chain mark and cost icon.
  return std::max(manager.Formatter(kFormatterTitle).LineHeight(device) +
                      manager.Formatter(kFormatterCell).LineHeight(device) + 11,
                  manager.Formatter(kFormatterColumnCell).LineHeight(device) + 21);
}

void CTLControl::AdaptUniformHeight() {
  // The most common height among the loaded rows of the first page drawn.
  std::map<int, int> heights;
  for (int i = m_top; i <= m_lastVisible && i < ViewCount(); ++i) {
    const int row = ViewRow(i);
    if (m_rows.Has(row, kRowLoaded) && m_rows.Heights().IsMeasured(row)) ++heights[m_rows.Heights().Height(row)];
  }
  // With no loaded row yet the adapted flag stays unset, so the next paint tries again.
  if (heights.empty()) return;
  m_uniformAdapted = true;
  // The map is sorted by height and max_element returns the first maximum, so a tie goes to the
  // smaller height: three rows of 40 and three of 55 give 40.
  const auto common = std::max_element(heights.begin(), heights.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (common->first != m_rows.Heights().Uniform()) {
    m_rows.Heights().SetUniform(common->first);
    UpdateScrollBar();
  }
}

// Repeats the check of EnsureVisible at paint time. It sets m_top directly, since SetTop would
// request another redraw from within the paint.
void CTLControl::KeepEnsuredRowVisible() {
  if (!m_rows.IsValid(m_keepVisible)) return;
  const int index = ViewIndex(m_keepVisible);
  if (index < 0 || index < m_top) return;
  const int area = RowsAreaHeight();
  MeasureFrom(index, -area);
  const int top = TopForBottom(View(), index, area);
  if (top <= m_top) return;
  m_top = top;
  UpdateScrollBar();
}

void CTLControl::ScrollToEnd() {
  m_keepVisible = -1;
  const int n = ViewCount();
  if (n == 0) return;
  // The last page is measured before UpdateScrollBar, which derives m_largestTop from the heights
  // known at that moment.
  MeasureFrom(n - 1, -RowsAreaHeight());
  UpdateScrollBar();
  SetTop(m_largestTop);
}

// Positive counts scroll up and negative ones down, one row per step.
void CTLControl::ScrollLines(int lines) {
  for (; lines > 0; --lines) OnScrollAction(QAbstractSlider::SliderSingleStepSub);
  for (; lines < 0; ++lines) OnScrollAction(QAbstractSlider::SliderSingleStepAdd);
}

void CTLControl::OnScrollAction(int action) {
  if (m_settingScrollBar || ViewCount() == 0) return;
  // Scrolling by the user gives up the row that EnsureVisible was holding; otherwise the next
  // paint could pull the page back to it.
  m_keepVisible = -1;
  int top = m_top;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: top = std::max(0, m_top - 1); break;
    case QAbstractSlider::SliderSingleStepAdd: top = m_top < m_largestTop ? m_top + 1 : m_top; break;
    // Page up uses the top worked out by the last paint. Page down makes the last fully visible
    // row the new top, so that row stays on screen as a link between the pages.
    case QAbstractSlider::SliderPageStepSub: top = m_previousPageTop; break;
    case QAbstractSlider::SliderPageStepAdd: top = std::min(m_lastVisible, m_largestTop); break;
    case QAbstractSlider::SliderToMinimum: top = 0; break;
    case QAbstractSlider::SliderToMaximum: ScrollToEnd(); top = m_largestTop; break;
    case QAbstractSlider::SliderMove: top = ThumbTrackTop(View(), m_top, verticalScrollBar()->sliderPosition()); break;
    default: return;
  }
  SetTop(std::min(top, m_largestTop));
  // During a thumb drag the slider stays under the mouse. After other actions it is snapped to the
  // pixel offset of the top row.
  if (action != QAbstractSlider::SliderMove) {
    m_settingScrollBar = true;
    verticalScrollBar()->setSliderPosition(static_cast<int>(View().Top(m_top)));
    m_settingScrollBar = false;
  }
}

void CTLControl::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int area = RowsAreaHeight(), width = RowsAreaWidth();
  CTLPaintManager& manager = PaintManager();
  const QColor empty = zui::toQColor(manager.Colors().Get(kSlotOddRow));
  const int n = ViewCount();
  if (n == 0) {
    painter.fillRect(QRect(0, 0, width, area), empty);
    m_emptyCaption.Draw(painter, QRect(0, 5, width, area - 5), zui::loadString(kStringEmptyList),
                        manager.Formatter(kFormatterTitle).Font(), zui::toQColor(manager.Colors().Get(kSlotText)));
    m_redrawPending = false;
    return;
  }
  const bool focus = hasFocus();
  // A new-hit mark outside the page lasts until its row has been displayed once.
  auto keepNewHitRule = [&](int row) {
    if (m_rows.Has(row, kRowNewHit) && m_rows.Has(row, kRowDisplayed)) m_rows.Set(row, kRowNewHit, false);
  };
  // This may move m_top, so it has to run before the page is laid out from it.
  KeepEnsuredRowVisible();
  const std::int64_t totalBefore = View().Total();
  if (m_rows.NewHitCount() > 0)
    for (int i = 0; i < std::min(m_top, n); ++i) keepNewHitRule(ViewRow(i));
  int y = 0;
  int i = std::clamp(m_top, 0, n - 1);
  // A top row taller than the area still counts as the last visible one. With an area of 300 and a
  // row of 400, y ends at 400 and the row is not marked as displayed.
  m_lastVisible = i;
  for (; i < n && y < area; ++i) {
    const int row = ViewRow(i);
    const int h = MeasureRow(row);
    CTLRow* live = LiveRow(row);
    const int drawn = live->Draw(painter, 0, y, width, y + h, focus);
    // The height really drawn wins over the measured one, so that later offsets and hit tests
    // match the screen.
    if (drawn != h) m_rows.Heights().Set(row, drawn);
    y += drawn;
    if (y <= area) {
      m_lastVisible = i;
      m_rows.Set(row, kRowDisplayed, true);
    }
  }
  if (i < n) keepNewHitRule(ViewRow(i));
  // Rows paint their own background; only the space below the last one is left.
  if (y < area) painter.fillRect(QRect(0, y, width, area - y), empty);
  m_previousPageTop = TopForBottom(View(), m_top, area);
  m_redrawPending = false;
  if (!m_uniformAdapted) AdaptUniformHeight();
  // Rows drawn at other heights than counted, or a top past the largest one
  // (space left below the last row, as after a switch to shorter rows): the
  // bar and the top follow, and the page is drawn again from there.
  bool again = false;
  if (View().Total() != totalBefore || (i >= n && y < area && m_top > 0)) {
    const int top = m_top;
    UpdateScrollBar();
    // Only a moved top needs another paint. Repainting for a mere change of range would gain
    // nothing, as the page stays the same.
    again = m_top != top;
    if (again) viewport()->update();
  }
  ReleaseFarRows();
  if (m_pageTold && !again) {
    // The callback is taken out before it is called, so it runs once and may itself register a new
    // one. It waits while another paint is due.
    const std::function<void(const PageDrawn&)> told = std::exchange(m_pageTold, nullptr);
    told({m_top, m_lastVisible, n, i >= n && y < area ? area - y : 0, area});
  }
}

// Counts rows from the top of the page, starting at 0, by probing each pixel line. The found row
// is then searched on a grid of 2 by 4 pixels for an item of that name; an empty rectangle means
// nothing was found.
QRect CTLControl::ShownItemRect(int shownRow, const QString& name) {
  int seen = -1, last = -1;
  for (int y = 0; y < RowsAreaHeight(); ++y) {
    zui::Rect rowRect;
    const int index = RowFromPoint(QPoint(0, y), &rowRect);
    if (index < 0 || index == last) continue;
    last = index;
    if (++seen != shownRow) continue;
    CTLRow* row = LiveRow(ViewRow(index));
    if (!row) return {};
    for (int x = rowRect.left; x < rowRect.right; x += 2)
      for (int ry = rowRect.top; ry < rowRect.bottom; ry += 4) {
        zui::Rect itemRect;
        const TLItemPtr item = row->ItemAt(zui::Point{x, ry}, &itemRect);
        if (item && item->GetName() == name) return itemRect.toQRect();
      }
    return {};
  }
  return {};
}

int CTLControl::RowFromPoint(QPoint point, zui::Rect* rect) {
  const int n = ViewCount();
  if (n == 0 || point.y() < 0 || point.y() >= RowsAreaHeight()) return -1;
  const CTLViewHeights view = View();
  // With rows of 20 and m_top 3 the origin is 60, so a y of 25 means offset 85, which is index 4
  // with a rectangle from 20 to 40. The result is a view index, not a row number.
  const std::int64_t origin = view.Top(m_top);
  const int index = view.IndexAt(origin + point.y());
  if (index < 0) return -1;
  // An offset below the last row belongs to no row, even where the lookup yields the last index.
  if (index == n - 1 && origin + point.y() >= view.Total()) return -1;
  if (rect) {
    const int top = static_cast<int>(view.Top(index) - origin);
    *rect = zui::Rect(0, top, RowsAreaWidth(), top + view.Height(index));
  }
  return index;
}
