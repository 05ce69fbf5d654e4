// The visualisation host's web tab against zavserver: the tab shows the
// cluster web instead of a placeholder, a click on the unclustered search
// asks the pane for clusters, the web takes up the clusters when the pane
// reports them, a selection is mirrored back after its delay, and Enter or a
// double click asks the pane for the chosen clusters' hits.
#include "VisualisationTabFixture.h"
#include "Visualisation/ClusterWebWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

using zuitest::pumpUntil;

class VisualisationWebTabTest : public CVisualisationTabTest<zui::Language::German> {};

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
  control.SelectTabNotify(1);
  ASSERT_EQ(control.GetCurrentTab(), VisTab::Web);
  CClusterWebWnd* web = control.WebWindow();
  ASSERT_TRUE(pumpUntil([&] { return web->isVisible(); }));
  EXPECT_TRUE(control.PlaceholderText().isEmpty()) << "no placeholder on the web tab";
  EXPECT_EQ(web->GetHintText(), zui::loadString(31211));

  zuitest::click(web, {300, 150});
  EXPECT_EQ(pane.clusterings, 1) << "the click asks the pane to cluster";
  EXPECT_FALSE(control.HasSelection());

  ErrorLevel level = StopOp;
  ASSERT_EQ(search->StartClustering(Tag, &level), S_OK);
  ASSERT_TRUE(pumpUntil([&] {
    ClusterStateType state = NotClustered;
    search->get_m_ClusterState(&state);
    return state == ClusteringAvail;
  }));
  control.UpdateClusterViews(true, false); // as the pane does when the clusters arrive
  ASSERT_GE(web->GetItemCount(), 2);
  EXPECT_TRUE(web->GetHintText().isEmpty());

  zuitest::click(web, CentreOf(*web, 2));
  ASSERT_TRUE(pumpUntil([&] { return web->GetSelection() == std::vector<int>{1}; })) << "mirrored after the delay";
  EXPECT_TRUE(control.HasSelection());
  EXPECT_TRUE(pane.shown.empty()) << "a selection alone shows nothing yet";
  control.ApplySelection(); // Enter in the pane
  ASSERT_EQ(pane.shown.size(), 1u);
  EXPECT_EQ(pane.shown[0], (std::vector<int32_t>{1}));
  EXPECT_EQ(pane.searches[0], search.get());

  zuitest::doubleClick(web, CentreOf(*web, 1));
  ASSERT_EQ(pane.shown.size(), 2u);
  EXPECT_EQ(pane.shown[1], (std::vector<int32_t>{0}));
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&control), QStringLiteral("visualisation_web_tab")).isEmpty());

  control.SetClusterSearch(nullptr, nullptr, Tag);
  EXPECT_EQ(web->GetItemCount(), 0) << "a new search empties the web";
  EXPECT_FALSE(control.HasSelection());
}

} // namespace
