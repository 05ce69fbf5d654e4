// The row heights with their Fenwick sums, the row table and the page rules
// of the hit list, on small tables of heights.
#include "HitList/Control/PageGeometry.h"
#include "HitList/Control/RowTable.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A height of zero or less leaves its row unmeasured, so the row keeps the uniform height, 20
// unless the caller passes another.
CTLRowTable Rows(const std::vector<int>& heights, int uniform = 20) {
  CTLRowTable rows;
  rows.Reset(static_cast<int>(heights.size()), uniform);
  for (std::size_t i = 0; i < heights.size(); ++i)
    if (heights[i] > 0) rows.Heights().Set(static_cast<int>(i), heights[i]);
  return rows;
}

TEST(RowHeights, TopAndRowAtAgreeWithAPlainWalkOverMixedHeights) {
  std::mt19937 random(7);
  CRowHeights heights;
  heights.Reset(1000, 17);
  std::vector<int> plain(1000, 17);
  for (int i = 0; i < 400; ++i) {
    // Heights run from 1 to 90 and are never zero, so no two rows share a top and RowAt has one
    // answer for each position. A row drawn twice takes its later height in both the sums and the
    // plain list.
    const int row = static_cast<int>(random() % 1000), h = 1 + static_cast<int>(random() % 90);
    heights.Set(row, h);
    plain[static_cast<std::size_t>(row)] = h;
  }
  std::int64_t top = 0;
  for (int row = 0; row < 1000; ++row) {
    ASSERT_EQ(heights.Top(row), top) << row;
    ASSERT_EQ(heights.RowAt(top), row);
    // A row owns the positions from its top up to, but not including, the next row's top. The last
    // pixel is checked as well as the first to catch a search that is off by one.
    ASSERT_EQ(heights.RowAt(top + plain[static_cast<std::size_t>(row)] - 1), row);
    top += plain[static_cast<std::size_t>(row)];
  }
  EXPECT_EQ(heights.Total(), top);
  // Positions outside the content clamp to the first or last row.
  EXPECT_EQ(heights.RowAt(-5), 0);
  EXPECT_EQ(heights.RowAt(top + 100), 999);
}

TEST(RowHeights, UnmeasuredRowsFollowTheUniformHeightAndRowsMoveWithInserts) {
  CRowHeights heights;
  heights.Reset(5, 10);
  heights.Set(1, 30);
  EXPECT_EQ(heights.Total(), 70);
  heights.SetUniform(12);
  EXPECT_EQ(heights.Total(), 78); // four uniform rows of 12, the measured one keeps 30
  // Two unmeasured rows go in ahead of everything, so the measured row moves from 1 to 3 and its
  // top is 3 * 12 = 36.
  heights.Insert(0, 2);
  EXPECT_EQ(heights.Height(3), 30);
  EXPECT_EQ(heights.Top(3), 36);
  heights.Erase(0, 3);
  EXPECT_EQ(heights.Height(0), 30);
  // The mask has one entry for each of the four rows left. It drops row 0, the measured one, and
  // the last row, which leaves 2 * 12 = 24.
  heights.Keep({false, true, true, false});
  EXPECT_EQ(heights.Count(), 2);
  EXPECT_EQ(heights.Total(), 24);
  CRowHeights empty;
  empty.Reset(0, 10);
  // Without rows there is nothing to clamp to, so the answer is -1 and not 0.
  EXPECT_EQ(empty.RowAt(0), -1);
}

TEST(RowTable, PinnedRowsStaySortedAndFollowInsertsAndRemovals) {
  CTLRowTable rows;
  rows.Reset(6, 20);
  EXPECT_TRUE(rows.SetPinned(4, true));
  EXPECT_TRUE(rows.SetPinned(1, true));
  // The result tells whether the pin changed, so pinning a pinned row again gives false.
  EXPECT_FALSE(rows.SetPinned(1, true));
  EXPECT_EQ(rows.Pinned(), (std::vector<int>{1, 4}));
  rows.Insert(0, kRowNewHit);
  EXPECT_EQ(rows.Pinned(), (std::vector<int>{2, 5}));
  EXPECT_TRUE(rows.Has(0, kRowNewHit));
  rows.Remove(2);
  EXPECT_EQ(rows.Pinned(), (std::vector<int>{4}));
  rows.Set(0, kRowSelected, true);
  rows.Set(3, kRowSelected, true);
  // Each entry gives the old row's new index, with -1 for a row that goes. Row 0 takes its
  // selection mark with it, which leaves one selected row, and the pinned row 4 becomes 3.
  rows.RemoveMarked({-1, 0, 1, 2, 3, 4});
  EXPECT_EQ(rows.Count(), 5);
  EXPECT_EQ(rows.SelectedCount(), 1);
  EXPECT_EQ(rows.Pinned(), (std::vector<int>{3}));
  EXPECT_EQ(rows.ViewIndexOf(true, 3), 0);
  EXPECT_EQ(rows.ViewIndexOf(true, 2), -1);
}

