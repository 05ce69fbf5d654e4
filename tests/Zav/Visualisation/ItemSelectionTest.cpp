// The selection rules of the graphical views without a window: clicks with
// and without Ctrl and Shift, the drag threshold and drag ranges, Escape
// during a drag, the arrow keys with wrap, skipping and their one-pass
// bound, Space and Enter. Each case starts from a selection and focus on a
// row of five items and plays a few inputs.
#include "Visualisation/ItemSelection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Key = CItemSelection::Key;
using Items = std::vector<int>;

// Feeds the outcome back as the view does: shown and focus are applied, a
// chosen selection is mirrored back by the host.
struct Row {
  CItemSelection rules;
  std::vector<Items> reports;
  std::vector<Items> activations;
  // Five items and no selectable callback, so every item can be selected.
  CItemSelection::Items items{5, nullptr};
  // Only the parts present in the outcome are applied. Chosen comes after shown, so when both are
  // set the reported selection is the one that stays.
  void Apply(const SelectionOutcome& out) {
    if (out.shown) rules.SetShown(*out.shown);
    if (out.focus) rules.SetFocus(*out.focus);
    if (out.chosen) {
      reports.push_back(*out.chosen);
      rules.SetShown(*out.chosen);
    }
    if (out.activated) activations.push_back(*out.activated);
  }
  // Press and release without a move in between, so no drag can start. Item -1 stands for empty
  // space.
  void Click(int item, CItemSelection::Modifiers m = {}) {
    rules.ButtonDown({10 * item, 5}, item);
    Apply(rules.ButtonUp(item, m));
  }
  // Leaves the button down, so a test can look at the running drag. The travel dx and the item
  // under the pointer are given separately: dx alone says whether the threshold is passed.
  void Drag(int from, int to, int dx) {
    rules.ButtonDown({0, 0}, from);
    Apply(rules.DragMove({dx, 0}, to, true));
  }
  void Press(Key key, CItemSelection::Modifiers m = {}) { Apply(rules.KeyDown(key, m, items)); }
};

// The first flag is Shift and the second is Ctrl.
constexpr CItemSelection::Modifiers ctrl{false, true}, shift{true, false};

TEST(ItemSelection, ClicksAndKeysFromAStartingSelection) {
  struct Case {
    std::string name;
    Items selection;
    int focus;
    void (*play)(Row&);
    // An expected {{}} means one report of an empty selection, while {} means no report at all. A
    // plain click on empty space gives the first, a Ctrl-click there the second.
    std::vector<Items> reports;
    Items after;
    int focusAfter;
  } cases[] = {
      {"click on empty space", {2}, 2, [](Row& r) { r.Click(-1); }, {{}}, {}, -1},
      {"plain click", {1, 2}, 2, [](Row& r) { r.Click(3); }, {{3}}, {3}, 3},
      {"ctrl-click removes a selected item", {1, 3}, 3, [](Row& r) { r.Click(1, ctrl); }, {{3}}, {3}, 1},
      {"ctrl-click adds", {1}, 1, [](Row& r) { r.Click(4, ctrl); }, {{1, 4}}, {1, 4}, 4},
      {"ctrl-click on empty space", {1}, 1, [](Row& r) { r.Click(-1, ctrl); }, {}, {1}, 1},
      {"shift-click with nothing selected is a plain click", {}, -1, [](Row& r) { r.Click(3, shift); }, {{3}}, {3}, 3},
      {"shift-click takes the range to the anchor", {1}, 1, [](Row& r) { r.Click(3, shift); }, {{1, 2, 3}}, {1, 2, 3}, 1},
      {"left wraps from 0 to the last", {0}, 0, [](Row& r) { r.Press(Key::Left); }, {{4}}, {4}, 4},
      {"right wraps from the last to 0", {4}, 4, [](Row& r) { r.Press(Key::Right); }, {{0}}, {0}, 0},
      {"right without focus starts at 0", {}, -1, [](Row& r) { r.Press(Key::Right); }, {{0}}, {0}, 0},
      {"shift+left reports the anchor first", {3}, 3, [](Row& r) { r.Press(Key::Left, shift); }, {{3, 2}}, {3, 2}, 2},
      {"ctrl+arrow only moves the focus", {3}, 3, [](Row& r) { r.Press(Key::Right, ctrl); }, {}, {3}, 4},
      {"space toggles the focus item", {1, 3}, 3, [](Row& r) { r.Press(Key::Space); }, {{1}}, {1}, 3},
      {"space without focus", {1}, -1, [](Row& r) { r.Press(Key::Space); }, {}, {1}, -1},
  };
  for (const Case& c : cases) {
    Row row;
    // The starting state is set directly on the rules and not through Apply, so it does not show
    // up among the reports.
    row.rules.SetShown(c.selection);
    row.rules.SetFocus(c.focus);
    c.play(row);
    EXPECT_EQ(row.reports, c.reports) << c.name;
    EXPECT_EQ(row.rules.m_selection, c.after) << c.name;
    EXPECT_EQ(row.rules.m_nFocusItem, c.focusAfter) << c.name;
  }
}

