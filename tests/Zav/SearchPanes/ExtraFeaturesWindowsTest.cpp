// The extra features' tabs with their real windows: the command states and
// captions by kind of view, the navigation bar refilled per tab, the busy
// indicator's place, the title's animation that stops 6 s after the last
// call, and, against zavserver, the clusters and time tabs showing their
// views, commands acting on them, tabs switched off with their reason and a
// disabled tab never shown.
#include "SearchPanes/DlgExtraFeatures.h"
#include "SearchPanes/ExtraFeaturesAnimation.h"
#include "SearchPanes/ExtraFeaturesCollapseButton.h"
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "SearchPanes/ExtraFeaturesOutput.h"
#include "SearchPanes/EntityControlRules.h"
#include "SearchPanes/ExtraFeaturesCommands.h"
#include "SearchPanes/ExtraFeaturesRules.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "SearchPanes/VisualisationTabs.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "CommandBars/RightToolBar.h"
#include "Controls/dialogs/EFXTPTabControl.h"
#include "Visualisation/OutOfDateHintWnd.h"
#include "Visualisation/TimeDistWnd.h"
#include "PaneSearches.h"
#include "ServerPaneSettings.h"
#include "app/bridges/AppWorkers.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"
#include "uikit/MessageBox.h"
#include "uikit/Color.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/FMTheme.h"
#include "Dialogs/PrintDialogs.h"
#include "Output/PrintJob.h"
#include "View/FMViewBase.h"
#include "support/RequiredTools.h"
#include "FakeSucheBase.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QMovie>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>

namespace {

using namespace zuitest;
namespace ef = extrafeatures;
using zefcmd::Facts;
using zefcmd::Offer;

Facts Shown(int feature) {
  Facts facts;
  facts.feature = feature;
  facts.visible = true;
  return facts;
}

TEST(ExtraFeaturesCommands, TheMainActionsCaptionAndStateFollowTheViewOfTheTab) {
  struct Case {
    const char* what;
    Facts facts;
    UINT id;
    std::optional<Offer> offer;
  };
  auto with = [](int feature, auto change) {
    Facts facts = Shown(feature);
    change(facts);
    return facts;
  };
  auto clustered = [](Facts& f) {
    f.hasClusterSearch = true;
    f.clusterState = ClusteringAvail;
    f.clusterCount = 3;
  };
  const Case cases[] = {
      {"no cluster search", Shown(0), zefcmd::kMainAction, Offer{false, 466}},
      {"a search not clustered yet", with(0, [](Facts& f) { f.hasClusterSearch = true; }), zefcmd::kMainAction, Offer{true, 466}},
      {"a cluster choice not clustered", with(0, [](Facts& f) { f.hasClusterSearch = f.hasParentCluster = true; }),
       zefcmd::kMainAction, Offer{false, 466}},
      {"a clustered cluster choice", with(0, [&](Facts& f) { clustered(f); f.hasParentCluster = true; }), zefcmd::kClusterKey,
       Offer{true, 467}},
      {"a clustered whole search", with(0, clustered), zefcmd::kMainAction, Offer{false, 467}},
      {"the persons count as clusters", with(2, [](Facts& f) { f.hasClusterSearch = true; }), zefcmd::kMainAction,
       Offer{true, 466}},
      {"a time search not fetched", with(1, [](Facts& f) { f.hasTimeSearch = true; f.timeDataState = 1; }),
       zefcmd::kMainAction, Offer{true, 468}},
      {"a period that may be restricted", with(1, [](Facts& f) {
         f.hasTimeSearch = f.slicesSelected = f.canRestrictToPeriod = true;
         f.timeDataState = 4;
       }),
       zefcmd::kMainAction, Offer{true, 469}},
      {"slices the search kind may not restrict", with(1, [](Facts& f) {
         f.hasTimeSearch = f.slicesSelected = true;
         f.timeDataState = 4;
       }),
       zefcmd::kMainAction, Offer{false, 469}},
      {"hits per source have no main action", with(4, [](Facts& f) { f.hasClusterSearch = true; }), zefcmd::kMainAction,
       Offer{false, 0}},
      {"output of clusters", with(0, clustered), zefcmd::kCopy, Offer{true, 0}},
      {"output of no clusters", with(0, [&](Facts& f) { clustered(f); f.clusterCount = 0; }), zefcmd::kPrint, Offer{false, 0}},
      {"output of a ready time distribution", with(1, [](Facts& f) { f.timeDataState = 4; }), zefcmd::kFileSave, Offer{true, 0}},
      {"no output of the persons", with(2, clustered), zefcmd::kSave, Offer{false, 0}},
      {"refresh of out-of-date clusters", with(0, [&](Facts& f) { clustered(f); f.clustersOutOfDate = true; }),
       zefcmd::kRefresh, Offer{true, 0}},
      {"no refresh of a choice", with(0, [&](Facts& f) {
         clustered(f);
         f.clustersOutOfDate = f.hasParentCluster = true;
       }),
       zefcmd::kRefresh, Offer{false, 0}},
      {"refresh of an out-of-date distribution", with(1, [](Facts& f) {
         f.hasTimeSearch = f.timeOutOfDate = true;
         f.timeDataState = 4;
       }),
       zefcmd::kRefresh, Offer{true, 0}},
      {"time period with intervals", with(1, [](Facts& f) {
         f.hasTimeSearch = true;
         f.timeDataState = 4;
         f.offeredIntervals = 2;
       }),
       zefcmd::kTimePeriod, Offer{true, 0}},
      {"time period with slices chosen", with(1, [](Facts& f) {
         f.hasTimeSearch = f.slicesSelected = true;
         f.timeDataState = 4;
         f.offeredIntervals = 2;
       }),
       zefcmd::kTimePeriod, Offer{false, 0}},
      {"cancel a choice of entities", with(3, [](Facts& f) { f.hasParentEntity = true; }), zefcmd::kCancelSelection,
       Offer{true, 0}},
      {"back from slices", with(1, [](Facts& f) { f.slicesSelected = true; }), zefcmd::kBack, Offer{true, 32826}},
      {"back from a distribution of a distribution", with(1, [](Facts& f) { f.hasParentTimeDistribution = true; }),
       zefcmd::kBack, Offer{true, 32826}},
      {"back from a cluster choice", with(0, [](Facts& f) { f.hasParentCluster = true; }), zefcmd::kBack, Offer{true, 32826}},
      {"no back from the whole search", with(2, [](Facts& f) { f.hasParentCluster = true; }), zefcmd::kBack,
       Offer{false, 32826}},
      {"nothing while hidden", with(0, [](Facts& f) { f.visible = false; }), zefcmd::kBack, std::nullopt},
      {"nothing before a tab", Shown(-1), zefcmd::kBack, std::nullopt},
      {"nothing while the time view works", with(1, [](Facts& f) { f.busy = true; }), zefcmd::kBack, std::nullopt},
      {"an id not ours", Shown(0), 4711, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Offer> offer = zefcmd::OfferOf(c.id, c.facts);
    ASSERT_EQ(offer.has_value(), c.offer.has_value());
    if (!offer) continue;
    EXPECT_EQ(offer->enabled, c.offer->enabled);
    EXPECT_EQ(offer->caption, c.offer->caption);
  }
}

TEST(ExtraFeaturesCommands, ACommandDoesWhatItsCaptionSaysAndNothingWhereItIsOff) {
  Facts time = Shown(1);
  time.hasTimeSearch = true;
  time.timeDataState = 1;
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kMainAction, time), zefcmd::Action::FetchTime) << "'Gather time distribution' fetches";
  time.timeDataState = 4;
  time.slicesSelected = time.canRestrictToPeriod = true;
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kMainAction, time), zefcmd::Action::RestrictToPeriod);
  time.canRestrictToPeriod = false;
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kMainAction, time), zefcmd::Action::None) << "disabled does nothing";
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kCancelSelection, time), zefcmd::Action::Back);
  Facts clusters = Shown(0);
  clusters.hasClusterSearch = true;
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kClusterKey, clusters), zefcmd::Action::ClusterChosen);
  clusters.clusterState = ClusteringAvail;
  clusters.clusterCount = 2;
  clusters.clustersOutOfDate = true;
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kRefresh, clusters), zefcmd::Action::ClusterWhole);
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kFilePrint, clusters), zefcmd::Action::Print);
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kSave, clusters), zefcmd::Action::Save);
  EXPECT_EQ(zefcmd::ActionOf(zefcmd::kCopy, clusters), zefcmd::Action::Copy);
}

