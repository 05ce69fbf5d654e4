// The visualisation host's 3D tab against zavserver, offscreen where there
// is no GL: the tab shows the hills window (no placeholder) with the driver
// hint, a click on the unclustered search asks the pane for clusters, the
// hills take up the clusters when the pane reports them, and a chosen hill
// is handed to the pane as the hits to show.
#include "VisualisationTabFixture.h"
#include "Visualisation/ThreeD/Cluster3DWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

using zuitest::pumpUntil;

class VisualisationHillsTabTest : public CVisualisationTabTest<zui::Language::English> {};

TEST_F(VisualisationHillsTabTest, TheTabShowsTheHillsOrTheDriverHintAndHandsAChosenHillToThePane) {
  CClusterPane pane;
  CZavVisualisationControlDlg control(&pane);
  control.resize(700, 400);
  pane.resize(700, 400);
  pane.show();
  control.show();
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  control.SetClusterSearch(search, nullptr, Tag);
  control.SelectTabNotify(control.TabOfKind(VisTab::ThreeD));
  ASSERT_EQ(control.GetCurrentTab(), VisTab::ThreeD);
  CCluster3DWnd* hills = control.HillsWindow();
  ASSERT_TRUE(pumpUntil([&] { return hills->isVisible(); }));
  EXPECT_TRUE(control.PlaceholderText().isEmpty()) << "no placeholder on the 3D tab";
  ASSERT_TRUE(pumpUntil([&] { return !hills->DeviceError().isEmpty(); }));
  EXPECT_TRUE(hills->DeviceError().startsWith(zui::loadString(308).left(10))) << "offscreen has no GL";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&control), QStringLiteral("visualisation_hills_no_gl")).isEmpty());

  zuitest::click(hills, {300, 150});
  EXPECT_EQ(pane.clusterings, 1) << "the click asks the pane to cluster";

  ASSERT_NO_FATAL_FAILURE(ClusterAndWait(search));
  control.UpdateClusterViews(true, false); // as the pane does when the clusters arrive
  ASSERT_GE(hills->GetState().m_hills.size(), 2u);

  // New hill colours from the options recolour the terrain at once: its
  // corner, where no hill reaches, takes the new foot colour.
  VisAppearance look;
  look.hillBase = RGB(0x10, 0x80, 0x20);
  look.hillPeak = RGB(0xF0, 0xF0, 0xF0);
  control.SetAppearance(look);
  const C3DVertex& corner = hills->Mesh().Vertices().front();
  EXPECT_EQ(RGB(corner.r, corner.g, corner.b), look.hillBase);

  // A hill picked by its label, as the view reports it.
  control.OnClusterSelectionChanged({1}, 1, true, false, -1);
  EXPECT_EQ(hills->GetSelection(), (std::vector<int>{1}));
  EXPECT_TRUE(control.HasSelection());
  control.ApplySelection(); // Enter in the pane, before the delay ends
  ASSERT_EQ(pane.shown.size(), 1u) << "Enter sends the pending selection at once";
  EXPECT_EQ(pane.shown[0], (std::vector<int32_t>{1}));

  control.SetClusterSearch(nullptr, nullptr, Tag);
  EXPECT_TRUE(hills->GetState().m_hills.empty()) << "a new search empties the hills";
  EXPECT_FALSE(control.HasSelection());
}

} // namespace
