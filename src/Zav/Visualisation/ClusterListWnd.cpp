/*
 * Shows a search's clusters as a table, paints its cells and reports the user's choices to the
 * host. FillList reads the search, replaces the rows in m_state between the model's reset calls,
 * rebuilds the charts and restores the reported selection. Column changes run in one order: layout
 * or header into m_state.columns, fit to the viewport, charts, time header. While the window
 * itself changes the header m_headerSync is false, so those signals are not taken for a user's
 * drag. A selection or layout that arrives while hidden is kept until it can show.
 */
#include "Visualisation/ClusterListWnd.h"

#include "Visualisation/ClusterListDelegate.h"
#include "Visualisation/ClusterWndTipHandler.h"
#include "Visualisation/ComCheck.h"
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "platform/Format.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/Strings.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// No search counts as not clustered; a failed read throws _com_error, which the event handlers
// must catch.
ClusterStateType ClusterStateOf(IZavSuche* search) {
  ClusterStateType state = NotClustered;
  if (search) zvis::Check(search->get_m_ClusterState(&state));
  return state;
}

// A search time as the time column's header labels it in the interval.
QString HeaderTimeLabel(const SliceTime& t, int interval) {
  // The interval sets how fine the label is: a start on 5 March 2004 reads "2004" for quarters,
  // "03" for months and "05" for days. Intervals not named here show the time of day.
  switch (interval) {
    case Jahr:
    case Halbjahr:
    case Quartal: return QString::asprintf("%04d", t.year);
    case Monat: return QString::asprintf("%02d", t.month);
    case Woche: return QString::asprintf("%02d", t.calendarWeek);
    case Tag: return QString::asprintf("%02d", t.day);
    default: return QString::asprintf("%02d:%02d", t.hour, t.minute);
  }
}

// The period the header spans: the template's, its end moved to the last hit when that is later.
std::pair<SliceTime, SliceTime> HeaderPeriod(IZavSuche* search) {
  CComPtr<IZavSuchvorlage> vorlage;
  zvis::Check(search->get_m_Suchvorlage(&vorlage));
  // TimeHeaderNow catches this error and shows the column's plain title instead.
  if (!vorlage) throw _com_error(E_POINTER);
  CComPtr<IZavSuchzeit> from, to;
  zvis::Check(vorlage->get_m_SuchzeitVon(&from));
  zvis::Check(vorlage->get_m_SuchzeitBis(&to));
  if (!from || !to) throw _com_error(E_POINTER);
  LONG valid = 0;
  zvis::Check(search->get_m_TrefferPeriodeValid(&valid));
  if (valid != 0) {
    CComPtr<IZavSuchzeit> last;
    zvis::Check(search->get_m_TrefferPeriodeBis(&last));
    LONG order = 0;
    // A failed comparison or a missing last hit keeps the template's end; a hit period ending
    // earlier does not shorten the header.
    if (last && SUCCEEDED(last->Compare(to, &order)) && order > 0) to = last;
  }
  return {ReadSliceTime(from), ReadSliceTime(to)};
}

// The list's picture by value: the rows as they are, the view's colours, the
// window's width the columns are scaled from and the header's texts.
class CListPicture : public IVisualisationPicture {
 public:
  CListPicture(const CClusterListWnd::State& state, const IGenericVisualisationWnd& view, int ownWidth,
               CClusterListWnd::TimeHeaderParts timeHeader, const CTripStringFormatter& formatter,
               const zui::Rect& area, QSize size)
      : m_state(state), m_colours(view), m_ownWidth(ownWidth), m_timeHeader(std::move(timeHeader)),
        m_formatter(formatter), m_area(area), m_size(size) {}
  QSize Size() const override { return m_size; }
  void Paint(QPainter& painter) override {
    painter.fillRect(QRect(QPoint(0, 0), m_size), zui::toQColor(m_colours.GetBackColor()));
    zui::Dc dc(painter);
    // DrawList takes the state by value, so a paint scales its own copy and the picture can be
    // painted again at the same measure.
    CClusterListWnd::DrawList(m_state, m_colours, m_ownWidth, m_timeHeader, &dc, &m_formatter, m_area);
  }

 private:
  // The view's colours, copied.
  class CColours : public IGenericVisualisationWnd {
   public:
    // The base class wants a full view, but DrawList asks it for colours alone. The remaining
    // overrides are there to make the class concrete.
    explicit CColours(const IGenericVisualisationWnd& view) { m_visState = view.GetVisState(); }
    void ResetData() override {}
    int GetDataState() override { return zvis::kReady; }
    void DrawToDC(zui::Dc*, CTripStringFormatter*, const zui::Rect*) override {}
  };
  const CClusterListWnd::State m_state;
  const CColours m_colours;
  const int m_ownWidth;
  const CClusterListWnd::TimeHeaderParts m_timeHeader;
  CTripStringFormatter m_formatter; // keeps the fonts it measured with between paints
  const zui::Rect m_area;
  const QSize m_size;
};

} // namespace

