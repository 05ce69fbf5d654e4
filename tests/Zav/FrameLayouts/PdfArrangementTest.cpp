// A PDF the attachment pane hands to the viewer: the viewer takes the place
// of the search center and of the list with the text in every screen that
// has a viewer.
#include "TabLayoutFixture.h"

#include "Attachments/PdfArrangement.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace lytest {
namespace {

QRect InHost(TabLayout& tab, int frameId) {
  auto* widget = tab.pane<QWidget>(frameId);
  return widget ? QRect(widget->mapTo(tab.host.get(), QPoint(0, 0)), widget->size()) : QRect();
}

bool Shown(TabLayout& tab, int frameId) {
  auto* widget = tab.pane<QWidget>(frameId);
  return widget && widget->isVisible() && !widget->size().isEmpty();
}

TEST(PdfArrangement, TheViewerTakesThePlaceOfTheSearchCenterAndTheList) {
  for (int type : {0, 1, 3, 4, 5, 6}) {
    SCOPED_TRACE(type);
    TabLayout tab(type);
    // The result screen as a search shows it, before the PDF arrives.
    LayoutProfile().ApplyLayoutProfile(kProfileScreenResult, tab.frameSet, type);
    if (CFMFrameBase* visualisation = tab.frame(115)) visualisation->SetPaneState(0, true);
    if (CFMFrameBase* listText = tab.frame(181)) listText->SetPaneState(1, true);
    const bool listBefore = Shown(tab, 143);
    if (type == 0) {
      ASSERT_TRUE(listBefore) << "the news tab shows its list";
    }
    const QRect listArea = InHost(tab, 143);
    ASSERT_TRUE(ShowPdfViewerArrangement(tab.frameSet, type, nullptr));
    ASSERT_TRUE(Shown(tab, 927));
    EXPECT_FALSE(Shown(tab, 139)) << "the search center gives way";
    EXPECT_FALSE(Shown(tab, 143));
    EXPECT_FALSE(Shown(tab, 144));
    const QRect viewer = InHost(tab, 927);
    if (listBefore) {
      EXPECT_TRUE(viewer.contains(listArea.center())) << "the viewer lies where the list was";
    }
    EXPECT_GT(viewer.height(), tab.host->height() * 3 / 4);
  }
}

TEST(PdfArrangement, AScreenWithoutAViewerIsLeftAsItIs) {
  TabLayout tab(2); // the events tab has no PDF viewer
  const int centerState = tab.state(139);
  EXPECT_FALSE(ShowPdfViewerArrangement(tab.frameSet, 2, nullptr));
  EXPECT_EQ(tab.state(139), centerState);
}

} // namespace
} // namespace lytest
