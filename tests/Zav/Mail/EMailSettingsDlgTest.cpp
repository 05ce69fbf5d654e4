// The station's e-mail settings offscreen against the settings store and the
// loopback IMAP server: what loading shows and saving writes (the password
// only in the keyring), USEMAPI 0, a fixed IMAP server, the connection test
// listing the account's mailboxes on a worker, and a refused logon told.
#include "LoopbackImapServer.h"
#include "app/AppTestSupport.h"

#include "Mail/AppEmailConnection.h"
#include "Mail/DlgNevoEMailSettings.h"
#include "Mail/ZavEmailConnection.h"
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessagePresentation.h"
#include "Message/MessageServices.h"
#include "Message/ShownMessage.h"
#include "MonitoringStation/Lists/NevoPrintQueue.h"
#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

#include <QUuid>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>

namespace {

class EMailSettingsDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.OpenSettingsRoot();
    app.Parameters().SetSecretStore(&secrets);
    Put(31, u"MAPI IMAP");
    Put(35, u"localhost");
    Put(36, u"station@example.org");
    Put(37, u"geheim");
    Put(38, u"absender@example.org");
    Put(34, u"Entwürfe");
    previous = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes << request.text;
      return IDOK;
    });
  }
  void TearDown() override { zui::setMessageBoxHandler(previous); }
  void Put(int id, const char16_t* value) { app.Parameters().Put_String(id, value); }
  QString Get(int id) { return QString::fromStdU16String(app.Parameters().Get_String(id).str()); }
  std::unique_ptr<CDlgNevoEMailSettings> Dialog() {
    auto dialog = std::make_unique<CDlgNevoEMailSettings>();
    dialog->SetImapSetup([this](CZavImap& imap) {
      imap.SetImapPort(server.Port(), true);
      imap.SetCaFile(caFile);
    });
    return dialog;
  }
  static void Test(CDlgNevoEMailSettings& dialog) {
    dialog.TestButton()->click();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.TestRunning(); }));
  }

  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  CZavApp app;
  mailtest::LoopbackImapServer server{"station@example.org", "geheim"};
  QTemporaryDir dir;
  const QString caFile = QString::fromStdString(server.WriteCaFile(dir.path().toStdString()));
  QStringList boxes;
  zui::MessageBoxHandler previous;
};

TEST_F(EMailSettingsDlgTest, LoadsAndSavesEveryFieldWithThePasswordInTheKeyring) {
  auto dialog = Dialog();
  EXPECT_TRUE(dialog->OutlookBox()->isChecked());
  EXPECT_TRUE(dialog->ImapBox()->isChecked());
  EXPECT_EQ(dialog->ServerEdit()->text(), u"localhost"_qs);
  EXPECT_EQ(dialog->PasswordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog->MailboxCombo()->currentText(), u"Entwürfe"_qs);

  dialog->ImapBox()->setChecked(false);
  for (QWidget* w : std::initializer_list<QWidget*>{dialog->ServerEdit(), dialog->PasswordEdit(), dialog->TestButton(),
                                                    dialog->MailboxCombo()})
    EXPECT_FALSE(w->isEnabled());
  dialog->OutlookBox()->setChecked(false);
  dialog->PasswordEdit()->setText(u"neu"_qs);
  dialog->SaveSettings();
  EXPECT_EQ(Get(31), u" "_qs) << "both off is a single blank";
  EXPECT_EQ(Get(37), u"neu"_qs);
  EXPECT_EQ(home.UserHive().find("neu"), std::string::npos) << "no password in the settings file";
  bool inKeyring = false;
  for (const auto& [key, value] : secrets.secrets) inKeyring |= value == "neu";
  EXPECT_TRUE(inKeyring);

  auto again = Dialog();
  again->ImapBox()->setChecked(true);
  again->accept();
  EXPECT_EQ(Get(31), u" IMAP"_qs);
  EXPECT_EQ(Get(38), u"absender@example.org"_qs);
}

TEST_F(EMailSettingsDlgTest, UseMapiZeroDisablesAndClearsTheMailProgram) {
  home.WriteIni("[NEVO]\nUSEMAPI=0\n");
  auto dialog = Dialog();
  EXPECT_FALSE(dialog->OutlookBox()->isEnabled());
  EXPECT_FALSE(dialog->OutlookBox()->isChecked());
  dialog->SaveSettings();
  EXPECT_EQ(Get(31), u" IMAP"_qs);
}