TEST(ExtraFeaturesCommands, TheBarPerTabTheMenusTheFallbackTabAndTheBusyIndicatorsPlace) {
  using Ids = std::vector<UINT>;
  EXPECT_EQ(zefcmd::NavigationCommands(0, true), (Ids{57634, 57603, 32793})) << "the clusters' dialog has its own bar";
  EXPECT_EQ(zefcmd::NavigationCommands(1, true), (Ids{32826, 32822, 32823, 0, 57634, 57603, 32793}));
  EXPECT_EQ(zefcmd::NavigationCommands(2, false), (Ids{32826}));
  EXPECT_EQ(zefcmd::NavigationCommands(3, true), (Ids{32826, 0, 57634, 57603, 32793}));
  EXPECT_EQ(zefcmd::NavigationCommands(5, false), Ids{});
  for (int feature = -1; feature <= 7; ++feature)
    EXPECT_EQ(zefcmd::HasContextMenu(feature), feature == 0 || feature == 1) << feature;
  EXPECT_EQ(zefcmd::ViewKindOf(3), 2);
  EXPECT_EQ(zefcmd::ViewKindOf(6), 5);
  EXPECT_EQ(zefcmd::ViewKindOf(7), -1);

  EXPECT_EQ(zefcmd::FirstEnabledTab({false, true, true}, 1), 2);
  EXPECT_EQ(zefcmd::FirstEnabledTab({true, true}, -1), 0);
  EXPECT_EQ(zefcmd::FirstEnabledTab({false, true}, 1), -1) << "no other tab: nothing is chosen";

  // A 16-pixel line: blocks of 8 with gaps of 2, twelve across when there is room.
  const zefcmd::BusyPlacement wide = zefcmd::PlaceBusyIndicator(300, 100, 600, 16);
  EXPECT_EQ(wide.gap, 2);
  EXPECT_EQ(wide.rect, zui::Rect(240, 116, 360, 124));
  EXPECT_EQ(wide.blocks, 12);
  EXPECT_EQ(wide.intervalMs, 200);
  const zefcmd::BusyPlacement narrow = zefcmd::PlaceBusyIndicator(50, 40, 55, 16);
  EXPECT_EQ(narrow.rect.Width(), 55);
  EXPECT_EQ(narrow.blocks, 5);
  EXPECT_EQ(zefcmd::PlaceBusyIndicator(0, 0, 100, 3).gap, 2) << "never less than two pixels";
  // A notice wrapped to three lines around y 100 ends at 124: the blocks start half a line below it.
  EXPECT_EQ(zefcmd::PlaceBusyIndicator(300, 100, 600, 16, 48).rect, zui::Rect(240, 132, 360, 140));
  EXPECT_EQ(zefcmd::PlaceBusyIndicator(300, 100, 600, 16, 16).rect, wide.rect) << "one line: as before";
  EXPECT_EQ(zefcmd::TabButtonHeight(13), 16);
}

