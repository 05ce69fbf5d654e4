/*
 * Shows the entities of one search in two lists behind tabs, with a toolbar, a hint line and a
 * busy indicator shared by both. SetSearch takes a search and either fills the lists, when its
 * clustering is available, or writes a hint with its hit count. A choice in a list comes back
 * through the host callbacks and restarts a timer, whose timeout sends the list's state to the
 * pane. Clustering is asked of the owner or the pane, and commands stay disabled until
 * ShowEntities or SetSearch stops the indicator. Relayout reads the state the other methods set,
 * so they call it after changing that state.
 */
#include "SearchPanes/EntityControlDlg.h"

#include "FrameManager/AppServices.h"
#include "SearchPanes/ExtraFeaturesCommands.h"
#include "SearchPanes/ExtraFeaturesMessages.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "SearchPanes/SucheRefs.h"
#include "SearchPanes/VisualisationExport.h"
#include "Output/OutputTarget.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterRTF.h"
#include "Visualisation/ComCheck.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/OutOfDateHintWnd.h"
#include "Visualisation/VisualisationTypes.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QResizeEvent>
#include <QTabBar>
#include <QToolBar>

#include <algorithm>

namespace {

constexpr UINT kPersonsCaption = 224;
constexpr UINT kLocationsCaption = 225;
constexpr UINT kNewArticles = 460;
constexpr UINT kRefreshLink = 461;
constexpr UINT kRemoveSelectionLink = 462;
constexpr UINT kCreatingClusters = 471;
constexpr UINT kCreatingSubClusters = 472;
constexpr UINT kFindEntities = 726;
constexpr UINT kBackCaption = 32826;
constexpr UINT kArticles = 300;
constexpr UINT kArticle = 301;
constexpr UINT kSaveTextTitle = 303;
constexpr int kHintHeight = 20;
// The owner's kind for which new articles concern this window whatever search they name, and for
// which the commands count a selection as present even when neither list has one.
constexpr int kEntityPaneMode = 12;

// A null search counts as having no hits, so callers can pass an empty m_search without testing
// it.
LONG HitsOf(IZavSuche* search) {
  LONG hits = 0;
  if (search) zvis::Check(search->get_m_NrOfTreffer(&hits));
  return hits;
}

// A null search counts as not clustered, which keeps the callers on their "nothing to show yet"
// branch.
ClusterStateType ClusterStateOf(IZavSuche* search) {
  ClusterStateType state = NotClustered;
  if (search) zvis::Check(search->get_m_ClusterState(&state));
  return state;
}

// Puts a count with its noun in place of "%s" in the string: 1 hit takes the kArticle word, 0 or 2
// hits take kArticles.
QString WithCount(UINT id, LONG hits) {
  const QString count = QStringLiteral("%1 %2").arg(hits).arg(zui::loadString(hits == 1 ? kArticle : kArticles));
  return zui::loadString(id).replace(QStringLiteral("%s"), count);
}

} // namespace

