// The visualisation pane's host against zavserver: the view tab kept per
// recherche type, the automatic clustering of a search when the pane is
// open, the cluster and time-slice requests of the views and the messages
// that need the view or the document, and, in a layout, the entity pane
// following the visualisation.
#include "PaneSearches.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/SearchTabLayout.h"
#include "SearchPanes/DlgVisualisation.h"
#include "ServerPaneSettings.h"
#include "Output/OutputOptions.h"
#include "app/bridges/AppWorkers.h"
#include "Visualisation/ClusterLandscapeWnd.h"
#include "Visualisation/ClusterListWnd.h"
#include "Visualisation/TimeDistWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QTabBar>

namespace {

using zuitest::pumpUntil;

// One signed-in server session serves the whole suite, while each test gets its own recherche
// session in SetUp. The tests drive a pane through its public methods and messages, then read the
// outcome from the search objects, the pane's controls and the stored settings.
class VisualisationTest : public ::testing::Test {
 protected:
  // The session is released from its smart pointer into a static raw pointer, so it lives until
  // TearDownTestSuite deletes it. The stories must be added before any test searches, since the
  // expected hit counts, such as 7 for the two-term search, depend on them.
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::German);
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server); // the server's own limit lets their searches cluster by themselves
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override { ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK); }
  CComPtr<IZavSuche> Search(const char16_t* term) { return AgencySearch(*server, session, term); }
  static ClusterStateType StateOf(IZavSuche* search) {
    // Preset, so that a call that fails without writing the state reads as not clustered.
    ClusterStateType state = NotClustered;
    search->get_m_ClusterState(&state);
    return state;
  }
  static LONG Hits(IZavSuche* search) { return HitsOf(search); }
  // The pane is created without a parent, so it has neither a main view nor a document around it.
  // The refusals of the save, back and print messages rest on this. The caller owns the pane.
  std::unique_ptr<CDlgVisualisation> MakePane() {
    auto pane = std::make_unique<CDlgVisualisation>();
    pane->resize(600, 300);
    pane->CreateDlg(nullptr);
    pane->show();
    return pane;
  }
  // Sends a message with the record's address as its LPARAM and hands back the handler's answer, 1
  // for done and 0 for refused in these tests. The record stays the caller's. The cast hides its
  // type from the compiler, so Record has to be the type the handler expects for that message.
  template <class Record>
  static LRESULT Send(CDlgVisualisation& pane, UINT message, const Record* record) {
    return zui::sendAppMessage(&pane, message, 0, reinterpret_cast<LPARAM>(record));
  }

  static CServerSession* server;
  // Built anew with each test's fixture object, which googletest constructs after SetUpTestSuite,
  // so the server pointer is already set when this initialiser uses it.
  ServerPaneSettings settings{server->Connection()};
  CComPtr<IZavRechercheAgentur> session;
};
CServerSession* VisualisationTest::server = nullptr;

TEST_F(VisualisationTest, TheViewTabShownLastIsKeptPerRechercheType) {
  auto pane = MakePane();
  QTabBar* tabs = pane->Control()->Tabs();
  // Stored before the pane ever shows type 4, so the tab 2 expected further down can only come
  // from the settings and not from an earlier pick.
  settings.visTypes[4] = 2;
  pane->SetDisplayMode(0);
  tabs->setCurrentIndex(3); // the user picks the web
  EXPECT_EQ(settings.visTypes[0], 3);
  pane->SetDisplayMode(1);
  EXPECT_EQ(tabs->currentIndex(), 0) << "nothing stored for all sources: the first tab";
  // Asked with count, because indexing a map would itself create the entry whose absence is
  // checked.
  EXPECT_EQ(settings.visTypes.count(1), 0u) << "restoring a tab stores nothing";
  pane->SetDisplayMode(0);
  EXPECT_EQ(tabs->currentIndex(), 3);
  EXPECT_FALSE(pane->SetDisplayMode(4)) << "alarms keep their tabs";
  EXPECT_EQ(tabs->currentIndex(), 2) << "but still get their stored tab";
  pane->SetDisplayMode(7);
  EXPECT_EQ(tabs->currentIndex(), 2) << "no recherche type: no stored tab";
  // A pick while type 7 is active, to show that such a type is not only without a stored tab but
  // also gets none written.
  tabs->setCurrentIndex(4);
  EXPECT_EQ(settings.visTypes.count(7), 0u);
  // Returning to type 0 restores tab 3, which makes the following step to tab 0 a real change.
  // QTabBar signals only changes, so picking the tab already shown would tell the pane nothing and
  // the stored value would stay.
  pane->SetDisplayMode(0);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(settings.visTypes.count(0), 0u) << "the first tab deletes the value";
}

