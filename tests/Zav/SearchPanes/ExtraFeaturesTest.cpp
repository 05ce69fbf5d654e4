// The extra-features pane: which search each tab gets for the steps of a
// tab's history, the tabs a recherche type allows, when clustering starts
// by itself, collapsing and expanding with the heights kept per type, and,
// against zavserver, the clusters and persons of a search offered to choose
// from and a choice of clusters narrowing the search.
#include "Controls/dialogs/EFXTPTabControl.h"
#include "Controls/edits/ColorPickerCB.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "SearchPanes/DlgVisualisation.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "support/PlainHostView.h"
#include "SearchPanes/DlgSimilarImageParameter.h"
#include "SearchPanes/DlgSimilarImageParameterPane.h"
#include "SearchPanes/ImageParameterRules.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "Visualisation/LineColorListCtrl.h"
#include "SearchPanes/DlgStatistics.h"
#include "SearchPanes/ExtraFeaturesRules.h"
#include "SearchPanes/ExtraFeaturesWindows.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "Visualisation/ClusterListColumns.h"
#include "Visualisation/ClusterListWnd.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "SearchPanes/SimilarDocumentsDlg.h"
#include "Controls/pictures/DibPainter.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "PaneSearches.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/SearchRun.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"
#include "uikit/Color.h"
#include "FrameManager/FrameServices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <set>
#include <thread>

namespace {

using namespace zuitest;
namespace ef = extrafeatures;
using ef::Which;

TEST(ExtraFeaturesRules, EachKindOfStepFeedsTheTabsItsOwnWay) {
  const int range[2] = {5, 8};
  const int backwards[2] = {5, 3};
  const int unset[2] = {-1, 4};
  struct Case {
    int kind;
    const int* range;
    bool holdOnly;
    Which time, cluster, shown, entities, statistics, picture;
    std::vector<int> selection;
    int current;
    bool autoCluster;
  } cases[] = {
      {0, nullptr, false, Which::Search, Which::Search, Which::None, Which::Search, Which::None, Which::None, {}, -1, true},
      {1, nullptr, false, Which::Search, Which::Parent, Which::Search, Which::Search, Which::None, Which::None, {}, -1, false},
      {2, nullptr, false, Which::Search, Which::Parent, Which::Search, Which::Search, Which::None, Which::None, {}, -1, false},
      {3, range, false, Which::Parent, Which::Search, Which::None, Which::Search, Which::None, Which::None, {5, 6, 7, 8}, 8, false},
      {3, backwards, false, Which::Parent, Which::Search, Which::None, Which::Search, Which::None, Which::None, {}, 3, false},
      {3, unset, false, Which::Parent, Which::Search, Which::None, Which::Search, Which::None, Which::None, {}, 4, false},
      {3, nullptr, false, Which::Parent, Which::Search, Which::None, Which::Search, Which::None, Which::None, {}, -1, false},
      {5, nullptr, false, Which::Search, Which::Search, Which::None, Which::Search, Which::Parent, Which::None, {}, -1, true},
      {6, nullptr, false, Which::Search, Which::Search, Which::None, Which::Search, Which::None, Which::Parent, {}, -1, true},
      {12, nullptr, false, Which::Search, Which::Search, Which::None, Which::Parent, Which::None, Which::None, {}, -1, true},
      {19, nullptr, false, Which::Search, Which::Search, Which::None, Which::Search, Which::None, Which::None, {}, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const ef::Feed feed = ef::FeedFor(c.kind, true, true, c.range);
    EXPECT_EQ(feed.holdOnly, c.holdOnly);
    EXPECT_EQ(feed.timeDistribution, c.time);
    EXPECT_EQ(feed.clusterSearch, c.cluster);
    EXPECT_EQ(feed.clusterShown, c.shown);
    EXPECT_EQ(feed.entities, c.entities);
    EXPECT_EQ(feed.statisticsSecond, c.statistics);
    EXPECT_EQ(feed.pictureSecond, c.picture);
    EXPECT_EQ(feed.selection, c.selection);
    EXPECT_EQ(feed.current, c.current);
    EXPECT_EQ(feed.autoCluster, c.autoCluster);
  }
  for (int kind : {4, 13, 16, 17, 18, 20, 99}) EXPECT_TRUE(ef::FeedFor(kind, true, true, nullptr).holdOnly) << kind;
  // Without the parent a range step shows the search itself, and the whole list keeps no cluster search.
  EXPECT_EQ(ef::FeedFor(3, true, false, range).timeDistribution, Which::Search);
  EXPECT_TRUE(ef::FeedFor(3, true, false, range).selection.empty());
  EXPECT_EQ(ef::FeedFor(1, true, false, nullptr).clusterSearch, Which::None);
}

TEST(ExtraFeaturesRules, TabsOfATypeAutomaticClusteringAndHeights) {
  EXPECT_FALSE(ef::TabStatesFor(4)) << "alarms change no tab";
  const auto events = ef::TabStatesFor(2);
  ASSERT_TRUE(events);
  std::vector<int> enabled;
  for (const ef::TabState& state : *events) {
    if (state.enabled) enabled.push_back(state.tab);
    EXPECT_EQ(state.eventsHint, !state.enabled);
  }
  EXPECT_EQ(enabled, (std::vector<int>{ef::kHitsPerSource, ef::kTimeDistribution}));
  const auto news = ef::TabStatesFor(1);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->size(), 7u);
  for (const ef::TabState& state : *news) EXPECT_TRUE(state.enabled && !state.eventsHint);

  const ef::AutoClusterInput ready{1, false, true, 1, true, ef::kCluster, 0};
  EXPECT_TRUE(ef::StartsAutoClustering(ready));
  auto with = [&](auto change) {
    ef::AutoClusterInput input = ready;
    change(input);
    return ef::StartsAutoClustering(input);
  };
  EXPECT_TRUE(with([](auto& i) { i.activeTab = ef::kLocations; }));
  for (int tab : {1, 4, 5, 6}) EXPECT_FALSE(with([&](auto& i) { i.activeTab = tab; })) << tab;
  EXPECT_FALSE(with([](auto& i) { i.displayMode = 2; })) << "events";
  EXPECT_FALSE(with([](auto& i) { i.collapsed = true; }));
  EXPECT_FALSE(with([](auto& i) { i.clusterState = 3; }));
  EXPECT_FALSE(with([](auto& i) { i.paneState = 0; }));
  EXPECT_FALSE(with([](auto& i) { i.canAutoCluster = false; }));

  EXPECT_EQ(ef::ExpandedHeight(0), 150);
  EXPECT_EQ(ef::ExpandedHeight(230), 230);
  EXPECT_EQ(ef::MaximumHeight(true, 230), 230);
  EXPECT_EQ(ef::MaximumHeight(false, 230), 20);
  EXPECT_EQ(ef::MaximumHeight(true, 0), 20);
  int tab = -1, sub = -1;
  ef::UnpackTab(ef::PackTab(4, 2), tab, sub);
  EXPECT_EQ(ef::PackTab(4, 2), 4 + 256 * 2);
  EXPECT_EQ(std::make_pair(tab, sub), std::make_pair(4, 2));
}

// The picture-properties bar's choices as the image filter's values, and back.
TEST(ImageParameterRules, TheChoicesGiveTheFilterValuesAndTheValuesShowTheChoices) {
  const struct {
    ImageFilterChoice choice;
    ImageFilterValues values;
  } cases[] = {
      {{0, 0, 1, -1}, {-1, -1, -1, -1, 1}}, // landscape alone
      {{0, 0, 2, -1}, {-1, -1, -1, -1, 2}}, // portrait
      {{0, 3, 0, -1}, {-1, -1, -1, 2, -1}}, // feature: face type 2
      {{0, 1, 0, -1}, {-1, -1, -1, 0, -1}}, // groups: 0
      {{0, 2, 0, -1}, {-1, -1, -1, 1, -1}}, // portraits: 1
      {{2, 0, 0, 6}, {6, -1, 1, -1, -1}},   // complex and pink
      {{0, 0, 3, -1}, {-1, -1, -1, -1, 0}}, // a square orientation
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ImageFilterValuesOf(c.choice), c.values);
    EXPECT_EQ(ImageFilterChoiceOf(c.values), c.choice) << "the groups show the filter again";
    EXPECT_FALSE(c.values.AllOff());
  }
  EXPECT_TRUE(ImageFilterValuesOf({}).AllOff()) << "no restriction anywhere";
  EXPECT_EQ(ImageFilterColourOf(0xCBC0FF), 6) << "pink, found by its colour";
  EXPECT_EQ(ImageFilterColourOf(0x0FFFFFF1), -1) << "no colour";
  EXPECT_EQ(ImageFilterColourOf(0x123456), -1);
  ASSERT_EQ(ImageFilterColours().size(), 12u);
  EXPECT_EQ(ImageFilterColours()[0].index, -1) << "the first row restricts nothing";
}

