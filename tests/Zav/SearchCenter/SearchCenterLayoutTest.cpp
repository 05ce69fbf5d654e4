// Where the search center's controls go, from the client size and what the
// controls measured: the rows, the separator, Go under the header's right
// part, the compact and full heights, the time band shown only when it fits.
#include "SearchCenter/SearchCenterLayout.h"

#include <gtest/gtest.h>

namespace {

SearchCenterMetrics Metrics(int width, int height) {
  SearchCenterMetrics m;
  m.client = zui::Rect(0, 0, width, height);
  m.goButton = {40, 40};
  m.entryHeight = 24;
  m.entryOneLineHeight = 24;
  m.templateBoxHeight = 26;
  m.templateLabel = {90, 16};
  m.saveLink = {60, 16};
  m.termLabel = {80, 16};
  m.stemCheckBox = {140, 18};
  m.timeBandHeight = 60;
  m.alertsLabel = {50, 16};
  m.editLink = {60, 18};
  return m;
}

TEST(SearchCenterLayout, RowsColumnsAndHeights) {
  const SearchCenterRects r = LayoutSearchCenter(Metrics(1000, 200));
  // Columns: 14 from the pane's edge and on both sides of the separator (250..256).
  EXPECT_EQ(r.templateBox, zui::Rect(14, 7, 236, 33));
  EXPECT_EQ(r.goButton, zui::Rect(946, 7, 986, 47)); // right edge 14 from the pane's without header
  EXPECT_EQ(r.entry, zui::Rect(270, 7, 932, 31));    // 14 left of Go
  EXPECT_EQ(r.templateLabel, zui::Rect(18, 31, 108, 47));
  EXPECT_EQ(r.saveLink, zui::Rect(176, 31, 236, 47));
  // Row 2 two pixels under the entry; the check box ends where the entry ends.
  EXPECT_EQ(r.termLabel, zui::Rect(274, 33, 354, 49));
  EXPECT_EQ(r.stemCheckBox, zui::Rect(792, 33, 932, 51));
  // Row 3 after 14 pixels: the time band under the entry, the alert display two fifths and the rest.
  EXPECT_EQ(r.timeBand, zui::Rect(270, 65, 932, 125));
  EXPECT_EQ(r.alertLabel, zui::Rect(14, 65, 102, 125));
  EXPECT_EQ(r.alertSettings, zui::Rect(102, 65, 236, 125));
  EXPECT_EQ(r.alertsLabel, zui::Rect(18, 125, 68, 141));
  EXPECT_EQ(r.editLink, zui::Rect(176, 125, 236, 143));
  EXPECT_EQ(r.compactHeight, 65);
  EXPECT_EQ(r.fullHeight, 125 + 18);
  EXPECT_EQ(r.separator, zui::Rect(250, -1, 256, 201));
}

TEST(SearchCenterLayout, GoStandsUnderTheHeadersRightPart) {
  struct Case {
    int headerRight;
    int goRight;
  } cases[] = {{0, 986}, {50, 986}, {54, 986}, {100, 940}, {200, 840}};
  for (const Case& c : cases) {
    SearchCenterMetrics m = Metrics(1000, 200);
    m.headerRightWidth = c.headerRight;
    const SearchCenterRects r = LayoutSearchCenter(m);
    EXPECT_EQ(r.goButton.right, c.goRight) << c.headerRight;
    EXPECT_EQ(r.entry.right, r.goButton.left - 14) << c.headerRight;
  }
}

TEST(SearchCenterLayout, MoreLinesMoveEveryRowBelowTheEntry) {
  SearchCenterMetrics one = Metrics(1000, 300), three = Metrics(1000, 300);
  three.entryHeight = 24 + 2 * 17;
  const SearchCenterRects a = LayoutSearchCenter(one), b = LayoutSearchCenter(three);
  EXPECT_EQ(b.entry.Height(), 58);
  EXPECT_EQ(b.templateLabel, a.templateLabel); // under the template box, not under the entry
  EXPECT_EQ(b.termLabel.top - a.termLabel.top, 34);
  EXPECT_EQ(b.compactHeight - a.compactHeight, 34);
  EXPECT_EQ(b.fullHeight - a.fullHeight, 34);
}

TEST(SearchCenterLayout, TheTimeBandShowsOnlyWhenItsRowFits) {
  // Row 4 begins at 125: below that the band is hidden.
  for (const auto& [height, shown] : std::vector<std::pair<int, bool>>{{65, false}, {124, false}, {125, true}, {200, true}})
    EXPECT_EQ(LayoutSearchCenter(Metrics(1000, height)).timeBandVisible, shown) << height;
}

TEST(SearchCenterLayout, FullHeightIsStoredOnlyWhenStrictlyNearer) {
  EXPECT_FALSE(IsNearerFullHeight(100, 60, 140)); // halfway: compact
  EXPECT_TRUE(IsNearerFullHeight(101, 60, 140));
  EXPECT_FALSE(IsNearerFullHeight(99, 60, 140));
  EXPECT_TRUE(IsNearerFullHeight(200, 60, 140));
  EXPECT_FALSE(IsNearerFullHeight(10, 60, 140));
}

} // namespace