TEST(ExtraFeaturesTabStyle, TheStylesOwnColoursUntilThePaneGivesItsTwo) {
  CEfTabStyle look;
  EXPECT_FALSE(look.FillOf(true)) << "before the pane's colours the style draws the tabs";
  EXPECT_FALSE(look.FillOf(false));
  look.SetColours(0x00FF00, 0x0000FF);
  EXPECT_EQ(look.FillOf(true), COLORREF(0x00FF00));
  EXPECT_EQ(look.FillOf(false), COLORREF(0x0000FF));
}

// The row of the first glyph pixel in the button's middle column: the
// arrow's tip is the highest there when it points up.
int GlyphTipRow(const QImage& button) {
  const int middle = 2 + CFrameMgrBaseTheme::ButtonSide(button.height()) / 2;
  for (int y = 0; y < button.height(); ++y)
    if (qGray(button.pixel(middle, y)) > 200) return y;
  return -1;
}

// The collapse button on the dialog's background: a click flips it before
// the dialog hears of it, and its arrow points down (collapse) while the
// pane is open, up (expand) once it is collapsed.
TEST(ExtraFeaturesCollapseButton, AClickFlipsItAndTurnsItsArrowOnTheDialogsBackground) {
  if (!FMGetTheme()) FMSelectTheme(0);
  QWidget host;
  CZavExtraFeaturesControlDlg control(&host);
  control.resize(400, 200);
  host.show();
  CZavExtraFeaturesControlDlg::Colours colours;
  colours.background = RGB(0x20, 0x30, 0x40);
  control.SetColors(colours, control.font());
  CEfCollapseButton* button = control.CollapseButton();
  ASSERT_TRUE(button->isVisible());
  const QImage open = grabWidget(button);
  EXPECT_EQ(QColor(open.pixel(0, 0)), QColor(0x20, 0x30, 0x40)) << "the dialog's background around the glyph";
  std::vector<bool> told;
  QObject::connect(button, &QAbstractButton::clicked, [&](bool checked) { told.push_back(checked); });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(told, std::vector<bool>{true}) << "flipped to collapsed before it is told";
  control.SetCollapsed(true); // the pane's answer
  const QImage collapsed = grabWidget(button);
  ASSERT_GE(GlyphTipRow(open), 0);
  ASSERT_GE(GlyphTipRow(collapsed), 0);
  EXPECT_GT(GlyphTipRow(open), GlyphTipRow(collapsed)) << "down while open, up once collapsed";
  control.SetCollapsed(false);
  EXPECT_FALSE(button->isChecked());
  EXPECT_EQ(grabWidget(button), open);
  saveArtefact(collapsed.scaled(80, 80), QStringLiteral("extrafeatures_collapse_button"));
}

TEST(ExtraFeaturesAnimation, PlaysUntilSixSecondsAfterTheLastStopAndRestsOnItsFirstFrame) {
  CEfAnimation animation(nullptr);
  ASSERT_TRUE(animation.Movie()->isValid()) << "the busy picture is in the resources";
  EXPECT_EQ(animation.Movie()->frameCount(), 8);
  EXPECT_FALSE(animation.IsPlaying());
  animation.Start();
  EXPECT_TRUE(animation.IsPlaying());
  animation.StopLater();
  QTimer* stop = animation.StopTimer();
  ASSERT_TRUE(stop->isActive());
  EXPECT_EQ(stop->interval(), 6000);
  EXPECT_TRUE(stop->isSingleShot());
  EXPECT_TRUE(animation.IsPlaying()) << "it goes on until the wait is over";
  // A new start within the wait cancels the stop; the next stop waits the whole time again.
  animation.Start();
  EXPECT_FALSE(stop->isActive());
  animation.StopLater();
  animation.StopLater();
  EXPECT_GT(stop->remainingTime(), 5000);
  QMetaObject::invokeMethod(stop, "timeout");
  EXPECT_FALSE(animation.IsPlaying());
  EXPECT_EQ(animation.CurrentFrame(), 0);
}

// The program's search threads, on which the time tab fetches its distribution.
class CEfSearchWorkers : public IAppWorkers {
 public:
  CEfSearchWorkers() { SetAppWorkers(this); }
  ~CEfSearchWorkers() override {
    m_search.WaitForAll();
    SetAppWorkers(nullptr);
  }
  CAppThreadHandler& SearchThreads() override { return m_search; }
  void WaitForAll() { m_search.WaitForAll(); }
  CAppThreadHandler& AttachmentThreads() override { return m_attachments; }
  CSemaphore& YieldMutex() override { return m_yield; }
  CMutex& SyncMutex() override { return m_sync; }
  void SetWorkerPhaseHook(std::function<void(WorkerPhase)>) override {}
  void CancelViewOperation() override {}

