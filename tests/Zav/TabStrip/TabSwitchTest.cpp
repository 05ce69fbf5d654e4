/*
 * Checks a tab control that can disable single tabs: which tab clicks, keys and calls select, what
 * it notifies, how its state is archived and how it paints. Switch puts the control on a Pane,
 * which receives its WM_NOTIFY messages, records their codes and supplies the answer to
 * TCN_SELCHANGING. Most tests change the enabled states and then compare the current selection
 * with the recorded codes. The themed switch, the frame-manager theme and the application style
 * belong to the process, so the tests that change them restore them at the end.
 */
#include "Controls/common/ThemeHelper.h"
#include "TabStrip/TabSwitchView.h"
#include "FrameManager/FMTheme.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

namespace {

using zuitest::pixel;

// A pane that records the control's notifications and may veto a change.
class Pane : public QWidget, public zui::AppMessageHandler {
 public:
  std::vector<int> codes;
  // Returned for TCN_SELCHANGING; 0 lets a change through.
  LRESULT changingAnswer = 0;
  // Messages other than WM_NOTIFY are answered with 0 and not recorded. For WM_NOTIFY, lParam
  // holds the address of an NMHDR, which is read during the call and not kept.
  LRESULT onAppMessage(zui::AppMessage& m) override {
    if (m.message != WM_NOTIFY) return 0;
    const int code = reinterpret_cast<const NMHDR*>(m.lParam)->code;
    codes.push_back(code);
    return code == TCN_SELCHANGING ? changingAnswer : 0;
  }
};

// Tabs are added after Create and PreSubclassWindow, and the first one ends up selected, so tests
// start from selection 0 with no codes recorded.
struct Switch {
  explicit Switch(int tabs = 4, DWORD style = 0) {
    pane.resize(400, 200);
    view.Create(style, QRect(10, 10, 300, 150), &pane, 77);
    view.PreSubclassWindow();
    for (int i = 0; i < tabs; ++i) view.AddTab(QStringLiteral("Ansicht %1").arg(i), -1);
    pane.show();
  }
  QPoint Centre(int tab) const { return view.GetItemRect(tab).center(); }
  // Declared before view, so it is destroyed after it: the control is created on this pane and
  // must not outlive it.
  Pane pane;
  CTabSwitchView view{0, false, 0, 16};
};

TEST(TabSwitch, ADisabledTabCannotBeClickedAndExplainsItself) {
  Switch s;
  s.view.SetTabEnabled(2, false, QStringLiteral("Keine Treffer"));
  s.view.SetTabEnabled(3, false);
  zuitest::click(&s.view, s.Centre(2));
  EXPECT_EQ(s.view.GetCurSel(), 0);
  EXPECT_EQ(s.view.TooltipOf(2), QStringLiteral("Keine Treffer"));
  EXPECT_EQ(s.view.TooltipOf(3), QStringLiteral("Ansicht 3")); // no text given: its own
  EXPECT_EQ(s.view.TooltipOf(1), QStringLiteral("Ansicht 1"));
  zuitest::click(&s.view, s.Centre(1));
  EXPECT_EQ(s.view.GetCurSel(), 1);
  // One pair of codes for two clicks: the click on the disabled tab did not even ask the pane.
  EXPECT_EQ(s.pane.codes, (std::vector<int>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

TEST(TabSwitch, ArrowKeysSkipDisabledTabsWithoutWrapping) {
  Switch s;
  s.view.SetTabEnabled(1, false);
  zuitest::pressKey(&s.view, Qt::Key_Right);
  EXPECT_EQ(s.view.GetCurSel(), 2);
  zuitest::pressKey(&s.view, Qt::Key_Right);
  EXPECT_EQ(s.view.GetCurSel(), 3);
  zuitest::pressKey(&s.view, Qt::Key_Right);
  EXPECT_EQ(s.view.GetCurSel(), 3); // the last enabled tab stays
  // From tab 3, Left goes to 2; Up then acts like Left and skips the disabled tab 1 to reach 0.
  zuitest::pressKey(&s.view, Qt::Key_Left);
  zuitest::pressKey(&s.view, Qt::Key_Up);
  EXPECT_EQ(s.view.GetCurSel(), 0);
}

TEST(TabSwitch, DisablingTheSelectedTabMovesTheSelectionFromTabOneOn) {
  Switch s;
  // Selecting by SetCurSel notifies nobody, as the single pair of codes checked below shows.
  s.view.SetCurSel(2);
  s.view.SetTabEnabled(1, false);
  s.view.SetTabEnabled(2, false);
  // The search starts at tab 1, not at the neighbour of the disabled tab: 1 and 2 are disabled, so
  // it stops at 3.
  EXPECT_EQ(s.view.GetCurSel(), 3);
  EXPECT_EQ(s.pane.codes, (std::vector<int>{TCN_SELCHANGING, TCN_SELCHANGE}));
  s.view.SetTabEnabled(3, false);
  EXPECT_EQ(s.view.GetCurSel(), 0); // tab 0 comes last
  s.view.SetTabEnabled(0, false);
  EXPECT_EQ(s.view.GetCurSel(), 0); // none enabled: the selection stays
}

TEST(TabSwitch, FindingEnabledTabs) {
  Switch s(4);
  for (int i : {0, 1, 2}) s.view.SetTabEnabled(i, false);
  // The second argument lets the search wrap around. Even then the starting tab 3 is not offered
  // as its own successor or predecessor.
  EXPECT_EQ(s.view.FindPrevEnabled(3, true), -1); // only the starting tab is enabled
  EXPECT_EQ(s.view.FindNextEnabled(3, true), -1);
  s.view.SetTabEnabled(0, true);
  EXPECT_EQ(s.view.FindNextEnabled(0, true), 3);
  EXPECT_EQ(s.view.FindNextEnabled(3, false), -1);
  EXPECT_EQ(s.view.FindNextEnabled(3, true), 0);
  s.view.SetTabEnabled(3, false);
  // A wrapping forward search tries tab 0 last, even when it started there: 1, 2 and 3 are
  // disabled, so it returns 0. The backward search has no such last step and returns -1.
  EXPECT_EQ(s.view.FindNextEnabled(0, true), 0); // tab 0 itself last
  EXPECT_EQ(s.view.FindPrevEnabled(0, true), -1);
}

TEST(TabSwitch, OnlyANegativeAnswerStopsAProgrammaticSelection) {
  Switch s;
  // A positive answer does not veto here, although TRUE is what stops the change in a Windows tab
  // control.
  s.pane.changingAnswer = 1;
  EXPECT_TRUE(s.view.SelectTab(2));
  EXPECT_EQ(s.view.GetCurSel(), 2);
  s.pane.changingAnswer = -1;
  EXPECT_FALSE(s.view.SelectTab(3));
  EXPECT_EQ(s.view.GetCurSel(), 2);
}

TEST(TabSwitch, AControlWhoseFirstTabIsDisabledStartsOnTheNextEnabledOne) {
  Pane pane;
  CTabSwitchView view(0, false, 0, -1);
  view.Create(0, QRect(0, 0, 300, 100), &pane, 1);
  for (int i = 0; i < 3; ++i) view.AddTab(QStringLiteral("T%1").arg(i), -1);
  view.SetTabEnabled(0, false);
  EXPECT_EQ(view.GetCurSel(), 1);
  // Asks for the disabled tab 0 once more, so that PreSubclassWindow, too, has to leave the
  // selection on an enabled tab.
  view.SetCurSel(0);
  view.PreSubclassWindow();
  EXPECT_EQ(view.GetCurSel(), 1);
  // The control was created with style 0, so it added the multiline style itself.
  EXPECT_EQ(view.GetStyle() & TCS_MULTILINE, TCS_MULTILINE);
}

TEST(TabSwitch, StateRoundTripsAndSurvivesOtherTabCounts) {
  Switch s(3);
  s.view.SetTabEnabled(0, true);
  s.view.SetTabEnabled(2, false, QStringLiteral("später"));
  s.view.SetTabEnabled(1, false);
  CArchive out;
  s.view.Serialize(out);
  Switch other(5);
  CArchive in(out.buffer());
  other.view.Serialize(in);
  // The states are kept by tab index and taken over as stored, although this control has five tabs
  // and the archive describes three.
  EXPECT_EQ(other.view.TabStates(), (std::map<int, int>{{0, 1}, {1, 0}, {2, 0}}));
  ASSERT_EQ(other.view.TabTexts().size(), 3u);
  EXPECT_EQ(other.view.DisabledTexts()[2], CString(u"später"));
  // Three map entries, two texts and no disabled texts, with a repeated index.
  CArchive hand;
  // The layout is a count followed by pairs of index and state. The pairs are (0,1), (4,0) and
  // (0,0); the later entry for index 0 wins, which leaves {0:0, 4:0}.
  hand << std::uint32_t{3} << std::int32_t{0} << std::int32_t{1} << std::int32_t{4} << std::int32_t{0} << std::int32_t{0}
       << std::int32_t{0};
  // Then come the counted captions and the counted disabled texts, here two and none. Reading
  // replaces the lists the control held before.
  hand << std::uint32_t{2} << CString(u"A") << CString(u"B") << std::uint32_t{0};
  CArchive read(hand.buffer());
  other.view.Serialize(read);
  EXPECT_EQ(other.view.TabStates(), (std::map<int, int>{{0, 0}, {4, 0}}));
  EXPECT_EQ(other.view.TabTexts(), (std::vector<CString>{CString(u"A"), CString(u"B")}));
  EXPECT_TRUE(other.view.DisabledTexts().empty());
  // A hostile count ends at the end of the data.
  CArchive hostile;
  // The count promises far more pairs than the single one that follows, so reading has to fail at
  // the second pair.
  hostile << std::uint32_t{0xFFFFFFFF} << std::int32_t{1} << std::int32_t{1};
  CArchive bad(hostile.buffer());
  EXPECT_THROW(other.view.Serialize(bad), CArchiveException);
}

// Top and left tabs, styled and classic, under every frame-manager theme.
TEST(TabSwitch, RendersStyledAndClassicInEveryOrientationAndTheme) {
  for (bool styled : {true, false}) {
    // Set before the control is created, since the look is chosen for the application and not for
    // one control.
    CXThemeHelper::SetAppThemed(styled);
    for (DWORD style : {DWORD{0}, TCS_VERTICAL}) {
      for (int theme = 0; theme < 4; ++theme) {
        FMSelectTheme(theme);
        Switch s(3, style);
        s.view.ModifyStyle(TCS_BOTTOM, style);
        // The three colour parts are equal, so the COLORREF and the image's pixel value have the
        // same digits, 0xFAFAFA, whatever their byte order.
        s.view.SetBackgroundColor(RGB(250, 250, 250));
        s.view.SetCurSel(1);
        const QImage image = zuitest::grabWidget(&s.view);
        const QString name = QStringLiteral("TabSwitch_%1_%2_theme%3")
                                 .arg(styled ? QStringLiteral("styled") : QStringLiteral("classic"))
                                 .arg(style ? QStringLiteral("left") : QStringLiteral("top"))
                                 .arg(theme);
        zuitest::saveArtefact(image, name);
        EXPECT_EQ(s.view.IsThemeOpened(), styled) << name.toStdString();
        // The corner that no tab covers shows the background colour.
        EXPECT_EQ(pixel(image, image.width() - 1, 0), 0xFAFAFAu) << name.toStdString();
        // The selected tab's middle is not background.
        const QRect selected = s.view.GetItemRect(1);
        EXPECT_NE(pixel(image, selected.center().x(), selected.center().y()), 0xFAFAFAu) << name.toStdString();
        if (theme == 0) {
          EXPECT_TRUE(zuitest::matchesGolden(image, QStringLiteral("TabSwitch_%1_%2")
                                                        .arg(styled ? QStringLiteral("styled") : QStringLiteral("classic"))
                                                        .arg(style ? QStringLiteral("left") : QStringLiteral("top"))));
        }
      }
    }
  }
  CXThemeHelper::SetAppThemed(true);
  FMSelectTheme(0);
}

} // namespace

// The look is decided by the first question, with the application's style:
// under the classic style the tabs paint classic, and a style changed while
// the program runs keeps the look the tabs started with.
TEST(TabSwitch, TheClassicStyleGivesTheClassicLookKeptForTheProcess) {
  const QString started = QApplication::style()->name();
  // Clears any look decided by an earlier test, so that the next question is answered from the
  // style set below.
  CXThemeHelper::SetAppThemed(true);
  QApplication::setStyle(QStringLiteral("Windows"));
  {
    Switch s(2);
    EXPECT_FALSE(s.view.UsesStyledPainting());
    zuitest::grabWidget(&s.view);
    EXPECT_FALSE(s.view.IsThemeOpened());
  }
  // Put back before the remaining checks, which then show that the decision is kept although the
  // style is the original one again.
  QApplication::setStyle(started);
  EXPECT_EQ(IsXPThemeActive(), 0); // kept
  {
    Switch s(2);
    EXPECT_FALSE(s.view.UsesStyledPainting());
  }
  CXThemeHelper::SetAppThemed(true); // the program's own switch decides again
  EXPECT_EQ(IsXPThemeActive(), 1);
  Switch s(2);
  // The theme is opened by painting, so the control is grabbed before IsThemeOpened is asked.
  zuitest::grabWidget(&s.view);
  EXPECT_TRUE(s.view.IsThemeOpened());
}
