// The hit list's selection rule: plain, Ctrl, Shift and right clicks, the
// kept selection under a click without activation, and the pinned view.
#include "HitList/Control/TLSelection.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Selected(const CTLRowTable& rows) {
  std::vector<int> out;
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.Has(i, kRowSelected)) out.push_back(i);
  return out;
}

class SelectionRules : public ::testing::Test {
 protected:
  void SetUp() override { rows.Reset(8, 20); }
  void Click(int index, bool ctrl = false, bool shift = false, bool activate = true, bool contextMenu = false,
             bool multiSelect = true) {
    TLSelectInput in;
    in.index = index;
    in.ctrl = ctrl;
    in.shift = shift;
    in.activate = activate;
    in.contextMenu = contextMenu;
    in.multiSelect = multiSelect;
    ApplySelectRule(rows, pinnedView, in, state);
  }
  CTLRowTable rows;
  TLSelectState state;
  bool pinnedView = false;
};

TEST_F(SelectionRules, CtrlTogglesAndMovesTheAnchorShiftExtendsFromIt) {
  Click(1);
  Click(4, true);
  EXPECT_EQ(Selected(rows), (std::vector<int>{1, 4}));
  EXPECT_EQ(state.anchor, 4);
  Click(1, true);
  EXPECT_EQ(Selected(rows), (std::vector<int>{4}));
  Click(6, false, true); // from the anchor the last Ctrl click left
  EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(state.anchor, 1);
  EXPECT_EQ(state.focus, 6);
}

TEST_F(SelectionRules, WithoutMultiSelectCtrlActsAsAPlainClick) {
  Click(1);
  Click(3, true, false, true, false, false);
  EXPECT_EQ(Selected(rows), (std::vector<int>{3}));
}

TEST_F(SelectionRules, AClickWithoutActivationKeepsASelectionForDragging) {
  Click(1);
  Click(2, true);
  Click(3, true);
  Click(2, false, false, false); // button down on a selected row
  EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2, 3}));
  Click(2); // the release selects it alone
  EXPECT_EQ(Selected(rows), (std::vector<int>{2}));
}

TEST_F(SelectionRules, ARightClickKeepsTheSelectionItLandsIn) {
  Click(1);
  Click(2, true);
  Click(2, false, false, true, true);
  EXPECT_EQ(Selected(rows), (std::vector<int>{1, 2}));
  Click(5, false, false, true, true);
  EXPECT_EQ(Selected(rows), (std::vector<int>{5}));
  EXPECT_EQ(state.focus, 5);
  Click(6, true, false, true, true); // with Ctrl the focus stays
  EXPECT_EQ(state.focus, 5);
}

TEST_F(SelectionRules, ThePinnedViewSelectsOnlyPinnedRows) {
  rows.SetPinned(1, true);
  rows.SetPinned(3, true);
  rows.SetPinned(6, true);
  rows.Set(0, kRowSelected, true);
  pinnedView = true;
  Click(0);
  Click(2, false, true);
  EXPECT_EQ(Selected(rows), (std::vector<int>{0, 1, 3, 6})); // row 0 is outside the view and keeps its mark
}

} // namespace
