/*
 * Checks panes alone and inside a layout, then the scrolling helpers next to them. The pane tests
 * cover size fitting, the answers a pane gives without a parent splitter, the coloured line under
 * a tab and the tab order across panes. The scroll tests drive CScrollHelper by direct calls and
 * compare the scroll position with how far the content moved.
 */
#include "FrameFixture.h"

#include "FrameManager/ScrollControls.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace fmtest {
namespace {

TEST(PaneDialog, FitsRequestedSizesToLimitsAndSnaps) {
  TestPane pane;
  pane.SetMinSize(100, 0);
  struct Case { int request; int expected; };
  for (Case c : {Case{50, 100}, Case{20000, 10000}, Case{500, 500}}) {
    zui::Size out;
    int flag = -1;
    // The return value is true only if the request was left as it was: 50 is raised to the minimum
    // 100 and 20000 cut to 10000, so both give false, while 500 gives true.
    EXPECT_EQ(pane.AdjustSize({c.request, 80}, 0, false, {0, 0}, out, flag), c.request == c.expected);
    EXPECT_EQ(out.cx, c.expected) << c.request;
    EXPECT_EQ(flag, 1);
  }
  pane.AddWidthSnap(300, 10);
  pane.AddWidthSnap(400, 10);
  // 305 lies within 10 of the snap at 300 and is pulled there; 350 is 50 away from both snaps and
  // stays.
  EXPECT_EQ(pane.SnapSize(0, 305), 300);
  EXPECT_EQ(pane.SnapSize(0, 350), 350);
  pane.m_ignoreWidthTolerance = true;
  // With tolerances ignored the nearest snap wins at any distance. 350 is equally far from 300 and
  // 400, and the tie goes to 300, the one added first.
  EXPECT_EQ(pane.SnapSize(0, 350), 300);
  pane.AddWidthSnap(300, 1); // same size: new tolerance, no new entry
  EXPECT_EQ(pane.GetWidthSnapCount(), 2);
  pane.RemoveWidthSnap(0);
  EXPECT_EQ(pane.SnapSize(0, 350), 400);

  // Constrained: exactly between minimum and alternative, a width keeps the
  // minimum (flag 1), a height takes the alternative (flag 0).
  TestPane constrained;
  constrained.SetMinSize(100, 100);
  constrained.SetMaxSize(200, 200);
  zui::Size out;
  int flag = -1;
  // The second argument picks the dimension, 0 for width and 1 for height, and {0, 0} is the
  // alternative. 50 is halfway between 0 and 100, so the two dimensions show their different tie
  // rules; 20 further down is clearly nearer to 0.
  constrained.AdjustSize({50, 150}, 0, true, {0, 0}, out, flag);
  EXPECT_EQ(out.cx, 100);
  EXPECT_EQ(flag, 1);
  constrained.AdjustSize({150, 50}, 1, true, {0, 0}, out, flag);
  EXPECT_EQ(out.cy, 0);
  EXPECT_EQ(flag, 0);
  constrained.AdjustSize({20, 150}, 0, true, {0, 0}, out, flag); // nearer to the alternative
  EXPECT_EQ(out.cx, 0);
  EXPECT_EQ(flag, 0);
}

TEST(PaneDialog, OutsideASplitterItIsOpenAndCannotChange) {
  TestPane pane;
  EXPECT_EQ(pane.GetPaneState(), 1);
  EXPECT_FALSE(pane.SetPaneState(0, true));
  EXPECT_EQ(pane.IsMaximized(), 0);
  EXPECT_FALSE(pane.MaximizePane(1));
  EXPECT_EQ(pane.GetPaneTitleWnd(), nullptr);
  EXPECT_EQ(pane.SetBkColor(0xFFFFFF), 0); // already the colour
  EXPECT_EQ(pane.SetBkColor(RGB(1, 2, 3)), 1);
  EXPECT_FALSE(pane.RequestSize({-1, -1}));
}

TEST(PaneDialog, PaneLineContinuesTheTabColour) {
  Layout layout(600, 400);
  TestPane* pane = layout.pane(145);
  const QPoint origin = pane->mapToGlobal(QPoint(0, 0));
  // The message carries screen coordinates and the pane converts them to its own. The rectangle
  // starts 5 pixels above the pane and ends 1 below its top edge, so only pixel row 0 from x = 10
  // to 59 can show the colour: x = 30 is inside, x = 80 outside.
  const zui::Rect screen(origin.x() + 10, origin.y() - 5, origin.x() + 60, origin.y() + 1);
  EXPECT_EQ(zui::sendAppMessage(pane, WM_FM_PANELINE, reinterpret_cast<WPARAM>(&screen), RGB(255, 0, 0)), 1);
  EXPECT_EQ(pane->GetPaneLineRect(), zui::Rect(10, -5, 60, 1));
  QImage image = zuitest::grabWidget(pane);
  EXPECT_EQ(zuitest::pixel(image, 30, 0), 0xFF0000u);
  EXPECT_NE(zuitest::pixel(image, 80, 0), 0xFF0000u);
}

TEST(PaneDialog, TabMovesAcrossPanesAndWraps) {
  Layout layout(600, 400);
  layout.host->show();
  auto* a = new QLineEdit(layout.pane(143));
  auto* b = new QLineEdit(layout.pane(144));
  auto* c = new QLineEdit(layout.pane(145));
  // The host is already visible, and Qt keeps children added to a visible widget hidden until they
  // are shown.
  for (QLineEdit* e : {a, b, c}) e->show();
  QWidget* host = layout.host.get();
  EXPECT_EQ(CFMDialogBase::FindNextTabStop(host, a, false), b);
  EXPECT_EQ(CFMDialogBase::FindNextTabStop(host, c, false), a);
  EXPECT_EQ(CFMDialogBase::FindNextTabStop(host, a, true), c);
  // Without a starting widget the forward search begins at the first stop, while the backward
  // search below finds nothing.
  EXPECT_EQ(CFMDialogBase::FindNextTabStop(host, nullptr, false), a);
  QLineEdit outside;
  EXPECT_EQ(CFMDialogBase::FindNextTabStop(host, &outside, true), nullptr);
  EXPECT_EQ(CFMDialogBase::FindNextTabStop(host, nullptr, true), nullptr);
  c->setEnabled(false);
  // The disabled c is skipped, so the search from b wraps round to a.
  EXPECT_EQ(CFMDialogBase::FindNextTabStop(host, b, false), a);
}

TEST(ScrollHelper, BarsFollowTheContentAndTheWindow) {
  QWidget owner;
  owner.resize(200, 100);
  auto* label = new QLabel(QStringLiteral("x"), &owner);
  label->move(10, 200);
  CScrollHelper helper;
  helper.AttachWnd(&owner);
  helper.SetDisplaySize(200, 300);
  // The width of 200 fits exactly, which gives a horizontal page of 0 and no bar; the height of
  // 300 does not fit into 100.
  EXPECT_EQ(helper.GetPageSize(), QSize(0, 100));
  EXPECT_FALSE(helper.horizontalBar()->isVisibleTo(&owner));
  EXPECT_TRUE(helper.verticalBar()->isVisibleTo(&owner));

  helper.OnVScroll(SB_LINEDOWN);
  EXPECT_EQ(helper.GetScrollPos().y(), 60);
  EXPECT_EQ(label->y(), 140);
  helper.OnVScroll(SB_THUMBTRACK, 5000);
  EXPECT_EQ(helper.GetScrollPos().y(), 200); // display - page
  owner.resize(200, 150);
  // Qt delays the resize event of a hidden widget, so the helper is told of the new size directly.
  // The limit is now 300 - 150 = 150, less the one pixel.
  helper.OnSize(0, 200, 150);
  EXPECT_EQ(helper.GetScrollPos().y(), 149); // one pixel less after a resize
  EXPECT_EQ(label->y(), 200 - 149);

  helper.SetDisplaySize(200, 100); // fits: the bar goes and the content returns
  EXPECT_EQ(helper.GetScrollPos().y(), 0);
  EXPECT_EQ(label->y(), 200);
  EXPECT_FALSE(helper.verticalBar()->isVisibleTo(&owner));
  EXPECT_FALSE(helper.OnMouseWheel(0, -120, {}));
}

TEST(ScrollHelper, WheelNotchesScrollLinesOrPages) {
  QWidget owner;
  owner.resize(200, 100);
  CScrollHelper helper;
  helper.AttachWnd(&owner);
  helper.SetDisplaySize(200, 2000);
  struct Case { int lines; int delta; int moved; };
  // One notch is a delta of 120. Three lines move 60 pixels, two notches 120, and -1 lines means a
  // whole page, here the window height of 100. A positive delta scrolls back.
  for (Case c : {Case{3, -120, 60}, Case{3, -240, 120}, Case{-1, -120, 100}, Case{3, 120, -60}}) {
    // Starting again from 500 keeps the cases independent and leaves room in both directions.
    helper.OnVScroll(SB_THUMBTRACK, 500);
    CScrollHelper::SetWheelScrollLines(c.lines);
    EXPECT_TRUE(helper.OnMouseWheel(0, c.delta, {}));
    EXPECT_EQ(helper.GetScrollPos().y(), 500 + c.moved) << c.lines << " " << c.delta;
  }
  // The line count is set through a static function and shared by the helpers, so the last case's
  // value must not stay behind for later tests.
  CScrollHelper::SetWheelScrollLines(0);
}

TEST(ScrollEdit, ShowsItsBarOnlyForTallText) {
  CScrollEdit edit;
  const int line = QFontMetrics(edit.font()).height();
  // Room for exactly two lines of text plus the frame, so three lines need the bar and one does
  // not.
  edit.resize(200, 2 * line + 2 * edit.frameWidth());
  edit.show();
  edit.ShowVScrollIfNeeded(QStringLiteral("eins\nzwei\ndrei"));
  EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  edit.ShowVScrollIfNeeded(QStringLiteral("eins"));
  EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

} // namespace
} // namespace fmtest
