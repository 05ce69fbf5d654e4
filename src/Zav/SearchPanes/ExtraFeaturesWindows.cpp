/*
 * Fills the extra-features tabs with their windows and keeps one navigation bar and one busy
 * indicator that move to the page of whichever tab shows. Searches handed in go on to the two
 * embedded dialogs, and a queued refresh then brings the buttons up to date. CommandFacts gathers
 * the state of dialogs, entity lists and indicator into one record; RefreshCommands asks from it
 * what each button offers, and OnCommand asks from it what a click does. The busy indicator has to
 * be settled before the facts are read, because on the entity tabs it is itself one of them.
 */
#include "SearchPanes/ExtraFeaturesWindows.h"

#include "CommandBars/RightToolBar.h"
#include "FrameManager/AppServices.h"
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "SearchPanes/ExtraFeaturesMessages.h"
#include "SearchPanes/ExtraFeaturesRules.h"
#include "SearchPanes/ExtraFeaturesTabStyle.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "Controls/dialogs/EFXTPTabControl.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/TimeDistWnd.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace ef = extrafeatures;

namespace {

// The clusters tab offers every cluster view; the time tab only the time distribution.
const std::vector<int> kClusterTabLeavesOut = {zvistab::kTime};
const std::vector<int> kTimeTabLeavesOut = {zvistab::kLandscape, zvistab::kList, zvistab::kWeb, zvistab::kHills,
                                            zvistab::kMap};

// Takes the getter as a member pointer, so one test serves the parent cluster, parent entity and
// parent time distribution. A failed call and a successful one that hands back null both count as
// not having one; the CComPtr releases whatever was handed out.
bool EfHas(IZavSuche* search, HRESULT (IZavSuche::*get)(IZavSuche**)) {
  if (!search) return false;
  CComPtr<IZavSuche> other;
  return SUCCEEDED((search->*get)(&other)) && other;
}

// The preset value is the answer when there is no search, so callers may pass null.
ClusterStateType EfClusterState(IZavSuche* search) {
  ClusterStateType state = NotClustered;
  if (search) search->get_m_ClusterState(&state);
  return state;
}

long EfClusterCount(IZavSuche* search) {
  LONG count = 0;
  if (search) search->get_m_NrOfClusters(&count);
  return count;
}

// Keeps the text before the first line break: a string "Copy\nCopies the view" gives "Copy".
QString EfCaption(UINT id) { return zui::loadString(id).section(QLatin1Char('\n'), 0, 0); }

} // namespace

// A tab's page: its feature window, and the navigation bar at the right edge
// while the tab shows.
class CEfFeaturePage : public QWidget {
 public:
  explicit CEfFeaturePage(int tab) { setObjectName(QStringLiteral("ExtraFeaturesPage%1").arg(tab)); }
  void SetContent(QWidget* content) {
    m_content = content;
    // Qt hides a widget when its parent changes, so the show() after it is needed here and in
    // TakeBar.
    content->setParent(this);
    content->show();
    Relayout();
  }
  QWidget* Content() const { return m_content; }
  void TakeBar(CRightToolBar* bar) {
    bar->setParent(this);
    bar->show();
    Relayout();
  }
  // The bar is found among the children, so a page the bar has left gives its whole area to the
  // content. The width comes from the bar's size hint and not its present width, so a bar opened
  // over the window does not squeeze it. With a hint of 60, a page 400 wide leaves 340 for the
  // content and a page 50 wide leaves 0.
  QRect ContentRect() const {
    int barWidth = 0;
    for (QObject* child : children())
      if (auto* bar = dynamic_cast<CRightToolBar*>(child)) barWidth = bar->sizeHint().width();
    return QRect(0, 0, std::max(0, width() - barWidth), height());
  }
  // For a collapsed bar the strip is what the content left over: 400 - 340 = 60, placed at x =
  // 340. On a page narrower than the hint the bar gets the page's width and no more.
  void Relayout() {
    const QRect content = ContentRect();
    for (QObject* child : children())
      if (auto* bar = dynamic_cast<CRightToolBar*>(child)) {
        // A faded bar that is open lies over the window with its own width until it closes.
        const int shown = bar->CurrentOperation() == CRightToolBar::kCollapsed ? width() - content.width() : bar->width();
        bar->setGeometry(width() - shown, 0, shown, height());
        bar->raise();
      }
    if (m_content) m_content->setGeometry(content);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    Relayout();
  }