 private:
  CSemaphore m_barrier{1, 1};
  CAppThreadHandler m_search{&m_barrier, nullptr};
  CAppThreadHandler m_attachments{&m_barrier, nullptr};
  CSemaphore m_yield{1, 1};
  CMutex m_sync;
};

// The panes' settings of one test: the tab a pane was last left on, which it
// shows again as it opens, is kept here and not carried from an earlier test.
class CEfTestSettings : public ServerPaneSettings {
 public:
  using ServerPaneSettings::ServerPaneSettings;
  int GetTab(int type) override { return m_tabs.count(type) ? m_tabs[type] : 0; }
  void PutTab(int type, int packed) override { m_tabs[type] = packed; }

 private:
  std::map<int, int> m_tabs;
};

class ExtraFeaturesWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::German);
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    suche = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
    ASSERT_TRUE(suche);
    pane = std::make_unique<CDlgExtraFeatures>();
    pane->resize(900, 300);
    pane->CreateDlg(nullptr);
    pane->show();
    pane->SetDisplayMode(1);
    pane->SetSuche(suche, nullptr, 0, nullptr);
  }
  CZavExtraFeaturesControlDlg& Control() { return *pane->Control(); }
  CEfFeatureWindows& Windows() { return *pane->Windows(); }
  // The bar's buttons by command id, in order (0 for a separator).
  std::vector<UINT> BarIds() {
    std::vector<UINT> ids;
    for (QAction* action : Windows().NavigationBar()->actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
    return ids;
  }
  // Clusters the search by the tab's command, unless the pane clustered it
  // as it came, and waits for the clusters: false if they never come.
  bool ClusterTheSearch() {
    pane->OnCommandEx(zefcmd::kClusterKey);
    return pumpUntil([&] {
      ClusterStateType state = NotClustered;
      suche->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    });
  }
  void Shot(const char* name) { EXPECT_FALSE(saveArtefact(grabWidget(pane.get()), QString::fromLatin1(name)).isEmpty()); }

  static CServerSession* server;
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  CEfTestSettings settings{server->Connection()};
  CEfSearchWorkers workers; // outlives the pane: its fetches end before the threads go
  std::unique_ptr<CDlgExtraFeatures> pane;
};
CServerSession* ExtraFeaturesWindowsTest::server = nullptr;

TEST_F(ExtraFeaturesWindowsTest, TheTimeTabFetchesItsDistributionAndItsBarActsOnIt) {
  Windows().SelectTab(ef::kTimeDistribution, -1);
  CZavVisualisationControlDlg* time = Windows().Time();
  ASSERT_TRUE(time->TimeWindow());
  EXPECT_EQ(time->TabCount(), 1) << "the time distribution alone";
  EXPECT_FALSE(time->HasOwnChrome());
  EXPECT_TRUE(Windows().Page(ef::kTimeDistribution)->isAncestorOf(time));
  EXPECT_TRUE(Windows().Page(ef::kTimeDistribution)->isAncestorOf(Windows().NavigationBar()));
  EXPECT_EQ(BarIds(), (std::vector<UINT>{32826, 32822, 32823, 0, 57634, 57603, 32793}));
  // The view fetches its distribution as it first shows, off this thread.
  ASSERT_TRUE(pumpUntil([&] { return time->TimeWindow()->GetDataState() == 4; })) << time->TimeWindow()->GetDataState();
  Windows().RefreshCommands();
  QAction* main = Windows().CommandAction(zefcmd::kMainAction);
  EXPECT_EQ(main->text(), zui::loadString(469)) << "with the distribution there, the action restricts";
  EXPECT_FALSE(main->isEnabled()) << "no slices chosen";
  EXPECT_FALSE(Windows().CommandAction(zefcmd::kBack)->isEnabled());
  QAction* copy = Windows().CommandAction(zefcmd::kCopy);
  ASSERT_TRUE(copy->isEnabled());
  QGuiApplication::clipboard()->clear();
  copy->trigger();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->hasImage() || copied->formats().contains(QStringLiteral("image/png"))) << copied->formats().join(u',').toStdString();
  Shot("extrafeatures_time_tab");
}

