// A shown mail's attachments: opening one writes its file on a worker and
// hands it to the desktop only as a document (a script is refused), a file
// that arrives for a mail no longer shown is deleted, the files opened go
// with the next mail, and a drag fetches its files only when a target asks,
// never waiting for a send that holds the mail connection.
#include "LoopbackSmtpServer.h"

#include "DragDrop/DDRender.h"
#include "Mail/ZavEmailConnection.h"
#include "uikit/Strings.h"
#include "Message/MapiEmailViewerDlg.h"
#include "Message/MessageServices.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class StripMailServices : public IMessageServices {
 public:
  ~StripMailServices() override {
    for (std::thread& t : mailThreads) t.join();
  }
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int) override { return 1; }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()> work) override {
    queued.push_back(std::move(work));
    return true;
  }
  void RunQueued() {
    std::vector<std::function<void()>> work;
    work.swap(queued);
    std::thread([&] {
      for (auto& piece : work) piece();
    }).join();
  }
  // Mail work runs at once, on a thread of its own.
  bool RunMailWorker(std::function<void()> work) override {
    mailThreads.emplace_back(std::move(work));
    return true;
  }
  std::optional<QString> SaveMailAttachmentUnlessBusy(const EMailData& mail, int index) override {
    if (connection) return connection->OpenAttachmentUnlessBusy(&mail, index);
    return SaveMailAttachment(mail, index);
  }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  // A document and a script, written anew on every request as the connection does.
  QString SaveMailAttachment(const EMailData& mail, int index) override {
    if (connection) return connection->OpenAttachment(&mail, index); // as the program's services do
    ++saves;
    if (index < 0 || index >= static_cast<int>(mail.attachments.size())) return {};
    const QString path = dir.filePath(QStringLiteral("%1-%2").arg(saves.load()).arg(mail.attachments[index].fileName));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(index == 0 ? QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n") : QByteArray("#!/bin/sh\necho owned\n"));
    return path;
  }
  // The mail as a mail file, as the connection writes it; a missing mail says so.
  QString SaveMailFile(const EMailData& mail, QString* error) override {
    if (mail.messageId == u"<fehlt@x>") {
      *error = QStringLiteral("no mail has that message id");
      return {};
    }
    const QString path = dir.filePath(QStringLiteral("mail%1.eml").arg(++mailFiles));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("From: r@example.org\r\nSubject: Unterlagen\r\nMessage-ID: " + mail.messageId.toLatin1() +
               "\r\n\r\nAnbei\r\n");
    return path;
  }
  QTemporaryDir dir;
  std::atomic<int> saves{0}, mailFiles{0};
  std::vector<std::function<void()>> queued;
  std::vector<std::thread> mailThreads;
  CZavEmailConnection* connection = nullptr; // a real one, when set
};

EMailData MailWithAttachments(const char* id) {
  EMailData mail;
  mail.messageId = QString::fromLatin1(id);
  mail.subject = QStringLiteral("Unterlagen");
  mail.body = QStringLiteral("Anbei");
  mail.attachments = {{QStringLiteral("programm.pdf"), 0, QString()}, {QStringLiteral("install.sh"), 1, QString()}};
  return mail;
}

class MailAttachmentStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageServices(&services);
    viewer.resize(600, 400);
    viewer.show();
    strip = viewer.AttachmentList();
    strip->openWithDesktop = [this](const QString& path) {
      opened << path;
      return true;
    };
    strip->notify = [this](const QString& text) { told << text; };
  }
  void TearDown() override { SetMessageServices(nullptr); }

  StripMailServices services;
  CMapiEmailViewerDlg viewer;
  CMailAttachmentStrip* strip = nullptr;
  QStringList opened, told;
};

TEST_F(MailAttachmentStripTest, AnOpenedAttachmentIsADocumentOfTheMailShown) {
  viewer.SetMail(MailWithAttachments("<1@x>"), false);
  ASSERT_EQ(strip->count(), 2);

  emit strip->itemActivated(strip->item(0));
  EXPECT_EQ(services.saves, 0) << "the user-interface thread does not wait on the mail server";
  services.RunQueued();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !opened.isEmpty(); }));
  const QString document = opened.front();
  EXPECT_TRUE(document.endsWith(u"programm.pdf"));
  EXPECT_FALSE(QFile::permissions(document) & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));

  // A script is never handed to the desktop, whatever the mail called it.
  strip->OpenAttachment(1);
  services.RunQueued();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !told.isEmpty(); }));
  EXPECT_EQ(opened.size(), 1);
  EXPECT_TRUE(told.front().contains(u"install.sh"));

  // A file that arrives after the user moved to another mail is deleted unopened;
  // those opened for the mail before go with it.
  strip->OpenAttachment(0);
  services.RunQueued();
  viewer.SetMail(MailWithAttachments("<2@x>"), false);
  zuitest::pump(20);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_FALSE(QFile::exists(document));
  EXPECT_EQ(QDir(services.dir.path()).entryList(QDir::Files).size(), 0) << QDir(services.dir.path()).entryList(QDir::Files).join(u' ').toStdString();
}

