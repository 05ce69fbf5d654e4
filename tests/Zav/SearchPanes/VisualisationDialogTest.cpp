// The visualisation dialog against zavserver, offscreen: its tabs with kinds
// left out, the delay that turns a burst of selections into one request,
// which time selection is kept after it is handed over, the out-of-date band
// by the search's origin and its refresh link, the "Time period" menu and
// the in-memory snapshot.
#include "PaneSearches.h"
#include "FrameManager/FrameServices.h"
#include "Output/OutputTarget.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "SearchPanes/VisualisationExport.h"
#include "SearchPanes/VisualisationOutputOffer.h"
#include "SearchPanes/VisualisationRules.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "Visualisation/ClusterLandscapeWnd.h"
#include "Visualisation/ClusterListWnd.h"
#include "Visualisation/ClusterWebWnd.h"
#include "Visualisation/OutOfDateHintWnd.h"
#include "Visualisation/TimeDistWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <map>
#include <thread>

namespace {

using zuitest::pumpUntil;

// The pane's side: every request the dialog sends or posts, in order.
class CRequestPane : public QWidget, public zui::AppMessageHandler {
 public:
  struct Request {
    UINT message;
    std::vector<int32_t> indices;
  };
  // The type behind lParam depends on the message, so each pair of messages gets its own cast. The
  // indices are copied at once, which keeps a recorded request readable after the sender's data is
  // gone. A null lParam leaves the list empty. Messages outside the known set return 0 and are not
  // recorded, while recorded ones return 1.
  LRESULT onAppMessage(zui::AppMessage& m) override {
    Request request{m.message, {}};
    if (m.message == WM_VIS_CLUSTERSELECTION || m.message == WM_VIS_RECLUSTER) {
      if (const auto* choice = reinterpret_cast<const ClusterChoice*>(m.lParam)) request.indices = choice->indices;
    } else if (m.message == WM_VIS_TIMERANGE || m.message == WM_VIS_TIMESELECTION) {
      if (const auto* range = reinterpret_cast<const TimeSliceRange*>(m.lParam)) request.indices = range->indices;
    } else if (m.message != WM_VIS_STARTCLUSTERING && m.message != WM_VIS_BACK && m.message != WM_VIS_SAVESTATE) {
      return 0;
    }
    requests.push_back(request);
    return 1;
  }
  // Counts over everything recorded since the list was last cleared, so the tests compare running
  // totals and not the requests of a single step.
  int Count(UINT message) const {
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [message](const Request& r) { return r.message == message; }));
  }
  std::vector<Request> requests;
};

// One server with its stories serves the whole suite, while session, pane and dialog are new for
// each test. The dialog is built by MakeControl and not in SetUp, so that a test can choose the
// kinds left out or build it several times.
class VisualisationDialogTest : public ::testing::Test {
 protected:
  // The language is set before any dialog exists, because tests compare captions with English
  // words. The server is released into a plain static pointer and therefore has to be deleted in
  // TearDownTestSuite.
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::English);
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK); }
  // The dialog goes first, then the workers are joined, so a worker may finish after its dialog is
  // gone. Each thread still in the list must be joinable: destroying an unjoined std::thread ends
  // the program, and joining one twice throws.
  void TearDown() override {
    control.reset();
    for (std::thread& worker : workers) worker.join();
  }
  // The dialog is given a function that runs its background work on a real thread and keeps the
  // thread in the list, so the list's size tells how often work was started. Called again, it
  // builds the new dialog before the assignment destroys the old one, and both use the same pane.
  void MakeControl(std::vector<int> excluded = {}) {
    control = std::make_unique<CZavVisualisationControlDlg>(&pane, [this](std::function<void()> work) {
      workers.emplace_back(std::move(work));
      return true;
    }, std::move(excluded));
    pane.resize(700, 400);
    control->resize(700, 400);
    pane.show();
    control->show();
  }
  // Returns a search whose clusters are ready. The wait pumps events and asks the state anew each
  // round, starting from NotClustered, so a call that fails counts as not ready yet. The checks
  // are EXPECTs because the function returns a value.
  CComPtr<IZavSuche> Clustered() {
    CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
    ErrorLevel level = StopOp;
    EXPECT_EQ(search->StartClustering(Tag, &level), S_OK);
    EXPECT_TRUE(pumpUntil([&] {
      ClusterStateType state = NotClustered;
      search->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    }));
    return search;
  }
  static inline CServerSession* server = nullptr;
  CComPtr<IZavRechercheAgentur> session;
  // Declared before the dialog that receives its address, so that it is also destroyed after it.
  CRequestPane pane;
  std::vector<std::thread> workers;
  std::unique_ptr<CZavVisualisationControlDlg> control;
};

