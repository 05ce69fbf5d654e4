// The selection a removal announces: indexes ascending, and the runs of
// consecutive indexes as ranges that never overlap.
#include "middleware/results/SucheSelection.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: `given` goes to FillFromList, `indexes` is what must remain, and `ranges`
// holds inclusive first and last pairs, so a lone index 4 is the range {4, 4}.
struct Case {
  std::vector<LONG> given;
  std::vector<LONG> indexes;
  std::vector<std::pair<LONG, LONG>> ranges;
};

TEST(SucheSelectionTest, IndexesBecomeAscendingRunsOnceEach) {
  // A range grows only while the next index is exactly one higher: 7, 3, 4 sorts to 3, 4, 7, where
  // 4 extends the range begun at 3 and 7 starts its own.
  const Case cases[] = {
      {{}, {}, {}},
      {{4}, {4}, {{4, 4}}},
      {{7, 3, 4}, {3, 4, 7}, {{3, 4}, {7, 7}}},
      {{5, 6, 7}, {5, 6, 7}, {{5, 7}}},
      {{5, 7}, {5, 7}, {{5, 5}, {7, 7}}},
      {{3, 3, 4}, {3, 4}, {{3, 4}}}, // named twice: taken out once
      {{-1, 2}, {2}, {{2, 2}}},      // a negative index names no hit
  };
  for (const Case& c : cases) {
    CComPtr<CComObject<CSucheSelection>> selection;
    ASSERT_EQ(zav::com::MakeObject(selection), S_OK);
    // FillFromList sorts the vector it is handed, so it gets a copy and the const row stays
    // untouched.
    std::vector<LONG> given = c.given;
    selection->FillFromList(given);
    EXPECT_TRUE(std::is_sorted(given.begin(), given.end())) << "the caller's list is sorted too";
    EXPECT_EQ(selection->Indexes(), c.indexes);
    EXPECT_EQ(selection->Ranges(), c.ranges);
    // Starting at -1 exposes a getter that returns S_OK without writing, even for the empty row,
    // where both counts must be 0.
    LONG n = -1;
    EXPECT_EQ(selection->get_m_NrOfSelectionRanges(&n), S_OK);
    EXPECT_EQ(n, LONG(c.ranges.size()));
    EXPECT_EQ(selection->get_m_NrOfSelectionIndex(&n), S_OK);
    EXPECT_EQ(n, LONG(c.indexes.size()));
  }
}

TEST(SucheSelectionTest, AnIndexOutsideAnswersMinusOneAndNullPointersAreRefused) {
  CComPtr<CComObject<CSucheSelection>> selection;
  ASSERT_EQ(zav::com::MakeObject(selection), S_OK);
  selection->FillSingle(9);
  LONG value = 0, from = 0, to = 0;
  EXPECT_EQ(selection->get_m_SelectionIndex(0, &value), S_OK);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(selection->GetSelectionRange(0, &from, &to), S_OK);
  EXPECT_EQ(from, 9);
  EXPECT_EQ(to, 9);
  // With one index held, -1 and 1 are the nearest positions on either side of the valid 0. The
  // result is S_OK there too, so a caller has to look at the value to notice the miss.
  for (const LONG outside : {-1, 1}) {
    EXPECT_EQ(selection->get_m_SelectionIndex(outside, &value), S_OK);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(selection->GetSelectionRange(outside, &from, &to), S_OK);
    EXPECT_EQ(from, -1);
    EXPECT_EQ(to, -1);
  }
  EXPECT_EQ(selection->get_m_NrOfSelectionIndex(nullptr), E_POINTER);
  EXPECT_EQ(selection->get_m_SelectionIndex(0, nullptr), E_POINTER);
  EXPECT_EQ(selection->get_m_NrOfSelectionRanges(nullptr), E_POINTER);
  EXPECT_EQ(selection->GetSelectionRange(0, &from, nullptr), E_POINTER);
}

} // namespace