CZavEntityControlDlg::CZavEntityControlDlg(QWidget* pane, IEntityControlOwner* owner)
    : QWidget(pane), m_pane(pane), m_owner(owner) {
  setObjectName(QStringLiteral("EntityControl"));
  setProperty("controlId", kControlId);
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName(QStringLiteral("EntityTabs"));
  m_tabs->setDrawBase(false);
  m_toolbar = new QToolBar(this);
  m_toolbar->setObjectName(QStringLiteral("EntityToolBar"));
  m_toolbar->setOrientation(Qt::Vertical);
  m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (UINT id : {static_cast<UINT>(zentity::kBack), static_cast<UINT>(zentity::kCopy),
                  static_cast<UINT>(zentity::kSaveMenu), static_cast<UINT>(zentity::kPrint)}) {
    // A command's string holds its caption before the line break.
    QAction* action = m_toolbar->addAction(zui::loadString(id).section(u'\n', 0, 0));
    // The id travels in the action's data, which is where Action and UpdateToolbar find the
    // command again.
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] {
      try {
        OnCommand(id);
      } catch (const _com_error&) {
        // A search that cannot be read does nothing; the next update shows it.
      }
    });
  }
  m_hint = new COutOfDateHintWnd(this);
  m_hint->setObjectName(QStringLiteral("EntityHint"));
  m_hint->hide();
  // The order is the tab index used throughout: 0 for persons, 1 for locations. m_windows and
  // zentity::TabKey follow the same index, and WriteText turns a caption back into it.
  m_tabNames = {zui::loadString(kPersonsCaption), zui::loadString(kLocationsCaption)};
  for (int tab = 0; tab < 2; ++tab) {
    auto* list = new CEntityListDlg(this, tab, this);
    list->setObjectName(tab == 0 ? QStringLiteral("EntityPersons") : QStringLiteral("EntityLocations"));
    m_tabs->addTab(m_tabNames[tab]);
    m_windows[static_cast<std::size_t>(tab)] = list;
  }
  // Over the lists: created after them.
  m_busy = new CKCBusyProgressCtrl(10, 0, this);
  m_busy->setObjectName(QStringLiteral("EntityBusy"));
  m_busy->hide();
  for (CEntityListDlg* list : m_windows) list->m_pBusyIndicator = m_busy;
  m_reportTimer.setSingleShot(true);
  connect(&m_reportTimer, &QTimer::timeout, this, &CZavEntityControlDlg::Report);
  // Connected only now because QTabBar makes the first added tab current and signals it, which
  // would run OnTabChanged before the second list exists.
  connect(m_tabs, &QTabBar::currentChanged, this, &CZavEntityControlDlg::OnTabChanged);
  // The first tab became current before the connection was made, so its activation is run by hand.
  OnTabChanged(m_tabs->currentIndex());
  UpdateToolbar();
}

// The child widgets are deleted by the QWidget base destructor, which runs after this body, so the
// indicator can still be stopped here and must not be deleted here.
CZavEntityControlDlg::~CZavEntityControlDlg() {
  m_reportTimer.stop();
  if (m_busy) m_busy->Stop();
}

// Gives null for an index outside 0 and 1, including the -1 that SetSearch puts into m_currentTab
// for a moment.
CEntityListDlg* CZavEntityControlDlg::List(int tab) const {
  return tab >= 0 && tab < 2 ? m_windows[static_cast<std::size_t>(tab)] : nullptr;
}

QAction* CZavEntityControlDlg::Action(UINT id) const {
  for (QAction* action : m_toolbar->actions())
    if (action->data().toUInt() == id) return action;
  return nullptr;
}

QString CZavEntityControlDlg::TabCaption(int tab) const { return tab >= 0 && tab < m_tabNames.size() ? m_tabNames[tab] : QString(); }

// The record goes by address and is often a local of the caller, so the receiver may use it only
// during the call. Without a pane the answer is 0.
LRESULT CZavEntityControlDlg::SendToPane(UINT message, const void* record) {
  return m_pane ? zui::sendAppMessage(m_pane, message, 0, reinterpret_cast<LPARAM>(record)) : 0;
}

// ----- the host of the lists -----

void CZavEntityControlDlg::OnClusterSelectionChanged(std::vector<int>, int, bool notify, bool delayed, int) {
  // Choosing clusters drops the entity choice. The state is reset before the timer starts because
  // Report reads it from the list when the timer fires.
  if (CEntityListDlg* list = CurrentList()) list->SetState(CEntityListState());
  Relayout();
  UpdateToolbar();
  if (notify) RestartReport(delayed);
}

void CZavEntityControlDlg::DoClusterSelection(std::vector<int> clusters) {
  // The lists ask from their key and mouse handlers: no error may leave here.
  try {
    // A request during a running clustering is dropped, not queued. A search without hits has
    // nothing to cluster.
    if (!m_search || HitsOf(m_search.get()) == 0 || IsBusy()) return;
    // The lists are emptied and the indicator started only when the owner accepts the request; a
    // refusal leaves the lists as they are.
    if (m_owner && m_owner->DoClusterSelection(clusters)) Rebuild(true);
  } catch (const _com_error&) {
    // A search that cannot be read is not clustered.
  }
}

