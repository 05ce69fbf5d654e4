// The extra features' cluster choice on its way to the pane, against
// zavserver: ticks made with the keys go once the user stops, a mouse tick
// at once after the short delay, the same choice again asks nothing, the
// button sends what waits, and the list of a choice's hits shows it ticked.
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "PaneSearches.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

using zuitest::pumpUntil;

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
    pane.resize(700, 300);
    control->resize(700, 300);
    pane.show();
    control->SetClusterSuche(suche, nullptr, Tag, false);
    list = control->ClusterList();
    ASSERT_GE(list->topLevelItemCount(), 2);
    list->setFocus();
  }
  int Cluster(int row) const { return list->topLevelItem(row)->data(0, Qt::UserRole).toInt(); }
  void ClickBox(int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
  }
  // Waits for the given number of requests, and that none more is due.
  bool Requests(std::size_t count, int limitMs = 10000) {
    return pumpUntil([&] { return pane.choices.size() >= count; }, limitMs) && pane.choices.size() == count &&
           !control->IsClusterRequestPending();
  }

  static CServerSession* server;
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  CChoicePane pane;
  std::unique_ptr<CZavExtraFeaturesControlDlg> control;
  QTreeWidget* list = nullptr;
};
CServerSession* ExtraFeaturesHandOverTest::server = nullptr;

TEST_F(ExtraFeaturesHandOverTest, TwoTicksWithTheKeysGiveOneRequestWithTheSecondAndAMouseTickGoesAtOnce) {
  list->setCurrentItem(list->topLevelItem(0));
  QTest::keyClick(list, Qt::Key_Space);
  QTest::keyClick(list, Qt::Key_Down);
  QElapsedTimer sinceLastKey;
  sinceLastKey.start();
  QTest::keyClick(list, Qt::Key_Space);
  const std::vector<int32_t> both{Cluster(0), Cluster(1)};
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_TRUE(pane.choices.empty()) << "the keys' choice waits for the user to stop";
  EXPECT_TRUE(control->IsClusterRequestPending());
  ASSERT_TRUE(Requests(1));
  EXPECT_GE(sinceLastKey.elapsed(), 900) << "a second after the last key";
  EXPECT_EQ(pane.choices[0], both) << "one request, with the second choice";

  control->OnClusterSelectionChanged({both.begin(), both.end()}, Cluster(1), true, false);
  EXPECT_FALSE(control->IsClusterRequestPending()) << "the same choice again starts no request";

  ClickBox(0); // the first one unticked with the mouse
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
  ASSERT_TRUE(Requests(2, 900)) << "well before the keys' delay";
  EXPECT_EQ(pane.choices[1], (std::vector<int32_t>{Cluster(1)}));

  ClickBox(1); // nothing ticked: the empty choice, which steps back
  ASSERT_TRUE(Requests(3, 900));
  EXPECT_TRUE(pane.choices[2].empty());
}

TEST_F(ExtraFeaturesHandOverTest, TheButtonSendsAWaitingChoiceAtOnceAndAClusterOutsideTheSearchAsksNothing) {
  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_Space);
  ASSERT_TRUE(control->IsClusterRequestPending());
  auto* show = control->findChild<QPushButton*>(QStringLiteral("ClusterShow"));
  ASSERT_TRUE(show && show->isEnabled());
  show->click();
  ASSERT_EQ(pane.choices.size(), 1u) << "sent by the click, not by the timer";
  EXPECT_EQ(pane.choices[0], (std::vector<int32_t>{Cluster(1)}));
  EXPECT_FALSE(control->IsClusterRequestPending()) << "and not a second time when the delay ends";

  LONG clusters = 0;
  suche->get_m_NrOfClusters(&clusters);
  control->OnClusterSelectionChanged({static_cast<int>(clusters)}, static_cast<int>(clusters), true, false);
  EXPECT_FALSE(control->IsClusterRequestPending());
  EXPECT_EQ(control->GetSelectedClusters(), (std::vector<int>{static_cast<int>(clusters)})) << "kept, not sent";
}

TEST_F(ExtraFeaturesHandOverTest, TheListOfAChoicesHitsShowsItTickedAndAnotherSearchDropsAWaitingChoice) {
  ASSERT_EQ(suche->ClearClusterSelection(), S_OK);
  ASSERT_EQ(suche->AddClusterSelection(Cluster(1)), S_OK);
  CComPtr<IZavSuche> chosen;
  ASSERT_EQ(suche->DoClusterSelection(&chosen), S_OK);
  ASSERT_TRUE(chosen);
  control->SetClusterSuche(suche, chosen, Tag, false);
  EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);
  EXPECT_EQ(control->GetSelectedClusters(), (std::vector<int>{Cluster(1)}));
  EXPECT_FALSE(control->IsClusterRequestPending()) << "shown, not asked for again";

  list->setCurrentItem(list->topLevelItem(0));
  QTest::keyClick(list, Qt::Key_Space);
  ASSERT_TRUE(control->IsClusterRequestPending());
  CComPtr<IZavSuche> other = AgencySearch(*server, session, u"Lawinengefahr");
  control->SetClusterSuche(other, nullptr, Tag, false);
  EXPECT_FALSE(control->IsClusterRequestPending()) << "a choice in the old search is not sent for the new one";
  EXPECT_TRUE(control->GetSelectedClusters().empty());
  EXPECT_TRUE(pane.choices.empty());
}

} // namespace
