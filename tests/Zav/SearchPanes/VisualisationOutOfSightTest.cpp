// The visualisation host's cluster views out of sight when the clusters come
// are not built then: the one the user turns to is built as it shows and
// draws what a view in sight all along draws, and one read for an output
// without being shown is built as it is read.
#include "VisualisationTabFixture.h"
#include "VisualisationTestAppearance.h"
#include "Visualisation/ClusterListWnd.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zuitest::pumpUntil;

using VisualisationOutOfSightTest = CVisualisationTabTest<zui::Language::German>;

// A host with its pane, shown at one size, on the tab of kind.
struct CShownControl {
  CShownControl(IZavSuche* search, VisTab kind) : control(&pane) {
    pane.resize(800, 400);
    control.resize(800, 400);
    pane.show();
    control.show();
    control.SetAppearance(PlainVisualisationAppearance());
    control.SetClusterListLayout(QStringLiteral("0;400;1;70;3;-300;"));
    control.SetClusterSearch(search, nullptr, Tag);
    control.SelectTabNotify(control.TabOfKind(kind));
  }
  CClusterPane pane;
  CZavVisualisationControlDlg control;
};

TEST_F(VisualisationOutOfSightTest, AClusterViewOutOfSightIsBuiltAsItShowsOrIsReadAndDrawsWhatOneInSightDraws) {
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  CShownControl inSight(search, VisTab::ClusterList);
  CShownControl turnedTo(search, VisTab::Landscape);
  CShownControl read(search, VisTab::Landscape);
  CClusterListWnd* seen = inSight.control.ListWindow();
  CClusterListWnd* behind = turnedTo.control.ListWindow(); // nothing to catch up yet
  ASSERT_TRUE(pumpUntil([&] { return seen->isVisible(); }));
  ASSERT_FALSE(behind->isVisible());

  ASSERT_NO_FATAL_FAILURE(ClusterAndWait(search));
  for (CShownControl* shown : {&inSight, &turnedTo, &read}) shown->control.UpdateClusterViews(true, false);
  const int rows = seen->model()->rowCount();
  ASSERT_GE(rows, 2);
  EXPECT_EQ(behind->model()->rowCount(), 0) << "not built behind the landscape";

  turnedTo.control.SelectTabNotify(turnedTo.control.TabOfKind(VisTab::ClusterList));
  ASSERT_TRUE(behind->isVisible());
  EXPECT_EQ(behind->model()->rowCount(), rows) << "built as it shows";
  inSight.control.repaint();
  turnedTo.control.repaint();
  const QImage expected = zuitest::grabWidget(seen);
  EXPECT_EQ(zuitest::grabWidget(behind), expected) << "the picture of a list in sight all along";
  EXPECT_FALSE(zuitest::saveArtefact(expected, QStringLiteral("visualisation_list_built_as_shown")).isEmpty());

  EXPECT_EQ(read.control.ListWindow()->model()->rowCount(), rows) << "read out of sight: built as it is read";
  EXPECT_GE(read.control.PrintLegend(read.control.TabOfKind(VisTab::ClusterList)).size(), 1 + rows);
}

} // namespace