void CZavEntityControlDlg::OnListLayoutChanged(QString layout) { SendToPane(WM_VIS_LISTLAYOUT, &layout); }

void CZavEntityControlDlg::OnEntitySelectionChanged(const CEntityListState& state, bool notify, bool delayed) {
  if (notify) m_restored.reset(); // the user's own choice from now on
  Relayout();
  UpdateToolbar();
  if (!notify) return;
  // Only a choice of rows the search has reaches the pane; a row beyond the
  // count (the list's page went stale) is never reported.
  LONG count = 0;
  if (m_search) {
    const CComBSTR type(CString(zentity::TabKey(m_currentTab).toStdU16String()));
    if (FAILED(m_search->get_m_NrOfEntities(type, &count))) return;
  }
  // An empty choice skips the range check, because clearing the selection has to reach the pane
  // too.
  if (!state.chosen.empty() && !zentity::ChoiceValid(state.chosen, count)) return;
  RestartReport(delayed);
}

// Restarting the wait folds quick choices into one report: three arrow keys, each within
// kKeyDelayMs of the last, send one message with the state after the third.
void CZavEntityControlDlg::RestartReport(bool delayed) {
  m_reportTimer.stop();
  m_reportTimer.start(delayed ? kKeyDelayMs : kMouseDelayMs);
}

void CZavEntityControlDlg::Report() {
  m_reportTimer.stop();
  if (!m_search) return;
  CEntityListDlg* list = CurrentList();
  // The state is read now, not when the choice was made, so the pane gets the latest one. The type
  // is filled in from the list so that the receiver knows which tab the rows belong to.
  CEntityListState state = list ? list->GetState() : CEntityListState();
  if (list) state.type = list->Type();
  try {
    SendToPane(WM_VIS_ENTITYSELECTION, &state);
  } catch (const _com_error&) {
    // The pane shows the middleware's error itself; nothing crosses the timer.
  }
}

// ----- the search -----

void CZavEntityControlDlg::SetSearch(IZavSuche* search, IZavSuche*) {
  // New articles of one search say nothing of another.
  if (!search || !m_search || !IsSameSuche(search, m_search.get())) m_outOfDate = false;
  // Replaced only after the comparison above, which needs the previous search.
  m_search = CComPtr<IZavSuche>(search);
  // A restored choice outlives a repeated call with the same search, but its row numbers mean
  // nothing in another one.
  if (m_restored && !IsSameSuche(m_restored->search.get(), search)) m_restored.reset();
  m_entitiesShown = false;
  m_reportTimer.stop();
  StopBusy();
  m_busy->Reset();
  if (m_active) {
    // OnTabChanged returns at once for the tab it already shows. Setting -1 gets past that test,
    // so the current tab is laid out and activated again.
    m_currentTab = -1;
    OnTabChanged(m_tabs->currentIndex());
  }
  for (CEntityListDlg* list : m_windows) list->SetSuche(search);
  if (HitsOf(search) == 0) m_outOfDate = false;
  // An existing clustering is shown by force, whatever the owner's GetAutoEntities says, since
  // nothing has to be computed for it.
  if (search && ClusterStateOf(search) == ClusteringAvail) {
    m_entitiesShown = true;
    ShowEntities(true);
  } else {
    WriteFindHint();
  }
  Relayout();
  UpdateToolbar();
}

// The articles concern this window when they belong to its search or to the search given as its
// parent entity, as for a search made from one entity of a larger one. If the parent cannot be
// read, it counts as no match.
void CZavEntityControlDlg::MarkOutOfDate(IZavSuche* search) {
  bool ours = search && m_search && IsSameSuche(search, m_search.get());
  if (!ours && search && m_search) {
    CComPtr<IZavSuche> parent;
    if (SUCCEEDED(m_search->get_m_ParentEntity(&parent)) && parent) ours = IsSameSuche(parent.get(), search);
  }
  if (m_owner && m_owner->GetKind() == kEntityPaneMode) ours = true;
  if (ours) {
    m_outOfDate = true;
    WriteFindHint();
  }
  Relayout();
}

