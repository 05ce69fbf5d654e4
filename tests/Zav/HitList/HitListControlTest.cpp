// The hit list as a widget, offscreen: rows made only near the view and
// asked for when not loaded, scrolling by whole rows, clicks, keys, pinning,
// arrivals and removals, the colours of rows and the empty list; an owner
// that resets the list as it hears of a row.
#include "HitList/Control/HitListStrings.h"
#include "HitList/Control/TLHeader.h"
#include "HitListFixture.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <climits>

namespace {

using hitlisttest::CFakeOwner;
using namespace zuitest;

// A click with the modifiers held on press and release.
void ClickWith(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods) {
  // Qt wants the position both in the widget's own coordinates and on the screen, so the global
  // one is worked out once and shared by press and release.
  const QPointF global = w->mapToGlobal(QPointF(pos));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton, mods);
  QApplication::sendEvent(w, &press);
  // The release names the left button as the one that changed, but no button as still held, which
  // is how Qt reports the last button going up.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton, mods);
  QApplication::sendEvent(w, &release);
  pump();
}

// An owner that empties the list, or fills it anew, as it hears of a row at
// one chosen notification: a host that shows the chosen hit elsewhere and
// resets its rows does so.
class CResettingOwner : public CFakeOwner {
 public:
  // The one notification at which the list is reset; None means disarmed, and the class then only
  // records as its base does.
  enum class At { None, SelectionChange, Activation, Action, DoubleClick };
  // Not owned. Make replaces the list, so a test has to set this again after Make and before it
  // arms `at`.
  CTLControl* list = nullptr;
  At at = At::None;
  // The row count given to the list at the reset; 0 leaves it empty.
  int refill = 0;

  // The base records the call first, so the log still holds the notification that set off the
  // reset. The other overrides keep the same order.
  void NotifySelectionChanged(int a, int b, int c) override {
    CFakeOwner::NotifySelectionChanged(a, b, c);
    ResetAt(At::SelectionChange);
  }
  bool ConfirmActivation(int hitIndex) override {
    CFakeOwner::ConfirmActivation(hitIndex);
    ResetAt(At::Activation);
    // The list gets its consent only after its rows were replaced, so the index it asked about may
    // by now mean another row or none.
    return true;
  }
  void NotifyTrefferAction(int hitIndex, int version, int show) override {
    CFakeOwner::NotifyTrefferAction(hitIndex, version, show);
    ResetAt(At::Action);
  }
  void NotifyDoubleClick() override {
    CFakeOwner::NotifyDoubleClick();
    ResetAt(At::DoubleClick);
  }

 private:
  void ResetAt(At when) {
    if (when != at || !list) return;
    // Disarmed before the call below, so a notification raised from inside SetTrefferCount cannot
    // reset the list a second time. Tests also read None as proof that the awaited notification
    // came.
    at = At::None; // once
    list->SetTrefferCount(refill);
  }
};

class HitListControlTest : public ::testing::Test {
 protected:
  // May be called again within a test: the old list is replaced by a new one on the same owner.
  // With `loaded` false the hits exist but are not marked as loaded, so the list has to ask for
  // them.
  void Make(bool withHeader, int hits, bool loaded = true) {
    zui::setLanguage(zui::Language::German);
    list = std::make_unique<CTLControl>(withHeader);
    list->SetOwner(&owner);
    owner.MakeHits(hits);
    if (loaded) owner.LoadAll();
    if (withHeader) hitlisttest::UseNewsColumns(*list);
    else hitlisttest::UseBlockColumns(*list);
    // The number of rows in view, the page steps and the golden images all depend on this size.
    list->resize(420, 300);
    list->show();
    list->SetTrefferCount(hits);
    pump();
    Paint();
  }
  void Paint() {
    // repaint() paints at once instead of queueing, so what the list does while painting has
    // happened before the events are pumped.
    list->viewport()->repaint();
    pump();
  }
  // Goes down the viewport pixel by pixel until the list itself reports the wanted row, because
  // row heights vary and cannot be reckoned here. A row out of view records a failure and gives
  // (0, 0), and the test runs on.
  QPoint RowPoint(int index, int x = 200) {
    zui::Rect rect;
    for (int y = 0; y < list->viewport()->height(); ++y)
      if (list->RowFromPoint({x, y}, &rect) == index) return {x, rect.top + rect.Height() / 2};
    ADD_FAILURE() << "row " << index << " is not in view";
    return {};
  }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (int i = 0; i < list->Rows().Count(); ++i)
      if (list->IsSelected(i)) out.push_back(i);
    return out;
  }

  // Declared before the list, so it is destroyed after it: the list holds a pointer to its owner
  // until its own end.
  CResettingOwner owner;
  std::unique_ptr<CTLControl> list;
};