TEST_F(VisualisationTest, AQualifyingSearchIsClusteredByItselfOnlyWhenThePaneIsOpen) {
  // Each case varies one condition against the first row: paneState 1 is an open pane and 0 a
  // closed one, type is the recherche type, and kind is the list kind handed to SetSuche.
  const struct {
    const char* what;
    int type;
    DWORD paneState;
    int kind;
    bool clustered;
  } cases[] = {
      {"open, a new search", 0, 1, 0, true},
      {"closed", 0, 0, 0, false},
      {"events are never clustered", 2, 1, 0, false},
      {"a cluster step keeps its clusters", 0, 1, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto pane = MakePane();
    // The placement is stored under the type and the pane's name, and has to be in place before
    // SetSuche, which is where the pane decides whether to cluster.
    FrameServices().PutDlgPlacement(c.type, QStringLiteral("Visualisation"), c.paneState);
    pane->SetDisplayMode(static_cast<unsigned>(c.type));
    CComPtr<IZavSuche> search = Search(u"Gletscherbahn ODER Lawinengefahr");
    ASSERT_EQ(Hits(search), 7);
    // Kind 2 stands for a list made from clusters, so it also gets a search those clusters came
    // from. The same object serves for both here, as only the decision to cluster is tested.
    pane->SetSuche(search, c.kind == 2 ? search.get() : nullptr, c.kind, nullptr, nullptr);
    // Clustering finishes later, with its result arriving through the event loop, so the state is
    // polled while events are pumped.
    if (c.clustered) EXPECT_TRUE(pumpUntil([&] { return StateOf(search) == ClusteringAvail; }));
    else EXPECT_EQ(StateOf(search), NotClustered);
    // The placement outlives the pane, so it is put back to closed. Otherwise the next case, or
    // another test, would start with an open pane.
    FrameServices().PutDlgPlacement(c.type, QStringLiteral("Visualisation"), 0);
  }
}

TEST_F(VisualisationTest, ClusterRequestsNarrowTheSearchAndRefuseIndicesOutsideIt) {
  auto pane = MakePane();
  pane->SetDisplayMode(0);
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn ODER Lawinengefahr");
  pane->SetSuche(search, nullptr, 0, nullptr, nullptr);
  // The cluster views ask for the clusters of the whole search.
  pane->Control()->ClusterSelection({});
  ASSERT_TRUE(pumpUntil([&] { return StateOf(search) == ClusteringAvail; }));
  LONG clusters = 0;
  ASSERT_EQ(search->get_m_NrOfClusters(&clusters), S_OK);
  // Two clusters are the least that work here: with only one, the chosen cluster could hold all 7
  // hits and the check for fewer hits would fail.
  ASSERT_GE(clusters, 2);
  EXPECT_TRUE(pane->PlaceholderText().isEmpty()) << "the first tab shows the landscape";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(pane.get()), QStringLiteral("visualisation_pane")).isEmpty());

  // Valid indices run from 0 to clusters - 1. With three clusters this asks for 0 and 3, one valid
  // and one just past the end, and the request is refused as a whole instead of being cut down to
  // its valid part.
  const ClusterChoice outside{search, Tag, {0, static_cast<int32_t>(clusters)}};
  EXPECT_EQ(Send(*pane, WM_VIS_RECLUSTER, &outside), 0);
  EXPECT_EQ(pane->GetSuche(), search.get()) << "a refused request changes nothing";
  const ClusterChoice first{search, Tag, {0}};
  EXPECT_EQ(Send(*pane, WM_VIS_RECLUSTER, &first), 1);
  ASSERT_TRUE(pane->GetSuche());
  EXPECT_NE(pane->GetSuche(), search.get()) << "the pane's search is the chosen cluster's hits";
  EXPECT_LT(Hits(pane->GetSuche()), 7);
  EXPECT_NE(StateOf(pane->GetSuche()), NotClustered) << "and is clustered in its turn";
  EXPECT_EQ(pane->GetClusterSearch(), pane->GetSuche());

  ULONG slices = 0;
  ErrorLevel level = StopOp;
  // Fetched directly on the whole search, not through the pane, so that there are slices for the
  // indices below to refer to. One slice is enough, as 0 is the highest index used.
  ASSERT_EQ(search->FetchTimeDistribution(Viertelstunde, &slices, &level), S_OK);
  ASSERT_GE(slices, 1u);
  // A range is a first and a last slice, both included: 0, 0 is the single slice 0, one index
  // alone is no range, and -1, 0 begins ahead of the first slice. The last is refused as a
  // selection but accepted as a time range.
  const TimeSliceRange single{search, Tag, {0}};
  const TimeSliceRange pair{search, Tag, {0, 0}};
  const TimeSliceRange before{search, Tag, {-1, 0}};
  EXPECT_EQ(Send(*pane, WM_VIS_TIMESELECTION, &single), 0) << "a range needs two slices";
  EXPECT_EQ(Send(*pane, WM_VIS_TIMESELECTION, &before), 0) << "list mode 4 starts at a slice";
  EXPECT_EQ(Send(*pane, WM_VIS_TIMESELECTION, &pair), 1);
  EXPECT_EQ(pane->Control()->GetSucheKind(), 4);
  EXPECT_EQ(Send(*pane, WM_VIS_TIMERANGE, &before), 1) << "a range may start before the first slice";

  // What needs the main view or the document is refused without them; the list layout is kept.
  const QString layout = QStringLiteral("0;300;1;70;3;-300;");
  EXPECT_EQ(Send(*pane, WM_VIS_LISTLAYOUT, &layout), 1);
  EXPECT_EQ(settings.listLayout, layout);
  // A null pointer gives the template nothing to deduce from, so the record type is named. The
  // message is refused when there is no layout to store.
  EXPECT_EQ(Send<QString>(*pane, WM_VIS_LISTLAYOUT, nullptr), 0);
  for (UINT message : {WM_VIS_SAVESTATE, WM_VIS_BACK, WM_VIS_SAVEAS, WM_VIS_PRINT})
    EXPECT_EQ(Send<void>(*pane, message, nullptr), 0) << std::hex << message;
}

