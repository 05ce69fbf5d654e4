// Mails read from an IMAP server of the test on loopback (TLS verified):
// found by their Message-ID, read into the mail record with bodies,
// recipients and attachments, the seen flag set only in the configured
// mailbox, attachments saved as private files, and the refusals.
#include "LoopbackImapServer.h"
#include "Mail/ImapReplies.h"
#include "Mail/ImapSession.h"
#include "Mail/MimeParser.h"
#include "Mail/ZavImap.h"

#include "../../utility/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The alternative part b2 lies inside the mixed part b1, so the bodies are found only by
// descending a level. The soft break joins um= and gebrochen to umgebrochen. The HTML literal is
// split after \x9F because a hex escape takes in the hex digits that follow and would swallow the
// e. The attachment carries two names, and the tests expect filename*, not x.pdf.
const std::string kMail =
    "From: =?UTF-8?B?SsO8cmdlbiBNw7xsbGVy?= <j@example.org>\r\n"
    "To: a@example.org, Erika Mustermann <b@example.org>\r\n"
    "Cc: c@example.org\r\n"
    "Subject: =?UTF-8?Q?Wahl_in_=C3=96sterreich?=\r\n"
    "Date: Tue, 05 Mar 2024 14:07:00 +0000\r\n"
    "Message-ID: <m1@example.org>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
    "\r\n"
    "--b1\r\n"
    "Content-Type: multipart/alternative; boundary=\"b2\"\r\n"
    "\r\n"
    "--b2\r\n"
    "Content-Type: text/plain; charset=ISO-8859-1\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "Gr=FC=DFe aus Wien, eine lange Zeile, die weich um=\r\n"
    "gebrochen ist.\r\n"
    "--b2\r\n"
    "Content-Type: text/html; charset=UTF-8\r\n"
    "\r\n"
    "<p>Gr\xC3\xBC\xC3\x9F" "e</p>\r\n"
    "--b2--\r\n"
    "--b1\r\n"
    "Content-Type: application/pdf; name=\"x.pdf\"\r\n"
    "Content-Disposition: attachment; filename*=UTF-8''Bericht%20%C3%BCber.pdf\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "UERGIGJ5dGVz\r\n"
    "--b1--\r\n";

class ImapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The same Message-ID lies in two mailboxes under different UIDs, 7 and 3, so the seen flags
    // tell which copy was read.
    server.Store("INBOX", {7, "<m1@example.org>", kMail, false});
    server.Store("Ablage\\Nevo", {3, "<m1@example.org>", kMail, false});
  }
  // With trust false no CA file is set, so nothing vouches for the self-signed certificate and the
  // connection has to fail. The callback holds the fixture's address and not the back-end's, so
  // returning the object by value leaves it valid.
  CZavImap Backend(const QString& password = u"geheim"_qs, bool trust = true) {
    CZavImap backend(MailAccount{u"localhost"_qs, u"station@example.org"_qs, password, u"station@example.org"_qs,
                                 u"INBOX"_qs});
    backend.SetImapPort(server.Port(), true);
    if (trust) backend.SetCaFile(QString::fromStdString(server.WriteCaFile(dir.path().toStdString())));
    backend.notify = [this](UINT id, const QStringList&) { told.push_back(id); };
    return backend;
  }
  bool Searched() {
    for (const std::string& command : server.Commands())
      if (command.find("SEARCH") != std::string::npos) return true;
    return false;
  }
  QTemporaryDir dir;
  mailtest::LoopbackImapServer server{"station@example.org", "geheim"};
  std::vector<UINT> told; // the messages the back-end showed
};