CClusterListWnd::CClusterListWnd(QWidget* parent, CZavVisualisationAbstractDlg* host) : QTreeView(parent) {
  m_pWnd = this;
  m_pHost = host;
  // The model keeps this pointer for its whole life, so m_state is changed or assigned in place
  // and never replaced by another object.
  m_model = new CClusterListModel(&m_state, this);
  setModel(m_model);
  setItemDelegate(new CClusterListDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the columns always fit the width
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // The event filter sees the viewport's leave and press events here and, further down, the
  // header's mouse release, which ends a column drag.
  viewport()->installEventFilter(this);
  QHeaderView* h = header();
  h->setSectionsMovable(true);
  h->setSectionsClickable(false);
  h->setStretchLastSection(false);
  h->setSectionResizeMode(QHeaderView::Interactive);
  h->setMinimumSectionSize(1); // the window refuses narrow widths itself, so a refused drag snaps back
  h->setContextMenuPolicy(Qt::CustomContextMenu);
  h->viewport()->installEventFilter(this);
  connect(h, &QHeaderView::sectionResized, this, &CClusterListWnd::OnSectionResized);
  // Moves made by ApplyHeader arrive while m_headerSync is false and do not count as a drag.
  connect(h, &QHeaderView::sectionMoved, this, [this] {
    if (m_headerSync) m_headerDragged = true;
  });
  connect(h, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
    // A popup needs the mouse itself, so a grab held for the hover has to go first.
    ReleaseMouse();
    HeaderMenu()->popup(header()->mapToGlobal(at));
  });
  // The header menu is tracked with the list as its owner: its commands and
  // their update pass reach the list alone, not the frame's chain.
  m_commands = new zui::CommandRouter(this);
  m_commands->setChain([this] { return std::vector<zui::CommandTarget*>{this}; });
  m_headerMenu = new QMenu(this);
  m_headerMenu->setObjectName(QStringLiteral("ClusterListColumns"));
  m_commands->watchMenu(m_headerMenu);
  auto tips = std::make_unique<CClusterWndTipHandler>(this);
  const QFont f = font();
  tips->Init(viewport(), &f, 500, 300, 32767);
  m_tipHandler = std::move(tips);
  ApplyHeader();
  // Until this is set ReadHeaderLayout does nothing, so section sizes the header has during
  // construction cannot overwrite the column data.
  m_state.columnsReady = true;
  m_layoutText = m_state.columns.LayoutText();
}

CClusterListWnd::~CClusterListWnd() {
  // The grab is given back while the viewport still exists, and the tip handler, which was set up
  // on that viewport, goes before the base class destroys it.
  ReleaseMouse();
  m_tipHandler.reset();
}

// ----- generic view -----

void CClusterListWnd::Serialize(CArchive& ar) {
  IGenericVisualisationWnd::Serialize(ar);
  if (ar.IsStoring()) {
    m_state.Serialize(ar);
    // The row at the top of the viewport is stored after the state; an empty list stores 0.
    const QModelIndex top = indexAt({1, 1});
    ar << static_cast<DWORD>(top.isValid() ? top.row() : 0);
    return;
  }
  // State and top row are both read before the model is reset, so an archive that breaks off
  // leaves the rows on screen as they were.
  State loaded = m_state;
  loaded.Serialize(ar);
  DWORD topRow = 0;
  ar >> topRow;
  m_model->BeginReset();
  m_state = std::move(loaded);
  m_model->EndReset();
  ClearHover();
  // Here the code is a plain row number. ScrollToPendingRow ignores one beyond the loaded rows,
  // and the reset to -1 keeps a later fill from scrolling again.
  m_scrollCode = static_cast<int>(topRow);
  ScrollToPendingRow();
  m_scrollCode = -1;
  viewport()->update();
}

void CClusterListWnd::SetSearch(IZavSuche* search) {
  try {
    UpdateSearchState(search);
  } catch (const _com_error&) {
    // Unreadable: shown again from scratch once it reads.
    m_search = search;
    m_dirty = 1;
  }
  // m_dirty at 1 means the rows no longer belong to the search, so they are emptied at once;
  // FillList sets 2 when rows and search agree again.
  if (m_dirty == 1) ResetData();
}

void CClusterListWnd::ResetData() {
  m_model->BeginReset();
  // The selection survives this, which lets FillList show it again once the new rows are in.
  m_state.ClearData();
  m_model->EndReset();
  ClearHover();
}

zui::Size CClusterListWnd::GetPictureSize() const {
  // A header of 24 pixels and 10 rows of 20 give a height of 24 + 200 + 2 = 226.
  return {width(), header()->height() + RowHeight() * m_state.RowCount() + 2};
}

int CClusterListWnd::GetDataState() { return ClusterDataState(m_search.get()); }

void CClusterListWnd::DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* given) {
  if (!dc) return;
  const zui::Size picture = GetPictureSize();
  // The viewport's width is what the columns are scaled from and becomes a divisor in DrawList,
  // hence at least 1. Without a formatter the window's own is used, without a rectangle the
  // picture's natural size.
  DrawList(m_state, *this, std::max(1, viewport()->width()), TimeHeaderNow(), dc, formatter ? formatter : &m_formatter,
           given ? *given : zui::Rect(0, 0, picture.cx, picture.cy));
}

std::unique_ptr<IVisualisationPicture> CClusterListWnd::TakePicture(QSize size, const QString&) {
  if (size.isEmpty()) return nullptr;
  const zui::Size picture = GetPictureSize();
  return std::make_unique<CListPicture>(m_state, *this, std::max(1, viewport()->width()), TimeHeaderNow(), m_formatter,
                                        zui::Rect(0, 0, picture.cx, picture.cy), size);
}