// The program's search threads, on which a pane's time distribution is fetched.
class CStepSearchWorkers : public IAppWorkers {
 public:
  // Registers itself for the whole program, so panes made from here on fetch on these threads.
  // Only one such object should exist at a time, since the destructor resets the registration to
  // null.
  CStepSearchWorkers() { SetAppWorkers(this); }
  ~CStepSearchWorkers() override {
    // Waits while the object is still registered and its members still exist, because a running
    // fetch may use both.
    m_search.WaitForAll();
    SetAppWorkers(nullptr);
  }
  CAppThreadHandler& SearchThreads() override { return m_search; }
  CAppThreadHandler& AttachmentThreads() override { return m_attachments; }
  CSemaphore& YieldMutex() override { return m_yield; }
  CMutex& SyncMutex() override { return m_sync; }
  void SetWorkerPhaseHook(std::function<void(WorkerPhase)>) override {}
  void CancelViewOperation() override {}

 private:
  // Declared ahead of the two thread handlers that take its address: members are built in this
  // order and destroyed in reverse, so the semaphore outlives both.
  CSemaphore m_barrier{1, 1};
  CAppThreadHandler m_search{&m_barrier, nullptr};
  CAppThreadHandler m_attachments{&m_barrier, nullptr};
  CSemaphore m_yield{1, 1};
  CMutex m_sync;
};