TEST_F(ExtraFeaturesWindowsTest, TheClustersTabEmbedsTheClusterViewsAndClustersOnItsCommand) {
  // On the time tab the pane leaves a search it is given ungrouped: the
  // clusters tab then starts with nothing clustered.
  Windows().SelectTab(ef::kTimeDistribution, -1);
  suche = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  ASSERT_TRUE(suche);
  pane->SetSuche(suche, nullptr, 0, nullptr);
  ClusterStateType start = ClusteringAvail;
  suche->get_m_ClusterState(&start);
  ASSERT_EQ(start, NotClustered);
  Windows().SelectTab(ef::kCluster, -1);
  CZavVisualisationControlDlg* clusters = Windows().Clusters();
  EXPECT_TRUE(Windows().Page(ef::kCluster)->isAncestorOf(clusters));
  EXPECT_EQ(clusters->Layout().TabOf(zvistab::kTime), -1) << "the time distribution has a tab of its own";
  EXPECT_GE(clusters->TabCount(), 4);
  EXPECT_EQ(BarIds(), (std::vector<UINT>{57634, 57603, 32793}));
  EXPECT_FALSE(Windows().CommandAction(zefcmd::kCopy)->isEnabled()) << "nothing clustered to copy";
  ASSERT_TRUE(pane->OnCommandEx(zefcmd::kClusterKey)) << "'Create clusters' on the tab of the clusters";
  ASSERT_TRUE(pumpUntil([&] {
    ClusterStateType state = NotClustered;
    suche->get_m_ClusterState(&state);
    return state == ClusteringAvail;
  }));
  pane->RefreshPresentation(); // the hit list passes the server's report on
  Windows().RefreshCommands();
  EXPECT_TRUE(Windows().CommandAction(zefcmd::kCopy)->isEnabled());
  zui::CmdUI ui(zefcmd::kMainAction);
  pane->OnUpdateCommand(&ui);
  EXPECT_FALSE(ui.enabled()) << "the whole search is clustered and no choice";
  ASSERT_TRUE(ui.text());
  EXPECT_EQ(*ui.text(), zui::loadString(467));
  Shot("extrafeatures_clusters_tab");
  // A choice made in the views reaches the pane as a step of the list.
  Windows().SelectTab(ef::kCluster, clusters->TabOfKind(VisTab::ClusterList));
  EXPECT_EQ(clusters->GetCurrentKind(), zvistab::kList);
  Windows().SelectTab(ef::kPersons, -1);
  EXPECT_EQ(BarIds(), (std::vector<UINT>{32826, 0, 57634, 57603, 32793}));
  EXPECT_FALSE(Windows().CommandAction(zefcmd::kCopy)->isEnabled()) << "the lists are saved by the entity pane";
  Shot("extrafeatures_persons_tab");
}

// A day chosen on the time tab offers Back; the step it makes takes the pane
// out of view, where its choice goes. Shown again (Back to its step), the
// pane offers what its view holds now, not what it held as it went.
TEST_F(ExtraFeaturesWindowsTest, APaneBackOnViewOffersBackAsItsViewNowIs) {
  Windows().SelectTab(ef::kTimeDistribution, -1);
  CZavVisualisationControlDlg* time = Windows().Time();
  ASSERT_TRUE(pumpUntil([&] { return time->TimeWindow()->GetDataState() == 4; }));
  QAction* back = Windows().CommandAction(zefcmd::kBack);
  time->OnTimeSelection({6}, 6, false, false, false);
  ASSERT_TRUE(pumpUntil([&] { return back->isEnabled(); })) << "a choice to go back from";
  pane->hide();
  time->OnTimeSelection({}, -1, false, false, true);
  QCoreApplication::processEvents();
  pane->show();
  EXPECT_TRUE(pumpUntil([&] { return !back->isEnabled(); })) << "nothing chosen and no step before";
}

// The view a pane lives in, whose visualisation the extra features print.
class CEfPrintingView : public CFMViewBase {
 public:
  explicit CEfPrintingView(CFMDialogBase* pane) : m_pane(pane) {}
  bool GetOutputPanes(CViewOutputPanes& panes) override {
    panes.extraFeatures = m_pane;
    panes.fromExtraFeatures = true;
    return true;
  }

 private:
  CFMDialogBase* m_pane;
};

// The bar's print on the time tab puts the time distribution on paper, its
// chart and a line per period: the view's print of the pane, not the part
// the list's last print chose.
TEST_F(ExtraFeaturesWindowsTest, TheBarsPrintOnTheTimeTabPrintsTheTimeDistribution) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  Windows().SelectTab(ef::kTimeDistribution, -1);
  ASSERT_TRUE(pumpUntil([&] { return Windows().Time()->TimeWindow()->GetDataState() == 4; }));
  CEfPrintingView view(pane.get());
  pane->SetWnd(&view);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("Zeitverteilung.pdf"));
  view.Printer().setOutputFormat(QPrinter::PdfFormat);
  view.Printer().setOutputFileName(pdf);
  DWORD offered = 0;
  CFMViewBase::SetPrintDialogRunner([&](QPrinter&, DWORD offer, COutputOptions&, bool&) {
    offered = offer;
    return true;
  });
  struct Reset {
    CDlgExtraFeatures* pane;
    ~Reset() {
      CFMViewBase::SetPrintDialogRunner({});
      pane->SetWnd(nullptr);
    }
  } reset{pane.get()};
  Windows().RefreshCommands();
  QAction* print = Windows().CommandAction(zefcmd::kPrint);
  ASSERT_TRUE(print->isEnabled());
  print->trigger();
  ASSERT_TRUE(pumpUntil([&] { return QFile::exists(pdf) && QFileInfo(pdf).size() > 0; }));
  EXPECT_EQ(offered, kPartVisualisation | kPartEntities) << "the pane's parts alone";
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(tool.waitForFinished(60000));
  const QString text = QString::fromUtf8(tool.readAllStandardOutput());
  const QStringList lines = zentity::EntityLines(efout::DescriptionOf(Control(), ef::kTimeDistribution));
  ASSERT_FALSE(lines.isEmpty()) << "a line per period";
  static const QRegularExpression kLine(QStringLiteral("^\\s*(\\d+) \\S+ - (\\S+)"));
  for (const QString& line : lines) {
    const QRegularExpressionMatch entry = kLine.match(line);
    ASSERT_TRUE(entry.hasMatch()) << line.toStdString();
    // (pdftotext may set "ff" and the like as one ligature: the count and the first word are compared.)
    const QString printed = QStringLiteral("\\b%1 \\S+ - %2").arg(entry.captured(1), QRegularExpression::escape(entry.captured(2)));
    EXPECT_TRUE(QRegularExpression(printed).match(text).hasMatch()) << line.toStdString() << "\n" << text.toStdString();
  }
}