// Draws header and rows from the arguments alone, with no window needed, so both DrawToDC and a
// picture taken earlier can use it. The state comes by value because widths and charts are rebuilt
// for the target area.
void CClusterListWnd::DrawList(State copy, const IGenericVisualisationWnd& look, int ownWidth,
                               const TimeHeaderParts& timeHeader, zui::Dc* dc, CTripStringFormatter* f,
                               const zui::Rect& area) {
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // A copy sized to the area: the window's own widths and charts stay.
  const auto ownColumns = copy.columns;
  copy.listRect = area;
  for (const auto& [kind, column] : ownColumns.All()) {
    ColumnInfo& c = copy.columns.Column(kind);
    // Scaled from the window to the area and rounded: a column of 150 in a window 400 wide becomes
    // 300 in an area 800 wide. Hidden columns are skipped when drawing, so their width does not
    // matter.
    c.width = column.visible ? static_cast<int>(column.width * static_cast<double>(area.Width()) / ownWidth + 0.5) : 0;
  }
  copy.columns.Fit(area.Width() - 1);
  // The font must be selected before the next line measures it, since the row pitch and the chart
  // height both come from that measure.
  if (f->GetFont()) dc->SelectFont(*f->GetFont());
  const int h = std::max(1, dc->GetTextExtent(QStringLiteral("Äy")).cy);
  // Must follow Fit, because the charts are built for the time column's final width. A state
  // loaded from an archive has no slices, so its stored charts are drawn as they are.
  copy.BuildRowCharts(h, f);
  const int maxCount = copy.MaxCount();
  int x = area.left;
  int y = area.top + h + 2;
  for (int kind : copy.columns.KindsInOrder()) {
    const ColumnInfo& c = copy.columns.Column(kind);
    if (!c.visible) continue;
    dc->SetTextColor(look.GetForeColor());
    // The time header spread over the printed column, measured as printed.
    const QString title = kind != zvis::kColumnTime
                              ? c.title
                              : timeHeader.For(c.width, [dc](const QString& text) { return dc->GetTextExtent(text).cx; });
    dc->DrawText(title, zui::Rect(x, area.top, x + c.width - 1, area.top + h),
                 DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE);
    y = area.top + h + 2;
    for (int row = 0; row < copy.RowCount(); ++row, y += h + 2) {
      const auto r = static_cast<std::size_t>(row);
      const zui::Rect cell(x + 1, y, x + c.width - 2, y + h);
      switch (kind) {
        case zvis::kColumnTime: {
          // A row without a chart leaves its cell empty and still shows its other columns.
          if (r >= copy.charts.size()) break;
          CTimeSliceBarChart& chart = copy.charts[r];
          auto& s = chart.state;
          s.m_crBack = look.GetBackColor();
          s.m_crSelBack = look.GetVisState().m_selColors.selectedBack;
          s.m_crMixedBack = look.GetMixedBackColor();
          s.m_crFill = s.m_crFillNoFocus = s.m_crSolid = look.GetSolidColor();
          s.m_crLine = look.GetLineColor();
          // A picture shows no hovered bar, whatever the window is showing at that moment.
          chart.hotItem = nullptr;
          const zui::Rect place(cell.left, cell.top, cell.right - 4, cell.bottom);
          chart.Draw(dc, f, &place, {}, false);
          break;
        }
        case zvis::kColumnHitBar: {
          if (maxCount < 1) break;
          // The product is formed in 64 bits, as a width times a large hit count may pass the int
          // range. A column of 103 with 30 of at most 60 hits gives 100 * 30 / 60 = 50, so the bar
          // runs from x + 2 to x + 50.
          const int right = x + 1 + static_cast<int>(static_cast<long long>(c.width - 3) * copy.counts[r] / maxCount) - 1;
          const zui::Rect bar(x + 2, y + 1, right, y + h - 1);
          if (bar.Width() <= 0) break;
          dc->FillSolidRect(bar, look.GetSolidColor());
          dc->Draw3dRect(bar, look.GetLineColor(), look.GetLineColor());
          break;
        }
        default: {
          dc->SetTextColor(look.GetForeColor());
          const QString text = kind == zvis::kColumnHits ? QString::number(copy.counts[r]) : copy.descriptions[r];
          dc->DrawText(text, cell, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE); // server texts are plain
          break;
        }
      }
    }
    // Reached for visible columns alone, so a hidden one leaves no gap.
    x += c.width;
  }
  dc->SetBkMode(oldMode);
}

// ----- cluster view -----

void CClusterListWnd::UpdateClusters(bool rebuild) { FillList(rebuild, -1); }

void CClusterListWnd::FillList(bool rebuild, int hint) {
  // Run first because it may change m_dirty, which the next line tests.
  UpdateSearchState(m_search.get());
  // Nothing to do when the rows already match the search, or when the caller neither asks for a
  // rebuild nor gives a hint.
  if (m_dirty == 2 || (!rebuild && hint == -1) || !m_search) return;
  const ClusterListSource source = ReadClusterListSource(m_search.get()); // throws before the rows change
  m_model->BeginReset();
  m_state.Fill(source);
  m_model->EndReset();
  ClearHover();
  // The rows must be in place first: RebuildCharts builds nothing for an empty model, and Fill has
  // just emptied the charts.
  RebuildCharts();
  m_dirty = 2;
  if (m_state.charts.size() == m_state.descriptions.size() && m_state.RowsConsistent()) {
    UpdateTimeHeader();
    ScrollToPendingRow();
    m_scrollCode = -1;
  }
  // The reported selection shows again on the new rows where it still fits.
  const std::vector<int> selection = m_state.selection;
  const int focus = m_state.focusRow;
  m_state.selection.clear();
  // No caller passes -2 as focus from a row, so SetSelection sees a change and marks the rows
  // again even where the selection is the same as before the reset.
  m_state.focusRow = -2;
  std::vector<int> kept;
  for (int row : selection)
    if (row >= 0 && row < m_state.RowCount()) kept.push_back(row);
  // With 5 new rows a reported selection of 2 and 7 with focus 7 becomes row 2 without a focus.
  SetSelection(std::move(kept), focus < m_state.RowCount() ? focus : -1, -1);
  viewport()->update();
}

int CClusterListWnd::HitTestCluster(zui::Point p) {
  if (!IsAvailable() || !m_search || Busy()) return -1;
  if (!viewport()->rect().contains(p.x, p.y)) return -1;
  const int row = RowAt({p.x, p.y});
  if (row < 0) return -1;
  // The logical index stays the column kind even after the user has moved columns about.
  const int kind = header()->logicalIndexAt(p.x);
  if (kind != zvis::kColumnTime) return row;
  if (static_cast<std::size_t>(row) >= m_state.charts.size()) return -1;
  const int bar = m_state.charts[static_cast<std::size_t>(row)].HitTest(p.x, p.y, false);
  // The row sits in the low 16 bits and the bar plus one above them, so bar 0 differs from no bar:
  // row 3 alone is 3, row 3 with bar 4 is 3 + 5 * 65536 = 327683. Between bars the time column
  // reports no hit.
  return bar < 0 ? -1 : (row | ((bar + 1) << 16));
}

