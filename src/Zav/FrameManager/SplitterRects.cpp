/*
 * Computes the rectangles from the placement alone, in one of four layouts: first pane maximized,
 * second maximized, stacked, or side by side. If both are marked maximized, the first wins.
 */
#include "FrameManager/SplitterRects.h"

#include <algorithm>

SplitterRects PlaceSplitterPanes(const SplitterPlacement& p) {
  SplitterRects r;
  const int W = p.size.cx, H = p.size.cy;
  const int t1 = p.titleHeights[0], t2 = p.titleHeights[1];
  // Position 100, lower half 2 and gap 4 put the bar from 98 to 102; near the edge its start is
  // held at 0.
  const int b0 = std::max(p.position - p.lowerHalf, 0);
  const int b1 = b0 + p.barGap;
  if (p.maximized[0]) {
    r.titles[0] = zui::Rect(0, 0, W, t1);
    r.panes[0] = zui::Rect(0, t1, W, H);
  } else if (p.maximized[1]) {
    r.titles[1] = zui::Rect(0, 0, W, t2);
    r.panes[1] = zui::Rect(0, t2, W, H);
  } else if (p.orientation == 1) {
    r.titles[0] = zui::Rect(0, 0, W, t1);
    r.panes[0] = zui::Rect(0, t1, W, b0);
    r.bar = zui::Rect(0, b0, W, b1);
    r.titles[1] = zui::Rect(0, b1, W, b1 + t2);
    r.panes[1] = zui::Rect(0, b1 + t2, W, p.secondOpen ? H : b1 + t2);
  } else {
    r.titles[0] = zui::Rect(0, 0, b0, t1);
    r.panes[0] = zui::Rect(0, t1, b0, H);
    r.bar = zui::Rect(b0, 0, b1, H);
    r.titles[1] = zui::Rect(b1, 0, W, t2);
    r.panes[1] = zui::Rect(b1, t2, p.secondOpen ? W : b1 + p.secondClosedExtent, H);
  }
  // A title without height still has a width, so it is reset to empty.
  for (zui::Rect& title : r.titles)
    if (title.Height() <= 0) title = zui::Rect();
  return r;
}