// Ends a wait: stops the indicator, clears the out-of-date mark and takes the time that
// UpdateHintText later quotes. The lists are filled only when forced or when the owner wants
// entities shown automatically.
void CZavEntityControlDlg::ShowEntities(bool force) {
  if (!m_search) return;
  StopBusy();
  m_outOfDate = false;
  m_clusteringTime = QDateTime::currentDateTime();
  if (force || (m_owner && m_owner->GetAutoEntities())) {
    m_entitiesShown = true;
    for (CEntityListDlg* list : m_windows) list->UpdateClusters(true);
    // A rebuild starts without a choice: a step's choice of this search shows again.
    if (m_restored)
      if (CEntityListDlg* list = List(zentity::TabOfType(m_restored->type));
          list && IsSameSuche(m_restored->search.get(), list->GetSuche()))
        list->SetState(*m_restored);
    if (ClusterStateOf(m_search.get()) == ClusteringAvail) {
      LONG counts[2] = {0, 0};
      for (int tab = 0; tab < 2; ++tab) {
        const CComBSTR type(CString(zentity::TabKey(tab).toStdU16String()));
        zvis::Check(m_search->get_m_NrOfEntities(type, &counts[tab]));
      }
      AppServices().TimestampLog(QStringLiteral("Entity pane shows %1 persons and %2 locations").arg(counts[0]).arg(counts[1]));
    }
  }
  Relayout();
  UpdateToolbar();
}

// Puts the lists into the waiting state; the clustering itself is requested by the callers.
// Without force it does nothing while the entities are shown and up to date. The result is 0
// either way.
int CZavEntityControlDlg::Rebuild(bool force) {
  if (!force && m_entitiesShown && !m_outOfDate) return 0;
  for (CEntityListDlg* list : m_windows) list->ResetData();
  WriteProgressHint(-1);
  // Started before Relayout, which places and shows the indicator only while it is running.
  StartBusy();
  Relayout();
  return 0;
}

// With start false only the waiting state is shown and no message goes to the pane.
void CZavEntityControlDlg::RequestClustering(bool start) {
  if (start && m_search) {
    // Keeps the search alive during the send, since a SetSearch call made while the message is
    // handled would release m_search.
    const CComPtr<IZavSuche> held = m_search;
    ClusteringRequest request{held.get(), Tag};
    SendToPane(WM_VIS_STARTCLUSTERING, &request);
    Rebuild(true);
  }
  WriteProgressHint(-1);
  StartBusy();
  Relayout();
}

void CZavEntityControlDlg::RestoreEntityState(const CEntityListState& state) {
  // Stored before the tab is selected: the switch can run ShowEntities, which rebuilds the lists
  // and then needs this state to set the choice again.
  m_restored = state;
  SelectTab(zentity::TabOfType(state.type));
  if (CEntityListDlg* list = CurrentList()) list->SetState(state);
  Relayout();
  UpdateToolbar();
}

// One ShowEntities call updates both lists, so the loop ends at the first list that is not ready.
void CZavEntityControlDlg::CheckEntitiesReady() {
  if (!m_search || ClusterStateOf(m_search.get()) != ClusteringAvail) return;
  for (CEntityListDlg* list : m_windows)
    if (!list->IsReady()) {
      ShowEntities(false);
      return;
    }
}

// ----- tabs and availability -----

void CZavEntityControlDlg::SelectTab(int tab) {
  if (tab < 0 || tab >= m_tabs->count()) return;
  // QTabBar sends no signal when the tab is already current, so the handler is called directly.
  if (m_tabs->currentIndex() == tab) OnTabChanged(tab);
  else m_tabs->setCurrentIndex(tab); // the change runs OnTabChanged
}