 private:
  // Becomes null by itself when the content is destroyed, which is why Relayout tests it.
  QPointer<QWidget> m_content;
};

// The order of the steps matters: the time dialog must exist before the actions, as one of them
// takes its menu, and the bar, the indicator and the pages must exist before the closing
// OnTabChanged, which uses all of them.
CEfFeatureWindows::CEfFeatureWindows(CZavExtraFeaturesControlDlg& control, QWidget* pane,
                                     CZavVisualisationControlDlg::Worker worker)
    : m_control(control), m_pane(pane) {
  // The pane is the parent only for the start; SetContent below moves the dialog into its page.
  m_clusters = new CZavVisualisationControlDlg(pane, worker, kClusterTabLeavesOut);
  m_clusters->setObjectName(QStringLiteral("ExtraFeaturesClusters"));
  // Copy, save and print are on the navigation bar beside it.
  m_clusters->sharedButtons = [] { return false; };
  m_time = new CZavVisualisationControlDlg(pane, worker, kTimeTabLeavesOut);
  m_time->setObjectName(QStringLiteral("ExtraFeaturesTime"));
  m_time->SetOwnChrome(false);

  m_bar = new CRightToolBar(&control);
  m_bar->setObjectName(QStringLiteral("ExtraFeaturesBar"));
  m_bar->setOrientation(Qt::Vertical);
  m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (UINT id : {zefcmd::kBack, zefcmd::kMainAction, zefcmd::kTimePeriod, zefcmd::kCopy, zefcmd::kFileSave, zefcmd::kPrint}) {
    // The main action has no fixed caption. It starts with this one, and RefreshCommands replaces
    // it as the tab and its state require.
    const UINT caption = id == zefcmd::kMainAction ? zefcmd::kCaptionGatherTime : id;
    auto* action = new QAction(EfCaption(caption), this);
    action->setData(id);
    action->setObjectName(QStringLiteral("ExtraFeaturesCommand%1").arg(id));
    // This action only opens its menu, so it is not connected to OnCommand.
    if (id == zefcmd::kTimePeriod) action->setMenu(m_time->TimePeriodMenu()); // the time view's interval choices
    else connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions[id] = action;
  }
  m_separator = new QAction(this);
  m_separator->setSeparator(true);

  m_busy = new CKCBusyProgressCtrl(10, 0, &control);
  m_busy->setObjectName(QStringLiteral("ExtraFeaturesEntityBusy"));
  m_busy->SetBusyType(2);
  m_busy->hide();

  for (int tab = 0; tab < ef::kTabCount; ++tab) {
    auto* page = new CEfFeaturePage(tab);
    m_pages[static_cast<std::size_t>(tab)] = page;
    // ReplacePage hands back the widget that stood on the tab. On the two dialog tabs it is
    // hidden; on the others it becomes the content of the new page and so gains room for the bar.
    QWidget* old = m_control.ReplacePage(tab, page);
    if (tab == ef::kCluster || tab == ef::kTimeDistribution) {
      page->SetContent(tab == ef::kCluster ? static_cast<QWidget*>(m_clusters) : m_time);
      // What stood there before goes out of sight; the control still fills it.
      if (old) {
        old->setParent(&m_control);
        old->hide();
      }
    } else if (old) {
      page->SetContent(old);
    }
  }
  // The embedded dialogs fetch their views' distributions and show their own
  // out-of-date band: the control neither fetches them again nor shows its
  // line over these two tabs.
  m_control.Selections().LeaveFetchesToViews();
  m_control.LeaveHintTo(ef::kCluster);
  m_control.LeaveHintTo(ef::kTimeDistribution);
  // The bar follows what the embedded dialogs do with their own buttons.
  for (CZavVisualisationControlDlg* dialog : {m_clusters, m_time})
    for (QAction* action : dialog->Bar()->actions()) connect(action, &QAction::changed, this, [this] { ScheduleRefresh(); });
  connect(m_control.Tabs(), &QTabWidget::currentChanged, this, &CEfFeatureWindows::OnTabChanged);
  m_control.Tabs()->tabBar()->setObjectName(QStringLiteral("ExtraFeaturesStrip"));
  m_control.Tabs()->tabBar()->installEventFilter(this);
  // Out of sight the buttons keep their state (a hidden tab offers nothing);
  // a pane back on view, as an earlier step's pane after Back, offers what
  // its views hold now.
  m_control.installEventFilter(this);
  // Called by hand because currentChanged is not emitted for the tab that already shows.
  OnTabChanged(m_control.GetActiveTab());
}

