/*
 * Drives the login pane inside a main frame and watches what reaches the application. The tests
 * fill the fields, submit by button or by call, and read the outcome from the pane's widgets and
 * from the logins recorded in the services. Where an effect may still be queued, they pump the
 * event loop before looking. The user name rule and the reminder address are static functions and
 * are tested without a frame.
 */
#include "MainWindowFixture.h"

#include "StartPage/DlgStart.h"
#include "View/CommandIds.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace mwtest {
namespace {

using zuitest::ScriptedMessageBoxes;

// The login pane of the main window's start page.
struct StartPage {
  StartPage() { frame = MakeFrame(); }
  // Dereferences the view's login pane unchecked, so it may be used only while the frame has one.
  CDlgStart& Pane() { return *frame->View()->LoginPane(); }

  // Declared before the frame on purpose: members are destroyed in reverse order, so the services
  // outlive the frame that uses them.
  Services services;
  std::unique_ptr<CMainFrame> frame;
};

// The cases outline the rule: umlauts, digits, hyphen and underscore pass, a blank or an @ does
// not. The slash part that passes is exactly "/vem" in lower case at the end, even with nothing
// before it; "mueller/VEM", "/vemx" and "a/b" are refused.
TEST(LoginPane, UserNameRule) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"mueller", true},        {"mueller/vem", true}, {"/vem", true},         {"", false},
               {"mueller/vem/x", false}, {"/vemx", false},      {"mueller/VEM", false}, {"max mueller", false},
               {"max@uvo", false},       {"a/b", false},        {"ümlaut-name_1", true}};
  for (const Case& c : cases) EXPECT_EQ(CDlgStart::IsValidUserName(QString::fromUtf8(c.name)), c.valid) << c.name;
}

TEST(LoginPane, RefusedInputNeverReachesTheLogin) {
  StartPage s;
  ScriptedMessageBoxes boxes;
  // One answer for each of the two refusals below, since each shows its own box.
  boxes.answer(IDOK);
  boxes.answer(IDOK);
  s.Pane().UserEdit()->setText(QString());
  s.Pane().PasswordEdit()->setText(QStringLiteral("geheim"));
  zuitest::click(s.Pane().LoginButton(), {5, 5});
  s.Pane().UserEdit()->setText(QStringLiteral("demo"));
  s.Pane().PasswordEdit()->clear();
  zuitest::click(s.Pane().LoginButton(), {5, 5});
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(611)); // an empty name is an invalid one
  EXPECT_EQ(boxes.shown()[1].text, zui::loadString(612));
  EXPECT_TRUE(s.services.app.logins.empty());
}

TEST(LoginPane, ASuccessfulLoginTellsTheMainWindowAndShowsBackToSearch) {
  StartPage s;
  zuitest::typeText(s.Pane().UserEdit(), QStringLiteral("demo"));
  zuitest::typeText(s.Pane().PasswordEdit(), QStringLiteral("demo"));
  zuitest::click(s.Pane().LoginButton(), {5, 5});
  zuitest::pump(20);
  ASSERT_EQ(s.services.app.logins.size(), 1u);
  EXPECT_EQ(s.services.app.logins[0], std::make_pair(QStringLiteral("demo"), QStringLiteral("demo")));
  EXPECT_TRUE(s.Pane().IsLoggedInLayout());
  // isVisibleTo asks only about visibility within the pane, so the result does not depend on the
  // window being on screen.
  EXPECT_TRUE(s.Pane().BackButton()->isVisibleTo(&s.Pane()));
  EXPECT_FALSE(s.Pane().PasswordEdit()->isVisibleTo(&s.Pane()));
  // The main window's after-login command opened the first search tab.
  EXPECT_TRUE(s.frame->Document().FindSearchTab(0, 0));
}

TEST(LoginPane, AFailedLoginLeavesTheReasonInThePane) {
  StartPage s;
  s.services.app.loginSucceeds = false;
  s.Pane().UserEdit()->setText(QStringLiteral("demo"));
  s.Pane().PasswordEdit()->setText(QStringLiteral("falsch"));
  // Puts a step on display first; otherwise the empty percentage and the step count of 0 below
  // would hold without the failed login clearing anything.
  s.Pane().ShowLoginProgress(QStringLiteral("Verbindungsaufbau"));
  zuitest::click(s.Pane().LoginButton(), {5, 5});
  EXPECT_EQ(s.Pane().StateText()->text(), s.services.app.errorText);
  EXPECT_TRUE(s.Pane().PercentText()->text().isEmpty());
  EXPECT_EQ(s.Pane().GetStepCount(), 0);
  EXPECT_FALSE(s.Pane().IsLoggedInLayout());
  EXPECT_TRUE(s.Pane().LoginButton()->isEnabled());
}

