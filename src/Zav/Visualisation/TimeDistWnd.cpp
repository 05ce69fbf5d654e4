/*
 * Draws a search's hits over time as a bar chart and turns mouse and keyboard choices into time
 * slice selections for the host dialog. The first paint or picture with a new search asks the host
 * for the distribution; the pending and answer calls then steer what GetDataState reports and when
 * a paint may rebuild. Rebuild reads the slices from the search into m_state, which holds the
 * chart, the slice times and the flags for both steps. Prints and copied pictures work on a copy
 * of that state, so they leave the window's own layout and hover alone.
 */
#include "Visualisation/TimeDistWnd.h"

#include "Visualisation/ComCheck.h"

#include "Controls/common/ControlMessages.h"
#include "FrameManager/AppServices.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/ToolTipHandler.h"

#include <QPainter>

namespace {

// Asks the window's live chart at each call, so a tip follows a rebuild without being told. The
// window owns this handler and drops it in its destructor, which keeps the back pointer valid for
// the handler's whole life.
class CTimeDistWndTipHandler : public CToolTipHandler {
 public:
  explicit CTimeDistWndTipHandler(CTimeDistWnd* owner) : m_owner(owner) {}

 protected:
  int HitTest(const QPoint& p) override {
    return m_owner->IsAvailable() ? m_owner->Chart().HitTest(p.x(), p.y(), true) : -1;
  }
  QString GetTipText(int item) override { return m_owner->Chart().GetTipText(item); }

 private:
  CTimeDistWnd* m_owner;
};

// Reads the start (from is true) or end of the period in the search's own template. A missing
// search, template or time, a failed call and a COM exception all give a default CHighTime, so
// callers need no error handling.
CHighTime TimeOfTemplate(IZavSuche* search, bool from) {
  if (!search) return {};
  try {
    CComPtr<IZavSuchvorlage> vorlage;
    if (FAILED(search->get_m_Suchvorlage(&vorlage)) || !vorlage) return {};
    CComPtr<IZavSuchzeit> time;
    if (FAILED(from ? vorlage->get_m_SuchzeitVon(&time) : vorlage->get_m_SuchzeitBis(&time)) || !time) return {};
    return ReadSliceTime(time).AsHighTime();
  } catch (const _com_error&) {
    return {};
  }
}

// The time chart's picture by value: the chart as laid out for the picture's
// size (its bars and labels), the view's back colour and the formatter.
class CTimeChartPicture : public IVisualisationPicture {
 public:
  CTimeChartPicture(const CTimeSliceBarChart& chart, COLORREF back, const CTripStringFormatter& formatter,
                    const zui::Rect& area, QSize size)
      : m_chart(chart), m_back(back), m_formatter(formatter), m_area(area), m_size(size) {}
  QSize Size() const override { return m_size; }
  void Paint(QPainter& painter) override {
    painter.fillRect(QRect(QPoint(0, 0), m_size), zui::toQColor(m_back));
    zui::Dc dc(painter);
    // Drawn from a fresh copy, so each paint starts from the same stored layout whatever Draw
    // changes in the chart.
    CTimeSliceBarChart chart = m_chart;
    chart.Draw(&dc, &m_formatter, &m_area, {}, false);
  }

 private:
  const CTimeSliceBarChart m_chart;
  const COLORREF m_back;
  CTripStringFormatter m_formatter; // keeps the fonts it measured with between paints
  const zui::Rect m_area;
  const QSize m_size;
};

} // namespace

CTimeDistWnd::CTimeDistWnd(QWidget* parent, CZavVisualisationAbstractDlg* host) : IItemSelectorWnd(parent) {
  m_bDoubleBuffer = true;
  m_bTrackHover = true;
  m_bDragSelect = true;
  setMouseTracking(true);
  m_pHost = host;
  CopyColoursToChart();
  // The chart reads the hovered item through this pointer into the window. A copy of the chart
  // copies the pointer too, so copies that are drawn elsewhere have to clear it.
  m_state.chart.hotItem = &m_nHoverItem;
  auto tips = std::make_unique<CTimeDistWndTipHandler>(this);
  const QFont f = font();
  tips->Init(this, &f, 500, 300, 32767);
  m_tipHandler = std::move(tips);
}