void CZavEntityControlDlg::OnTabChanged(int index) {
  if (index < 0 || index == m_currentTab) return;
  CEntityListDlg* old = CurrentList();
  // Read before the old list is hidden, because hiding a widget takes its focus away; the new list
  // gets it below.
  const bool hadFocus = old && old->hasFocus();
  for (int tab = 0; tab < 2; ++tab)
    if (tab != index) {
      CEntityListDlg* list = List(tab);
      list->setEnabled(false);
      list->hide();
      list->Activate(false);
    }
  // Set before Relayout, which decides on the hint line and places the indicator from the current
  // list's state.
  m_currentTab = index;
  Relayout();
  CEntityListDlg* list = CurrentList();
  list->setEnabled(list->IsAvailable());
  list->show();
  list->Activate(m_active);
  if (hadFocus) list->setFocus();
  UpdateToolbar();
  try {
    if (m_search && ClusterStateOf(m_search.get()) == ClusteringAvail)
      for (CEntityListDlg* each : m_windows)
        if (!each->IsReady()) {
          ShowEntities(false);
          break;
        }
  } catch (const _com_error&) {
    // A tab click never carries an error out of the tab bar: the lists say what they can read.
  }
}

void CZavEntityControlDlg::SetListAvailable(int tab, bool available, const QString& reason) {
  CEntityListDlg* list = List(tab);
  // Acts only on a change of availability: a second call with available false and another reason
  // keeps the first reason.
  if (!list || list->IsAvailable() == available) return;
  list->SetText(zvis::kHintUnavailable, available ? QString() : reason);
  m_tabs->setTabEnabled(tab, available);
  m_tabs->setTabToolTip(tab, available ? QString() : reason);
  list->SetAvailable(available);
  list->update();
  Relayout();
}

// Returns the previous value so that a caller can put it back. Without a search only the flag is
// kept, and SetSearch activates the list later.
bool CZavEntityControlDlg::SetActive(bool active) {
  const bool was = m_active;
  m_active = active;
  if (CEntityListDlg* list = CurrentList(); list && m_search) list->Activate(active);
  return was;
}

void CZavEntityControlDlg::SetColors(const Colours& colours, const QFont& font) {
  QPalette palette = m_tabs->palette();
  palette.setColor(QPalette::Window, zui::toQColor(colours.tab));
  m_tabs->setPalette(palette);
  for (CEntityListDlg* list : m_windows) {
    list->SetColors({colours.lines[0], colours.lines[1], colours.lines[2], colours.lines[3], colours.tab, colours.fore});
    list->SetSelBackColor(colours.selectionBack);
    list->SetForeColor(colours.fore);
    list->SetHoverLabelColor(colours.hoverLabel);
    list->SetListFont(&font);
  }
  // The list font sets the line height and the wrapping of the notice, and with them the place of
  // the busy indicator.
  Relayout();
}

// ----- hints and the busy indicator -----

void CZavEntityControlDlg::WriteFindHint() {
  const LONG hits = HitsOf(m_search.get());
  const QString text = hits > 0 ? WithCount(kFindEntities, hits) : QString();
  for (CEntityListDlg* list : m_windows) {
    list->SetText(zvis::kHintNotComputed, text);
    list->update();
  }
}

// A negative entity writes the text for the whole search; otherwise it is a row of the current
// tab's type. With 5 entities, row 4 shows the hits of its own search and row 5 leaves the text
// empty.
void CZavEntityControlDlg::WriteProgressHint(int entity) {
  QString text;
  if (entity < 0) {
    text = WithCount(kCreatingClusters, HitsOf(m_search.get()));
  } else if (m_search) {
    const CComBSTR type(CString(zentity::TabKey(m_currentTab).toStdU16String()));
    LONG count = 0;
    zvis::Check(m_search->get_m_NrOfEntities(type, &count));
    if (entity < count) {
      CComPtr<IZavSuche> own;
      zvis::Check(m_search->get_m_Entity(type, entity, &own));
      text = WithCount(kCreatingSubClusters, HitsOf(own.get()));
    }
  }
  for (CEntityListDlg* list : m_windows) {
    list->SetText(zvis::kHintInProgress, text);
    list->update();
  }
}

