// The e-mail connection's choice of back-end for fetching and sending, the
// desktop mail program's arguments, the pictures an HTML mail embeds, and a
// fetch from a server that never answers stopped from another thread.
#include "Mail/DesktopMailComposer.h"
#include "Mail/EmbeddedImages.h"
#include "Mail/ZavEmailConnection.h"

#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Both tables call free functions, so no connection, account or server takes part. The flag
// imapFirst only reorders what the type names: "MAPI,IMAP" gives MAPI, IMAP with false and IMAP,
// MAPI with true, while "IMAP" alone stays one entry either way. "SMTP" names neither back-end, so
// its list is empty.
TEST(MailConnection, TheTypeDecidesWhichBackEndsAreAskedAndInWhatOrder) {
  struct Case {
    const char* type;
    bool imapFirst;
    QStringList order;
  } cases[] = {
      {"MAPI", false, {"MAPI"}},
      {"IMAP", false, {"IMAP"}},
      {"MAPI,IMAP", false, {"MAPI", "IMAP"}},
      {"MAPI,IMAP", true, {"IMAP", "MAPI"}},
      {"IMAP", true, {"IMAP"}},
      {"SMTP", false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MailBackendOrder(QString::fromLatin1(c.type), c.imapFirst), c.order) << c.type << ' ' << c.imapFirst;

  // Sending takes one route instead of a list to try in turn. A configured account matters only
  // where the type names IMAP: "MAPI IMAP" falls back to the desktop without one, plain "IMAP" is
  // left with no route. The names are parted by a blank here and by a comma above, so both
  // spellings must be understood.
  struct Route {
    const char* type;
    bool imapConfigured;
    MailSendRoute route;
  } routes[] = {
      {"IMAP", true, MailSendRoute::Smtp},
      {"IMAP", false, MailSendRoute::None},
      {"MAPI", true, MailSendRoute::DesktopComposer},
      {"MAPI IMAP", true, MailSendRoute::Smtp}, // sending prefers the own account
      {"MAPI IMAP", false, MailSendRoute::DesktopComposer},
      {"", true, MailSendRoute::None},
  };
  for (const Route& r : routes)
    EXPECT_EQ(ChooseMailSendRoute(QString::fromLatin1(r.type), r.imapConfigured), r.route) << r.type;
}

TEST(MailConnection, WithoutAnAccountNothingIsFetchedAndTheDesktopComposesTheMail) {
  CZavEmailConnection imapOnly(QStringLiteral("IMAP"));
  // Only the server is filled in, which is too little for the IMAP back-end: Initialize refuses it
  // and the connection stays unusable.
  MailAccount incomplete;
  incomplete.server = QStringLiteral("mail.example");
  EXPECT_FALSE(imapOnly.Initialize(&incomplete));
  EXPECT_FALSE(imapOnly.IsConnected());
  EXPECT_TRUE(imapOnly.GetMessageData(QStringLiteral("<a@b>"), {}, true, false).emailConnection.isEmpty());
  QString error;
  OutgoingMail mail;
  mail.to = {QStringLiteral("redaktion@example.org")};
  mail.subject = QStringLiteral("Betreff");
  EXPECT_FALSE(imapOnly.SendMail(mail, &error));
  EXPECT_FALSE(error.isEmpty());

  CZavEmailConnection desktop(QStringLiteral("MAPI"));
  // The same incomplete account does no harm here, as the desktop route logs in nowhere.
  EXPECT_TRUE(desktop.Initialize(&incomplete));
  QStringList started;
  // The callback stands in for starting the mail program: it gets the finished argument list, and
  // its return value tells whether the start succeeded. No program runs in the test.
  EXPECT_TRUE(desktop.SendMail(mail, &error, [&](const QStringList& arguments) {
    started = arguments;
    return true;
  }));
  EXPECT_TRUE(started.contains(QStringLiteral("mailto:redaktion@example.org")));
  // The desktop's program cannot be asked for a received mail.
  EXPECT_TRUE(desktop.GetMessageData(QStringLiteral("<a@b>"), {}, true, false).emailConnection.isEmpty());
}

// A mail server that takes the connection and never says a word: the fetch
// waits for its greeting until the connection stops its transfers (as
// logout and the program's end do), then returns at once, tells the user
// nothing (the program stopped it itself) and leaves later fetches allowed;
// while stopped, no transfer starts; resumed, one does again.
TEST(MailConnection, AFetchFromASilentServerEndsAtOnceWhenTheTransfersAreStopped) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still zero from the initialisation, so the system picks a free one and test runs
  // side by side don't collide; getsockname below reads back which it was.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  CZavEmailConnection connection(u"IMAP"_qs);
  // A numeric address, because the listener is bound to IPv4 loopback only and a host name could
  // resolve to IPv6 first.
  const MailAccount account{u"127.0.0.1"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(connection.Initialize(&account));
  // The port in the address structure is in network byte order and has to be turned round before
  // the client can use it.
  connection.Imap()->SetImapPort(ntohs(address.sin_port), false);
  QStringList told;
  connection.Imap()->notify = [&](UINT id, const QStringList&) { told << QString::number(id); };

  // These two and the told list can be written while the fetch runs. They are read only after
  // join, which orders the accesses, so they need no lock.
  EMailData fetched;
  std::chrono::steady_clock::duration took{};
  std::thread fetch([&] {
    const auto start = std::chrono::steady_clock::now();
    fetched = connection.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true, true);
    took = std::chrono::steady_clock::now() - start;
  });
  // The fetch has connected once the listener can take its connection.
  const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(accepted, 0);
  // This must come after the accept: cancelled earlier, the fetch could be refused before it
  // connects, and the test would no longer show that a running wait is interrupted.
  connection.CancelTransfers();
  fetch.join();
  ::close(accepted);
  EXPECT_LT(took, std::chrono::seconds(10)) << "the fetch waited out the server's time-out";
  EXPECT_TRUE(fetched.emailConnection.isEmpty());
  EXPECT_TRUE(told.isEmpty()) << told.join(u' ').toStdString();
  EXPECT_TRUE(connection.Imap()->CanFetch());

  // Stopped, nothing starts: the listener sees no new connection.
  EXPECT_TRUE(connection.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true, true).emailConnection.isEmpty());
  // With an empty queue a blocking accept would wait for ever, and an empty queue is just what is
  // expected. Non-blocking, it returns -1 at once.
  ASSERT_EQ(::fcntl(listener, F_SETFL, O_NONBLOCK), 0);
  EXPECT_LT(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC), 0) << "a transfer started while stopped";
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  // The stopped state lasts until this call and does not end with the cancelled fetch. Only the
  // flag is checked, as the listener is closed by now.
  connection.ResumeTransfers();
  EXPECT_FALSE(connection.TransfersCancelled());
}