// Services that search the given cross and keep each worker's job in held,
// so the test decides when, and on which thread, a search runs.
CSimilarDocumentsDlg::Services HoldingServices(CComPtr<IZavRechercheCross>& cross,
                                               std::vector<std::function<void()>>& held) {
  CSimilarDocumentsDlg::Services services;
  services.recherche = [&cross](const QString&) { return cross; };
  services.runWorker = [&held](std::function<void()> work) {
    held.push_back(std::move(work));
    return true;
  };
  return services;
}

class ExtraFeaturesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::German);
    server = CServerSession::StartWithRoomForHeldCalls().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    suche = Search(u"Gletscherbahn ODER Lawinengefahr");
    ASSERT_TRUE(suche);
    ASSERT_EQ(Hits(suche), 7);
  }
  CComPtr<IZavSuche> Search(const char16_t* term) { return AgencySearch(*server, session, term); }
  static LONG Hits(IZavSuche* search) { return HitsOf(search); }
  std::unique_ptr<CDlgExtraFeatures> MakePane(int height = 260) {
    auto pane = std::make_unique<CDlgExtraFeatures>();
    pane->resize(900, height);
    pane->CreateDlg(nullptr);
    pane->show();
    return pane;
  }
  // Clusters the pane's search as its clusters tab does, unless the pane
  // started that by itself, and waits for the clusters.
  void Cluster(CDlgExtraFeatures& pane) {
    pane.Control()->StartAutoClustering();
    ASSERT_TRUE(pumpUntil([&] {
      ClusterStateType state = NotClustered;
      suche->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    }));
    pane.RefreshPresentation(); // the hit list passes the server's report on
  }
  // The row of the clusters tab's list view whose keywords hold the text, -1 none.
  static int Row(CClusterListWnd* list, const QString& text) {
    for (int i = 0; i < list->model()->rowCount(); ++i)
      if (list->model()->index(i, zvis::kColumnKeywords).data().toString().contains(text)) return i;
    return -1;
  }

  static CServerSession* server;
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
};
CServerSession* ExtraFeaturesTest::server = nullptr;

