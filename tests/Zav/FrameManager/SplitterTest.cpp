#include "FrameFixture.h"

#include "FrameManager/OverlapContainer.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace fmtest {
namespace {

zui::Rect Geo(const QWidget* w) { return zui::Rect::fromQRect(w->geometry()); }

TEST(Splitter, PlacesTitlesPanesAndBarOfANestedLayout) {
  Layout layout(600, 400);
  CFMSplitterBase* outer = layout.outer();
  CFMSplitterBase* inner = layout.stacked();
  ASSERT_TRUE(outer && inner);
  EXPECT_TRUE(outer->IsReady());
  EXPECT_EQ(outer->GetClosedExtent(0), 19); // state button square 13 at left 2, plus 2
  EXPECT_EQ(Geo(outer->GetTitleWnd(0)), zui::Rect(0, 0, 199, 20));
  EXPECT_EQ(Geo(layout.pane(143)), zui::Rect(0, 20, 199, 400));
  EXPECT_EQ(outer->GetBarRect(), zui::Rect(199, 0, 202, 400));
  EXPECT_EQ(Geo(outer->GetTitleWnd(1)), zui::Rect(202, 0, 600, 20));
  EXPECT_EQ(Geo(inner), zui::Rect(202, 20, 600, 400));
  EXPECT_EQ(Geo(layout.pane(144)), zui::Rect(0, 20, 398, 149));
  EXPECT_EQ(inner->GetBarRect(), zui::Rect(0, 149, 398, 152));
  EXPECT_EQ(Geo(inner->GetTitleWnd(1)), zui::Rect(0, 152, 398, 172));
  EXPECT_EQ(Geo(layout.pane(145)), zui::Rect(0, 172, 398, 380));
  // The pane interface reaches the parent splitter.
  EXPECT_EQ(layout.pane(144)->GetParentSplitter(), inner);
  EXPECT_EQ(layout.pane(144)->GetPaneTitleWnd(), inner->GetTitleWnd(0));
  EXPECT_EQ(layout.pane(144)->GetFrameInfo(), layout.root.get());
  EXPECT_EQ(layout.pane(144)->GetWnd(), layout.host.get());
}

TEST(Splitter, ClosedSecondPaneKeepsItsTitleAndHidesTheWindow) {
  Layout layout(300, 200, false);
  layout.root->SetSplitPos(100);
  ASSERT_TRUE(layout.Create());
  CFMSplitterBase* outer = layout.outer();
  ASSERT_TRUE(outer->SetPaneStateOf(outer->GetChild(1), 0, true));
  EXPECT_EQ(outer->GetState(1), 0);
  // The bar moves to leave the closed pane its title: W - closed extent - upper half.
  EXPECT_EQ(outer->GetBarRect(), zui::Rect(278, 0, 281, 200));
  EXPECT_EQ(Geo(outer->GetTitleWnd(1)), zui::Rect(281, 0, 300, 20));
  EXPECT_TRUE(layout.stacked()->isHidden());
  EXPECT_EQ(Geo(layout.stacked()), zui::Rect(281, 20, 281, 200));
  // Laid out at position 100 the title keeps the rest of the width.
  ASSERT_TRUE(outer->ApplyLayout({300, 200}, 1, 0, 100, 0, false, 0, 0));
  EXPECT_EQ(Geo(outer->GetTitleWnd(1)), zui::Rect(102, 0, 300, 20));
  EXPECT_EQ(Geo(layout.stacked()), zui::Rect(102, 20, 102, 200));
  EXPECT_TRUE(layout.stacked()->isHidden());
}

TEST(Splitter, ClampsTheBarInNormalAndOverlapModeWithAndWithoutGap) {
  Layout layout(300, 200);
  CFMSplitterBase* s = layout.outer();
  const zui::Size size{300, 200};
  struct Case { int mode; bool gap; int lo; int hi; };
  for (Case c : {Case{0, true, 1, 298}, Case{1, true, 51, 248}, Case{0, false, 0, 300}, Case{1, false, 50, 250}}) {
    s->SetMode(c.mode);
    s->SetShowSplitterBar(c.gap);
    EXPECT_EQ(s->ClampPosition(size, -100), c.lo) << c.mode << c.gap;
    EXPECT_EQ(s->ClampPosition(size, 5000), c.hi) << c.mode << c.gap;
    EXPECT_EQ(s->ClampPosition(size, 120), 120);
  }
  s->SetMode(0);
  s->SetShowSplitterBar(true);
}

TEST(Splitter, SizeLimitsFollowThePaneRules) {
  Layout layout(600, 400);
  layout.pane(143)->SetMinSize(150, 30);
  layout.pane(144)->SetMinSize(120, 40);
  layout.pane(145)->SetMaxSize(500, 300);
  zui::Size mn, mx;
  layout.outer()->GetMinMaxSize(mn, mx);
  EXPECT_EQ(mn, (zui::Size{3 + 19 + 19, 20 + 43})); // both panes may close now
  layout.outer()->SetPaneRules(false, false, true, true);
  layout.stacked()->SetPaneRules(false, false, true, true);
  layout.outer()->GetMinMaxSize(mn, mx);
  EXPECT_EQ(mn, (zui::Size{3 + 150 + 120, 20 + 43 + 40}));
  EXPECT_EQ(mx.cx, 3 + 10000 + 10000);
  layout.stacked()->GetMinMaxSize(mn, mx);
  EXPECT_EQ(mx, (zui::Size{10000, 43 + 10000 + 300}));
  layout.stacked()->SetPaneRules(false, false, true, false); // not both open: the larger maximum
  layout.stacked()->GetMinMaxSize(mn, mx);
  EXPECT_EQ(mx.cy, 43 + 10000);
}

TEST(Splitter, PaneRulesNormaliseStates) {
  Layout layout(600, 400);
  CFMSplitterBase* s = layout.outer();
  s->SetPaneRules(true, true, true, false);
  int a = 1, b = 1;
  EXPECT_TRUE(s->NormalizeStates(0, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(1, 0));
  s->SetPaneRules(true, false, true, false);
  a = 1, b = 1;
  EXPECT_FALSE(s->NormalizeStates(0, a, b)); // the change is undone
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 1));
  s->SetPaneRules(true, true, false, true);
  a = 0, b = 0;
  EXPECT_TRUE(s->NormalizeStates(1, a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(1, 0));
  EXPECT_FALSE(s->AreStatesValid(0, 0));
  EXPECT_FALSE(s->AreStatesValid(1, 2)); // neither open nor closed
  s->SetPaneRules(true, true, true, false);
  EXPECT_FALSE(s->AreStatesValid(2, 0));
  EXPECT_TRUE(s->AreStatesValid(0, 0));
  s->SetPaneRules(false, true, true, true);
  EXPECT_FALSE(s->AreStatesValid(0, 1));
}

TEST(Splitter, InvalidInitialStatesAreReplaced) {
  struct Case { bool secondMayClose; bool firstMayClose; int first; int second; };
  for (Case c : {Case{true, true, 1, 0}, Case{false, false, 0, 1}}) {
    Layout layout(600, 400, false);
    layout.root->SetPaneRules(c.firstMayClose, c.secondMayClose, true, false);
    layout.root->SetPaneStates(1, 1);
    ASSERT_TRUE(layout.Create());
    EXPECT_EQ(layout.outer()->GetState(0), c.first);
    EXPECT_EQ(layout.outer()->GetState(1), c.second);
  }
}

TEST(Splitter, OpeningAndClosingPanesWithinTheRules) {
  Layout layout(600, 400);
  CFMSplitterBase* inner = layout.stacked();
  TestPane* text = layout.pane(144);
  EXPECT_TRUE(text->ChangePaneState(0));
  EXPECT_TRUE(text->SetPaneState(0, true));
  EXPECT_EQ(text->GetPaneState(), 0);
  EXPECT_TRUE(text->isHidden());
  EXPECT_EQ(Geo(inner->GetTitleWnd(1)).top, 20 + 3); // the statistics take the room below the text's title
  EXPECT_TRUE(text->SetPaneState(1, true));
  EXPECT_FALSE(text->isHidden());
  // Not both open: opening the second closes the first.
  inner->SetPaneRules(true, true, true, false);
  EXPECT_TRUE(layout.pane(145)->SetPaneState(1, true));
  EXPECT_EQ(inner->GetState(0), 0);
  EXPECT_EQ(inner->GetState(1), 1);
  // A pane that refuses to close keeps the title's state button disabled.
  TestPane* stats = layout.pane(145);
  stats->mayChange = false;
  EXPECT_FALSE(stats->ChangePaneState(0));
  inner->GetTitleWnd(1)->UpdateButtons();
  EXPECT_FALSE(inner->GetTitleWnd(1)->IsStateButtonEnabled());
}

TEST(Splitter, DraggingTheBarMovesItAndEscapeCancels) {
  Layout layout(600, 400);
  CFMSplitterBase* outer = layout.outer();
  QApplication::setActiveWindow(layout.host.get());
  zuitest::drag(outer, QPoint(200, 200), QPoint(300, 210));
  EXPECT_FALSE(outer->IsDragging());
  EXPECT_EQ(outer->GetSplitPos(), 300);
  EXPECT_EQ(layout.pane(143)->width(), 299);
  EXPECT_EQ(Geo(layout.stacked()), zui::Rect(302, 20, 600, 400));

  zuitest::mousePress(outer, QPoint(300, 100));
  EXPECT_TRUE(outer->IsDragging());
  zuitest::mouseMove(outer, QPoint(400, 100));
  zuitest::pressKey(outer, Qt::Key_Escape);
  EXPECT_FALSE(outer->IsDragging());
  zuitest::mouseRelease(outer, QPoint(400, 100));
  EXPECT_EQ(outer->GetSplitPos(), 300);

  // Another window taking the focus mid-drag ends it like Esc; so does hiding.
  zuitest::mousePress(outer, QPoint(300, 100));
  ASSERT_TRUE(outer->IsDragging());
  layout.pane(143)->setFocus(Qt::OtherFocusReason);
  EXPECT_FALSE(outer->IsDragging());
  zuitest::mouseRelease(outer, QPoint(400, 100));
  EXPECT_EQ(outer->GetSplitPos(), 300);
  zuitest::mousePress(outer, QPoint(300, 100));
  ASSERT_TRUE(outer->IsDragging());
  outer->hide();
  EXPECT_FALSE(outer->IsDragging());
  outer->show();
  EXPECT_EQ(outer->GetSplitPos(), 300);

  // Past the list's minimum the drag closes the list down to its title.
  layout.pane(143)->SetMinSize(150, 0);
  zuitest::drag(outer, QPoint(300, 200), QPoint(50, 200));
  EXPECT_EQ(outer->GetState(0), 0);
  EXPECT_EQ(outer->GetBarRect().left, 19);
}

TEST(Splitter, MaximiseMovesThePaneOverTheViewAndRestoreBringsItBack) {
  Layout layout(600, 400);
  TestPane* text = layout.pane(144);
  CFMSplitterBase* inner = layout.stacked();
  ASSERT_TRUE(text->MaximizePane(1));
  EXPECT_EQ(text->IsMaximized(), 1);
  EXPECT_EQ(inner->parentWidget(), layout.host.get());
  EXPECT_TRUE(layout.outer()->isHidden());
  EXPECT_EQ(Geo(inner), zui::Rect(0, 0, 600, 400));
  EXPECT_EQ(Geo(text), zui::Rect(0, 20, 600, 400));
  EXPECT_TRUE(layout.pane(145)->isHidden());
  EXPECT_FALSE(text->ChangePaneState(0)); // no state change while maximised
  EXPECT_EQ(layout.host->FindMaximizingSplitter(), inner);
  zui::Size answered;
  EXPECT_TRUE(inner->CompareClientSize(text, {600, 380}, &answered));

  // Maximising the other pane switches directly; restoring returns the splitter.
  ASSERT_TRUE(layout.pane(145)->MaximizePane(1));
  EXPECT_EQ(inner->GetMaximized(0), 0);
  EXPECT_EQ(inner->GetMaximized(1), 1);
  ASSERT_TRUE(layout.pane(145)->MaximizePane(0));
  EXPECT_EQ(inner->parentWidget(), layout.outer());
  EXPECT_FALSE(layout.outer()->isHidden());
  EXPECT_EQ(Geo(inner), zui::Rect(202, 20, 600, 400));
  EXPECT_EQ(Geo(text), zui::Rect(0, 20, 398, 149));
  EXPECT_GE(layout.host->relayouts, 1);
}

TEST(Splitter, EscapeInAPaneRestoresTheMaximisedPane) {
  Layout layout(600, 400);
  ASSERT_TRUE(layout.pane(145)->MaximizePane(1));
  zuitest::pressKey(layout.pane(145), Qt::Key_Escape);
  EXPECT_EQ(layout.stacked()->GetMaximized(1), 0);
  zuitest::pressKey(layout.pane(143), Qt::Key_Escape); // nothing maximised: nothing happens
  EXPECT_FALSE(layout.pane(143)->isHidden());
}

TEST(Splitter, OverlapModeKeepsThePaneBehindAtItsSize) {
  Layout layout(600, 400);
  CFMSplitterBase* outer = layout.outer();
  outer->SetOverlapSize(0, 300);
  outer->SetOverlapSize(1, 250);
  outer->SetActivePane(0);
  outer->SetMode(1);
  outer->RecalcLayout(0);
  ASSERT_NE(outer->GetContainer(0), nullptr);
  EXPECT_EQ(layout.pane(143)->parentWidget(), outer->GetContainer(0));
  EXPECT_EQ(outer->GetSplitPos(), 200); // the normal position is kept
  // The front pane fills its container; the pane behind is anchored at the right edge.
  EXPECT_EQ(Geo(layout.pane(143)), zui::Rect(0, 0, outer->GetContainer(0)->width(), 380));
  COverlapContainer* behind = outer->GetContainer(1);
  EXPECT_FALSE(behind->m_inFront);
  EXPECT_EQ(Geo(layout.stacked()).right, behind->width());
  EXPECT_GE(outer->GetOverlapSize(1), 600 - 2 - 301 + 50 - 1);
  // Closing the front pane brings the other to the front instead.
  EXPECT_TRUE(outer->CloseFirstPane(true));
  EXPECT_EQ(outer->GetActivePane(), 1);
  EXPECT_EQ(outer->GetState(0), 1);
  outer->SetMode(0);
  EXPECT_EQ(layout.pane(143)->parentWidget(), outer);
  EXPECT_EQ(outer->GetContainer(0), nullptr);
}

TEST(OverlapContainer, InnerRectanglesAndResizing) {
  QWidget splitter;
  TestPane pane;
  pane.setParent(&splitter);
  auto container = std::make_unique<COverlapContainer>();
  container->CreateContainer(1, &pane, nullptr, 243);
  container->setParent(&splitter);
  container->m_orientation = 0;
  container->m_keptWidth = 250;
  container->MovePane(zui::Rect(0, 0, 400, 300));
  EXPECT_EQ(Geo(&pane), zui::Rect(150, 0, 400, 300));
  container->m_inFront = true;
  container->MovePane(zui::Rect(0, 0, 400, 300));
  EXPECT_EQ(Geo(&pane), zui::Rect(0, 0, 400, 300));
  container->resize(0, 0);
  EXPECT_EQ(Geo(&pane), zui::Rect(0, 0, 400, 300));
  EXPECT_EQ(pane.parentWidget(), container.get());
  container.reset();
  EXPECT_EQ(pane.parentWidget(), nullptr); // back to the (here missing) splitter, not destroyed
}

TEST(Splitter, SerialisesItsStateAndTitles) {
  Layout layout(600, 400);
  CArchive out;
  layout.outer()->Serialize(out);
  // two titles (1 + 1 + 5 x 4 bytes each), 13 values, one byte
  EXPECT_EQ(out.buffer().size(), 2u * 22 + 13 * 4 + 1);
  CArchive in(out.buffer());
  layout.stacked()->Serialize(in);
  EXPECT_EQ(layout.stacked()->GetOrientation(), 0);
  EXPECT_TRUE(in.atEnd());
  CArchive shortData(std::vector<std::uint8_t>(10, 0));
  EXPECT_THROW(layout.stacked()->Serialize(shortData), CArchiveException);
}

} // namespace
} // namespace fmtest

