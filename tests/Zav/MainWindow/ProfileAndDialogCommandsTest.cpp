// The main window's commands around the layout profile and the dialogs of
// later areas: the chosen profile survives a restart, commands whose dialog
// is not there are not offered, the steps after the profile and time-out
// dialogs, and the language switch that waits for the sign-in.
#include "MainWindowFixture.h"

#include "Dialogs/TimeoutDlg.h"
#include "View/CommandIds.h"
#include "View/ZavView.h"

#include <QDialog>
#include <QLineEdit>
#include <QToolBar>

#include <gtest/gtest.h>

namespace mwtest {
namespace {

TEST(LayoutProfileRestart, TheChosenProfileComesBackAtTheNextSignIn) {
  Services services;
  {
    auto frame = MakeFrame();
    SignIn(services, *frame);
    frame->Router().execute(cmd::ProfileEditorial);
    EXPECT_EQ(LayoutProfile().GetLayoutProfile(), 1);
    services.app.loggedIn = false;
    frame->ResetAfterLogout();
    frame->close();
  }
  // A new start: the process-wide profile begins as the standard one.
  LayoutProfile().SetLayoutProfile(0);
  auto again = MakeFrame();
  SignIn(services, *again);
  LayoutProfile().ApplyStoredProfile(); // the application's step after the sign-in
  EXPECT_EQ(LayoutProfile().GetLayoutProfile(), 1);
  EXPECT_EQ(LayoutProfile().Settings().titleStatus, 1u);
  again->Router().updateActions();
  EXPECT_TRUE(again->Router().query(cmd::ProfileEditorial).check() == 1);
}

TEST(LayoutProfileRestart, NoStoredChoiceMeansTheStandardProfile) {
  Services services;
  LayoutProfile().SetLayoutProfile(2);
  auto frame = MakeFrame();
  SignIn(services, *frame);
  LayoutProfile().ApplyStoredProfile();
  EXPECT_EQ(LayoutProfile().GetLayoutProfile(), 0);
}

TEST(DialogCommands, CommandsWhoseDialogIsMissingAreNotOffered) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  zui::CommandRouter& router = frame->Router();
  for (UINT id : {cmd::EditProfiles, cmd::Timeout, cmd::CostCentres, cmd::PdfChain})
    EXPECT_FALSE(router.query(id).enabled()) << id;
  // The usage reports are there: offered while signed in.
  EXPECT_TRUE(router.query(cmd::Usage).enabled());
  EXPECT_TRUE(router.query(cmd::UsagePex).enabled());
  // The start configuration is offered while signed in.
  EXPECT_TRUE(router.query(cmd::StartConfiguration).enabled());
  // The batch run window is there: it is offered while signed in.
  EXPECT_TRUE(router.query(cmd::StartBatch).enabled());
  // The deleted inbox articles are offered to a user of the monitoring.
  services.app.nevoErlaubt = false;
  EXPECT_FALSE(router.query(cmd::DeletedInbox).enabled());
  services.app.nevoErlaubt = true;
  EXPECT_TRUE(router.query(cmd::DeletedInbox).enabled());
  // The e-mail address and page set-up dialogs are there: their commands are offered while signed in.
  EXPECT_TRUE(router.query(cmd::EmailAddress).enabled());
  EXPECT_TRUE(router.query(cmd::PageSetup).enabled());
  // Once their dialogs are installed, the profile and time-out commands are offered while signed in.
  frame->View()->SetProfileDialog([](const CLayoutProfileSettings& record) { return std::optional(record); });
  frame->View()->SetTimeoutDialog([](DWORD seconds) { return std::optional(seconds); });
  EXPECT_TRUE(router.query(cmd::EditProfiles).enabled());
  EXPECT_TRUE(router.query(cmd::Timeout).enabled());
  services.app.loggedIn = false;
  EXPECT_FALSE(router.query(cmd::StartBatch).enabled());
  EXPECT_FALSE(router.query(cmd::Usage).enabled());
  EXPECT_FALSE(router.query(cmd::EditProfiles).enabled());
  EXPECT_FALSE(router.query(cmd::Timeout).enabled());
}

TEST(DialogCommands, AnEditedProfileIsStoredAndBecomesTheUserDefinedOne) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  CLayoutProfileSettings offered;
  frame->View()->SetProfileDialog([&offered](const CLayoutProfileSettings& record) {
    offered = record;
    CLayoutProfileSettings edited = record;
    edited.listTextMode = 1;
    edited.titleStatus = 0;
    edited.hideStatusBar = 1;
    return std::optional(edited);
  });
  frame->Router().execute(cmd::EditProfiles);
  EXPECT_EQ(offered, (CLayoutProfileSettings{0, 0, 1, 1, 0})); // a copy of the standard record
  EXPECT_EQ(LayoutProfile().GetLayoutProfile(), 2);
  EXPECT_EQ(LayoutProfile().Settings().listTextMode, 1u);
  EXPECT_EQ(services.settings.GetDWORD(kOptionListTextMode), 1u);
  EXPECT_EQ(services.settings.GetDWORD(kOptionShowStatusBar), 0u);
  EXPECT_EQ(services.settings.GetDWORD(kOptionUserProfileAvailable), 1u);
  EXPECT_EQ(services.settings.GetFramesetProfile(), 2);

