// The extra features' cluster choice on its way to the pane, against
// zavserver, made in the clusters tab's list view as the user makes it:
// rows chosen with the keys go once the user stops, a click at once after
// the short delay, the same choice again asks nothing, Enter sends what
// waits, a cluster beyond the search asks nothing, and the list of a
// choice's hits shows it chosen while another search drops a waiting choice.
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "SearchPanes/ExtraFeaturesWindows.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "Visualisation/ClusterListColumns.h"
#include "Visualisation/ClusterListWnd.h"
#include "PaneSearches.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using zuitest::pump;
using zuitest::pumpUntil;
namespace ef = extrafeatures;

// The pane's side: the chosen clusters of every request, in order.
class CChoicePane : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& m) override {
    if (m.message != WM_VIS_CLUSTERSELECTION) return 0;
    const auto* choice = reinterpret_cast<const ClusterChoice*>(m.lParam);
    choices.push_back(choice ? choice->indices : std::vector<int32_t>{-99});
    return 1;
  }
  std::vector<std::vector<int32_t>> choices;
};

class ExtraFeaturesHandOverTest : public ::testing::Test {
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
    ErrorLevel level = StopOp;
    ASSERT_EQ(suche->StartClustering(Tag, &level), S_OK);
    ASSERT_TRUE(pumpUntil([&] {
      ClusterStateType state = NotClustered;
      suche->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    }));
    control = std::make_unique<CZavExtraFeaturesControlDlg>(&pane);
    windows = std::make_unique<CEfFeatureWindows>(*control, &pane);
    pane.resize(900, 300);
    control->resize(900, 300);
    pane.show();
    Show(suche, nullptr);
    windows->SelectTab(ef::kCluster, Clusters()->TabOfKind(VisTab::ClusterList));
    list = Clusters()->ListWindow();
    ASSERT_TRUE(list);
    ASSERT_TRUE(pumpUntil([&] { return list->isVisible(); }));
    ASSERT_GE(list->model()->rowCount(), 2);
    list->setFocus();
  }
  void TearDown() override {
    windows.reset(); // its pages live in the control's tabs
    control.reset();
  }
  CZavVisualisationControlDlg* Clusters() const { return windows->Clusters(); }
  // As the pane hands the cluster tab its searches and the clusters' arrival.
  void Show(IZavSuche* clustered, IZavSuche* shown) {
    control->SetClusterSuche(clustered, shown, Tag, false);
    windows->SetClusterSuche(clustered, shown, Tag);
    windows->OnClusteringAvailable(true);
  }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint at = list->visualRect(list->model()->index(row, zvis::kColumnKeywords)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
  }
  // Waits for the given number of requests, and that none more comes within
  // the keys' delay.
  bool Requests(std::size_t count, int limitMs = 10000) {
    if (!pumpUntil([&] { return pane.choices.size() >= count; }, limitMs)) return false;
    pump(1100);
    return pane.choices.size() == count;
  }

  static CServerSession* server;
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  CChoicePane pane;
  std::unique_ptr<CZavExtraFeaturesControlDlg> control;
  std::unique_ptr<CEfFeatureWindows> windows;
  CClusterListWnd* list = nullptr;
};
CServerSession* ExtraFeaturesHandOverTest::server = nullptr;

TEST_F(ExtraFeaturesHandOverTest, TwoKeySelectionsGiveOneRequestWithTheSecondAndAClickGoesAtOnce) {
  ClickRow(0);
  ASSERT_TRUE(Requests(1));
  EXPECT_EQ(pane.choices[0], (std::vector<int32_t>{0}));
  QTest::keyClick(list, Qt::Key_Down);
  QElapsedTimer sinceLastKey;
  sinceLastKey.start();
  if (list->model()->rowCount() > 2) QTest::keyClick(list, Qt::Key_Down);
  const int second = std::min(2, list->model()->rowCount() - 1);
  sinceLastKey.restart();
  EXPECT_EQ(list->GetSelection(), (std::vector<int>{second})) << "the list shows the choice at once";
  ASSERT_TRUE(pumpUntil([&] { return pane.choices.size() >= 2; }));
  EXPECT_GE(sinceLastKey.elapsed(), 900) << "a second after the last key";
  ASSERT_TRUE(Requests(2));
  EXPECT_EQ(pane.choices[1], (std::vector<int32_t>{second})) << "one request, with the second choice";

  Clusters()->OnClusterSelectionChanged({second}, second, true, false, -1);
  EXPECT_TRUE(Requests(2)) << "the same choice again starts no request";

  ClickRow(0);
  ASSERT_TRUE(pumpUntil([&] { return pane.choices.size() >= 3; }, 900)) << "well before the keys' delay";
  EXPECT_EQ(pane.choices[2], (std::vector<int32_t>{0}));

  ClickRow(0, Qt::ControlModifier); // nothing chosen: the empty choice, which steps back
  ASSERT_TRUE(Requests(4, 900));
  EXPECT_TRUE(pane.choices[3].empty());
}

TEST_F(ExtraFeaturesHandOverTest, EnterSendsAWaitingChoiceAtOnceAndAClusterBeyondTheSearchAsksNothing) {
  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_FALSE(list->GetSelection().empty());
  const std::vector<int32_t> waiting(list->GetSelection().begin(), list->GetSelection().end());
  Clusters()->ApplySelection(); // Enter in the pane
  ASSERT_EQ(pane.choices.size(), 1u) << "sent by Enter, not by the timer";
  EXPECT_EQ(pane.choices[0], waiting);
  EXPECT_TRUE(Requests(1)) << "and not a second time when the delay ends";

  LONG clusters = 0;
  suche->get_m_NrOfClusters(&clusters);
  Clusters()->OnClusterSelectionChanged({static_cast<int>(clusters)}, static_cast<int>(clusters), true, false, -1);
  EXPECT_TRUE(Requests(1)) << "a cluster the search does not have";
}

TEST_F(ExtraFeaturesHandOverTest, TheListOfAChoicesHitsShowsItChosenAndAnotherSearchDropsAWaitingChoice) {
  ASSERT_EQ(suche->ClearClusterSelection(), S_OK);
  ASSERT_EQ(suche->AddClusterSelection(1), S_OK);
  CComPtr<IZavSuche> chosen;
  ASSERT_EQ(suche->DoClusterSelection(&chosen), S_OK);
  ASSERT_TRUE(chosen);
  Show(suche, chosen);
  EXPECT_EQ(list->GetSelection(), (std::vector<int>{1}));
  EXPECT_EQ(control->GetSelectedClusters(), (std::vector<int>{1}));
  EXPECT_TRUE(Requests(0)) << "shown, not asked for again";

  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(list->GetSelection(), (std::vector<int>{0}));
  CComPtr<IZavSuche> other = AgencySearch(*server, session, u"Lawinengefahr");
  Show(other, nullptr);
  EXPECT_TRUE(Requests(0)) << "a choice in the old search is not sent for the new one";
  EXPECT_TRUE(control->GetSelectedClusters().empty());
}

} // namespace
