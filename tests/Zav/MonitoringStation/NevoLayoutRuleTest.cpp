// Where a station page's panes stand in "Standard" and "Redaktion", in both
// editions, as read from the page's layout tree.
#include "MonitoringStation/NevoLayoutRule.h"

#include <gtest/gtest.h>

namespace {

using A = NevoArrangement;

TEST(NevoLayoutRuleTest, EachLayoutPlacesTheListsTheTextAndTheNewMessages) {
  struct Case {
    int mode;
    bool kiv;
    Qt::Orientation recherche;
    std::array<int, 2> rechercheFrames, listFrames;
  } const cases[] = {
      // "Standard": the inbox above the new messages, the text beside both.
      {1, false, Qt::Horizontal, {A::kListsSplitter, A::kText}, {A::kMainList, A::kNewList}},
      {1, true, Qt::Horizontal, {A::kListsSplitter, A::kText}, {A::kMainList, A::kNewList}},
      // "Redaktion": the list, its text below it, the new messages at the bottom.
      {0, false, Qt::Vertical, {A::kListsSplitter, A::kNewList}, {A::kMainList, A::kText}},
      {0, true, Qt::Vertical, {A::kListsSplitter, A::kNewList}, {A::kMainList, A::kText}},
  };
  for (const Case& c : cases) {
    const std::optional<A> arrangement = NevoArrangementOf(c.mode, c.kiv);
    ASSERT_TRUE(arrangement) << c.mode;
    EXPECT_EQ(arrangement->recherche, c.recherche) << c.mode << c.kiv;
    EXPECT_EQ(arrangement->rechercheFrames, c.rechercheFrames) << c.mode << c.kiv;
    EXPECT_EQ(arrangement->listFrames, c.listFrames) << c.mode << c.kiv;
    EXPECT_EQ(arrangement->textClipped, c.kiv) << "the Kiv edition's text stands in a splitter of its own";
    EXPECT_EQ(arrangement->HolderOf(A::kText), c.mode == 1 ? 772 : A::kListsSplitter);
    EXPECT_EQ(arrangement->HolderOf(A::kNewList), c.mode == 1 ? A::kListsSplitter : 772);
  }
  for (int mode : {-1, 2, 8}) EXPECT_FALSE(NevoArrangementOf(mode, false)) << mode;
}

} // namespace