// The actions are children of this object and go with it; the dialogs, the bar and the indicator
// belong to their Qt parents.
CEfFeatureWindows::~CEfFeatureWindows() = default;

// The value is only compared, not followed, so any wParam may be passed.
bool CEfFeatureWindows::IsEmbeddedDialog(WPARAM sender) const {
  return sender != 0 && (sender == reinterpret_cast<WPARAM>(m_clusters) || sender == reinterpret_cast<WPARAM>(m_time));
}

// Uses find, as operator[] would enter a null action for an unknown id, and RefreshCommands walks
// the whole map.
QAction* CEfFeatureWindows::CommandAction(UINT id) const {
  const auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

QWidget* CEfFeatureWindows::Page(int tab) const {
  return tab >= 0 && tab < ef::kTabCount ? m_pages[static_cast<std::size_t>(tab)] : nullptr;
}

// ----- the searches -----

void CEfFeatureWindows::SetListSuche(IZavSuche* search, int kind) {
  for (CZavVisualisationControlDlg* dialog : {m_clusters, m_time}) {
    dialog->SetListSuche(search);
    dialog->SetSucheKind(kind);
  }
  ScheduleRefresh();
}

void CEfFeatureWindows::SetClusterSuche(IZavSuche* clustered, IZavSuche* shown, TimeInterval unit) {
  m_clusters->SetClusterSearch(clustered, shown, static_cast<int>(unit));
  // The list shows the hits of a choice of clusters: the views keep it marked.
  if (shown) m_clusters->SetSubSuche(shown);
  else m_clusters->ForgetSubSuche();
  // RefreshCommands does not touch the indicator, so it is updated here, ahead of the queued
  // refresh that reads whether it runs.
  RefreshBusyIndicator();
  ScheduleRefresh();
}

void CEfFeatureWindows::SetTimeSuche(IZavSuche* search, const std::vector<int>& selection, int current, TimeInterval unit) {
  m_time->SetTimeDistSuche(search, {selection.begin(), selection.end()}, current, static_cast<int>(unit));
  ScheduleRefresh();
}

void CEfFeatureWindows::OnClusteringAvailable(bool ownSearch) {
  m_clusters->UpdateClusterViews(ownSearch, false);
  RefreshBusyIndicator();
  ScheduleRefresh();
}

void CEfFeatureWindows::OnNewTreffer(IZavSuche* search, bool paneVisible) {
  for (CZavVisualisationControlDlg* dialog : {m_clusters, m_time}) {
    // Set first, so the dialog knows whether the pane shows by the time the new hits reach it.
    dialog->SetPaneVisible(paneVisible);
    dialog->OnNewTreffer(search);
  }
  ScheduleRefresh();
}

// ----- tabs -----

void CEfFeatureWindows::EnableFeature(int feature, bool enabled, const QString& reason) {
  if (feature < 0 || feature >= ef::kTabCount) return;
  m_control.SetTabState(feature, enabled, reason);
  // A switched-off window says why; switched on again it says nothing of it.
  auto grey = [&](IGenericVisualisationWnd* view) {
    // A view already in the wanted state is left as it is, its text included, which also spares a
    // repaint.
    if (!view || view->IsAvailable() == enabled) return;
    view->SetText(zvis::kHintUnavailable, enabled ? QString() : reason);
    view->SetAvailable(enabled);
    if (view->m_pWnd) view->m_pWnd->update();
  };
  if (feature == ef::kTimeDistribution) m_time->EnableView(zvistab::kTime, enabled, reason);
  if (feature == ef::kPersons || feature == ef::kLocations) grey(m_control.EntityList(feature));
  ScheduleRefresh();
}

void CEfFeatureWindows::SelectTab(int tab, int visualisationTab) {
  const bool usable = tab >= 0 && tab < ef::kTabCount && m_control.IsTabEnabled(tab);
  m_control.SelectTab(tab, 0);
  // The inner tab is picked whichever enabled tab was asked for, so the clusters dialog already
  // stands on it when its tab is opened later.
  if (usable && visualisationTab >= 0) m_clusters->SelectTabNotify(visualisationTab);
}

int CEfFeatureWindows::GetVisualisationTab() const { return m_clusters->GetCurSel(); }

// The bar is refilled before the page takes it, because the page divides its width by the bar's
// size hint. Moving the indicator to another page hides it, so RefreshBusyIndicator must follow to
// place and show it again, and RefreshCommands comes after that because it reads whether the
// indicator runs. With no tab (-1) the bar and the indicator stay on their last page.
void CEfFeatureWindows::OnTabChanged(int tab) {
  RefillBar(tab);
  if (CEfFeaturePage* page = tab >= 0 && tab < ef::kTabCount ? m_pages[static_cast<std::size_t>(tab)] : nullptr) {
    page->TakeBar(m_bar);
    m_busy->setParent(page);
  }
  RefreshBusyIndicator();
  RefreshCommands();
  ApplyTabLook();
}

void CEfFeatureWindows::RefillBar(int feature) {
  // Takes the actions off the bar without deleting them, since this object owns them. The buttons
  // are made anew each time, so their names and popup mode have to be set again below.
  m_bar->clear();
  for (UINT id : zefcmd::NavigationCommands(feature, true)) {
    // An id of 0 in the command list stands for the separator.
    if (id == 0) {
      m_bar->addAction(m_separator);
      continue;
    }
    // Each id listed for a tab must have an action from the constructor; a new command has to be
    // added there as well.
    QAction* action = m_actions[id];
    m_bar->addAction(action);
    // Named for whoever looks at the running program from outside: the main
    // tool bar has buttons of the same commands.
    if (QWidget* button = m_bar->widgetForAction(action)) button->setObjectName(QStringLiteral("ExtraFeaturesCommand%1").arg(id));
    // Lets a plain click open the menu; by default a tool button opens it only when held down.
    if (action->menu())
      if (auto* button = qobject_cast<QToolButton*>(m_bar->widgetForAction(action))) button->setPopupMode(QToolButton::InstantPopup);
  }
  m_bar->RecalcLayout();
}

// ----- commands -----

zefcmd::Facts CEfFeatureWindows::CommandFacts() const {
  // The buttons and the commands both decide from this record, so what a button offers and what it
  // does rest on the same state. Reading a search may throw _com_error, which callers have to
  // catch as RefreshCommands and RunGuarded do.
  zefcmd::Facts facts;
  facts.feature = m_control.GetActiveTab();
  facts.visible = m_control.isVisible();
  const int kind = zefcmd::ViewKindOf(facts.feature);
  IZavSuche* clustered = m_clusters->GetClusterSearch();
  // On the entity tabs the search behind the lists counts; without one the clusters dialog's
  // search stands in.
  if (kind == zefcmd::kViewEntities && m_control.GetEntitySuche()) clustered = m_control.GetEntitySuche();
  facts.hasClusterSearch = clustered != nullptr;
  facts.clusterState = EfClusterState(clustered);
  facts.clusterCount = EfClusterCount(clustered);
  facts.hasParentCluster = EfHas(clustered, &IZavSuche::get_m_ParentCluster);
  // A step of chosen entities is the cluster tab's search; its lists show the
  // entities of the search it was made from, which has no parent entity.
  facts.hasParentEntity = EfHas(m_clusters->GetClusterSearch(), &IZavSuche::get_m_ParentEntity);
  facts.clustersOutOfDate = clustered && m_clusters->IsOutOfDate(clustered, zvistab::Family::Cluster);
  IZavSuche* time = m_time->GetTimeDistSearch();
  facts.hasTimeSearch = time != nullptr;
  CTimeDistWnd* window = m_time->TimeWindow();
  facts.timeDataState = window ? window->GetDataState() : 0;
  facts.slicesSelected = !m_time->GetTimeSelection().empty();
  facts.hasParentTimeDistribution = EfHas(time, &IZavSuche::get_m_ParentTimeDistribution);
  facts.timeOutOfDate = time && m_time->IsOutOfDate(time, zvistab::Family::Time);
  facts.canRestrictToPeriod = m_time->CanRestrictToPeriod();
  // This is a yes or no and not a real count: 1 while the interval button exists and is enabled,
  // else 0.
  facts.offeredIntervals = m_time->TimePeriodButton() && m_time->TimePeriodButton()->isEnabled() ? 1 : 0;
  // The time tab asks its dialog, the entity tabs ask the shared indicator; for other kinds of
  // view the field keeps its default.
  if (kind == zefcmd::kViewTime) facts.busy = m_time->IsBusy();
  else if (kind == zefcmd::kViewEntities) facts.busy = m_busy->IsRunning();
  return facts;
}

// Requests that arrive before the event loop turns share one refresh: setting the list, cluster
// and time searches in a row updates the buttons once.
void CEfFeatureWindows::ScheduleRefresh() {
  if (m_refreshQueued) return;
  m_refreshQueued = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the refresh, so a change raised while it runs can queue another one.
    m_refreshQueued = false;
    RefreshCommands();
  });
}