TEST_F(ExtraFeaturesTest, TheTabsFollowTheListsSearchByKindAndTwoNullSearchesEmptyThem) {
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  CComPtr<IZavSuche> part = Search(u"Gletscherbahn");
  pane->SetSuche(suche, nullptr, 0, nullptr);
  EXPECT_EQ(pane->GetSuche(), suche.get());
  for (IZavSuche* shown : {control.GetClusterSuche(), control.GetTimeDistSuche(), control.GetEntitySuche(),
                           control.GetStatisticsSuche(), control.GetPictureSuche(), control.GetSimilarSuche()})
    EXPECT_EQ(shown, suche.get());
  EXPECT_FALSE(control.GetStatisticsSecond());
  EXPECT_TRUE(pumpUntil([&] { return control.Statistics()->Tree()->topLevelItemCount() == 1; }))
      << "the hits per source of the search";
  EXPECT_EQ(pane->Windows()->Time()->GetTimeDistSearch(), suche.get()) << "the time tab's view shows it";

  pane->SetSuche(part, suche, 12, nullptr);
  EXPECT_EQ(control.GetEntitySuche(), suche.get()) << "an entity step lists the persons of the search it came from";
  EXPECT_EQ(control.GetClusterSuche(), part.get());
  pane->SetSuche(part, suche, 5, nullptr);
  EXPECT_EQ(control.GetStatisticsSecond(), suche.get());
  EXPECT_EQ(control.GetEntitySuche(), part.get());
  pane->SetSuche(part, suche, 6, nullptr);
  EXPECT_EQ(control.GetPictureSecond(), suche.get());
  EXPECT_FALSE(control.GetStatisticsSecond());
  const int range[2] = {1, 3};
  pane->SetSuche(part, suche, 3, range);
  EXPECT_EQ(control.GetTimeDistSuche(), suche.get()) << "the range is shown in the search it was cut from";
  EXPECT_EQ(control.GetTimeSelection(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(control.GetTimeCurrent(), 3);

  pane->SetSuche(suche, nullptr, 17, nullptr);
  EXPECT_EQ(pane->GetSuche(), suche.get());
  EXPECT_EQ(control.GetKind(), 17);
  EXPECT_EQ(control.GetClusterSuche(), part.get()) << "a follow-up step leaves the tabs alone";
  EXPECT_EQ(control.GetSimilarSuche(), suche.get()) << "but the similar documents follow";

  pane->SetSuche(nullptr, nullptr, 0, nullptr);
  for (IZavSuche* shown : {control.GetClusterSuche(), control.GetTimeDistSuche(), control.GetEntitySuche(),
                           control.GetStatisticsSuche(), control.GetPictureSuche(), control.GetSimilarSuche()})
    EXPECT_FALSE(shown);
}

TEST_F(ExtraFeaturesTest, TheClustersAndPersonsOfTheSearchAreOfferedAndAClusterChoiceNarrowsTheSearch) {
  auto pane = MakePane();
  pane->SetDisplayMode(0);
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  pane->SetSuche(suche, nullptr, 0, nullptr);
  Cluster(*pane);
  CZavVisualisationControlDlg* views = pane->Windows()->Clusters();
  pane->Windows()->SelectTab(ef::kCluster, views->TabOfKind(VisTab::ClusterList));
  CClusterListWnd* clusters = views->ListWindow();
  ASSERT_TRUE(clusters);
  const int glacier = Row(clusters, QStringLiteral("Gletscherbahn"));
  const int avalanche = Row(clusters, QStringLiteral("Lawinengefahr"));
  ASSERT_GE(glacier, 0) << clusters->GetHintText().toStdString();
  ASSERT_GE(avalanche, 0);
  EXPECT_EQ(clusters->model()->index(glacier, zvis::kColumnHits).data().toString(), QStringLiteral("4"));
  EXPECT_EQ(clusters->model()->index(avalanche, zvis::kColumnHits).data().toString(), QStringLiteral("3"));
  control.SelectTab(ef::kPersons, 0);
  QAbstractItemModel* persons = control.EntityList(ef::kPersons)->List(0)->model();
  ASSERT_EQ(persons->rowCount(), 1);
  EXPECT_EQ(persons->index(0, 0).data().toString(), QStringLiteral("Anna Berger"));
  EXPECT_EQ(persons->index(0, 1).data().toString(), QStringLiteral("4"));
  QStringList places;
  CEntityListDlg* locations = control.EntityList(ef::kLocations);
  for (int slot = 0; slot < locations->ListsInUse(); ++slot)
    for (int row = 0; row < locations->List(slot)->model()->rowCount(); ++row)
      places << locations->List(slot)->model()->index(row, 0).data().toString();
  EXPECT_TRUE(places.contains(QStringLiteral("Arosa"))) << places.join(u',').toStdString();
  EXPECT_FALSE(saveArtefact(grabWidget(pane.get()), QStringLiteral("extrafeatures_persons")).isEmpty());
  control.SelectTab(ef::kCluster, 0);
  EXPECT_FALSE(saveArtefact(grabWidget(pane.get()), QStringLiteral("extrafeatures_clusters")).isEmpty());

  // Clustering the chosen cluster anew: the pane's search becomes the cluster's hits alone.
  ClusterChoice choice{suche, Tag, {glacier}};
  EXPECT_EQ(zui::sendAppMessage(pane.get(), WM_VIS_RECLUSTER, 0, reinterpret_cast<LPARAM>(&choice)), 1);
  ASSERT_TRUE(pane->GetSuche());
  EXPECT_NE(pane->GetSuche(), suche.get());
  EXPECT_EQ(Hits(pane->GetSuche()), 4);
  for (LONG i = 0; i < 4; ++i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(pane->GetSuche()->get_m_Treffer(i, 0, &hit), S_OK);
    CComBSTR title;
    hit->get_m_Titel(&title);
    EXPECT_TRUE(QString::fromStdU16String(std::u16string(title.view())).startsWith(QStringLiteral("Gletscherbahn")));
  }
  EXPECT_EQ(control.GetClusterSuche(), pane->GetSuche()) << "the cluster tab shows the narrowed search";
}

// The visualisation pane and the extra features side by side, as a frame set has them.
class ChartPanesFactory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 142: return new CDlgVisualisation;
      case 852: return new CDlgExtraFeatures;
      case 177: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

struct ChartPanesLayout {
  ChartPanesLayout() {
    FMSelectTheme(0);
    auto* visualisationNode = new CFMFrameInfoDialog(2, "Visualisation", &factory, 142);
    auto* extraNode = new CFMFrameInfoDialog(3, "ExtraFeatures", &factory, 852);
    root = std::make_unique<CFMFrameInfoSplitter>(1, "Root", &factory, 177, 1, 3, visualisationNode, extraNode);
    root->SetSplitPos(250);
    host->root = root.get();
    host->resize(900, 600);
    CFMFrameBase* frame = root->Create(root.get(), host.get());
    host->show();
    if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
    visualisation = dynamic_cast<CDlgVisualisation*>(root->FindByFrameId(142)->GetWindow());
    extra = dynamic_cast<CDlgExtraFeatures*>(root->FindByFrameId(852)->GetWindow());
  }
  ~ChartPanesLayout() {
    root.reset();
    host.reset();
  }
  ChartPanesFactory factory;
  std::unique_ptr<CFMFrameInfoSplitter> root;
  std::unique_ptr<zuitest::PlainHostView> host = std::make_unique<zuitest::PlainHostView>();
  CDlgVisualisation* visualisation = nullptr;
  CDlgExtraFeatures* extra = nullptr;
};

// Sub clusters chosen in the extra features are one step, which the extra
// features make and whose search they cluster: the visualisation pane beside
// shows that very search, without a drill-down of its own.
TEST_F(ExtraFeaturesTest, SubClustersChosenInTheExtraFeaturesAreShownBesideWithoutASecondDrillDown) {
  ChartPanesLayout layout;
  ASSERT_TRUE(layout.visualisation && layout.extra);
  CDlgExtraFeatures& pane = *layout.extra;
  pane.SetDisplayMode(0);
  pane.SetSuche(suche, nullptr, 0, nullptr);
  Cluster(pane);
  CZavVisualisationControlDlg* views = pane.Windows()->Clusters();
  pane.Windows()->SelectTab(ef::kCluster, views->TabOfKind(VisTab::ClusterList));
  CClusterListWnd* clusters = views->ListWindow();
  ASSERT_TRUE(clusters);
  const int glacier = Row(clusters, QStringLiteral("Gletscherbahn"));
  ASSERT_GE(glacier, 0) << clusters->GetHintText().toStdString();
  const ClusterChoice choice{suche, Tag, {glacier}};
  EXPECT_EQ(zui::sendAppMessage(&pane, WM_VIS_RECLUSTER, reinterpret_cast<WPARAM>(pane.Windows()->Clusters()),
                                reinterpret_cast<LPARAM>(&choice)),
            1);
  IZavSuche* clustered = pane.GetSuche();
  ASSERT_TRUE(clustered);
  EXPECT_NE(clustered, suche.get());
  EXPECT_EQ(Hits(clustered), 4);
  EXPECT_EQ(layout.visualisation->GetSuche(), clustered) << "the extra features' search, not one of its own";
  EXPECT_EQ(layout.visualisation->GetClusterSearch(), clustered);
}

// The picture-properties tab filters the list's search on the server and
// hands the result on as the tab's next step; the bar shows the filter when
// the list shows its result, and no restriction anywhere steps back.
TEST_F(ExtraFeaturesTest, ThePicturePropertiesFilterTheListsSearchAndShowTheFilterOnItsResult) {
  CDlgSimilarImageParameter::ForgetLastFilter();
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  pane->SetSuche(suche, nullptr, 0, nullptr);
  CDlgSimilarImageParameter* bar = control.PictureParameters();
  ASSERT_TRUE(bar);
  EXPECT_TRUE(control.Tabs()->widget(ef::kPicture)->isAncestorOf(bar)) << "the bar is the tab's window";
  std::vector<CComPtr<IZavSuche>> shown;
  control.SetImageFilterShow([&](IZavSuche* result) { shown.emplace_back(result); });
  int backs = 0;
  bar->onBack = [&] { ++backs; };
  control.SelectTab(ef::kPicture, 0);
  const auto filters = server->ServerCalls("r_CreateRechercheImageFilter");
  // The filter's answer is posted (here without a worker thread: at once).
  auto answered = [&](std::size_t results) { return pumpUntil([&] { return !bar->IsFiltering() && shown.size() == results; }); };
  bar->Button(CDlgSimilarImageParameter::IDC_LANDSCAPE)->click();
  ASSERT_TRUE(answered(1));
  EXPECT_EQ(server->ServerCalls("r_CreateRechercheImageFilter"), filters + 1);
  ASSERT_TRUE(shown[0]);
  EXPECT_EQ(CDlgSimilarImageParameter::LastFilter(), (ImageFilterValues{-1, -1, -1, -1, 1}));
  EXPECT_EQ(bar->ShownChoice(), ImageFilterChoice{})
      << "handed on, the result is a step of its own: this bar shows its own, unfiltered list's choice";
  pane->SetSuche(shown[0], suche, 6, nullptr); // the tab's step of kind 6
  EXPECT_TRUE(bar->IsSynced());
  EXPECT_EQ(bar->ShownChoice().orientation, 1);
  EXPECT_FALSE(saveArtefact(grabWidget(pane.get()), QStringLiteral("extrafeatures_picture_properties")).isEmpty());
  // A colour narrows it further, on the unfiltered search.
  bar->ColourList()->setCurrentIndex(7); // pink
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(server->ServerCalls("r_CreateRechercheImageFilter"), filters + 2);
  EXPECT_EQ(CDlgSimilarImageParameter::LastFilter().colour, 6);
  // Another search keeps the user's choice: it is not that filter's result.
  pane->SetSuche(Search(u"Gletscherbahn"), nullptr, 0, nullptr);
  EXPECT_FALSE(bar->IsSynced());
  // No restriction anywhere: back to the unfiltered search, nothing asked of the server.
  pane->SetSuche(shown.back(), suche, 6, nullptr);
  bar->ColourList()->setCurrentIndex(0);
  ASSERT_TRUE(answered(3));
  EXPECT_EQ(server->ServerCalls("r_CreateRechercheImageFilter"), filters + 3) << "landscape stays chosen";
  pane->SetSuche(shown.back(), suche, 6, nullptr);
  EXPECT_EQ(bar->ShownChoice(), (ImageFilterChoice{0, 0, 1, -1}));
  bar->Button(CDlgSimilarImageParameter::IDC_ORIENTATION_NONE)->click();
  EXPECT_EQ(server->ServerCalls("r_CreateRechercheImageFilter"), filters + 3);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(bar->IsFiltering());
  CDlgSimilarImageParameter::ForgetLastFilter();
}

// Threads that run the panes' work in a test, joined however the test ends.
struct TestWorkers {
  std::vector<std::thread> threads;
  std::function<bool(std::function<void()>)> Runner() {
    return [this](std::function<void()> work) {
      threads.emplace_back(std::move(work));
      return true;
    };
  }
  void JoinAll() {
    for (std::thread& thread : threads)
      if (thread.joinable()) thread.join();
  }
  ~TestWorkers() { JoinAll(); }
};

// The filter is a server call on a worker: the window goes on answering while
// the server holds it, the filtered list arrives, and of two choices made
// while the first was still on its way only the later one's list is shown.
TEST_F(ExtraFeaturesTest, ThePictureFilterRunsOffTheWindowsThreadAndTheLaterChoiceWins) {
  CDlgSimilarImageParameter::ForgetLastFilter();
  TestWorkers workers;
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  pane->SetSuche(suche, nullptr, 0, nullptr);
  CDlgSimilarImageParameter* bar = control.PictureParameters();
  bar->SetWorkerRunner(workers.Runner());
  std::vector<CComPtr<IZavSuche>> shown;
  control.SetImageFilterShow([&](IZavSuche* result) { shown.emplace_back(result); });
  control.SelectTab(ef::kPicture, 0);
  server->SetFault("slow:500:r_CreateRechercheImageFilter");
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  bar->Button(CDlgSimilarImageParameter::IDC_LANDSCAPE)->click();
  EXPECT_TRUE(bar->IsFiltering());
  EXPECT_TRUE(shown.empty()) << "the click did not wait for the server";
  ASSERT_TRUE(pumpUntil([&] { return !shown.empty(); }, 20000));
  EXPECT_GT(ticks, 5) << "the window answered while the server held the filter";
  EXPECT_FALSE(bar->IsFiltering());
  LONG landscape = 0;
  ASSERT_TRUE(shown[0]);
  shown[0]->get_m_NrOfTreffer(&landscape);

  bar->Button(CDlgSimilarImageParameter::IDC_PORTRAIT)->click();
  bar->Button(CDlgSimilarImageParameter::IDC_GROUPS)->click();
  ASSERT_EQ(workers.threads.size(), 3u);
  workers.JoinAll();
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(bar)) == 0 && !bar->IsFiltering(); }));
  EXPECT_EQ(shown.size(), 2u) << "the earlier choice's late answer is dropped";
  EXPECT_EQ(CDlgSimilarImageParameter::LastFilter(), (ImageFilterValues{-1, -1, -1, 0, 2}));
  pane->SetSuche(shown.back(), suche, 6, nullptr);
  EXPECT_EQ(bar->ShownChoice(), (ImageFilterChoice{0, 1, 2, -1})) << "the bar shows the filter whose list is shown";

  // The list goes on to another search while a filter is on its way: that filter's list never replaces it.
  bar->Button(CDlgSimilarImageParameter::IDC_COMPLEX)->click();
  ASSERT_EQ(workers.threads.size(), 4u);
  pane->SetSuche(Search(u"Lawinengefahr"), nullptr, 0, nullptr);
  EXPECT_FALSE(bar->IsFiltering());
  workers.JoinAll();
  ASSERT_TRUE(pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(bar)) == 0; }));
  EXPECT_EQ(shown.size(), 2u);
  CDlgSimilarImageParameter::ForgetLastFilter();
}

