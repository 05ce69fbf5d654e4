// The splitter's placement rule without windows: at the positions the
// splitter fits for its panes' states, titles, panes and bar tile the client
// area, with nothing left bare and nothing laid twice.
#include "FrameManager/SplitterRects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// How often each pixel of the area is covered by the pieces.
std::vector<int> Coverage(const SplitterRects& r, zui::Size size) {
  std::vector<int> count(static_cast<std::size_t>(size.cx * size.cy), 0);
  auto add = [&](const zui::Rect& rect) {
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, size.cy); ++y)
      for (int x = std::max(rect.left, 0); x < std::min(rect.right, size.cx); ++x) ++count[y * size.cx + x];
  };
  for (const zui::Rect& rect : r.titles) add(rect);
  for (const zui::Rect& rect : r.panes) add(rect);
  add(r.bar);
  return count;
}

TEST(SplitterRects, ThePiecesTileTheAreaAtFittedPositions) {
  const zui::Size size{120, 90};
  struct Case {
    const char* name;
    int orientation, position;
    bool secondOpen;
    std::array<bool, 2> maximized;
  };
  // A bar of 4 (2 before its middle), titles of 10 and 12, a closed side pane 15 wide.
  const Case cases[] = {
      {"stacked, both open", 1, 40, true, {false, false}},
      {"stacked, second closed: its title at the bottom", 1, 90 - 2 - 12, false, {false, false}},
      {"side by side, both open", 0, 60, true, {false, false}},
      {"side by side, second closed to its extent", 0, 120 - 2 - 15, false, {false, false}},
      {"first maximised", 1, 40, true, {true, false}},
      {"second maximised", 0, 60, true, {false, true}},
  };
  for (const Case& c : cases) {
    SplitterPlacement p;
    p.size = size;
    p.orientation = c.orientation;
    p.position = c.position;
    p.lowerHalf = 2;
    p.barGap = 4;
    p.titleHeights = {10, 12};
    p.secondOpen = c.secondOpen;
    p.secondClosedExtent = 15;
    p.maximized = c.maximized;
    const std::vector<int> count = Coverage(PlaceSplitterPanes(p), size);
    long bare = 0, twice = 0;
    for (int n : count) {
      bare += n == 0;
      twice += n > 1;
    }
    EXPECT_EQ(bare, 0) << c.name;
    EXPECT_EQ(twice, 0) << c.name;
  }
}

TEST(SplitterRects, AnOpenSecondPaneReachesTheEndAndAClosedOneKeepsOnlyItsTitle) {
  SplitterPlacement p;
  p.size = {200, 300};
  p.position = 100;
  p.lowerHalf = 2;
  p.barGap = 4;
  p.titleHeights = {20, 20};
  const SplitterRects open = PlaceSplitterPanes(p);
  EXPECT_EQ(open.panes[1], zui::Rect(0, 122, 200, 300));
  EXPECT_EQ(open.bar, zui::Rect(0, 98, 200, 102));
  p.secondOpen = false;
  const SplitterRects closed = PlaceSplitterPanes(p);
  EXPECT_TRUE(closed.panes[1].IsRectEmpty());
  EXPECT_EQ(closed.titles[1], zui::Rect(0, 102, 200, 122));
  p.titleHeights = {0, 0};
  EXPECT_TRUE(PlaceSplitterPanes(p).titles[0].IsRectEmpty()) << "no title, no title bar";
}

} // namespace