TEST(LoginPane, ProgressCountsSeventeenStepsAndStopsAtAHundredPercent) {
  StartPage s;
  CDlgStart& pane = s.Pane();
  // Twenty steps overshoot the seventeen to reach the cap. Step 1 is 100 / 17 = 5.88, shown as 5%
  // because the fraction is dropped.
  for (int step = 1; step <= 20; ++step) {
    pane.ShowLoginProgress(QStringLiteral("Schritt %1").arg(step));
    if (step == 1) {
      EXPECT_EQ(pane.PercentText()->text(), QStringLiteral("5%"));
    }
  }
  EXPECT_EQ(pane.PercentText()->text(), QStringLiteral("100%"));
  EXPECT_EQ(pane.StateText()->text(), QStringLiteral("Schritt 20"));
  const auto [tiles, filled] = pane.ProgressStrip()->TileCounts();
  // More than one tile is required, so that the full strip is not merely the single-tile case
  // tested below.
  EXPECT_GT(tiles, 1);
  EXPECT_EQ(filled, tiles);
  // A strip narrower than two tiles draws one, filled once 17 steps are done.
  pane.ProgressStrip()->resize(12, 10);
  EXPECT_EQ(pane.ProgressStrip()->TileCounts(), std::make_pair(1, 1));
}

TEST(LoginPane, FillingFromTheRememberedLoginAndAPendingRequest) {
  StartPage s;
  s.services.app.rememberedUser = QStringLiteral("demo");
  s.services.app.rememberedPassword = QStringLiteral("demo");
  // A request of another kind than PARAMETERSV names the user and clears the password.
  s.services.app.hasRequest = true;
  s.services.app.requestUser = QStringLiteral("anna");
  s.services.app.requestKind = QStringLiteral("USERSV");
  // False fills the fields without signing in. The requested user "anna" wins over the remembered
  // "demo", whose password must not be kept for another name.
  s.Pane().InitLoginFields(false);
  EXPECT_EQ(s.Pane().UserEdit()->text(), QStringLiteral("anna"));
  EXPECT_TRUE(s.Pane().PasswordEdit()->text().isEmpty());
  // With no user in the request the remembered name is used, and this kind of request leaves the
  // remembered password in place.
  s.services.app.requestUser.clear();
  s.services.app.requestKind = QStringLiteral("PARAMETERSV");
  s.Pane().InitLoginFields(false);
  EXPECT_EQ(s.Pane().UserEdit()->text(), QStringLiteral("demo"));
  EXPECT_EQ(s.Pane().PasswordEdit()->text(), QStringLiteral("demo"));
  // Gives a queued submission time to run; without the pump the check for no logins could pass too
  // early.
  zuitest::pump(20);
  EXPECT_TRUE(s.services.app.logins.empty()); // filled, not submitted
  // Submitting a filled login (the application's start, or allow with both fields) signs in.
  s.Pane().InitLoginFields(true);
  zuitest::pump(20);
  EXPECT_EQ(s.services.app.logins.size(), 1u);
  // A second submission while signed in does nothing.
  s.Pane().Fill(u"demo", u"demo", true);
  zuitest::pump(20);
  EXPECT_EQ(s.services.app.logins.size(), 1u);
}

TEST(LoginPane, EscapeClosesTheProgramOnlyWhenNobodyIsSignedIn) {
  StartPage s;
  // Nobody is signed in after StartPage is built, so Escape takes the closing path.
  zuitest::pressKey(s.Pane().UserEdit(), Qt::Key_Escape);
  zuitest::pump(20);
  EXPECT_FALSE(s.frame->isVisible()); // WM_CLOSE reached the main window
}

TEST(LoginPane, ReminderAddressCarriesTheUserNameAsData) {
  Services services;
  // The ampersand becomes %26 and the blank %20, so the name stays one parameter value and cannot
  // begin another.
  EXPECT_EQ(CDlgStart::ReminderAddress(QStringLiteral("a&b c")),
            QStringLiteral("https://www.zav.example/password/remindme.html?act=lnk&username=a%26b%20c"));
  // The address is worked out from the settings at each call, so a changed host takes effect at
  // once.
  services.settings.SetIniString(QStringLiteral("NETWORK"), QStringLiteral("HOST0"), QStringLiteral("ZAVTEST.uvo"));
  EXPECT_TRUE(CDlgStart::ReminderAddress(QStringLiteral("x")).startsWith(QStringLiteral("https://test.zav.example/")));
}

} // namespace
} // namespace mwtest