QString CClusterListWnd::GetClusterTipText(int code) {
  if (code < 0) return {};
  if (code > 0xFFFF) {
    const auto row = static_cast<std::size_t>(code & 0xFFFF);
    // Undoes the packing of HitTestCluster: 327683 gives row 3 and 5 - 1 = bar 4.
    const int bar = (code >> 16) - 1;
    if (row >= m_state.charts.size()) return {};
    if (bar < m_state.charts[row].GetSliceCount()) return m_state.charts[row].GetTipText(bar);
    // A cluster without that slice: the period from the first row that has it.
    for (const CTimeSliceBarChart& chart : m_state.charts)
      if (bar < chart.GetSliceCount()) return chart.GetTipText(bar);
    return {};
  }
  if (!m_state.RowsConsistent() || code >= m_state.RowCount()) return {};
  const auto row = static_cast<std::size_t>(code);
  const int count = m_state.counts[row];
  // Exactly one hit has its own text; zero shares the one for several.
  const QString format = zui::loadString(count == 1 ? 306 : 307);
  // The keywords are an argument, never part of the format.
  return QString::fromStdU16String(
      zav::Format(format.toStdU16String(), m_state.descriptions[row].toStdU16String(), count, std::u16string()));
}

// ----- selection -----

std::vector<int> CClusterListWnd::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The selection model lists rows in no promised order. Sorted, the front is the topmost selected
  // row, where type-ahead starts.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CClusterListWnd::SetSelection(std::vector<int> rows, int focus, int scrollCode) {
  const std::vector<int>& old = m_state.selection;
  const bool same = focus == m_state.focusRow && rows.size() == old.size() &&
                    (rows.empty() || (rows.front() == old.front() && rows.back() == old.back()));
  if (same) return;
  const int count = m_model->rowCount();
  // Without rows, or while hidden or disabled, the wish is merely recorded. showEvent and FillList
  // apply it later.
  if (count == 0 || !isEnabled() || !isVisible()) {
    m_state.selection = std::move(rows);
    m_state.focusRow = focus;
    return;
  }
  QItemSelection marks;
  for (int row : rows)
    if (row >= 0 && row < count)
      marks.select(m_model->index(row, 0), m_model->index(row, zvis::kClusterListColumns - 1));
  selectionModel()->select(marks, QItemSelectionModel::ClearAndSelect);
  m_state.selection = std::move(rows);
  m_scrollCode = scrollCode;
  m_state.focusRow = focus;
  if (focus >= 0 && focus < count) {
    // NoUpdate moves the current row for the keyboard without touching the marks just set.
    selectionModel()->setCurrentIndex(m_model->index(focus, 0), QItemSelectionModel::NoUpdate);
    scrollTo(m_model->index(focus, 0));
  }
  if (scrollCode != -1) {
    // A code of 120015 means row 12 on top and 15 rows a page, so the last row is 26. Scrolling to
    // the last row first and the top row second lets the top row win when the page is now shorter.
    const int top = scrollCode / 10000, last = top + scrollCode % 10000 - 1;
    if (last >= 0 && last < count) scrollTo(m_model->index(last, 0));
    if (top >= 0 && top < count) scrollTo(m_model->index(top, 0));
  }
  ClearHover();
  viewport()->update();
}

