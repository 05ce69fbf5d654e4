// A mail saved as a mail file (.eml) from the loopback IMAP server: the
// server's bytes unchanged, read back by the program's parser and by an
// independent one, its seen flag untouched, the failures (not found, too
// large, a file already there) and the names attachments are written under.
#include "LoopbackImapServer.h"
#include "Mail/AttachmentFileName.h"
#include "Mail/ImapSession.h"
#include "Mail/MimeParser.h"
#include "Mail/PrivateFile.h"
#include "Mail/ZavImap.h"
#include "server/mail/ImapListener.h"
#include "server/mail/MailFolder.h"
#include "server/mail/UserMailboxes.h"
#include "support/SelfSignedCertificate.h"

#include "../../utility/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <fstream>

namespace {

// An attachment, a picture the HTML body shows by its content id, and a subject beyond ASCII.
const std::string kMail =
    "From: Redaktion <r@example.org>\r\n"
    "To: station@example.org\r\n"
    "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=\r\n"
    "Message-ID: <eml1@example.org>\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed; boundary=\"m\"\r\n"
    "\r\n"
    "--m\r\n"
    "Content-Type: multipart/related; boundary=\"r\"\r\n"
    "\r\n"
    "--r\r\n"
    "Content-Type: text/html; charset=UTF-8\r\n"
    "\r\n"
    "<p>Bild: <img src=\"cid:logo@example.org\"></p>\r\n"
    "--r\r\n"
    "Content-Type: image/png\r\n"
    "Content-ID: <logo@example.org>\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "iVBORw0KGgo=\r\n"
    "--r--\r\n"
    "--m\r\n"
    "Content-Type: application/pdf; name=\"Bericht.pdf\"\r\n"
    "Content-Disposition: attachment; filename=\"Bericht.pdf\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "UERGIGJ5dGVz\r\n"
    "--m--\r\n";

// Each test gets a fresh object of this class, and so its own server, temporary folder and
// settings; nothing stored or marked in one test is seen by the next.
class MailFileTest : public ::testing::Test {
 protected:
  // Number 5 is how the tests later ask for this mail's seen flag, and the closing false stores it
  // as unread.
  void SetUp() override { server.Store("INBOX", {5, "<eml1@example.org>", kMail, false}); }
  // Builds a client for the fixture's server. The port and the CA file have to be set before the
  // first transfer, since the port changes with each server and its certificate is known to no
  // public authority. The notify callback does nothing, so the tests look for failures in the
  // return values and in LastError.
  CZavImap Backend() {
    CZavImap backend(MailAccount{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                                 u"INBOX"_qs});
    backend.SetImapPort(server.Port(), true);
    backend.SetCaFile(QString::fromStdString(server.WriteCaFile(dir.path().toStdString())));
    backend.notify = [](UINT, const QStringList&) {};
    return backend;
  }
  // A file that cannot be opened reads as empty, so a comparison with the expected bytes fails
  // instead of the test breaking off.
  QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // By the IMAP standard, fetching BODY[] sets the seen flag and fetching BODY.PEEK[] does not.
  // The peeking form does not contain the text BODY[] at all, so a command such as FETCH 5 BODY[]
  // gives true and FETCH 5 BODY.PEEK[] gives false.
  bool WholeMailFetchedWithoutPeek() {
    for (const std::string& command : server.Commands())
      if (command.find("BODY[]") != std::string::npos && command.find("PEEK") == std::string::npos) return true;
    return false;
  }

  // Members are destroyed in reverse order: the server goes first, then the folder with the CA
  // file and saved mails, and the settings last.
  SettingsSandbox settings;
  QTemporaryDir dir;
  mailtest::LoopbackImapServer server{"station@example.org", "geheim"};
};

TEST_F(MailFileTest, TheSavedMailIsTheServersBytesReadableByBothParsersAndStaysUnread) {
  CZavImap imap = Backend();
  EXPECT_TRUE(imap.FindMessage(u"<eml1@example.org>"_qs, u"INBOX"_qs));
  const QString path = imap.SaveHitToMsg(u"<eml1@example.org>"_qs, u"INBOX"_qs);
  ASSERT_FALSE(path.isEmpty()) << imap.LastError().toStdString();
  EXPECT_TRUE(path.endsWith(u".eml"_qs));
  // The file name comes from the decoded subject: in the header's Q encoding =C3=BC is ü and an
  // underscore is a blank. Only the beginning is compared, which leaves room for a number after
  // it.
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(u"Grüße aus Köln"_qs)) << path.toStdString();
  const QByteArray bytes = Read(path);
  // The comparison covers length and line ends, so CR LF turned into LF or a lost last line end
  // would fail here.
  EXPECT_EQ(bytes.toStdString(), kMail);
  struct stat st {};
  ASSERT_EQ(::stat(path.toUtf8().constData(), &st), 0);
  // The mode also holds the file type, so it is masked down to the permission bits: the owner may
  // read and write, nobody else anything.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const ParsedMail parsed = ParseMimeMessage(bytes);
  EXPECT_EQ(parsed.data.subject, u"Grüße aus Köln"_qs);
  // The embedded picture counts as an attachment to this parser and is told apart by its content
  // id. The order is that of the parts in the mail.
  ASSERT_EQ(parsed.data.attachments.size(), 2u);
  EXPECT_EQ(parsed.data.attachments[0].contentId, u"logo@example.org"_qs);
  EXPECT_EQ(parsed.data.attachments[1].fileName, u"Bericht.pdf"_qs);

