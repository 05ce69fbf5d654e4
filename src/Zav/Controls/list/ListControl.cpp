/*
 * Shows rows of cells in a Qt item view that scrolls by whole rows: m_topIndex names the first row
 * drawn, and the scroll bar is only a picture of it. Rows come from the list's own model or a
 * program's model, and cell changes are passed on to the notify window. Painting measures and
 * draws from m_topIndex down, then records the page limits that scrolling and keys use next.
 * Changes are bracketed by BeginUpdate and EndUpdate, so nested work ends in one repaint. Rows and
 * cells are held as raw pointers, which must be forgotten before their objects go.
 */
#include "Controls/list/ListControl.h"

#include "Controls/common/ControlMessages.h"
#include "Controls/common/ControlServices.h"
#include "Controls/html/HTMLStatic.h"
#include "Controls/list/ListDelegate.h"
#include "Controls/list/ListTip.h"
#include "uikit/Color.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {
// Both timers run for the double-click interval: the first brings a clicked row fully into view,
// the second shows the tip of the hovered cell.
constexpr UINT kClickTimer = 1;
constexpr UINT kHoverTimer = 2;
// Height assumed for a row that PeekRow does not return, so ten such rows count as 1000 pixels in
// the stored sums.
constexpr int kUnmeasuredHeight = 100;
} // namespace

CZavListControl::CZavListControl(QWidget* parent, DWORD style)
    : QAbstractItemView(parent), m_style(style), m_headerHidden(style & kStyleNoHeader),
      m_timers(this, [this](UINT id) { OnTimer(id); }) {
  setAttribute(Qt::WA_Hover, false);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // DrawList fills the whole viewport itself, so Qt need not clear it first.
  viewport()->setAutoFillBackground(false);
  // The current row is kept in m_currentRow, apart from Qt's selection and current index.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  m_header = new CZavListHeader(this); // owned by this widget
  m_header->setVisible(!m_headerHidden);
  m_delegate = new CZavListDelegate(this); // owned by this object
  setItemDelegate(m_delegate);
  // The own rows and the header must both exist before SetListModel(nullptr), which falls back to
  // these rows and attaches the header to them.
  m_ownRows = std::make_unique<CZavListRowsModel>();
  SetListModel(nullptr);
  m_wheelDelta = static_cast<int>(ControlServices().GetProfileLong(QStringLiteral("ZAV"), QStringLiteral("WHEEL_DELTA"), 120));
  if (m_wheelDelta <= 0) m_wheelDelta = 120; // a broken setting must not divide by zero
  // actionTriggered reports actions on the bar, not setValue, so the values UpdateScrollBar writes
  // do not come back here as scroll requests.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &CZavListControl::OnScrollAction);
  connect(m_header, &CZavListHeader::sectionClicked, this, [this](int logical) {
    // The header has already turned its indicator for the click.
    if (m_sortOnClick) SortByColumn(logical, m_header->sortIndicatorOrder());
  });
  UpdateLayout();
}

CZavListControl::~CZavListControl() {
  m_timers.killAll();
  if (m_model) m_model->disconnect(this);
  // Rows go before the viewport so embedded windows are released by their cells.
  setModel(nullptr);
  // Clearing the view's model runs reset(), which still reads the row count through m_model, so
  // the own rows have to outlive that call.
  m_ownRows.reset();
}

// ---- model and columns --------------------------------------------------------

void CZavListControl::SetListModel(CZavListModel* model) {
  // Null selects the list's own rows. Pointers into the old model's rows are dropped by ResetState
  // before the new model is attached, so none outlives the switch.
  CZavListModel* next = model ? model : m_ownRows.get();
  if (m_model) m_model->disconnect(this);
  ResetState();
  m_model = next;
  m_model->Attach(this, m_header);
  setModel(m_model);
  m_header->setModel(m_model);
  // The own rows are left out because the list itself ends their life. For a program model,
  // m_model is cleared before the fallback so that SetListModel does not call disconnect on an
  // object being destroyed.
  if (m_model != m_ownRows.get())
    connect(m_model, &QObject::destroyed, this, [this] {
      // A program model that goes first leaves the list with its own rows.
      m_model = nullptr;
      SetListModel(nullptr);
    });
  // A new order, such as after a sort, can put rows of other heights above the top row, so the
  // scroll position is summed again and not just repainted.
  connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] {
    BeginUpdate();
    UpdateScrollBar();
    RequestRepaint();
    EndUpdate();
  });
  reset();
}

// Adds the column at the end. When the header refuses it, neither the model nor the view is
// touched.
void CZavListControl::AddColumn(std::unique_ptr<CZavListColumn> column) {
  const int index = m_header->GetColumnCount();
  CZavListColumn* added = column.get();
  if (!m_header->AddColumn(index, std::move(column))) return;
  m_header->SetApplying(true);
  // The model has to announce its new column first: the header takes its sections from the model,
  // and resizeSection and hideSection need the section to exist.
  m_model->ColumnsChanged();
  m_header->resizeSection(index, added->m_width);
  if (!added->m_visible) m_header->hideSection(index);
  m_header->SetApplying(false);
  // Until the list is shown its width is provisional: fitting against it
  // would cut the columns for good. The first real size fits them.
  if (isVisible()) m_header->FitColumns(-1);
  viewport()->update();
}

// ---- rows -----------------------------------------------------------------------