TEST(DesktopMailComposer, EveryValueIsItsOwnArgumentAndNoAddressReadsAsAnOption) {
  OutgoingMail mail;
  // The line end becomes a single blank, so the text after it stays part of the subject and cannot
  // begin a header line of its own.
  mail.subject = QStringLiteral("Wahl\r\nBcc: alle@example.org");
  // This looks like an option and a shell command, yet it must arrive unchanged as the one list
  // element that follows --body.
  mail.body = QStringLiteral("--help; rm -rf ~");
  mail.to = {QStringLiteral("a@example.org")};
  mail.cc = {QStringLiteral("b@example.org")};
  QStringList arguments;
  QString error;
  ASSERT_TRUE(DesktopComposerArguments(mail, arguments, error));
  // The whole list is compared, which fixes the order too: options with their values first, the
  // recipient last as a mailto: address.
  EXPECT_EQ(arguments, (QStringList{"--utf8", "--subject", "Wahl Bcc: alle@example.org", "--body", "--help; rm -rf ~",
                                    "--cc", "b@example.org", "mailto:a@example.org"}));

  // A recipient that reads as an option makes the call fail; it is not dropped or rewritten.
  mail.to = {QStringLiteral("--attach=/etc/passwd")};
  EXPECT_FALSE(DesktopComposerArguments(mail, arguments, error));
  mail.to.clear();
  ASSERT_TRUE(DesktopComposerArguments(mail, arguments, error));
  EXPECT_EQ(arguments.last(), QStringLiteral("mailto:")) << "the user fills in the recipient";

  // A body too long for a command line goes as a private file.
  mail.body = QString(kMaxComposerBodyArgument + 1, u'x');
  QStringList started;
  ASSERT_TRUE(ComposeInDesktopMailer(mail, &error, [&](const QStringList& a) {
    started = a;
    return true;
  }));
  // The body is one character past the limit, the smallest that no longer fits. It must leave the
  // arguments altogether, not appear there cut short.
  EXPECT_FALSE(started.contains(QStringLiteral("--body")));
  const qsizetype attach = started.indexOf(QStringLiteral("--attach"));
  ASSERT_GE(attach, 0);
  QFile file(started.at(attach + 1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Each x is one byte in UTF-8, so the file's size in bytes equals the body's length in
  // characters.
  EXPECT_EQ(file.readAll().size(), kMaxComposerBodyArgument + 1);
  EXPECT_EQ(file.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  // The file outlives a successful start, since the mail program reads it later; the test has to
  // remove it itself.
  file.remove();
  EXPECT_FALSE(ComposeInDesktopMailer(mail, &error, [](const QStringList&) { return false; }));
}

TEST(EmbeddedImages, ReferencedPartsBecomeFilesAndLeaveTheAttachments) {
  EMailData mail;
  // Four references: two to the same part, one to a part the mail lacks, and one cut off before
  // its closing quote. The last two must stay as they are.
  mail.htmlBody = QStringLiteral("<p><img src=\"cid:logo@x\"> <img src=\"cid:logo@x\"> <img src=\"cid:missing\">"
                                 " <img src=\"cid:open");
  // The entries run parallel to the data list below: the bytes of attachments[i] are data[i].
  mail.attachments = {{QStringLiteral("logo.png"), 0, QStringLiteral("logo@x")},
                      {QStringLiteral("bericht.pdf"), 1, QString()},
                      {QStringLiteral("unused.png"), 2, QStringLiteral("unused@x")}};
  std::vector<QByteArray> data = {"PNG", "PDF", "PNG2"};
  QStringList written;
  // The callback's return value is what replaces the cid: reference in the HTML, so the test needs
  // no real file.
  PrepareEmbeddedImages(mail, data, [&](const QString& name, const QByteArray& bytes) {
    written << name + u'=' + QString::fromLatin1(bytes);
    return QStringLiteral("/tmp/private/") + name;
  });
  EXPECT_EQ(written, QStringList{QStringLiteral("logo.png=PNG")}) << "a picture named twice is written once";
  EXPECT_EQ(mail.htmlBody, QStringLiteral("<p><img src=\"/tmp/private/logo.png\"> <img src=\"/tmp/private/logo.png\">"
                                          " <img src=\"cid:missing\"> <img src=\"cid:open"));
  EXPECT_EQ(mail.strEmbeddedAttachments, QStringList{QStringLiteral("/tmp/private/logo.png")});
  ASSERT_EQ(mail.attachments.size(), 2u);
  EXPECT_EQ(mail.attachments[0].fileName, QStringLiteral("bericht.pdf"));
  EXPECT_EQ(mail.attachments[0].attachmentIndex, 1) << "the index still names the part of the mail";
  // The bytes leave together with their attachment. Were only one list shortened, bericht.pdf, now
  // first, would be paired with the bytes of logo.png.
  EXPECT_EQ(data, (std::vector<QByteArray>{"PDF", "PNG2"}));
}

} // namespace