  // A reader that shares nothing with the program's.
  const QString python = QStandardPaths::findExecutable(u"python3"_qs);
  // Without python3 on the machine this cross-check is left out and the test can still pass.
  if (!python.isEmpty()) {
    QProcess reader;
    reader.start(python, {u"-c"_qs, u"import email,email.policy,sys\n"
                                    "m=email.message_from_binary_file(open(sys.argv[1],'rb'),policy=email.policy.default)\n"
                                    "print(m['subject']);print(m['message-id'])\n"
                                    "print(','.join(p.get_content_type() for p in m.walk()))\n"
                                    "print([a.get_filename() for a in m.iter_attachments()])"_qs,
                                    path});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n');
    // The script prints four lines, and the line end of the last one adds an empty fifth element,
    // hence at least four.
    ASSERT_GE(lines.size(), 4) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], u"Grüße aus Köln"_qs);
    EXPECT_EQ(lines[1], u"<eml1@example.org>"_qs);
    EXPECT_EQ(lines[2], u"multipart/mixed,multipart/related,text/html,image/png,application/pdf"_qs);
    // This reader lists only the PDF: it takes the multipart/related part for the body, so the
    // picture within is no attachment to it.
    EXPECT_EQ(lines[3], u"['Bericht.pdf']"_qs);
  }

  // Opening saves again and hands the file on; neither marks the mail read.
  QStringList opened;
  QString openedPath;
  // The lambda notes the path and, by the comma, returns true, which stands for a desktop that
  // took the file.
  EXPECT_TRUE(imap.OpenMail(u"<eml1@example.org>"_qs, u"INBOX"_qs,
                            [&](const QString& file) { return opened << file, true; }, &openedPath));
  // The callback ran exactly once, and with the same path that the out parameter reports.
  EXPECT_EQ(opened, QStringList{openedPath});
  EXPECT_NE(openedPath, path); // a second file of its own, not the first overwritten
  EXPECT_EQ(Read(openedPath).toStdString(), kMail);
  EXPECT_FALSE(server.Seen("INBOX", 5));
  // The flag alone would not reveal a mark that was set and taken back again, so the commands are
  // checked as well.
  EXPECT_FALSE(WholeMailFetchedWithoutPeek());
}

TEST_F(MailFileTest, AMissingMailATooLargeOneAndATakenPathAreFailures) {
  CZavImap imap = Backend();
  EXPECT_FALSE(imap.FindMessage(u"<fehlt@example.org>"_qs, u"INBOX"_qs));
  EXPECT_TRUE(imap.SaveHitToMsg(u"<fehlt@example.org>"_qs, u"INBOX"_qs).isEmpty());
  EXPECT_FALSE(imap.LastError().isEmpty());
  bool handedOn = false;
  // The lambda would return true if it were called, so the failure can only come from the missing
  // mail and not from a refused hand-over.
  EXPECT_FALSE(imap.OpenMail(u"<fehlt@example.org>"_qs, u"INBOX"_qs, [&](const QString&) { return handedOn = true; }));
  EXPECT_FALSE(handedOn);

  // A desktop without a handler for mail files is a failure too.
  EXPECT_FALSE(imap.OpenMail(u"<eml1@example.org>"_qs, u"INBOX"_qs, [](const QString&) { return false; }));

  // A file already at the drop path is neither overwritten nor followed.
  const QString taken = dir.filePath(u"taken.eml"_qs);
  // The first write creates the file, and the second must fail because it exists; the old content
  // is checked below, after the save has failed on it too.
  ASSERT_TRUE(WritePrivateFileAt(taken, "alt"));
  EXPECT_FALSE(WritePrivateFileAt(taken, "neu"));
  EXPECT_TRUE(imap.SaveHitToMsg(u"<eml1@example.org>"_qs, u"INBOX"_qs, taken).isEmpty());
  EXPECT_EQ(Read(taken), QByteArray("alt"));
  const QString fresh = dir.filePath(u"fresh.eml"_qs);
  // With a free path given, the mail goes to exactly that path, with no name made from the subject
  // and no number added.
  EXPECT_EQ(imap.SaveHitToMsg(u"<eml1@example.org>"_qs, u"INBOX"_qs, fresh), fresh);

  // Beyond the bound nothing is read: the size the server tells decides first.
  ImapEndpoint endpoint{u"localhost"_qs, server.Port(), true, u"station@example.org"_qs, u"geheim"_qs,
                        QString::fromStdString(server.WriteCaFile(dir.path().toStdString()))};
  // The session is used directly, beneath CZavImap, because the size bound is an argument of
  // PeekMessage.
  CImapSession session(endpoint);
  QByteArray message;
  // The bound is inclusive: for a mail of n bytes, n - 1 refuses it and leaves the output empty,
  // while n lets it through whole.
  EXPECT_FALSE(session.PeekMessage(u"INBOX"_qs, 5, static_cast<qint64>(kMail.size()) - 1, message));
  EXPECT_TRUE(message.isEmpty());
  EXPECT_TRUE(session.PeekMessage(u"INBOX"_qs, 5, static_cast<qint64>(kMail.size()), message));
  EXPECT_EQ(message.size(), static_cast<qsizetype>(kMail.size()));
  EXPECT_FALSE(server.Seen("INBOX", 5));
}