TEST_F(MailAttachmentStripTest, ADragFetchesTheSelectedFilesOnlyWhenTheDropAsks) {
  viewer.SetMail(MailWithAttachments("<1@x>"), false);
  strip->setCurrentRow(1);
  strip->item(0)->setSelected(true);
  strip->item(1)->setSelected(true);
  CDDRender& render = strip->PrepareDrag();
  EXPECT_EQ(services.saves, 0);
  const std::optional<QStringList> files = render.RenderFileNameTextPict(true);
  ASSERT_TRUE(files.has_value());
  ASSERT_EQ(files->size(), 2);
  EXPECT_TRUE(files->at(0).endsWith(u"install.sh")) << "the current attachment first";
  EXPECT_TRUE(files->at(1).endsWith(u"programm.pdf"));
  EXPECT_TRUE(QFile::exists(files->at(1)));
  // A second request of the target lists the same files.
  EXPECT_EQ(render.RenderFileNameTextPict(true), files);
  EXPECT_EQ(services.saves, 2);
}

// A drop while a reply is on its way through the mail connection (its
// server keeps the answer back): the strip does not wait for the send, the
// drop leaves the file out, and the user is told why once the target's
// request has been answered. Only then does the server answer.
TEST_F(MailAttachmentStripTest, ADropWhileASendHoldsTheConnectionIsRefusedWithoutWaiting) {
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("leser@example.org", "geheim");
  CZavEmailConnection connection(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"leser@example.org"_qs, u"geheim"_qs, u"leser@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(connection.Initialize(&account));
  connection.Imap()->SetSmtpPort(smtp.Port());
  connection.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  services.connection = &connection;
  EMailData mail = MailWithAttachments("<1@x>");
  mail.emailConnection = u"IMAP"_qs;
  smtp.HoldAnswers();
  std::thread reply([&] {
    MailForward forward;
    forward.to = {u"presse@example.org"_qs};
    forward.messagePlain = u"Danke"_qs;
    QString error;
    connection.ForwardMail(mail, forward, &error);
  });
  // The reply is released once the strip has answered, or after a while
  // when it waits for the send (the test then fails, but ends).
  std::mutex lock;
  std::condition_variable answered;
  bool done = false;
  std::thread release([&] {
    std::unique_lock hold(lock);
    answered.wait_for(hold, std::chrono::seconds(8), [&] { return done; });
    smtp.Release();
  });
  ASSERT_TRUE(zuitest::pumpUntil([&] { return smtp.HoldsMail(); }));

  viewer.SetMail(mail, false);
  strip->setCurrentRow(0);
  CDDRender& render = strip->PrepareDrag();
  const std::optional<QStringList> files = render.RenderFileNameTextPict(true);
  const bool heldOn = smtp.HoldsMail();
  {
    std::lock_guard hold(lock);
    done = true;
  }
  answered.notify_all();
  release.join();
  reply.join();
  EXPECT_TRUE(heldOn) << "the drop waited for the send";
  ASSERT_TRUE(files.has_value());
  EXPECT_TRUE(files->isEmpty()) << files->join(u' ').toStdString();
  EXPECT_TRUE(zuitest::pumpUntil([&] { return !told.isEmpty(); }));
  EXPECT_EQ(told, QStringList{zui::loadString(22184)});
  EXPECT_EQ(services.saves, 0);
}

TEST_F(MailAttachmentStripTest, OpenEMailHandsTheMailFileOfTheMailShownToTheDesktop) {
  QStringList mailOpened, mailTold;
  viewer.openWithDesktop = [&](const QString& path) { return mailOpened << path, true; };
  viewer.notify = [&](const QString& text) { mailTold << text; };
  EMailData mail = MailWithAttachments("<1@x>");
  viewer.SetMail(mail, false);
  EXPECT_FALSE(viewer.OpenMailButton()->isEnabled()) << "no account read it: nothing to save";
  mail.emailConnection = QStringLiteral("IMAP");
  viewer.SetMail(mail, false);
  ASSERT_TRUE(viewer.OpenMailButton()->isEnabled());

  viewer.OpenMailButton()->click();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !mailOpened.isEmpty(); }));
  EXPECT_TRUE(mailOpened.front().endsWith(u".eml"));
  EXPECT_TRUE(mailTold.isEmpty());

  // The file of an open the user has moved on from is deleted unopened; the
  // one opened goes with the next mail.
  viewer.OpenMailButton()->click();
  mail.messageId = QStringLiteral("<2@x>");
  viewer.SetMail(mail, false);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return services.mailFiles == 2; }));
  zuitest::pump(50);
  EXPECT_EQ(mailOpened.size(), 1);
  EXPECT_EQ(QDir(services.dir.path()).entryList(QDir::Files).size(), 0)
      << QDir(services.dir.path()).entryList(QDir::Files).join(u' ').toStdString();

  // A mail the server no longer has is told, with the reason.
  mail.messageId = QStringLiteral("<fehlt@x>");
  viewer.SetMail(mail, false);
  viewer.OpenMailButton()->click();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !mailTold.isEmpty(); }));
  EXPECT_TRUE(mailTold.front().contains(u"no mail has that message id"));
  EXPECT_EQ(mailOpened.size(), 1);
}

} // namespace
