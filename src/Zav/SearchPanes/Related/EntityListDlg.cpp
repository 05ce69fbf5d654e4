/*
 * Shows the entities of one type found in a search as several two-column lists side by side, one
 * page at a time, and reports row selections to the host. Relayout settles how many lists fit and
 * places them, then Refresh fills them from m_state.firstVisible on; the page buttons move that
 * index and refill. Nothing is laid out while the window is inactive, so Activate(true) has to
 * come first. m_notify tells the user's selection changes from the program's own, and m_ctrlHeld,
 * set in the event filter, decides whether the other lists keep their selection.
 */
#include "SearchPanes/Related/EntityListDlg.h"

#include "Controls/buttons/StateButtons.h"
#include "SearchPanes/EntityControlRules.h"
#include "SearchPanes/Related/EntityListRules.h"
#include "SearchPanes/Related/EntityPageButtons.h"
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/LineColorListCtrl.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QMouseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>

#include <algorithm>
#include <utility>

namespace {

constexpr UINT IDS_NAME = 220;
constexpr UINT IDS_HITS = 221;
constexpr int kNameColumn = 0, kHitsColumn = 1;

CComBSTR Bstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }

QString Text(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

} // namespace

CEntityListDlg::CEntityListDlg(QWidget* parent, int kind, CZavVisualisationAbstractDlg* host)
    : QWidget(parent), m_kind(kind), m_type(TypeOfKind(kind)) {
  setObjectName(QStringLiteral("EntityList%1").arg(kind));
  setProperty("templateId", kTemplateId);
  setFocusPolicy(Qt::StrongFocus);
  m_colours.fill(RGB(0xFF, 0xFF, 0xFF));
  // White header text on a white header would hide the captions until the host colours them.
  m_colours[kHeaderBack] = zui::GetSysColor(zui::COLOR_BTNFACE);
  m_colours[kHeaderText] = zui::GetSysColor(zui::COLOR_BTNTEXT);
  m_pWnd = this;
  m_pHost = host;
  m_state.type = m_type;
  m_back = new CStateButton(this);
  m_back->setObjectName(QStringLiteral("EntityPageBack"));
  m_back->setProperty("controlId", IDC_PAGE_BACK);
  m_back->SetStateBitmap(EntityPageStrip(false), 4);
  m_forward = new CStateButton(this);
  m_forward->setObjectName(QStringLiteral("EntityPageForward"));
  m_forward->setProperty("controlId", IDC_PAGE_FORWARD);
  m_forward->SetStateBitmap(EntityPageStrip(true), 4);
  // The widths come from the loaded strips, so the bitmaps must be set before this. Relayout
  // reserves them at both edges.
  m_backWidth = m_back->StateImages().GetImageSize().cx;
  m_forwardWidth = m_forward->StateImages().GetImageSize().cx;
  connect(m_back, &QAbstractButton::clicked, this, &CEntityListDlg::PageBack);
  connect(m_forward, &QAbstractButton::clicked, this, &CEntityListDlg::PageForward);
  m_headerLeft = new QLabel(QStringLiteral(" "), this);
  m_headerLeft->setProperty("controlId", IDC_HEADER_LEFT);
  m_headerRight = new QLabel(QStringLiteral(" "), this);
  m_headerRight->setProperty("controlId", IDC_HEADER_RIGHT);
  for (QLabel* header : {m_headerLeft, m_headerRight}) {
    header->setAlignment(Qt::AlignCenter);
    header->setAutoFillBackground(true);
    header->setFrameShape(QFrame::StyledPanel);
  }
  // Both stay disabled until Refresh knows whether there is a page before or after.
  m_back->setEnabled(false);
  m_forward->setEnabled(false);
}

CEntityListDlg::~CEntityListDlg() = default;

QString CEntityListDlg::TypeOfKind(int kind) { return zentity::TabKey(kind); }

// A missing search or a failed query counts as not clustered.
bool CEntityListDlg::IsClustered() const {
  ClusterStateType state = NotClustered;
  return m_state.search && SUCCEEDED(m_state.search->get_m_ClusterState(&state)) && state == ClusteringAvail;
}

bool CEntityListDlg::IsBusy() const { return m_pBusyIndicator && m_pBusyIndicator->IsRunning(); }

// No search, a failed query and a negative count all give 0, so callers can loop up to the result
// unchecked.
int32_t CEntityListDlg::EntityCount() const {
  LONG count = 0;
  if (!m_state.search || FAILED(m_state.search->get_m_NrOfEntities(Bstr(m_type), &count))) return 0;
  return std::max<LONG>(0, count);
}

