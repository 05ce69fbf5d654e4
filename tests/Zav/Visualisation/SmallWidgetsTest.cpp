// The small pieces the views and hosts share: the busy indicator's steps in
// its three busy types, growing bar and progress mode, its timer ending with
// the window; the ruler's steps; the line colours and the lockable header;
// the out-of-date hint's command.
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/LineColorListCtrl.h"
#include "Visualisation/OutOfDateHintWnd.h"
#include "Visualisation/Ruler.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <memory>

namespace {

using zvis::BusySteps;

// Takes the steps by value, so the caller's object stays where it was and can be used again. The
// position is noted after each step: a start at 0 gives 1 first, and the start itself is not in
// the list.
std::vector<int> Positions(BusySteps steps, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) {
    steps.Step();
    out.push_back(steps.pos);
  }
  return out;
}

TEST(BusySteps, TheThreeBusyTypesMoveOneBlockAlongTheRow) {
  BusySteps bounce;
  // Ten blocks, 0 to 9: the block turns at 9 without standing there twice, so 8 follows at once.
  EXPECT_EQ(Positions(bounce, 12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6}));
  BusySteps back = bounce;
  back.pos = 1;
  back.step = -1;
  EXPECT_EQ(Positions(back, 3), (std::vector<int>{0, 1, 2})) << "turns at 0";

  BusySteps forward;
  forward.SetBusyType(BusySteps::kLoopForward);
  forward.pos = 8;
  EXPECT_EQ(Positions(forward, 3), (std::vector<int>{9, 0, 1}));

  BusySteps backward;
  backward.SetBusyType(BusySteps::kLoopBackward);
  // Running backward, the reset parks the position one past the last block, at 10. The first step
  // then lands on 9, so no block is skipped.
  EXPECT_EQ(backward.Reset(), -1);
  EXPECT_EQ(backward.pos, 10) << "no block lit after the reset";
  EXPECT_EQ(Positions(backward, 12), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8}));
}

TEST(BusySteps, GrowingBarAndProgressLightWholeAndPartialBlocks) {
  struct Case {
    const char* name;
    BusySteps steps;
    int full;
    double fraction;
  };
  BusySteps bar;
  bar.SetBlockMode(BusySteps::kGrowingBar);
  // Ten blocks of five parts make 50 sub-steps. At 23, 23 / 5 gives 4 whole blocks and a rest of
  // 3, which lights 3/5 = 0.6 of the next one.
  bar.pos = 23;
  BusySteps progress;
  progress.mode = BusySteps::kProgress;
  // A range of 100 over ten blocks is 10 a block: 35 gives 3 whole blocks and half of the fourth.
  // The shifted case has to match it, since 85 - 50 is 35 again.
  progress.pos = 35;
  BusySteps shifted = progress;
  shifted.lower = 50;
  shifted.upper = 150;
  shifted.pos = 85;
  BusySteps emptyRange = progress;
  // Upper equal to lower leaves a range of zero, which must not be divided by.
  emptyRange.upper = emptyRange.lower;
  const Case cases[] = {
      {"block mode 2 at 23 of 50", bar, 4, 0.6},
      {"progress 35 of 0-100", progress, 3, 0.5},
      {"progress counts from the lower bound", shifted, 3, 0.5},
      {"an empty range lights nothing", emptyRange, 0, 0.0},
  };
  EXPECT_EQ(bar.subSteps, 50);
  for (const Case& c : cases) {
    const BusySteps::Lit lit = c.steps.LitBlocks();
    // In these two modes no lone block travels, so single has to be -1 and only full and fraction
    // count.
    EXPECT_EQ(lit.single, -1) << c.name;
    EXPECT_EQ(lit.full, c.full) << c.name;
    EXPECT_NEAR(lit.fraction, c.fraction, 1e-9) << c.name;
  }
}

TEST(BusyIndicator, RunsOnItsTimerAndEndsCleanlyWithTheWindow) {
  auto parent = std::make_unique<QWidget>();
  // The parent owns the indicator, so resetting the parent below deletes it while its timer is
  // still running. The events processed afterwards must not reach the deleted object.
  auto* busy = new CKCBusyProgressCtrl(10, 0, parent.get());
  busy->resize(150, 12);
  busy->SetInterval(5);
  busy->Start();
  EXPECT_TRUE(busy->IsRunning());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return busy->Steps().pos >= 3; }));
  busy->Start(); // starting again while running starts over without a second motion
  const int before = busy->Steps().pos;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return busy->Steps().pos == before + 2; }));
  parent.reset(); // destroyed mid-animation
  QApplication::processEvents();

  CKCBusyProgressCtrl progress(10, 0);
  progress.SetMode(BusySteps::kProgress);
  progress.Start();
  EXPECT_FALSE(progress.IsRunning()) << "progress mode has no motion";
  progress.Stop(); // stopping what does not run is harmless
}

TEST(BusyIndicator, BlocksShareTheWidthLessTheGaps) {
  CKCBusyProgressCtrl busy(10, 0);
  busy.resize(150, 12);
  // Ten blocks in 150 pixels start every 15 pixels and are 10 wide, which leaves gaps of 5. Block
  // 9 therefore starts at 9 * 15 = 135 and ends at 145.
  EXPECT_EQ(busy.BlockRect(0), (zui::Rect{0, 0, 10, 12}));
  EXPECT_EQ(busy.BlockRect(9), (zui::Rect{135, 0, 145, 12}));
}