void CEfFeatureWindows::RefreshCommands() {
  zefcmd::Facts facts;
  try {
    facts = CommandFacts();
  } catch (const _com_error&) {
    return; // a search that cannot be read leaves the buttons as they were
  }
  bool captionChanged = false;
  for (auto& [id, action] : m_actions) {
    const std::optional<zefcmd::Offer> offer = zefcmd::OfferOf(id, facts);
    // A command without an offer on this tab keeps its button as it stands.
    if (!offer) continue;
    // Refreshes are frequent, so a line is written only when the tab or the state differs from the
    // last one logged. Tab 2 offered twice in a row gives one line; moving to tab 3 gives another.
    if (id == zefcmd::kBack && m_backLogged != std::make_pair(facts.feature, offer->enabled)) {
      m_backLogged = std::make_pair(facts.feature, offer->enabled);
      AppServices().TimestampLog(
          QStringLiteral("Extra features Back on tab %1 %2").arg(facts.feature).arg(offer->enabled ? "offered" : "off"));
    }
    action->setEnabled(offer->enabled);
    // A caption of 0 means keep the present text. Comparing first means the bar is laid out again
    // only after a real change.
    if (offer->caption != 0 && action->text() != EfCaption(offer->caption)) {
      action->setText(EfCaption(offer->caption));
      captionChanged = true;
    }
  }
  // A longer caption widens the bar.
  if (captionChanged) {
    m_bar->RecalcLayout();
    // Only a page needs its content fitted to the new bar width; with any other parent the cast
    // gives null.
    if (auto* page = dynamic_cast<CEfFeaturePage*>(m_bar->parentWidget())) page->Relayout();
  }
}