int CEntityListDlg::ListsCreated() const {
  return static_cast<int>(std::count_if(m_lists.begin(), m_lists.end(), [](auto* list) { return list != nullptr; }));
}

// Refresh gives its items this same height, which keeps the rows that RowsPerPage counts in step
// with the rows drawn.
int CEntityListDlg::RowHeight() const {
  const QFontMetrics metrics(m_hasListFont ? m_listFont : font());
  return std::max(1, metrics.height() + 4);
}

int CEntityListDlg::RowsPerPage() const {
  const CLineColorListCtrl* first = m_lists[0];
  if (!first) return 1;
  const int header = first->header()->isVisible() ? first->header()->sizeHint().height() : 0;
  // A list 300 high with a frame of 1, a header of 24 and rows of 18 holds 274 / 18 = 15 whole
  // rows. The result is at least 1 because Refresh divides by it.
  return std::max(1, (first->height() - 2 * first->frameWidth() - header) / RowHeight());
}

// ----- the search -----

void CEntityListDlg::SetSuche(IZavSuche* search) {
  UpdateSearchState(search);
  m_state.search = CComPtr<IZavSuche>(search);
  // A new search starts on its first page; m_ready stays false until Refresh has filled the lists
  // from a clustered search.
  m_state.firstVisible = 0;
  if (IsClustered()) MeasureNameWidth();
  m_ready = false;
}

// The checks go from general to particular: search, hits, cluster state, then entities. A
// clustered search that has no entity of this type therefore has nothing to show, which is not a
// failure. paintEvent chooses between lists and hint text by this result.
int CEntityListDlg::GetDataState() {
  IZavSuche* search = m_state.search.get();
  if (!search) return zvis::kNoSearch;
  LONG hits = 0;
  if (FAILED(search->get_m_NrOfTreffer(&hits)) || hits == 0) return zvis::kNothingToShow;
  ClusterStateType state = NotClustered;
  if (FAILED(search->get_m_ClusterState(&state))) return zvis::kFailed;
  if (state != ClusteringAvail) {
    if (state == InProgress) return zvis::kInProgress;
    if (state == ClusteringError) return zvis::kFailed;
    return zvis::kNotComputed;
  }
  return EntityCount() ? zvis::kReady : zvis::kNothingToShow;
}

QString CEntityListDlg::StatusText() { return GetDataState() == zvis::kReady ? QString() : GetHintText(); }

void CEntityListDlg::DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) {
  // The lists put nothing on paper; the formatter only measures in the rectangle.
  if (!dc || !formatter) return;
  const int mode = dc->SetBkMode(TRANSPARENT);
  formatter->DrawPlainText(dc, rect ? *rect : zui::Rect(), QStringLiteral("\u00c4y"), DT_CALCRECT, 0);
  // The caller's background mode is put back, as the context is not ours.
  dc->SetBkMode(mode);
}

void CEntityListDlg::UpdateClusters(bool rebuild) {
  UpdateSearchState(m_state.search.get());
  // Dirty state 2 marks the lists as rebuilt, so further rebuild requests do nothing until that
  // state changes.
  if (!rebuild || GetDirty() == 2) return;
  MeasureNameWidth();
  // The chosen entries are entity indexes, which may mean other entities after a rebuild.
  m_state.chosen.clear();
  Relayout();
  Refresh();
  SetDirty(2);
}

// ----- the lists -----

