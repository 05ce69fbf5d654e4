// Received mails sent on: the forward's body by the mail's kinds of body,
// a forward read from an IMAP server of the test and sent by SMTP with its
// attachment, and the desktop's mail program given the HTML as a page.
#include "LoopbackImapServer.h"
#include "LoopbackSmtpServer.h"
#include "Mail/MailForward.h"
#include "Mail/MimeParser.h"
#include "Mail/ZavEmailConnection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The subject carries a line end followed by what would be a header, so every mail built from this
// one also shows whether the subject stays on one line. Either body may be passed empty to stand
// for a mail that lacks that kind.
EMailData Received(const QString& plain, const QString& html) {
  EMailData mail;
  mail.emailConnection = QStringLiteral("IMAP");
  mail.messageId = QStringLiteral("<m1@example.org>");
  mail.subject = QStringLiteral("Wahl\r\nBcc: victim@example.net");
  mail.body = plain;
  mail.htmlBody = html;
  return mail;
}

// The HTML form of the message is escaped here, by the caller: "A < B" becomes "A &lt; B". The
// prefix ends in a blank of its own, which matters for the subject.
MailForward Forward(const QString& message) {
  MailForward forward;
  forward.to = {QStringLiteral("a@example.org")};
  forward.subjectPrefix = QStringLiteral("Nevo: ");
  forward.messagePlain = message;
  forward.messageHtml = message.toHtmlEscaped();
  return forward;
}

// An HTML body decides for HTML, even beside a plain one. The message goes in front, parted by
// <hr> in HTML and by a blank and a line end in plain text. In "both with message" the alternative
// is "A < B", the separator and the mail's own "Text"; where the mail has no plain body, the text
// is drawn from its HTML, with &uuml; turned into ü. A plain mail has no alternative.
TEST(MailForward, AnHtmlMailGoesOnAsHtmlWithAPlainAlternativeAndThePlainOneAsPlainText) {
  struct Case {
    const char* name;
    QString plain, html, message;
    // The underscore is there because html already names the input field.
    bool html_;
    QString body, alternative;
  } cases[] = {
      {"plain only", u"Text"_qs, {}, {}, false, u"Text"_qs, {}},
      {"plain with message", u"Text"_qs, {}, u"Bitte lesen"_qs, false, u"Bitte lesen \r\nText"_qs, {}},
      {"html only", {}, u"<p>Gr&uuml;&szlig;e</p>"_qs, {}, true, u"<p>Gr&uuml;&szlig;e</p>"_qs, u"Grüße"_qs},
      {"both with message", u"Text"_qs, u"<b>Text</b>"_qs, u"A < B"_qs, true, u"A &lt; B<hr><b>Text</b>"_qs,
       u"A < B \r\nText"_qs},
      {"page with message", {}, u"<HTML><BODY class=\"x\"><b>Text</b></BODY></HTML>"_qs, u"Bitte"_qs, true,
       u"<HTML><BODY class=\"x\">Bitte<hr><b>Text</b></BODY></HTML>"_qs, u"Bitte \r\nText"_qs},
  };
  for (const Case& c : cases) {
    const OutgoingMail mail = BuildForwardMail(Received(c.plain, c.html), Forward(c.message), {});
    EXPECT_EQ(mail.html, c.html_) << c.name;
    EXPECT_EQ(mail.body, c.body) << c.name;
    EXPECT_EQ(mail.plainAlternative, c.alternative) << c.name;
    EXPECT_EQ(mail.subject, u"Nevo: Wahl Bcc: victim@example.net"_qs) << c.name;
    EXPECT_EQ(mail.to, QStringList{u"a@example.org"_qs}) << c.name;
  }
}

// A subject that is set drops the prefix as well as the mail's own subject, yet its line ends are
// still folded into a blank. In a page, the text goes right after the opening body tag, whatever
// its case or attributes. The name must end there, so <bodyguard> does not count, and without a
// closing bracket there is no tag; in both cases the text goes to the very front.
TEST(MailForward, TheSubjectAndWhereTheMessageGoesInAPage) {
  const struct {
    const char* name;
    QString subject, expected;
  } subjects[] = {
      {"none set: prefix, a blank (one, with the prefix's own), the mail's", {}, u"Nevo: Wahl Bcc: victim@example.net"_qs},
      {"set: it replaces the mail's", u"Bitte lesen"_qs, u"Bitte lesen"_qs},
      {"set, with a line end", u"Neu\r\nBcc: x@example.net"_qs, u"Neu Bcc: x@example.net"_qs},
  };
  for (const auto& c : subjects) {
    MailForward forward = Forward({});
    forward.subject = c.subject;
    EXPECT_EQ(ForwardSubject(Received({}, {}), forward), c.expected) << c.name;
  }
  const struct {
    const char* name;
    QString html, expected;
  } pages[] = {
      {"capital tag with attributes", u"<html><BODY class=\"a\" bgcolor=white>x</BODY>"_qs,
       u"<html><BODY class=\"a\" bgcolor=white>N<hr>x</BODY>"_qs},
      {"plain tag", u"<body>x</body>"_qs, u"<body>N<hr>x</body>"_qs},
      {"no body tag", u"<p>x</p>"_qs, u"N<hr><p>x</p>"_qs},
      {"a word that only starts so", u"<bodyguard>x"_qs, u"N<hr><bodyguard>x"_qs},
      {"an unclosed tag", u"<body class=x"_qs, u"N<hr><body class=x"_qs},
  };
  for (const auto& c : pages) EXPECT_EQ(InsertTextIntoHTMLBodyBegin(c.html, u"N<hr>"_qs), c.expected) << c.name;
}

