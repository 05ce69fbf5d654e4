// Which of a page's messages a user has read: the marks and the page's
// numbers are walked side by side, so every way they can lie beside each
// other (runs of marks off the page, numbers beyond the last mark, repeats)
// must give exactly the marks among the numbers.
#include "server/store/ReadMarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/TempHome.h"

namespace {

TEST(ReadMarksTest, TheMarksAmongAnyNumbersAreExactlyTheUsersOwn) {
  zavtest::TempHome home;
  zav::server::CReadMarks marks((home.Root() / "marks.db").string());
  std::set<std::int64_t> mine;
  // Single marks, a dense run and sparse ones far apart.
  for (std::int64_t n = 10; n <= 60; ++n) mine.insert(n);
  for (std::int64_t n : {3, 5, 100, 101, 250, 1000, 5000, 99999}) mine.insert(n);
  for (std::int64_t n : mine) marks.MarkRead("me", n);
  for (std::int64_t n : {4, 7, 102, 251, 6000}) marks.MarkRead("other", n);

  std::vector<std::int64_t> everything;
  for (std::int64_t n = -5; n <= 1100; ++n) everything.push_back(n);
  const std::vector<std::vector<std::int64_t>> asked = {
      {},
      {42},
      {2},
      {100000},
      {4, 7, 102, 251, 6000},                // only the other user's
      {1000, 5, 60, 5, 1000, 11},            // unsorted, repeated
      {0, 1, 2, 3, 4, 5, 6, 59, 61, 62, 100}, // marks and gaps around them
      {9, 61, 99, 102, 249, 251, 999, 1001},  // around each mark, none of them
      {3, 99999},                            // the first and the last mark across every other
      {5000, 5001, 99998, 99999, 100000},
      everything,
  };
  for (const auto& numbers : asked) {
    std::set<std::int64_t> expected;
    for (std::int64_t n : numbers)
      if (mine.contains(n)) expected.insert(n);
    EXPECT_EQ(marks.ReadAmong("me", numbers), expected) << numbers.size() << " numbers";
  }
  EXPECT_TRUE(marks.ReadAmong("nobody", everything).empty());
}

} // namespace