// The stand-alone picture-properties pane filters the list's search as the
// extra features' bar does, and a filter chosen in either shows as chosen in
// both when they show its result.
TEST_F(ExtraFeaturesTest, TheStandAlonePicturePaneFiltersAndSharesTheFilterWithTheExtraFeatures) {
  CDlgSimilarImageParameter::ForgetLastFilter();
  CDlgSimilarImageParameterPane stand;
  stand.resize(700, CDlgSimilarImageParameterPane::kHeight);
  stand.CreateDlg(nullptr);
  stand.show();
  std::vector<CComPtr<IZavSuche>> shown;
  stand.SetResultShow([&](IZavSuche* result) { shown.emplace_back(result); });
  stand.SetSuche(suche, nullptr);
  ASSERT_TRUE(stand.Bar());
  zui::Size smallest, largest;
  stand.GetMinMaxSize(smallest, largest);
  EXPECT_EQ(smallest.cy, CDlgSimilarImageParameterPane::kHeight) << "a bar of fixed height";
  EXPECT_EQ(largest.cy, CDlgSimilarImageParameterPane::kHeight);
  const auto filters = server->ServerCalls("r_CreateRechercheImageFilter");
  stand.Bar()->Button(CDlgSimilarImageParameter::IDC_FEATURE)->click();
  ASSERT_TRUE(pumpUntil([&] { return shown.size() == 1 && !stand.Bar()->IsFiltering(); }));
  EXPECT_EQ(server->ServerCalls("r_CreateRechercheImageFilter"), filters + 1);
  EXPECT_EQ(CDlgSimilarImageParameter::LastFilter(), (ImageFilterValues{-1, -1, -1, 2, -1}));
  auto pane = MakePane();
  pane->SetSuche(shown[0], suche, 6, nullptr);
  stand.SetSuche(shown[0], suche);
  EXPECT_TRUE(stand.Bar()->IsSynced());
  EXPECT_TRUE(pane->Control()->PictureParameters()->IsSynced());
  EXPECT_EQ(pane->Control()->PictureParameters()->ShownChoice(), (ImageFilterChoice{0, 3, 0, -1}));
  EXPECT_FALSE(saveArtefact(grabWidget(&stand), QStringLiteral("picture_properties_pane")).isEmpty());
  CDlgSimilarImageParameter::ForgetLastFilter();
}

// The similar documents of the open hit: searched on a worker when their tab
// shows, once per hit, the closest on top; a late answer for an earlier hit
// is dropped; the list area opens them as the tab's next step; WatchThis is
// kept and ended on the server; a changed template is searched at once.
TEST_F(ExtraFeaturesTest, TheSimilarDocumentsOfTheOpenHitAreSearchedOnAWorkerWhileTheirTabShows) {
  TestWorkers workers;
  std::vector<std::function<void()>> held;
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  CSimilarDocumentsDlg* similar = control.SimilarDocuments();
  ASSERT_TRUE(similar);
  CComPtr<IZavRechercheCross> cross;
  ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
  std::vector<std::pair<CComPtr<IZavSuche>, CComPtr<IZavTreffer>>> opened;
  std::vector<CComPtr<IZavSuchvorlageCross>> edited;
  CSimilarDocumentsDlg::Services services = HoldingServices(cross, held);
  services.showList = [&](IZavSuche* result, IZavTreffer* hit) { opened.emplace_back(result, hit); };
  services.editTemplate = [&](IZavRechercheCross*, IZavSuchvorlageCross* vorlage, QWidget*) { edited.emplace_back(vorlage); };
  similar->SetServices(services);
  pane->SetSuche(suche, nullptr, 0, nullptr);
  EXPECT_EQ(similar->StatusText(), QStringLiteral("Öffnen Sie einen Treffer."));
  auto hitTitled = [&](const QString& start) {
    LONG count = 0;
    suche->get_m_NrOfTreffer(&count);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavTreffer> hit;
      suche->get_m_Treffer(i, 0, &hit);
      CComBSTR title;
      if (hit) hit->get_m_Titel(&title);
      const QString text = QString::fromStdU16String(std::u16string(title.view()));
      if (text.startsWith(start)) return std::make_pair(hit, text);
    }
    return std::make_pair(CComPtr<IZavTreffer>(), QString());
  };
  const auto [railway, railwayTitle] = hitTitled(QStringLiteral("Gletscherbahn in Zermatt"));
  const auto [avalanche, avalancheTitle] = hitTitled(QStringLiteral("Lawinengefahr bei Arosa"));
  ASSERT_TRUE(railway && avalanche);
  auto runHeld = [&](std::size_t i) {
    workers.threads.emplace_back(std::move(held.at(i)));
    workers.JoinAll();
  };
  auto answered = [&] { return pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(similar)) == 0 && !similar->IsSearching(); }); };

  const auto searches = server->ServerCalls("r_DoRechercheCrossRe");
  pane->ShowSimilarToHit(railway, railwayTitle);
  EXPECT_TRUE(held.empty()) << "nothing is searched while the tab is not shown";
  control.SelectTab(ef::kSimilar, 0);
  ASSERT_EQ(held.size(), 1u);
  pane->ShowSimilarToHit(railway, railwayTitle);
  EXPECT_EQ(held.size(), 1u) << "the same hit is searched once";
  EXPECT_EQ(similar->StatusText(), QStringLiteral("Ähnliche Dokumente werden gesucht"));
  EXPECT_FALSE(similar->WatchThisButton()->isEnabled());
  EXPECT_EQ(server->ServerCalls("r_DoRechercheCrossRe"), searches) << "no server call on the window's thread";
  runHeld(0);
  ASSERT_TRUE(answered());
  EXPECT_EQ(server->ServerCalls("r_DoRechercheCrossRe"), searches + 1);
  ASSERT_TRUE(similar->IsReady());
  EXPECT_EQ(similar->SimilarityKind(), 0) << "a hit without pictures is compared by its text";
  const std::vector<QString> titles = similar->ShownTitles();
  ASSERT_FALSE(titles.empty());
  for (const QString& title : titles) {
    EXPECT_TRUE(title.startsWith(QStringLiteral("Gletscherbahn"))) << title.toStdString();
    EXPECT_NE(title, railwayTitle) << "the open hit is not a document like itself";
  }
  {
    // The server finds the open hit itself as the closest: the next one is on top.
    LONG count = 0;
    similar->ShownResult()->get_m_NrOfTreffer(&count);
    QStringList resultTitles;
    for (LONG i = count - 1; i >= 0; --i) {
      CComPtr<IZavTreffer> found;
      similar->ShownResult()->get_m_Treffer(i, 0, &found);
      CComBSTR title;
      found->get_m_Titel(&title);
      resultTitles << QString::fromStdU16String(std::u16string(title.view()));
    }
    ASSERT_TRUE(resultTitles.contains(railwayTitle)) << "the result still holds it for the list it opens";
    resultTitles.removeAll(railwayTitle);
    ASSERT_FALSE(resultTitles.isEmpty());
    EXPECT_EQ(titles.front(), resultTitles.front()) << "the closest other document, the last hit, on top";
    EXPECT_EQ(titles.size(), std::min<std::size_t>(resultTitles.size(), titles.size()));
  }
  EXPECT_EQ(similar->WatchThisText(), QStringLiteral("WatchThis-Alarm"));
  EXPECT_TRUE(similar->WatchThisButton()->isEnabled());
  EXPECT_EQ(similar->ListArea()->width(), similar->width() - CSimilarDocumentsDlg::kSideWidth - 1);
  EXPECT_FALSE(saveArtefact(grabWidget(pane.get()), QStringLiteral("extrafeatures_similar_documents")).isEmpty());
  click(similar->ListArea(), similar->ListArea()->rect().center());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first.get(), similar->ShownResult());
  EXPECT_EQ(opened[0].second.get(), railway.get());

  // WatchThis kept for the hit and ended again, each on the server.
  const auto saves = server->ServerCalls("r_SaveWatchThis"), deletes = server->ServerCalls("r_DeleteWatchThis");
  similar->WatchThisButton()->click();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_FALSE(similar->WatchThisButton()->isEnabled()) << "one call at a time";
  runHeld(1);
  ASSERT_TRUE(pumpUntil([&] { return similar->HitIsWatched(); }));
  EXPECT_EQ(server->ServerCalls("r_SaveWatchThis"), saves + 1);
  similar->WatchThisButton()->click();
  ASSERT_EQ(held.size(), 3u);
  runHeld(2);
  ASSERT_TRUE(pumpUntil([&] { return !similar->HitIsWatched() && similar->WatchThisButton()->isEnabled(); }));
  EXPECT_EQ(server->ServerCalls("r_DeleteWatchThis"), deletes + 1);

  // Two hits in a row: the answer for the first comes last and is dropped.
  CComPtr<IZavTreffer> other = hitTitled(QStringLiteral("Gletscherbahn in Davos")).first;
  ASSERT_TRUE(other);
  pane->ShowSimilarToHit(other, QStringLiteral("Gletscherbahn in Davos eröffnet"));
  pane->ShowSimilarToHit(avalanche, avalancheTitle);
  ASSERT_EQ(held.size(), 5u);
  runHeld(4);
  runHeld(3);
  ASSERT_TRUE(answered());
  ASSERT_FALSE(similar->ShownTitles().empty());
  for (const QString& title : similar->ShownTitles()) {
    EXPECT_TRUE(title.startsWith(QStringLiteral("Lawinengefahr"))) << title.toStdString();
    EXPECT_NE(title, avalancheTitle);
  }

  // The settings change: whatever the dialog answers, its template is searched at once.
  ASSERT_TRUE(similar->ChangeButton()->isEnabled());
  similar->ChangeButton()->click();
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(similar->StoredTemplate(0), edited[0].get());
  ASSERT_EQ(held.size(), 6u) << "searched again with the changed template";
  runHeld(5);
  ASSERT_TRUE(answered());
  EXPECT_TRUE(similar->IsReady());

  // Another tab stops the window; a new search of the list drops the hit.
  control.SelectTab(ef::kCluster, 0);
  EXPECT_FALSE(similar->IsActive());
  pane->SetSuche(Search(u"Gletscherbahn"), nullptr, 0, nullptr);
  EXPECT_EQ(similar->StatusText(), QStringLiteral("Öffnen Sie einen Treffer."));
  EXPECT_EQ(similar->WatchThisText(), QStringLiteral("Öffnen Sie einen Treffer, um WatchThis-Alarme zu nutzen."));
  EXPECT_FALSE(similar->WatchThisButton()->isEnabled());
}