TEST(ItemSelection, ArrowsSkipItemsThatCannotBeSelectedAndStopAfterOnePass) {
  Row row;
  // With 1 and 2 barred, Right from 0 lands on 3 and Left from 3 goes back to 0.
  row.items.selectable = [](int i) { return i != 1 && i != 2; };
  row.rules.SetFocus(0);
  row.Press(Key::Right);
  EXPECT_EQ(row.rules.m_nFocusItem, 3);
  row.Press(Key::Left);
  EXPECT_EQ(row.rules.m_nFocusItem, 0);

  Row none;
  int asked = 0;
  // No item accepts, so only the bound of one pass ends the search; without it the wrap from last
  // to first would go round without end.
  none.items.selectable = [&asked](int) { ++asked; return false; };
  none.rules.SetFocus(2);
  none.Press(Key::Right);
  EXPECT_EQ(asked, 5) << "one pass over the items";
  EXPECT_EQ(none.rules.m_nFocusItem, 2) << "the focus stays";
  EXPECT_TRUE(none.reports.empty());

  Row empty;
  // With a count of 0 the wrap has nothing to wrap to, and a remainder by the count would divide
  // by zero.
  empty.items.count = 0;
  for (Key key : {Key::Left, Key::Right}) empty.Press(key, {true, false});
  EXPECT_TRUE(empty.reports.empty()) << "a view without items reports nothing";
  EXPECT_EQ(empty.rules.m_nFocusItem, -1);
}

TEST(ItemSelection, APressTravellingFivePixelsIsAClickAndSixADrag) {
  struct Case {
    int dx;
    bool drag;
  } cases[] = {{5, false}, {-5, false}, {6, true}, {-6, true}};
  for (const Case& c : cases) {
    Row row;
    row.Drag(1, 3, c.dx);
    // The pointer is over another item in every case, so it is the distance and not the change of
    // item that starts the drag. The capture begins together with the drag.
    EXPECT_EQ(row.rules.m_bDragSelecting, c.drag) << c.dx;
    EXPECT_EQ(row.rules.m_bCaptured, c.drag) << c.dx;
  }
  Row vertical;
  vertical.rules.ButtonDown({0, 0}, 1);
  vertical.Apply(vertical.rules.DragMove({0, 6}, 2, true));
  EXPECT_TRUE(vertical.rules.m_bDragSelecting) << "either axis counts";
}

TEST(ItemSelection, ADragShowsItsRangeAndReportsItOnRelease) {
  Row row;
  row.rules.SetShown({0});
  row.Drag(1, 3, 30);
  EXPECT_TRUE(row.reports.empty()) << "nothing is reported while dragging";
  EXPECT_EQ(row.rules.m_selection, (Items{1, 2, 3}));
  // The range is built anew from the pressed item 1 to the item under the pointer, so 2 and 3 drop
  // out again instead of piling up.
  row.Apply(row.rules.DragMove({10, 0}, 0, true));
  EXPECT_EQ(row.rules.m_selection, (Items{0, 1})) << "backwards from the press";
  SelectionOutcome up = row.rules.ButtonUp(0, {});
  EXPECT_TRUE(up.release);
  row.Apply(up);
  EXPECT_EQ(row.reports, (std::vector<Items>{{0, 1}}));

  Row fromEmptySpace;
  fromEmptySpace.rules.SetShown({4});
  // A press on empty space has no item to start a range from. Only the item under the pointer is
  // taken, not 0 to 2, and the former selection of 4 is replaced.
  fromEmptySpace.Drag(-1, 2, 30);
  EXPECT_EQ(fromEmptySpace.rules.m_selection, (Items{2})) << "no index below 0 in a range";
}

TEST(ItemSelection, EscapeDuringADragGivesBackTheSelectionAndIsNotConsumed) {
  Row row;
  row.rules.SetShown({4});
  row.rules.SetFocus(4);
  row.Drag(0, 2, 30);
  ASSERT_EQ(row.rules.m_selection, (Items{0, 1, 2}));
  // The selection from before the press comes back as shown, not as chosen, so the host hears
  // nothing of the cancelled drag.
  SelectionOutcome esc = row.rules.KeyDown(Key::Escape, {}, row.items);
  EXPECT_FALSE(esc.consumed);
  EXPECT_TRUE(esc.release);
  row.Apply(esc);
  EXPECT_EQ(row.rules.m_selection, (Items{4}));
  // The button is still down after Escape, so its release follows later and must not be taken for
  // a click on item 2.
  row.Apply(row.rules.ButtonUp(2, {}));
  EXPECT_TRUE(row.reports.empty()) << "the cancelled drag reports nothing on release";
}

TEST(ItemSelection, EnterAndDoubleClickActivateTheSelection) {
  Row row;
  row.rules.SetShown({2, 3});
  row.Press(Key::Enter);
  row.Apply(row.rules.DoubleClick());
  EXPECT_EQ(row.activations, (std::vector<Items>{{2, 3}, {2, 3}}));
  Row none;
  // With nothing selected there is no activation, not even one with an empty list.
  none.Apply(none.rules.DoubleClick());
  EXPECT_TRUE(none.activations.empty());
}

} // namespace