int CZavListControl::AddRow(bool atFront) {
  BeginUpdate();
  const int index = m_ownRows->AddRow(atFront);
  // A row put in front shifts the others down by one, so the indices move along and the same rows
  // stay on screen: top index 3 becomes 4. The clamp to the last row matters for a short list,
  // where a first row leaves every index at 0. While a program model is shown, its indices are
  // unaffected.
  if (atFront && m_model == m_ownRows.get()) {
    const int last = GetRowCount() - 1;
    m_topIndex = std::min(m_topIndex + 1, last);
    m_largestTop = std::min(m_largestTop + 1, last);
    m_lastVisible = std::min(m_lastVisible + 1, last);
  }
  RequestRepaint();
  EndUpdate();
  return index;
}

// The index refers to the list's own rows, even while a program model is shown. Pointers to the
// row and its cells are dropped before the row is deleted; without a row at that index the result
// is false.
bool CZavListControl::DeleteRow(int index) {
  CZavListRow* row = m_ownRows->PeekRow(index);
  if (!row) return false;
  ForgetRow(row);
  return m_ownRows->DeleteRow(index);
}

int CZavListControl::GetRowCount() const { return m_model->rowCount(); }

// Throws std::out_of_range for a bad index or a row the model cannot supply, so GetEntry and
// GetCell may use the result without a null check.
CZavListRow* CZavListControl::GetRow(int index) {
  CZavListRow* row = index >= 0 && index < GetRowCount() ? m_model->Row(index) : nullptr;
  if (!row) throw std::out_of_range("list row index");
  return row;
}

CZavListEntry* CZavListControl::GetEntry(int index) { return GetRow(index)->GetEntry(); }

CZavListEntryItem* CZavListControl::GetCell(int rowIndex, UINT cellId) { return GetEntry(rowIndex)->FindCell(cellId); }

CZavListEntry* CZavListControl::FindEntryByData(IUnknown* data) {
  if (!data) return nullptr;
  CZavListEntry* found = nullptr;
  m_model->ForEachRow([&](CZavListRow& row) {
    // The walk cannot be stopped from here, so later rows are skipped once an entry is found and
    // the first match wins.
    if (found) return;
    IUnknown* mine = row.GetEntry()->GetData();
    if (!mine) return;
    // Two interface pointers to one COM object may differ, so after the quick pointer comparison
    // IsEqualObject compares object identity.
    if (mine == data || CComPtr<IUnknown>(mine).IsEqualObject(data)) found = row.GetEntry();
  });
  return found;
}

// Returns to the top and drops every raw row, cell and tip pointer as well as both timers. The
// cached uniform height goes too, so the next paint measures it afresh. The model's rows are
// untouched.
void CZavListControl::ResetState() {
  HideTip();
  m_timers.killAll();
  m_topIndex = m_pageUpTop = m_largestTop = m_lastVisible = m_scrollPosition = 0;
  m_hoverRect = zui::Rect();
  m_currentRow = m_hoveredRow = m_armedRow = nullptr;
  m_hoveredCell = nullptr;
  m_tipCell = nullptr;
  m_uniformHeight = 0;
}

void CZavListControl::ResetContent() {
  BeginUpdate();
  RequestRepaint();
  ResetState();
  // Only the list's own rows are emptied; a program model keeps its rows and the view just returns
  // to the top.
  if (m_model == m_ownRows.get()) m_ownRows->Clear();
  UpdateLayout();
  UpdateScrollBar();
  EndUpdate();
}

void CZavListControl::reset() {
  QAbstractItemView::reset();
  BeginUpdate();
  // By now the model's old rows may be gone, so the state is cleared without calling into any row
  // or cell; the hovered cell gets no OnMouseLeave.
  ResetState();
  RequestRepaint();
  UpdateLayout();
  UpdateScrollBar();
  EndUpdate();
}

// Must run while the row still exists, because it walks the row's cells to clear the hover and tip
// pointers. Null is accepted, which lets callers pass the result of PeekRow directly.
void CZavListControl::ForgetRow(const CZavListRow* row) {
  if (!row) return;
  if (m_currentRow == row) m_currentRow = nullptr;
  if (m_armedRow == row) m_armedRow = nullptr;
  if (m_hoveredRow == row) {
    m_hoveredRow = nullptr;
    m_hoveredCell = nullptr;
    m_hoverRect = zui::Rect();
  }
  for (const auto& [id, cell] : row->GetEntry()->Cells()) ForgetCell(cell.get());
}

// The cell is compared by address and not called, so this also works for a cell that is already
// being destroyed.
void CZavListControl::ForgetCell(const CZavListEntryItem* cell) {
  if (!cell) return;
  if (m_hoveredCell == cell) {
    m_hoveredCell = nullptr;
    m_hoverRect = zui::Rect();
  }
  if (m_tipCell == cell) HideTip();
}

void CZavListControl::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  BeginUpdate();
  UpdateScrollBar();
  RequestRepaint();
  EndUpdate();
}

void CZavListControl::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // This is the last moment the row pointers are valid. PeekRow returns null for rows that were
  // not made, and ForgetRow skips those.
  for (int i = start; i <= end; ++i) ForgetRow(m_model->PeekRow(i));
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void CZavListControl::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
  // Heights are measured again while painting, so one changed cell can move all rows below it; the
  // whole viewport is repainted, not just the changed indexes.
  viewport()->update();
}

// ---- notifications --------------------------------------------------------------

QWidget* CZavListControl::NotifyWindow() const { return m_notifyWindow ? m_notifyWindow.data() : parentWidget(); }

// Sends the message to the notify window, or to the parent when none is set, and returns its
// answer; 0 when there is neither.
LRESULT CZavListControl::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* target = NotifyWindow();
  return target ? zui::sendAppMessage(target, message, wParam, lParam) : 0;
}

