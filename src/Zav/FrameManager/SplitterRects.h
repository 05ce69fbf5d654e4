#pragma once
// Where a splitter puts its two title bars, its two panes and its bar, from
// its client size, its bar position and its panes' states: the one rule the
// splitter lays its panes out by, free of windows. The pieces tile the
// client area when the position is one the splitter fitted for the states:
// a closed second pane keeps its title at the far end, and an open one
// reaches the end of the area (so the window the splitter lays out in must
// be the size given, or a band stays bare).
#include "uikit/Geometry.h"

#include <array>

struct SplitterPlacement {
  zui::Size size;          // the client area
  int orientation = 1;     // 0 side by side, 1 stacked
  int position = 0;        // the bar's middle
  int lowerHalf = 0;       // the part of the bar before its middle
  int barGap = 0;          // the bar's width (0 when it is not shown)
  std::array<int, 2> titleHeights{0, 0};
  bool secondOpen = true;
  int secondClosedExtent = 0; // the width a closed second pane keeps side by side
  std::array<bool, 2> maximized{false, false};
};

struct SplitterRects {
  std::array<zui::Rect, 2> titles, panes; // empty rectangles for what is not shown
  zui::Rect bar;
};

SplitterRects PlaceSplitterPanes(const SplitterPlacement& placement);