TEST_F(MailFileTest, ALargeMailAndOneWithALongLineArriveWhole) {
  // Five megabytes of base64 lines, then an HTML part of one 300 kB line.
  std::string large = "From: r@example.org\r\nSubject: Gross\r\nMessage-ID: <gross@example.org>\r\n"
                      "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"g\"\r\n\r\n--g\r\n"
                      "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n";
  // MIME allows base64 lines of at most 76 characters, so these are full ones. With CR LF each
  // adds 78 bytes, and the loop stops at the first size of five million or more.
  const std::string line(76, 'A');
  while (large.size() < 5'000'000) large += line + "\r\n";
  large += "--g\r\nContent-Type: text/html\r\n\r\n<p>" + std::string(300'000, 'x') + "</p>\r\n--g--\r\n";
  // The mail joins the one from SetUp in the same mailbox, under a number of its own.
  server.Store("INBOX", {6, "<gross@example.org>", large, false});
  CZavImap imap = Backend();
  const QString path = imap.SaveHitToMsg(u"<gross@example.org>"_qs, u"INBOX"_qs);
  ASSERT_FALSE(path.isEmpty()) << imap.LastError().toStdString();
  const QByteArray bytes = Read(path);
  EXPECT_EQ(bytes.size(), static_cast<qsizetype>(large.size()));
  // A plain comparison is used because EXPECT_EQ would print both texts, megabytes of them, on a
  // mismatch.
  EXPECT_TRUE(bytes.toStdString() == large);
  EXPECT_FALSE(server.Seen("INBOX", 6));
  // Both came by PEEK in a mailbox chosen read-only: no plain fetch whose mark is put back afterwards.
  EXPECT_FALSE(WholeMailFetchedWithoutPeek());
  // STORE is the command that changes flags, and SELECT opens a mailbox for writing where EXAMINE
  // opens it read-only. The blanks around SELECT match it as a command word between tag and
  // mailbox name.
  for (const std::string& command : server.Commands()) {
    EXPECT_EQ(command.find("STORE"), std::string::npos) << command;
    EXPECT_EQ(command.find(" SELECT "), std::string::npos) << command;
  }
}

// zavserver's mail folder served read-only: the program finds the mail by
// the id its hit carries, saves it whole, and reads it with the read mark
// asked for although the server keeps no marks.
TEST(MailFileFromServerTest, AFolderMailIsFoundByItsHitsIdSavedWholeAndReadFromTheReadOnlyMailbox) {
  SettingsSandbox settings;
  QTemporaryDir dir;
  const std::string folder = dir.filePath(u"mails"_qs).toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  // The unnamed stream is closed at the end of the statement, so the file is complete before
  // ReadMailFolder looks at it. The same holds for the second mail.
  std::ofstream(folder + "/1.eml", std::ios::binary) << kMail;
  // A mail with one line of 400 kB arrives whole as well.
  const std::string wide = "Message-ID: <breit@example.org>\r\nSubject: breit\r\nContent-Type: text/html\r\n\r\n<p>" +
                           std::string(400 * 1024, 'w') + "</p>\r\n";
  std::ofstream(folder + "/2.eml", std::ios::binary) << wide;
  std::map<std::string, std::vector<zav::server::FolderMail>> mails;
  mails["station"] = zav::server::ReadMailFolder(folder, {}, [](const std::string&) {});
  ASSERT_EQ(mails["station"].size(), 2u);
  // Attributes are texts of the form NAME=value, and "EMAILID=" is eight characters long, so the
  // value begins at position 8. It has to be taken here, as the mails are moved into the mailboxes
  // just below.
  std::string hitId;
  for (const std::string& field : zav::server::MailHit(mails["station"][0], "station").attributes)
    if (field.starts_with("EMAILID=")) hitId = field.substr(8);
  zav::server::CUserMailboxes boxes(
      std::move(mails), [](const std::string& u, const std::string& p) { return u == "station" && p == "geheim"; },
      [] { return std::int64_t{0}; });
  zavtest::SelfSignedCertificate identity;
  // Port 0 lets the system choose, and Port() tells the client which it was. The login callback
  // holds the mailboxes by reference, so they are declared before the listener and outlive it.
  zav::server::CImapListener listener("127.0.0.1", 0, identity.CertificatePem(), identity.PrivateKeyPem(),
                                      [&](const std::string& u, const std::string& p) { return boxes.Login(u, p); });

  // The user is the bare name here, since the password check above accepts exactly "station" and
  // the mailbox is kept under that key.
  CZavImap imap(MailAccount{u"localhost"_qs, u"station"_qs, u"geheim"_qs, u"station@example.org"_qs, u"INBOX"_qs});
  imap.SetImapPort(listener.Port(), true);
  imap.SetCaFile(QString::fromStdString(identity.WriteCertificateFile(dir.path().toStdString())));
  imap.notify = [](UINT, const QStringList&) {};
  const QString id = QString::fromStdString(hitId);
  EXPECT_TRUE(imap.FindMessage(id, u"INBOX"_qs)) << imap.LastError().toStdString();
  const QString path = imap.SaveHitToMsg(id, u"INBOX"_qs);
  ASSERT_FALSE(path.isEmpty()) << imap.LastError().toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), kMail);
  const QString widePath = imap.SaveHitToMsg(u"<breit@example.org>"_qs, u"INBOX"_qs);
  ASSERT_FALSE(widePath.isEmpty()) << imap.LastError().toStdString();
  EXPECT_EQ(QFileInfo(widePath).size(), static_cast<qint64>(wide.size()));
  const EMailData mail = imap.GetMessageData(id, u"INBOX"_qs, true);
  EXPECT_EQ(mail.subject, u"Grüße aus Köln"_qs);
}