// Turns the messages of embedded windows into WM_LISTCELL_CHANGED for the notify window, with the
// cell pointer in wParam and 0 in lParam. Returns 1 for the messages it takes and 0 for others.
LRESULT CZavListControl::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_HTMLLINK) {
    // The link number names an HTML cell of a row that is shown.
    CZavListEntryItem* found = nullptr;
    m_model->ForEachRow([&](CZavListRow& row) {
      for (const auto& [id, cell] : row.GetEntry()->Cells())
        if (auto* html = dynamic_cast<CZavListEntryItemHTML*>(cell.get());
            html && html->GetLinkNumber() == static_cast<long long>(message.wParam))
          found = html;
    });
    if (found) Notify(WM_LISTCELL_CHANGED, reinterpret_cast<WPARAM>(found), 0);
    // A link number without a matching cell still counts as handled; it just sends no
    // notification.
    return 1;
  }
  if (message.message == WM_CHECKLIST_CHANGED || message.message == WM_LISTCELL_CHANGED) {
    Notify(WM_LISTCELL_CHANGED, message.wParam, 0);
    return 1;
  }
  return 0;
}

void CZavListControl::InvalidateCell(const zui::Rect& rect) {
  if (!rect.IsRectEmpty()) viewport()->update(rect.toQRect());
}

void CZavListControl::RegisterEmbedded(CZavListEntryItem* cell, QWidget* window) { m_embedded[cell] = window; }

// The cell is removed from the window map, the set of drawn cells and the hover and tip state
// together, so no later paint or mouse move reaches it.
void CZavListControl::UnregisterEmbedded(CZavListEntryItem* cell) {
  m_embedded.erase(cell);
  m_drawnEmbedded.erase(cell);
  ForgetCell(cell);
}

// ---- repainting and layout ----------------------------------------------------

void CZavListControl::RequestRepaint() { m_repaintPending = true; }

// Acts only outside any update bracket and when a repaint was requested, so ten changes inside one
// bracket cost one viewport update.
void CZavListControl::Repaint() {
  if (m_updateCounter == 0 && m_repaintPending) {
    viewport()->update();
    m_repaintPending = false;
  }
}

// An extra call leaves the counter at 0 instead of making it negative, which would hold back later
// repaints.
void CZavListControl::EndUpdate() {
  if (m_updateCounter > 0) --m_updateCounter;
  if (m_updateCounter == 0) Repaint();
}

// Puts the header into the margin above the viewport: with a height of 24 the viewport starts 24
// lower and the header fills the gap at the same width. Values are compared before they are set
// because new margins cause a resize, and the resize leads back here.
void CZavListControl::UpdateLayout() {
  const int h = GetHeaderHeight();
  if (viewportMargins().top() != h) setViewportMargins(0, h, 0, 0);
  const QRect area = viewport()->geometry();
  const QRect headerRect(area.left(), area.top() - h, area.width(), h);
  if (m_header->geometry() != headerRect) m_header->setGeometry(headerRect);
}

void CZavListControl::updateGeometries() {
  UpdateLayout();
  QAbstractItemView::updateGeometries();
}

void CZavListControl::resizeEvent(QResizeEvent* event) {
  QAbstractItemView::resizeEvent(event);
  BeginUpdate();
  UpdateLayout();
  if (m_header->GetColumnCount() > 0) m_header->FitColumns(-1);
  UpdateScrollBar();
  RequestRepaint();
  EndUpdate();
}

void CZavListControl::showEvent(QShowEvent* event) {
  QAbstractItemView::showEvent(event);
  // Columns added while hidden meet the list's size here when it did not change.
  if (m_header->GetColumnCount() > 0) m_header->FitColumns(-1);
}

// The pixel offsets are ignored: what is shown follows from m_topIndex, so a full repaint replaces
// moving the old picture.
void CZavListControl::scrollContentsBy(int, int) { viewport()->update(); }

// Gives a height without measuring or making a row: the shared height of a uniform model once
// known, else the height in the row's stored rectangle, else kUnmeasuredHeight.
int CZavListControl::StoredHeight(int row) const {
  if (m_model->HasUniformRows() && m_uniformHeight > 0) return m_uniformHeight;
  const CZavListRow* r = m_model->PeekRow(row);
  return r ? r->GetRect().Height() : kUnmeasuredHeight;
}

// Sums rows from up to but not including to; an empty or reversed range gives 0. With a uniform
// height of 20, rows 3 to 8 give 100 without a loop.
int CZavListControl::SumStoredHeights(int from, int to) const {
  if (to <= from) return 0;
  if (m_model->HasUniformRows() && m_uniformHeight > 0) return (to - from) * m_uniformHeight;
  int sum = 0;
  for (int i = from; i < to; ++i) sum += StoredHeight(i);
  return sum;
}

// Lends a drawing context with the list's font to code that measures outside paintEvent. It
// belongs to a one-pixel image and ends with the call, so the callback must not keep it.
void CZavListControl::WithMeasuringDc(const std::function<void(zui::Dc&)>& use) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter painter(&scratch);
  zui::Dc dc(painter);
  dc.SelectFont(font());
  use(dc);
}

// Unlike StoredHeight this asks the row itself, which may make it. Pass the context at hand when
// measuring many rows; null sets up a scratch context for this one row.
int CZavListControl::MeasuredHeight(int row, zui::Dc* dc) {
  // Rows of a uniform model all have the height of the first one measured:
  // measuring them again would make rows that are not shown.
  if (m_model->HasUniformRows() && m_uniformHeight > 0) return row >= 0 && row < GetRowCount() ? m_uniformHeight : 0;
  CZavListRow* r = m_model->Row(row);
  if (!r) return 0;
  if (dc) return r->GetHeight(dc, true);
  int h = 0;
  WithMeasuringDc([&](zui::Dc& scratch) { h = r->GetHeight(&scratch, true); });
  return h;
}