int CClusterListWnd::RowAt(const QPoint& point) const {
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

int CClusterListWnd::ScrollCodeNow() const {
  // An empty list has no row at this point and counts as 0.
  const int top = std::max(0, RowAt({1, 1}));
  const int perPage = std::max(1, viewport()->height() / std::max(1, RowHeight()));
  // Packs the view position into one number for SetSelection to unpack: top row 12 in a viewport
  // of 300 with rows of 20 gives 12 * 10000 + 15 = 120015.
  return top * 10000 + perPage;
}

void CClusterListWnd::ScrollToPendingRow() {
  // -1 stands for nothing pending, and a row beyond the list is ignored.
  if (m_scrollCode < 0 || m_scrollCode >= m_model->rowCount()) return;
  scrollTo(m_model->index(m_scrollCode, 0), QAbstractItemView::PositionAtTop);
}

// ----- columns -----

void CClusterListWnd::SetColumnLayout(const QString& layout) {
  if (isVisible() && isEnabled()) {
    // The order matters: the layout sets order and widths, the header follows, the widths are
    // fitted, the charts are built for the fitted time column, and the time header is spread over
    // it last.
    m_state.columns.ApplyLayout(layout);
    ApplyHeader();
    ApplyColumnWidths();
    RebuildCharts();
    UpdateTimeHeader();
    m_layoutPending = false;
  } else if (layout != m_layoutText) {
    // The text is kept and applied from the next show, resize or paint that finds the window
    // ready. Repeating the same text leaves the flag as it stands.
    m_layoutPending = true;
  }
  m_layoutText = layout;
}

void CClusterListWnd::ReadHeaderLayout(bool notify) {
  if (!m_state.columnsReady) return;
  const QHeaderView* h = header();
  for (int kind = 0; kind < zvis::kClusterListColumns; ++kind) {
    ColumnInfo& c = m_state.columns.Column(kind);
    const int w = h->isSectionHidden(kind) ? 0 : h->sectionSize(kind);
    c.order = h->visualIndex(kind);
    c.visible = w > 0;
    // A hidden section reports 0 here, so the old width is kept and the column returns at that
    // width when shown.
    if (w > 0) c.width = w;
  }
  m_layoutText = m_state.columns.LayoutText();
  // A resize passes false for notify, so the host hears of layouts the user made and not of those
  // that follow from the window's size.
  if (notify && m_pHost) m_pHost->OnListLayoutChanged(m_layoutText);
}

void CClusterListWnd::ApplyHeader() {
  // Moving and resizing sections sends the same signals as a user's drag; the flag mutes them
  // until the header matches the columns.
  m_headerSync = false;
  QHeaderView* h = header();
  int position = 0;
  for (int kind : m_state.columns.KindsInOrder()) {
    const int from = h->visualIndex(kind);
    // Positions are settled from the left, so a later move does not disturb earlier ones. For the
    // order 2, 0, 1, 3 the first move takes kind 2 from position 2 to 0, and the others already
    // stand right.
    if (from != position && from >= 0) h->moveSection(from, position);
    ++position;
  }
  for (int kind = 0; kind < zvis::kClusterListColumns; ++kind) {
    const ColumnInfo& c = m_state.columns.Column(kind);
    h->setSectionHidden(kind, !c.visible);
    if (c.visible) h->resizeSection(kind, c.width);
  }
  m_model->TitlesChanged();
  m_headerSync = true;
}

void CClusterListWnd::ApplyColumnWidths() {
  // Fit changes the stored widths, and the loop below copies them to the header. The display order
  // stays as it is.
  m_state.columns.Fit(viewport()->width() - 1);
  m_headerSync = false;
  for (int kind = 0; kind < zvis::kClusterListColumns; ++kind) {
    const ColumnInfo& c = m_state.columns.Column(kind);
    header()->setSectionHidden(kind, !c.visible);
    if (c.visible) header()->resizeSection(kind, c.width);
  }
  m_headerSync = true;
}

void CClusterListWnd::RebuildCharts() {
  // Without a search the charts from a loaded archive stay.
  if (!m_search) return;
  // A height of 0 makes BuildRowCharts return at once, so an empty list keeps what it has.
  m_state.BuildRowCharts(m_model->rowCount() > 0 ? RowHeight() - 1 : 0, &m_formatter);
}

int CClusterListWnd::RowHeight() const {
  // GetFont is not callable on a const formatter, hence the cast. Without a formatter font the
  // widget's own is measured.
  const QFont* f = const_cast<CTripStringFormatter&>(m_formatter).GetFont();
  // The delegate gives this height to the view and ScrollCodeNow divides by it. A font 16 pixels
  // high gives rows of 20.
  return QFontMetrics(f ? *f : font()).height() + 4;
}

QString CClusterListWnd::TimeHeaderText() const {
  const QFontMetrics metrics = header()->fontMetrics(); // the header draws it in its own font
  return TimeHeaderTextFor(m_state.columns.Column(zvis::kColumnTime).width,
                           [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
}

CClusterListWnd::TimeHeaderParts CClusterListWnd::TimeHeaderNow() const {
  TimeHeaderParts parts;
  parts.title = m_state.columns.Column(zvis::kColumnTime).title;
  const int interval = m_state.ChartInterval();
  // The labels depend on the charts' interval, so without charts the column keeps its plain title.
  if (!m_search || m_state.charts.empty() || interval == -1) return parts;
  try {
    const auto [begin, end] = HeaderPeriod(m_search.get());
    parts.first = HeaderTimeLabel(begin, interval);
    parts.name = GetIntervalDisplayName(interval);
    parts.last = HeaderTimeLabel(end, interval);
    // Set last: if a read above throws, spread is still false and a half-filled set of labels is
    // not used.
    parts.spread = true;
  } catch (const _com_error&) {
    // a template without its times keeps the plain title
  }
  return parts;
}

QString CClusterListWnd::TimeHeaderParts::For(int width, const std::function<int(const QString&)>& measure) const {
  // SpreadTimeHeader has the same limit; testing it here too leaves the plain title out of a
  // column that narrow.
  if (width < 15) return {};
  return spread ? SpreadTimeHeader(first, name, last, width, measure) : title;
}

QString CClusterListWnd::TimeHeaderTextFor(int width, const std::function<int(const QString&)>& measure) const {
  return TimeHeaderNow().For(width, measure);
}

void CClusterListWnd::UpdateTimeHeader() { m_model->SetTimeHeader(TimeHeaderText()); }

void CClusterListWnd::OnSectionResized(int section, int oldSize, int newSize) {
  // Skips the window's own changes and the size 0 reported when a section is hidden.
  if (!m_headerSync || newSize == 0 || header()->isSectionHidden(section)) return;
  if (!m_state.columns.WidthAllowed(newSize, viewport()->width())) {
    // Refused: every other column keeps room for its 50 pixels.
    m_headerSync = false;
    // The signals are muted around this call, as it would otherwise enter this method again.
    header()->resizeSection(section, std::max(oldSize, zvis::kMinColumnWidth));
    m_headerSync = true;
    return;
  }
  // The drag is noted here and taken up once, on the mouse release, instead of rebuilding the
  // charts at every step.
  m_headerDragged = true;
}

void CClusterListWnd::OnHeaderChanged() {
  m_headerDragged = false;
  // The header must be read before the widths are fitted, since ApplyColumnWidths writes the
  // stored widths over the header and would undo the drag.
  ReadHeaderLayout(true);
  ApplyColumnWidths();
  RebuildCharts();
  UpdateTimeHeader();
  viewport()->update();
}

bool CClusterListWnd::ToggleColumnCommand(int commandId) {
  const int kind = m_state.columns.KindOfCommand(commandId);
  // An unknown command and the attempt to hide the only visible column end here, before the header
  // changes or the host is told.
  if (kind < 0 || !m_state.columns.Toggle(kind)) return false;
  ApplyHeader();
  ApplyColumnWidths();
  RebuildCharts();
  UpdateTimeHeader();
  viewport()->update();
  // Taken after fitting, so the host receives the widths the columns now have on screen.
  m_layoutText = m_state.columns.LayoutText();
  if (m_pHost) m_pHost->OnListLayoutChanged(m_layoutText);
  return true;
}

QMenu* CClusterListWnd::HeaderMenu() {
  m_headerMenu->clear(); // the router keeps the actions
  // Filled anew at each opening, so the entries follow the present display order.
  for (int kind : m_state.columns.KindsInOrder())
    m_headerMenu->addAction(m_commands->action(static_cast<UINT>(m_state.columns.Column(kind).commandId)));
  m_commands->updateActions();
  return m_headerMenu;
}

bool CClusterListWnd::onCommand(UINT id) {
  if (m_state.columns.KindOfCommand(static_cast<int>(id)) < 0) return false;
  // The command counts as handled even when the toggle is refused, because its id belongs to this
  // list.
  ToggleColumnCommand(static_cast<int>(id));
  return true;
}

bool CClusterListWnd::onUpdateCommand(zui::CmdUI& cmdUI) {
  const int kind = m_state.columns.KindOfCommand(static_cast<int>(cmdUI.m_nID));
  if (kind < 0) return false;
  const ColumnInfo& c = m_state.columns.Column(kind);
  cmdUI.SetText(c.title);
  cmdUI.SetCheck(c.visible ? 1 : 0);
  cmdUI.Enable(m_state.columns.CanToggle(kind)); // the only visible column stays
  return true;
}

// ----- painting -----

void CClusterListWnd::PaintCell(zui::Dc* dc, const zui::Rect& given, int row, int kind, bool selected) {
  if (row < 0 || row >= m_state.RowCount()) return;
  const auto r = static_cast<std::size_t>(row);
  const bool focus = hasFocus();
  const SelectionColors& sel = m_visState.m_selColors;
  zui::Rect cell = given;
  // A cell reaching past the viewport is cut, so its bar and the ellipsis of its text end inside
  // the visible part.
  cell.right = std::min(cell.right, viewport()->width());
  // The delegate paints nothing of its own, so the background and the selection colour must be
  // laid down here before the content.
  dc->FillSolidRect(cell, selected ? (focus ? sel.selectedBack : sel.selectedBackNoFocus) : GetBackColor());
  switch (kind) {
    case zvis::kColumnTime: {
      if (r >= m_state.charts.size()) return;
      CTimeSliceBarChart& chart = m_state.charts[r];
      auto& s = chart.state;
      s.m_crBack = GetBackColor();
      s.m_crSelBack = focus ? sel.selectedBack : sel.selectedBackNoFocus;
      s.m_crMixedBack = GetMixedBackColor();
      s.m_crFill = s.m_crFillNoFocus = s.m_crSolid = GetSolidColor();
      s.m_crLine = GetLineColor();
      // The chart points at the window's own member for the length of this one Draw. The reset
      // below matters because states are copied for pictures, which may be painted after the hover
      // has changed.
      chart.hotItem = row == m_hoverRow ? &m_hoverSlice : nullptr;
      const zui::Rect place(cell.left + 1, cell.top, cell.right - 5, cell.bottom);
      chart.Draw(dc, &m_formatter, &place, {}, focus);
      chart.hotItem = nullptr;
      return;
    }
    case zvis::kColumnHitBar: {
      const int maxCount = m_state.MaxCount();
      if (maxCount < 1) return;
      // Same scale as in DrawList: a cell 100 wide with 30 of at most 60 hits gives left - 1 + 50,
      // a bar from left + 1 to left + 49. Zero hits give a negative width and draw nothing.
      const int right = cell.left - 1 + static_cast<int>(static_cast<long long>(cell.Width()) * m_state.counts[r] / maxCount);
      const zui::Rect bar(cell.left + 1, cell.top + 1, right, cell.bottom - 1);
      if (bar.Width() <= 0 || bar.Height() <= 0) return;
      dc->FillSolidRect(bar, GetSolidColor());
      dc->Draw3dRect(bar, GetLineColor(), GetLineColor());
      return;
    }
    default: {
      COLORREF text = GetForeColor();
      // The hover colour goes before the selection's text colour, so a selected row still shows
      // that it is hovered.
      if (row == m_hoverRow) text = GetHoverLabelColor();
      else if (selected) text = focus ? sel.selectedText : sel.selectedTextNoFocus;
      dc->SetTextColor(text);
      dc->SetBkMode(TRANSPARENT);
      if (const QFont* f = m_formatter.GetFont()) dc->SelectFont(*f);
      const QString shown = (kind == zvis::kColumnHits ? QString::number(m_state.counts[r]) : m_state.descriptions[r]).left(512);
      zui::Rect textRect(cell.left + 1, cell.top, cell.right, cell.bottom);
      dc->DrawText(shown, textRect, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
      return;
    }
  }
}

void CClusterListWnd::paintEvent(QPaintEvent* event) {
  QString hint;
  try {
    // Reading the state may throw, and an exception must not leave a Qt event handler, so a failed
    // read becomes a hint of its own.
    hint = GetHintText();
  } catch (const _com_error&) {
    hint = GetText(zvis::kHintFailed);
  }
  if (hint.isEmpty()) {
    // Catches a layout set while the window was disabled, for which neither a show nor a resize
    // may follow.
    if (m_layoutPending) SetColumnLayout(m_layoutText);
    QPainter fill(viewport());
    zui::Dc dc(fill);
    dc.FillSolidRect(zui::Rect::fromQRect(viewport()->rect()), GetBackColor());
    // The base class opens its own painter on the viewport, and Qt allows one active painter per
    // device, so this one has to end first.
    fill.end();
    QTreeView::paintEvent(event);
    return;
  }
  QPainter painter(viewport());
  zui::Dc dc(painter);
  const zui::Rect client = zui::Rect::fromQRect(viewport()->rect());
  dc.FillSolidRect(client, GetBackColor());
  dc.SetTextColor(GetForeColor());
  DrawHintText(&dc, hint, client, m_formatter.GetFont(), GetBackColor(), false);
  if (hasFocus()) dc.DrawFocusRect(client);
}

void CClusterListWnd::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  // The focus follows the list's own current row: an arrow key moves it before the host mirrors the selection.
  const QModelIndex current = currentIndex();
  if (!hasFocus() || !current.isValid() || index.row() != current.row()) return;
  zui::Dc dc(*painter);
  zui::Rect r = zui::Rect::fromQRect(option.rect);
  // Cut like the cells in PaintCell, so the frame's right edge stays visible.
  r.right = std::min(r.right, viewport()->width());
  dc.DrawFocusRect(r);
}

// ----- events -----

bool CClusterListWnd::Busy() const { return m_pBusyIndicator && m_pBusyIndicator->IsRunning(); }

bool CClusterListWnd::Accepting() const { return IsAvailable() && m_search && !Busy(); }

void CClusterListWnd::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  if (width() <= 0 || height() <= 0) return;
  m_state.listRect = zui::Rect::fromQRect(viewport()->geometry());
  if (m_layoutPending) {
    SetColumnLayout(m_layoutText);
    // SetColumnLayout has already fitted the widths and rebuilt charts and header. Reading the old
    // header below would overwrite the new layout.
    return;
  }
  // Takes the header's present state into the columns before they are fitted to the new width,
  // without telling the host.
  ReadHeaderLayout(false);
  ApplyColumnWidths();
  RebuildCharts();
  UpdateTimeHeader();
}

void CClusterListWnd::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  if (m_layoutPending) SetColumnLayout(m_layoutText);
  // A selection mirrored while hidden shows now.
  const std::vector<int> rows = m_state.selection;
  const int focus = m_state.focusRow;
  // Makes SetSelection see a change; otherwise it would find the recorded selection already in
  // place and mark nothing.
  m_state.focusRow = -2;
  SetSelection(rows, focus, -1);
}

void CClusterListWnd::mousePressEvent(QMouseEvent* event) {
  if (!m_pHost) return;
  try {
    if (m_search && ClusterStateOf(m_search.get()) == NotClustered) {
      m_pHost->DoClusterSelection({}); // the first click clusters the search
      return;
    }
  } catch (const _com_error&) {
    return;
  }
  // Other buttons change no selection, so a right click opens the context menu on the rows as they
  // stand.
  if (!Accepting() || event->button() != Qt::LeftButton) return;
  // The list's own click rules start from the selection last reported.
  QItemSelection marks;
  for (int row : m_state.selection)
    if (row >= 0 && row < m_model->rowCount())
      marks.select(m_model->index(row, 0), m_model->index(row, zvis::kClusterListColumns - 1));
  // The marks may have moved away from the reported rows, for instance through type-ahead. With
  // row 2 reported, a Ctrl click on row 5 hands 2 and 5 to the host.
  selectionModel()->select(marks, QItemSelectionModel::ClearAndSelect);
  QTreeView::mousePressEvent(event);
  std::vector<int> rows = SelectedRows();
  const int focus = RowAt(event->position().toPoint());
  const int scroll = ScrollCodeNow();
  // Recorded before the host is told, so a host that mirrors the same selection back finds nothing
  // to change.
  SetSelection(rows, focus, scroll);
  m_pHost->OnClusterSelectionChanged(std::move(rows), focus, true, false, scroll);
}

void CClusterListWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!m_pHost || !Accepting() || event->button() != Qt::LeftButton) return;
  const int row = RowAt(event->position().toPoint());
  // The clicked row alone is passed on, whatever else is selected. The base class is not called,
  // so none of its own double-click handling runs.
  if (row >= 0) m_pHost->DoClusterSelection({row});
}

