// Reply and Forward in the e-mail viewer: what the send dialog is given
// (the reply address, the prefixed subject), what goes to the mail
// connection (recipients, the message as escaped HTML, attachments only
// with a forward), the failure shown, and the buttons off without a
// connection; a reply to a slow mail server on loopback leaves the viewer
// answering, and the program quitting meanwhile stops it and ends cleanly.
#include "LoopbackSmtpServer.h"
#include "app/AppTestSupport.h"

#include "Mail/AppEmailConnection.h"
#include "app/startup/ZavApp.h"
#include "support/ThreadCount.h"

#include "Mail/MimeParser.h"
#include "Mail/ZavEmailConnection.h"
#include "Message/MapiEmailViewerDlg.h"
#include "Message/MessageServices.h"
#include "Send/SendData.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <mutex>
#include <thread>

namespace {

class MailServices : public IMessageServices {
 public:
  ~MailServices() override {
    for (std::thread& t : threads) t.join();
  }
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int id) override { return id == msgopt::HtmlZoomFactor ? 100 : 1; }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()> work) override {
    threads.emplace_back(std::move(work));
    return true;
  }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  bool HasMailConnection(bool) override { return connected; }
  bool ForwardMail(const EMailData& mail, const MailForward& forward, QString* error) override {
    // A real connection sends over the wire; without one the send is recorded.
    if (connection) return connection->ForwardMail(mail, forward, error);
    std::lock_guard lock(mutex);
    forwarded.push_back({mail, forward});
    return succeeds;
  }
  CZavEmailConnection* connection = nullptr;
  bool connected = true;
  bool succeeds = true;
  std::mutex mutex;
  std::vector<std::pair<EMailData, MailForward>> forwarded;
  std::vector<std::thread> threads;
};

EMailData Mail() {
  EMailData mail;
  mail.emailConnection = QStringLiteral("IMAP");
  mail.messageId = QStringLiteral("<m1@example.org>");
  mail.from = QStringLiteral("Pressestelle");
  mail.fromAddress = QStringLiteral("presse@example.org");
  mail.subject = QStringLiteral("Termine");
  mail.htmlBody = QStringLiteral("<p>Liste</p>");
  mail.attachments = {{QStringLiteral("a.pdf"), 1, {}}};
  return mail;
}

class EmailViewerReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageServices(&services);
    previous = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes << request.text;
      return IDOK;
    });
  }
  void TearDown() override {
    zui::setMessageBoxHandler(previous);
    SetMessageServices(nullptr);
  }
  MailServices services;
  zui::MessageBoxHandler previous;
  QStringList boxes;
};

TEST_F(EmailViewerReplyTest, AReplyGoesToTheSenderAndAForwardToTheNamedWithTheAttachments) {
  CMapiEmailViewerDlg viewer;
  viewer.SetMail(Mail(), false);
  ASSERT_TRUE(viewer.ReplyButton()->isEnabled());
  ASSERT_TRUE(viewer.ForwardButton()->isEnabled());
  QStringList dialogRecipients, dialogSubjects;
  viewer.runSendDialog = [&](CSendData& record, const QString& fromText) {
    EXPECT_EQ(fromText, u"Pressestelle<presse@example.org>"_qs);
    dialogRecipients << record.GetEntriesText(kTargetEmail, 0);
    dialogSubjects << record.GetSubject();
    // What the user names in the dialog.
    if (record.GetEntryCount(kTargetEmail, 0) == 0) record.SetEntry(u"kollege@example.org"_qs, kTargetEmail, 0);
    record.SetText(u"Bitte <b>prüfen</b>\r\nDanke"_qs);
    return true;
  };
  QSignalSpy sent(&viewer, &CMapiEmailViewerDlg::mailSentOn);
  viewer.ReplyButton()->click();
  ASSERT_TRUE(sent.wait(5000));
  viewer.ForwardButton()->click();
  ASSERT_TRUE(sent.count() == 2 || sent.wait(5000));

  EXPECT_EQ(dialogRecipients, (QStringList{u"presse@example.org"_qs, QString()}));
  EXPECT_EQ(dialogSubjects, (QStringList{zui::loadString(946) + u"Termine"_qs, zui::loadString(946) + u"Termine"_qs}));
  ASSERT_EQ(services.forwarded.size(), 2u);
  const MailForward& reply = services.forwarded[0].second;
  EXPECT_EQ(reply.to, QStringList{u"presse@example.org"_qs});
  EXPECT_FALSE(reply.withAttachments);
  EXPECT_EQ(reply.subjectPrefix, zui::loadString(946));
  EXPECT_EQ(reply.messageHtml, u"Bitte &lt;b&gt;prüfen&lt;/b&gt;<br/>Danke"_qs);
  const MailForward& forward = services.forwarded[1].second;
  EXPECT_EQ(forward.to, QStringList{u"kollege@example.org"_qs});
  EXPECT_TRUE(forward.withAttachments);
  EXPECT_EQ(services.forwarded[1].first.messageId, u"<m1@example.org>"_qs);
  EXPECT_TRUE(boxes.isEmpty());
  // The application's send record keeps nothing of it.
  EXPECT_EQ(AppSendData().GetEntryCount(kTargetEmail, 0), 0);
}

