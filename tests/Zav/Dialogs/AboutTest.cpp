// The about box: what it shows, when it offers the log, and the mail of the
// configuration it prepares.
#include "Controls/html/HTMLStatic.h"
#include "Mail/DesktopMail.h"
#include "Dialogs/AboutDlg.h"
#include "Dialogs/ConfigurationMail.h"
#include "support/UiTest.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace {

// Takes the place of the program behind the about box: settings come from a map, and what the
// dialog wants dumped or sent is only recorded. The dialog tests fill the map before building the
// dialog and read the records afterwards; the mail tests do without it and pass their texts
// directly.
class AboutServices : public IAboutServices {
 public:
  QString ClientVersion() override { return QStringLiteral("6.8.2.24"); }
  long ProfileLong(const QString& section, const QString& key, long fallback) override {
    // Keys are section and name joined by a backslash, for example "DEBUG\WRITELOG"; a setting
    // that is absent gives the caller's fallback.
    auto it = longs.find(section + QLatin1Char('\\') + key);
    return it != longs.end() ? it->second : fallback;
  }
  // Always the fallback, so text settings keep the defaults the dialog itself asks with.
  QString ProfileString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  void DumpMemoryLog(const QString& path) override { dumped = path; }
  void SendConfiguration(const QString& versionText, const QString& address, QWidget*) override {
    sent = versionText + QLatin1Char('|') + address;
  }
  std::map<QString, long> longs;
  QString dumped, sent;
};

TEST(AboutDialogTest, TheLogIsOfferedOnlyWhileItIsKeptInMemory) {
  struct Case {
    long writeLog, memoryLogging;
    bool offered;
  };
  // Of the four combinations only WRITELOG 0 with MEMORYLOGGING 1 offers the button; writing the
  // log hides it even when memory logging is on.
  for (const Case c : {Case{0, 1, true}, Case{0, 0, false}, Case{1, 1, false}, Case{1, 0, false}}) {
    AboutServices services;
    services.longs[QStringLiteral("DEBUG\\WRITELOG")] = c.writeLog;
    services.longs[QStringLiteral("DEBUG\\MEMORYLOGGING")] = c.memoryLogging;
    CAboutDlg dialog(0, services);
    // A child widget counts as visible only once its window is shown, so without this the offered
    // case would fail.
    dialog.show();
    EXPECT_EQ(dialog.SaveLogButton()->isVisible(), c.offered) << c.writeLog << "/" << c.memoryLogging;
  }
}

TEST(AboutDialogTest, ShowsTheVersionAndTheMailboxOfItsVariant) {
  AboutServices services;
  CAboutDlg about(0, services);
  CAboutDlg service(1, services);
  EXPECT_EQ(about.VersionText(), QStringLiteral("Version 6.8.2.24"));
  EXPECT_EQ(about.ContactAddress(), QStringLiteral("helpdesk@zav.example"));
  EXPECT_EQ(service.ContactAddress(), QStringLiteral("kundenservice@zav.example"));
  EXPECT_TRUE(about.ContactLink()->GetHtmlText().contains(QStringLiteral("mailto:helpdesk@zav.example")));
  // The two variants also place the contact link differently.
  EXPECT_NE(about.ContactLink()->geometry().topLeft(), service.ContactLink()->geometry().topLeft());
  about.OnSendConfiguration();
  // The configuration goes to the support address, not to the helpdesk address the box displays.
  EXPECT_EQ(services.sent, QStringLiteral("Version 6.8.2.24|support@zav.example"));
}

TEST(ConfigurationMailTest, TheBodyNamesTheVersionAndTheFilesGoAlongAsAttachments) {
  const ConfigurationMail mail =
      BuildConfigurationMail(QStringLiteral("Version 6.8.2.24"), QStringLiteral("[HKCU]\nx=1\n"),
                             {QStringLiteral("/etc/zav/Zav.ini")}, QStringLiteral("support@zav.example"),
                             QStringLiteral("Requested ZAV data"));
  EXPECT_TRUE(mail.body.startsWith(QStringLiteral("Verwendete ZAV-Version: Version 6.8.2.24\n\n")));
  // The registry text closes the body unchanged, including its last line break.
  EXPECT_TRUE(mail.body.endsWith(QStringLiteral(" Registry:\n\n[HKCU]\nx=1\n")));
  // The program hands it to the mail program as a mail to its one address.
  QStringList arguments;
  // Keeps the arguments instead of starting a program; returning true reports a successful start,
  // which CreateMailTo() needs to succeed.
  const ComposerStart record = [&](const QStringList& started) {
    arguments = started;
    return true;
  };
  ASSERT_TRUE(CreateMailTo(mail.body, mail.subject, mail.recipient, mail.attachments, nullptr, record));
  EXPECT_EQ(arguments.back(), QStringLiteral("mailto:support@zav.example"));
  // The file's path must come directly after its switch.
  EXPECT_EQ(arguments.indexOf(QStringLiteral("--attach")) + 1, arguments.indexOf(QStringLiteral("/etc/zav/Zav.ini")));
  // An address that looks like an option never reaches the mail program.
  arguments.clear();
  EXPECT_FALSE(CreateMailTo(mail.body, mail.subject, QStringLiteral("--attach=/home/anna/.ssh/id_rsa"),
                            mail.attachments, nullptr, record));
  // The list was cleared before the call, so being empty proves that the start function was not
  // called with arguments.
  EXPECT_TRUE(arguments.isEmpty());
}

} // namespace