CTimeDistWnd::~CTimeDistWnd() {
  m_state.chart.hotItem = nullptr;
  m_tipHandler.reset(); // unhooks before the window goes
}

// The chart paints from its own colours, not through the window's getters. A colour changed in the
// base alone would not reach the bars, which is why the setters below store in the base first and
// then copy the whole set again.
void CTimeDistWnd::CopyColoursToChart() {
  auto& s = m_state.chart.state;
  s.m_crBack = GetBackColor();
  s.m_crSelBack = GetSelBackColor();
  s.m_crMixedBack = GetMixedBackColor();
  s.m_crFore = GetForeColor();
  s.m_crHoverLabel = GetHoverLabelColor();
  s.m_selColors = *GetSelectionColors();
  s.m_crFill = GetFillColor();
  s.m_crFillNoFocus = GetFillColorNoFocus();
  s.m_crLine = GetLineColor();
  s.m_crSolid = GetSolidColor();
}

void CTimeDistWnd::SetBackColor(COLORREF c) { IItemSelectorWnd::SetBackColor(c); CopyColoursToChart(); }
void CTimeDistWnd::SetSelBackColor(COLORREF c) { IItemSelectorWnd::SetSelBackColor(c); CopyColoursToChart(); }
void CTimeDistWnd::SetForeColor(COLORREF c) { IItemSelectorWnd::SetForeColor(c); CopyColoursToChart(); }
void CTimeDistWnd::SetHoverLabelColor(COLORREF c) { IItemSelectorWnd::SetHoverLabelColor(c); CopyColoursToChart(); }
void CTimeDistWnd::SetSelectionColors(const SelectionColors& c) { IItemSelectorWnd::SetSelectionColors(c); CopyColoursToChart(); }
void CTimeDistWnd::SetFillColor(COLORREF c) { IItemSelectorWnd::SetFillColor(c); CopyColoursToChart(); }
void CTimeDistWnd::SetFillColorNoFocus(COLORREF c) { IItemSelectorWnd::SetFillColorNoFocus(c); CopyColoursToChart(); }
void CTimeDistWnd::SetLineColor(COLORREF c) { IItemSelectorWnd::SetLineColor(c); CopyColoursToChart(); }
void CTimeDistWnd::SetSolidColor(COLORREF c) { IItemSelectorWnd::SetSolidColor(c); CopyColoursToChart(); }

void CTimeDistWnd::Serialize(CArchive& ar) {
  IItemSelectorWnd::Serialize(ar);
  if (ar.IsStoring()) {
    m_state.chart.Serialize(ar);
    ar << static_cast<BYTE>(m_state.needsRebuild) << static_cast<BYTE>(m_state.distributionRequested);
    // The count goes before the times, as the loading loop needs it: three slices are stored as 3
    // followed by six 64-bit values, begin and end in turn.
    ar << static_cast<DWORD>(m_state.sliceTimes.size());
    for (const SliceTimes& t : m_state.sliceTimes)
      ar << static_cast<std::int64_t>(static_cast<LARGE_INTEGER>(t.begin).QuadPart)
         << static_cast<std::int64_t>(static_cast<LARGE_INTEGER>(t.end).QuadPart);
    return;
  }
  // Loading goes into locals first. If a read throws halfway, the window's chart, flags and slice
  // times are still the old ones.
  CTimeSliceBarChart chart = m_state.chart;
  chart.Serialize(ar);
  BYTE rebuild = 0, requested = 0;
  DWORD n = 0;
  ar >> rebuild >> requested >> n;
  std::vector<SliceTimes> times;
  for (DWORD i = 0; i < n; ++i) {
    std::int64_t b = 0, e = 0;
    ar >> b >> e;
    LARGE_INTEGER lb{}, le{};
    lb.QuadPart = b;
    le.QuadPart = e;
    times.push_back({CHighTime(lb), CHighTime(le)});
  }
  // Only the inner state is taken over; the window's chart object keeps its own hot item pointer.
  m_state.chart.state = chart.state;
  m_state.distributionRequested = requested != 0;
  m_state.sliceTimes = std::move(times);
  // The stored rebuild flag is read just to keep the archive in step: a loaded chart is marked for
  // rebuilding in either case.
  m_state.needsRebuild = true;
}