// A step of the history whose list shows the hits of a selection gets a
// fresh pane: the views still mark the chosen cluster, so sub clusters can be
// made at once, and a chosen range of time can be restricted further.
TEST_F(VisualisationTest, AStepOfASelectionKeepsItMarkedAndOffersSubClustersAndItsPeriod) {
  CStepSearchWorkers workers; // outlives the panes: their fetches end before the threads go
  auto pane = MakePane();
  pane->SetDisplayMode(0);
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn ODER Lawinengefahr");
  pane->SetSuche(search, nullptr, 0, nullptr, nullptr);
  pane->Control()->ClusterSelection({});
  ASSERT_TRUE(pumpUntil([&] { return StateOf(search) == ClusteringAvail; }));
  LONG clusters = 0;
  ASSERT_EQ(search->get_m_NrOfClusters(&clusters), S_OK);
  ASSERT_GE(clusters, 2);
  CComPtr<IZavSuche> chosen;
  // The selection is kept in the search object, so it is emptied before cluster 1 is added.
  // DoClusterSelection then yields a separate search with that cluster's hits, and the original
  // keeps its clusters.
  ASSERT_EQ(search->ClearClusterSelection(), S_OK);
  ASSERT_EQ(search->AddClusterSelection(1), S_OK);
  ASSERT_EQ(search->DoClusterSelection(&chosen), S_OK);
  ASSERT_TRUE(chosen);

  auto clusterStep = MakePane();
  clusterStep->SetDisplayMode(0);
  // The first search is the one whose hits are listed, the second the one the choice was made in.
  // Kind 2 tells the pane that clusters were chosen, so it can mark them in the second search's
  // views.
  clusterStep->SetSuche(chosen, search, 2, nullptr, nullptr);
  CZavVisualisationControlDlg& control = *clusterStep->Control();
  control.SelectTabNotify(control.TabOfKind(VisTab::Landscape));
  EXPECT_EQ(control.GetClusterSearch(), search.get()) << "the views show the clusters the choice came from";
  // No one clicked in this pane. The index 1 comes from the selection still held by the search,
  // and both cluster views have to show it.
  EXPECT_EQ(control.LandscapeWindow()->GetSelection(), std::vector<int>{1});
  EXPECT_EQ(control.ListWindow()->GetSelection(), std::vector<int>{1});
  EXPECT_TRUE(control.HasSelection());
  // The same command number serves both kinds of view: its text is string 467 while a cluster view
  // is shown and string 469 on the time tab. Here and below, the update is asked first and the
  // command run afterwards.
  zui::CmdUI subClusters(32822);
  ASSERT_TRUE(control.OnUpdateCommand(subClusters));
  EXPECT_EQ(subClusters.text().value_or(QString()), zui::loadString(467));
  EXPECT_TRUE(subClusters.enabled()) << "one click is enough for sub clusters";
  // The command clusters the step's own search, the chosen cluster's hits, and the views show those clusters.
  ASSERT_TRUE(control.OnCommand(32822));
  EXPECT_TRUE(pumpUntil([&] { return StateOf(chosen) == ClusteringAvail; }));
  EXPECT_EQ(control.GetClusterSearch(), chosen.get());
  EXPECT_EQ(StateOf(search), ClusteringAvail) << "the search the choice came from keeps its clusters";
  // Reuses the pane with no second search and kind 0, which has to drop the sub search left by the
  // step before.
  clusterStep->SetSuche(search, nullptr, 0, nullptr, nullptr);
  EXPECT_FALSE(control.GetSubSuche()) << "a search of its own has no selection to keep";

  // The range of slices 0..0 of the search's distribution, as the history makes it.
  ULONG slices = 0;
  ErrorLevel level = StopOp;
  // SelectRange takes slice indices, so the distribution they count in is fetched first, in the
  // same interval the pane uses.
  ASSERT_EQ(search->FetchTimeDistribution(Tag, &slices, &level), S_OK);
  ASSERT_GE(slices, 1u);
  CComPtr<IZavSuche> range;
  ASSERT_EQ(search->SelectRange(0, 0, &range), S_OK);
  ASSERT_TRUE(range);
  ASSERT_GT(Hits(range), 0);
  auto rangeStep = MakePane();
  rangeStep->SetDisplayMode(0);
  const int from = 0, to = 0;
  // Kind 3 is a range of time and comes with its first and last slice, passed by address. The
  // other kinds pass null for both.
  rangeStep->SetSuche(range, search, 3, &from, &to);
  CZavVisualisationControlDlg& timeControl = *rangeStep->Control();
  timeControl.SelectTabNotify(timeControl.TabOfKind(VisTab::TimeDistribution));
  // The fetch runs on a search thread and its answer comes back through the event loop, so the
  // test has to pump. If it never becomes ready, the window's text for a failed fetch is printed.
  ASSERT_TRUE(pumpUntil([&] { return timeControl.TimeWindow()->GetDataState() == zvis::kReady; }))
      << timeControl.TimeWindow()->GetText(zvis::kHintFailed).toStdString();
  EXPECT_TRUE(timeControl.TimeWindow()->HasSelection()) << "the chosen range stays marked";
  zui::CmdUI restrict(32822);
  ASSERT_TRUE(timeControl.OnUpdateCommand(restrict));
  EXPECT_EQ(restrict.text().value_or(QString()), zui::loadString(469));
  EXPECT_TRUE(restrict.enabled());
  EXPECT_TRUE(timeControl.CanRestrictToPeriod());
  // The command lists the step's period: its own distribution, the search of the range.
  ASSERT_TRUE(timeControl.OnCommand(32822));
  // The step came in as kind 3, and the command turns it into kind 4, the list made from a
  // selection of slices. Its distribution is then that of the range itself, no longer that of the
  // wider search.
  EXPECT_TRUE(pumpUntil([&] { return timeControl.GetSucheKind() == 4; }));
  EXPECT_EQ(timeControl.GetTimeDistSearch(), range.get());
}