// A place (or person) chosen is a step of the history, which a second one
// chosen there replaces: the step's tab lists the places of the search they
// were chosen in with the step's place marked, also once the lists are
// filled again, and offers Back.
TEST_F(ExtraFeaturesWindowsTest, AnEntityStepMarksItsChoiceAndOffersBack) {
  ErrorLevel level = None;
  ASSERT_EQ(suche->StartClustering(Tag, &level), S_OK);
  ASSERT_TRUE(pumpUntil([&] {
    ClusterStateType state = NotClustered;
    suche->get_m_ClusterState(&state);
    return state == ClusteringAvail;
  }));
  pane->RefreshPresentation();
  Windows().SelectTab(ef::kCluster, -1); // the step shows its places itself
  const CComBSTR places(u"O");
  LONG count = 0;
  ASSERT_EQ(suche->get_m_NrOfEntities(places, &count), S_OK);
  ASSERT_GE(count, 2);
  for (const int32_t row : {0, 1}) {
    SCOPED_TRACE(row);
    CComBSTR name;
    ASSERT_EQ(suche->get_m_EntityName(places, row, &name), S_OK);
    ASSERT_EQ(suche->ClearEntitySelection(), S_OK);
    ASSERT_EQ(suche->AddEntitySelection(places, name), S_OK);
    CComPtr<IZavSuche> entities;
    ASSERT_EQ(suche->DoEntitySelection(&entities), S_OK);
    ASSERT_TRUE(entities);
    // As the history hands the step to the pane: the search, then the choice without its search.
    CEntityListState chosen;
    chosen.type = QStringLiteral("O");
    chosen.chosen = {row};
    pane->SetSuche(entities, suche, 12, nullptr);
    pane->SetEntityState(chosen.ToVariant());
    EXPECT_EQ(Control().GetActiveTab(), ef::kLocations);
    CEntityListDlg* list = Control().EntityList(ef::kLocations);
    EXPECT_EQ(list->GetSuche(), suche.get()) << "the places of the search they were chosen in";
    const auto marked = [&] {
      return list->GetState().chosen == std::vector<int32_t>{row} && list->List(0) &&
             list->List(0)->selectionModel()->isRowSelected(row, QModelIndex()) &&
             !list->List(0)->selectionModel()->isRowSelected(1 - row, QModelIndex());
    };
    EXPECT_TRUE(marked()) << "the step's place alone is marked";
    Control().RefreshEntityLists(); // as a clustering that arrives fills them again
    EXPECT_TRUE(marked()) << "and stays marked";
    Windows().RefreshCommands();
    EXPECT_TRUE(Windows().CommandAction(zefcmd::kBack)->isEnabled()) << "Back leaves the step";
  }
  Shot("extrafeatures_entity_step");
}

// The server refuses the clustering: the user is told why, each time it is
// asked for, and the command stays offered to try again.
TEST_F(ExtraFeaturesWindowsTest, AClusteringTheServerRefusesIsToldAndTheCommandStaysOffered) {
  QStringList boxes;
  const zui::MessageBoxHandler before = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    boxes << box.text;
    return IDOK;
  });
  server->SetFault("status:r_StartThemenClustering:2:Die Gruppierung ist gerade nicht möglich.");
  // A search of its own (the server keeps the clusters of a search it made before), which the open pane clusters at once.
  suche = AgencySearch(*server, session, u"Lawinengefahr");
  ASSERT_TRUE(suche);
  pane->SetSuche(suche, nullptr, 0, nullptr);
  Windows().SelectTab(ef::kCluster, -1);
  const qsizetype automatic = boxes.size();
  EXPECT_EQ(automatic, 1) << "the pane's own start is refused and told";
  Windows().RefreshCommands();
  zui::CmdUI offered(zefcmd::kMainAction);
  pane->OnUpdateCommand(&offered);
  EXPECT_TRUE(offered.enabled()) << "the user may try again";
  EXPECT_TRUE(pane->OnCommandEx(zefcmd::kClusterKey));
  server->ClearFaults();
  zui::setMessageBoxHandler(before);
  EXPECT_EQ(boxes.size(), automatic + 1) << boxes.join(u'|').toStdString();
  ClusterStateType state = NotClustered;
  suche->get_m_ClusterState(&state);
  EXPECT_NE(state, ClusteringAvail);
}