// Finds the top row that puts index at the bottom of the viewport, by adding heights upwards until
// they exceed it. With 40-pixel rows, a height of 100 and index 5, rows 5 and 4 take 80, row 3
// would make 120, so the result is 4. A row taller than the viewport is its own top, and 0 means
// everything up to index fits.
int CZavListControl::GetTopIndexForLastRow(int index, bool measure) {
  if (index < 0) return 0;
  if (m_model->HasUniformRows() && m_uniformHeight > 0) measure = false;
  const int area = viewport()->height();
  int sum = 0;
  int result = 0;
  auto walk = [&](zui::Dc* dc) {
    for (int j = index; j >= 0; --j) {
      sum += measure ? MeasuredHeight(j, dc) : StoredHeight(j);
      if (sum > area) {
        result = j == index ? index : j + 1;
        return;
      }
    }
    result = 0;
  };
  if (measure) WithMeasuringDc([&](zui::Dc& dc) { walk(&dc); });
  else walk(nullptr);
  return result;
}

// Finds the last row that fits completely when top is first. At height 100 with uniform rows of
// 30, top 4 gives 6, provided the list goes that far. If even the top row does not fit whole, the
// result is top - 1, which callers must expect.
int CZavListControl::GetLastVisibleIndex(int top) {
  const int count = GetRowCount();
  const int area = viewport()->height();
  int result = count - 1;
  if (m_model->HasUniformRows() && m_uniformHeight > 0) {
    const int fit = area / m_uniformHeight;
    return fit == 0 ? top - 1 : std::min(count - 1, top + fit - 1);
  }
  WithMeasuringDc([&](zui::Dc& dc) {
    int y = 0;
    for (int i = top; i < count; ++i) {
      y += MeasuredHeight(i, &dc);
      if (y > area) {
        result = i - 1;
        return;
      }
    }
  });
  return result;
}

// Derives m_largestTop, m_scrollPosition and the bar from the row heights and m_topIndex. With 50
// rows of 20 in a viewport of 200, the total is 1000, the range 0 to 800 and the largest top 40,
// whose position is also 800. Without any viewport height there is no page to reckon with, so
// everything stays as it was.
void CZavListControl::UpdateScrollBar() {
  if (viewport()->height() <= 0) return;
  QScrollBar* bar = verticalScrollBar();
  const int count = GetRowCount();
  m_syncingScrollBar = true;
  if (count == 0) {
    bar->setRange(0, 0);
    m_syncingScrollBar = false;
    return;
  }
  if (!m_model->HasUniformRows()) {
    // Rows not drawn yet count with their measured height, so a short list
    // shows no scroll bar before its first paint.
    bool pending = false;
    // One undrawn row is enough to start measuring, so the search stops there; when all rows are
    // drawn no measuring context is set up.
    for (int i = 0; i < count && !pending; ++i) pending = !m_model->PeekRow(i) || !m_model->PeekRow(i)->IsDrawn();
    if (pending)
      WithMeasuringDc([&](zui::Dc& dc) {
        for (int i = 0; i < count; ++i)
          if (CZavListRow* row = m_model->Row(i); row && !row->IsDrawn()) row->SetMeasuredHeight(row->GetHeight(&dc, true));
      });
  }
  m_largestTop = GetTopIndexForLastRow(count - 1, false);
  // Happens when rows were removed or the viewport grew. SetTopIndex calls this method again with
  // the top already at the limit, so the second pass goes through to the bar.
  if (m_topIndex > m_largestTop) {
    m_syncingScrollBar = false;
    SetTopIndex(m_largestTop);
    return;
  }
  m_scrollPosition = SumStoredHeights(0, m_topIndex);
  const int total = m_scrollPosition + SumStoredHeights(m_topIndex, count);
  const int page = viewport()->height();
  if (m_largestTop > 0) {
    bar->setRange(0, std::max(0, total - page));
    bar->setPageStep(page);
    // The single step is the height of the top row, at least 1 so that a row of no height still
    // leaves a usable step.
    bar->setSingleStep(std::max(1, StoredHeight(m_topIndex)));
    bar->setValue(m_scrollPosition);
  } else {
    bar->setRange(0, 0);
  }
  m_syncingScrollBar = false;
  // A new range can show or hide the bar and so change the viewport's width, which the header has
  // to follow.
  UpdateLayout();
}

// An index beyond m_largestTop is brought back by UpdateScrollBar. There is no lower limit here,
// so callers pass 0 or more.
void CZavListControl::SetTopIndex(int index) {
  if (index == m_topIndex) return;
  BeginUpdate();
  m_topIndex = index;
  UpdateScrollBar();
  RequestRepaint();
  EndUpdate();
}

// Returns true if the row had to be scrolled to, false if it is already fully shown or out of
// range. A row above the view becomes the top row; one below m_lastVisible is brought to the
// bottom edge. m_lastVisible dates from the last paint.
bool CZavListControl::EnsureVisible(int index) {
  const int count = GetRowCount();
  if (index < 0 || index >= count) return false;
  if (index >= m_topIndex) {
    if (index <= m_lastVisible) return false;
    if (index == count - 1) SetTopIndex(m_largestTop);
    SetTopIndex(GetTopIndexForLastRow(index, true));
    return true;
  }
  SetTopIndex(index);
  return true;
}