// The time tab shown has nothing yet (no worker fetches it here), the
// clusters have: the pane still offers its views for saving and printing.
TEST_F(VisualisationTest, AnyReadyViewIsOfferedForOutputNotOnlyTheOneShown) {
  auto pane = MakePane();
  pane->SetDisplayMode(0);
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn ODER Lawinengefahr");
  pane->SetSuche(search, nullptr, 0, nullptr, nullptr);
  DWORD parts = kPartVisualisation;
  EXPECT_FALSE(pane->AddOutputParts(parts)) << "nothing clustered yet";
  pane->Control()->ClusterSelection({});
  ASSERT_TRUE(pumpUntil([&] { return StateOf(search) == ClusteringAvail; }));
  pane->Control()->SelectTabNotify(pane->Control()->TabOfKind(VisTab::TimeDistribution));
  // Secures the premise: were the time view ready too, the offer below would not show that a view
  // other than the visible one counts.
  ASSERT_NE(pane->Control()->TimeWindow()->GetDataState(), zvis::kReady);
  parts = kPartVisualisation;
  EXPECT_TRUE(pane->AddOutputParts(parts));
  COutputOptions offer;
  pane->AddOutputOffer(offer, false);
  ASSERT_FALSE(offer.visTypes.empty());
  EXPECT_EQ(offer.VisType, offer.visTypes.front()) << "the first view that has something is chosen";
}