// Forbidden characters become one underscore each, so the length stays: "Report: Q1/Q2*" loses
// colon, slash and star but keeps its blank, and the row of 18 symbols gives 18 underscores. The
// hyphen counts as forbidden too. Leading dots are replaced, which rules out ".." and hidden
// files, while the dot before an extension stays. An empty name becomes "Unknown", and 300
// characters are cut to 259.
TEST(AttachmentFileNameTest, NamesAreCleanedCutAndNeverEmpty) {
  const struct {
    QString given, written;
  } cases[] = {
      {u"Report: Q1/Q2*"_qs, u"Report_ Q1_Q2_"_qs},
      {u"Jahres-Bericht 2024.pdf"_qs, u"Jahres_Bericht 2024.pdf"_qs},
      {u"^&*-+=[]\\|;:\",<>/?"_qs, QString(18, u'_')},
      {u""_qs, u"Unknown"_qs},
      {u".."_qs, u"__"_qs},
      {u".profile"_qs, u"_profile"_qs},
      {u"a\nb\tc.txt"_qs, u"a_b_c.txt"_qs},
      {QString(300, u'x'), QString(259, u'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(AttachmentFileName(c.given), c.written) << c.given.toStdString();
}

// A name already taken gets its number before the extension, so the file keeps its type. The third
// name shows cleaning before writing: "../" turns into three underscores, and the file lands in
// the same folder as the others instead of the one above.
TEST(AttachmentFileNameTest, SameNamedAttachmentsGetNamesOfTheirOwn) {
  SettingsSandbox settings;
  const QString first = WritePrivateFile(u"Bericht.pdf"_qs, "eins");
  const QString second = WritePrivateFile(u"Bericht.pdf"_qs, "zwei");
  const QString third = WritePrivateFile(u"../Bericht.pdf"_qs, "drei");
  EXPECT_EQ(QFileInfo(first).fileName(), u"Bericht.pdf"_qs);
  EXPECT_EQ(QFileInfo(second).fileName(), u"Bericht (2).pdf"_qs);
  EXPECT_EQ(QFileInfo(third).fileName(), u"___Bericht.pdf"_qs);
  EXPECT_EQ(QFileInfo(third).absolutePath(), QFileInfo(first).absolutePath());
  QFile one(first), two(second);
  ASSERT_TRUE(one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly));
  // Both contents are read back after all three writes, which shows that the later ones left the
  // first file alone.
  EXPECT_EQ(one.readAll(), QByteArray("eins"));
  EXPECT_EQ(two.readAll(), QByteArray("zwei"));
}

} // namespace