bool CZavListControl::SetCurrentRow(CZavListRow* row, bool ensureVisible) {
  BeginUpdate();
  m_currentRow = row;
  RequestRepaint();
  EndUpdate();
  return ensureVisible ? EnsureVisible(m_model->RowIndexOf(row)) : false;
}

int CZavListControl::GetTotalHeight() {
  const int count = GetRowCount();
  // An empty list still asks for the header and 20 pixels below it.
  if (count == 0) return GetHeaderHeight() + 20;
  if (m_model->HasUniformRows()) {
    // Measuring the first row is enough for a uniform model, and the cached height then serves
    // painting and scrolling too.
    if (m_uniformHeight == 0) m_uniformHeight = MeasuredHeight(0, nullptr);
    return GetHeaderHeight() + count * m_uniformHeight;
  }
  int total = GetHeaderHeight();
  WithMeasuringDc([&](zui::Dc& dc) {
    for (int i = 0; i < count; ++i) total += MeasuredHeight(i, &dc);
  });
  return total;
}

// Considers only the rows shown at the last paint, not the whole list, and starts from the
// column's minimum width. The header's own text is not measured.
int CZavListControl::GetBestColumnWidth(const CZavListColumn* column) {
  if (!column) return 0;
  int best = column->m_minWidth;
  WithMeasuringDc([&](zui::Dc& dc) {
    for (int i = m_topIndex; i <= m_lastVisible && i < GetRowCount(); ++i)
      if (CZavListRow* row = m_model->Row(i))
        if (CZavListEntryItem* cell = row->GetEntry()->GetCell(column)) best = std::max(best, cell->MeasureWidth(dc));
  });
  return best;
}

// ---- painting ------------------------------------------------------------------

void CZavListControl::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  zui::Dc dc(painter);
  dc.SelectFont(font());
  dc.SetTextColor(RGB(0, 0, 0));
  DrawList(dc);
}

void CZavListControl::DrawList(zui::Dc& dc) {
  const zui::Rect area(0, 0, viewport()->width(), viewport()->height());
  dc.FillSolidRect(area, zui::GetSysColor(zui::COLOR_BTNFACE));
  // The set is filled again while the rows draw, and compared with the registered windows
  // afterwards; an entry left from the previous paint would keep a window visible after its row
  // scrolled away.
  m_drawnEmbedded.clear();
  const int count = GetRowCount();
  if (count > 0) {
    dc.SetBkMode(TRANSPARENT);
    m_cellOption.initFrom(this);
    m_cellOption.font = dc.GetFont();
    m_cellOption.palette.setColor(QPalette::Text, zui::toQColor(dc.GetTextColor()));
    int y = area.top;
    for (int i = m_topIndex; i < count && y < area.bottom; ++i) {
      CZavListRow* row = m_model->Row(i);
      if (!row) break;
      // Lets DrawCell know the row's index without searching the model for each cell; -1 after the
      // loop marks that no row is being painted.
      m_paintingRow = i;
      const int h = m_model->HasUniformRows() && m_uniformHeight > 0 ? m_uniformHeight : row->GetHeight(&dc, true);
      // The first row painted sets the height for all rows of a uniform model.
      if (m_model->HasUniformRows() && m_uniformHeight == 0) m_uniformHeight = h;
      y += row->Draw(dc, zui::Rect(area.left, y, area.right, y + h));
    }
    m_paintingRow = -1;
    // Page up and page down use these two values, so they are worked out after the rows have been
    // measured for this paint.
    m_pageUpTop = GetTopIndexForLastRow(m_topIndex, true);
    m_lastVisible = GetLastVisibleIndex(m_topIndex);
  }
  // Embedded windows of rows out of view must not stay where they were drawn.
  for (auto& [cell, window] : m_embedded)
    if (window && window->isVisible() != (m_drawnEmbedded.count(cell) != 0))
      window->setVisible(m_drawnEmbedded.count(cell) != 0);
  if (count > 0) {
    const int page = std::max(1, m_lastVisible - m_topIndex + 1);
    // The range reaches one page beyond each end of the view: with rows 20 to 29 shown it runs
    // from 10 to 39. The current, armed and hovered rows are named as well because the list holds
    // plain pointers to them.
    m_model->ReleaseRows(m_topIndex - page, m_lastVisible + page, {m_currentRow, m_armedRow, m_hoveredRow});
    BeginUpdate();
    UpdateScrollBar();
    EndUpdate();
  }
  m_repaintPending = false;
}

// Paints through the item delegate when the model has an index for the cell, otherwise the cell
// draws itself. Within DrawList the style option is prepared once and shared by all cells; a call
// from elsewhere has to fill it here first.
void CZavListControl::DrawCell(zui::Dc& dc, CZavListRow& row, const CZavListColumn& column, CZavListEntryItem& cell,
                               const zui::Rect& rect) {
  const int rowIndex = m_paintingRow >= 0 ? m_paintingRow : m_model->RowIndexOf(&row);
  const QModelIndex index = m_model->index(rowIndex, column.m_itemIndex);
  QAbstractItemDelegate* delegate = index.isValid() ? itemDelegateForIndex(index) : nullptr;
  if (!delegate) {
    cell.Draw(ListDrawContext{this, rect, &dc});
    return;
  }
  if (m_paintingRow < 0) {
    m_cellOption.initFrom(this);
    m_cellOption.font = dc.GetFont();
    m_cellOption.palette.setColor(QPalette::Text, zui::toQColor(dc.GetTextColor()));
  }
  m_cellOption.rect = rect.toQRect();
  delegate->paint(&dc.painter(), m_cellOption, index);
}