// Catches COM errors and nothing else; other exceptions pass through to the caller.
void CEfFeatureWindows::RunGuarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const _com_error& error) {
    // A search object that failed ends the command; the message says why.
    zui::messageBox(m_pane ? m_pane.data() : &m_control, QString::fromStdU16String(error.ErrorMessage().str()), QString(),
                    MB_OK | MB_ICONERROR);
  }
}

bool CEfFeatureWindows::OnCommand(UINT id) {
  bool done = false;
  RunGuarded([&] {
    // Read afresh, because a queued refresh may not have run yet and the button may show an older
    // state.
    const zefcmd::Facts facts = CommandFacts();
    const zefcmd::Action action = zefcmd::ActionOf(id, facts);
    const bool time = zefcmd::ViewKindOf(facts.feature) == zefcmd::kViewTime;
    AppServices().TimestampLog(QStringLiteral("Extra features command %1 on tab %2 does %3")
                                   .arg(id)
                                   .arg(facts.feature)
                                   .arg(static_cast<int>(action)));
    switch (action) {
      // Leaves only the lambda, so done stays false. A COM error has the same effect: the caller
      // gets false after the message box.
      case zefcmd::Action::None: return;
      case zefcmd::Action::ClusterChosen: m_clusters->DoClusterSelection(m_clusters->GetState().selectedClusters); break;
      case zefcmd::Action::ClusterWhole: m_clusters->DoClusterSelection({}); break;
      case zefcmd::Action::RestrictToPeriod: {
        const std::vector<long> slices = m_time->GetTimeSelection();
        // The period runs from the lowest to the highest chosen slice, gaps included: slices 5, 2
        // and 7 give 2 to 7. It takes at least one slice, which ActionOf is told through
        // slicesSelected.
        const auto [low, high] = std::minmax_element(slices.begin(), slices.end());
        m_time->DoTimeSelection(static_cast<int>(*low), static_cast<int>(*high), true);
        break;
      }
      case zefcmd::Action::FetchTime: m_time->DoTimeSelection(-1, -1, false); break;
      case zefcmd::Action::Back:
        // Posted, so the pane steps back only after this command has returned; Save and Print are
        // sent and are finished when the call comes back.
        if (m_pane) zui::postAppMessage(m_pane.data(), WM_VIS_BACK, 0, 0);
        break;
      case zefcmd::Action::Save:
        if (m_pane) zui::sendAppMessage(m_pane.data(), WM_VIS_SAVEAS, 0, 0);
        break;
      case zefcmd::Action::Print:
        if (m_pane) zui::sendAppMessage(m_pane.data(), WM_VIS_PRINT, 0, 0);
        break;
      case zefcmd::Action::Copy: (time ? m_time : m_clusters)->CopyToClipboard(); break;
    }
    done = true;
  });
  ScheduleRefresh();
  return done;
}

