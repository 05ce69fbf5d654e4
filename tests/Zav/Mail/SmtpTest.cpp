// Mail sent by SMTP to a server of the test on loopback: STARTTLS with the
// server's certificate verified, the account's login, the envelope and the
// message as it arrives, and every way the send is refused.
#include "LoopbackSmtpServer.h"
#include "Mail/ZavImap.h"
#include "support/DefaultSigpipe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// GoogleTest makes a new fixture object for each test, so every test has a temporary directory of
// its own for the CA file and attachments. The directory is a member and so outlives the back-ends
// local to a test body, which are given the CA file by its path.
class SmtpTest : public ::testing::Test {
 protected:
  // With trust false no CA file is set, so the back-end has not been told of the certificate the
  // test server uses; the account and the port stay the same.
  CZavImap Backend(mailtest::LoopbackSmtpServer& server, const QString& password = u"geheim"_qs, bool trust = true) {
    CZavImap backend(MailAccount{u"localhost"_qs, u"station@example.org"_qs, password, u"station@example.org"_qs,
                                 u"INBOX"_qs});
    backend.SetSmtpPort(server.Port());
    if (trust) backend.SetCaFile(QString::fromStdString(server.WriteCaFile(dir.path().toStdString())));
    return backend;
  }
  // The subject carries a line break followed by a header line, and the body a line with a lone
  // dot, which in SMTP marks the end of the message. Both must arrive as content.
  static OutgoingMail Mail() {
    OutgoingMail mail;
    mail.to = {u"a@example.org"_qs};
    mail.cc = {u"b@example.org"_qs};
    mail.bcc = {u"c@example.org"_qs};
    mail.subject = u"Wahl in Österreich\r\nBcc: victim@example.net"_qs;
    mail.body = u"Grüße aus Wien.\r\n.\r\nEnde"_qs;
    return mail;
  }
  // A write to a server that has hung up must fail, not end the program.
  zavtest::DefaultSigpipe sigpipe;
  QTemporaryDir dir;
};

// Only text closed by CRLF counts as a line: "a\r\nb" gives just "a". A caller whose text lacks
// the last line break has to append one.
std::vector<std::string> Lines(const std::string& data) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = data.find("\r\n", at)) != std::string::npos; at = end + 2) lines.push_back(data.substr(at, end - at));
  return lines;
}