void CClusterListWnd::mouseMoveEvent(QMouseEvent* event) {
  // With the left button down the move belongs to the base class's drag selection, and the hover
  // stays as it was.
  if (event->buttons() & Qt::LeftButton) return QTreeView::mouseMoveEvent(event);
  const QPoint p = event->position().toPoint();
  // While the mouse is held the pointer leaving the rows still reports here.
  if (m_hoverCode >= 0 && !viewport()->rect().contains(p)) {
    ClearHover();
    if (isVisible()) viewport()->update();
    ReleaseMouse();
    return;
  }
  m_hoverCode = HitTestCluster({p.x(), p.y()});
  if (m_hoverCode < 0) {
    m_hoverRow = m_hoverSlice = -1;
    ReleaseMouse();
  } else {
    // Unpacks the code of HitTestCluster; a code below 0x10000 carries no bar.
    m_hoverRow = m_hoverCode & 0xFFFF;
    m_hoverSlice = m_hoverCode < 0x10000 ? -1 : (m_hoverCode >> 16) - 1;
    // The grab makes moves outside the viewport arrive here too, so the hover is cleared even when
    // the pointer leaves quickly.
    CaptureMouse();
  }
  // Repaints when row or bar changed, not on every pixel the mouse moves.
  if (m_hoverCode != m_prevHoverCode) viewport()->update();
  m_prevHoverCode = m_hoverCode;
  QTreeView::mouseMoveEvent(event);
}

