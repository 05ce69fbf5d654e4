// The FTP page of the options dialog against the tests' loopback FTP server:
// OK stores the account as typed and tests it on a worker while the sheet
// waits and keeps painting; a right account closes, a wrong one asks.
#include "../app/AppTestSupport.h"
#include "../../utility/LoopbackFtpServer.h"
#include "StubPanes.h"

#include "FrameSupport/ZavPropertySheet.h"
#include "Options/OptFtp.h"
#include "app/settings/ParameterStore.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>

#include <optional>

namespace {

class OptFtpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetSecretStore(&secrets);
    store.Open(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
    context.store = &store;
    previous = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      questions << request.text;
      return answer;
    });
  }
  void TearDown() override { zui::setMessageBoxHandler(previous); }

  // Types the account, saves, and waits for the answer's handling (the event loop runs meanwhile).
  std::optional<bool> SaveAndWait(COptFtp& page, const QString& server, const QString& dir, int* ticks = nullptr) {
    page.EnsureCreated();
    page.Edit(COptFtp::IDC_SERVER)->setText(server);
    page.Edit(COptFtp::IDC_USER)->setText(QStringLiteral("anna"));
    page.Edit(COptFtp::IDC_PASSWORD)->setText(QStringLiteral("geheim"));
    page.Edit(COptFtp::IDC_DIRECTORY)->setText(dir);
    std::optional<bool> closes;
    QObject::connect(&page, &COptFtp::checked, [&](bool c) { closes = c; });
    QTimer tick;
    if (ticks) QObject::connect(&tick, &QTimer::timeout, [ticks] { ++*ticks; });
    tick.start(20);
    EXPECT_FALSE(page.Save()) << "the sheet waits for the test";
    EXPECT_TRUE(page.IsChecking());
    QDeadlineTimer deadline(60000);
    while (!closes && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return closes;
  }
  static std::string Port(const LoopbackFtpServer& server) { return std::to_string(server.Port()); }

  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  CParameterStore store;
  COptionsContext context;
  QStringList questions;
  int answer = IDYES;
  zui::MessageBoxHandler previous;
};

TEST_F(OptFtpTest, TheServerTextSplitsIntoHostAndPortAndTheDirectoryIsNormalisedForTheTest) {
  EXPECT_EQ(COptFtp::SplitHostPort(QStringLiteral("ftp.example.org:2121")), std::pair(QStringLiteral("ftp.example.org"), 2121u));
  EXPECT_EQ(COptFtp::SplitHostPort(QStringLiteral("ftp.example.org")), std::pair(QStringLiteral("ftp.example.org"), 0u));
  EXPECT_EQ(COptFtp::SplitHostPort(QStringLiteral("host:abc")).second, 0u);
  EXPECT_EQ(COptFtp::NormalisedDirectory(QStringLiteral("pub")), QStringLiteral("/pub/"));
  EXPECT_EQ(COptFtp::NormalisedDirectory(QStringLiteral("/pub/")), QStringLiteral("/pub/"));
  EXPECT_EQ(COptFtp::NormalisedDirectory(QStringLiteral(".")), QStringLiteral("."));
  EXPECT_EQ(COptFtp::NormalisedDirectory(QString()), QString());
}

TEST_F(OptFtpTest, ARightAccountClosesWithTheTextStoredAsTypedAndTheDirectoryEntered) {
  LoopbackFtpServer server(std::map<std::string, std::string>{{"/pub/readme.txt", "x"}});
  COptFtp page(context);
  const QString typed = QStringLiteral("127.0.0.1:") + QString::fromStdString(Port(server));
  EXPECT_EQ(SaveAndWait(page, typed, QStringLiteral("pub")), std::optional<bool>(true));
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(store.Get_String(18), CString(typed.toStdU16String())) << "the port stays in the stored text";
  EXPECT_EQ(store.Get_String(21), CString(u"pub")) << "the normalised form is for the test only";
  const std::vector<std::string> commands = server.Commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "USER anna"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "CWD /pub/"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AUTH TLS"), commands.end()) << "TLS is asked for first";
}

TEST_F(OptFtpTest, AWrongAccountAsksAndYesKeepsTheSheetOpen) {
  LoopbackFtpServer server(std::map<std::string, std::string>{{"/pub/readme.txt", "x"}});
  for (int reply : {IDYES, IDNO}) {
    answer = reply;
    questions.clear();
    COptFtp page(context);
    const auto closes = SaveAndWait(page, QStringLiteral("127.0.0.1:") + QString::fromStdString(Port(server)),
                                    QStringLiteral("fehlt"));
    EXPECT_EQ(closes, std::optional<bool>(reply == IDNO));
    EXPECT_EQ(questions.size(), 1);
  }
  // "." is not changed into.
  LoopbackFtpServer fresh(std::map<std::string, std::string>{});
  COptFtp page(context);
  EXPECT_EQ(SaveAndWait(page, QStringLiteral("127.0.0.1:") + QString::fromStdString(Port(fresh)), QStringLiteral(".")),
            std::optional<bool>(true));
  for (const std::string& command : fresh.Commands()) EXPECT_NE(command.rfind("CWD", 0), 0u) << command;
}

TEST_F(OptFtpTest, TheSheetWaitsWithoutBlockingWhileASlowServerAnswers) {
  stubs::ScopedServices services;
  LoopbackFtpServer silent(std::map<std::string, std::string>{}, true);
  CZavPropertySheet sheet(396);
  COptFtp* page = new COptFtp(context, COptFtp::Limits{500, 1500});
  page->setParent(&sheet);
  int ticks = 0;
  bool finished = false;
  QObject::connect(&sheet, &QDialog::finished, [&] { finished = true; });
  answer = IDNO;
  QTimer::singleShot(200, &sheet, [&] {
    EXPECT_TRUE(sheet.IsWaiting());
    EXPECT_FALSE(sheet.findChild<QDialogButtonBox*>()->isEnabled()) << "OK and Cancel wait for the test";
    sheet.reject();
    EXPECT_FALSE(finished) << "Cancel waits too";
  });
  const auto closes = SaveAndWait(*page, QStringLiteral("127.0.0.1:") + QString::fromStdString(Port(silent)),
                                  QString(), &ticks);
  EXPECT_EQ(closes, std::optional<bool>(true));
  EXPECT_GT(ticks, 10) << "the event loop ran while the server kept silent";
  EXPECT_FALSE(sheet.IsWaiting());
  EXPECT_EQ(sheet.result(), QDialog::Accepted) << "No closes the sheet";
}

TEST_F(OptFtpTest, NoServerOrUserTestsNothingAndANeverShownPageWritesNothing) {
  COptFtp unshown(context);
  EXPECT_TRUE(unshown.Save());
  EXPECT_EQ(home.UserHive().find("FTPServer"), std::string::npos);
  COptFtp page(context);
  page.EnsureCreated();
  page.Edit(COptFtp::IDC_SERVER)->setText(QStringLiteral("ftp.example.org"));
  EXPECT_TRUE(page.Save()) << "without a user nothing is tested";
  EXPECT_FALSE(page.IsChecking());
  EXPECT_EQ(store.Get_String(18), CString(u"ftp.example.org"));
}

} // namespace