TEST(Ruler, StepsLeaveRoomForTheNumbers) {
  struct Case {
    int maxValue;
    int scaleHeight;
    std::vector<int> ticks;
  } cases[] = {
      {23, 280, {0, 5, 10, 15, 20, 25}},
      {3, 280, {0, 1, 2, 3}},
      {23, 0, {}},
      {0, 280, {}}, // nothing to divide by
  };
  for (const Case& c : cases) {
    CRuler ruler;
    // The measured size stays 19 by 300 even in the cases without ticks, so a missing scale does
    // not move what stands beside the ruler. For 23 the ticks go on to 25, the first multiple of 5
    // that covers the value.
    const zui::Size size = ruler.LayoutMeasured({40, 300}, c.scaleHeight, 12, 14, 10, 0, c.maxValue);
    EXPECT_EQ(size, (zui::Size{19, 300})) << c.maxValue;
    EXPECT_EQ(ruler.TickValues(), c.ticks) << c.maxValue << ' ' << c.scaleHeight;
  }
  CRuler ruler;
  ruler.LayoutMeasured({40, 300}, 280, 12, 14, 10, 0, 23);
  // The scale starts at y = 10 and is 280 high, hence the baseline at 290. The number's rectangle
  // is 14 high and centred on its tick, 7 pixels to either side.
  EXPECT_EQ(ruler.Ticks().front().y1, 290) << "the zero tick on the baseline";
  EXPECT_LT(ruler.Ticks().back().y1, 10) << "the 25 tick lies above the top of the scale";
  EXPECT_EQ(ruler.Ticks()[1].textRect, (zui::Rect{3, ruler.Ticks()[1].y1 - 7, 15, ruler.Ticks()[1].y1 + 7}));

  CRuler tiny;
  tiny.LayoutMeasured({40, 20}, 18, 12, 14, 1, 0, 40); // not even one number fits
  EXPECT_FALSE(tiny.Ticks().empty());
}

TEST(LineColors, RemovingTheLastEntryTakesTrailingUnsetOnesWithIt) {
  CLineColors colors;
  // Setting entry 2 in an empty list creates 0 and 1 as unset ones. Set returns the colour it
  // replaces, or 0 where none was set.
  EXPECT_EQ(colors.Set(2, 0x30), 0u);
  colors.Set(0, 0x10);
  EXPECT_EQ(colors.Set(0, 0x11), 0x10u);
  using E = CLineColors::Entry;
  EXPECT_EQ(colors.Entries(), (std::vector<E>{{true, 0x11}, {false, 0}, {true, 0x30}}));
  // Rows run through the entries in turn: with three of them, row 3 is entry 0 again and row 4 is
  // entry 1, which is unset and so yields no colour.
  EXPECT_EQ(colors.ForRow(3), std::optional<COLORREF>(0x11));
  EXPECT_EQ(colors.ForRow(4), std::nullopt);

  CLineColors middle = colors;
  // Entry 1 was never set, so it goes together with the last one and a single entry is left. That
  // shortens the cycle of the rows as well.
  EXPECT_EQ(middle.Remove(2), 0x30u);
  EXPECT_EQ(middle.Entries(), (std::vector<E>{{true, 0x11}}));
  colors.Set(1, 0x20);
  EXPECT_EQ(colors.Remove(1), 0x20u);
  EXPECT_EQ(colors.Entries().size(), 3u) << "a middle entry is only unset";
  EXPECT_EQ(colors.Remove(7), 0u);
}

TEST(LineColorList, ALockedHeaderKeepsItsColumnWidths) {
  CLineColorListCtrl list;
  QStandardItemModel model(2, 2);
  model.setItem(0, 0, new QStandardItem(QString(60, QChar('W'))));
  list.setModel(&model);
  list.resize(400, 200);
  list.show();
  list.setColumnWidth(0, 40);
  auto doubleClickDivider = [&] {
    // One pixel inside the right edge of column 0, close enough to the divider for the header to
    // take the double click as meant for it. The event goes to the viewport, because that is where
    // a Qt item view receives its mouse events.
    const QPoint at(list.Header()->sectionViewportPosition(0) + list.Header()->sectionSize(0) - 1, 5);
    QMouseEvent press(QEvent::MouseButtonDblClick, at, list.Header()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.Header()->viewport(), &press);
  };
  list.LockHeader(true);
  EXPECT_EQ(list.Header()->sectionResizeMode(0), QHeaderView::Fixed);
  doubleClickDivider();
  EXPECT_EQ(list.columnWidth(0), 40);
  list.LockHeader(false);
  doubleClickDivider();
  EXPECT_GT(list.columnWidth(0), 40) << "unlocked, the divider sizes the column to its text";
}

TEST(OutOfDateHint, AClickPostsTheCommandSetAfterTheText) {
  QWidget host;
  COutOfDateHintWnd hint(&host);
  hint.resize(300, 20);
  // Sends a click and takes the command messages it posted off the host's queue, so each call
  // returns just what its own click caused.
  auto click = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 10), QPointF(150, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&hint, &press);
    return zui::takeAppMessages(zui::windowId(&host), WM_OUTOFDATE_COMMAND, WM_OUTOFDATE_COMMAND);
  };
  hint.SetCommand(1);
  hint.SetHtmlText(QStringLiteral("New articles"), &host);
  EXPECT_TRUE(click().empty()) << "setting the text resets the command";
  // The text has to come first and the command second, since setting the text clears the command.
  // Callers that swap the two get a hint that ignores clicks.
  hint.SetCommand(1);
  const auto posted = click();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted.front().wParam, 1u);
  EXPECT_EQ(hint.IconRect(), (zui::Rect{1, 1, 17, 17})) << "the icon centred one pixel from the left";
}

} // namespace