// With nothing left out there are five tabs, as there is no map without geocoding. The last case
// leaves none, and there the commands, the Enter key and the selection query must cope with having
// no current view.
TEST_F(VisualisationDialogTest, TheTabsLeftAfterKindsAreLeftOutMatchTheirViews) {
  const struct {
    const char* what;
    std::vector<int> excluded;
    QStringList captions;
  } cases[] = {
      {"no map without geocoding", {}, {"Time", "Landscape", "List", "Spider", "3D"}},
      {"the extra features' dialog: no time", {3}, {"Landscape", "List", "Spider", "3D"}},
      {"every kind", {3, 1, 2, 5, 4, 7}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeControl(c.excluded);
    QStringList captions;
    for (int tab = 0; tab < control->Tabs()->count(); ++tab) {
      captions << control->Tabs()->tabText(tab);
      EXPECT_EQ(control->TabCaption(tab), control->Tabs()->tabText(tab));
      const int kind = control->Layout().KindOf(tab);
      if (kind != 2) {
        EXPECT_NE(control->GetView(kind), nullptr) << "kind " << kind;
      }
    }
    EXPECT_EQ(captions, c.captions);
    // The cases with tabs end here. What follows holds for the dialog without any tab.
    if (!c.captions.isEmpty()) continue;
    // No tab at all: everything that needs one does nothing.
    EXPECT_EQ(control->GetCurSel(), -1);
    EXPECT_EQ(control->CurrentView(), nullptr);
    control->SelectTabNotify(0);
    control->OnEnterKey();
    EXPECT_FALSE(control->OnCommand(32822));
    zui::CmdUI ui(32822);
    EXPECT_FALSE(control->OnUpdateCommand(ui));
    EXPECT_FALSE(control->HasSelection());
    EXPECT_TRUE(pane.requests.empty());
  }
  MakeControl();
  // Taking out kind 3 after construction must close the gap as the constructor's list does: Time
  // stood at tab 0, so Landscape moves there and the view of kind 3 is gone.
  control->ExcludeView(3);
  EXPECT_EQ(control->Tabs()->tabText(0), QStringLiteral("Landscape")) << "left out later, the same";
  EXPECT_EQ(control->GetView(3), nullptr);
}

TEST_F(VisualisationDialogTest, ABurstOfClusterSelectionsGivesOneRequest) {
  MakeControl();
  CComPtr<IZavSuche> search = Clustered();
  control->SetClusterSearch(search, nullptr, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  // The selections below use clusters 0 and 1, so fewer than two would make the test meaningless.
  ASSERT_GE(control->WebWindow()->GetItemCount(), 2);

  // Three selections arrive before any event is pumped. The views follow at once, but the request
  // waits for a delay that the next selection replaces, so the pane gets one request with the last
  // set, {0, 1}.
  control->OnClusterSelection({0}, 0, true, false);
  control->OnClusterSelection({0, 1}, 1, true, false);
  control->OnClusterSelection({0, 1}, 1, true, false);
  EXPECT_EQ(control->WebWindow()->GetSelection(), (std::vector<int>{0, 1})) << "the views show it at once";
  ASSERT_TRUE(pumpUntil([&] { return pane.Count(WM_VIS_CLUSTERSELECTION) == 1; }));
  // Pumping goes on after the first request, since a second one would come from a timer and could
  // not show up without events.
  zuitest::pump(30);
  ASSERT_EQ(pane.Count(WM_VIS_CLUSTERSELECTION), 1) << "the same set twice starts no second request";
  EXPECT_EQ(pane.requests.back().indices, (std::vector<int32_t>{0, 1}));

  control->OnClusterSelection({}, -1, true, false);
  EXPECT_FALSE(control->HasSelection());
  ASSERT_TRUE(pumpUntil([&] { return pane.Count(WM_VIS_CLUSTERSELECTION) == 2; }));
  EXPECT_TRUE(pane.requests.back().indices.empty()) << "clearing asks for the whole search again";

  control->OnClusterSelection({1}, 5, true, false);
  zuitest::pump(30);
  EXPECT_EQ(pane.Count(WM_VIS_CLUSTERSELECTION), 2) << "a focus beyond the clusters asks nothing";

  control->OnClusterSelection({0}, 0, true, true); // from the keys: the slow delay
  // Enter does not wait for the timer: the count is checked before any event is pumped. The
  // pumping afterwards shows that the delayed hand-over was cancelled and does not send the same
  // selection again.
  control->OnEnterKey();
  EXPECT_EQ(pane.Count(WM_VIS_CLUSTERSELECTION), 3) << "Enter sends the waiting selection at once";
  zuitest::pump(30);
  EXPECT_EQ(pane.Count(WM_VIS_CLUSTERSELECTION), 3);

  // A double click: its first click's selection waits, the activation acts on it alone.
  control->OnClusterSelection({1}, 1, true, false);
  // Activation asks for sub clusters at once and cancels the waiting selection. If both were sent,
  // the pane would get a plain selection after the request to cluster again.
  control->DoClusterSelection({1});
  ASSERT_EQ(pane.Count(WM_VIS_RECLUSTER), 1);
  EXPECT_EQ(pane.requests.back().indices, (std::vector<int32_t>{1}));
  zuitest::pump(30);
  EXPECT_EQ(pane.Count(WM_VIS_CLUSTERSELECTION), 3) << "the click's hand-over is dropped";
}

TEST_F(VisualisationDialogTest, AHandedOverTimeSelectionIsKeptOnlyForOriginThree) {
  MakeControl();
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  control->SetTimeDistSuche(search, {}, -1, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::TimeDistribution));
  CTimeDistWnd* time = control->TimeWindow();
  // The distribution is fetched on a worker, so the test waits until the view is ready and has at
  // least one slice. Slice 0 is selected next.
  ASSERT_TRUE(pumpUntil([&] { return time->GetDataState() == zvis::kReady && time->GetItemCount() > 0; }));
  // Both origins send the same request, and the difference shows in what remains afterwards:
  // origin 3 keeps the selection, origin 0 gives it up. The count taken before each round is
  // needed because the pane's requests add up over the loop.
  for (int origin : {0, 3}) {
    SCOPED_TRACE(origin);
    control->SetOrigin(origin);
    const int before = pane.Count(WM_VIS_TIMERANGE);
    control->OnTimeSelection({0}, 0, true, false, false);
    ASSERT_TRUE(pumpUntil([&] { return pane.Count(WM_VIS_TIMERANGE) == before + 1; }));
    // The request holds the first and the last slice of the range, so a single slice 0 is sent as
    // {0, 0}.
    EXPECT_EQ(pane.requests.back().indices, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(control->HasSelection(), origin == 3);
    EXPECT_EQ(control->GetTimeSelection().empty(), origin != 3);
  }
  control->OnTimeSelection({}, -1, false, false, false);
  ASSERT_TRUE(pumpUntil([&] { return pane.Count(WM_VIS_BACK) == 1; })) << "an empty selection goes back";
  // The last argument asks to keep the selection. With it an empty selection sends nothing, so the
  // count of WM_VIS_BACK stays at 1.
  control->OnTimeSelection({}, -1, false, false, true);
  zuitest::pump(30);
  EXPECT_EQ(pane.Count(WM_VIS_BACK), 1) << "unless it is to be kept";
}

// Clustering where it is missing: the search itself, or its first selected
// cluster. A list that shows a cluster selection (origin 2) clusters its
// whole search again; any other origin asks for the selection's sub clusters.
TEST_F(VisualisationDialogTest, ClusterIfNeededRestartsTheWholeSearchOnlyForOriginTwo) {
  // Two searches with the same words, one clustered and one not, serve all cases. They are made
  // once, and the cases differ in selection and origin.
  CComPtr<IZavSuche> clustered = Clustered();
  CComPtr<IZavSuche> plain = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  const struct {
    const char* what;
    bool clusteredSearch;
    std::vector<int> selected;
    int origin;
    int wholeSearch, subClusters;
  } cases[] = {
      {"an unclustered search", false, {}, 0, 1, 0},
      {"an unclustered search, origin 2", false, {}, 2, 1, 0},
      {"an unclustered selected cluster", true, {1}, 0, 0, 1},
      {"an unclustered selected cluster, origin 2", true, {1}, 2, 1, 0},
      {"a clustered search without a selection", true, {}, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The pane outlives the dialogs of the single cases, so its list is emptied for the counts to
    // start at 0. The new dialog makes sure that no selection is left from the case before.
    pane.requests.clear();
    MakeControl();
    control->SetClusterSearch(c.clusteredSearch ? clustered : plain, nullptr, Tag);
    control->SetOrigin(c.origin);
    if (!c.selected.empty()) control->OnClusterSelection(c.selected, c.selected.back(), false, false);
    // The selected cluster 1 has no clusters of its own. With origin 0 that leads to one
    // WM_VIS_RECLUSTER holding index 1, and with origin 2 to one WM_VIS_STARTCLUSTERING for the
    // whole search instead. A clustered search without a selection has nothing missing and sends
    // neither.
    control->ClusterIfNeeded();
    EXPECT_EQ(pane.Count(WM_VIS_STARTCLUSTERING), c.wholeSearch);
    EXPECT_EQ(pane.Count(WM_VIS_RECLUSTER), c.subClusters);
    if (c.subClusters) {
      EXPECT_EQ(pane.requests.back().indices, (std::vector<int32_t>{1}));
    }
  }
}

TEST_F(VisualisationDialogTest, NewHitsShowTheBandWhoseLinkDependsOnTheOrigin) {
  MakeControl();
  CComPtr<IZavSuche> search = Clustered();
  control->SetClusterSearch(search, nullptr, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  control->SetViewsReady(true);
  EXPECT_TRUE(control->HintText().isEmpty()) << "built just now";
  // The same command object is asked again further down, once new hits are there. Its enabled
  // state is the answer of the latest OnUpdateCommand.
  zui::CmdUI refresh(32821);
  ASSERT_TRUE(control->OnUpdateCommand(refresh));
  EXPECT_FALSE(refresh.enabled());

  // No message is added to the server here. The call alone marks the clusters as out of date,
  // which is enough for the band and the refresh command.
  control->OnNewTreffer(search);
  const struct {
    int origin;
    UINT link;
  } cases[] = {{0, 461}, {1, 461}, {2, 462}, {3, 462}, {12, 462}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin);
    // The hint's text is put together when it is asked for, so a new origin changes the link
    // without a new layout. Origins 0 and 1 end in string 461, the others tried here in 462.
    control->SetOrigin(c.origin);
    const QString hint = control->HintText();
    EXPECT_TRUE(hint.startsWith(QStringLiteral("New articles (Clustering: "))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(zui::loadString(c.link))) << hint.toStdString();
  }
  control->SetOrigin(0);
  // Showing the band is a matter of layout, unlike its text, so Relayout comes before the
  // visibility check. Origin 0 is set first because the link clicked below must start clustering
  // the search itself.
  control->Relayout(false);
  EXPECT_TRUE(control->HintBand()->isVisible());
  ASSERT_TRUE(control->OnUpdateCommand(refresh));
  EXPECT_TRUE(refresh.enabled()) << "new hits offer the refresh";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(control.get()), QStringLiteral("visualisation_hint_band")).isEmpty());

  zui::sendAppMessage(control.get(), WM_HTMLLINK, 1, 0); // the band's link 1
  EXPECT_EQ(pane.Count(WM_VIS_STARTCLUSTERING), 1) << "the refresh clusters the search again";
  EXPECT_TRUE(control->IsBusy());
  EXPECT_TRUE(control->HintText().isEmpty()) << "no band while the dots move";
  // Stands for the pane's answer once clustering has ended. Rebuilding the cluster views clears
  // the out-of-date mark, so the hint stays empty although the dialog is no longer waiting.
  control->UpdateClusterViews(true, false);
  EXPECT_TRUE(control->HintText().isEmpty()) << "rebuilt: up to date";
}

TEST_F(VisualisationDialogTest, TheTimePeriodMenuOffersCheckableIntervalsAndAChoiceRefetches) {
  MakeControl();
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  control->SetTimeDistSuche(search, {}, -1, Viertelstunde);
  control->SelectTabNotify(control->TabOfKind(VisTab::TimeDistribution));
  CTimeDistWnd* time = control->TimeWindow();
  ASSERT_TRUE(pumpUntil([&] { return time->GetDataState() == zvis::kReady; }));
  QMenu* menu = control->TimePeriodMenu();
  // The menu is filled when it is about to open, and the interval selector is made then as well.
  // The signal is sent by hand because nobody opens the menu here.
  emit menu->aboutToShow();
  ASSERT_TRUE(control->IntervalSelector());
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), control->IntervalSelector()->GetChoiceCount());
  ASSERT_FALSE(actions.isEmpty());
  int checked = 0;
  for (int i = 0; i < actions.size(); ++i) {
    // The command id is 32831 plus the number of the choice, so the third entry carries 32833. The
    // choice can be found again from the id alone.
    EXPECT_EQ(actions[i]->data().toUInt(), 32831u + static_cast<unsigned>(i));
    EXPECT_TRUE(actions[i]->isCheckable());
    if (actions[i]->isChecked()) {
      ++checked;
      EXPECT_EQ(control->IntervalSelector()->GetIntervalOfChoice(i), control->GetTimeInterval());
    }
  }
  EXPECT_EQ(checked, 1) << "the current interval is always offered";
  emit menu->aboutToShow();
  EXPECT_EQ(menu->actions().size(), actions.size()) << "refilled, not added to";

  const std::size_t fetches = workers.size();
  // Picks an entry other than the current one if there is one: entry 1 when entry 0 is checked,
  // otherwise entry 0. If a single interval is offered, it is chosen again.
  const int other = actions.size() > 1 && actions[0]->isChecked() ? 1 : 0;
  emit menu->triggered(actions[other]);
  EXPECT_EQ(control->GetTimeInterval(), control->IntervalSelector()->GetIntervalOfChoice(other));
  // Compared before events are pumped, so the fetch has to start within the menu's signal.
  EXPECT_EQ(workers.size(), fetches + 1) << "fetched anew on a worker";
  EXPECT_EQ(pane.Count(WM_VIS_SAVESTATE), 1);
  ASSERT_TRUE(pumpUntil([&] { return time->GetDataState() == zvis::kReady; }));
}

