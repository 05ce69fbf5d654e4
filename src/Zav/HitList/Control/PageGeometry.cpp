/*
 * Works out which rows fit a page and where the wheel, the scroll thumb and the keys lead, for
 * rows of differing height. The functions take heights from the view and hand back indexes or line
 * counts; only WheelLines keeps something between calls, in the state its caller holds.
 */
#include "HitList/Control/PageGeometry.h"

#include <algorithm>
#include <cmath>

int LastVisibleIndex(const CTLViewHeights& view, int start, int areaHeight) {
  const int n = view.Count();
  std::int64_t used = 0;
  for (int i = start; i < n; ++i) {
    used += view.Height(i);
    // With rows of 20 and an area of 50 from row 0, the sum reaches 60 at row 2, so row 1 is the
    // last. A first row taller than the area still counts as visible.
    if (used > areaHeight) return std::max(start, i - 1);
  }
  return std::max(start, n - 1);
}

int TopForBottom(const CTLViewHeights& view, int row, int areaHeight) {
  const int n = view.Count();
  if (n == 0) return 0;
  row = std::clamp(row, 0, n - 1);
  std::int64_t rest = areaHeight;
  for (int i = row; i >= 0; --i) {
    rest -= view.Height(i);
    // With the same heights and row 5 at the bottom, the rest falls below zero at row 3, so row 4
    // is the top.
    if (rest < 0) return i == row ? row : std::min(i + 1, n - 1);
  }
  return 0;
}

int LargestTopIndex(const CTLViewHeights& view, int areaHeight) {
  return view.Count() == 0 ? 0 : TopForBottom(view, view.Count() - 1, areaHeight);
}

int ThumbTrackTop(const CTLViewHeights& view, int top, std::int64_t target) {
  const int n = view.Count();
  if (n == 0) return 0;
  top = std::clamp(top, 0, n - 1);
  const int near = view.IndexAt(target);
  if (target > view.Top(top)) {
    // Rows before near lie wholly above the target: they are passed in any case.
    int t = std::max(top, near - 1);
    while (t < n - 1 && target - view.Top(t) >= view.Height(t) / 2) ++t;
    return t;
  }
  int t = std::min(top, near + 2);
  while (t > 0 && view.Top(t) - target >= view.Height(t - 1) / 2) --t;
  return t;
}

int WheelLines(TLWheelState& state, int delta, int wheelDelta, int linesPerNotch) {
  if (delta == 0 || wheelDelta <= 0) return 0;
  const bool up = delta > 0;
  int extra = 0;
  if (up != state.up) {
    state.up = up;
    state.remainder = 0.0f;
    extra = 1;
  }
  const float lines =
      static_cast<float>(std::abs(delta)) / static_cast<float>(wheelDelta) * static_cast<float>(linesPerNotch) +
      state.remainder;
  const float whole = std::floor(lines);
  // With 120 per notch and 3 lines, a delta of 60 gives 1.5: one line now, and the half kept makes
  // the next 60 give two.
  state.remainder = lines - whole;
  const int count = static_cast<int>(whole) + extra;
  return up ? count : -count;
}

int KeyTarget(const CTLViewHeights& view, TLKey key, const TLPageState& page, int areaHeight) {
  const int last = page.count - 1;
  switch (key) {
    case TLKey::Home: return 0;
    case TLKey::End: return last;
    case TLKey::Up: return page.focus <= 1 ? 0 : page.focus - 1;
    case TLKey::Down: return std::min(page.focus + 1, last);
    case TLKey::PageUp: {
      int target = page.top;
      // Page Up goes to the top row first and turns the page only from there; the check after it
      // moves the focus up by at least one row unless it is at 0.
      if (page.focus == page.top) target = page.previousPageTop;
      if (target >= page.focus) target = std::max(page.focus - 1, 0);
      return target;
    }
    case TLKey::PageDown: {
      int target = page.lastVisible;
      if (page.focus == page.lastVisible)
        target = std::min(LastVisibleIndex(view, std::max(page.focus, 0), areaHeight), last);
      if (target <= page.focus) target = std::min(page.focus + 1, last);
      return target;
    }
  }
  return page.focus;
}