  // A user-defined profile exists: the user is asked before it is replaced; No keeps it.
  frame->View()->SetProfileDialog([](const CLayoutProfileSettings& record) {
    CLayoutProfileSettings edited = record;
    edited.listTextMode = 2;
    return std::optional(edited);
  });
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDNO);
  frame->Router().execute(cmd::EditProfiles);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(services.settings.GetDWORD(kOptionListTextMode), 1u);
  EXPECT_EQ(LayoutProfile().Settings().listTextMode, 1u);
}

TEST(DialogCommands, ANewTimeOutIsStoredAndWatched) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  services.settings.PutTimeout(3600);
  DWORD offered = 0;
  frame->View()->SetTimeoutDialog([&offered](DWORD seconds) {
    offered = seconds;
    return std::optional<DWORD>(1800);
  });
  frame->Router().execute(cmd::Timeout);
  EXPECT_EQ(offered, 3600u);
  EXPECT_EQ(services.settings.GetTimeout(), 1800u);
  EXPECT_EQ(frame->InactivityTimerId(), 0xFFEE);
  // Cancelled: nothing changes.
  frame->View()->SetTimeoutDialog([](DWORD) { return std::optional<DWORD>(); });
  frame->Router().execute(cmd::Timeout);
  EXPECT_EQ(services.settings.GetTimeout(), 1800u);
}

// The command opens the program's own time-out dialog with the stored time
// and the installation's range: a time out of range is refused there with
// the range named, one within it is stored and watched.
TEST(DialogCommands, TheTimeOutCommandOpensTheTimeOutDialog) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  services.settings.PutTimeout(3600);
  int asked = 0;
  frame->View()->UseTimeoutDialog([&asked] {
    ++asked;
    return std::pair<int, int>(900, 7200);
  });
  QString shownHours, shownMinutes;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  bool stayedOpen = false;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<CTimeoutDlg*>(modal);
    ASSERT_TRUE(dialog) << "the time-out dialog opened";
    shownHours = dialog->HoursEdit()->text();
    shownMinutes = dialog->MinutesEdit()->text();
    dialog->HoursEdit()->setText(QStringLiteral("3")); // over the longest
    dialog->accept();
    stayedOpen = dialog->isVisible();
    dialog->HoursEdit()->setText(QStringLiteral("0"));
    dialog->MinutesEdit()->setText(QStringLiteral("30"));
    dialog->accept();
  });
  frame->Router().execute(cmd::Timeout);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(shownHours, QStringLiteral("1"));
  EXPECT_EQ(shownMinutes, QStringLiteral("0"));
  EXPECT_TRUE(stayedOpen) << "a refused time keeps the dialog";
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("15"))) << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(services.settings.GetTimeout(), 1800u);
  EXPECT_EQ(frame->InactivityTimerId(), 0xFFEE);
  // Cancelled: nothing changes.
  zuitest::whenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  frame->Router().execute(cmd::Timeout);
  EXPECT_EQ(services.settings.GetTimeout(), 1800u);
}

TEST(LanguageSwitch, TheButtonWaitsForTheSignIn) {
  Services services;
  services.settings.SetIniString(QStringLiteral("USERTYPE"), QStringLiteral("SWITCHBUTTONGERMAN"), QStringLiteral("1"));
  auto frame = MakeFrame();
  QAction* german = frame->Router().action(cmd::GermanLocale);
  EXPECT_FALSE(frame->Toolbar(QStringLiteral("Standard"))->actions().contains(german)) << "not before the sign-in";
  SignIn(services, *frame);
  EXPECT_TRUE(frame->Toolbar(QStringLiteral("Standard"))->actions().contains(german));
  services.app.loggedIn = false;
  frame->ResetAfterLogout();
  EXPECT_FALSE(frame->Toolbar(QStringLiteral("Standard"))->actions().contains(german)) << "nor after the sign-out";
}

} // namespace
} // namespace mwtest
