#pragma once
// The page rules of the hit list, on the row heights of its current view:
// which rows fit below a top row, which top shows a row at the bottom, how a
// dragged thumb moves the top by whole rows, how wheel turns become lines and
// where the paging keys move the focus. Pure functions, tested without a widget.
#include "HitList/Control/RowTable.h"

#include <cstdint>

// The last row that fits completely from start on; never less than start.
int LastVisibleIndex(const CTLViewHeights& view, int start, int areaHeight);
// The top row at which row ends at the bottom of the area; row itself when it
// alone is taller than the area (at most count - 1).
int TopForBottom(const CTLViewHeights& view, int row, int areaHeight);
// The top at which the last row just fits; 0 for an empty view.
int LargestTopIndex(const CTLViewHeights& view, int areaHeight);

// The top row after dragging the thumb to pixel target: the top moves one
// row at a time toward it, passing a row only while the remaining distance
// is at least half that row's height.
int ThumbTrackTop(const CTLViewHeights& view, int top, std::int64_t target);

// The wheel: the direction of the last turn and the fraction of a line left.
struct TLWheelState {
  bool up = true;
  float remainder = 0.0f;
};
// Lines to scroll for one turn (positive up, negative down). A change of
// direction resets the remainder and scrolls one extra line.
int WheelLines(TLWheelState& state, int delta, int wheelDelta, int linesPerNotch);

// Where a key moves the focus row (Up, Down, Page Up, Page Down, Home, End).
enum class TLKey { Up, Down, PageUp, PageDown, Home, End };
struct TLPageState {
  int count = 0;
  int focus = -1;        // -1: no focus row
  int top = 0;
  int lastVisible = 0;   // of the page at the top
  int previousPageTop = 0;
};
int KeyTarget(const CTLViewHeights& view, TLKey key, const TLPageState& page, int areaHeight);