TEST_F(VisualisationDialogTest, TheSharedButtonsShowAsTheProfileAsksAndFollowTheOffer) {
  MakeControl();
  bool shared = false;
  // The dialog asks this function again at each UpdateToolbar, so changing the variable takes
  // effect with the next call and not before.
  control->sharedButtons = [&] { return shared; };
  // Lists ids in the order of the bar, so the comparisons below check the order of the buttons as
  // well as their visibility. Actions whose data is 0 carry no command and are skipped.
  auto visibleIds = [&] {
    std::vector<UINT> ids;
    for (QAction* action : control->Bar()->actions())
      if (action->isVisible() && action->data().toUInt() != 0) ids.push_back(action->data().toUInt());
    return ids;
  };
  auto action = [&](UINT id) {
    for (QAction* a : control->Bar()->actions())
      if (a->data().toUInt() == id) return a;
    // The cast gives both returns the type QAction*. With a bare nullptr the lambda's return type
    // could not be deduced.
    return static_cast<QAction*>(nullptr);
  };
  control->UpdateToolbar();
  EXPECT_EQ(visibleIds(), (std::vector<UINT>{32826, 32822}));
  shared = true;
  control->UpdateToolbar();
  EXPECT_EQ(visibleIds(), (std::vector<UINT>{32826, 32822, 57634, 57603, 32793}));
  // The string holds more than the caption, and the button shows the part before the first line
  // break.
  EXPECT_EQ(action(57634)->text(), zui::loadString(57634).section(u'\n', 0, 0));
  EXPECT_FALSE(action(32793)->isEnabled()) << "nothing to print before clusters";

  control->SetClusterSearch(Clustered(), nullptr, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  control->UpdateToolbar();
  EXPECT_TRUE(action(57634)->isEnabled());
  EXPECT_TRUE(action(32793)->isEnabled());
}

TEST_F(VisualisationDialogTest, TheTimePeriodButtonFollowsTheTimeSearchNotTheMenusLastFilling) {
  MakeControl();
  // The menu opened on a cluster tab before any cluster was there: it offered nothing.
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  // Leaves a selector behind that has no choices. If the button took its state from this last
  // filling, it would stay disabled when a time search arrives.
  emit control->TimePeriodMenu()->aboutToShow();
  ASSERT_TRUE(control->IntervalSelector());
  ASSERT_EQ(control->IntervalSelector()->GetChoiceCount(), 0);

  // A time search arrives, as after a double-clicked cluster, and its tab shows it.
  control->SetTimeDistSuche(AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr"), {}, -1, Viertelstunde);
  control->SelectTabNotify(control->TabOfKind(VisTab::TimeDistribution));
  ASSERT_TRUE(pumpUntil([&] { return control->TimeWindow()->GetDataState() == zvis::kReady; }));
  auto* button = control->findChild<QToolButton*>(QStringLiteral("TimePeriod"));
  ASSERT_NE(button, nullptr);
  // The menu has not been opened since the time search was set, so the enabled state must come
  // from the search's own slices and not from the selector.
  EXPECT_TRUE(button->isEnabled()) << "the intervals that fit this search are offered";
  emit control->TimePeriodMenu()->aboutToShow();
  EXPECT_FALSE(control->TimePeriodMenu()->actions().isEmpty());
}

TEST_F(VisualisationDialogTest, TheSnapshotComparesSearchesInMemoryAndSkipsASelectorItCannotTake) {
  MakeControl();
  CComPtr<IZavSuche> search = Clustered();
  control->SetClusterSearch(search, nullptr, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  control->OnClusterSelection({1}, 1, false, false);
  emit control->TimePeriodMenu()->aboutToShow(); // makes the selector
  CArchive snapshot;
  control->StoreSnapshot(snapshot);
  std::int64_t first = 0;
  // The snapshot starts with the address of the cluster search as a 64-bit number. Two snapshots
  // therefore agree when they hold the same object, not when two searches have equal content. Such
  // a number means nothing outside the running program, which is why a loading archive is refused
  // below. The bytes are copied because the buffer promises no alignment.
  std::memcpy(&first, snapshot.buffer().data(), sizeof first);
  EXPECT_EQ(first, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(search.get())));
  CArchive reading(snapshot.buffer());
  EXPECT_THROW(control->StoreSnapshot(reading), CArchiveException) << "a snapshot is never read back";

  CArchive stored;
  // Serialize is the form that can be read back, unlike the snapshot. It contains the selector's
  // data, because the menu was opened above.
  control->Serialize(stored);
  CRequestPane otherPane;
  // A dialog whose menu was never opened has no selector to take the stored choices. Loading must
  // still read over them, or what follows in the archive would be taken from the wrong place.
  CZavVisualisationControlDlg other(&otherPane);
  ASSERT_EQ(other.IntervalSelector(), nullptr);
  CArchive loading(stored.buffer());
  other.Serialize(loading);
  EXPECT_TRUE(loading.atEnd()) << "the selector's data was read past";
  EXPECT_EQ(other.IntervalSelector(), nullptr);
  EXPECT_EQ(other.GetCurrentTab(), VisTab::Web) << "the tab shown is restored";
  EXPECT_EQ(other.ListWindow()->GetSelection(), std::vector<int>{1}) << "and the list's selection";
  EXPECT_TRUE(other.HasSelection()) << "the cluster selection's flag is restored";
}

TEST_F(VisualisationDialogTest, WithTheFadingOptionTheBarIsANarrowStripAndTheViewsTakeTheRest) {
  MakeControl();
  const int full = control->GetToolbarWidth();
  ASSERT_GT(full, kCollapsedToolbarWidth);
  // Changing the option alone moves nothing. The dialog reads it when the appearance is set or the
  // toolbar is updated, and the two halves of this test use one way each.
  FrameServices().PutDWORD(kOptionToolbarFadeout, 1);
  control->SetAppearance(VisAppearance{}); // an option change reaches the dialog with the colours
  EXPECT_EQ(control->GetToolbarWidth(), kCollapsedToolbarWidth);
  // The strip sits at the right edge over the full height, and the tabs get the remaining width,
  // so bar and views neither overlap nor leave a gap.
  EXPECT_EQ(control->Bar()->geometry(), QRect(control->width() - kCollapsedToolbarWidth, 0, kCollapsedToolbarWidth, control->height()));
  EXPECT_EQ(control->Tabs()->width(), control->width() - kCollapsedToolbarWidth);
  // Set back within the test, so that the full width returns here and the option does not stay on
  // after it.
  FrameServices().PutDWORD(kOptionToolbarFadeout, 0);
  control->UpdateToolbar();
  EXPECT_EQ(control->GetToolbarWidth(), full);
  EXPECT_EQ(control->Tabs()->width(), control->width() - full);
}

TEST_F(VisualisationDialogTest, TheHillsOptionPassesThroughAndIsOneWithoutTheHills) {
  MakeControl();
  control->Set3DViewOption(0);
  EXPECT_EQ(control->Get3DViewOption(), 0);
  CRequestPane otherPane;
  // Without the hills there is nothing the option could switch, so the value 0 set below is read
  // back as 1.
  CZavVisualisationControlDlg withoutHills(&otherPane, {}, {zvistab::kHills});
  withoutHills.Set3DViewOption(0);
  EXPECT_EQ(withoutHills.Get3DViewOption(), 1);
}

TEST_F(VisualisationDialogTest, TheClustersDistributionsComeFromAWorkerAndAnOlderAnswerIsDropped) {
  MakeControl();
  CComPtr<IZavSuche> search = Clustered();
  control->SetClusterSearch(search, nullptr, Viertelstunde);
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  const std::size_t before = workers.size();
  EXPECT_NE(control->GetState().clusterInterval, -1) << "the clusters' own interval";

  std::vector<std::pair<int, bool>> handedOn; // what the panes of the frame set are given
  control->intervalHandedOn = [&](int interval, bool cluster) { handedOn.emplace_back(interval, cluster); };
  // Setting the interval only notes it. ApplyClusterInterval starts the worker and tells the other
  // panes, marked true for the clusters' interval.
  control->SetClusterInterval(Monat);
  control->ApplyClusterInterval();
  ASSERT_EQ(workers.size(), before + 1) << "one worker asks every cluster";
  EXPECT_EQ(handedOn, (std::vector<std::pair<int, bool>>{{Monat, true}}));
  // The first answer has not been taken in yet at this point, so the interval already asked for
  // must be remembered to keep a second worker from starting.
  control->ApplyClusterInterval();
  EXPECT_EQ(workers.size(), before + 1) << "not twice for the same interval";
  ASSERT_TRUE(pumpUntil([&] { return control->AppliedClusterTimes() == 1; }));
  LONG clusters = 0;
  ASSERT_EQ(search->get_m_NrOfClusters(&clusters), S_OK);
  for (LONG i = 0; i < clusters; ++i) {
    CComPtr<IZavSuche> cluster;
    ASSERT_EQ(search->get_m_Cluster(i, &cluster), S_OK);
    // Read from each cluster itself and not from the dialog, which shows that the one worker
    // reached all of them.
    EXPECT_EQ(IntervalOfFirstSlice(cluster), Monat) << "cluster " << i;
  }

  control->SetClusterInterval(Jahr);
  control->ApplyClusterInterval();
  ASSERT_EQ(workers.size(), before + 2);
  // The search is replaced while the answer for Jahr is still on its way. That answer belongs to
  // clusters the dialog no longer shows.
  control->SetClusterSearch(AgencySearch(*server, session, u"Lawinengefahr"), nullptr, Viertelstunde);
  // Joined here so that the worker has done its work before events are pumped. Otherwise the count
  // below might be right merely because the answer came late. It is taken out of the list because
  // TearDown joins every thread that is left.
  workers.back().join();
  workers.pop_back();
  zuitest::pump(30);
  EXPECT_EQ(control->AppliedClusterTimes(), 1) << "the answer for the old search is dropped";

  // The time view's interval goes on as well, marked as the time view's.
  control->SetTimeDistSuche(search, {}, -1, Tag);
  control->SetTimeInterval(Stunde);
  // A request for the time view hands its interval on as well. The flag false tells the receiver
  // that it is not the clusters' interval.
  control->RequestTimeDistribution(-1, -1, false);
  ASSERT_FALSE(handedOn.empty());
  EXPECT_EQ(handedOn.back(), std::make_pair(static_cast<int>(Stunde), false));
}

TEST_F(VisualisationDialogTest, ACopyHoldsThePictureAndTheLegendOfTheTabsFamily) {
  MakeControl();
  CComPtr<IZavSuche> search = Clustered();
  control->SetClusterSearch(search, nullptr, Tag);
  control->SetTimeDistSuche(search, {}, -1, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  ASSERT_GE(control->WebWindow()->GetItemCount(), 2);
  std::unique_ptr<QMimeData> web = control->CopyData();
  ASSERT_TRUE(web);
  const QImage picture = QImage::fromData(web->data(QStringLiteral("image/png")), "PNG");
  EXPECT_EQ(picture.size(), control->WebWindow()->size());
  const QByteArray svg = web->data(QStringLiteral("image/svg+xml"));
  const QSize webSize = control->WebWindow()->size();
  EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(webSize.width()).arg(webSize.height()).toUtf8()))
      << svg.left(400).toStdString();
  EXPECT_TRUE(svg.contains("<title>Spider</title>"));
  LONG clusters = 0;
  ASSERT_EQ(search->get_m_NrOfClusters(&clusters), S_OK);
  const QStringList lines = web->text().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), clusters) << web->text().toStdString();
  CComPtr<IZavSuche> first;
  ASSERT_EQ(search->get_m_Cluster(0, &first), S_OK);
  CComBSTR description;
  first->get_m_Description(&description);
  const LONG hits = HitsOf(first);
  // The number of hits is right-aligned to four places, so 7 hits begin with three blanks, and a
  // single hit takes string 301 instead of 300. The line is built from the search itself, which
  // ties the legend to the data and not to what the view paints.
  EXPECT_EQ(lines[0], QStringLiteral("%1 %2 - %3")
                          .arg(hits, 4)
                          .arg(zui::loadString(hits == 1 ? 301 : 300))
                          .arg(QString::fromStdU16String(std::u16string(description.view()))));
  const QByteArray rtf = web->data(QStringLiteral("text/rtf"));
  EXPECT_TRUE(rtf.startsWith("{\\rtf"));
  EXPECT_TRUE(rtf.contains("{\\*\\shppict {\\pict\\pngblip\\picwgoal10000\\pichgoal"));
  EXPECT_TRUE(rtf.endsWith("}"));
  EXPECT_EQ(web->data(QStringLiteral("application/rtf")), rtf);
  EXPECT_TRUE(control->PrintLegend().contains(lines[0])) << "the printout lists the clusters too, from the search";

  control->SelectTabNotify(control->TabOfKind(VisTab::TimeDistribution));
  ASSERT_TRUE(pumpUntil([&] { return control->TimeWindow()->GetDataState() == zvis::kReady; }));
  std::unique_ptr<QMimeData> time = control->CopyData();
  ASSERT_TRUE(time);
  ULONG slices = 0;
  // The same search has both clusters and slices. Comparing the number of lines with the slices,
  // and looking for the first cluster's description, shows which family the legend came from.
  ASSERT_EQ(search->get_m_NrOfTimeSlices(&slices), S_OK);
  EXPECT_EQ(time->text().split(u'\n', Qt::SkipEmptyParts).size(), static_cast<qsizetype>(slices))
      << "the time tab's legend: its slices, not the clusters";
  EXPECT_FALSE(time->text().contains(QString::fromStdU16String(std::u16string(description.view()))));
  EXPECT_TRUE(control->PrintLegend().contains(time->text().split(u'\n', Qt::SkipEmptyParts).value(0)))
      << "the time tab prints its slices";

  // Kind 7 is the one not named here, and it has no tab without geocoding, so the dialog ends up
  // with no tab at all.
  MakeControl({3, 1, 2, 5, 4});
  EXPECT_FALSE(control->CopyData()) << "no tab, nothing to copy";
  EXPECT_FALSE(control->CopyToClipboard());
}