TEST(MailForward, ANewMailInTheHtmlFormatCarriesBothBodies) {
  OutgoingMail mail;
  mail.from = u"station@example.org"_qs;
  mail.to = {u"a@example.org"_qs};
  mail.subject = u"Treffer"_qs;
  mail.body = u"A < B\r\nzweite Zeile"_qs;
  MakeHtmlMail(mail);
  // A second conversion would escape the text again and turn &lt; into &amp;lt;.
  MakeHtmlMail(mail); // once HTML, it stays as it is
  EXPECT_TRUE(mail.html);
  // The less-than sign is escaped and the CR LF becomes a <br/>; the original text has to live on
  // as the plain alternative, which the parsed message shows below.
  EXPECT_EQ(mail.body, u"A &lt; B<br/>zweite Zeile"_qs);
  QByteArray message;
  QString error;
  ASSERT_TRUE(BuildMimeMessage(mail, message, error)) << error.toStdString();
  const ParsedMail parsed = ParseMimeMessage(message);
  // Bodies are compared trimmed, because a line end at the end of a part does not matter here.
  EXPECT_EQ(parsed.data.body.trimmed(), u"A < B\r\nzweite Zeile"_qs);
  EXPECT_EQ(parsed.data.htmlBody.trimmed(), u"A &lt; B<br/>zweite Zeile"_qs);
}

TEST(MailForward, TheMessageOfHtmlAndPlainAlternativesReadsBackAsBothBodies) {
  // The two bodies differ on purpose: "Text" can only come from the mail's own plain body, not
  // from converting the HTML.
  OutgoingMail mail = BuildForwardMail(Received(u"Text"_qs, u"<b>Grüße</b>"_qs), Forward({}), {});
  mail.from = u"station@example.org"_qs;
  QByteArray message;
  QString error;
  ASSERT_TRUE(BuildMimeMessage(mail, message, error)) << error.toStdString();
  const ParsedMail parsed = ParseMimeMessage(message);
  EXPECT_EQ(parsed.data.body.trimmed(), u"Text"_qs);
  EXPECT_EQ(parsed.data.htmlBody.trimmed(), u"<b>Grüße</b>"_qs);
  // The two alternatives are one body in two forms, so neither may turn up as an attachment.
  EXPECT_TRUE(parsed.data.attachments.empty());
}

const std::string kHtmlMail =
    "From: J <j@example.org>\r\n"
    "To: station@example.org\r\n"
    "Subject: =?UTF-8?Q?Wahl_in_=C3=96sterreich?=\r\n"
    "Message-ID: <m1@example.org>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
    "\r\n"
    "--b1\r\n"
    "Content-Type: text/html; charset=UTF-8\r\n"
    "\r\n"
    "<p>Gr\xC3\xBC\xC3\x9F" "e</p>\r\n"
    "--b1\r\n"
    "Content-Type: application/pdf\r\n"
    "Content-Disposition: attachment; filename=\"Bericht.pdf\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "UERGIGJ5dGVz\r\n"
    "--b1--\r\n";