TEST_F(ExtraFeaturesWindowsTest, ATabSwitchedOffSaysWhyAndIsNeverShown) {
  Windows().SelectTab(ef::kPersons, -1);
  ASSERT_EQ(Control().GetActiveTab(), ef::kPersons);
  const QString reason = QStringLiteral("Nicht für Termine");
  Windows().EnableFeature(ef::kPersons, false, reason);
  EXPECT_NE(Control().GetActiveTab(), ef::kPersons) << "the shown tab gives way";
  EXPECT_EQ(Control().GetActiveTab(), ef::kCluster) << "to the first one still on";
  CEntityListDlg* persons = Control().EntityList(ef::kPersons);
  EXPECT_FALSE(persons->IsAvailable());
  EXPECT_EQ(persons->GetText(zvis::kHintUnavailable), reason);
  // A switched-off tab asked for gives the first enabled one, and the clusters' view tab stays.
  const int viewTab = Windows().GetVisualisationTab();
  Windows().SelectTab(ef::kCluster, -1);
  Windows().SelectTab(ef::kPersons, viewTab + 1);
  EXPECT_EQ(Control().GetActiveTab(), ef::kCluster);
  EXPECT_EQ(Windows().GetVisualisationTab(), viewTab);
  Windows().EnableFeature(ef::kTimeDistribution, false, reason);
  EXPECT_FALSE(Windows().Time()->IsTabEnabled(VisTab::TimeDistribution));
  EXPECT_EQ(Windows().Time()->TimeWindow()->GetText(zvis::kHintUnavailable), reason);
  Windows().EnableFeature(ef::kPersons, true, QString());
  EXPECT_TRUE(persons->IsAvailable());
  EXPECT_TRUE(persons->GetText(zvis::kHintUnavailable).isEmpty()) << "on again, the reason goes";
  // Events switch off the clusters and the entities with the notice.
  pane->SetDisplayMode(2);
  // Seen as the user sees it: the strip's flat tabs as high as their font asks.
  CEfTabStyle* look = Windows().TabStyle();
  ASSERT_TRUE(look);
  EXPECT_TRUE(look->HasCustomColours()) << "the pane gave its colours";
  EXPECT_EQ(look->FillOf(true), FrameServices().GetColor(55));
  EXPECT_EQ(look->FillOf(false), FrameServices().GetColor(56));
  QTabBar* strip = Control().Tabs()->tabBar();
  EXPECT_EQ(strip->tabRect(0).height(), strip->fontMetrics().height() + 3);
  const QImage painted = grabWidget(strip);
  const QPoint selected = strip->tabRect(strip->currentIndex()).center() + QPoint(0, strip->tabRect(0).height() / 2 - 1);
  EXPECT_EQ(QColor(pixel(painted, selected.x(), selected.y())), zui::toQColor(FrameServices().GetColor(55)))
      << "the selected tab in its colour " << strip->geometry().width() << "x" << strip->geometry().height() << " visible "
      << strip->isVisible() << " " << strip->tabRect(0).x() << "," << strip->tabRect(0).y();
  saveArtefact(painted, QStringLiteral("extrafeatures_strip"));
  EXPECT_FALSE(Control().IsTabEnabled(ef::kPersons));
  EXPECT_EQ(persons->GetText(zvis::kHintUnavailable), zui::loadString(540));
  EXPECT_TRUE(Control().IsTabEnabled(ef::kTimeDistribution));
  Shot("extrafeatures_events");
}

// The clusters tab's views fetch the clusters' distributions and say
// themselves when new hits put them out of date: the dialog behind them
// fetches nothing of it again and shows no second line over the tabs. The
// entity tabs, which have no band of their own, keep the line.
TEST_F(ExtraFeaturesWindowsTest, TheClustersViewsAloneFetchTheirDistributionsAndShowTheOneHint) {
  Windows().SelectTab(ef::kCluster, -1);
  CZavVisualisationControlDlg* clusters = Windows().Clusters();
  const std::int64_t before = server->ServerCalls("r_GetTimeSlices");
  ASSERT_TRUE(ClusterTheSearch());
  pane->RefreshPresentation();
  EXPECT_FALSE(Control().Selections().IsFetchingTimes()) << "one road to the clusters' distributions";
  for (int round = 0; round < 2; ++round) { // the fetches, and what their answers start
    workers.WaitForAll();
    QCoreApplication::processEvents();
  }
  LONG count = 0;
  suche->get_m_NrOfClusters(&count);
  EXPECT_EQ(Control().Selections().AppliedClusterTimes(), 0) << "one road to the clusters' distributions";
  EXPECT_LE(server->ServerCalls("r_GetTimeSlices") - before, count) << "at most one call per cluster";

  auto* band = clusters->findChild<COutOfDateHintWnd*>(QStringLiteral("VisualisationHint"));
  ASSERT_TRUE(band);
  pane->OnNewTreffer(suche.p);
  EXPECT_TRUE(band->isVisible()) << "the views say they are out of date";
  EXPECT_EQ(band->GetCommand(), 1) << "a click anywhere on the band refreshes";
  EXPECT_FALSE(Control().HintBand()->isVisible()) << "and nothing else does";
  Windows().SelectTab(ef::kPersons, -1);
  EXPECT_TRUE(Control().HintBand()->isVisible()) << "the persons of the same clustering are out of date too";
}

// A search with no hits of its own that lives in storage the test keeps, so
// that once it is gone the next one can be made at the same address.
class CPlacedSuche final : public CFakeSucheBase {
 public:
  explicit CPlacedSuche(bool* gone) : m_gone(gone) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != iid_of<IUnknown>() && riid != iid_of<IZavSuche>()) return E_NOINTERFACE;
    *ppv = static_cast<IZavSuche*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) {
      *m_gone = true;
      this->~CPlacedSuche(); // its storage stays for the next one
    }
    return left;
  }
  HRESULT get_m_NrOfTreffer(LONG* n) override { return *n = 0, S_OK; }
  HRESULT get_m_RechercheId(USHORT* id) override { return *id = 1, S_OK; }
  HRESULT get_m_ClusterState(ClusterStateType* s) override { return *s = NotClustered, S_OK; }
  HRESULT get_m_NrOfClusters(LONG* n) override { return *n = 0, S_OK; }
  HRESULT get_m_NrOfTimeSlices(ULONG* n) override { return *n = 0, S_OK; }
  HRESULT get_m_ParentCluster(IZavSuche** p) override { return *p = nullptr, S_OK; }
  HRESULT get_m_ParentEntity(IZavSuche** p) override { return *p = nullptr, S_OK; }
  HRESULT get_m_ParallelMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_ParallelMode(LONG) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheImage(IZavTreffer*, LONG, IZavSuchvorlageCross*, LONG, IZavSuche**) override { return E_NOTIMPL; }

 private:
  ~CPlacedSuche() = default;
  std::atomic<ULONG> m_refs{0};
  bool* m_gone;
};