// The copy on the clipboard makes its formats at the paste: they must be the
// bytes the eager copy gives of the same view, and stay those of the moment
// of the copy when the view changes or goes away before the paste.
TEST_F(VisualisationDialogTest, ACopyPastesLaterTheBytesOfTheViewAtTheCopy) {
  MakeControl();
  CComPtr<IZavSuche> search = Clustered();
  control->SetClusterSearch(search, nullptr, Tag);
  control->SetTimeDistSuche(search, {}, -1, Tag);
  // Asks for the data of each announced format, which makes the copy produce them all. It is
  // therefore called on the kept copies only after the dialog is gone.
  auto formatsOf = [](const QMimeData& data) {
    std::map<QString, QByteArray> bytes;
    for (const QString& format : data.formats()) bytes[format] = data.data(format);
    return bytes;
  };
  // These live outside the loop because they have to outlast the dialog. The bytes beside them
  // come from the eager copies made while the view was unchanged.
  std::unique_ptr<QMimeData> landscapeCopy;
  std::map<QString, QByteArray> landscapeBytes;
  std::unique_ptr<QMimeData> listCopy, timeCopy; // their drawing data copied too, not painted at the copy
  std::map<QString, QByteArray> listBytes, timeBytes;
  QSize landscapeSize;
  // The landscape, the web, the list and the time chart copy their drawing data.
  for (VisTab kind : {VisTab::Landscape, VisTab::Web, VisTab::ClusterList, VisTab::TimeDistribution}) {
    SCOPED_TRACE(static_cast<int>(kind));
    control->SelectTabNotify(control->TabOfKind(kind));
    ASSERT_TRUE(pumpUntil([&] { return control->CurrentView()->GetDataState() == zvis::kReady; }));
    // The landscape still moves after its data is ready. Copies taken while it grows could show
    // different moments, and comparing their bytes would then say nothing.
    ASSERT_TRUE(pumpUntil([&] { return !control->LandscapeWindow()->IsGrowing(); }));
    IGenericVisualisationWnd* view = control->CurrentView();
    std::unique_ptr<QMimeData> lazy = control->CopyData();
    ASSERT_TRUE(lazy);
    const bool time = kind == VisTab::TimeDistribution;
    // Made directly after the lazy copy without pumping events in between, so both describe the
    // same state of the view.
    const std::unique_ptr<QMimeData> eager = zvisexp::CopyOfView(
        *view, view->m_pWnd->size(), control->TabCaption(control->GetCurSel()),
        zvisexp::BuildVisualisationText(search, time ? zvisexp::kTimeForm : zvisexp::kClusterForm));
    ASSERT_TRUE(eager);
    EXPECT_EQ(lazy->formats(), eager->formats());
    const std::map<QString, QByteArray> bytes = formatsOf(*eager);
    for (const auto& [format, data] : bytes) {
      EXPECT_FALSE(data.isEmpty()) << format.toStdString();
      EXPECT_TRUE(lazy->data(format) == data) << format.toStdString() << ": " << lazy->data(format).size()
                                              << " bytes against " << data.size();
    }
    EXPECT_EQ(lazy->text(), eager->text());
    if (kind == VisTab::Landscape) {
      // A second copy is taken because the comparison above has already made the formats of the
      // first. This one is asked for its data only when the dialog no longer exists.
      landscapeCopy = control->CopyData();
      landscapeBytes = bytes;
      landscapeSize = view->m_pWnd->size();
    }
    if (kind == VisTab::ClusterList) {
      listCopy = control->CopyData();
      listBytes = bytes;
    }
    if (kind == VisTab::TimeDistribution) {
      timeCopy = control->CopyData();
      timeBytes = bytes;
    }
  }

  // The landscape changes (another size and other clusters), then its dialog is gone: the copy pastes as copied.
  control->SelectTabNotify(control->TabOfKind(VisTab::Landscape));
  control->resize(500, 300);
  control->SetClusterSearch(AgencySearch(*server, session, u"Lawinengefahr"), nullptr, Tag);
  zuitest::pump(30);
  // From here on no view is left to paint from. A copy that held on to the window and not to its
  // drawing data could not give these bytes.
  control.reset();
  ASSERT_TRUE(landscapeCopy);
  EXPECT_EQ(formatsOf(*landscapeCopy), landscapeBytes);
  ASSERT_TRUE(listCopy);
  EXPECT_EQ(formatsOf(*listCopy), listBytes) << "the list's copy holds its rows, not the window";
  ASSERT_TRUE(timeCopy);
  EXPECT_EQ(formatsOf(*timeCopy), timeBytes) << "the time chart's copy holds its bars, not the window";
  const QImage picture = QImage::fromData(landscapeCopy->data(QStringLiteral("image/png")), "PNG");
  EXPECT_EQ(picture.size(), landscapeSize) << "the picture of the window at the copy";
}