TEST_F(HitListControlTest, AHugeListMakesRowsOnlyNearTheViewAndAsksForTheUnloadedOnes) {
  Make(true, 100000, false);
  EXPECT_LT(list->LiveRowCount(), 200u);
  EXPECT_FALSE(owner.requested.empty());
  EXPECT_LT(*std::max_element(owner.requested.begin(), owner.requested.end()), 200);
  // Forgets the requests made at the top, so the check of the smallest index below sees only those
  // caused by the jump to the end.
  owner.requested.clear();
  list->onCommand(ID_TL_SCROLL_END);
  Paint();
  EXPECT_EQ(list->GetTopIndex(), list->LargestTopIndex());
  EXPECT_GT(list->GetTopIndex(), 99900);
  // The bound is wider than at the start, leaving room for rows from the top that are still kept
  // beside the new ones at the end.
  EXPECT_LT(list->LiveRowCount(), 400u);
  ASSERT_FALSE(owner.requested.empty());
  EXPECT_GT(*std::min_element(owner.requested.begin(), owner.requested.end()), 99000);

  // The hit arrives: the row binds it and is drawn again with it.
  const int last = 99999;
  owner.loaded.insert(last);
  list->SetItem(last, owner.hits[last]);
  Paint();
  ASSERT_NE(list->GetTrefferEntry(last), nullptr);
  EXPECT_TRUE(list->GetTrefferEntry(last)->IsLoaded());
  EXPECT_EQ(list->GetTrefferEntry(last)->GetTitle(), u"Meldung 99999"_qs);
}