TEST_F(EmailViewerReplyTest, ACancelledDialogSendsNothingAndAFailedSendIsShown) {
  CMapiEmailViewerDlg viewer;
  viewer.SetMail(Mail(), false);
  viewer.runSendDialog = [](CSendData&, const QString&) { return false; };
  viewer.Reply();
  EXPECT_TRUE(services.forwarded.empty());

  services.succeeds = false;
  viewer.runSendDialog = [](CSendData&, const QString&) { return true; };
  QSignalSpy sent(&viewer, &CMapiEmailViewerDlg::mailSentOn);
  viewer.Reply();
  ASSERT_TRUE(sent.wait(5000));
  EXPECT_FALSE(sent[0][0].toBool());
  EXPECT_EQ(boxes, QStringList{zui::loadString(901)});

  // Without a connection, or for a mail no back-end found, the buttons are off and do nothing.
  services.connected = false;
  viewer.SetMail(Mail(), false);
  EXPECT_FALSE(viewer.ReplyButton()->isEnabled());
  viewer.Reply();
  EXPECT_EQ(services.forwarded.size(), 1u);
}

// The mail server keeps its answer back: the viewer's timer goes on firing
// and both buttons are greyed (a second reply does nothing) until the
// answer has come; then the mail has gone to the sender and they are back.
TEST_F(EmailViewerReplyTest, AReplyToASlowMailServerLeavesTheViewerAnsweringWithItsButtonsGreyed) {
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("leser@example.org", "geheim");
  CZavEmailConnection connection(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"leser@example.org"_qs, u"geheim"_qs, u"leser@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(connection.Initialize(&account));
  connection.Imap()->SetSmtpPort(smtp.Port());
  connection.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  services.connection = &connection;

  CMapiEmailViewerDlg viewer;
  viewer.SetMail(Mail(), false);
  viewer.show();
  int dialogs = 0;
  viewer.runSendDialog = [&](CSendData& record, const QString&) {
    ++dialogs;
    record.SetText(u"Danke"_qs);
    return true;
  };
  QSignalSpy sent(&viewer, &CMapiEmailViewerDlg::mailSentOn);
  smtp.HoldAnswers();
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  viewer.ReplyButton()->click();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return smtp.HoldsMail() && ticks >= 3; }));
  EXPECT_TRUE(viewer.IsSending());
  EXPECT_FALSE(viewer.ReplyButton()->isEnabled());
  EXPECT_FALSE(viewer.ForwardButton()->isEnabled());
  EXPECT_EQ(viewer.cursor().shape(), Qt::BusyCursor);
  viewer.Forward();
  // An answer of another send than the one under way ends nothing.
  zui::postAppMessage(&viewer, CMapiEmailViewerDlg::WM_MAIL_SENT_ON, 0, 1);
  zuitest::pump(20);
  EXPECT_EQ(dialogs, 1) << "no second send while one is on its way";
  EXPECT_TRUE(viewer.IsSending());
  EXPECT_EQ(sent.count(), 0);

  smtp.Release();
  ASSERT_TRUE(sent.count() == 1 || sent.wait(10000));
  EXPECT_TRUE(sent[0][0].toBool());
  EXPECT_FALSE(viewer.IsSending());
  EXPECT_TRUE(viewer.ReplyButton()->isEnabled());
  EXPECT_TRUE(viewer.ForwardButton()->isEnabled());
  EXPECT_EQ(viewer.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
  const std::vector<mailtest::ReceivedMail> mails = smtp.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].rcptTo, std::vector<std::string>{"presse@example.org"});
  const ParsedMail received = ParseMimeMessage(QByteArray::fromStdString(mails[0].data));
  EXPECT_EQ(received.data.subject, zui::loadString(946) + u"Termine"_qs);
  EXPECT_TRUE(received.data.body.contains(u"Danke"_qs)) << received.data.body.toStdString();
}