void CEntityListDlg::CreateLists(int count) {
  // Slots already filled are skipped, so a repeated call adds just the missing lists. Relayout
  // relies on this and calls it on every pass.
  count = std::min(count, kMaxLists);
  for (int slot = 0; slot < count; ++slot) {
    if (m_lists[static_cast<std::size_t>(slot)]) continue;
    auto* list = new CLineColorListCtrl(this);
    // The list is the model's parent, so the model goes with it.
    auto* model = new QStandardItemModel(0, 2, list);
    model->setHorizontalHeaderLabels({zui::loadString(IDS_NAME), zui::loadString(IDS_HITS)});
    list->setModel(model);
    list->setObjectName(QStringLiteral("EntityList%1Slot%2").arg(m_kind).arg(slot));
    list->setProperty("controlId", IDC_FIRST_LIST + slot);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A page is cut to the rows that fit, so the buttons do the work of scroll bars.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSortingEnabled(false);
    list->LockHeader(true);
    list->header()->setSectionsMovable(false);
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    list->setColumnWidth(kNameColumn, 100);
    list->setColumnWidth(kHitsColumn, 100);
    if (m_hasListFont) list->setFont(m_listFont);
    QPalette headerColours = list->header()->palette();
    headerColours.setColor(QPalette::Button, zui::toQColor(m_colours[kHeaderBack]));
    headerColours.setColor(QPalette::ButtonText, zui::toQColor(m_colours[kHeaderText]));
    list->header()->setPalette(headerColours);
    list->hide();
    // The modifiers of the press that changes a selection decide whether the other lists keep theirs.
    list->installEventFilter(this);
    // Mouse presses arrive at the viewport, keys at the list itself; both are needed to know the
    // modifiers.
    list->viewport()->installEventFilter(this);
    m_lists[static_cast<std::size_t>(slot)] = list;
    m_models[static_cast<std::size_t>(slot)] = model;
    ColourList(slot);
    // The selection model exists only once setModel has run, and another setModel would replace it
    // and lose this connection.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, slot](const QItemSelection& selected, const QItemSelection& deselected) {
              // A selected row yields an index for each of its columns; taking the name column
              // alone reports the row once.
              for (const QModelIndex& row : selected.indexes())
                if (row.column() == kNameColumn) OnRowSelection(slot, row, true);
              for (const QModelIndex& row : deselected.indexes())
                if (row.column() == kNameColumn) OnRowSelection(slot, row, false);
            });
  }
  if (m_lists[0] && m_listsShown) m_lists[0]->show();
}

// Neighbouring lists alternate between two colour pairs: slots 0 and 2 take the even one, slot 1
// the odd one. The backgrounds sit on the items, so this has to run again whenever rows were
// added. A slot without a list is skipped.
void CEntityListDlg::ColourList(int slot) {
  CLineColorListCtrl* list = m_lists[static_cast<std::size_t>(slot)];
  QStandardItemModel* model = m_models[static_cast<std::size_t>(slot)];
  if (!list) return;
  const bool odd = slot % 2 == 1;
  const QColor name = zui::toQColor(m_colours[odd ? kOddName : kEvenName]);
  const QColor hits = zui::toQColor(m_colours[odd ? kOddHits : kEvenHits]);
  QPalette colours = list->palette();
  colours.setColor(QPalette::Base, zui::toQColor(m_colours[kOddHits]));
  // The system's text colour: a host's text colour may be meant for another background.
  colours.setColor(QPalette::Text, zui::toQColor(zui::GetSysColor(zui::COLOR_WINDOWTEXT)));
  list->setPalette(colours);
  for (int row = 0; row < model->rowCount(); ++row) {
    model->item(row, kNameColumn)->setBackground(name);
    model->item(row, kHitsColumn)->setBackground(hits);
  }
  list->setProperty("nameColour", name);
  list->setProperty("hitsColour", hits);
}

void CEntityListDlg::MeasureNameWidth() {
  m_nameWidth = 50;
  const QFontMetrics metrics(m_lists[0] ? m_lists[0]->font() : (m_hasListFont ? m_listFont : font()));
  if (m_state.search) {
    const CComBSTR type = Bstr(m_type);
    for (LONG i = 0; i < EntityCount(); ++i) {
      CComBSTR name;
      if (FAILED(m_state.search->get_m_EntityName(type, i, &name))) break;
      m_nameWidth = std::max(m_nameWidth, metrics.horizontalAdvance(Text(name)));
    }
  }
  // A tenth is added as margin: a longest name of 120 gives 132, and with no names the minimum of
  // 50 gives 55.
  m_nameWidth += m_nameWidth / 10;
  // Measured without a list, the width counts as provisional, and Relayout measures again once the
  // first list is there with its font.
  m_nameMeasured = m_lists[0] != nullptr;
}

void CEntityListDlg::FitColumns() {
  for (int slot = 0; slot < m_listCount; ++slot) {
    CLineColorListCtrl* list = m_lists[static_cast<std::size_t>(slot)];
    if (!list) continue;
    // The list's own width: a hidden list's viewport learns its size only when shown.
    const int client = std::max(0, list->width() - 2 * list->frameWidth());
    const int hits = std::max(list->header()->sectionSizeHint(kHitsColumn),
                              list->fontMetrics().horizontalAdvance(zui::loadString(IDS_HITS)) + 12);
    list->setColumnWidth(kHitsColumn, hits);
    // The hits column is served first and the name gets the rest: a client width of 298 with 60
    // for the hits leaves 238. In a very narrow list the name column shrinks to 0.
    list->setColumnWidth(kNameColumn, std::max(0, client - hits));
  }
}

