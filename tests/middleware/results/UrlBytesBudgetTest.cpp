// The bytes a list's picture answers may bring from their addresses: each
// address within its own bound, each call within its share, the calls under
// way together within the list's budget, and what a call kept given back
// when it ends.
#include "middleware/results/UrlBytesBudget.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlBytesBudgetTest, CallsShareTheListsBudgetAndGiveBackWhatTheyHeld) {
  CUrlBytesBudget list(100);
  {
    CUrlBytesBudget::Call one(list, 60);
    const std::size_t first = one.Take(40);
    EXPECT_EQ(first, 40u);
    one.Keep(first, 25); // the address brought less than it could have
    EXPECT_EQ(list.Used(), 25u);
    const std::size_t second = one.Take(40);
    EXPECT_EQ(second, 35u) << "the rest of the call's share";
    one.Keep(second, 35);
    EXPECT_EQ(one.Take(40), 0u) << "the call's share is spent";
    {
      CUrlBytesBudget::Call two(list, 60);
      const std::size_t third = two.Take(50);
      EXPECT_EQ(third, 40u) << "what the list has left beside the first call";
      two.Keep(third, third);
      EXPECT_EQ(two.Take(1), 0u);
    }
    EXPECT_EQ(list.Used(), 60u) << "the second call gave back what it held";
  }
  EXPECT_EQ(list.Used(), 0u);
  EXPECT_EQ(list.Reserve(150), 100u);
  EXPECT_EQ(list.Reserve(1), 0u);
  list.Release(100);
  EXPECT_EQ(list.Used(), 0u);
}

} // namespace