// The out-of-date marks of the clusters and time tabs go with their search:
// a later search made where a marked one was freed starts unmarked, and a
// mark keeps no search alive that the tabs no longer show.
TEST_F(ExtraFeaturesWindowsTest, AnOutOfDateMarkNeverPassesToALaterSearchAtTheSameAddress) {
  using zvistab::Family;
  alignas(CPlacedSuche) static std::byte storage[sizeof(CPlacedSuche)]; // outlives the pane's references
  CZavVisualisationControlDlg* clusters = Windows().Clusters();
  CZavVisualisationControlDlg* time = Windows().Time();
  auto show = [&](IZavSuche* search) {
    Windows().SetClusterSuche(search, nullptr, Tag);
    Windows().SetTimeSuche(search, {}, -1, Tag);
  };
  auto settle = [&] {
    workers.WaitForAll();
    QCoreApplication::processEvents();
  };
  bool gone = false;
  IZavSuche* address = nullptr;
  {
    CComPtr<IZavSuche> first(std::construct_at(reinterpret_cast<CPlacedSuche*>(storage), &gone));
    address = first.p;
    show(first);
    pane->OnNewTreffer(first);
    ASSERT_TRUE(clusters->IsOutOfDate(first, Family::Cluster));
    ASSERT_TRUE(time->IsOutOfDate(first, Family::Time));
    show(suche);
    settle();
  }
  ASSERT_TRUE(gone) << "a mark holds no search the tabs no longer show";

  gone = false;
  CComPtr<IZavSuche> later(std::construct_at(reinterpret_cast<CPlacedSuche*>(storage), &gone));
  ASSERT_EQ(later.p, address);
  show(later);
  EXPECT_FALSE(clusters->IsOutOfDate(later, Family::Cluster)) << "the clusters tab takes over no freed search's mark";
  EXPECT_FALSE(time->IsOutOfDate(later, Family::Time)) << "nor does the time tab";
  EXPECT_TRUE(clusters->HintText().isEmpty());
  EXPECT_TRUE(time->HintText().isEmpty());
  show(suche);
  settle();
  later.Release();
  EXPECT_TRUE(gone);
}

// The person and place lists behind the clusters tab are not filled as the
// clusters come: one is filled as its tab shows, the other as it is read.
TEST_F(ExtraFeaturesWindowsTest, TheEntityListsBehindTheClustersTabAreFilledAsTheyShowOrAreRead) {
  Windows().SelectTab(ef::kCluster, -1);
  CEntityListDlg* persons = Control().EntityList(ef::kPersons); // nothing to fill yet
  ASSERT_TRUE(ClusterTheSearch());
  pane->RefreshPresentation();
  EXPECT_NE(persons->GetDirty(), 2) << "not filled behind the clusters tab";

  Windows().SelectTab(ef::kPersons, -1);
  ASSERT_TRUE(persons->isVisible());
  EXPECT_EQ(persons->GetDirty(), 2) << "filled as it shows";
  EXPECT_EQ(persons->GetDataState(), zvis::kReady);
  EXPECT_GE(persons->ListsInUse(), 1);
  CEntityListDlg* places = Control().EntityList(ef::kLocations);
  EXPECT_FALSE(places->isVisible());
  EXPECT_EQ(places->GetDirty(), 2) << "filled as it is read";
}

// The time tab's view fetches its distribution itself; the dialog behind it,
// asked to refresh as a click on its line would ask, leaves that to the view.
TEST_F(ExtraFeaturesWindowsTest, TheTimeTabsViewAloneFetchesItsDistributionAndShowsTheOneHint) {
  Windows().SelectTab(ef::kTimeDistribution, -1);
  CZavVisualisationControlDlg* time = Windows().Time();
  ASSERT_TRUE(pumpUntil([&] { return time->TimeWindow()->GetDataState() == 4; }));
  workers.WaitForAll();
  QCoreApplication::processEvents();
  const std::int64_t before = server->ServerCalls("r_GetTimeSlices");
  pane->OnNewTreffer(suche.p);
  auto* band = time->findChild<COutOfDateHintWnd*>(QStringLiteral("VisualisationHint"));
  ASSERT_TRUE(band);
  EXPECT_TRUE(band->isVisible()) << "the view says it is out of date";
  EXPECT_FALSE(Control().HintBand()->isVisible()) << "and nothing else does";
  zui::sendAppMessage(&Control(), WM_OUTOFDATE_COMMAND, 1, 0);
  EXPECT_FALSE(Control().Selections().IsFetchingTimes()) << "the view's refresh is the view's";
  workers.WaitForAll();
  QCoreApplication::processEvents();
  EXPECT_EQ(server->ServerCalls("r_GetTimeSlices"), before) << "no second road to the server";
}

} // namespace