void CEntityListDlg::ShowLists(bool shown) {
  // Remembered because Relayout and CreateLists show lists by this flag; without it a resize would
  // bring the lists up over the hint text.
  m_listsShown = shown;
  for (int slot = 0; slot < m_listCount; ++slot)
    if (CLineColorListCtrl* list = m_lists[static_cast<std::size_t>(slot)]) {
      list->setEnabled(shown);
      list->setVisible(shown);
    }
}

void CEntityListDlg::Relayout(int width, int height) {
  // A negative size stands for the window's present one.
  if (width < 0 || height < 0) {
    width = this->width();
    height = this->height();
  }
  if (!m_active || !m_back || !m_forward) return;
  // One list must exist before anything is measured: its header height, frame and column width
  // feed the calculation below.
  if (!ListsCreated()) CreateLists(1);
  if (!m_nameMeasured && m_state.search) {
    MeasureNameWidth();
    FitColumns();
  }
  const int buttons = m_backWidth + m_forwardWidth;
  // The number of lists is worked out anew only for a clustered search; otherwise the last number
  // stays.
  if (IsClustered() && m_lists[0]) {
    const int hitsWidth = m_lists[0]->columnWidth(kHitsColumn);
    // The width a list needs, not the one it gets: 60 for the hits and 132 for the name make 192.
    // The width it gets is worked out further down from the number of lists.
    const int slotWidth = std::max(1, hitsWidth + m_nameWidth);
    // Rows per page of a list as tall as the window.
    const int header = m_lists[0]->header()->sizeHint().height();
    const int rows = std::max(1, (height - 2 * m_lists[0]->frameWidth() - header) / RowHeight());
    m_listCount = entitylist::ListsInUse(width, buttons, slotWidth, EntityCount(), rows);
  }
  CreateLists(m_listCount);
  // The labels above the buttons take the lists' header height, so that the header line runs
  // through from edge to edge.
  const int headerHeight = m_lists[0] ? m_lists[0]->header()->sizeHint().height() : m_headerLeft->sizeHint().height();
  m_headerLeft->setGeometry(0, 0, m_backWidth, headerHeight);
  m_back->setGeometry(0, headerHeight, m_backWidth, std::max(0, height - headerHeight));
  m_headerRight->setGeometry(width - m_forwardWidth, 0, m_forwardWidth, headerHeight);
  m_forward->setGeometry(width - m_forwardWidth, headerHeight, m_forwardWidth, std::max(0, height - headerHeight));
  m_state.viewRect = zui::Rect(0, 1, width, height);
  // Width 701 with two buttons of 20 and 3 lists gives 661 / 3 = 220 for each slot.
  const int slotWidth = std::max(1, (width - buttons) / std::max(1, m_listCount));
  for (int slot = 0; slot < kMaxLists; ++slot) {
    CLineColorListCtrl* list = m_lists[static_cast<std::size_t>(slot)];
    if (!list) continue;
    if (slot < m_listCount) {
      const int left = m_backWidth + slot * slotWidth;
      // The last list ends at the forward button and so takes up the division's remainder: in that
      // example it is 221 wide.
      const int right = slot == m_listCount - 1 ? width - m_forwardWidth : left + slotWidth;
      list->setGeometry(left, 0, std::max(0, right - left), height);
      list->setVisible(m_listsShown);
    } else {
      // Lists beyond the present number are parked below the window's lower edge, hidden, and used
      // again when the window grows.
      list->setGeometry(m_backWidth, height, slotWidth, height + 1);
      list->hide();
      list->lower();
    }
  }
  // The columns depend on the list widths just set, and Refresh needs the new heights for its rows
  // per page, so both come after the placing.
  FitColumns();
  Refresh();
  update();
}

void CEntityListDlg::ClearView() {
  // Rows taken away are no user's choice: the removal's deselection is not reported.
  const bool notify = std::exchange(m_notify, false);
  for (QStandardItemModel* model : m_models)
    if (model) model->removeRows(0, model->rowCount());
  // The former value is put back rather than true, so a caller that has already silenced the
  // reports keeps them silenced.
  m_notify = notify;
}