namespace fmtest {
namespace {

TEST(Splitter, AClickInAPaneBringsItToTheFrontInOverlapMode) {
  Layout layout(600, 400);
  CFMSplitterBase* outer = layout.outer();
  outer->SetActivePane(0);
  outer->SetMode(1);
  outer->RecalcLayout(0);
  auto* control = new QWidget(layout.pane(145));
  control->setGeometry(0, 0, 20, 20);
  control->show();
  zuitest::click(control, QPoint(5, 5));
  EXPECT_EQ(outer->GetActivePane(), 1); // the statistics sit in the second pane of the outer splitter
  zuitest::click(layout.pane(143), QPoint(5, 5));
  EXPECT_EQ(outer->GetActivePane(), 0);
}

} // namespace
} // namespace fmtest

namespace fmtest {
namespace {

class PlacementSplitter : public CFMSplitterBase {
 public:
  std::vector<int> saved;
  void SavePlacement(int variant) override { saved.push_back(variant); }
};

TEST(Splitter, ClosingTheWindowStoresThePlacementThroughTheOverride) {
  auto splitter = std::make_unique<PlacementSplitter>();
  splitter->close(); // what a factory does before it deletes a splitter
  EXPECT_EQ(splitter->saved, std::vector<int>{0});
}

} // namespace
} // namespace fmtest

namespace fmtest {
namespace {

zui::Rect Geometry(const QWidget* w) { return zui::Rect::fromQRect(w->geometry()); }

// A pane that asks for a height its neighbour cannot make up for (the text
// pane goes no higher than 100) needs another height of the splitter, which
// the view refuses: the panes still fill the splitter they are in, never
// laid out for the size that was refused.
TEST(Splitter, APaneAskingForASizeTheParentsRefuseLeavesTheSplitterFilled) {
  for (const int asked : {50, 300}) {
    Layout layout(600, 400);
    CFMSplitterBase* inner = layout.stacked();
    ASSERT_TRUE(inner);
    layout.pane(144)->SetMaxSize(10000, 100);
    const int height = inner->height();
    layout.pane(145)->RequestSize({layout.pane(145)->width(), asked});
    EXPECT_EQ(inner->height(), height) << asked;
    EXPECT_EQ(Geometry(layout.pane(145)).bottom, inner->height()) << asked;
    EXPECT_EQ(Geometry(layout.pane(144)).top, inner->GetTitleWnd(0)->height()) << asked;
    EXPECT_EQ(inner->GetBarRect().bottom, Geometry(inner->GetTitleWnd(1)).top) << asked;
  }
}

} // namespace
} // namespace fmtest