TEST(PageGeometry, PagesFitWholeRowsAndATallRowStandsAlone) {
  const CTLRowTable rows = Rows({30, 30, 30, 100, 30, 30});
  const CTLViewHeights view(rows, false);
  struct Case {
    int start, area, last;
  } lastCases[] = {{0, 100, 2}, {0, 89, 1}, {3, 50, 3}, {4, 200, 5}, {0, 29, 0}};
  for (const Case& c : lastCases) EXPECT_EQ(LastVisibleIndex(view, c.start, c.area), c.last) << c.start << " " << c.area;
  // Counting up from row 5, 30 + 30 fits, and the tall row would make it 160, so the page begins
  // at 4.
  EXPECT_EQ(TopForBottom(view, 5, 100), 4);
  EXPECT_EQ(TopForBottom(view, 2, 100), 0);
  EXPECT_EQ(TopForBottom(view, 3, 80), 3); // taller than the area alone
  EXPECT_EQ(LargestTopIndex(view, 100), 4);
  EXPECT_EQ(LargestTopIndex(view, 1000), 0);
}

TEST(PageGeometry, TheThumbPassesARowOnlyForHalfItsHeight) {
  const CTLRowTable rows = Rows({20, 20, 100, 20, 20, 20, 20});
  const CTLViewHeights view(rows, false);
  EXPECT_EQ(ThumbTrackTop(view, 0, 29), 1);  // 29 - 20 = 9 < 10: row 1 stays
  EXPECT_EQ(ThumbTrackTop(view, 0, 30), 2);
  EXPECT_EQ(ThumbTrackTop(view, 0, 89), 2);  // the tall row needs 50 of its 100
  EXPECT_EQ(ThumbTrackTop(view, 0, 90), 3);
  // The current top decides the direction, and with it the answer: position 90 gives row 3 on the
  // way down from 0 but row 2 on the way up from 6.
  EXPECT_EQ(ThumbTrackTop(view, 6, 91), 3);  // back up: 49 left of the tall row's 100
  EXPECT_EQ(ThumbTrackTop(view, 6, 90), 2);
  EXPECT_EQ(ThumbTrackTop(view, 6, 40), 2);
  EXPECT_EQ(ThumbTrackTop(view, 6, 0), 0);
  EXPECT_EQ(ThumbTrackTop(view, 3, 100000), 6);
}

TEST(PageGeometry, WheelTurnsCarryTheirFractionAndAChangeOfDirectionAddsALine) {
  // One state runs through all the calls, so each expected value depends on the turns before it.
  TLWheelState wheel;
  EXPECT_EQ(WheelLines(wheel, 120, 120, 1), 1);
  EXPECT_EQ(WheelLines(wheel, -120, 120, 1), -2); // first notch down after turns up
  EXPECT_EQ(WheelLines(wheel, -120, 120, 1), -1);
  EXPECT_EQ(WheelLines(wheel, -60, 120, 1), 0);   // half a notch waits
  EXPECT_EQ(WheelLines(wheel, -60, 120, 1), -1);
  EXPECT_EQ(WheelLines(wheel, 360, 120, 3), 10);  // 9 lines plus the turn's extra line
}

TEST(PageGeometry, PagingKeysMoveTheFocusByPagesAndNeverStandStill) {
  const CTLRowTable rows = Rows({30, 30, 30, 30, 30, 30, 30, 30, 30, 30});
  const CTLViewHeights view(rows, false);
  const int area = 100; // three rows a page
  TLPageState page{10, 0, 0, 2, 0};
  EXPECT_EQ(KeyTarget(view, TLKey::PageDown, page, area), 2);
  // With the focus on the page's last row, the next page begins at that row: 2, 3 and 4 fit, so
  // the focus goes to 4.
  page.focus = 2;
  EXPECT_EQ(KeyTarget(view, TLKey::PageDown, page, area), 4);
  // The focus, 4, is below the page's top, 3, so the first PageUp only goes to that top.
  page = {10, 4, 3, 5, 3};
  EXPECT_EQ(KeyTarget(view, TLKey::PageUp, page, area), 3);
  page.focus = 3;
  EXPECT_EQ(KeyTarget(view, TLKey::PageUp, page, area), 2); // the previous page's top is not above
  page.previousPageTop = 1;
  EXPECT_EQ(KeyTarget(view, TLKey::PageUp, page, area), 1);
  page.focus = 1;
  EXPECT_EQ(KeyTarget(view, TLKey::Up, page, area), 0);
  page.focus = 9;
  EXPECT_EQ(KeyTarget(view, TLKey::Down, page, area), 9);
  page.focus = -1;
  EXPECT_EQ(KeyTarget(view, TLKey::Down, page, area), 0);
  EXPECT_EQ(KeyTarget(view, TLKey::End, page, area), 9);

  const CTLRowTable all = Rows({30, 30, 30});
  const CTLViewHeights fits(all, false);
  TLPageState few{3, 0, 0, 2, 0};
  EXPECT_EQ(KeyTarget(fits, TLKey::PageDown, few, area), 2);
}

} // namespace