void CEntityListDlg::Refresh() {
  // A disabled window keeps the rows it has.
  if (!m_state.search || !isEnabled()) return;
  ClearView();
  if (!m_lists[0]) return;
  const int rows = RowsPerPage();
  const int32_t entities = EntityCount();
  const int32_t end = entitylist::PageEnd(m_state.firstVisible, m_listCount, rows, entities);
  const CComBSTR type = Bstr(m_type);
  // Restoring the chosen rows below also raises selectionChanged; unsilenced, it would reach the
  // host as a user's choice.
  m_notify = false;
  for (int32_t i = m_state.firstVisible; i < end; ++i) {
    CComBSTR name;
    LONG count = 0;
    // A failed read ends the page early; the rows added so far stay.
    if (FAILED(m_state.search->get_m_EntityName(type, i, &name)) ||
        FAILED(m_state.search->get_m_EntityCardinality(type, i, &count)))
      break;
    // The lists fill one after the other. With firstVisible 30 and 15 rows per list, entity 47
    // gives 17 / 15 = 1, the second list.
    const int slot = (i - m_state.firstVisible) / rows;
    QStandardItemModel* model = m_models[static_cast<std::size_t>(slot)];
    if (!model) break;
    auto* nameItem = new QStandardItem(Text(name));
    auto* hitsItem = new QStandardItem(QString::number(count));
    for (QStandardItem* item : {nameItem, hitsItem}) {
      item->setEditable(false);
      item->setSizeHint(QSize(0, RowHeight()));
    }
    model->appendRow({nameItem, hitsItem});
    // The choice lives in m_state and not in the rows, so it survives paging; rows coming back
    // into view are selected again here.
    if (m_state.IsChosen(i))
      m_lists[static_cast<std::size_t>(slot)]->selectionModel()->select(
          model->index(model->rowCount() - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  for (int slot = 0; slot < m_listCount; ++slot) ColourList(slot);
  m_notify = true;
  // paintEvent hides these four while there is nothing to show, so a fill has to bring them back.
  m_back->show();
  m_forward->show();
  m_headerLeft->show();
  m_headerRight->show();
  // Back is open except on the first entity, forward as long as the page ends before the last one.
  m_back->setEnabled(m_state.firstVisible != 0);
  m_forward->setEnabled(entities != end);
  if (IsClustered()) m_ready = true;
}

void CEntityListDlg::PageBack() {
  if (!m_state.search) return;
  // The step handed over is the row count of one list, not of all lists together.
  m_state.firstVisible = entitylist::PageBack(m_state.firstVisible, RowsPerPage());
  Refresh();
}

void CEntityListDlg::PageForward() {
  if (!m_state.search) return;
  m_state.firstVisible = entitylist::PageForward(m_state.firstVisible, RowsPerPage(), EntityCount());
  Refresh();
}

void CEntityListDlg::OnRowSelection(int slot, const QModelIndex& row, bool selected) {
  if (!m_notify) return;
  // Turns a row of one list into an entity index by adding up the rows of the lists before it.
  // With firstVisible 30 and 15 rows in the first list, row 2 of the second is entity 47, the
  // reverse of the slot division in Refresh.
  int32_t listFirst = m_state.firstVisible;
  for (int before = 0; before < slot; ++before)
    if (QStandardItemModel* model = m_models[static_cast<std::size_t>(before)]) listFirst += model->rowCount();
  const int32_t listEnd = listFirst + m_models[static_cast<std::size_t>(slot)]->rowCount();
  const bool ctrl = m_ctrlHeld;
  entitylist::ApplyRowChange(m_state.chosen, listFirst + row.row(), selected, ctrl, listFirst, listEnd);
  // Without Ctrl a choice belongs to one list, so the others are cleared. Clearing raises
  // selectionChanged and would lead back into this method, hence the silence around it.
  if (!ctrl) {
    m_notify = false;
    for (int other = 0; other < kMaxLists; ++other)
      if (other != slot && m_lists[static_cast<std::size_t>(other)])
        m_lists[static_cast<std::size_t>(other)]->clearSelection();
    m_notify = true;
  }
  // The host receives the whole state for every changed row, so a range of three rows means three
  // calls.
  if (m_pHost) m_pHost->OnEntitySelectionChanged(m_state, true, true);
}

// ----- state, look and activation -----

void CEntityListDlg::SetState(const CEntityListState& state) {
  // An equal view is dropped early, which spares a refill.
  if (state.SameView(m_state)) return;
  m_state = state;
  // While hidden or disabled the state is merely stored; the first list's Show event fills the
  // rows later.
  if (isEnabled() && isVisible()) Refresh();
  m_notify = true;
}

void CEntityListDlg::SetColors(const std::array<COLORREF, 6>& colours) {
  m_colours = colours;
  SetBackColor(colours[kOddHits]);
  // All slots are coloured, including parked ones, so that a list used again has the present
  // colours.
  for (int slot = 0; slot < kMaxLists; ++slot) ColourList(slot);
  FitColumns();
  update();
}

void CEntityListDlg::SetListFont(const QFont* font) {
  m_hasListFont = font != nullptr;
  if (font) m_listFont = *font;
  if (font) setFont(*font);
  for (CLineColorListCtrl* list : m_lists)
    if (list && font) list->setFont(*font);
  // The row height follows the font, so the number of lists and the page have to be worked out
  // again.
  Relayout();
  Refresh();
}

bool CEntityListDlg::Activate(bool active) {
  const bool before = std::exchange(m_active, active);
  // The layout runs on the change from inactive to active; activating an active window again costs
  // nothing. The former state is returned.
  if (!before && active) Relayout();
  return before;
}

// ----- painting, keys and mouse -----

void CEntityListDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor back = zui::toQColor(GetBackColor());
  const QString text = StatusText();
  if (GetDataState() != zvis::kReady) {
    // The test keeps a repeated paint from hiding the lists again and again.
    if (m_listsShown) ShowLists(false);
    m_back->hide();
    m_forward->hide();
    m_headerLeft->hide();
    m_headerRight->hide();
    painter.fillRect(rect(), back);
    zui::Dc dc(painter);
    const QFont textFont = font();
    DrawHintText(&dc, text, zui::Rect::fromQRect(rect()), &textFont, GetBackColor(), false);
    if (hasFocus()) dc.DrawFocusRect(zui::Rect::fromQRect(rect().adjusted(1, 1, -1, -1)));
    return;
  }
  painter.fillRect(rect(), back);
  // Showing the first list raises its Show event, and through the event filter that refills the
  // page and brings the buttons back.
  if (!m_listsShown) ShowLists(true);
}

void CEntityListDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // An empty window is not laid out, as no useful row or list count comes from it.
  if (width() > 0 && height() > 0) Relayout(width(), height());
}

void CEntityListDlg::keyPressEvent(QKeyEvent* event) {
  // Without a host, while disabled or while the busy indicator runs, keys are dropped, not passed
  // to the base class.
  if (!m_pHost || !isEnabled() || IsBusy()) return;
  ClusterStateType state = NotClustered;
  if (m_state.search) m_state.search->get_m_ClusterState(&state);
  // Without a search the state keeps its initial NotClustered, so Space reaches the host in that
  // case too; Return and Enter need a search but no particular state.
  if (state == NotClustered && event->key() == Qt::Key_Space) {
    m_pHost->DoClusterSelection({});
    return;
  }
  if (m_state.search && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    m_pHost->DoClusterSelection({});
    return;
  }
  QWidget::keyPressEvent(event);
}

void CEntityListDlg::mousePressEvent(QMouseEvent* event) {
  ClusterStateType state = NotClustered;
  // A click on the hint text asks the host to cluster. Unlike the Space key it needs a search and
  // a successful state query.
  if (m_pHost && m_state.search && SUCCEEDED(m_state.search->get_m_ClusterState(&state)) && state == NotClustered) {
    m_pHost->DoClusterSelection({});
    return;
  }
  QWidget::mousePressEvent(event);
}

void CEntityListDlg::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_pHost) return;
  QMenu* menu = m_pHost->CreateContextMenu();
  if (!menu || menu->actions().isEmpty()) return;
  // A menu opened by key has no useful mouse position, so it opens at the window's centre.
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? rect().center() : event->pos();
  menu->popup(mapToGlobal(at));
}

bool CEntityListDlg::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      // The first list stands for all of them: one refill covers every slot, so the other lists'
      // Show events are passed over.
      if (watched != m_lists[0]) break;
      FitColumns();
      // The page's rows follow the height the first list really has.
      Refresh();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // The filter sees the press before the list does, so the flag is up to date when the
      // resulting selectionChanged arrives.
      m_ctrlHeld = static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
      break;
    case QEvent::KeyPress:
      m_ctrlHeld = static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
      break;
    default: break;
  }
  // Nothing is swallowed here; the lists still handle their events themselves.
  return QWidget::eventFilter(watched, event);
}

void CEntityListDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The focus frame around the hint text is drawn in paintEvent, so gaining or losing focus needs
  // a repaint.
  update();
}

void CEntityListDlg::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}