// An entity pane that writes down what the visualisation tells it.
class FakeEntityPane : public CZavDialogBase, public IEntityPane {
 public:
  void RefreshPresentation() override {}
  void SetEntityState(const QVariant&) override {}
  int GetSelectedPage() override { return 0; }
  void SelectPage(int) override {}
  void SetSuche(IUnknown* search, IUnknown* second, int kind) override {
    // Pointers are written down only as 1 for given and 0 for null, so a list search, a second
    // search and kind 3 read as SetSuche 1 1 3.
    calls << QStringLiteral("SetSuche %1 %2 %3").arg(int(search != nullptr)).arg(int(second != nullptr)).arg(kind);
  }
  void OnSearchChanged(IUnknown*) override { calls << QStringLiteral("OnSearchChanged"); }
  void OnNewTreffer(IUnknown* search, int count) override {
    calls << QStringLiteral("OnNewTreffer %1 %2").arg(int(search != nullptr)).arg(count);
  }
  void SetClusterViewsHidden(bool hidden) override { calls << QStringLiteral("SetClusterViewsHidden %1").arg(int(hidden)); }
  void BeginRefresh(bool keep) override { calls << QStringLiteral("BeginRefresh %1").arg(int(keep)); }
  bool SetDisplayMode(unsigned mode) override {
    calls << QStringLiteral("SetDisplayMode %1").arg(mode);
    // Passed on to the base after recording, so the fake keeps a display mode like a real pane.
    return CZavDialogBase::SetDisplayMode(mode);
  }
  // One list for all calls, so a single comparison checks their arguments, their order and that
  // none is extra.
  QStringList calls;
};

// Maps the frame numbers used in the test's layout to widgets, and gives null for any other
// number. Widgets it creates are deleted through DestroyFrame, so the factory has to outlive the
// layout built with it.
class EntityFactory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 142: return new CDlgVisualisation;
      case 698: return new FakeEntityPane;
      case 177: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

TEST_F(VisualisationTest, TheEntityPaneFollowsTheVisualisation) {
  FMSelectTheme(0);
  EntityFactory factory;
  auto* visualisation = new CFMFrameInfoDialog(2, "Visualisation", &factory, 142);
  auto* entities = new CFMFrameInfoDialog(3, "Entity", &factory, 698);
  auto root = std::make_unique<CFMFrameInfoSplitter>(1, "Root", &factory, 177, 1, 3, visualisation, entities);
  root->SetSplitPos(400);
  auto host = std::make_unique<sctest::HostView>();
  host->root = root.get();
  host->resize(900, 400);
  CFMFrameBase* frame = root->Create(root.get(), host.get());
  host->show();
  if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
  // The panes are made by the factory, not by the test, so they are looked up by frame number. The
  // casts give null for any other widget, which the assertion below catches.
  auto* pane = dynamic_cast<CDlgVisualisation*>(root->FindByFrameId(142)->GetWindow());
  auto* entity = dynamic_cast<FakeEntityPane*>(root->FindByFrameId(698)->GetWindow());
  ASSERT_TRUE(pane && entity);

  // A fresh pane has type 7. Going to 0 therefore reports 7 to the entity pane, and going on to 1
  // reports 0, the first two entries expected below.
  pane->SetDisplayMode(0);
  pane->SetDisplayMode(1);
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn ODER Lawinengefahr");
  CComPtr<IZavSuche> part = Search(u"Gletscherbahn");
  const int from = 0, to = 0;
  pane->SetSuche(part, search, 3, &from, &to);
  pane->OnNewTreffer(part.get(), 4, true);
  pane->Refresh();
  // The request names the wide search, not the listed part, so it is the wide search whose state
  // is awaited at the end.
  const ClusteringRequest whole{search, Tag};
  EXPECT_EQ(Send(*pane, WM_VIS_STARTCLUSTERING, &whole), 1);
  // The pane opens on the time distribution: the cluster views are off screen.
  EXPECT_EQ(entity->calls, (QStringList{QStringLiteral("SetDisplayMode 7"), QStringLiteral("SetDisplayMode 0"),
                                        QStringLiteral("SetSuche 1 1 3"), QStringLiteral("OnNewTreffer 1 4"),
                                        QStringLiteral("OnSearchChanged"), QStringLiteral("SetClusterViewsHidden 1"),
                                        QStringLiteral("BeginRefresh 0")}))
      << "the entity pane is told the previous type, as the type changes";
  // The clustering started above runs on after the calls were compared, so it is allowed to finish
  // before the panes are destroyed.
  ASSERT_TRUE(pumpUntil([&] { return StateOf(search) == ClusteringAvail; }));
  // The layout goes first, while the host it was created in and the factory that made its panes
  // still exist.
  root.reset();
  host.reset();
}