// A hit with a picture is compared by its picture: the list area shows the
// thumbnails of the documents found, fetched on the worker with the search,
// in a grid of whole rows, the closest first; a hit without a picture leaves
// no gap.
TEST(SimilarDocumentsPictures, APictureComparedByItsPictureShowsTheThumbnailsInAGrid) {
  zui::setLanguage(zui::Language::German);
  auto server = CServerSession::Start();
  ASSERT_TRUE(server->SignedIn());
  server->AddPictureStories();
  CComPtr<IZavRechercheCross> cross;
  ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
  USHORT errorPos = 0;
  CComPtr<IZavSuche> list;
  ASSERT_EQ(cross->DoSuche(server->CrossTemplate(cross, u"Gletscherbahn"), TitleOnly, Time, RTNormal, 0, &errorPos, &list),
            S_OK);
  ASSERT_TRUE(list);
  // The photo of the picture agency, whose pictures are compared by picture.
  CComPtr<IZavTreffer> photo;
  for (LONG i = 0, count = HitsOf(list); i < count && !photo; ++i) {
    CComPtr<IZavTreffer> hit;
    list->get_m_Treffer(i, 0, &hit);
    CComBSTR title;
    LONG attachments = 0;
    if (hit) hit->get_m_Titel(&title), hit->get_m_NrOfAttachments(&attachments);
    if (std::u16string(title.view()) == u"Gletscherbahn eroeffnet" && attachments > 0) photo = hit;
  }
  ASSERT_TRUE(photo);

  QWidget host;
  host.resize(900, 200);
  TestWorkers workers;
  bool workedOnTheWindowsThread = false;
  const std::thread::id windowThread = std::this_thread::get_id();
  CSimilarDocumentsDlg::Services services;
  services.recherche = [&](const QString&) { return cross; };
  services.runWorker = [&](std::function<void()> work) {
    return workers.Runner()([&, work = std::move(work)] {
      workedOnTheWindowsThread = std::this_thread::get_id() == windowThread;
      work();
    });
  };
  auto* similar = new CSimilarDocumentsDlg(&host, services);
  similar->setGeometry(host.rect());
  host.show();
  similar->show();
  similar->SetSuche(list);
  similar->Activate(true);
  // The hosts name the hit's first picture 1.
  similar->SetTreffer(photo, QString(), 1);
  ASSERT_TRUE(pumpUntil([&] { return similar->IsReady() && !similar->IsSearching(); }, 30000));
  workers.JoinAll();
  EXPECT_FALSE(workedOnTheWindowsThread);
  EXPECT_EQ(similar->SimilarityKind(), 1);
  // Of the stories, the photo and the graphic have pictures; the rest give way.
  LONG found = 0;
  similar->ShownResult()->get_m_NrOfTreffer(&found);
  const std::vector<QImage>& pictures = similar->ShownPictures();
  ASSERT_FALSE(pictures.empty());
  EXPECT_LE(static_cast<LONG>(pictures.size()), found);
  for (const QImage& picture : pictures) EXPECT_FALSE(picture.isNull());
  // The closest first: the hits from the last one back, each with a picture,
  // in the order the server found them (their thumbnails fetched here again),
  // without the photo itself, which the comparison finds as its closest.
  CComBSTR photoKey;
  ASSERT_EQ(photo->get_m_MeldungsKey(&photoKey), S_OK);
  std::vector<QImage> expected;
  std::vector<LONG> expectedHits;
  bool itselfFound = false;
  for (LONG i = found - 1; i >= 0 && expected.size() < pictures.size(); --i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(similar->ShownResult()->get_m_Treffer(i, 0, &hit), S_OK);
    CComBSTR key;
    if (hit) hit->get_m_MeldungsKey(&key);
    if (std::u16string(key.view()) == std::u16string(photoKey.view())) {
      itselfFound = true;
      continue;
    }
    LONG attachments = 0;
    if (!hit || FAILED(hit->get_m_NrOfAttachments(&attachments)) || attachments < 1) continue;
    CComPtr<IZavAnhang> first;
    ASSERT_EQ(hit->get_m_Attachment(0, &first), S_OK);
    CComPtr<IPicture> picture;
    if (FAILED(first->get_m_ImageTechnicalFetch(CComBSTR(u"RMINP"), 0, RECT{}, 0, 1, &picture)) || !picture) continue;
    OLE_HANDLE handle = 0;
    ASSERT_EQ(picture->get_Handle(&handle), S_OK);
    expected.push_back(ImageOfBitmap(reinterpret_cast<HBITMAP__*>(handle)));
    expectedHits.push_back(i);
  }
  ASSERT_EQ(expected.size(), pictures.size());
  EXPECT_TRUE(itselfFound) << "the server found the photo like itself";
  EXPECT_EQ(similar->ShownPictureHits(), expectedHits) << "the closest (last) hits first, none without a picture";
  for (std::size_t i = 0; i < pictures.size(); ++i) EXPECT_TRUE(pictures[i] == expected[i]) << "picture " << i;
  // Painted as the grid: the first tile shows the closest picture, fitted into it.
  const QImage painted = grabWidget(similar->ListArea());
  const QRect inner = similar->ListArea()->rect().adjusted(5, 5, -5, -5);
  const std::vector<QRect> tiles = CSimilarDocumentsDlg::PictureTiles(inner, pictures.size());
  ASSERT_FALSE(tiles.empty());
  const QRect room = tiles[0].adjusted(2, 2, -2, -2);
  const QSize fitted = pictures[0].size().scaled(room.size(), Qt::KeepAspectRatio);
  const QImage scaled = pictures[0].scaled(fitted, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
  const QPoint at(room.left() + (room.width() - fitted.width()) / 2, room.top() + (room.height() - fitted.height()) / 2);
  int alike = 0, samples = 0;
  for (int y = fitted.height() / 4; y < fitted.height() * 3 / 4; y += 3)
    for (int x = fitted.width() / 4; x < fitted.width() * 3 / 4; x += 3, ++samples) {
      const QColor want = scaled.pixelColor(x, y), got = painted.pixelColor(at.x() + x, at.y() + y);
      if (std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) + std::abs(want.blue() - got.blue()) < 60) ++alike;
    }
  ASSERT_GT(samples, 0);
  EXPECT_GT(alike, samples * 8 / 10) << "the tile shows the picture, not a title row";
  EXPECT_FALSE(saveArtefact(grabWidget(similar), QStringLiteral("similar_documents_pictures")).isEmpty());

  // The grid: square tiles of a sixth of the width or half the height, whole rows only.
  struct Case {
    QRect inner;
    std::size_t pictures, tiles;
    int side;
  };
  const Case cases[] = {
      {QRect(5, 5, 600, 200), 20, 12, 100},  // 6 columns of 100, 2 rows
      {QRect(5, 5, 600, 200), 3, 3, 100},    // fewer pictures than tiles
      {QRect(5, 5, 600, 520), 40, 30, 100},  // 6 columns, 5 whole rows
      {QRect(5, 5, 100, 30), 10, 4, 24},     // never below 24 pixels
      {QRect(5, 5, 100, 20), 10, 0, 24},     // lower than a tile: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inner.width() << "x" << c.inner.height() << ", " << c.pictures);
    const std::vector<QRect> tiles = CSimilarDocumentsDlg::PictureTiles(c.inner, c.pictures);
    ASSERT_EQ(tiles.size(), c.tiles);
    for (const QRect& tile : tiles) {
      EXPECT_EQ(tile.width(), c.side);
      EXPECT_TRUE(c.inner.contains(tile)) << "whole tiles only";
    }
    if (tiles.size() > 1) {
      EXPECT_EQ(tiles[1].topLeft(), c.inner.topLeft() + QPoint(c.side, 0)) << "left to right";
    }
  }
}