void CTimeDistWnd::SetSearch(IZavSuche* search) {
  IItemSelectorWnd::SetSearch(search);
  // With this flag cleared, the next paint that has a search requests the distribution again.
  m_state.distributionRequested = false;
  m_pending = m_failed = false;
  update();
}

void CTimeDistWnd::ResetData() {
  m_state.chart.Reset();
  // The hovered index belonged to the bars just removed.
  m_nHoverItem = -1;
}

// The order of the tests matters. Before a request only the hit count is known, so it decides
// between nothing to show and not computed; after it, pending comes before failed, and the slice
// count is consulted only when neither is set.
int CTimeDistWnd::GetDataState() {
  IZavSuche* search = m_search.get();
  if (!search) return zvis::kNoSearch;
  if (!m_state.distributionRequested) {
    LONG hits = 0;
    zvis::Check(search->get_m_NrOfTreffer(&hits));
    return hits == 0 ? zvis::kNothingToShow : zvis::kNotComputed;
  }
  if (m_pending) return zvis::kInProgress;
  if (m_failed) return zvis::kFailed;
  ULONG slices = 0;
  zvis::Check(search->get_m_NrOfTimeSlices(&slices));
  return slices != 0 ? zvis::kReady : zvis::kNothingToShow;
}

void CTimeDistWnd::OnDistributionPending() {
  m_pending = true;
  m_failed = false;
  update();
}

void CTimeDistWnd::OnDistributionAnswer(bool succeeded) {
  m_pending = false;
  m_failed = !succeeded;
  // Set after a failure as well; the rebuild itself waits for a paint that finds no answer
  // pending.
  m_state.needsRebuild = true;
  update();
}

// Both flags are set before the host is called, so a paint that happens during the call does not
// send a second request.
void CTimeDistWnd::RequestDistribution() {
  m_state.needsRebuild = true;
  m_state.distributionRequested = true;
  if (m_pHost) m_pHost->DoTimeSelection(-1, -1, false); // the host fetches at its interval
}

void CTimeDistWnd::Refresh() {
  if (!m_search) return;
  ResetData();
  // Marking the distribution as requested makes the next paint read the slices from the search
  // again instead of going through the host.
  m_state.needsRebuild = m_state.distributionRequested = true;
  update();
}

int CTimeDistWnd::HitTest(zui::Point p) {
  if (!IsAvailable()) return -1;
  return m_state.chart.HitTest(p.x, p.y, true);
}

// A slice without hits cannot be selected. An index outside the slices is not refused here.
bool CTimeDistWnd::IsItemSelectable(int index) {
  if (index >= 0 && index < m_state.chart.GetSliceCount()) return m_state.chart.GetHitCount(index) != 0;
  return true;
}

zui::Rect CTimeDistWnd::GetHoverRepaintRect(int item) {
  if (item < 0 || item >= GetItemCount()) return {};
  zui::Rect r = m_state.chart.GetColumnRect(item);
  if (r.IsRectEmpty()) return zui::Rect::fromQRect(rect()); // not laid out yet: all of it
  // Label rectangles are relative to the chart's placement: one starting at 30,5 with the
  // placement at 10,20 is repainted from 40,25.
  zui::Rect label = m_state.chart.state.bars[static_cast<std::size_t>(item)].labelRect;
  if (!label.IsRectNull()) {
    label.OffsetRect(m_state.chart.state.placement.left, m_state.chart.state.placement.top);
    r.UnionRect(r, label);
  }
  r.InflateRect(2, 2); // the hovered bar's 2-pixel outline
  return r;
}

void CTimeDistWnd::OnLayout(int, int) { m_state.needsRebuild = true; }