TEST_F(ImapTest, AMailIsFoundByItsIdAndReadIntoTheRecord) {
  CZavImap backend = Backend();
  const EMailData mail = backend.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true);
  // emailConnection marks success in these tests: IMAP for a mail that was read, empty otherwise.
  // Stopping here shows LastError instead of a run of failing fields.
  ASSERT_EQ(mail.emailConnection, u"IMAP"_qs) << backend.LastError().toStdString();
  EXPECT_EQ(mail.messageId, u"<m1@example.org>"_qs);
  EXPECT_EQ(mail.from, u"Jürgen Müller <j@example.org>"_qs);
  EXPECT_EQ(mail.subject, u"Wahl in Österreich"_qs);
  EXPECT_EQ(mail.to, (QStringList{u"a@example.org"_qs, u"Erika Mustermann <b@example.org>"_qs}));
  EXPECT_EQ(mail.GetCcText(), u"c@example.org"_qs);
  EXPECT_EQ(mail.body, u"Grüße aus Wien, eine lange Zeile, die weich umgebrochen ist."_qs);
  EXPECT_EQ(mail.htmlBody.trimmed(), u"<p>Grüße</p>"_qs);
  EXPECT_FALSE(mail.sentDate.isEmpty());
  ASSERT_EQ(mail.attachments.size(), 1u);
  EXPECT_EQ(mail.attachments[0].fileName, u"Bericht über.pdf"_qs);
  EXPECT_TRUE(server.Seen("INBOX", 7)) << "the configured mailbox's mail is read";

  const QString file = backend.OpenAttachment(&mail, 0);
  ASSERT_FALSE(file.isEmpty()) << backend.LastError().toStdString();
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("PDF bytes"));
  struct stat info{};
  ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &info), 0);
  // st_mode also holds the file type; the mask leaves the permission bits, which must give read
  // and write to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  QFile::remove(file);
  EXPECT_TRUE(backend.OpenAttachment(&mail, 5).isEmpty());
  EXPECT_TRUE(backend.OpenAttachment(nullptr, 0).isEmpty());
}

// No private folder to write the attachment to (its place taken by a file):
// nothing is opened and the user is told which attachment of which mail.
TEST_F(ImapTest, AnAttachmentThatCannotBeWrittenIsReported) {
  CZavImap backend = Backend();
  std::vector<QStringList> arguments;
  backend.notify = [&](UINT id, const QStringList& args) {
    told.push_back(id);
    arguments.push_back(args);
  };
  const EMailData mail = backend.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true);
  ASSERT_EQ(mail.attachments.size(), 1u) << backend.LastError().toStdString();
  const QByteArray oldTemp = qgetenv("TMPDIR");
  // qgetenv returns an empty array for an unset variable as well as for an empty one, so this flag
  // decides whether the variable is put back or removed.
  const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
  // The name is Zav- and the numeric user id, so Zav-1000 for user 1000. A plain file of that name
  // inside the new TMPDIR keeps a folder from being created there.
  QFile blocker(dir.filePath(u"Zav-"_qs + QString::number(::getuid())));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("TMPDIR", dir.path().toLocal8Bit());
  const QString file = backend.OpenAttachment(&mail, 0);
  // Put back before the checks, because a failing ASSERT returns at once and would leave the
  // changed variable to later tests of the process.
  if (hadTemp) qputenv("TMPDIR", oldTemp);
  else qunsetenv("TMPDIR");
  EXPECT_TRUE(file.isEmpty());
  EXPECT_FALSE(backend.LastError().isEmpty());
  EXPECT_EQ(told, std::vector<UINT>{979});
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_EQ(arguments[0], (QStringList{u"Bericht über.pdf"_qs, u"<m1@example.org>"_qs}));
}

TEST_F(ImapTest, AMailOfAnotherMailboxKeepsItsFlagAndTheMailboxItsBackslash) {
  CZavImap backend = Backend();
  const EMailData mail = backend.GetMessageData(u"<m1@example.org>"_qs, u"Ablage\\Nevo"_qs, true);
  ASSERT_EQ(mail.emailConnection, u"IMAP"_qs) << backend.LastError().toStdString();
  // The request names the mailbox with one backslash and the record holds it with two; C++
  // escaping doubles both in the literals.
  EXPECT_EQ(mail.mailbox, u"Ablage\\\\Nevo"_qs);
  EXPECT_FALSE(server.Seen("Ablage\\Nevo", 3));
}