TEST_F(SmtpTest, AMailGoesOverVerifiedTlsWithItsEnvelopeAndNoInjectedHeader) {
  mailtest::LoopbackSmtpServer server("station@example.org", "geheim");
  CZavImap backend = Backend(server);
  OutgoingMail mail = Mail();
  // The umlaut and the spaces in the name call for the percent-encoded form of the header
  // parameter checked below.
  const QString attachment = dir.filePath(u"Bericht über Wien.txt"_qs);
  QFile file(attachment);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Anhang\n");
  file.close();
  mail.attachmentPaths = {attachment};
  QString error;
  ASSERT_TRUE(backend.SendMail(mail, &error)) << error.toStdString();

  const std::vector<mailtest::ReceivedMail> mails = server.Mails();
  ASSERT_EQ(mails.size(), 1u);
  const mailtest::ReceivedMail& got = mails[0];
  EXPECT_TRUE(got.overTls);
  EXPECT_TRUE(got.authenticated);
  EXPECT_EQ(got.mailFrom, "station@example.org");
  // The envelope names all three recipients, the blind copy included; the headers checked below
  // may show only the first two.
  EXPECT_EQ(got.rcptTo, (std::vector<std::string>{"a@example.org", "b@example.org", "c@example.org"}));
  const std::vector<std::string> lines = Lines(got.data);
  int subjects = 0;
  for (const std::string& line : lines) {
    // rfind with position 0 matches only at the start of the line, so the same words inside
    // another header's value would not count.
    EXPECT_NE(line.rfind("Bcc:", 0), 0u) << "no Bcc header, neither given nor injected";
    if (line.rfind("Subject: ", 0) == 0) {
      ++subjects;
      EXPECT_NE(line.find("=?UTF-8?B?"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(subjects, 1);
  EXPECT_NE(got.data.find("To: a@example.org\r\n"), std::string::npos);
  EXPECT_NE(got.data.find("Cc: b@example.org\r\n"), std::string::npos);
  // A space becomes %20, and the ü its two UTF-8 bytes, C3 and BC.
  EXPECT_NE(got.data.find("filename*=UTF-8''Bericht%20%C3%BCber%20Wien.txt"), std::string::npos);
  // The body's base64 decodes to the text, its lone dot line included.
  const std::size_t bodyStart = got.data.find("base64\r\n\r\n");
  ASSERT_NE(bodyStart, std::string::npos);
  // The searched text is 10 characters long, so the content starts at bodyStart + 10 and runs to
  // the line break before the next MIME boundary.
  const std::string encoded = got.data.substr(bodyStart + 10, got.data.find("\r\n--", bodyStart) - bodyStart - 10);
  QByteArray joined;
  // The cut above leaves off the final CRLF; without adding it again, Lines would drop the last
  // piece of base64.
  for (const std::string& line : Lines(encoded + "\r\n")) joined += QByteArray::fromStdString(line);
  EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(joined)), mail.body);
}

TEST_F(SmtpTest, TheSendIsRefusedWithoutVerifiedTlsOrTheRightLoginOrPlainAddresses) {
  {
    mailtest::LoopbackSmtpServer server("station@example.org", "geheim");
    CZavImap untrusted = Backend(server, u"geheim"_qs, false);
    QString error;
    EXPECT_FALSE(untrusted.SendMail(Mail(), &error)) << "a certificate nobody vouches for";
    EXPECT_FALSE(error.isEmpty());
    // As on a system without certificates: the client gives up after STARTTLS.
    CZavImap unchecked = Backend(server, u"geheim"_qs, false);
    unchecked.SetCaFile(dir.filePath(u"no-such-ca.pem"_qs));
    error.clear();
    EXPECT_FALSE(unchecked.SendMail(Mail(), &error)) << "no certificate to check the server's against";
    EXPECT_FALSE(error.isEmpty());
    // The certificate is trusted here, so the password is the only thing wrong.
    CZavImap wrong = Backend(server, u"falsch"_qs);
    EXPECT_FALSE(wrong.SendMail(Mail()));
    OutgoingMail injected = Mail();
    // Set between the angle brackets of a RCPT command, this text would close the first address
    // and open a second command.
    injected.to = {u"a@example.org>\r\nRCPT TO:<victim@example.net"_qs};
    EXPECT_FALSE(Backend(server).SendMail(injected, &error));
    // Checked once after the four attempts, as they all went to the same server.
    EXPECT_TRUE(server.Mails().empty());
  }
  {
    // A server that offers no TLS: the login never goes out in the clear.
    mailtest::LoopbackSmtpServer plain("station@example.org", "geheim", false);
    EXPECT_FALSE(Backend(plain).SendMail(Mail()));
    const std::vector<std::string> commands = plain.Commands();
    // Whole entries are compared, so this counts the commands that the server lists by the bare
    // verb.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::string("AUTH")), 0);
    EXPECT_TRUE(plain.Mails().empty());
  }
  // Password and mailbox are missing. No server is started, so the refusal has to come from the
  // account's own data.
  CZavImap incomplete(MailAccount{u"localhost"_qs, u"u"_qs, QString(), u"u@example.org"_qs, QString()});
  QString error;
  EXPECT_FALSE(incomplete.SendMail(Mail(), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(SmtpTest, AServerThatHangsUpDuringALargeMailFailsTheSendAndNothingElse) {
  mailtest::LoopbackSmtpServer server("station@example.org", "geheim");
  server.HangUpDuringData(4096);
  OutgoingMail mail = Mail();
  // 8 << 20 is 8,388,608 characters, far beyond the 4096 at which the server hangs up, so the
  // client still has much to write when the connection goes.
  mail.body = QString(8 << 20, u'x');
  QString error;
  EXPECT_FALSE(Backend(server).SendMail(mail, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(server.Mails().empty());
}

// The literal given is Ablage\Nevo with one backslash; the account holds it with two.
TEST(ZavImap, TheMailboxKeepsItsBackslashesDoubled) {
  CZavImap backend(MailAccount{u"h"_qs, u"u"_qs, u"p"_qs, u"f@example.org"_qs, u"Ablage\\Nevo"_qs});
  EXPECT_EQ(backend.Account().mailbox, u"Ablage\\\\Nevo"_qs);
  EXPECT_TRUE(backend.IsConfigured());
  backend.LogoffAndClear();
  EXPECT_FALSE(backend.IsConfigured());
}

} // namespace
