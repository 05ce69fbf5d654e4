// The visualisation host's cluster-list tab against zavserver: the tab
// shows the list instead of a placeholder, takes up the clusters when the
// pane reports them, asks for a chosen cluster's hits after the selection's
// delay, asks for sub clusters on Enter or a double click, passes a changed
// column layout on for storing and takes a stored one.
#include "VisualisationTabFixture.h"
#include "VisualisationTestAppearance.h"
#include "Visualisation/ClusterListWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QHeaderView>

namespace {

using zuitest::pumpUntil;

using VisualisationListTabTest = CVisualisationTabTest<zui::Language::German>;

TEST_F(VisualisationListTabTest, TheListTabListsTheClustersAndHandsTheChosenOnesToThePane) {
  CClusterPane pane;
  CZavVisualisationControlDlg control(&pane);
  pane.resize(800, 400);
  control.resize(800, 400);
  pane.show();
  control.show();
  control.SetAppearance(PlainVisualisationAppearance());
  control.SetClusterListLayout(QStringLiteral("0;400;1;70;3;-300;")); // the settings' default
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  control.SetClusterSearch(search, nullptr, Tag);
  control.SelectTabNotify(control.TabOfKind(VisTab::ClusterList));
  ASSERT_EQ(control.GetCurrentTab(), VisTab::ClusterList);
  CClusterListWnd* list = control.ListWindow();
  ASSERT_TRUE(pumpUntil([&] { return list->isVisible(); }));
  EXPECT_TRUE(control.PlaceholderText().isEmpty()) << "no placeholder on the list tab";
  EXPECT_EQ(control.CurrentView(), list);
  EXPECT_EQ(list->GetHintText(), zui::loadString(470).replace(QStringLiteral("%s"), QStringLiteral("7 Treffer")))
      << "the hit count in the hint";
  EXPECT_TRUE(list->header()->isSectionHidden(zvis::kColumnHitBar)) << "the stored layout applies once it shows";

  zuitest::click(list->viewport(), {200, 40});
  EXPECT_EQ(pane.clusterings, 1) << "the first click asks the pane to cluster";

  ASSERT_NO_FATAL_FAILURE(ClusterAndWait(search));
  control.UpdateClusterViews(true, false); // as the pane does when the clusters arrive
  ASSERT_GE(list->model()->rowCount(), 2);
  EXPECT_TRUE(list->GetHintText().isEmpty());
  EXPECT_GE(control.PrintLegend().size(), 1 + list->model()->rowCount()) << "the legend names every cluster";

  const QPoint second = list->visualRect(list->model()->index(1, zvis::kColumnKeywords)).center();
  zuitest::click(list->viewport(), second);
  ASSERT_TRUE(pumpUntil([&] { return control.HasSelection(); })) << "mirrored in every view";
  EXPECT_EQ(list->GetSelection(), std::vector<int>{1});
  ASSERT_TRUE(pumpUntil([&] { return !pane.shown.empty(); })) << "the hits are asked for after the delay";
  EXPECT_EQ(pane.shown, (std::vector<std::vector<int32_t>>{{1}}));
  control.ApplySelection(); // Enter in the pane
  EXPECT_EQ(pane.subClusters, (std::vector<std::vector<int32_t>>{{1}})) << "Enter asks for the cluster's sub clusters";
  control.UpdateClusterViews(true, false);

  const QPoint first = list->visualRect(list->model()->index(0, zvis::kColumnHits)).center();
  zuitest::doubleClick(list->viewport(), first);
  ASSERT_EQ(pane.subClusters.size(), 2u);
  EXPECT_EQ(pane.subClusters[1], (std::vector<int32_t>{0}));
  control.UpdateClusterViews(true, false);

  ASSERT_TRUE(list->ToggleColumnCommand(179)); // the hit bar back from the header menu
  ASSERT_FALSE(pane.layouts.empty()) << "the pane stores the new layout";
  EXPECT_EQ(pane.layouts.back(), control.GetClusterListLayout());
  EXPECT_TRUE(pane.layouts.back().contains(QStringLiteral("3;"))) << pane.layouts.back().toStdString();
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&control), QStringLiteral("visualisation_list_tab")).isEmpty());

  control.SetClusterSearch(nullptr, nullptr, Tag);
  EXPECT_EQ(list->model()->rowCount(), 0) << "a new search empties the list";
  EXPECT_FALSE(control.HasSelection());
}

} // namespace