TEST_F(ImapTest, UnknownIdsHostileIdsAndFailedLoginsFindNothing) {
  CZavImap backend = Backend();
  EMailData none = backend.GetMessageData(u"<gibt-es-nicht@example.org>"_qs, u"INBOX"_qs, true);
  EXPECT_TRUE(none.emailConnection.isEmpty());
  EXPECT_TRUE(none.messageId.isEmpty());

  CZavImap fresh = Backend();
  const qsizetype before = static_cast<qsizetype>(server.Commands().size());
  // The id carries a quote and a line break: put into a quoted SEARCH argument as it stands, it
  // would end the string and start a second command, A9 LOGOUT. It has to be turned away before
  // anything is written to the connection.
  EMailData hostile = fresh.GetMessageData(u"<x@y>\" ALL\r\nA9 LOGOUT"_qs, u"INBOX"_qs, true);
  EXPECT_TRUE(hostile.emailConnection.isEmpty());
  EXPECT_EQ(static_cast<qsizetype>(server.Commands().size()), before) << "nothing was sent";
  EXPECT_FALSE(IsPlainMessageId(u"<a\"b@c>"_qs));
  EXPECT_TRUE(IsPlainMessageId(u"<m1@example.org>"_qs));

  EXPECT_TRUE(told.empty()) << "a mail not found is no logon failure";
  CZavImap wrong = Backend(u"falsch"_qs);
  EXPECT_TRUE(wrong.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true).emailConnection.isEmpty());
  EXPECT_FALSE(wrong.CanFetch()) << "a failed login stops fetching";
  EXPECT_EQ(told, std::vector<UINT>{981}) << "the refused login is told once";
  wrong.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true);
  EXPECT_EQ(told, std::vector<UINT>{981}) << "a second failure is silent";
  // Account() supplies the current settings; Setup with the corrected password lifts the stop left
  // by the refused login, so the same object reads the mail again.
  MailAccount changed = wrong.Account();
  changed.password = u"geheim"_qs;
  changed.mailbox = u"INBOX"_qs;
  wrong.Setup(changed);
  EXPECT_TRUE(wrong.CanFetch()) << "until the password changes";
  EXPECT_EQ(wrong.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true).emailConnection, u"IMAP"_qs);

  told.clear();
  CZavImap untrusted = Backend(u"geheim"_qs, false);
  EXPECT_TRUE(untrusted.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true).emailConnection.isEmpty());
  EXPECT_FALSE(untrusted.LastError().isEmpty());
  EXPECT_EQ(told, std::vector<UINT>{980}) << "a server that cannot be trusted is not reached";
}

// [USERTYPE] USE_IMAP_HEADERS 1 finds the mail by its header field where
// the server's search would be asked otherwise, and leaves the other mails'
// seen flags alone; the mailbox names are the selectable ones, decoded.
TEST_F(ImapTest, TheHeaderScanFindsTheMailAndTheMailboxesAreListed) {
  SettingsSandbox settings;
  settings.WriteIni("[USERTYPE]\nUSE_IMAP_HEADERS=1\n");
  server.Store("INBOX", {9, "<anders@example.org>", "Message-ID: <anders@example.org>\r\nSubject: x\r\n\r\nText\r\n", false});
  // The server is given the wanted id, with a trailing space, for a message whose text has no
  // Message-ID line. The header field it reports is therefore empty, and the scan must pass the
  // mail over although the stored id resembles the wanted one.
  server.Store("INBOX", {8, "<m1@example.org> ", "Subject: ohne Kennung\r\n\r\nText\r\n", false});
  CZavImap backend = Backend();
  const EMailData mail = backend.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true);
  ASSERT_EQ(mail.emailConnection, u"IMAP"_qs) << backend.LastError().toStdString();
  EXPECT_EQ(mail.subject, u"Wahl in Österreich"_qs);
  EXPECT_FALSE(Searched()) << "the headers were read, not searched";
  EXPECT_FALSE(server.Seen("INBOX", 9)) << "the scan reads no mail";
  EXPECT_FALSE(server.Seen("INBOX", 8));
  EXPECT_TRUE(backend.GetMessageData(u"<fehlt@example.org>"_qs, u"INBOX"_qs, true).emailConnection.isEmpty());

  // Stored under its wire name in modified UTF-7: &APw- holds the base64 of the bytes 00 FC, which
  // is ü, so the list must show Entwürfe.
  server.Store("Entw&APw-rfe", {1, "<e@example.org>", "Message-ID: <e@example.org>\r\n\r\n", false});
  server.AddFolderOnly("Archiv");
  // Archiv is absent from the result because the server lists it as a folder that cannot be
  // selected.
  EXPECT_EQ(backend.GetMailboxNames(), (QStringList{u"Ablage\\Nevo"_qs, u"Entwürfe"_qs, u"INBOX"_qs}));
  EXPECT_TRUE(told.empty());
  CZavImap wrong = Backend(u"falsch"_qs);
  EXPECT_TRUE(wrong.GetMailboxNames().isEmpty());
  EXPECT_EQ(told, std::vector<UINT>{981});
  EXPECT_EQ(Backend(u""_qs).GetMailboxNames(), QStringList{}) << "nothing asked without a password";
}