// ---- QAbstractItemView geometry ------------------------------------------------

int CZavListControl::ColumnIndexAt(int x) const {
  int left = 0;
  for (const CZavListColumn* column : m_header->VisibleColumns()) {
    if (x >= left && x < left + column->m_width) return column->m_itemIndex;
    left += column->m_width;
  }
  return -1;
}

// Works from stored heights, so it measures nothing. Rows above the top or below the viewport and
// columns that are not visible give an empty rectangle.
QRect CZavListControl::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.row() < m_topIndex) return {};
  const int y = SumStoredHeights(m_topIndex, index.row());
  if (y > viewport()->height()) return {};
  int x = 0;
  for (const CZavListColumn* column : m_header->VisibleColumns()) {
    if (m_header->GetColumn(index.column()) == column) return QRect(x, y, column->m_width, StoredHeight(index.row()));
    x += column->m_width;
  }
  return {};
}

QModelIndex CZavListControl::indexAt(const QPoint& point) const {
  int y = 0;
  for (int i = m_topIndex; i < GetRowCount() && y < viewport()->height(); ++i) {
    const int h = StoredHeight(i);
    if (point.y() >= y && point.y() < y + h) {
      const int column = ColumnIndexAt(point.x());
      return column >= 0 ? m_model->index(i, column) : QModelIndex();
    }
    y += h;
  }
  return {};
}

void CZavListControl::scrollTo(const QModelIndex& index, ScrollHint) {
  if (index.isValid()) EnsureVisible(index.row());
}

// Qt's own cursor movement is kept still; keyPressEvent moves the list's current row instead.
QModelIndex CZavListControl::moveCursor(CursorAction, Qt::KeyboardModifiers) { return currentIndex(); }

bool CZavListControl::isIndexHidden(const QModelIndex& index) const {
  const CZavListColumn* column = m_header->GetColumn(index.column());
  return !column || !column->m_visible;
}

// Returns the row under a viewport point, or null outside the viewport or below the last row. The
// optional rectangle spans the full width and is written only when a row is found.
CZavListRow* CZavListControl::GetRowFromPoint(zui::Point point, zui::Rect* rect) {
  const zui::Rect area(0, 0, viewport()->width(), viewport()->height());
  if (!area.PtInRect(point)) return nullptr;
  int y = area.top;
  for (int i = m_topIndex; i < GetRowCount() && y < area.bottom; ++i) {
    const int h = StoredHeight(i);
    if (point.y < y + h) {
      if (rect) *rect = zui::Rect(area.left, y, area.right, y + h);
      return m_model->Row(i);
    }
    y += h;
  }
  return nullptr;
}

// ---- scrolling -------------------------------------------------------------------

void CZavListControl::OnScrollAction(int action) {
  // Qt calls this after moving the slider position but before taking it over as the value, which
  // is why the position can still be replaced at the end.
  QScrollBar* bar = verticalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: OnVScroll(SB_LINEDOWN); break;
    case QAbstractSlider::SliderSingleStepSub: OnVScroll(SB_LINEUP); break;
    case QAbstractSlider::SliderPageStepAdd: OnVScroll(SB_PAGEDOWN); break;
    case QAbstractSlider::SliderPageStepSub: OnVScroll(SB_PAGEUP); break;
    case QAbstractSlider::SliderToMinimum: OnVScroll(SB_TOP); break;
    case QAbstractSlider::SliderToMaximum: OnVScroll(SB_BOTTOM); break;
    case QAbstractSlider::SliderMove: OnVScroll(SB_THUMBTRACK, bar->sliderPosition()); break;
    default: break;
  }
  // The bar shows where whole rows put the list, not where the mouse dragged it.
  bar->setSliderPosition(m_scrollPosition);
}

void CZavListControl::OnVScroll(int code, int trackPosition) {
  int top = m_topIndex;
  switch (code) {
    case SB_LINEUP: top = std::max(0, m_topIndex - 1); break;
    case SB_LINEDOWN: top = std::min(m_topIndex + 1, m_largestTop); break;
    // A page step keeps one row in common: paging up puts the old top row at the bottom, and
    // paging down makes the last fully visible row the new top.
    case SB_PAGEUP: top = m_pageUpTop; break;
    case SB_PAGEDOWN: top = std::min(m_lastVisible, m_largestTop); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = m_largestTop; break;
    case SB_THUMBTRACK: {
      int position = m_scrollPosition;
      // Steps row by row from the present position to the row boundary nearest the dragged one;
      // half a row is enough to move. With rows of 20, position 200 and a drag to 231, it passes
      // 220 and stops at 240, two rows down.
      if (trackPosition < position) {
        while (top > 0) {
          const int h = StoredHeight(top - 1);
          if (2 * (position - trackPosition) < h) break;
          --top;
          position -= h;
        }
      } else if (trackPosition > position) {
        while (top < m_largestTop) {
          const int h = StoredHeight(top);
          if (2 * (trackPosition - position) < h) break;
          ++top;
          position += h;
        }
      }
      break;
    }
    default: break;
  }
  top = std::max(0, top);
  if (top == m_topIndex) return;
  BeginUpdate();
  m_topIndex = top;
  UpdateScrollBar();
  RequestRepaint();
  EndUpdate();
}

// Queues the step so that it runs from the event loop after the current event; Qt drops it if the
// list is destroyed first.
void CZavListControl::PostVScroll(int code) {
  QMetaObject::invokeMethod(this, [this, code] { OnVScroll(code); }, Qt::QueuedConnection);
}