// A week's period is two lines under its bar; in the description every slice
// must stay one line, or a pasted legend breaks apart.
TEST_F(VisualisationDialogTest, TheDescriptionOfWeeksKeepsEachPeriodOnOneLine) {
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  ASSERT_TRUE(search);
  ULONG slices = 0;
  ErrorLevel level = StopOp;
  ASSERT_EQ(search->FetchTimeDistribution(Woche, &slices, &level), S_OK);
  ASSERT_GT(slices, 0u);
  const QString text = zvisexp::BuildVisualisationText(search, zvisexp::kTimeForm);
  EXPECT_FALSE(text.contains(u'\r') || text.contains(u'\n')) << text.toStdString();
  // Each slice begins with this mark, so splitting at it gives one entry per slice once the empty
  // part before the first mark is skipped.
  const QStringList lines = text.split(QStringLiteral("\u00BFBR"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(slices));
  // The week and its year, a blank where the line broke, then its first and last day.
  const QRegularExpression week(
      QStringLiteral(R"(^[ \d]{3}\d Articles? - Calendar week \d+ - \d{4} \d{1,2}\. \w+ \d{4} - \d{1,2}\. \w+ \d{4}$)"));
  // The count fills four places of blanks and digits, followed by the week, its year and two full
  // dates. A period still broken in two would not match, since the pattern wants a blank after the
  // year.
  for (const QString& line : lines) EXPECT_TRUE(week.match(line).hasMatch()) << line.toStdString();
}

TEST(VisualisationOutputOffer, TheListSavesAtItsOwnSizeTheOthersAtThreeWidths) {
  using Sizes = std::vector<std::pair<int, int>>;
  EXPECT_EQ(PictureSizesFor(static_cast<int>(VisTab::ClusterList), QSize(300, 700)), (Sizes{{300, 700}}));
  // The height follows the width in the view's proportions: 1600 * 450 / 800 = 900, 1024 * 450 /
  // 800 = 576 and 640 * 450 / 800 = 360.
  EXPECT_EQ(PictureSizesFor(static_cast<int>(VisTab::Web), QSize(800, 450)),
            (Sizes{{1600, 900}, {1024, 576}, {640, 360}}));
  EXPECT_EQ(PictureSizesFor(static_cast<int>(VisTab::Landscape), QSize(3, 1)), (Sizes{{1600, 533}, {1024, 341}, {640, 213}}))
      << "integer division";
  // A width of 0 would be the divisor in that calculation, so it has to be caught before, and no
  // size is offered.
  EXPECT_TRUE(PictureSizesFor(static_cast<int>(VisTab::Web), QSize(0, 0)).empty()) << "a view without size";
}

// The options pane lists the views that are ready, the shown one chosen;
// a save also gets their sizes and the file name.
TEST_F(VisualisationDialogTest, TheOutputOfferListsTheReadyViews) {
  MakeControl();
  CComPtr<IZavSuche> search = Clustered();
  control->SetClusterSearch(search, nullptr, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  const QStringList ready = control->OfferedVisualisations();
  ASSERT_TRUE(ready.contains(QStringLiteral("Spider")));
  COutputOptions save;
  // The second argument tells a print from a save. The save gets sizes and a file name for the
  // pictures, while the print further down gets the same views without them.
  control->FillOutputOptions(save, false);
  EXPECT_EQ(save.VisType, CString(u"Spider"));
  ASSERT_EQ(save.visTypes.size(), static_cast<std::size_t>(ready.size()));
  // Names and sizes belong together by position, so both lists must be equally long before the
  // index found for one is used on the other.
  ASSERT_EQ(save.visSizes.size(), save.visTypes.size());
  const auto web = std::find(save.visTypes.begin(), save.visTypes.end(), CString(u"Spider")) - save.visTypes.begin();
  const QSize size = control->GetView(static_cast<int>(VisTab::Web))->m_pWnd->size();
  EXPECT_EQ(save.visSizes[static_cast<std::size_t>(web)], PictureSizesFor(static_cast<int>(VisTab::Web), size));
  EXPECT_EQ(save.fileNames[3], zui::loadCString(766));
  COutputOptions print;
  control->FillOutputOptions(print, true);
  EXPECT_EQ(print.visTypes, save.visTypes);
  EXPECT_TRUE(print.visSizes[0].empty()) << "a print writes no picture file";
  EXPECT_TRUE(print.fileNames[3].IsEmpty());
  // The print takes the view chosen among those offered, else the one shown.
  const int webTab = control->TabOfKind(VisTab::Web);
  EXPECT_EQ(control->PrintedTab(QStringLiteral("Spider")), webTab);
  // A name that is not among the offered views falls back to the tab shown, so a print still has a
  // view to take.
  EXPECT_EQ(control->PrintedTab(QStringLiteral("Nirgends")), control->GetCurSel());
  EXPECT_EQ(control->PrintLegend(webTab).value(0), QStringLiteral("Spider"));
}

TEST_F(VisualisationDialogTest, SaveWritesThePictureBesideTheLegendAndRecordsAFailedPicture) {
  MakeControl();
  CComPtr<IZavSuche> search = Clustered();
  control->SetClusterSearch(search, nullptr, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::Web));
  ASSERT_TRUE(control->OfferedVisualisations().contains(QStringLiteral("Spider")));
  QTemporaryDir dir;
  // Runs one save with a target of its own, so no error report carries over from the save before.
  // The format comes from the name's suffix, and the picture goes beside the file under the same
  // base name with the ending bmp.
  auto save = [&](const QString& name, DWORD width, const QString& type, QString* report = nullptr) {
    COutputTarget target;
    // An empty name must stay an empty path. Joined with the folder it would become the folder's
    // own path, and the case without a file name would not be tested.
    target.Options().targetPath = name.isEmpty() ? QString() : dir.filePath(name);
    target.Options().formats = QStringList{QFileInfo(name).suffix()};
    target.Options().VisSize = width;
    target.Options().VisText = 1;
    target.Options().VisType = CString(type.toStdU16String());
    const int result = control->SaveAs(target);
    // The target is closed before the report is taken and before a test reads the files it wrote.
    target.Close();
    if (report) *report = target.GetErrorReport();
    return result;
  };
  auto read = [&](const QString& name) {
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };

  EXPECT_EQ(save(QString(), 800, QStringLiteral("Spider")), -1) << "no file name";
  EXPECT_EQ(save(QStringLiteral("none.txt"), 800, QString()), 0) << "no visualisation chosen: nothing";
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.txt"))));

  EXPECT_EQ(save(QStringLiteral("text.txt"), 0, QStringLiteral("Spider")), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("text.bmp")))) << "width 0: no picture";
  CComPtr<IZavSuche> first;
  ASSERT_EQ(search->get_m_Cluster(0, &first), S_OK);
  CComBSTR description;
  first->get_m_Description(&description);
  EXPECT_TRUE(QString::fromUtf8(read(QStringLiteral("text.txt"))).contains(QString::fromStdU16String(std::u16string(description.view()))))
      << "but the legend";

  EXPECT_EQ(save(QStringLiteral("both.rtf"), 800, QStringLiteral("Spider")), 0);
  const QImage picture(dir.filePath(QStringLiteral("both.bmp")), "BMP");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), 800);
  // The height is worked out in whole numbers from the view's proportions, as for the offered
  // sizes, so the test must multiply before it divides.
  EXPECT_EQ(picture.height(), 800 * control->WebWindow()->height() / control->WebWindow()->width());
  EXPECT_TRUE(read(QStringLiteral("both.rtf")).startsWith("{\\rtf"));

  // A folder of that name makes writing the picture fail while the text file beside it can still
  // be written. The failure goes into the target's report and does not change the result, which
  // stays 0.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked.bmp"))); // the picture's name is taken by a folder
  QString report;
  EXPECT_EQ(save(QStringLiteral("blocked.txt"), 640, QStringLiteral("Spider"), &report), 0) << "the legend is still written";
  EXPECT_TRUE(report.contains(zui::loadString(302))) << report.toStdString();
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("blocked.txt"))));
}

