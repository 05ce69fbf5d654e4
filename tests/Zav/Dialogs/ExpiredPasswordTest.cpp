// A password the server says has expired (or will soon, and the user wants
// to change it now): the program asks for a new one in its dialog, changes
// it on the server and stays signed in. The whole road: the application,
// the registered middleware and zavserver over loopback.
#include "../../server/ServerTestSupport.h"
#include "Dialogs/AppDialogs.h"
#include "Dialogs/PWChangeDlg.h"
#include "app/startup/ZavApp.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"
#include "support/AppAgainstServer.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ExpiredPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zuitest::PrepareAppAgainstServer(home, server.Server().MainPort());
  }
  void TearDown() override {
    app.SetDialogs(nullptr);
    app.Logout(TRUE);
    CRegistry::SetIniFile(u"Zav.ini");
  }
  // The user answers the dialog with the old and the new password.
  static void AnswerDialog(const QString& old, const QString& fresh) {
    zuitest::whenModalShows([old, fresh](QWidget* modal) {
      auto* dialog = qobject_cast<CPWChangeDlg*>(modal);
      ASSERT_NE(dialog, nullptr) << "the password dialog";
      dialog->Field(PasswordField::Old)->setText(old);
      dialog->Field(PasswordField::New)->setText(fresh);
      dialog->Field(PasswordField::Confirm)->setText(fresh);
      dialog->accept();
    });
  }
  std::optional<zav::server::UserRecord> Stored(const std::string& name) {
    return zav::server::CUserDirectory::Load(server.UsersPath()).Find(name);
  }

  zavtest::CTestServer server; // its own folders first, then the program's
  zavtest::TempHome home;
  CZavApp app;
  CAppDialogs dialogs{app, nullptr};
};

TEST_F(ExpiredPasswordTest, TheUserChangesAnExpiredPasswordAndStaysSignedIn) {
  ASSERT_TRUE(app.CreateConnection());
  app.SetDialogs(&dialogs);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDYES); // the server's "your password has expired, change it now"
  boxes.answer(IDOK);  // "Your password has been changed."
  AnswerDialog(QStringLiteral("alt"), QStringLiteral("neu-geheim"));
  EXPECT_TRUE(app.Login(u"expired", u"alt"));
  EXPECT_TRUE(app.IsLoggedIn());
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, zui::loadString(622));
  EXPECT_EQ(server.Core().Sessions().Size(), 1u);
  const auto stored = Stored("expired");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(zav::server::VerifyPassword("neu-geheim", stored->passwordHash));
  EXPECT_TRUE(stored->validUntil.empty()) << "the new password does not expire";
  EXPECT_EQ(server.Log().find("neu-geheim"), std::string::npos);
}

TEST_F(ExpiredPasswordTest, AUserWhoseSoonExpiringPasswordIsChangedNowStaysSignedIn) {
  ASSERT_TRUE(app.CreateConnection());
  app.SetDialogs(&dialogs);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDYES); // "expires soon, change it now?"
  boxes.answer(IDOK);  // "Your password has been changed."
  AnswerDialog(QStringLiteral("bald"), QStringLiteral("neu-geheim"));
  EXPECT_TRUE(app.Login(u"soon", u"bald"));
  EXPECT_TRUE(app.IsLoggedIn());
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, zui::loadString(622));
  EXPECT_EQ(server.Core().Sessions().Size(), 1u);
  const auto stored = Stored("soon");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(zav::server::VerifyPassword("neu-geheim", stored->passwordHash));
}

TEST_F(ExpiredPasswordTest, ACancelledChangeOfAnExpiredPasswordSignsOut) {
  ASSERT_TRUE(app.CreateConnection());
  app.SetDialogs(&dialogs);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDYES); // the server's "your password has expired, change it now"
  zuitest::whenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(app.Login(u"expired", u"alt"));
  EXPECT_FALSE(app.IsLoggedIn());
  EXPECT_EQ(server.Core().Sessions().Size(), 0u);
  const auto stored = Stored("expired");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(zav::server::VerifyPassword("alt", stored->passwordHash));
}

} // namespace