TEST_F(EMailSettingsDlgTest, TheTestListsTheMailboxesAndChoosesTheStoredOne) {
  server.Store("INBOX", {1, "<a@example.org>", "Message-ID: <a@example.org>\r\n\r\n", false});
  server.Store("Entw&APw-rfe", {1, "<e@example.org>", "Message-ID: <e@example.org>\r\n\r\n", false});
  server.Store("Ablage", {1, "<b@example.org>", "Message-ID: <b@example.org>\r\n\r\n", false});
  auto dialog = Dialog();
  Test(*dialog);
  QStringList listed;
  for (int i = 0; i < dialog->MailboxCombo()->count(); ++i) listed << dialog->MailboxCombo()->itemText(i);
  EXPECT_EQ(listed, (QStringList{u"Ablage"_qs, u"Entwürfe"_qs, u"INBOX"_qs}));
  EXPECT_EQ(dialog->MailboxCombo()->currentText(), u"Entwürfe"_qs);
  EXPECT_TRUE(dialog->TestButton()->isEnabled());
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(EMailSettingsDlgTest, ARefusedLogonShowsTheServersAnswer) {
  auto dialog = Dialog();
  dialog->PasswordEdit()->setText(u"falsch"_qs);
  Test(*dialog);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(u"Die Postfächer konnten nicht aufgelistet werden:\n"_qs)) << boxes[0].toStdString();
  EXPECT_GT(boxes[0].size(), 52) << "the back-end's reason follows";
  EXPECT_EQ(dialog->MailboxCombo()->count(), 0);

  boxes.clear();
  dialog->PasswordEdit()->clear();
  dialog->TestButton()->click();
  EXPECT_FALSE(dialog->TestRunning()) << "nothing asked without a password";
  EXPECT_EQ(boxes.size(), 1);
}

TEST_F(EMailSettingsDlgTest, AFixedServerHidesServerAndSenderTestsWithItAndKeepsThem) {
  Put(35, u"nicht.erreichbar.invalid");
  home.WriteIni("[NEVO]\nIMAP_SMTP_SERVER=localhost\n");
  server.Store("INBOX", {1, "<a@example.org>", "Message-ID: <a@example.org>\r\n\r\n", false});
  auto dialog = Dialog();
  dialog->show();
  EXPECT_FALSE(dialog->ServerEdit()->isVisible());
  EXPECT_FALSE(dialog->SenderEdit()->isVisible());
  EXPECT_TRUE(dialog->UserEdit()->isVisible());
  Test(*dialog);
  EXPECT_TRUE(boxes.isEmpty()) << "the fixed server was asked: " << boxes.join(u'\n').toStdString();
  EXPECT_GT(dialog->MailboxCombo()->count(), 0);
  dialog->SaveSettings();
  home.WriteIni("");
  EXPECT_EQ(Get(35), u"nicht.erreichbar.invalid"_qs) << "the user's own server stays";
  EXPECT_EQ(Get(38), u"absender@example.org"_qs);
}

} // namespace