// Needs a search; the callers check for one. It may throw with sliceTimes partly filled, since the
// chart is built only after the last slice has been read.
void CTimeDistWnd::Rebuild(State& state, zui::Size size) {
  state.sliceTimes.clear();
  TimeSliceList slices;
  IZavSuche* search = m_search.get();
  for (ULONG i = 0;; ++i) {
    ULONG count = 0;
    // The count is read anew each round, so the loop follows a list that changes its length
    // meanwhile.
    zvis::Check(search->get_m_NrOfTimeSlices(&count));
    if (i >= count) break;
    CComPtr<IZavTimeSlice> slice;
    zvis::Check(search->get_m_TimeSlice(i, &slice));
    auto info = ReadTimeSlice(slice);
    if (!info) continue;
    // Times and slices are added together, and unreadable slices are left out of both, so one
    // index serves both lists. The times must be taken before info is moved away.
    state.sliceTimes.push_back({info->begin.AsHighTime(), info->end.AsHighTime()});
    slices.push_back(std::move(info));
  }
  state.chart.Build(slices, &m_formatter, size, {2, 2}, true);
}

void CTimeDistWnd::DrawChart(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect& rect, bool hasFocusNow) {
  IZavSuche* search = m_search.get();
  if (search && !m_state.needsRebuild) {
    ULONG count = 0;
    zvis::Check(search->get_m_NrOfTimeSlices(&count));
    // Catches slices that arrived without a notice: with 12 times held and 13 slices in the
    // search, the chart is rebuilt. A count of zero leaves the present bars standing.
    if (count > 0 && count != m_state.sliceTimes.size()) m_state.needsRebuild = true;
  }
  if (search) {
    if (!m_state.distributionRequested) RequestDistribution();
    if (m_state.needsRebuild && !m_pending) {
      Rebuild(m_state, rect.GetSize());
      // Cleared only after Rebuild has returned, so an exception leaves the request standing for a
      // later paint.
      m_state.needsRebuild = false;
    }
  } else {
    m_state.chart.Reset();
  }
  m_state.chart.Draw(dc, formatter, &rect, m_selState.m_selection, hasFocusNow);
  LogNewestBar();
  if (!hasFocusNow) return;
  const int focus = m_selState.m_nFocusItem;
  // Without a valid focus item the focus frame goes round the whole chart.
  if (focus < 0 || focus >= GetItemCount()) {
    dc->DrawFocusRect(rect);
    return;
  }
  zui::Rect bar = m_state.chart.GetBarRect(focus);
  if (bar.IsRectNull()) return;
  bar.right += 1;
  bar.bottom += 1;
  dc->DrawFocusRect(bar);
}

// Walks back from the last bar to the first one with a height: for heights 5, 3 and 0 it logs bar
// 1. The text is compared with the last one logged, so repeated paints of the same layout add
// nothing to the log.
void CTimeDistWnd::LogNewestBar() {
  for (int i = m_state.chart.GetBarCount() - 1; i >= 0; --i) {
    const zui::Rect bar = m_state.chart.GetBarRect(i);
    if (bar.Height() <= 0) continue;
    const QString text = QStringLiteral("Time chart newest bar with hits %1 at %2,%3 to %4,%5")
                             .arg(i).arg(bar.left).arg(bar.top).arg(bar.right).arg(bar.bottom);
    if (text != m_loggedBar) AppServices().TimestampLog(text);
    m_loggedBar = text;
    return;
  }
}