// A private mail server is reached by the settings alone: [ZAV] IMAPSSL
// names its port, and [NETWORK] CAFILE the certificate it is trusted by;
// without that file only the system's trust store counts, which does not
// know the server.
TEST_F(ImapTest, APrivateServerIsReachedByItsPortAndCertificateFileFromTheSettings) {
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  const std::string ca = server.WriteCaFile(dir.path().toStdString());
  const std::string port = "[ZAV]\nIMAPSSL=" + std::to_string(server.Port()) + "\n";
  {
    SettingsSandbox settings;
    settings.WriteIni(port + "[NETWORK]\nCAFILE=" + ca + "\n");
    // Neither SetImapPort nor SetCaFile is called, so port and certificate can reach the object
    // from the settings alone.
    CZavImap imap(account);
    const EMailData mail = imap.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true);
    EXPECT_EQ(mail.emailConnection, u"IMAP"_qs) << imap.LastError().toStdString();
  }
  {
    SettingsSandbox settings;
    settings.WriteIni(port);
    CZavImap imap(account);
    imap.notify = [this](UINT id, const QStringList&) { told.push_back(id); };
    EXPECT_TRUE(imap.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, true).emailConnection.isEmpty());
    EXPECT_EQ(told, std::vector<UINT>{980}) << "the system's trust store does not know the test's certificate";
  }
}

TEST(ImapReplies, HeaderFetchesAreReadByTheirLiteralsAndNamesDecoded) {
  // A literal holding what looks like a response is header text, not a response.
  const QByteArray raw = "* 1 FETCH (UID 5 BODY[HEADER.FIELDS (MESSAGE-ID)] {52}\r\n"
                         "Message-ID:\r\n <a@b>\r\n* 2 FETCH (UID 6 BODY[] {1}\r\n\r\n)\r\n"
                         "* 3 FETCH (BODY[HEADER.FIELDS (MESSAGE-ID)] \"x\")\r\n"
                         "A1 OK done\r\n";
  // The literal's 52 bytes are 13 for the folded field's first line, 8 for its second, 29 for the
  // line resembling a response and 2 for the empty line. The third response has no UID and a
  // quoted string instead of a literal, so one entry remains.
  const std::vector<FetchedHeader> mails = HeaderFetchReply(raw);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].uid, 5);
  EXPECT_EQ(MessageIdOfHeader(mails[0].header), QByteArray("<a@b>")) << "the folded field unfolded";
  EXPECT_TRUE(HeaderFetchReply("* 1 FETCH (UID 5 BODY[HEADER] {999}\r\nkurz)\r\n").empty()) << "a literal cut short";
  // In the encoded name &- stands for a plain ampersand, and 2DzfAA holds D83C DF00, the surrogate
  // pair of U+1F300. Encoding the result must give the same bytes back.
  EXPECT_EQ(DecodeMailboxName("Entw&APw-rfe &- &2DzfAA-"), u"Entwürfe & 🌀"_qs);
  EXPECT_EQ(EncodeMailboxName(u"Entwürfe & 🌀"_qs), QByteArray("Entw&APw-rfe &- &2DzfAA-"));
  // The \Noselect entry is dropped, NIL is accepted in place of a hierarchy delimiter, and the
  // escaped quotes inside the name are undone.
  EXPECT_EQ(ListReplyNames("* LIST (\\Noselect) \"/\" Archiv\r\n* LIST () NIL \"A \\\"B\\\"\"\r\n"),
            QStringList{u"A \"B\""_qs});
}

TEST(MimeParser, HeaderWordsAndTransferEncodings) {
  // White space between two adjacent encoded words is dropped, so Ö and st join to Öst, while the
  // spaces beside plain text stay. In Q encoding an underscore is a space. An unknown charset does
  // not lose the word: QUJD still reads as ABC.
  struct Case {
    QByteArray raw;
    QString decoded;
  } cases[] = {{"=?ISO-8859-1?Q?Gr=FC=DFe?=", u"Grüße"_qs},
               {"=?UTF-8?B?w5Y=?= =?UTF-8?B?c3Q=?=", u"Öst"_qs},
               {"plain =?UTF-8?Q?a_b?= end", u"plain a b end"_qs},
               {"=?x-unknown?B?QUJD?=", u"ABC"_qs}};
  for (const Case& c : cases) EXPECT_EQ(DecodeHeaderWords(c.raw), c.decoded) << c.raw.toStdString();
  // A malformed message gives what could be read.
  const ParsedMail broken = ParseMimeMessage("Subject: x\r\nContent-Type: multipart/mixed\r\n\r\nno boundary");
  // The multipart type names no boundary, so the body cannot be split; the subject is still read
  // and no attachment is made up.
  EXPECT_EQ(broken.data.subject, u"x"_qs);
  EXPECT_TRUE(broken.data.attachments.empty());
  EXPECT_EQ(ParseMimeMessage("Subject: a\r\n b\r\n\r\nText").data.subject, u"a b"_qs) << "folded";
}

} // namespace
