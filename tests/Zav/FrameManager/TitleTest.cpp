/*
 * Drives pane titles in a 600 by 400 layout with simulated mouse input and direct calls, then
 * checks the state of panes 144 and 145 and the rectangles the titles report. Button and tab
 * rectangles are read after a paint, so a test that changes a title's size or alignment paints
 * again before it looks. The last tests cover what titles and their properties write to an
 * archive, and how the properties follow the colour and font options.
 */
#include "FrameFixture.h"

#include "FrameManager/FrameServices.h"
#include "support/UiTest.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace fmtest {
namespace {

// For a button at (2, 2, 17, 17) this is (9, 9), well inside it. An empty rectangle would just
// give a point on its edge, so tests check for emptiness before they click.
QPoint Center(const zui::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// Grabbing renders the widget at once, even when it isn't on screen. The picture is thrown away;
// what counts is the paint code having run.
void Paint(QWidget* w) { w->grab(); }

TEST(PaneTitle, StateButtonClosesAndOpensItsPaneWithTooltips) {
  Layout layout(600, 400);
  QApplication::setActiveWindow(layout.host.get());
  CFMPaneTitleWnd* title = layout.stacked()->GetTitleWnd(0);
  Paint(title);
  ASSERT_FALSE(title->GetStateButtonRect().IsRectEmpty());
  zui::setLanguage(zui::Language::English);
  zuitest::mouseMove(title, Center(title->GetStateButtonRect()));
  EXPECT_EQ(title->GetCurrentTooltip(), QStringLiteral("Close pane"));
  zuitest::click(title, Center(title->GetStateButtonRect()));
  EXPECT_EQ(layout.pane(144)->GetPaneState(), 0);
  EXPECT_EQ(title->GetStateDisplay(), 0);
  // The pane has changed state, so the title is painted again before its button is looked up, and
  // the new hover then fetches the other tooltip.
  Paint(title);
  zuitest::mouseMove(title, Center(title->GetStateButtonRect()));
  EXPECT_EQ(title->GetCurrentTooltip(), QStringLiteral("Open pane"));
  zuitest::click(title, Center(title->GetStateButtonRect()));
  EXPECT_EQ(layout.pane(144)->GetPaneState(), 1);
  // The language isn't part of the layout and would otherwise stay English for the tests that
  // follow.
  zui::setLanguage(zui::Language::German);
}

// A right-aligned title text ends short of the title's right edge.
TEST(PaneTitle, ARightAlignedTextKeepsAMarginAtTheEdge) {
  Layout layout(600, 400);
  CFMPaneTitleWnd* title = layout.stacked()->GetTitleWnd(0);
  title->SetHtmlText(QStringLiteral("Derzeitige Sucheinstellung"), nullptr);
  Paint(title);
  // The left-aligned paint supplies the reference edge; the same text aligned right must end
  // kRightTextMargin pixels before it.
  const int leftAligned = title->GetTextRect().right;
  title->m_horizontalAlignment = 2;
  Paint(title);
  EXPECT_EQ(title->GetTextRect().right, leftAligned - CFMPaneTitleWnd::kRightTextMargin);
}

// The pane goes from state 0 to open and maximised, then back to neither. The title therefore has
// to remember that maximising was what opened the pane.
TEST(PaneTitle, MaximisingAClosedPaneOpensItAndRestoringClosesItAgain) {
  Layout layout(600, 400);
  CFMPaneTitleWnd* title = layout.stacked()->GetTitleWnd(1);
  title->GetProperties()->m_secondButton = 1;
  title->UpdateButtons();
  ASSERT_TRUE(layout.pane(145)->SetPaneState(0, true));
  title->ToggleMaximize();
  EXPECT_EQ(layout.pane(145)->GetPaneState(), 1);
  EXPECT_EQ(layout.pane(145)->IsMaximized(), 1);
  title->UpdateButtons();
  title->ToggleMaximize();
  EXPECT_EQ(layout.pane(145)->IsMaximized(), 0);
  EXPECT_EQ(layout.pane(145)->GetPaneState(), 0);
}

TEST(PaneTitle, MaximiseButtonGivesWayToTheStateButton) {
  Layout layout(600, 400);
  CFMPaneTitleWnd* title = layout.outer()->GetTitleWnd(0);
  title->GetProperties()->m_secondButton = 1;
  title->UpdateButtons();
  Paint(title);
  EXPECT_TRUE(title->IsMaximizeButtonShown());
  // In the default theme a title 20 pixels high has 15-pixel buttons, so two of them need at least
  // 30 pixels of width.
  title->resize(20, 20); // the two squares would overlap
  Paint(title);
  EXPECT_FALSE(title->IsMaximizeButtonShown());
  EXPECT_TRUE(title->GetMaximizeButtonRect().IsRectEmpty());
}

TEST(PaneTitle, TabsSwitchPanesAndNeedMoreThanFiftyPixels) {
  Layout layout(600, 400);
  CFMPaneTitleWnd* title = layout.outer()->GetTitleWnd(1);
  CFMTitleButton tab;
  tab.text = QStringLiteral("Statistik");
  tab.frameId = 145;
  tab.kind = 0;
  title->GetProperties()->m_buttons.push_back(tab);
  Paint(title);
  // This refers to an element of the vector, so no button may be added or removed while it is in
  // use.
  const CFMTitleButton& drawn = title->GetProperties()->m_buttons[0];
  ASSERT_FALSE(drawn.rect.IsRectEmpty());
  EXPECT_EQ(drawn.state, 1); // refreshed from its open pane
  EXPECT_FALSE(title->GetActiveTabRect().IsRectEmpty());
  // Clicking the only open tab closes its pane.
  zuitest::click(title, Center(drawn.rect));
  EXPECT_EQ(layout.pane(145)->GetPaneState(), 0);
  zuitest::click(title, Center(title->GetProperties()->m_buttons[0].rect));
  EXPECT_EQ(layout.pane(145)->GetPaneState(), 1);
  // A disabled tab does nothing.
  title->GetProperties()->m_buttons[0].enabled = false;
  zuitest::click(title, Center(title->GetProperties()->m_buttons[0].rect));
  EXPECT_EQ(layout.pane(145)->GetPaneState(), 1);

  // With 50 pixels or less left no tabs are drawn, and clicks switch nothing.
  title->GetProperties()->m_buttons[0].enabled = true;
  // Emptied by hand, so that a rectangle found after the next paint could only have come from that
  // paint.
  title->GetProperties()->m_buttons[0].rect = zui::Rect();
  title->resize(60, 20);
  Paint(title);
  EXPECT_TRUE(title->GetProperties()->m_buttons[0].rect.IsRectEmpty());
  zuitest::click(title, QPoint(50, 10));
  EXPECT_EQ(layout.pane(145)->GetPaneState(), 1);
}

TEST(PaneTitle, SerialisationWithoutPropertiesStopsAfterTheFlag) {
  Layout layout(600, 400);
  CArchive out;
  layout.outer()->GetTitleWnd(0)->Serialize(out);
  // Of these 22 bytes a title without properties reads just the first and leaves 21 in the
  // archive, while a title with properties reads them all.
  ASSERT_EQ(out.buffer().size(), 1u + 1u + 20u);
  CFMPaneTitleWnd bare;
  CArchive in(out.buffer());
  bare.Serialize(in);
  EXPECT_EQ(in.position(), 1u);
  // The first reader has moved its position on, so the second title gets an archive of its own.
  CArchive again(out.buffer());
  layout.outer()->GetTitleWnd(1)->Serialize(again);
  EXPECT_TRUE(again.atEnd());
}

// Answers every colour and font number from two public fields, so that a test can change an option
// between two calls.
class CountingServices : public CDefaultFrameServices {
 public:
  COLORREF colour = RGB(1, 2, 3);
  LOGFONT font = CDefaultFrameServices::GetFont(0);
  COLORREF GetColor(int) override { return colour; }
  LOGFONT GetFont(int) override { return font; }
};

TEST(TitleProperties, ColoursFromOptionsAndHeightFromTheDialogFont) {
  CountingServices services;
  SetFrameServices(&services);
  // Without colour options no background is set, and the text takes the system's button text
  // colour.
  CZavTitleProperties none(QStringLiteral("Text"), 1, 0, kColorNone, kColorNone, 1);
  EXPECT_EQ(none.m_bkColorSet, 0);
  EXPECT_EQ(none.m_textColor, zui::GetSysColor(zui::COLOR_BTNTEXT));
  EXPECT_EQ(none.m_text2, QStringLiteral("Text"));

  CZavTitleProperties props(QStringLiteral("Liste"), 2, 0, 38, 39, 1);
  EXPECT_EQ(props.m_bkColorSet, 1);
  EXPECT_EQ(props.m_bkColor, RGB(1, 2, 3));
  const int height = props.m_height;
  EXPECT_GT(height, 4);
  services.colour = RGB(9, 9, 9);
  services.font.SetFaceName(u"Liberation Serif"); // same lfHeight: not measured again
  services.font.lfWeight = FW_HEAVY;
  // Colours are read anew on each update, but the height is measured again only when lfHeight
  // differs. A new face and weight leave it alone; -30 makes it grow.
  props.UpdateFromOptions();
  EXPECT_EQ(props.m_textColor, RGB(9, 9, 9));
  EXPECT_EQ(props.m_height, height);
  services.font.lfHeight = -30;
  props.UpdateFromOptions();
  EXPECT_GT(props.m_height, height);
  // The services object is local, so the global pointer to it must be cleared before the test
  // returns. The checks above are EXPECTs, which carry on after a failure, so this line is still
  // reached.
  SetFrameServices(nullptr);

  CArchive out;
  props.m_shown = 0;
  EXPECT_FALSE(props.Serialize(out));
  EXPECT_EQ(out.buffer(), std::vector<std::uint8_t>{0});
  // Any byte other than zero reads as shown: 7 is stored as 1. The return value tells whether the
  // title is shown, in reading as in writing.
  CArchive in(std::vector<std::uint8_t>{7});
  EXPECT_TRUE(props.Serialize(in));
  EXPECT_EQ(props.m_shown, 1);
}

} // namespace
} // namespace fmtest