bool CZavEntityControlDlg::IsBusy() const { return m_busy && m_busy->IsRunning(); }

void CZavEntityControlDlg::StartBusy() {
  // A running indicator keeps its progress, so callers may ask for it repeatedly.
  if (IsBusy()) return;
  m_busy->Reset();
  m_busy->Start();
}

void CZavEntityControlDlg::StopBusy() {
  if (IsBusy()) m_busy->Stop();
}

bool CZavEntityControlDlg::HintWanted() {
  CEntityListDlg* list = CurrentList();
  if (!m_showOutOfDate || !m_outOfDate || !list || IsBusy()) return false;
  // The line appears only over a list that has settled; in its other states the list keeps the
  // full area.
  const int state = list->GetDataState();
  return state == zvis::kNothingToShow || state == zvis::kReady;
}

void CZavEntityControlDlg::UpdateHintText() {
  if (!m_outOfDate || !m_search) {
    m_hint->SetHtmlText(QString(), this);
    return;
  }
  // For these kinds the line offers to remove the selection instead of refreshing.
  const bool lighter = m_owner && (m_owner->GetKind() == 2 || m_owner->GetKind() == 3 || m_owner->GetKind() == kEntityPaneMode);
  // The parts are padded to two digits: a clustering at 9:05:03 fills in 09, 05 and 03.
  const QString time = zui::loadString(kNewArticles)
                           .replace(QStringLiteral("%H"), m_clusteringTime.toString(QStringLiteral("HH")))
                           .replace(QStringLiteral("%M"), m_clusteringTime.toString(QStringLiteral("mm")))
                           .replace(QStringLiteral("%S"), m_clusteringTime.toString(QStringLiteral("ss")));
  m_hint->SetHtmlText(time + zui::loadString(lighter ? kRemoveSelectionLink : kRefreshLink), this);
  // A click anywhere on the line refreshes, as the link does.
  if (!lighter) m_hint->SetCommand(1);
}

void CZavEntityControlDlg::Relayout() {
  const int toolbarWidth = m_toolbar->sizeHint().width();
  const int w = std::max(0, width() - toolbarWidth);
  m_toolbar->setGeometry(w, 0, toolbarWidth, height());
  const int tabHeight = m_tabs->sizeHint().height();
  m_tabs->setGeometry(0, 0, w, tabHeight);
  int top = tabHeight;
  if (HintWanted()) {
    UpdateHintText();
    m_hint->setGeometry(0, top, w, kHintHeight);
    m_hint->show();
    top += kHintHeight + 1;
  } else {
    m_hint->hide();
  }
  // Both lists get the same rectangle. In a window of 300 by 200 with a toolbar 60 wide and tabs
  // 30 high, a shown hint line gives top 51 and an area of 240 by 149. The lower bound of 0 covers
  // windows smaller than their bars.
  const QRect area(0, top, w, std::max(0, height() - top));
  for (CEntityListDlg* list : m_windows) list->setGeometry(area);
  if (IsBusy()) {
    // Below the list's notice, which is centred and wraps where the pane is narrow.
    CEntityListDlg* list = CurrentList();
    const QFont textFont = list ? list->font() : font();
    const int line = QFontMetrics(textFont).height();
    // The height the wrapped notice takes, so that the indicator can be placed clear of it;
    // without a list one line is assumed.
    const int box = list ? HintTextHeight(textFont, list->StatusText(), area.width()) : line;
    const zefcmd::BusyPlacement place = zefcmd::PlaceBusyIndicator(area.center().x(), area.center().y(), area.width(), line, box);
    m_busy->setGeometry(place.rect.left, place.rect.top, place.rect.Width(), std::max(1, place.rect.Height()));
    m_busy->SetGap(place.gap);
    m_busy->SetInterval(place.intervalMs);
    m_busy->SetNumBlocks(std::max(1, place.blocks));
    m_busy->show();
    m_busy->raise();
  } else {
    m_busy->hide();
  }
}

void CZavEntityControlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

int CZavEntityControlDlg::GetToolbarWidth() const { return m_toolbar->sizeHint().width(); }

// ----- commands -----

bool CZavEntityControlDlg::IsSelected() {
  if (m_owner && m_owner->GetKind() == kEntityPaneMode) return true;
  // Looks at both lists, so a selection in the hidden tab counts as well.
  return std::any_of(m_windows.begin(), m_windows.end(), [](CEntityListDlg* list) { return list->HasSelection(); });
}

// Gathers what decides whether a command is enabled. Without a search the remaining facts keep
// their defaults, and entities are counted only once the clustering is available. Reading can
// raise a _com_error, which callers have to expect.
zentity::CommandFacts CZavEntityControlDlg::Facts() {
  zentity::CommandFacts facts;
  facts.hasSearch = m_search != nullptr;
  facts.selected = IsSelected();
  if (!m_search) return facts;
  facts.clusterState = ClusterStateOf(m_search.get());
  LONG types = 0;
  zvis::Check(m_search->get_m_NrOfEntityTypes(&types));
  facts.entityTypes = types > 0;
  const QString key = zentity::TabKey(m_currentTab);
  if (facts.clusterState == ClusteringAvail && !key.isEmpty()) {
    const CComBSTR type(CString(key.toStdU16String()));
    zvis::Check(m_search->get_m_NrOfEntities(type, &facts.tabEntities));
  }
  return facts;
}

void CZavEntityControlDlg::UpdateToolbar() {
  zentity::CommandFacts facts;
  // Runs from selection and layout handlers, so an unreadable search must not raise an error here;
  // the buttons then follow the default facts.
  try {
    facts = Facts();
  } catch (const _com_error&) {
    facts = zentity::CommandFacts();
  }
  for (QAction* action : m_toolbar->actions())
    action->setEnabled(!IsBusy() && zentity::CommandEnabled(action->data().toUInt(), facts));
}

bool CZavEntityControlDlg::OnUpdateCommand(zui::CmdUI& ui) {
  if (!zentity::IsOwnCommand(ui.m_nID)) return false;
  // While hidden, without a list or busy the command keeps its state.
  if (!isVisible() || !CurrentList() || IsBusy()) return true;
  const zentity::CommandFacts facts = Facts();
  ui.Enable(zentity::CommandEnabled(ui.m_nID, facts));
  if (ui.m_nID == zentity::kBack) ui.SetText(zui::loadString(kBackCaption));
  // The caption depends on the state of the search, so it is set anew at each update, together
  // with the tooltip and the description.
  if (ui.m_nID == zentity::kCreateClusters || ui.m_nID == zentity::kCreateClustersMenu) {
    const QString caption = zui::loadString(zentity::ClusterCommandCaption(facts));
    ui.SetText(caption);
    ui.SetToolTip(caption);
    ui.SetDescription(caption);
  }
  return true;
}

bool CZavEntityControlDlg::OnCommand(UINT id) {
  if (!zentity::IsOwnCommand(id)) return false;
  // A disabled command of this window is still answered as handled, so it is not passed on to
  // another target.
  if (!zentity::CommandEnabled(id, Facts())) return true;
  switch (id) {
    case zentity::kRefresh: DoClusterSelection({}); break;
    case zentity::kCancelSelection:
    // Posted, not sent: the pane handles it after this command has returned.
    case zentity::kBack: zui::postAppMessage(m_pane, WM_VIS_BACK); break;
    case zentity::kPrint:
    case zentity::kPrintMenu: SendToPane(WM_VIS_PRINT, nullptr); break;
    case zentity::kSave:
    case zentity::kSaveMenu: SendToPane(WM_VIS_SAVEAS, nullptr); break;
    case zentity::kCopy: CopyToClipboard(); break;
    default: break; // the clustering commands are answered as handled
  }
  return true;
}