void CTimeDistWnd::Draw(zui::Dc* dc) {
  if (!m_pHost) return;
  const zui::Rect client = zui::Rect::fromQRect(rect());
  dc->FillSolidRect(client, GetBackColor());
  try {
    // The first paint with a search asks the host before the state is read.
    if (m_search && !m_state.distributionRequested) RequestDistribution();
    const QString hint = GetHintText();
    if (!hint.isEmpty()) {
      DrawHintText(dc, hint, client, m_formatter.GetFont(), GetBackColor(), false);
      if (hasFocus()) dc->DrawFocusRect(client);
      return;
    }
    DrawChart(dc, &m_formatter, client, hasFocus());
  } catch (const _com_error&) {
    // A failed read of the search shows as the failure hint; nothing leaves the paint.
    m_failed = true;
    // The exception may have come in the middle of a rebuild, when the bars no longer match the
    // slice times, so the chart is emptied and anything already painted is covered.
    m_state.chart.Reset();
    dc->FillSolidRect(client, GetBackColor());
    DrawHintText(dc, GetText(zvis::kHintFailed), client, m_formatter.GetFont(), GetBackColor(), false);
  }
}

// Lays the chart out for the given rectangle, or for the client area when there is none. While an
// answer is pending the copy keeps the bars the window has.
void CTimeDistWnd::DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* given) {
  if (!dc) return;
  try {
    if (m_search && !m_state.distributionRequested) RequestDistribution();
    const zui::Rect r = given ? *given : zui::Rect::fromQRect(rect());
    State copy(m_state);
    copy.chart.hotItem = nullptr; // the print shows no hover
    if (m_search && !m_pending) Rebuild(copy, r.GetSize());
    copy.chart.Draw(dc, formatter ? formatter : &m_formatter, &r, {}, false);
  } catch (const _com_error&) {
    // The picture stays empty: the caller's print or export goes on.
  }
}

std::unique_ptr<IVisualisationPicture> CTimeDistWnd::TakePicture(QSize size, const QString& title) {
  if (size.isEmpty()) return nullptr;
  try {
    if (m_search && !m_state.distributionRequested) RequestDistribution();
    const zui::Rect r = zui::Rect::fromQRect(rect());
    State copy(m_state);
    // The picture may be painted after the window has changed or gone, so it must not keep a
    // pointer to the window's hover member.
    copy.chart.hotItem = nullptr; // the copy shows no hover
    copy.chart.SetWeights(nullptr);
    // The layout uses the window's client rectangle; size sets the area the picture fills with the
    // back colour.
    if (m_search && !m_pending) Rebuild(copy, r.GetSize());
    return std::make_unique<CTimeChartPicture>(copy.chart, GetBackColor(), m_formatter, r, size);
  } catch (const _com_error&) {
    return IGenericVisualisationWnd::TakePicture(size, title); // what DrawToDC gives then: the back colour
  }
}

bool CTimeDistWnd::OnKey(int) {
  if (m_tipHandler) m_tipHandler->Deactivate();
  return false;
}

void CTimeDistWnd::OnSelectionChosen(std::vector<int> items, bool byKeyboard) {
  if (!IsAvailable() || !m_pHost) return;
  m_pHost->OnTimeSliceSelectionChanged(std::move(items), m_selState.m_nFocusItem, true, byKeyboard, false);
}

void CTimeDistWnd::OnItemsActivated(std::vector<int> items) {
  // Only a single activated item applies the selection; none or several do nothing.
  if (!IsAvailable() || items.size() != 1 || !parentWidget()) return;
  zui::postAppMessage(parentWidget(), WM_COMMAND, kApplySelectionCommand, 0);
}

// Index -1 stands for the search's whole period. With three slices, 0 to 2 give a slice's begin,
// and 3 or -2 a default time.
CHighTime CTimeDistWnd::GetSliceBegin(int index) const {
  if (index == -1) return TimeOfTemplate(m_search.get(), true);
  if (index >= 0 && static_cast<std::size_t>(index) < m_state.sliceTimes.size())
    return m_state.sliceTimes[static_cast<std::size_t>(index)].begin;
  return {};
}

CHighTime CTimeDistWnd::GetSliceEnd(int index) const {
  if (index == -1) return TimeOfTemplate(m_search.get(), false);
  if (index >= 0 && static_cast<std::size_t>(index) < m_state.sliceTimes.size())
    return m_state.sliceTimes[static_cast<std::size_t>(index)].end;
  return {};
}

QString CTimeDistWnd::CurrentTipText() const { return m_state.chart.GetTipText(m_nHoverItem); }