namespace {

TEST_F(EMailSettingsDlgTest, IncompleteSettingsAreAskedForAndCancelIsTold) {
  EXPECT_TRUE(MailSettingsComplete()) << "the desktop's mail program needs nothing";
  Put(31, u"IMAP");
  Put(38, u"");
  ASSERT_FALSE(MailSettingsComplete());
  zuitest::whenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_FALSE(AskMailSettingsIfIncomplete(nullptr));
  EXPECT_EQ(boxes, QStringList{u"Benutzeraktion wurde abgebrochen."_qs});

  boxes.clear();
  zuitest::whenModalShows([](QWidget* modal) {
    auto* dialog = static_cast<CDlgNevoEMailSettings*>(modal);
    dialog->SenderEdit()->setText(u"absender@example.org"_qs);
    dialog->accept();
  });
  EXPECT_TRUE(AskMailSettingsIfIncomplete(nullptr));
  EXPECT_TRUE(boxes.isEmpty());
  EXPECT_EQ(Get(38), u"absender@example.org"_qs);
}

// The connection asks for settings only where it has none to work with: a
// complete account sets up without a dialog; an incomplete one asks, and a
// cancelled dialog leaves it unusable with 785 said once; completed in the
// dialog, the same call goes on with the new account.
TEST_F(EMailSettingsDlgTest, TheConnectionAsksForIncompleteSettingsOnlyAndGoesOnWithTheCompletedOnes) {
  int asked = 0;
  bool complete = false;
  // Answers every settings dialog that comes up while the test runs.
  QTimer answering;
  QObject::connect(&answering, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<CDlgNevoEMailSettings*>(QApplication::activeModalWidget());
    if (!dialog) return;
    ++asked;
    if (!complete) return dialog->reject();
    dialog->SenderEdit()->setText(u"absender@example.org"_qs);
    dialog->accept();
  });
  answering.start(10);
  Put(31, u"IMAP");
  {
    CZavEmailConnection ready;
    EXPECT_TRUE(ready.Initialize(nullptr, true, nullptr));
    EXPECT_EQ(asked, 0) << "a complete account needs no question";
    EXPECT_TRUE(boxes.isEmpty());
  }
  Put(38, u"");
  {
    CZavEmailConnection cancelled;
    EXPECT_FALSE(cancelled.Initialize(nullptr, true, nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(boxes, QStringList{u"Benutzeraktion wurde abgebrochen."_qs});
    EXPECT_FALSE(cancelled.IsConnected());
  }
  {
    // Without the ask flag (a worker's use) nothing is asked.
    CZavEmailConnection quiet;
    EXPECT_FALSE(quiet.Initialize());
    EXPECT_EQ(asked, 1);
  }
  {
    boxes.clear();
    complete = true;
    CZavEmailConnection completed;
    EXPECT_TRUE(completed.Initialize(nullptr, true, nullptr));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(completed.Imap());
    EXPECT_TRUE(completed.Imap()->IsConfigured());
  }
}

// A command that needs the mail connection asks for settings that name no
// way to mail: Cancel is told once and gives none; OK that leaves the
// account incomplete gives none and no word (the command tells its own
// failure); OK that completes it gives the connection. While the question
// is open a second asker gets neither a dialog nor a word.
TEST_F(EMailSettingsDlgTest, ACommandsConnectionAsksForIncompleteSettingsOnce) {
  Put(31, u"IMAP");
  struct Case {
    const char* name;
    const char16_t* sender; // entered in the dialog; null: Cancel
    MailSettingsAnswer answer;
    QStringList told;
  };
  const Case cases[] = {
      {"cancel", nullptr, MailSettingsAnswer::Cancelled, {u"Benutzeraktion wurde abgebrochen."_qs}},
      {"OK left incomplete", u"", MailSettingsAnswer::Incomplete, {}},
      {"OK completing", u"absender@example.org", MailSettingsAnswer::Complete, {}},
  };
  for (const Case& c : cases) {
    Put(38, u"");
    boxes.clear();
    int asked = 0, secondDialogs = 0;
    MailSettingsAnswer nested = MailSettingsAnswer::Complete;
    zuitest::whenModalShows([&](QWidget* modal) {
      ++asked;
      auto* dialog = static_cast<CDlgNevoEMailSettings*>(modal);
      // A second dialog, should one open, is closed as it shows.
      QTimer::singleShot(0, dialog, [&, dialog] {
        if (QWidget* other = QApplication::activeModalWidget(); other && other != dialog) {
          ++secondDialogs;
          static_cast<QDialog*>(other)->reject();
        }
      });
      nested = AskAppEmailConnection(nullptr).answer;
      if (!c.sender) return dialog->reject();
      dialog->SenderEdit()->setText(QString::fromUtf16(c.sender));
      dialog->accept();
    });
    const AskedEmailConnection got = AskAppEmailConnection(nullptr);
    EXPECT_EQ(asked, 1) << c.name;
    EXPECT_EQ(got.answer, c.answer) << c.name;
    EXPECT_EQ(got.connection != nullptr, c.answer == MailSettingsAnswer::Complete) << c.name;
    EXPECT_EQ(boxes, c.told) << c.name;
    EXPECT_EQ(nested, MailSettingsAnswer::Cancelled) << c.name;
    EXPECT_EQ(secondDialogs, 0) << c.name;
  }
  // Complete now: no question again, the same connection.
  EXPECT_TRUE(AskAppEmailConnection(nullptr).connection);
  EXPECT_TRUE(boxes.isEmpty());
}

// The message display and the print queue's mails ask the same way when
// the settings name no way to mail, and go on without a connection after a
// cancel.
TEST_F(EMailSettingsDlgTest, TheMessageDisplayAndThePrintQueueAskForIncompleteSettings) {
  Put(31, u"IMAP");
  Put(38, u"");
  // Settings no earlier run of the program's display asked for.
  Put(35, QUuid::createUuid().toString().toStdU16String().c_str());
  struct Case {
    const char* name;
    std::function<bool()> hasConnection;
  };
  const Case cases[] = {
      {"message display", [] { return MessageServices().HasMailConnection(true); }},
      {"print queue", [] { return static_cast<bool>(ProgramNevoMailPage(true, nullptr)); }},
  };
  for (const Case& c : cases) {
    boxes.clear();
    int asked = 0;
    zuitest::whenModalShows([&](QWidget* modal) {
      ++asked;
      static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(c.hasConnection()) << c.name;
    EXPECT_EQ(asked, 1) << c.name;
    EXPECT_EQ(boxes, QStringList{u"Benutzeraktion wurde abgebrochen."_qs}) << c.name;
  }
}

// The message display asks for incomplete settings once: rows shown one
// after another ask no more until the settings change (the user edited them
// elsewhere, still incomplete), and then once again.
TEST_F(EMailSettingsDlgTest, TheMessageDisplayAsksForIncompleteSettingsOnceUntilTheyChange) {
  Put(31, u"IMAP");
  Put(38, u"");
  Put(35, QUuid::createUuid().toString().toStdU16String().c_str());
  int asked = 0;
  QTimer closer; // cancels every question that opens
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++asked;
      modal->reject();
    }
  });
  closer.start(10);
  const auto ask = [] { return MessageServices().HasMailConnection(true); };
  EXPECT_FALSE(ask());
  EXPECT_FALSE(ask());
  EXPECT_FALSE(ask());
  EXPECT_EQ(asked, 1);
  Put(35, QUuid::createUuid().toString().toStdU16String().c_str());
  EXPECT_FALSE(ask());
  EXPECT_EQ(asked, 2) << "changed settings are asked for again";
}

// The station's message display shows e-mail rows one after another with
// the settings incomplete: the question comes once, after the first row is
// shown, and the rows after it ask nothing until the settings change; then
// the next row asks once again.
TEST_F(EMailSettingsDlgTest, TheDisplaysMailRowsAskForIncompleteSettingsOnceUntilTheyChange) {
  Put(31, u"IMAP");
  Put(38, u"");
  Put(35, QUuid::createUuid().toString().toStdU16String().c_str());
  app.Parameters().Put_DWORD(msgopt::NevoEMailAutoOpen, 1);
  int asked = 0;
  QTimer closer; // cancels every question that opens
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++asked;
      modal->reject();
    }
  });
  closer.start(10);
  zuitest::RecordingWindow pane;
  pane.reply = [](zui::AppMessage&) -> LRESULT { return 1; };
  pane.resize(600, 300);
  auto* display = new CMeldungsAnzeigeDlg(&pane);
  display->setGeometry(pane.rect());
  pane.show();
  int rows = 0;
  const auto showMailRow = [&] {
    auto hit = std::make_shared<CShownMessage>();
    hit->key = CString(QStringLiteral("m%1").arg(++rows).toStdU16String());
    hit->titel = u"Einladung";
    hit->text = u"Die Mail als Text des Dienstes.";
    hit->typ = kHitTypeEMail;
    hit->emailMessageId = CString(QStringLiteral("<m%1@x>").arg(rows).toStdU16String());
    hit->emailMailbox = u"INBOX";
    display->SetItem(hit, true, displaymode::MonitoringStation, true);
    // The question is posted behind the row; the row's own call asks nothing.
    zuitest::pump();
  };
  showMailRow();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return asked == 1; }));
  EXPECT_EQ(boxes, QStringList{u"Benutzeraktion wurde abgebrochen."_qs});
  showMailRow();
  showMailRow();
  EXPECT_EQ(asked, 1) << "rows after the question ask no more";
  EXPECT_EQ(boxes.size(), 1);
  Put(35, QUuid::createUuid().toString().toStdU16String().c_str());
  showMailRow();
  EXPECT_TRUE(zuitest::pumpUntil([&] { return asked == 2; })) << "changed settings are asked for again";
}

} // namespace
