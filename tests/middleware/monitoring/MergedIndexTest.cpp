// The one index space of a monitoring folder over its tasks and messages.
#include "middleware/results/MergedIndex.h"

#include <gtest/gtest.h>

namespace {

constexpr MergedKind N = MergedKind::Nevo;
constexpr MergedKind Z = MergedKind::Zorb;

// A position in the returned vector is the merged index; the number inside each pair is the index
// within its own list.
std::vector<MergedEntry> Entries(std::initializer_list<std::pair<LONG, MergedKind>> list) {
  std::vector<MergedEntry> entries;
  for (const auto& [child, kind] : list) entries.push_back({child, kind});
  return entries;
}

TEST(MergedIndexTest, TasksStandFirstAndArrivalsFollowInTheirOrderEachOnce) {
  CMergedIndex index;
  // The first count is the Z entries, the second the N entries, so N child 0 lands at merged index
  // 3.
  index.Rebuild(3, 5);
  EXPECT_EQ(index.Entries(), Entries({{0, Z}, {1, Z}, {2, Z}, {0, N}, {1, N}, {2, N}, {3, N}, {4, N}}));
  EXPECT_EQ(index.Find(N, 0), 3);
  EXPECT_EQ(index.Find(Z, 2), 2);
  EXPECT_EQ(index.Find(N, 9), 9) << "a hit without entry keeps its own index";

  index.Append(N, 5, true);
  index.Append(N, 6, true);
  index.Append(Z, 3, false);
  index.Append(N, 6, true); // a rebuild made it already
  // Eight rebuilt entries plus three new ones; the repeated N 6 adds none.
  EXPECT_EQ(index.Count(), 11);
  EXPECT_EQ(index.Entries().back(), (MergedEntry{3, Z}));
  EXPECT_EQ(index.Find(N, 6), 9);
  MergedEntry entry;
  EXPECT_FALSE(index.At(-1, entry));
  // Valid indexes run from 0 to Count() - 1, here 10.
  EXPECT_FALSE(index.At(11, entry));
  ASSERT_TRUE(index.At(10, entry));
  EXPECT_EQ(entry, (MergedEntry{3, Z}));
}

TEST(MergedIndexTest, RemovalNamesTheMergedIndexesAndRenumbersTheRest) {
  CMergedIndex index;
  index.Rebuild(3, 5);
  // Behind three Z entries, N 1 and N 3 stand at 4 and 6, positions counted before anything is
  // removed. The surviving N 0, 2 and 4 become 0, 1 and 2.
  EXPECT_EQ(index.Remove(N, {1, 3}), (std::vector<LONG>{4, 6}));
  EXPECT_EQ(index.Entries(), Entries({{0, Z}, {1, Z}, {2, Z}, {0, N}, {1, N}, {2, N}}));

  // A child index without entry ends the matching: the later ones are not taken out.
  index.Rebuild(1, 3);
  EXPECT_EQ(index.Remove(N, {7, 0}), std::vector<LONG>{});
  EXPECT_EQ(index.Count(), 4);
  EXPECT_EQ(index.Remove(Z, {0}), std::vector<LONG>{0});
  EXPECT_EQ(index.Entries(), Entries({{0, N}, {1, N}, {2, N}}));
}

TEST(MergedIndexTest, AMergedRangeSelectsEachListsRangeBetweenItsFirstAndLastEntry) {
  CMergedIndex index;
  index.Rebuild(3, 4);
  // Both bounds are inclusive: merged 2 is Z 2, merged 3 to 6 are N 0 to 3.
  const CMergedIndex::ChildRanges ranges = index.Split(2, 6);
  EXPECT_EQ(ranges.zorb, (std::pair<LONG, LONG>{2, 2}));
  EXPECT_EQ(ranges.nevo, (std::pair<LONG, LONG>{0, 3}));
  const CMergedIndex::ChildRanges tasksOnly = index.Split(0, 1);
  // A first index above the last marks an empty range.
  EXPECT_GT(tasksOnly.nevo.first, tasksOnly.nevo.second) << "no message in the range";
}

} // namespace