// A new hit while a text search runs ends that search on the server and
// searches for the new hit once the old one is over and the server has the
// cancel; the old answer is never shown. A window closed while its search runs takes nothing with it.
TEST_F(ExtraFeaturesTest, TwoHitsInARowGiveOneCancelledServerSearchAndOneShownResult) {
  TestWorkers workers;
  std::vector<std::function<void()>> held;
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  CSimilarDocumentsDlg* similar = control.SimilarDocuments();
  CComPtr<IZavRechercheCross> cross;
  ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
  std::vector<USHORT> cancelled; // the server sessions the window's cancels named
  CSimilarDocumentsDlg::Services services = HoldingServices(cross, held);
  services.cancelSearch = [&](USHORT running) {
    cancelled.push_back(running);
    server->Connection()->CancelServerRecherche(running);
  };
  similar->SetServices(services);
  pane->SetSuche(suche, nullptr, 0, nullptr);
  control.SelectTab(ef::kSimilar, 0);
  CComPtr<IZavTreffer> zeroth, first, second;
  ASSERT_EQ(suche->get_m_Treffer(5, 0, &zeroth), S_OK);
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &first), S_OK);
  ASSERT_EQ(suche->get_m_Treffer(6, 0, &second), S_OK);
  CComBSTR secondTitle;
  second->get_m_Titel(&secondTitle);
  const QString secondText = QString::fromStdU16String(std::u16string(secondTitle.view()));
  const bool secondIsAvalanche = secondText.startsWith(QStringLiteral("Lawinengefahr"));
  auto runHeld = [&](std::size_t i) {
    workers.threads.emplace_back(std::move(held.at(i)));
    workers.JoinAll();
  };
  // A first search spends the session's own server session: later ones run in clones.
  pane->ShowSimilarToHit(zeroth, QString());
  ASSERT_EQ(held.size(), 1u);
  runHeld(0);
  ASSERT_TRUE(pumpUntil([&] { return similar->IsReady() && !similar->IsSearching(); }));
  USHORT own = 0;
  cross->get_m_RechercheId(&own);
  const auto searches = server->ServerCalls("r_DoRechercheCrossRe");
  const auto serverCancels = server->ServerCalls("r_Cancel");
  const auto heldBefore = server->ServerCalls("held:r_DoRechercheCrossRe");
  auto heldAtServer = [&](std::int64_t count) {
    return pumpUntil([&] { return server->ServerCalls("held:r_DoRechercheCrossRe") >= heldBefore + count; });
  };

  // The window's search and another search of the same session (a follow-up,
  // say) run at once, the other started last: the window's cancel ends its own.
  server->SetFault("hold:r_DoRechercheCrossRe");
  pane->ShowSimilarToHit(first, QString());
  ASSERT_EQ(held.size(), 2u);
  workers.threads.emplace_back(std::move(held.at(1)));
  ASSERT_TRUE(heldAtServer(1));
  CSearchRun otherRun;
  CComPtr<IZavSuche> otherFound;
  CComPtr<IZavSuchvorlageCross> followUp;
  ASSERT_EQ(cross->MakeSuchvorlage(&followUp), S_OK);
  followUp->put_m_Suchbegriff(CComBSTR(u"Lawine"));
  {
    // The period of the window's own search.
    CComPtr<IZavSuchzeit> from, to;
    similar->StoredTemplate(0)->get_m_SuchzeitVon(&from);
    similar->StoredTemplate(0)->get_m_SuchzeitBis(&to);
    followUp->putref_m_SuchzeitVon(from);
    followUp->putref_m_SuchzeitBis(to);
  }
  std::thread other([&] {
    const CSearchRun::Scope recorded(otherRun);
    USHORT position = 0;
    cross->DoSuche(followUp, TrefferUmgebung, Time, RTNormal, 0, &position, &otherFound);
  });
  const bool otherHeld = heldAtServer(2);
  ASSERT_TRUE(otherHeld);
  const USHORT otherId = otherRun.ServerRechercheId();
  pane->ShowSimilarToHit(second, secondText);
  ASSERT_EQ(held.size(), 3u) << "the cancel, and no second search beside the first";
  EXPECT_TRUE(similar->IsSearching());
  std::thread(std::move(held.at(2))).join();
  server->ClearFaults();
  other.join();
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_NE(cancelled[0], 0);
  EXPECT_NE(cancelled[0], own) << "the window's search runs in a clone, not the spent session";
  EXPECT_NE(cancelled[0], otherId) << "the other search of the session is not the window's";
  EXPECT_NE(otherId, 0);
  EXPECT_TRUE(otherFound) << "the other search ran to its end";
  EXPECT_EQ(server->ServerCalls("r_Cancel"), serverCancels + 1);
  workers.JoinAll(); // the first search ends; its answer starts the second hit's search
  ASSERT_TRUE(pumpUntil([&] { return held.size() == 4u; }));
  EXPECT_FALSE(similar->IsReady()) << "the first hit's answer is not shown";
  runHeld(3);
  ASSERT_TRUE(pumpUntil([&] { return similar->IsReady() && !similar->IsSearching(); }));
  EXPECT_EQ(server->ServerCalls("r_DoRechercheCrossRe"), searches + 3);
  ASSERT_FALSE(similar->ShownTitles().empty());
  for (const QString& title : similar->ShownTitles())
    EXPECT_EQ(title.startsWith(QStringLiteral("Lawinengefahr")), secondIsAvalanche) << title.toStdString();
  EXPECT_EQ(cancelled.size(), 1u);

  // The cancelled search ends before its cancel is through: the next search
  // waits for the cancel, which would otherwise end that one instead. The
  // cancel then names no server session: the search it meant is over.
  CComPtr<IZavTreffer> third, fourth;
  ASSERT_EQ(suche->get_m_Treffer(2, 0, &third), S_OK);
  ASSERT_EQ(suche->get_m_Treffer(3, 0, &fourth), S_OK);
  pane->ShowSimilarToHit(third, QString());
  pane->ShowSimilarToHit(fourth, QString());
  ASSERT_EQ(held.size(), 6u) << "the third hit's search and its cancel";
  runHeld(4);
  ASSERT_TRUE(pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(similar)) == 0; }));
  EXPECT_EQ(held.size(), 6u) << "no search before the server has the cancel";
  EXPECT_TRUE(similar->IsSearching());
  const auto cancelsBefore = server->ServerCalls("r_Cancel");
  runHeld(5);
  ASSERT_TRUE(pumpUntil([&] { return held.size() == 7u; }));
  runHeld(6);
  ASSERT_TRUE(pumpUntil([&] { return similar->IsReady() && !similar->IsSearching(); }));
  EXPECT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(server->ServerCalls("r_Cancel"), cancelsBefore);

  // Closed while a search runs: its answer finds no window.
  CComPtr<IZavTreffer> fifth;
  ASSERT_EQ(suche->get_m_Treffer(1, 0, &fifth), S_OK);
  pane->ShowSimilarToHit(fifth, QString());
  ASSERT_EQ(held.size(), 8u);
  pane.reset();
  runHeld(7);
  QCoreApplication::processEvents();
}

