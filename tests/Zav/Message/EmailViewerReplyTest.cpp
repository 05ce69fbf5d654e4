// Reply and Forward in the e-mail viewer: what the send dialog is given
// (the reply address, the prefixed subject), what goes to the mail
// connection (recipients, the message as escaped HTML, attachments only
// with a forward), the failure shown, and the buttons off without a
// connection; and an attachment opened from the strip.
#include "Message/MapiEmailViewerDlg.h"
#include "Message/MessageServices.h"
#include "Send/SendData.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>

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
  bool ForwardMail(const EMailData& mail, const MailForward& forward, QString*) override {
    std::lock_guard lock(mutex);
    forwarded.push_back({mail, forward});
    return succeeds;
  }
  QString SaveMailAttachment(const EMailData&, int attachmentIndex) override {
    if (attachmentIndex != 1) return {};
    const QString path = folder.filePath(QStringLiteral("a.pdf"));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("PDF") == 3 ? path : QString();
  }
  QTemporaryDir folder;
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

TEST_F(EmailViewerReplyTest, AnActivatedAttachmentIsSavedOpenedAndDeletedWithTheNextMail) {
  CMapiEmailViewerDlg viewer;
  QStringList opened;
  viewer.openFile = [&](const QString& path) { opened << path; };
  EMailData mail = Mail();
  mail.attachments.push_back({QStringLiteral("kaputt.doc"), 2, {}});
  viewer.SetMail(mail, false);
  ASSERT_EQ(viewer.AttachmentList()->count(), 2);
  emit viewer.AttachmentList()->itemActivated(viewer.AttachmentList()->item(1));
  emit viewer.AttachmentList()->itemActivated(viewer.AttachmentList()->item(0));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !opened.isEmpty(); }));
  zuitest::pump(50);
  EXPECT_EQ(opened, QStringList{services.folder.filePath(u"a.pdf"_qs)}) << "one that cannot be saved opens nothing";
  EXPECT_TRUE(QFile::exists(opened[0]));
  viewer.SetMail(Mail(), false);
  EXPECT_FALSE(QFile::exists(opened[0])) << "the file goes with the next mail";
}

} // namespace