void CZavListControl::wheelEvent(QWheelEvent* event) {
  m_timers.KillTimer(kHoverTimer);
  HideTip();
  if (m_largestTop == 0) {
    // Without a scroll bar the wheel is the surrounding window's.
    event->ignore();
    return;
  }
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  const bool up = delta > 0;
  // Turning the wheel the other way discards the leftover fraction and adds one line, so the list
  // answers a reversal at once.
  int extra = 0;
  if (up != m_wheelUp) {
    m_wheelUp = up;
    m_wheelRemainder = 0;
    extra = 1;
  }
  // Fine wheels send parts of a notch. At 120 per notch and one line each, a delta of 60 gives 0.5
  // and no line; the next 60 adds up to 1.0 and scrolls one. The cast cuts towards zero, so the
  // remainder keeps the direction's sign.
  const float v = static_cast<float>(delta) / static_cast<float>(m_wheelDelta) * static_cast<float>(m_linesPerWheel) +
                  m_wheelRemainder;
  const int n = static_cast<int>(v);
  m_wheelRemainder = v - static_cast<float>(n);
  for (int i = 0, lines = std::abs(n) + extra; i < lines; ++i) PostVScroll(up ? SB_LINEUP : SB_LINEDOWN);
  event->accept();
}

// ---- keyboard -------------------------------------------------------------------

void CZavListControl::MoveToRow(int index) {
  const int count = GetRowCount();
  if (index < 0 || index >= count) return;
  SetCurrentRow(m_model->Row(index), true);
}

