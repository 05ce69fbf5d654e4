// The visualisation host's web tab against zavserver: the tab shows the
// cluster web instead of a placeholder, a click on the unclustered search
// asks the pane for clusters with the dots moving until the pane reports
// them, a chosen cluster's hits are asked for once after the selection's
// delay, and Enter or a double click asks for sub clusters.
#include "VisualisationTabFixture.h"
#include "Visualisation/ClusterWebWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>


namespace {

using zuitest::pumpUntil;

using VisualisationWebTabTest = CVisualisationTabTest<zui::Language::German>;

QPoint CentreOf(const CClusterWebWnd& web, int circle) {
  const auto& c = web.GetState().m_circles[static_cast<std::size_t>(circle)];
  return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

TEST_F(VisualisationWebTabTest, TheWebTabClustersOnAClickAndHandsTheChosenClustersToThePane) {
  CClusterPane pane;
  CZavVisualisationControlDlg control(&pane);
  control.resize(700, 400);
  pane.resize(700, 400);
  pane.show();
  control.show();
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  control.SetClusterSearch(search, nullptr, Tag);
  control.SelectTabNotify(control.TabOfKind(VisTab::Web));
  ASSERT_EQ(control.GetCurrentTab(), VisTab::Web);
  CClusterWebWnd* web = control.WebWindow();
  ASSERT_TRUE(pumpUntil([&] { return web->isVisible(); }));
  EXPECT_TRUE(control.PlaceholderText().isEmpty()) << "no placeholder on the web tab";
  EXPECT_EQ(web->GetHintText(), zui::loadString(470).replace(QStringLiteral("%s"), QStringLiteral("7 Treffer")))
      << "the hit count in the hint";

  zuitest::click(web, {300, 150});
  EXPECT_EQ(pane.clusterings, 1) << "the click asks the pane to cluster";
  EXPECT_TRUE(control.IsBusy()) << "the dots move until the clusters come";
  zuitest::click(web, {300, 150});
  EXPECT_EQ(pane.clusterings, 1) << "no second request while the first runs";
  EXPECT_FALSE(control.HasSelection());

  ASSERT_NO_FATAL_FAILURE(ClusterAndWait(search));
  control.UpdateClusterViews(true, false); // as the pane does when the clusters arrive
  EXPECT_FALSE(control.IsBusy());
  ASSERT_GE(web->GetItemCount(), 2);
  EXPECT_TRUE(web->GetHintText().isEmpty());

  zuitest::click(web, CentreOf(*web, 2));
  EXPECT_EQ(web->GetSelection(), (std::vector<int>{1}));
  EXPECT_TRUE(control.HasSelection());
  ASSERT_TRUE(pumpUntil([&] { return !pane.shown.empty(); })) << "the hits are asked for after the delay";
  EXPECT_EQ(pane.shown, (std::vector<std::vector<int32_t>>{{1}}));
  EXPECT_EQ(pane.searches[0], search.get());
  zuitest::click(web, CentreOf(*web, 2));
  zuitest::pump(30);
  EXPECT_EQ(pane.shown.size(), 1u) << "the same selection asks nothing again";

  control.ApplySelection(); // Enter in the pane
  EXPECT_EQ(pane.subClusters, (std::vector<std::vector<int32_t>>{{1}})) << "Enter asks for the cluster's sub clusters";
  control.UpdateClusterViews(true, false);
  zuitest::doubleClick(web, CentreOf(*web, 1));
  ASSERT_EQ(pane.subClusters.size(), 2u);
  EXPECT_EQ(pane.subClusters[1], (std::vector<int32_t>{0}));
  control.UpdateClusterViews(true, false);
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&control), QStringLiteral("visualisation_web_tab")).isEmpty());

  control.SetClusterSearch(nullptr, nullptr, Tag);
  EXPECT_EQ(web->GetItemCount(), 0) << "a new search empties the web";
  EXPECT_FALSE(control.HasSelection());
}

} // namespace