void CClusterListWnd::ClearHover() { m_hoverCode = m_prevHoverCode = m_hoverRow = m_hoverSlice = -1; }

// The hover holds the mouse only while nothing else may want it: a press,
// a key, a menu, hiding or another window's turn let it go first, so no box
// the host opens meets a pointer held by the list.
void CClusterListWnd::CaptureMouse() {
  // A grab held by another widget is left alone, and a hidden or disabled list takes none.
  if (m_mouseCaptured || !viewport()->isVisible() || !isEnabled() || QWidget::mouseGrabber()) return;
  viewport()->grabMouse();
  m_mouseCaptured = true;
}

void CClusterListWnd::ReleaseMouse() {
  if (!m_mouseCaptured) return;
  // Cleared before the release, so an event sent by releaseMouse that leads back here finds
  // nothing to do.
  m_mouseCaptured = false;
  viewport()->releaseMouse();
}

void CClusterListWnd::hideEvent(QHideEvent* event) {
  // A hidden list that kept the grab would go on swallowing mouse input meant for other widgets.
  ReleaseMouse();
  ClearHover();
  QTreeView::hideEvent(event);
}

void CClusterListWnd::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) ReleaseMouse();
  QTreeView::changeEvent(event);
}

void CClusterListWnd::leaveEvent(QEvent* event) {
  QTreeView::leaveEvent(event);
  ReleaseMouse();
  // The filter may already have cleared the hover for the same leave; then no second repaint is
  // asked for.
  if (m_hoverCode < 0 && m_hoverRow < 0) return;
  ClearHover();
  viewport()->update();
}