// Plain keys move the current row, while Ctrl with the paging or arrow keys scrolls and leaves it
// alone. Other keys go straight to QWidget, past QAbstractItemView's own key handling.
void CZavListControl::keyPressEvent(QKeyEvent* event) {
  HideTip();
  const int count = GetRowCount();
  if (count == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int current = m_model->RowIndexOf(m_currentRow);
  switch (event->key()) {
    case Qt::Key_Space: EnsureVisible(current); break;
    case Qt::Key_PageUp:
      if (ctrl) PostVScroll(SB_PAGEUP);
      else MoveToRow(current == m_topIndex ? m_pageUpTop : m_topIndex);
      break;
    case Qt::Key_PageDown:
      if (ctrl) PostVScroll(SB_PAGEDOWN);
      else MoveToRow(current == m_lastVisible ? GetLastVisibleIndex(m_lastVisible) : m_lastVisible);
      break;
    case Qt::Key_End: MoveToRow(count - 1); break;
    case Qt::Key_Home: MoveToRow(0); break;
    case Qt::Key_Up:
      if (ctrl) PostVScroll(SB_LINEUP);
      else MoveToRow(std::max(0, current - 1));
      break;
    case Qt::Key_Down:
      if (ctrl) PostVScroll(SB_LINEDOWN);
      else MoveToRow(std::min(count - 1, current + 1));
      break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// ---- mouse ----------------------------------------------------------------------

void CZavListControl::mousePressEvent(QMouseEvent* event) {
  HideTip();
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  m_timers.KillTimer(kHoverTimer);
  setFocus(Qt::MouseFocusReason);
  BeginUpdate();
  const zui::Point point = zui::Point::fromQPoint(event->position().toPoint());
  CZavListRow* row = GetRowFromPoint(point);
  if (row) {
    bool keep = false;
    row->OnLButtonDown(point, keep);
    // A cell can set keep to take the click without changing the current row. Otherwise scrolling
    // the row fully into view waits for the double-click time, so that the row does not move away
    // under a second click.
    if (!keep) {
      SetCurrentRow(row, false);
      m_timers.SetTimer(kClickTimer, static_cast<UINT>(QApplication::doubleClickInterval()));
    }
  }
  m_armedRow = row;
  RequestRepaint();
  EndUpdate();
}

void CZavListControl::mouseReleaseEvent(QMouseEvent* event) {
  HideTip();
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  BeginUpdate();
  // The release goes to the row that was pressed, wherever the pointer is now, so that a pushed
  // cell there can be let go.
  if (m_armedRow) m_armedRow->OnLButtonUp(zui::Point::fromQPoint(event->position().toPoint()));
  m_armedRow = nullptr;
  RequestRepaint();
  EndUpdate();
}

void CZavListControl::mouseDoubleClickEvent(QMouseEvent* event) {
  HideTip();
  if (event->button() != Qt::LeftButton) return;
  // A double click cancels the delayed scrolling of the first click. It is passed on only if it
  // hits the current row.
  m_timers.KillTimer(kClickTimer);
  const zui::Point point = zui::Point::fromQPoint(event->position().toPoint());
  CZavListRow* row = GetRowFromPoint(point);
  if (row && row == m_currentRow) row->OnLButtonDblClk(point);
}

void CZavListControl::mouseMoveEvent(QMouseEvent* event) {
  const zui::Point point = zui::Point::fromQPoint(event->position().toPoint());
  m_mouse = point;
  // m_hoverRect is the area of the hovered cell, so moves within it end here. m_mouse is stored
  // before that, as the tip may be placed at the latest pointer position.
  if (m_hoverRect.PtInRect(point)) return;
  if (m_hoveredCell) {
    // The pointer is cleared before the cell is told, so code that runs from OnMouseLeave finds no
    // hovered cell in the list.
    CZavListEntryItem* left = std::exchange(m_hoveredCell, nullptr);
    m_hoverRect = zui::Rect();
    left->OnMouseLeave();
  }
  zui::Rect rowRect;
  m_hoveredRow = GetRowFromPoint(point, &rowRect);
  if (!m_hoveredRow) return;
  zui::Rect cellRect;
  CZavListEntryItem* cell = m_hoveredRow->CellFromPoint(point, cellRect);
  if (!cell) return;
  m_hoveredCell = cell;
  m_hoverRect = cellRect;
  UINT flags = 0;
  if (event->buttons() & Qt::LeftButton) flags |= 0x1;
  cell->OnMouseEnter(flags, point);
  m_timers.SetTimer(kHoverTimer, static_cast<UINT>(QApplication::doubleClickInterval()));
}

void CZavListControl::MouseLeft() {
  HideTip();
  if (m_hoveredCell) {
    CZavListEntryItem* left = std::exchange(m_hoveredCell, nullptr);
    left->OnMouseLeave();
  }
  m_hoverRect = zui::Rect();
  m_hoveredRow = nullptr;
  m_timers.KillTimer(kHoverTimer);
}

void CZavListControl::OnTimer(UINT id) {
  if (id == kClickTimer) {
    // The timer is stopped before acting, which makes each of the two fire once per start.
    m_timers.KillTimer(kClickTimer);
    if (m_currentRow) EnsureVisible(m_model->RowIndexOf(m_currentRow));
  } else if (id == kHoverTimer) {
    m_timers.KillTimer(kHoverTimer);
    ShowTip();
  }
}

// ---- tip ------------------------------------------------------------------------

bool CZavListControl::IsTipShown() const { return m_tip && m_tip->isVisible(); }

void CZavListControl::ShowTip() {
  if (!m_hoveredCell) {
    m_tipCell = nullptr;
    return;
  }
  if (m_hoveredCell == m_tipCell) return;
  // Remembered even if no tip follows, so a cell with nothing to show is not examined again until
  // HideTip clears it. A tip needs a cell marked as cut and a text that is not empty.
  m_tipCell = m_hoveredCell;
  if (!m_tipCell->IsCut() || m_tipCell->GetText().isEmpty()) return;
  if (!m_tip) {
    m_tip = std::make_unique<CZavListTip>(this);
    m_tip->setFont(font());
  }
  zui::Rect rect = m_hoverRect;
  bool placed = true;
  WithMeasuringDc([&](zui::Dc& dc) { placed = m_tipCell->AdjustTipRect(dc, rect); });
  // When the cell finds no place over itself, the tip keeps its size and goes 8 pixels below the
  // pointer: at (100, 50) a tip of 60 by 20 covers (100, 58) to (160, 78).
  if (!placed) {
    const int cursorHalf = 16 / 2;
    rect = zui::Rect(m_mouse.x, m_mouse.y + cursorHalf, m_mouse.x + rect.Width(), m_mouse.y + cursorHalf + rect.Height());
  }
  const QPoint topLeft = viewport()->mapToGlobal(QPoint(rect.left, rect.top));
  m_tipRect = zui::Rect(topLeft.x(), topLeft.y(), topLeft.x() + rect.Width(), topLeft.y() + rect.Height());
  zui::Rect cellRect;
  m_tipCell->GetRect(cellRect);
  m_tip->Show(m_tipCell->GetText(), m_tipRect, m_tipCell->GetMargins(), cellRect);
  // The tip reports where it really is, in screen coordinates; viewportEvent tests the pointer's
  // global position against this rectangle.
  m_tipRect = m_tip->TipRect();
}

void CZavListControl::HideTip() {
  if (m_tip && m_tip->isVisible()) m_tip->HideTip();
  m_tipCell = nullptr;
}

bool CZavListControl::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    // ShortcutOverride precedes the key press and also comes for keys that then act as shortcuts
    // and send no KeyPress, so the tip goes away for those too.
    case QEvent::ShortcutOverride: HideTip(); break;
    default: break;
  }
  return QAbstractItemView::event(event);
}

bool CZavListControl::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Leave: MouseLeft(); break;
    case QEvent::MouseMove:
      if (IsTipShown()) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const QPoint local = static_cast<QMouseEvent*>(event)->position().toPoint();
        zui::Rect strip;
        CZavListRow* row = GetRowFromPoint(zui::Point::fromQPoint(local));
        CZavListEntryItem* under = row ? row->CellFromPoint(zui::Point::fromQPoint(local), strip) : nullptr;
        // The tip stays while the pointer is over the tip itself or over the cell it belongs to.
        // The event still goes on to the base class and so to mouseMoveEvent.
        if (!m_tipRect.PtInRect(zui::Point::fromQPoint(global)) && under != m_tipCell) HideTip();
      }
      break;
    default: break;
  }
  return QAbstractItemView::viewportEvent(event);
}

void CZavListControl::focusInEvent(QFocusEvent* event) {
  QAbstractItemView::focusInEvent(event);
  if (m_updateCounter == 0) viewport()->update();
}

void CZavListControl::focusOutEvent(QFocusEvent* event) {
  QAbstractItemView::focusOutEvent(event);
  // A release after the focus is lost no longer reaches the row that was pressed.
  m_armedRow = nullptr;
  if (m_updateCounter == 0) viewport()->update();
}

// ---- sorting --------------------------------------------------------------------

void CZavListControl::SortByColumn(int column, Qt::SortOrder order) {
  BeginUpdate();
  m_model->sort(column, order);
  // Makes the header's arrow match when the program sorts; after a header click it already shows
  // this column and order.
  m_header->setSortIndicator(column, order);
  RequestRepaint();
  EndUpdate();
}

void CZavListControl::SetSortOnHeaderClick(bool on) {
  m_sortOnClick = on;
  // A header whose sections are not clickable sends no sectionClicked, so this setting and
  // m_sortOnClick have to change together.
  m_header->setSectionsClickable(on);
  m_header->setSortIndicatorShown(on);
}