// A whole long message sent as the similarity term is taken: the server
// makes its search of the message's longest words.
TEST_F(ExtraFeaturesTest, AWholeMessageOfTwoHundredKilobytesIsTakenAsTheSimilarityTerm) {
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  CSimilarDocumentsDlg* similar = control.SimilarDocuments();
  CComPtr<IZavRechercheCross> cross;
  ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
  CSimilarDocumentsDlg::Services services;
  services.recherche = [&](const QString&) { return cross; };
  TestWorkers workers;
  services.runWorker = workers.Runner();
  similar->SetServices(services);
  pane->SetSuche(suche, nullptr, 0, nullptr);
  control.SelectTab(ef::kSimilar, 0);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
  QString text = QStringLiteral("Gletscherbahn eröffnet ");
  while (text.size() < 200 * 1024) text += QStringLiteral("und die der das ist im am ");
  pane->ShowSimilarToHit(hit, text);
  ASSERT_TRUE(pumpUntil([&] { return !similar->IsSearching(); }, 30000));
  workers.JoinAll();
  EXPECT_TRUE(similar->IsReady()) << similar->StatusText().toStdString();
  EXPECT_FALSE(similar->ShownTitles().empty());
}

// A similarity search the server refuses leaves the list area saying that
// nothing was found, not that it is still searching.
TEST_F(ExtraFeaturesTest, ARefusedSimilaritySearchSaysNothingWasFound) {
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  CSimilarDocumentsDlg* similar = control.SimilarDocuments();
  CComPtr<IZavRechercheCross> cross;
  ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
  CSimilarDocumentsDlg::Services services;
  services.recherche = [&](const QString&) { return cross; };
  TestWorkers workers;
  services.runWorker = workers.Runner();
  similar->SetServices(services);
  pane->SetSuche(suche, nullptr, 0, nullptr);
  control.SelectTab(ef::kSimilar, 0);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
  server->SetFault("status:r_DoRechercheCrossRe:2:Die Suche ist gerade nicht möglich.");
  pane->ShowSimilarToHit(hit, QStringLiteral("Gletscherbahn"));
  ASSERT_TRUE(pumpUntil([&] { return !similar->IsSearching(); }));
  server->ClearFaults();
  EXPECT_FALSE(similar->IsReady());
  EXPECT_EQ(similar->StatusText(), QStringLiteral("Keine ähnlichen Dokumente gefunden."));
  EXPECT_FALSE(similar->WatchThisButton()->isEnabled());
  workers.JoinAll();
}

// A similarity search finished elsewhere for the open hit and handed to the
// tab is shown as the window's own would be: its titles (read on a worker),
// WatchThis on, a click opens it; the window's own search for the hit, still
// under way, is dropped when it answers.
TEST_F(ExtraFeaturesTest, AHandedOverSimilarResultShowsItsTitlesAndOpensOnAClick) {
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  CSimilarDocumentsDlg* similar = control.SimilarDocuments();
  CComPtr<IZavRechercheCross> cross;
  ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
  std::vector<std::function<void()>> held;
  std::vector<std::pair<IZavSuche*, IZavTreffer*>> opened;
  CSimilarDocumentsDlg::Services services = HoldingServices(cross, held);
  services.showList = [&](IZavSuche* result, IZavTreffer* hit) { opened.emplace_back(result, hit); };
  similar->SetServices(services);
  pane->SetSuche(suche, nullptr, 0, nullptr);
  control.SelectTab(ef::kSimilar, 0);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
  pane->ShowSimilarToHit(hit, QString());
  ASSERT_EQ(held.size(), 1u) << "the window's own search";
  CComBSTR title;
  hit->get_m_Titel(&title);
  CComPtr<IZavSuche> result;
  ASSERT_EQ(cross->DoSucheSimilar(hit, title, similar->StoredTemplate(0), TrefferUmgebung, 1, &result), S_OK);
  ASSERT_TRUE(result);
  LONG count = 0;
  result->get_m_NrOfTreffer(&count);
  ASSERT_GT(count, 1);
  std::set<QString> found;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavTreffer> h;
    CComBSTR t;
    result->get_m_Treffer(i, 0, &h);
    h->get_m_Titel(&t);
    found.insert(QString::fromStdU16String(std::u16string(t.view())));
  }

  control.ShowSimilarResult(result);
  ASSERT_EQ(held.size(), 2u) << "its titles are read on a worker";
  EXPECT_FALSE(similar->IsReady());
  std::thread(std::move(held.at(1))).join();
  ASSERT_TRUE(pumpUntil([&] { return similar->IsReady(); }));
  EXPECT_EQ(similar->ShownResult(), result.get());
  ASSERT_FALSE(similar->ShownTitles().empty());
  for (const QString& shown : similar->ShownTitles()) EXPECT_TRUE(found.count(shown)) << shown.toStdString();
  EXPECT_EQ(similar->WatchThisText(), QStringLiteral("WatchThis-Alarm"));
  EXPECT_TRUE(similar->WatchThisButton()->isEnabled());

  std::thread(std::move(held.at(0))).join();
  ASSERT_TRUE(pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(similar)) == 0; }));
  EXPECT_EQ(similar->ShownResult(), result.get()) << "the own search's late answer is dropped";
  EXPECT_EQ(held.size(), 2u) << "and none starts for the hit";
  click(similar->ListArea(), similar->ListArea()->rect().center());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, result.get());
  EXPECT_EQ(opened[0].second, hit.get());
}

// No worker takes the search: nothing goes to the server from the window's
// thread, the area says so, and a click on it tries again.
TEST_F(ExtraFeaturesTest, ASimilaritySearchNoWorkerTakesWaitsForARetryInsteadOfRunningOnTheWindowsThread) {
  auto pane = MakePane();
  CZavExtraFeaturesControlDlg& control = *pane->Control();
  CSimilarDocumentsDlg* similar = control.SimilarDocuments();
  CComPtr<IZavRechercheCross> cross;
  ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
  TestWorkers workers;
  bool workersStart = false;
  CSimilarDocumentsDlg::Services services;
  services.recherche = [&](const QString&) { return cross; };
  services.runWorker = [&](std::function<void()> work) { return workersStart && workers.Runner()(std::move(work)); };
  similar->SetServices(services);
  pane->SetSuche(suche, nullptr, 0, nullptr);
  control.SelectTab(ef::kSimilar, 0);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
  const auto searches = server->ServerCalls("r_DoRechercheCrossRe");
  pane->ShowSimilarToHit(hit, QStringLiteral("Gletscherbahn"));
  QCoreApplication::processEvents();
  EXPECT_EQ(server->ServerCalls("r_DoRechercheCrossRe"), searches) << "no search on the window's thread";
  EXPECT_FALSE(similar->IsSearching());
  EXPECT_FALSE(similar->IsReady());
  EXPECT_EQ(similar->StatusText(), QStringLiteral("Die Suche nach ähnlichen Dokumenten konnte nicht gestartet werden. "
                                                 "Klicken Sie hier, um es erneut zu versuchen."));
  workersStart = true;
  click(similar->ListArea(), similar->ListArea()->rect().center());
  ASSERT_TRUE(pumpUntil([&] { return similar->IsReady() && !similar->IsSearching(); }, 30000));
  workers.JoinAll();
  EXPECT_EQ(server->ServerCalls("r_DoRechercheCrossRe"), searches + 1);
  EXPECT_FALSE(similar->ShownTitles().empty());
}