bool CClusterListWnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport() && event->type() == QEvent::Leave && m_hoverRow >= 0) {
    ClearHover();
    viewport()->update();
    ReleaseMouse();
  }
  if (watched == viewport() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
    ReleaseMouse(); // the press's own grab takes over
  // The filter runs before the header handles the release, so the call is queued and reads the
  // sizes the header ends up with. The flag is tested when the call runs, so a plain click on the
  // header changes nothing.
  if (watched == header()->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // A drag or resize of the header ends with the release: its layout is read once, after the header's own handling.
    QMetaObject::invokeMethod(
        this, [this] { if (m_headerDragged) OnHeaderChanged(); }, Qt::QueuedConnection);
  }
  return QTreeView::eventFilter(watched, event);
}

void CClusterListWnd::keyPressEvent(QKeyEvent* event) {
  ReleaseMouse(); // a key may lead the host to a box or another list
  if (!m_pHost) return QTreeView::keyPressEvent(event);
  if (m_tipHandler) m_tipHandler->Deactivate();
  if (!Accepting()) {
    // While the list is busy or has nothing to show, keys are swallowed instead of passing to the
    // parent.
    event->accept();
    return;
  }
  try {
    const int key = event->key();
    if (key == Qt::Key_Space && ClusterStateOf(m_search.get()) == NotClustered) {
      m_pHost->DoClusterSelection({});
      return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      std::vector<int> rows = SelectedRows();
      // Enter without a selected row does nothing, as an empty list of rows would ask the host to
      // cluster the search.
      if (!rows.empty()) m_pHost->DoClusterSelection(std::move(rows));
      return;
    }
    if (key == Qt::Key_Space || key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up ||
        key == Qt::Key_Down) {
      // The base class moves the marks first, so the host is told the result. m_state.selection is
      // not set here.
      QTreeView::keyPressEvent(event);
      const QModelIndex current = currentIndex();
      m_pHost->OnClusterSelectionChanged(SelectedRows(), current.isValid() ? current.row() : 0, true, true, -1);
      return;
    }
    const QString text = event->text();
    // Shift is allowed and Ctrl or Alt are not, so shortcuts do not start a search. The row counts
    // must agree, because the row found in the descriptions is used as a model row.
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        m_state.RowCount() == m_model->rowCount()) {
      const std::vector<int> selected = SelectedRows();
      // Starts from the topmost selected row: with row 4 selected and keywords beginning with k in
      // rows 2 and 9, typing k goes to 9 and, typed again, to 2.
      const int row = TypeAheadRow(m_state.descriptions, selected.empty() ? -1 : selected.front(), text.front());
      if (row >= 0) {
        // The list moves; what was last reported stays until the user picks.
              selectionModel()->select(m_model->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
              m_state.focusRow = row;
        scrollTo(m_model->index(row, 0));
        viewport()->update();
        return;
      }
    }
  } catch (const _com_error&) {
    return; // an unreadable search takes no keys
  }
  QTreeView::keyPressEvent(event);
}

void CClusterListWnd::keyboardSearch(const QString&) {
  // The list's own search would compare the blank of the first column: typed letters are handled above.
}

void CClusterListWnd::wheelEvent(QWheelEvent* event) {
  if (!Accepting()) {
    event->accept();
    return;
  }
  QTreeView::wheelEvent(event);
  // The rows have moved under the pointer, so a tip still open would name the wrong cluster.
  if (m_tipHandler) m_tipHandler->Deactivate();
}

void CClusterListWnd::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  // Selected rows have different colours with and without focus, so the whole viewport is painted
  // again, here and when the focus goes.
  viewport()->update();
}

void CClusterListWnd::focusOutEvent(QFocusEvent* event) {
  QTreeView::focusOutEvent(event);
  viewport()->update();
}

void CClusterListWnd::contextMenuEvent(QContextMenuEvent* event) {
  ReleaseMouse();
  if (!m_pHost) return;
  // A menu asked for by key has no useful pointer position; the middle of the viewport stands in
  // for it.
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? viewport()->rect().center() : event->pos();
  const int row = RowAt(at);
  const std::vector<int>& sel = m_state.selection;
  // The menu acts on the reported selection, so it opens on a row of that selection and nowhere
  // else.
  if (row < 0 || std::find(sel.begin(), sel.end(), row) == sel.end()) return;
  QMenu* menu = m_pHost->CreateContextMenu();
  // A host without entries to offer gets no empty popup.
  if (menu && !menu->actions().isEmpty()) menu->popup(viewport()->mapToGlobal(at));
}