// A message that joins a clustered search while the program runs: the server
// reports it at its next poll, the band offers the refresh, and the refresh
// clusters the search with it.
TEST(VisualisationFeedTest, AMessageJoiningAClusteredSearchShowsTheBandAndTheRefreshTakesItIn) {
  // This test stands outside the fixture, so it sets the language and starts a server itself, one
  // that polls often enough to notice a message during the test.
  zui::setLanguage(zui::Language::English);
  std::unique_ptr<CServerSession> server = CServerSession::StartPolledEverySecond();
  ASSERT_TRUE(server->SignedIn());
  AddClusterStories(*server);
  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
  CRequestPane pane;
  CZavVisualisationControlDlg control(&pane);
  pane.resize(700, 400);
  control.resize(700, 400);
  pane.show();
  control.show();
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  // Used for both clusterings. The state starts as NotClustered in each call, so a query that
  // fails keeps the wait going.
  auto clustered = [&] {
    ClusterStateType state = NotClustered;
    search->get_m_ClusterState(&state);
    return state == ClusteringAvail;
  };
  ErrorLevel level = StopOp;
  ASSERT_EQ(search->StartClustering(Tag, &level), S_OK);
  ASSERT_TRUE(pumpUntil(clustered));
  control.SetClusterSearch(search, nullptr, Tag);
  control.SelectTabNotify(control.TabOfKind(VisTab::Web));
  control.SetViewsReady(true);
  EXPECT_TRUE(control.HintText().isEmpty());

  server->AddMessage("DPA", "Gletscherbahn in Arosa eröffnet", {"ORT=Arosa"});
  // The stories alone give 7 hits for these words, so the eighth is the message just added. The
  // limit is raised because the hit arrives with a poll and not with the call.
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(search) == 8; }, 30000)) << "the poll reports the new hit";
  control.OnNewTreffer(search); // as the pane passes the search's event on
  EXPECT_TRUE(control.HintText().startsWith(QStringLiteral("New articles (Clustering: ")));
  EXPECT_TRUE(control.HintBand()->isVisible());
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&control), QStringLiteral("visualisation_new_hits_band")).isEmpty());

  zui::sendAppMessage(&control, WM_HTMLLINK, 1, 0);
  ASSERT_EQ(pane.Count(WM_VIS_STARTCLUSTERING), 1);
  // The pane here merely records the request, so the test has to start the clustering itself
  // before the views can be rebuilt.
  ASSERT_EQ(search->StartClustering(Tag, &level), S_OK); // what the pane does with the request
  ASSERT_TRUE(pumpUntil(clustered));
  control.UpdateClusterViews(true, false);
  EXPECT_TRUE(control.HintText().isEmpty()) << "rebuilt with the new hit";
  EXPECT_FALSE(control.HintBand()->isVisible());
  EXPECT_GE(control.WebWindow()->GetItemCount(), 2);
}

} // namespace