// The program quits while a reply waits on a slow mail server: the send
// runs on the worker table the end waits for, the end stops it first (so
// the wait is short), and only then lets go of the program's own mail
// connection. No thread stays behind, and nothing is used after it went.
TEST(EmailViewerQuitTest, AQuitDuringASlowSendStopsTheSendAndLeavesNothingBehind) {
  apptest::AppHome home;
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("leser@example.org", "geheim");
  const QString caFile = QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString()));
  QStringList boxes;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& request) {
    boxes << request.text;
    return IDOK;
  });
  SetMessageServices(nullptr);
  SetAppEmailConnection(nullptr);
  apptest::MemorySecretStore secrets;
  const std::size_t before = zavtest::ThreadCount();
  std::weak_ptr<CZavEmailConnection> watched;
  {
    CZavApp app;
    app.OpenSettingsRoot();
    app.Parameters().SetSecretStore(&secrets);
    app.Parameters().Put_String(kStrEmailConnection, u"IMAP");
    app.Parameters().Put_String(35, u"localhost");
    app.Parameters().Put_String(36, u"leser@example.org");
    app.Parameters().Put_String(kStrNevoImapPassword, u"geheim");
    app.Parameters().Put_String(38, u"leser@example.org");
    {
      const std::shared_ptr<CZavEmailConnection> connection = AppEmailConnection(true);
      ASSERT_TRUE(connection && connection->Imap());
      connection->Imap()->SetSmtpPort(smtp.Port());
      connection->Imap()->SetCaFile(caFile);
      watched = connection;
    }
    CMapiEmailViewerDlg viewer;
    viewer.SetMail(Mail(), false);
    ASSERT_TRUE(viewer.ReplyButton()->isEnabled());
    viewer.runSendDialog = [](CSendData& record, const QString&) {
      record.SetText(u"Danke"_qs);
      return true;
    };
    smtp.HoldAnswers();
    viewer.Reply();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return smtp.HoldsMail(); }));
    EXPECT_EQ(app.SearchThreads().GetCount(), 1u) << "the send is on the table the end waits for";

    const auto start = std::chrono::steady_clock::now();
    app.ExitInstance();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(app.SearchThreads().GetCount(), 0u);
    EXPECT_LT(took, std::chrono::seconds(10)) << "the end stopped the send instead of waiting for the server";
    EXPECT_TRUE(watched.expired()) << "the program's mail connection went after its worker";
    // The viewer hears of the send that did not go.
    EXPECT_TRUE(zuitest::pumpUntil([&] { return !viewer.IsSending(); }));
    EXPECT_EQ(boxes, QStringList{zui::loadString(901)});
  }
  smtp.Release();
  EXPECT_TRUE(zuitest::pumpUntil([&] { return zavtest::ThreadCount() <= before; }))
      << zavtest::ThreadCount() << " threads, " << before << " before";
  zui::setMessageBoxHandler(previous);
}

} // namespace