// The list pane of a search tab as far as the visualisation asks it: its recherche type.
class FakeListPane : public CZavDialogBase {
 public:
  // Type 0 is set here and nowhere in the test, so the visualisation pane can only have it from
  // this list.
  FakeListPane() { SetDisplayMode(0); }
};

class HistoryFactory : public IFrameFactory {
 public:
  // Returns a new object at each call, which is what lets Recreate put a fresh pane in the place
  // of the old one.
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 142: return new CDlgVisualisation;
      case 143: return new FakeListPane;
      case 177: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

// A step of the history (a cluster's sub-search) makes the pane afresh: the
// fresh one comes up on the tab the user was on, not on the first.
TEST_F(VisualisationTest, AFreshPaneOfAHistoryStepShowsTheTabTheUserWasOn) {
  FMSelectTheme(0);
  HistoryFactory factory;
  auto* visualisation = new CFMFrameInfoDialog(2, "Visualisation", &factory, 142);
  auto* list = new CFMFrameInfoDialog(3, "List", &factory, 143);
  auto root = std::make_unique<CFMFrameInfoSplitter>(1, "Root", &factory, 177, 1, 3, visualisation, list);
  auto host = std::make_unique<sctest::HostView>();
  host->root = root.get();
  host->resize(900, 400);
  CFMFrameBase* frame = root->Create(root.get(), host.get());
  host->show();
  if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
  auto* pane = dynamic_cast<CDlgVisualisation*>(visualisation->GetWindow());
  ASSERT_TRUE(pane);
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn ODER Lawinengefahr");
  pane->SetSuche(search, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(pane->GetDisplayMode(), 0) << "the pane takes its tab's recherche type from the list";
  // The pick is stored as tab 3 for type 0. That stored value is what the fresh pane can find
  // later, as the two panes share no other state set up by the test.
  pane->Control()->Tabs()->setCurrentIndex(pane->Control()->TabOfKind(VisTab::Web)); // the user picks the web
  EXPECT_EQ(settings.visTypes[0], 3);

  // Recreate puts a new window into the frame and hands the old one to the caller, who has to
  // delete it. Holding it until the end also keeps its address taken, so the comparison of fresh
  // with pane is meaningful.
  std::unique_ptr<CFMDialogBase> old(visualisation->Recreate());
  auto* fresh = dynamic_cast<CDlgVisualisation*>(visualisation->GetWindow());
  ASSERT_TRUE(fresh && fresh != pane);
  // The new pane still stands on its first tab, so the web tab seen after SetSuche is the work of
  // that call.
  EXPECT_EQ(fresh->Control()->GetCurSel(), 0);
  CComPtr<IZavSuche> part = Search(u"Gletscherbahn");
  // Handed over as a cluster step, kind 2, with the wide search as the one it came from. The test
  // sets no display mode on the fresh pane, so the type must again come from the list.
  fresh->SetSuche(part, search, 2, nullptr, nullptr);
  EXPECT_EQ(fresh->Control()->GetCurrentTab(), VisTab::Web) << "the tab the user was on";
  old.reset();
  root.reset();
  host.reset();
}

} // namespace