TEST(MailForward, AForwardReadOverImapGoesBySmtpWithItsAttachmentAndAReplyWithout) {
  QTemporaryDir dir;
  mailtest::LoopbackImapServer imap("station@example.org", "geheim");
  mailtest::LoopbackSmtpServer smtp("station@example.org", "geheim");
  imap.Store("INBOX", {7, "<m1@example.org>", kHtmlMail, false});
  // One CA file that trusts both servers of the test.
  QByteArray bundle;
  // Each server writes its certificate into a folder of its own, so one file cannot replace the
  // other.
  ASSERT_TRUE(QDir(dir.path()).mkpath(u"i"_qs) && QDir(dir.path()).mkpath(u"s"_qs));
  for (const std::string& file : {imap.WriteCaFile(dir.filePath(u"i"_qs).toStdString()),
                                  smtp.WriteCaFile(dir.filePath(u"s"_qs).toStdString())}) {
    QFile part(QString::fromStdString(file));
    ASSERT_TRUE(part.open(QIODevice::ReadOnly)) << file;
    // The added line end keeps the end marker of one certificate and the begin marker of the next
    // on separate lines.
    bundle += part.readAll() + "\n";
  }
  const QString caFile = dir.filePath(u"bundle.pem"_qs);
  QFile out(caFile);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bundle);
  // Closing writes out what is still buffered; the client reads the file by its path later on.
  out.close();

  CZavEmailConnection connection(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(connection.Initialize(&account));
  // Ports and CA file are set after Initialize and before the first transfer. One client object
  // serves both directions, which is why a single CA file has to cover both servers.
  connection.Imap()->SetImapPort(imap.Port(), true);
  connection.Imap()->SetSmtpPort(smtp.Port());
  connection.Imap()->SetCaFile(caFile);
  const EMailData mail = connection.GetMessageData(u"<m1@example.org>"_qs, u"INBOX"_qs, false, true);
  ASSERT_EQ(mail.emailConnection, u"IMAP"_qs);
  ASSERT_EQ(mail.attachments.size(), 1u);

  MailForward forward = Forward(u"Zur Kenntnis"_qs);
  forward.withAttachments = true;
  QString error;
  ASSERT_TRUE(connection.ForwardMail(mail, forward, &error)) << error.toStdString();
  const std::vector<mailtest::ReceivedMail> mails = smtp.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].rcptTo, std::vector<std::string>{"a@example.org"});
  const ParsedMail sent = ParseMimeMessage(QByteArray::fromStdString(mails[0].data));
  // The encoded subject was decoded on receipt, given the prefix, and read back intact from the
  // mail that was sent.
  EXPECT_EQ(sent.data.subject, u"Nevo: Wahl in Österreich"_qs);
  // The mail's HTML has no body tag, so the message stands at the very front.
  EXPECT_EQ(sent.data.htmlBody.trimmed(), u"Zur Kenntnis<hr><p>Grüße</p>"_qs);
  EXPECT_FALSE(sent.data.body.contains(u'<')) << "no tags in the plain body";
  ASSERT_EQ(sent.data.attachments.size(), 1u);
  EXPECT_EQ(sent.data.attachments[0].fileName, u"Bericht.pdf"_qs);
  // The base64 text UERGIGJ5dGVz decodes to "PDF bytes", so the content survived being fetched,
  // encoded anew and sent.
  EXPECT_EQ(sent.attachmentData[0], QByteArray("PDF bytes"));
  // A reply takes the same path as a forward; it differs in its recipient and in leaving
  // withAttachments unset, although the mail passed in still has its attachment.
  MailForward reply = Forward({});
  reply.to = {u"j@example.org"_qs};
  ASSERT_TRUE(connection.ForwardMail(mail, reply, &error)) << error.toStdString();
  const ParsedMail replied = ParseMimeMessage(QByteArray::fromStdString(smtp.Mails().back().data));
  EXPECT_TRUE(replied.data.attachments.empty()) << "a reply carries no attachment";
}

TEST(MailForward, TheDesktopMailProgramGetsTheTextAndTheHtmlAsAnAttachedPage) {
  CZavEmailConnection desktop(u"MAPI"_qs);
  // The desktop route needs no account, so a null pointer is accepted here.
  ASSERT_TRUE(desktop.Initialize(nullptr));
  QStringList arguments;
  QString error;
  ASSERT_TRUE(desktop.ForwardMail(Received({}, u"<p>Gr&uuml;&szlig;e</p>"_qs), Forward(u"Bitte"_qs), &error,
                                  [&](const QStringList& started) {
                                    arguments = started;
                                    return true;
                                  }))
      << error.toStdString();
  const qsizetype body = arguments.indexOf(u"--body"_qs);
  ASSERT_GE(body, 0);
  // The mail has no plain body, so its text is drawn from the HTML and put behind the message.
  EXPECT_EQ(arguments[body + 1], u"Bitte \r\nGrüße"_qs);
  const qsizetype attach = arguments.indexOf(u"--attach"_qs);
  ASSERT_GE(attach, 0);
  QFile page(arguments[attach + 1]);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  // The page holds the mail's HTML untouched, entities included and without the message, which is
  // in the body argument.
  EXPECT_EQ(page.readAll(), QByteArray("<p>Gr&uuml;&szlig;e</p>"));
  EXPECT_EQ(page.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  page.close();
  // As with a long body, the file stays behind for the mail program, so the test removes it.
  QFile::remove(arguments[attach + 1]);

  // This type names neither IMAP nor MAPI, so there is nothing to send with and the call fails.
  CZavEmailConnection none(u"SMTP"_qs);
  EXPECT_FALSE(none.ForwardMail(Received(u"Text"_qs, {}), Forward({}), &error));
}

} // namespace