TEST_F(ExtraFeaturesTest, ChoicesOutsideTheSearchAreRefusedAndEmptyOnesStepBack) {
  auto pane = MakePane();
  pane->SetSuche(suche, nullptr, 0, nullptr);
  Cluster(*pane);
  LONG count = 0;
  suche->get_m_NrOfClusters(&count);
  ASSERT_GT(count, 0);
  auto send = [&](UINT message, const void* record) {
    return zui::sendAppMessage(pane.get(), message, 0, reinterpret_cast<LPARAM>(record));
  };
  struct ClusterCase {
    UINT message;
    bool withSearch;
    std::vector<int32_t> indices;
    LRESULT result;
  } clusterCases[] = {
      {WM_VIS_CLUSTERSELECTION, true, {static_cast<int32_t>(count)}, 0},
      {WM_VIS_CLUSTERSELECTION, true, {0, -1}, 0},
      {WM_VIS_CLUSTERSELECTION, false, {0}, 0},
      {WM_VIS_CLUSTERSELECTION, false, {}, 1}, // steps back
      {WM_VIS_CLUSTERSELECTION, true, {0}, 1},
      {WM_VIS_RECLUSTER, true, {static_cast<int32_t>(count)}, 0},
      {WM_VIS_RECLUSTER, false, {0}, 0},
  };
  for (const ClusterCase& c : clusterCases) {
    ClusterChoice choice{c.withSearch ? suche.get() : nullptr, Tag, c.indices};
    EXPECT_EQ(send(c.message, &choice), c.result) << std::hex << c.message << std::dec << ' ' << c.indices.size();
  }
  EXPECT_EQ(send(WM_VIS_CLUSTERSELECTION, nullptr), 0);
  EXPECT_EQ(pane->GetSuche(), suche.get()) << "nothing refused changed the pane's search";

  ULONG slices = 0;
  ErrorLevel level = StopOp;
  ASSERT_EQ(suche->FetchTimeDistribution(Tag, &slices, &level), S_OK);
  ASSERT_GE(slices, 1u);
  const auto last = static_cast<int32_t>(slices - 1);
  struct RangeCase {
    UINT message;
    std::vector<int32_t> indices;
    LRESULT result;
  } rangeCases[] = {
      {WM_VIS_TIMESELECTION, {-1, last}, 0}, {WM_VIS_TIMESELECTION, {0}, 0},
      {WM_VIS_TIMESELECTION, {0, last + 1}, 0}, {WM_VIS_TIMESELECTION, {0, last}, 1},
      {WM_VIS_TIMERANGE, {-1, last}, 1},       {WM_VIS_TIMERANGE, {0, -1}, 1},
      {WM_VIS_TIMERANGE, {0, last + 1}, 0},    {WM_VIS_TIMERANGE, {0, 0, 0}, 0},
      {WM_VIS_TIMERANGE, {}, 1}, // steps back
  };
  for (const RangeCase& c : rangeCases) {
    TimeSliceRange range{suche, Tag, c.indices};
    EXPECT_EQ(send(c.message, &range), c.result) << std::hex << c.message << std::dec << ' ' << c.indices.size();
  }

  struct EntityCase {
    QString type;
    std::vector<int32_t> chosen;
    LRESULT result;
  } entityCases[] = {{QStringLiteral("P"), {5}, 0}, {QString(), {0}, 0}, {QStringLiteral("P"), {-1}, 1},
                     {QStringLiteral("P"), {}, 1},  {QStringLiteral("P"), {0}, 1}};
  for (const EntityCase& c : entityCases) {
    CEntityListState state;
    state.chosen = c.chosen;
    state.type = c.type;
    state.search = suche;
    EXPECT_EQ(send(WM_VIS_ENTITYSELECTION, &state), c.result) << c.type.toStdString() << ' ' << c.chosen.size();
  }
  EXPECT_EQ(send(WM_VIS_ENTITYSELECTION, nullptr), 0);
}

// The tabs take the user's colours: the pane's background and text, the
// lists' background and selection.
TEST_F(ExtraFeaturesTest, TheTabsShowTheUsersColours) {
  CDefaultFrameServices colours;
  colours.SetColor(34, RGB(0xAE, 0xB7, 0xC0));
  colours.SetColor(0, RGB(0x10, 0x20, 0x30));
  colours.SetColor(3, RGB(0xF0, 0xF8, 0xFF));
  colours.SetColor(6, RGB(0x33, 0x66, 0x99));
  colours.SetColor(2, COLORREF(-1)); // the system's
  SetFrameServices(&colours);
  auto pane = MakePane();
  SetFrameServices(nullptr);
  const QPalette look = pane->Control()->palette();
  EXPECT_EQ(look.color(QPalette::Window), QColor(0xAE, 0xB7, 0xC0));
  EXPECT_EQ(look.color(QPalette::WindowText), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(look.color(QPalette::Base), QColor(0xF0, 0xF8, 0xFF));
  EXPECT_EQ(look.color(QPalette::Highlight), QColor(0x33, 0x66, 0x99));
  EXPECT_EQ(look.color(QPalette::HighlightedText), zui::toQColor(zui::GetSysColor(zui::COLOR_HIGHLIGHTTEXT)));
  // The clusters tab's views draw on the lists' background and mark on the selection's.
  const CClusterListWnd* clusters = pane->Windows()->Clusters()->ListWindow();
  ASSERT_TRUE(clusters);
  EXPECT_EQ(clusters->GetBackColor(), RGB(0xF0, 0xF8, 0xFF));
  EXPECT_EQ(clusters->GetSelBackColor(), RGB(0x33, 0x66, 0x99));
}

TEST_F(ExtraFeaturesTest, CollapsingAndExpandingKeepTheHeightAndTheTabPerRechercheType) {
  auto pane = MakePane(230);
  pane->SetDisplayMode(1);
  EXPECT_FALSE(pane->IsCollapsed());
  zui::sendAppMessage(pane.get(), WM_PANE_COLLAPSE, 1, 0);
  EXPECT_EQ(pane->height(), 20);
  EXPECT_TRUE(pane->IsCollapsed());
  EXPECT_EQ(SearchPaneSettings().GetHeight(1), 230);
  zui::sendAppMessage(pane.get(), WM_PANE_COLLAPSE, 1, 0);
  EXPECT_EQ(SearchPaneSettings().GetHeight(1), 230) << "a collapsed pane keeps the stored height";
  zui::sendAppMessage(pane.get(), WM_PANE_COLLAPSE, 0, 0);
  EXPECT_EQ(pane->height(), 230);
  EXPECT_FALSE(pane->IsCollapsed());
  auto collapsed = MakePane(20);
  EXPECT_TRUE(collapsed->IsCollapsed());
  collapsed->SetDisplayMode(8);
  zui::sendAppMessage(collapsed.get(), WM_PANE_COLLAPSE, 0, 0);
  EXPECT_EQ(collapsed->height(), 150) << "no height stored for the type";
  EXPECT_FALSE(collapsed->IsCollapsed());

  // The tab the user picks is the type's tab the next time.
  pane->SetDisplayMode(1);
  pane->Control()->SelectTab(ef::kHitsPerSource, 0);
  EXPECT_EQ(SearchPaneSettings().GetTab(1), ef::kHitsPerSource);
  auto other = MakePane();
  other->SetDisplayMode(1);
  EXPECT_EQ(other->Control()->GetActiveTab(), ef::kHitsPerSource);

  // Events: only the time distribution and the hits per source, the others say why.
  EXPECT_TRUE(other->SetDisplayMode(2));
  const QString hint = zui::loadString(540);
  for (int tab = 0; tab < ef::kTabCount; ++tab) {
    const bool open = tab == ef::kTimeDistribution || tab == ef::kHitsPerSource;
    EXPECT_EQ(other->Control()->IsTabEnabled(tab), open) << tab;
    EXPECT_EQ(other->Control()->TabHint(tab), open ? QString() : hint) << tab;
  }
  EXPECT_EQ(SearchPaneSettings().GetTab(1), ef::kHitsPerSource) << "the type's change stored no tab";
  EXPECT_FALSE(other->SetDisplayMode(4));
  EXPECT_FALSE(other->Control()->IsTabEnabled(ef::kCluster)) << "alarms change no tab";
  EXPECT_FALSE(other->OnChangePaneState(0));
}

} // namespace