LRESULT CZavEntityControlDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_OUTOFDATE_COMMAND) return 0;
  try {
    // For 2 the step back is only posted, so the refresh in the next line runs before the pane
    // handles it.
    if (message.wParam == 2) zui::postAppMessage(m_pane, WM_VIS_BACK);
    if (message.wParam == 1 || message.wParam == 2) DoClusterSelection({});
  } catch (const _com_error&) {
    // The refresh reads the search; a failure leaves the lists as they are.
  }
  return 1;
}

// ----- output -----

QString CZavEntityControlDlg::EntityTextOf(int tab) { return zentity::EntityText(m_search.get(), zentity::TabKey(tab)); }

// Offers only lists that are ready. The captions serve as keys: WriteText looks the chosen one up
// in m_tabNames.
QStringList CZavEntityControlDlg::OutputChoices() {
  QStringList choices;
  for (int tab = 0; tab < 2; ++tab)
    if (List(tab)->GetDataState() == zvis::kReady) choices << TabCaption(tab);
  return choices;
}

// Builds a picture of the current list and, when it has text, the same content as plain text and
// as RTF with the picture inside. Null means that there is no list or that it has no area to draw.
std::unique_ptr<QMimeData> CZavEntityControlDlg::CopyData() {
  CEntityListDlg* list = CurrentList();
  if (!list || list->width() <= 0 || list->height() <= 0) return nullptr;
  const QImage picture = list->grab().toImage();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("image/png"), png);
  const QString text = EntityTextOf(m_currentTab);
  // Without entity text the picture alone is still worth pasting.
  if (text.isEmpty()) return data;
  CTripStringFormatterRTF formatter;
  CTripString parsed;
  parsed.Parse(CString(text.toStdU16String()), &formatter);
  data->setText(QString::fromStdU16String(parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF).str()));
  std::u16string header, body;
  formatter.GetRtfHeader(header);
  formatter.GetRtfBody(body, parsed, nullptr, RTF_PARAGRAPHS, kTripFontProportional, CString());
  const std::string rtf =
      zvisexp::ClipboardRtf(header, zvisexp::RtfPictureGroup(png, picture.width(), picture.height()), body);
  const QByteArray bytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
  // The same bytes go under both names because programs differ in which one they ask for.
  data->setData(QStringLiteral("text/rtf"), bytes);
  data->setData(QStringLiteral("application/rtf"), bytes);
  return data;
}

bool CZavEntityControlDlg::CopyToClipboard() {
  std::unique_ptr<QMimeData> data = CopyData();
  if (!data) return false;
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(data.release());
  return true;
}

// Returns -1 without a target path, 0 for a caption that names no tab, and otherwise the result of
// the last step that ran.
int CZavEntityControlDlg::WriteText(COutputTarget& target, const QString& tabCaption) {
  COutputOptions& options = target.Options();
  if (options.targetPath.isEmpty()) return -1;
  const int tab = static_cast<int>(m_tabNames.indexOf(tabCaption));
  if (tab < 0) return 0;
  // Written into the target's own options through the reference, so that Open already finds the
  // default format.
  if (options.formats.isEmpty()) options.formats = QStringList{QStringLiteral("txt")};
  CTripStringFormatterRTF formatter;
  const CString file(options.targetPath.toStdU16String());
  const CString title(zui::loadString(kSaveTextTitle).toStdU16String());
  int step = target.Open(file, &formatter);
  // A declined Open ends here with its own code, before anything is written or converted.
  if (step == kOutputDeclined) return step;
  // From here each step runs only while the result is not negative, so the first failure skips the
  // rest and is what the caller gets.
  if (step >= 0) step = target.WriteText(&formatter, CString(EntityTextOf(tab).toStdU16String()), nullptr, false, title, 0);
  if (step >= 0) step = target.WriteEnd(&formatter, title);
  // A Word document when the settings ask for one, by the program's own writer.
  if (step >= 0) step = target.ConvertToDocx(file);
  return step;
}