TEST_F(HitListControlTest, TheScrollBarFollowsWholeRowsAndIsOffWhenAllRowsFit) {
  Make(true, 3);
  EXPECT_FALSE(list->verticalScrollBar()->isEnabled());
  EXPECT_EQ(list->GetTopIndex(), 0);
  Make(true, 200);
  ASSERT_TRUE(list->verticalScrollBar()->isEnabled());
  list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(list->GetTopIndex(), 1);
  list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  Paint();
  EXPECT_GT(list->GetTopIndex(), 5);
  // Taken after the page step and compared relatively, since the number of rows in a page depends
  // on their heights.
  const int before = list->GetTopIndex();
  // An angle of -120 is one standard wheel notch towards the user; the pixel delta is left empty,
  // so only the angle can drive the scrolling.
  QWheelEvent down(QPointF(100, 100), list->viewport()->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(list->viewport(), &down);
  EXPECT_EQ(list->GetTopIndex(), before + 2); // the first notch down after turns up
}

TEST_F(HitListControlTest, AClickSelectsOnReleaseAndKeepsASelectionUntilThen) {
  Make(true, 50);
  click(list->viewport(), RowPoint(2));
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
  EXPECT_EQ(owner.activations, (std::vector<int>{2}));
  // A plain click replaces the selection, so row 2 drops out; the Ctrl click then adds row 5 to
  // row 4.
  click(list->viewport(), RowPoint(4), Qt::LeftButton);
  ClickWith(list->viewport(), RowPoint(5), Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{4, 5}));
  // The pressed row is already part of the selection. Reducing it to that row waits for the
  // release.
  mousePress(list->viewport(), RowPoint(4));
  EXPECT_EQ(Selected(), (std::vector<int>{4, 5})); // still both while the button is down
  mouseRelease(list->viewport(), RowPoint(4));
  EXPECT_EQ(Selected(), (std::vector<int>{4}));
  // The range runs from row 4, the last one clicked plainly, to row 8, both included.
  ClickWith(list->viewport(), RowPoint(8), Qt::ShiftModifier);
  EXPECT_EQ(Selected(), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(owner.activations.back(), 4); // a Shift click shows no hit
}

// A live row whose hit no longer answers (its search was let go, as when a
// station's filter closes) is selected without an error leaving the list.
TEST_F(HitListControlTest, SelectingARowWhoseHitCannotAnswerIsHarmless) {
  Make(true, 10);
  auto* gone = dynamic_cast<hitlisttest::CFakeTreffer*>(owner.hits[2].p);
  ASSERT_TRUE(gone);
  // Set only after Make has loaded and painted the rows, so the row is already live when its hit
  // starts to fail.
  gone->readResult = E_FAIL;
  EXPECT_NO_THROW(list->SelectIndex(2));
  EXPECT_EQ(Selected(), (std::vector<int>{2}));
}

TEST_F(HitListControlTest, KeysMoveTheFocusWithinTheRows) {
  Make(true, 30);
  list->setFocus();
  // No row has the focus yet, so the first Down lands on row 0 and not on row 1.
  pressKey(list.get(), Qt::Key_Down);
  EXPECT_EQ(list->GetFocusTrefferIndex(), 0);
  pressKey(list.get(), Qt::Key_Down);
  pressKey(list.get(), Qt::Key_Up);
  EXPECT_EQ(list->GetFocusTrefferIndex(), 0);
  pressKey(list.get(), Qt::Key_End);
  EXPECT_EQ(list->GetFocusTrefferIndex(), 29);
  // At the last of the 30 rows Down has nowhere to go and the focus stays at 29; it does not wrap
  // round.
  pressKey(list.get(), Qt::Key_Down);
  EXPECT_EQ(list->GetFocusTrefferIndex(), 29);
  pressKey(list.get(), Qt::Key_Home);
  pressKey(list.get(), Qt::Key_PageDown);
  Paint();
  const int page = list->GetFocusTrefferIndex();
  EXPECT_EQ(page, list->LastVisibleIndex());
  pressKey(list.get(), Qt::Key_PageDown);
  EXPECT_GT(list->GetFocusTrefferIndex(), page);
  pressKey(list.get(), Qt::Key_Return);
  EXPECT_EQ(owner.actions.back(), list->GetFocusTrefferIndex());
}

TEST_F(HitListControlTest, AnOwnerThatResetsTheListAsItHearsOfARowLeavesTheRowsItMadeAlone) {
  enum class Input { DoubleClick, Enter, Click };
  using At = CResettingOwner::At;
  struct Case {
    Input input;
    At at;
    int refill;
  };
  // A refill of 0 leaves no row 3 at all, while 12 leaves a valid index 3 that is a different row.
  // A list that merely checked its index against the count after the call would pass the first
  // kind and fail the second.
  const Case cases[] = {{Input::DoubleClick, At::Action, 0},    {Input::DoubleClick, At::Action, 12},
                        {Input::DoubleClick, At::DoubleClick, 0}, {Input::Enter, At::Action, 0},
                        {Input::Enter, At::Action, 12},         {Input::Click, At::SelectionChange, 12},
                        {Input::Click, At::Activation, 12}};
  for (const Case& c : cases) {
    // Scoped enums do not print by themselves; as numbers they tell in a failure message which
    // case it was.
    const int input = static_cast<int>(c.input), at = static_cast<int>(c.at);
    Make(true, 30);
    owner.list = list.get();
    list->setFocus();
    // Done while the owner is still disarmed: it gives row 3 the selection and the focus without a
    // reset.
    click(list->viewport(), RowPoint(3));
    ASSERT_EQ(list->GetFocusTrefferIndex(), 3);
    // Drops what the preparing click recorded, so the counts below belong to the tested input
    // alone. Arming comes last for the same reason.
    owner.actions.clear();
    owner.activations.clear();
    owner.doubleClicks = 0;
    owner.at = c.at;
    owner.refill = c.refill;
    switch (c.input) {
      case Input::DoubleClick: doubleClick(list->viewport(), RowPoint(3)); break;
      case Input::Enter: pressKey(list.get(), Qt::Key_Return); break;
      // Row 3 is already the only one selected, yet the click is still expected to send both the
      // selection change and the activation.
      case Input::Click: click(list->viewport(), RowPoint(3)); break;
    }
    Paint();
    EXPECT_EQ(owner.at, At::None) << input << " " << at << ": the owner reset the list";
    EXPECT_EQ(list->GetTrefferCount(), c.refill) << input << " " << at;
    EXPECT_TRUE(Selected().empty()) << input << " " << at << ": the new rows are as the owner made them";
    EXPECT_EQ(list->GetFocusTrefferIndex(), -1) << input << " " << at;
    // The action is notified before the double click, so a reset during the action must stop the
    // list from sending the second notification.
    if (c.at == At::Action) {
      EXPECT_EQ(owner.doubleClicks, 0) << input << ": a row gone with the list is not double-clicked";
    }
    // The same holds for a click: the selection change comes first, and after a reset there the
    // activation must not follow.
    if (c.at == At::SelectionChange) {
      EXPECT_TRUE(owner.activations.empty()) << "nor activated";
    }
  }
}

TEST_F(HitListControlTest, TheRowBroughtIntoViewStaysInViewAsRowsAboveItGrowUntilTheUserScrolls) {
  Make(true, 200, false);
  list->EnsureVisible(199);
  Paint();
  ASSERT_EQ(list->LastVisibleIndex(), 199);
  // Their hits arrive with titles of several lines: the rows above grow.
  auto arrive = [&](int from, int to) {
    for (int i = from; i <= to; ++i) {
      auto* hit = static_cast<hitlisttest::CFakeTreffer*>(owner.hits[static_cast<std::size_t>(i)].get());
      // The title is changed before SetItem hands the hit to the list, so the row is measured with
      // the long text.
      hit->title = QStringLiteral("Meldung %1 mit einem Titel, der über mehrere Zeilen der Liste läuft").arg(i);
      owner.loaded.insert(i);
      list->SetItem(i, owner.hits[static_cast<std::size_t>(i)]);
    }
    Paint();
  };
  arrive(170, 199);
  EXPECT_EQ(list->LastVisibleIndex(), 199);
  // Once the user has scrolled, the top stays where the user put it.
  list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  const int top = list->GetTopIndex();
  arrive(100, 169);
  EXPECT_EQ(list->GetTopIndex(), top);
  EXPECT_LT(list->LastVisibleIndex(), 199);
}

TEST_F(HitListControlTest, AtTheEndRowsThatShrinkLeaveNoSpaceBelowTheLastRow) {
  Make(true, 200);
  for (int i = 0; i < 200; ++i) {
    auto* hit = static_cast<hitlisttest::CFakeTreffer*>(owner.hits[static_cast<std::size_t>(i)].get());
    hit->title = QStringLiteral("Meldung %1 mit einem Titel, der über mehrere Zeilen läuft").arg(i);
  }
  list->onCommand(ID_TL_SCROLL_END);
  Paint();
  const int narrowTop = list->GetTopIndex();
  // Wider, the titles take one line each: more rows fit above the last one.
  list->resize(1400, 300);
  pump();
  Paint();
  Paint();
  EXPECT_LT(list->GetTopIndex(), narrowTop);
  // The largest top index is the one at which the last row just ends the view, so being there
  // means that no space is left below it.
  EXPECT_EQ(list->GetTopIndex(), list->LargestTopIndex());
  EXPECT_EQ(list->LastVisibleIndex(), 199);
}

TEST_F(HitListControlTest, ANewHitOnTopKeepsTheRowsInViewAndTheLastRemovalEmptiesTheList) {
  Make(true, 100);
  list->SetTopIndex(10);
  list->SetCurSel(12, false);
  // The new row takes index 0 and the others move down by one: top 10 becomes 11 and the selected
  // row 12 becomes 13.
  EXPECT_EQ(list->InsertTreffer(true), 0);
  EXPECT_EQ(list->GetTopIndex(), 11);
  EXPECT_EQ(list->GetCurSel(), 13);
  EXPECT_TRUE(list->Rows().Has(0, kRowNewHit));
  EXPECT_EQ(list->InsertTreffer(false), 101);
  // One poll's arrivals go in at once, as that many single arrivals would: the
  // view, the selection and the pins move with them.
  list->SetPinned(20, true);
  // There are 102 rows before this call and 152 after it. Top 11 becomes 61, selection 13 becomes
  // 63 and pin 20 becomes 70.
  EXPECT_EQ(list->InsertTreffers(true, 50), 0);
  EXPECT_EQ(list->GetTrefferCount(), 152);
  EXPECT_EQ(list->GetTopIndex(), 61);
  EXPECT_EQ(list->GetCurSel(), 63);
  EXPECT_EQ(list->Rows().Pinned(), (std::vector<int>{70}));
  EXPECT_TRUE(list->Rows().Has(49, kRowNewHit));
  EXPECT_TRUE(list->Rows().Has(50, kRowNewHit)); // the one before
  EXPECT_FALSE(list->Rows().Has(51, kRowNewHit));
  // Appending returns the index of the last row added, not of the first: 152 + 3 - 1 = 154.
  EXPECT_EQ(list->InsertTreffers(false, 3), 154);
  EXPECT_EQ(list->Rows().Heights().Count(), 155);

  Make(true, 1);
  int removed = 0;
  EXPECT_TRUE(list->RemoveRow(0, &removed));
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(list->GetTrefferCount(), 0);
  EXPECT_EQ(list->GetTopIndex(), -1);
  EXPECT_EQ(list->LastVisibleIndex(), -1);
  // With no row left the call is refused, and the out value is set to -1 instead of keeping its
  // old 0.
  EXPECT_FALSE(list->RemoveRow(0, &removed));
  EXPECT_EQ(removed, -1);
}

TEST_F(HitListControlTest, RemovingRangesRenumbersTheRest) {
  Make(true, 10);
  list->SetSelected(7, true);
  // One entry for each old row, holding its new index, or -1 for a removed row. Rows 2, 3 and 6
  // go, so the selected row 7 becomes 4.
  std::vector<int> map = {0, 1, -1, -1, 2, 3, -1, 4, 5, 6};
  EXPECT_TRUE(list->RemoveRows(map));
  EXPECT_EQ(list->GetTrefferCount(), 7);
  EXPECT_EQ(Selected(), (std::vector<int>{4}));
  // Two entries do not match the seven rows left, so the map is refused.
  EXPECT_FALSE(list->RemoveRows({0, 1}));
}

TEST_F(HitListControlTest, UnpinningTheLastPinnedRowLeavesThePinnedView) {
  Make(false, 40);
  list->SetTopIndex(5);
  list->SetPinned(3, true);
  list->SetPinned(9, true);
  list->onCommand(ID_TL_PINNED_ONLY);
  EXPECT_TRUE(list->IsPinnedView());
  EXPECT_EQ(list->GetTopIndex(), 5); // the saved top
  list->PinSelection(3, false);
  EXPECT_TRUE(list->IsPinnedView());
  // Row 9 was the last pinned one; the pinned view would now be empty, so the list goes back to
  // all rows.
  list->PinSelection(9, false);
  EXPECT_FALSE(list->IsPinnedView());
  EXPECT_EQ(list->GetTopIndex(), 5);
}

TEST_F(HitListControlTest, TheChainCommandAsksForTheChainOfTheFocusedHitOnly) {
  Make(false, 40);
  zui::CmdUI state(ID_TL_CHAIN);
  list->onUpdateCommand(state);
  EXPECT_FALSE(state.enabled());
  // True means that the command was handled, even though there was nothing to ask for.
  EXPECT_TRUE(list->onCommand(ID_TL_CHAIN)); // no focus row: nothing asked
  EXPECT_TRUE(owner.chains.empty());
  list->SelectIndex(10);
  Paint();
  list->onUpdateCommand(state);
  EXPECT_TRUE(state.enabled());
  EXPECT_TRUE(list->onCommand(ID_TL_CHAIN));
  EXPECT_EQ(owner.chains, (std::vector<int>{10}));
}

TEST_F(HitListControlTest, SteppingMovesFromTheFocusOrAnEdgeWithinTheView) {
  Make(false, 40);
  CComPtr<IZavTreffer> hit;
  int row = 0;
  EXPECT_FALSE(list->StepTreffer(0, 1, false, hit, row)); // no focus row yet
  EXPECT_EQ(row, -1);
  list->SelectIndex(10);
  // Start 0 counts from the focused row 10, 1 from the first row and 2 from the last; 3 is
  // refused. A step past an edge fails, as 10 - 11 = -1 does, except that INT_MIN and INT_MAX go
  // to the first and last row. On failure the row is -1 and the hit null.
  struct Step {
    int start, offset;
    bool ok;
    int row;
  } steps[] = {{0, 1, true, 11},   {0, -10, true, 0},   {0, -11, false, -1}, {1, 39, true, 39},
               {2, 1, false, -1}, {2, INT_MIN, true, 0}, {0, INT_MAX, true, 39}, {3, 0, false, -1}};
  for (const Step& step : steps) {
    EXPECT_EQ(list->StepTreffer(step.start, step.offset, false, hit, row), step.ok) << step.start << ' ' << step.offset;
    EXPECT_EQ(row, step.row) << step.start << ' ' << step.offset;
    EXPECT_EQ(hit != nullptr, step.ok);
  }
  EXPECT_TRUE(owner.actions.empty());
  ASSERT_TRUE(list->StepTreffer(0, 2, true, hit, row));
  // 10 + 2 = 12: the steps before this one did not move the focus.
  EXPECT_EQ(owner.actions, std::vector<int>{12}); // shown

  // In the pinned view the steps go among the pinned rows only.
  list->SetPinned(4, true);
  list->SetPinned(10, true);
  list->SetPinned(30, true);
  list->onCommand(ID_TL_PINNED_ONLY);
  // The pinned rows are 4, 10 and 30, so the focused row 10 has position 1 among them. Showing row
  // 12 has not moved the focus either.
  EXPECT_EQ(list->GetCurPinnedIndex(), 1);
  EXPECT_EQ(list->IndexOfRow(30), 2);
  EXPECT_EQ(list->IndexOfRow(11), -1);
  ASSERT_TRUE(list->StepTreffer(0, 1, true, hit, row));
  // In the pinned view the row returned is a position among the pinned rows, while the owner is
  // told the hit index, 30.
  EXPECT_EQ(row, 2);
  EXPECT_EQ(owner.actions.back(), 30);
  EXPECT_FALSE(list->StepTreffer(0, 2, false, hit, row));
}

TEST_F(HitListControlTest, ResizingInTheMiddleOfABatchEndsTheBatch) {
  Make(true, 10);
  list->LockRedraw();
  list->LockRedraw();
  list->resize(500, 320);
  pump();
  EXPECT_EQ(list->RedrawLockCount(), 0);
  list->UnlockRedraw(); // an unbalanced unlock does not go below zero
  EXPECT_EQ(list->RedrawLockCount(), 0);
  EXPECT_TRUE(list->SetRedraw(false));
  // SetRedraw returns the state before the call. The inner call finds drawing already off and
  // returns false; the outer one sets that same state again and returns false too.
  EXPECT_FALSE(list->SetRedraw(list->SetRedraw(false)));
}

TEST_F(HitListControlTest, RowsAlternateByHitIndexAndSelectionFollowsTheFocus) {
  Make(true, 10);
  CTLColorSlots& colors = owner.GetPaintManager().Colors();
  colors.SetOverride(kSlotEvenRow, RGB(250, 240, 200));
  colors.SetOverride(kSlotOddRow, RGB(200, 240, 250));
  Paint();
  QImage image = grabWidget(list->viewport());
  EXPECT_EQ(pixel(image, 300, RowPoint(0, 300).y()), 0xFAF0C8u);
  EXPECT_EQ(pixel(image, 300, RowPoint(1, 300).y()), 0xC8F0FAu);
  list->SetSelected(2, true);
  // Without the keyboard focus a selected row is drawn in its own background colour, the one
  // checked below.
  list->clearFocus();
  Paint();
  image = grabWidget(list->viewport());
  const COLORREF noFocus = colors.Get(kSlotSelBackNoFocus);
  // COLORREF keeps red in its lowest byte, whereas the pixel value has it highest, so the parts
  // are put together anew and the alpha is masked off.
  EXPECT_EQ(pixel(image, 300, RowPoint(2, 300).y()), qRgb(GetRValue(noFocus), GetGValue(noFocus), GetBValue(noFocus)) & 0xFFFFFF);
  colors.SetOverride(kSlotEvenRow, kNoColor);
  colors.SetOverride(kSlotOddRow, kNoColor);
}

TEST_F(HitListControlTest, AnEmptyListSaysSoAndIgnoresKeys) {
  Make(true, 0);
  EXPECT_FALSE(list->verticalScrollBar()->isEnabled());
  pressKey(list.get(), Qt::Key_Down);
  EXPECT_EQ(list->GetFocusTrefferIndex(), -1);
  EXPECT_TRUE(matchesGolden(grabWidget(list.get()), u"HitList_empty"_qs));
}

// The empty list's line is laid out once and kept: a list emptied by a
// removal, then narrowed, then given another text colour, must look as a
// list made empty at that width and in that colour does, pixel for pixel.
TEST_F(HitListControlTest, AnEmptiedListsLineFollowsItsWidthAndColour) {
  CTLColorSlots& colors = owner.GetPaintManager().Colors();
  auto freshEmpty = [&](int width) {
    // Uses the same owner as the tested list and so the same colour slots; an override set by the
    // test shows in both.
    CTLControl fresh(true);
    fresh.SetOwner(&owner);
    hitlisttest::UseNewsColumns(fresh);
    fresh.resize(width, 300);
    fresh.show();
    fresh.SetTrefferCount(0);
    pump();
    fresh.viewport()->repaint();
    return grabWidget(fresh.viewport());
  };
  Make(true, 3);
  // A map of nothing but -1 removes all three rows at once.
  ASSERT_TRUE(list->RemoveRows({-1, -1, -1}));
  Paint();
  EXPECT_EQ(grabWidget(list->viewport()), freshEmpty(420));
  list->resize(120, 300); // narrower than the line: it ends in an ellipsis
  pump();
  Paint();
  const QImage narrow = grabWidget(list->viewport());
  EXPECT_EQ(narrow, freshEmpty(120));
  colors.SetOverride(kSlotText, RGB(200, 0, 0));
  Paint();
  const QImage red = grabWidget(list->viewport());
  EXPECT_EQ(red, freshEmpty(120));
  // Equality with a fresh list would also hold if both ignored the override, so the picture must
  // differ from the earlier one too.
  EXPECT_NE(red, narrow) << "the line takes the new colour";
  colors.SetOverride(kSlotText, kNoColor);
}

TEST_F(HitListControlTest, TheTitleListAndTheBlockListLookRight) {
  Make(true, 12);
  list->SetSelected(1, true);
  list->SetCurSel(3, false);
  list->SetFocusIndex(1);
  // Given before painting, so the selected rows show in the colours of a focused list.
  list->setFocus();
  Paint();
  EXPECT_TRUE(matchesGolden(grabWidget(list.get()), u"HitList_titles"_qs));
  Make(false, 12);
  list->SetPinned(2, true);
  list->SetSelected(0, true);
  Paint();
  EXPECT_TRUE(matchesGolden(grabWidget(list.get()), u"HitList_blocks"_qs));
}

} // namespace