void CEfFeatureWindows::RefreshBusyIndicator() {
  const int tab = m_control.GetActiveTab();
  CEntityListDlg* list = m_control.EntityList(tab);
  bool waiting = false;
  if (list) {
    try {
      // Both must hold: the entity search is still being clustered, and the list's data state is
      // not 4. On tabs without an entity list nothing waits.
      waiting = EfClusterState(m_control.GetEntitySuche()) == InProgress && list->GetDataState() != 4;
    } catch (const _com_error&) {
      // A search that cannot be read counts as not waiting, so the indicator goes away.
      waiting = false;
    }
  }
  CEfFeaturePage* page = tab >= 0 && tab < ef::kTabCount ? m_pages[static_cast<std::size_t>(tab)] : nullptr;
  if (!waiting || !page || m_control.IsCollapsed()) {
    m_busy->Stop();
    m_busy->hide();
    return;
  }
  // Centred on the content and not on the page, so the indicator does not drift towards the bar.
  const QRect content = page->ContentRect();
  const zefcmd::BusyPlacement place =
      zefcmd::PlaceBusyIndicator(content.center().x(), content.center().y(), content.width(), QFontMetrics(m_control.font()).height());
  // Height and block count are kept at 1 or more, however small the page gets.
  m_busy->setGeometry(place.rect.left, place.rect.top, place.rect.Width(), std::max(1, place.rect.Height()));
  m_busy->SetGap(place.gap);
  m_busy->SetInterval(place.intervalMs);
  m_busy->SetNumBlocks(std::max(1, place.blocks));
  m_busy->show();
  m_busy->raise();
  // Called again while it runs, this only moves the indicator; its animation is not started over.
  if (!m_busy->IsRunning()) m_busy->Start();
}

// ----- look -----

void CEfFeatureWindows::UpdateAppearance(const Appearance& appearance) {
  for (CZavVisualisationControlDlg* dialog : {m_clusters, m_time}) {
    // Read before and put back after the new look, so that a change of appearance does not alter
    // whether the dialog counts as visible.
    const bool visible = dialog->GetPaneVisible();
    dialog->SetAppearance(appearance.views);
    dialog->SetPaneVisible(visible);
  }
  // Kept in members because ApplyTabLook reads them on every tab change. Once set, the custom
  // colours stay in force; later calls only replace them.
  m_tabSelected = appearance.tabSelected;
  m_tabNormal = appearance.tabNormal;
  m_customTabColours = true;
  m_control.Tabs()->setFont(appearance.font);
  ApplyTabLook();
}

// Only listens: the base class returns false, so the strip and the control still handle their
// events.
bool CEfFeatureWindows::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_control.Tabs()->tabBar() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    PublishTabPlaces();
  if (watched == &m_control && event->type() == QEvent::Show) ScheduleRefresh();
  return QObject::eventFilter(watched, event);
}

void CEfFeatureWindows::PublishTabPlaces() {
  // Where each tab is on the strip, for whoever looks at the running program from outside.
  QTabBar* strip = m_control.Tabs()->tabBar();
  // The names run part:tab0, part:tab1 and so on, each holding a rectangle in the strip's own
  // coordinates.
  for (int tab = 0; tab < strip->count(); ++tab)
    strip->setProperty(QStringLiteral("part:tab%1").arg(tab).toUtf8().constData(), strip->tabRect(tab));
}

void CEfFeatureWindows::ApplyTabLook() {
  QTabBar* strip = m_control.Tabs()->tabBar();
  // Made once and reused. setStyle does not take ownership, hence the parent, and the QPointer
  // turns null if the strip goes.
  if (!m_tabStyle) {
    // The strip owns its style: it goes with the strip.
    m_tabStyle = new CEfTabStyle;
    m_tabStyle->setParent(strip);
    strip->setStyle(m_tabStyle);
  }
  if (m_customTabColours) m_tabStyle->SetColours(m_tabSelected, m_tabNormal);
  strip->update();
  // The style decides the height of the tabs, so their places are published again after it is
  // applied.
  PublishTabPlaces();
}
