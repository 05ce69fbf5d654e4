// A folder of mail files as e-mail hits and as its owner's read-only IMAPS
// mailbox: the header reading, the folder's bounds, the protocol's refusals
// and the whole server with a real IMAP client.
#include "ImapTestClient.h"
#include "ServerTestSupport.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"

#include "server/ZavServer.h"
#include "server/mail/ImapListener.h"
#include "server/mail/MailFolder.h"
#include "server/mail/MailHeaders.h"
#include "server/mail/MailImport.h"
#include "server/mail/UserMailboxes.h"
#include "server/store/NewsStore.h"
#include "support/SelfSignedCertificate.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

using namespace zav::server;
namespace fs = std::filesystem;

namespace {

// Builds a complete mail with CRLF line ends. Its date is 10:00 at +0200, which is 08:00 UTC and
// the timestamp 1751356800 expected further down. The subject is inserted as given, so a test can
// pass an encoded word, and the result is also compared byte for byte with what the server hands
// out.
std::string Mail(const std::string& id, const std::string& subject, const std::string& body = "Hallo.\r\n") {
  return "Message-ID: " + id + "\r\nFrom: Anna <anna@example.org>\r\nTo: bert@example.org\r\nSubject: " + subject +
         "\r\nDate: Tue, 1 Jul 2025 10:00:00 +0200\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + body;
}

// The tests go from the raw block to the single value: first cutting off the header and finding a
// field, then decoding encoded words, then reading dates.
TEST(MailHeadersTest, FieldsAreUnfoldedDecodedAndDated) {
  // Holds the traps of a header at once: a value folded over two lines, a second field of the same
  // name in other case, and a line after the empty one that looks like a field but belongs to the
  // body.
  const std::string header = "Subject: Erste\r\n Zeile\r\nsubject: zweites Feld\r\nX-Empty:\r\n\r\nSubject: im Text\r\n";
  const std::string_view block = MailHeaderBlock(header);
  // The name matches in any case, the first of two equal fields wins, and the line break with its
  // blank becomes a single blank.
  EXPECT_EQ(MailHeaderValue(block, "SUBJECT"), "Erste Zeile");
  EXPECT_EQ(MailHeaderValue(block, "X-Empty"), "");
  EXPECT_EQ(MailHeaderValue(block, "Missing"), "");

  // An encoded word that cannot be read, for its character set, a bad hex pair or a missing end,
  // stays exactly as written, so no text is lost. In the Q form an underscore is a blank and =FC
  // is one byte of the named character set.
  const struct {
    std::string encoded, decoded;
  } words[] = {
      {"=?UTF-8?B?R3LDvMOfZQ==?=", "Grüße"},
      {"=?iso-8859-1?Q?Gr=FC=DFe_aus_K=F6ln?=", "Grüße aus Köln"},
      {"=?UTF-8?Q?a?= =?UTF-8?Q?b?= c", "ab c"}, // blanks between encoded words vanish
      {"Re: =?UTF-8?B?w6Q=?= x", "Re: ä x"},
      {"=?KOI8-R?B?8NLJ?=", "=?KOI8-R?B?8NLJ?="}, // a character set this reader does not know stays
      {"=?UTF-8?Q?bad=Z?=", "=?UTF-8?Q?bad=Z?="},
      {"=?UTF-8?B?", "=?UTF-8?B?"},
      {"plain  text", "plain  text"},
  };
  for (const auto& w : words) EXPECT_EQ(DecodeEncodedWords(w.encoded), w.decoded) << w.encoded;

  // Three spellings of one instant: 10:00 at +0200, 08:00 at +0000 and 03:30 at -0430 are all
  // 08:00 UTC. The weekday and the seconds may be missing, and a zone west of Greenwich is added,
  // minutes included.
  EXPECT_EQ(ParseMailDate("Tue, 1 Jul 2025 10:00:00 +0200"), 1751356800);
  EXPECT_EQ(ParseMailDate("1 Jul 2025 08:00 +0000"), 1751356800);
  EXPECT_EQ(ParseMailDate("Tue, 1 Jul 2025 03:30:00 -0430"), 1751356800);
  for (const char* bad : {"", "gestern", "Tue, 32 Jul 2025 10:00:00 +0200", "1 Foo 2025 10:00:00", "1 Jul 1900 10:00:00",
                          "1 Jul 2025 25:00:00", "1 Jul 2025 10:00:00 +02x0"})
    EXPECT_FALSE(ParseMailDate(bad).has_value()) << bad;
}

TEST(MailFolderTest, TheFolderBecomesHitsOnceBoundedAndWithoutLinks) {
  zavtest::TempHome home;
  const fs::path folder = home.Root() / "mails";
  // Of the entries made here two become mails: a.eml and b.EML, as the ending counts in any case.
  // c.eml has no Message-ID, d.eml is larger than the limit, e.eml is a link out of the folder and
  // sub.eml is a directory.
  zavtest::WriteFile(folder / "a.eml", Mail("<a@example.org>", "=?UTF-8?B?R3LDvMOfZQ==?="));
  zavtest::WriteFile(folder / "b.EML", Mail("<b@example.org>", "Zweite", "x"));
  zavtest::WriteFile(folder / "c.eml", "From: x\r\nSubject: ohne Kennung\r\n\r\nText");
  zavtest::WriteFile(folder / "d.eml", Mail("<d@example.org>", "zu groß", std::string(5000, 'x')));
  zavtest::WriteFile(folder / "notes.txt", Mail("<n@example.org>", "kein Mailfile"));
  zavtest::WriteFile(home.Root() / "outside.eml", Mail("<o@example.org>", "draußen"));
  fs::create_symlink(home.Root() / "outside.eml", folder / "e.eml");
  fs::create_directories(folder / "sub.eml");

  MailFolderLimits limits;
  limits.maxMailBytes = 4000;
  std::vector<std::string> skipped;
  const auto note = [&](const std::string& why) { skipped.push_back(why); };
  std::vector<FolderMail> mails = ReadMailFolder(folder.string(), limits, note);
  ASSERT_EQ(mails.size(), 2u);
  // notes.txt is not among the four: a file with another ending is passed over without a note,
  // whereas an entry that looks like a mail and is left out is reported.
  EXPECT_EQ(skipped.size(), 4u); // no id, too large, the link, the folder
  // UIDs start at 1 and are given to the mails that were accepted, so entries left out leave no
  // gap between a.eml and b.EML.
  EXPECT_EQ(mails[0].uid, 1);
  EXPECT_EQ(mails[0].messageId, "<a@example.org>");
  // The field is kept as it stands in the file, name and CRLF included, beside the bare id above.
  EXPECT_EQ(mails[0].messageIdField, "Message-ID: <a@example.org>\r\n");
  EXPECT_EQ(mails[0].subject, "Grüße");
  EXPECT_EQ(mails[0].timestamp, 1751356800);
  EXPECT_EQ(mails[1].uid, 2);

  // Reaching the number of mails is not an error: the listing stops at one mail and says so
  // through the callback. A folder that does not exist is different and throws, so a wrong path
  // cannot pass for an empty folder.
  limits.maxMails = 1;
  skipped.clear();
  EXPECT_EQ(ReadMailFolder(folder.string(), limits, note).size(), 1u);
  EXPECT_FALSE(skipped.empty());
  EXPECT_THROW(ReadMailFolder((folder / "missing").string(), limits, note), MailFolderError);

  // The hit takes the sender as its first preview and the recipient as its second, and the body's
  // CRLF becomes a plain line feed. The attributes carry the id and mailbox name by which the mail
  // can be found again over IMAP.
  const NewsDocument hit = MailHit(mails[0], "anna");
  EXPECT_EQ(hit.title, "Grüße");
  EXPECT_EQ(hit.preview, "Anna <anna@example.org>");
  EXPECT_EQ(hit.preview2, "bert@example.org");
  EXPECT_EQ(hit.text, "Hallo.\n");
  EXPECT_EQ(hit.attributes, (std::vector<std::string>{"EMAILID=<a@example.org>", "MAILBOXNAME=INBOX"}));

  CNewsStore store((home.Root() / "news.db").string());
  // The result is the number of hits newly added, not of mails seen: 2 at first, then 0 for the
  // same two mails, with the store's count unchanged.
  EXPECT_EQ(ImportMailHits(store, mails, "anna"), 2);
  EXPECT_EQ(ImportMailHits(store, mails, "anna"), 0) << "a second start over the same folder adds nothing";
  EXPECT_EQ(store.Count(), 2);

  // A file that became a link after the listing is not followed when fetched.
  fs::remove(folder / "b.EML");
  fs::create_symlink(home.Root() / "outside.eml", folder / "b.EML");
  // The bytes are read from disk at each fetch, not kept from the listing, so the file may have
  // changed in between. A refusal is an empty optional, which a caller must check before sending
  // anything.
  EXPECT_FALSE(ReadMailBytes(mails[1], limits.maxMailBytes).has_value());
  EXPECT_EQ(ReadMailBytes(mails[0], limits.maxMailBytes), Mail("<a@example.org>", "=?UTF-8?B?R3LDvMOfZQ==?="));
}

// A mail's hit text is its first plain text in 7 or 8 bit, also inside the
// multiparts mail programs write (an alternative nested in a mixed mail);
// a mail without one has its subject as its text.
TEST(MailFolderTest, AMailsTextIsItsFirstPlainTextPart) {
  // Wraps parts in a mail whose preamble, Vorspann, stands before the first delimiter. It belongs
  // to no part, so it must not turn up in a text. The subject is Bericht, the text expected where
  // no readable part is found.
  const auto multipart = [](const std::string& type, const std::string& parts) {
    return "Message-ID: <m@example.org>\r\nSubject: Bericht\r\nMIME-Version: 1.0\r\nContent-Type: " + type +
           "\r\n\r\nVorspann\r\n" + parts;
  };
  // This part brings its own delimiter for the boundary a, while the HTML part below has none and
  // can therefore be placed at either level of nesting.
  const std::string pdf = "--a\r\nContent-Type: application/pdf; name=\"b.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                          "JVBERi0=\r\n";
  const std::string html = "Content-Type: text/html\r\n\r\n<p>nur HTML</p>\r\n";
  // The line break before a delimiter belongs to the delimiter, so the expected texts have no line
  // feed at their end, unlike the plain mail's text above. In the nested row the reader passes the
  // HTML, takes the plain text of the inner multipart and ignores the attachment after it.
  const struct {
    const char* name;
    std::string mail, text;
  } cases[] = {
      {"mixed, text then attachment",
       multipart("multipart/mixed; boundary=\"a\"",
                 "--a\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nAnbei der Bericht.\r\nZweite Zeile\r\n" + pdf + "--a--\r\n"),
       "Anbei der Bericht.\nZweite Zeile"},
      {"alternative inside mixed, boundary unquoted",
       multipart("multipart/mixed;\r\n boundary=a",
                 "--a\r\nContent-Type: multipart/alternative; boundary=\"Inner-B\"\r\n\r\n--Inner-B\r\n" + html +
                     "--Inner-B\r\nContent-Type: text/plain\r\n\r\nDer Text.\r\n--Inner-B--\r\n" + pdf + "--a--\r\n"),
       "Der Text."},
      {"a part without a header is plain text", multipart("multipart/mixed; boundary=a", "--a\r\n\r\nOhne Kopf\r\n--a--\r\n"),
       "Ohne Kopf"},
      {"HTML only", multipart("multipart/alternative; boundary=a", "--a\r\n" + html + "--a--\r\n"), "Bericht"},
      {"text in base64 is not read",
       multipart("multipart/mixed; boundary=a",
                 "--a\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\nSGFsbG8=\r\n--a--\r\n"),
       "Bericht"},
      {"no closing delimiter", multipart("multipart/mixed; boundary=a", "--a\r\nContent-Type: text/plain\r\n\r\nAbgerissen"),
       "Abgerissen"},
  };
  for (const auto& c : cases) {
    // A fresh folder for each row keeps the listing at one mail; a shared one would hold the same
    // Message-ID and file name again and again.
    zavtest::TempHome home;
    zavtest::WriteFile(home.Root() / "m.eml", c.mail);
    const std::vector<FolderMail> mails = ReadMailFolder(home.Root().string(), {}, [](const std::string&) {});
    ASSERT_EQ(mails.size(), 1u) << c.name;
    EXPECT_EQ(MailHit(mails[0], "anna").text, c.text) << c.name;
  }
}

// Two users with a folder each, "carl" with none; every password is "pw-" and the name.
class ImapServiceTest : public ::testing::Test {
 protected:
  // Builds the service without a whole server: the folders are read first, the mailboxes take over
  // the lists, and the listener asks the mailboxes at each login. Carl has a right password by the
  // rule below but no entry in the map, which is the case of a user without a folder.
  void SetUp() override {
    zavtest::WriteFile(m_home.Root() / "anna/1.eml", Mail("<a1@example.org>", "Für Anna"));
    zavtest::WriteFile(m_home.Root() / "anna/2.eml", Mail("<a2@example.org>", "Noch eine"));
    zavtest::WriteFile(m_home.Root() / "bert/1.eml", Mail("<b1@example.org>", "Für Bert"));
    std::map<std::string, std::vector<FolderMail>> mails;
    for (const char* user : {"anna", "bert"})
      mails[user] = ReadMailFolder((m_home.Root() / user).string(), {}, [](const std::string&) {});
    // The last function is the clock. Its fixed 1000 turns up as the UIDVALIDITY in the answers,
    // which makes that value testable.
    m_boxes = std::make_unique<CUserMailboxes>(
        std::move(mails), [](const std::string& u, const std::string& p) { return p == "pw-" + u; },
        [] { return std::int64_t{1000}; });
    // A small line limit lets the test of an overlong command do with 5000 bytes. Port 0 lets the
    // system choose a free port, which the tests read from Port().
    ImapListenerLimits limits;
    limits.maxLineBytes = 1024;
    m_listener = std::make_unique<CImapListener>(
        "127.0.0.1", 0, m_identity.CertificatePem(), m_identity.PrivateKeyPem(),
        [this](const std::string& u, const std::string& p) { return m_boxes->Login(u, p); }, limits);
  }
  std::string File(const std::string& path) { return zavtest::ReadFile(m_home.Root() / path); }

  zavtest::TempHome m_home;
  zavtest::SelfSignedCertificate m_identity;
  // The listener's login callback uses the mailboxes, so they have to outlive it. Members are
  // destroyed in reverse order, which ends the listener first; swapping these two declarations
  // would break that.
  std::unique_ptr<CUserMailboxes> m_boxes;
  std::unique_ptr<CImapListener> m_listener;
};

// Follows one session from the greeting to the logout. The same command, SELECT, is refused before
// the login and accepted after it, and each command that would change something is refused while
// reading goes on working.
TEST_F(ImapServiceTest, TheOwnerReadsItsMailsAndNothingChanges) {
  ImapTestClient anna(m_listener->Port());
  EXPECT_EQ(anna.Greeting(), "* OK IMAP4rev1 ready\r\n");
  EXPECT_NE(anna.Send("SELECT INBOX").find("BAD log in first"), std::string::npos);
  EXPECT_NE(anna.Send("LOGIN anna pw-anna").find("OK logged in"), std::string::npos);
  EXPECT_NE(anna.Send("LIST \"\" *").find("\"INBOX\""), std::string::npos);
  const std::string selected = anna.Send("SELECT INBOX");
  EXPECT_NE(selected.find("* 2 EXISTS"), std::string::npos);
  EXPECT_NE(selected.find("[READ-ONLY]"), std::string::npos);
  EXPECT_NE(selected.find("[UIDVALIDITY 1000]"), std::string::npos) << "the start's time: a new listing, new UIDs";
  // The search answers with UIDs. A Message-ID that is not in this mailbox gives the same line
  // without a number, so another user's mail looks just like one that does not exist.
  EXPECT_NE(anna.Send("UID SEARCH HEADER MESSAGE-ID \"<a2@example.org>\"").find("* SEARCH 2\r\n"), std::string::npos);
  EXPECT_NE(anna.Send("UID SEARCH HEADER MESSAGE-ID \"<b1@example.org>\"").find("* SEARCH\r\n"), std::string::npos)
      << "another user's mail is not in this mailbox";
  const std::string mail = File("anna/2.eml");
  EXPECT_NE(anna.Send("UID FETCH 2 RFC822.SIZE").find("RFC822.SIZE " + std::to_string(mail.size())), std::string::npos);
  // The body is sent as an IMAP literal: its length in braces, a line break, then exactly that
  // many bytes. The length must be that of the file, or the client would lose its place in the
  // stream.
  EXPECT_NE(anna.Send("UID FETCH 2 BODY[]").find("{" + std::to_string(mail.size()) + "}\r\n" + mail + ")"),
            std::string::npos);
  EXPECT_NE(anna.Send("UID FETCH 2 FLAGS").find("FLAGS ()"), std::string::npos) << "a plain fetch marks nothing";
  // APPEND announces five bytes that are not sent here, so the refusal has to come on the command
  // line itself, without asking for the data or waiting for it.
  for (const char* change : {"UID STORE 2 +FLAGS (\\Seen)", "STORE 1 +FLAGS (\\Deleted)", "EXPUNGE", "CREATE Neu",
                             "DELETE INBOX", "RENAME INBOX Alt", "APPEND INBOX {5}", "UID COPY 1 Alt", "UID MOVE 1 Alt"})
    EXPECT_NE(anna.Send(change).find(" NO [READ-ONLY]"), std::string::npos) << change;
  // A UID that does not exist is no error in IMAP: the command ends with OK and returns no mail.
  EXPECT_NE(anna.Send("UID FETCH 9 BODY[]").find("OK nothing"), std::string::npos);
  EXPECT_NE(anna.Send("LOGOUT").find("* BYE"), std::string::npos);

  ImapTestClient bert(m_listener->Port());
  bert.Send("LOGIN bert pw-bert");
  EXPECT_NE(bert.Send("SELECT INBOX").find("* 1 EXISTS"), std::string::npos);
  // UIDs count per mailbox: 1 is Bert's own first mail here, although Anna has a mail with that
  // UID too.
  EXPECT_NE(bert.Send("UID FETCH 1 BODY.PEEK[]").find(File("bert/1.eml")), std::string::npos);
}

TEST_F(ImapServiceTest, LoginsConnectionsAndLinesAreBounded) {
  {
    // A wrong password and a user without a folder answer alike; the third failure ends the connection.
    ImapTestClient guess(m_listener->Port());
    const std::string wrong = guess.Send("LOGIN anna falsch");
    EXPECT_NE(wrong.find("NO [AUTHENTICATIONFAILED]"), std::string::npos);
    // Cutting off the first two characters removes the part of the line where the command's tag
    // differs; the rest must be identical. This attempt also counts as a failure, since the next
    // one is already the third on the connection.
    EXPECT_EQ(guess.Send("LOGIN carl pw-carl").substr(2), wrong.substr(2));
    EXPECT_NE(guess.Send("LOGIN \"anna\" \"falsch\"").find("* BYE too many failed logins"), std::string::npos);
    // An empty answer is what the test client gives once the server has closed the connection.
    EXPECT_EQ(guess.Send("NOOP"), "");
  }
  {
    // Ten connections of one user at once; the eleventh is refused, one let go makes room.
    std::vector<std::unique_ptr<ImapTestClient>> open;
    // The clients stay in the vector because a connection holds its place for as long as it is
    // open; a temporary would free it at once and the limit would not be reached.
    for (int i = 0; i < CUserMailboxes::kMaxConnectionsPerUser; ++i) {
      open.push_back(std::make_unique<ImapTestClient>(m_listener->Port()));
      ASSERT_NE(open.back()->Send("LOGIN bert pw-bert").find("OK logged in"), std::string::npos) << i;
    }
    ImapTestClient eleventh(m_listener->Port());
    EXPECT_NE(eleventh.Send("LOGIN bert pw-bert").find("NO [LIMIT]"), std::string::npos);
    ImapTestClient other(m_listener->Port());
    EXPECT_NE(other.Send("LOGIN anna pw-anna").find("OK logged in"), std::string::npos) << "another user is not held up";
    open.back()->Send("LOGOUT");
    open.pop_back();
    // The connection's thread lets its place go once it has ended.
    std::string answer;
    // The place is freed by another thread, at a moment the test cannot know, so the login is
    // tried up to 200 times, each time over a new connection.
    for (int tries = 0; tries < 200 && answer.find("OK logged in") == std::string::npos; ++tries)
      answer = ImapTestClient(m_listener->Port()).Send("LOGIN bert pw-bert");
    EXPECT_NE(answer.find("OK logged in"), std::string::npos);
  }
  {
    ImapTestClient flood(m_listener->Port());
    // The 5000 bytes hold no line end and go past the limit of 1024 set in SetUp. The server must
    // answer without waiting for the end of the line, or it would have to store whatever a client
    // sends.
    EXPECT_NE(flood.SendRaw(std::string(5000, 'x')).find("* BYE command line too long"), std::string::npos);
  }
  // Many failures lock the name for a while, with the right password too.
  for (int i = 0; i < 12; ++i) ImapTestClient(m_listener->Port()).Send("LOGIN anna falsch");
  // Each failure above used its own connection, as the third on a single one would end it. The
  // lock therefore hangs on the name and holds across connections, and the right password meets a
  // different answer from the one for a wrong password.
  EXPECT_NE(ImapTestClient(m_listener->Port()).Send("LOGIN anna pw-anna").find("NO [UNAVAILABLE]"), std::string::npos);
}

// Runs the whole way from a file on disk through the import, the store and IMAPS to a foreign
// client, then starts a second server on the same store. The first server lives in an inner block
// so that it has shut down before the second opens the files.
TEST(MailServerTest, TheServerImportsTheFolderAndServesItToItsOwnerOverImaps) {
  zavtest::TempHome home;
  zavtest::SelfSignedCertificate identity;
  const fs::path folder = home.Root() / "mails";
  const std::string mail = Mail("<m1@example.org>", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?=", "Zeile\r\n");
  zavtest::WriteFile(folder / "m1.eml", mail);
  ServerOptions options;
  options.storePath = (home.Root() / "store.db").string();
  options.usersPath = (home.Root() / "users.txt").string();
  options.mainPort = options.researchPort = 0;
  options.imapPort = 0;
  options.hashIterations = 1000;
  options.demoPassword = "geheim";
  options.mailFolders = {{"", folder.string()}};
  options.tls = {identity.CertificatePem(), identity.PrivateKeyPem()};
  std::vector<std::string> log;
  {
    CZavServer server(options, [&](const std::string& line) { log.push_back(line); });
    // The store is new and nothing else fills it, so a query without conditions must find the
    // imported mail and no other document.
    const std::vector<std::int64_t> numbers = server.Store().Search(StoreQuery{});
    ASSERT_EQ(numbers.size(), 1u);
    const std::optional<NewsDocument> hit = server.Store().Get(numbers[0]);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->title, "Grüße");
    EXPECT_EQ(hit->attributes, (std::vector<std::string>{"EMAILID=<m1@example.org>", "MAILBOXNAME=INBOX"}));
    ASSERT_NE(server.ImapPort(), 0);

    // An independent client: Python's imaplib, checking the certificate.
    const std::string ca = identity.WriteCertificateFile(home.Root().string());
    const std::string script = (home.Root() / "fetch.py").string();
    zavtest::WriteFile(script, R"py(import imaplib, ssl, sys
context = ssl.create_default_context(cafile=sys.argv[2])
m = imaplib.IMAP4_SSL("127.0.0.1", int(sys.argv[1]), ssl_context=context)
m.login("demo", "geheim")
typ, _ = m.select("INBOX", readonly=True)
typ, found = m.uid("SEARCH", "HEADER", "MESSAGE-ID", "<m1@example.org>")
typ, data = m.uid("FETCH", found[0].decode(), "(BODY.PEEK[])")
sys.stdout.buffer.write(data[0][1])
typ, _ = m.uid("STORE", found[0].decode(), "+FLAGS", "(\\Deleted)")
print("\n" + typ)
m.logout()
)py");
    // The test needs python3 on the machine. The script gets the port first and the certificate
    // file second; the certificate is its trust anchor, so a server showing another one would make
    // the script fail.
    FILE* pipe = ::popen(("python3 " + script + " " + std::to_string(server.ImapPort()) + " " + ca).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // The output is read to its end before pclose, which waits for the script: a script blocked on
    // a full pipe would never finish.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(WEXITSTATUS(::pclose(pipe)), 0) << out;
    // The script writes the fetched bytes raw, then a line break and the answer to its STORE
    // command. The comparison thus proves two things: the mail arrives unchanged, encoded subject
    // included, and the attempt to delete it gets NO.
    EXPECT_EQ(out, mail + "\nNO\n");
  }
  // A second start over the same store and folder, without a TLS identity: no new hits, no IMAP port.
  options.tls = {};
  // The entries of the first start are dropped, so the message looked for below can only come from
  // the second one.
  log.clear();
  CZavServer again(options, [&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(again.Store().Count(), 1);
  // Port 0 means here that no IMAP listener runs. The lack of an identity does not stop the server
  // from starting; it is reported in the log, and the hits stay in the store.
  EXPECT_EQ(again.ImapPort(), 0);
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.find("needs --tls-cert and --tls-key") != std::string::npos; }),
            log.end());
}

// The mail hits share the store with the agency's messages but are their
// owner's alone: another user's searches find none of them, however they ask,
// nor any of their words, and the hit's key is refused to them. Both users' folders hold a mail of the
// same Message-ID, and each gets a hit of their own.
TEST(MailServerTest, AUsersMailHitsAreFoundAndFetchedByThatUserAlone) {
  zavtest::TempHome folders;
  const fs::path demoFolder = folders.Root() / "demo";
  const fs::path annaFolder = folders.Root() / "anna";
  zavtest::WriteFile(demoFolder / "1.eml",
                     "Message-ID: <same@example.org>\r\nFrom: Dora <dora@privat.example>\r\nTo: demo@example.org\r\n"
                     "Subject: Geheimprojekt Falke\r\nDate: Tue, 1 Jul 2025 10:00:00 +0200\r\n"
                     "Content-Type: text/plain; charset=utf-8\r\n\r\nKontostand vertraulich\r\n");
  zavtest::WriteFile(annaFolder / "1.eml", Mail("<same@example.org>", "Gartenfest Wiesel"));
  // The callback runs before the server starts. It adds Anna to the user file that is already
  // there, so demo stays in it, and gives each of the two a folder.
  zavtest::CTestServer server(false, [&](ServerOptions& options) {
    CUserDirectory users = CUserDirectory::Load(options.usersPath);
    users.Put(UserRecord{"anna", HashPassword("pw-anna", 1000), "", "Anna", "4711", "Redaktion"});
    users.Save(options.usersPath);
    options.mailFolders = {{"demo", demoFolder.string()}, {"anna", annaFolder.string()}};
  });
  zavtest::CTestClient demo(server), anna(server);
  ASSERT_EQ(demo.Login("demo", "geheim").code, 0);
  ASSERT_EQ(anna.Login("anna", "pw-anna").code, 0);

  // Each row is run for both users, and the two counts together make the point: a word from one
  // folder is found by its owner and gives 0 for the other. Naming the source MAIL must not open a
  // way round this.
  const struct {
    const char* expression;
    std::vector<std::string> sources;
    DWORD demoFinds, annaFinds;
  } cases[] = {
      {"Geheimprojekt", {}, 1, 0},       // the subject
      {"Kontostand", {}, 1, 0},          // the body
      {"Falke AND Geheimprojekt", {}, 1, 0},
      {"Kontostand", {"MAIL"}, 1, 0},    // naming the mails' source
      {"Wiesel", {}, 0, 1},              // anna's own
      {"Wiesel", {"MAIL"}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const zavtest::SearchResult mine = zavtest::Search(demo, c.expression, c.sources);
    const zavtest::SearchResult theirs = zavtest::Search(anna, c.expression, c.sources);
    EXPECT_EQ(mine.status.code, 0) << mine.status.text;
    // The other user's search succeeds with no hits. An error in its place would already give away
    // that something is there.
    EXPECT_EQ(theirs.status.code, 0) << theirs.status.text;
    EXPECT_EQ(mine.count, c.demoFinds);
    EXPECT_EQ(theirs.count, c.annaFinds);
  }
  // The owner's mark in the section is the store's bookkeeping: the hit's
  // record and its meta text show no section; the meta text calls it a mail.
  {
    const zavtest::SearchResult mine = zavtest::Search(demo, "Geheimprojekt");
    zav::wire::_CErrorStatus* status = nullptr;
    zav::wire::_CTrefferListe* hits = nullptr;
    ASSERT_EQ(demo.reche.r_GetTreffer(demo.session, mine.searchId, 0, 0, 1, 0, u"", u"", 0, 1, &hits, &status), 0);
    ASSERT_NE(hits, nullptr);
    // The store marks the owner in the section of a mail hit, so the record must show that field
    // empty; the mark would otherwise reach the client as if it were an editorial section.
    EXPECT_EQ(zavtest::Field(hits, "RESSORT"), "");
    EXPECT_EQ(hits->HitType, 'A') << "the client knows a mail by its EMAILID field, within the agency kind";
    EXPECT_EQ(zavtest::Field(hits, "HEADER").find("eml"), std::string::npos) << zavtest::Field(hits, "HEADER");
    char16_t *text = nullptr, *meta = nullptr;
    ASSERT_EQ(demo.reche.r_GetMeldung(demo.session, mine.searchId, 0, nullptr, u"", u"VOLLFORMAT", 0, 1, &text, &meta,
                                      &status),
              0);
    EXPECT_NE(Utf8(meta).find("Ressort: \n"), std::string::npos) << Utf8(meta);
    EXPECT_NE(Utf8(meta).find("Art: E-Mail"), std::string::npos) << Utf8(meta);
  }
  // A search that names nothing finds everything but the others' mails.
  const zavtest::SearchResult everything = zavtest::Search(demo, "");
  const zavtest::SearchResult everythingOfAnna = zavtest::Search(anna, "");
  EXPECT_EQ(everything.status.code, 0) << everything.status.text;
  // The counts are equal because each user has exactly one mail on top of the shared messages.
  // Being more than 1 shows that those messages are found too, and not just the user's own mail.
  EXPECT_EQ(everything.count, everythingOfAnna.count);
  EXPECT_GT(everything.count, 1u);

  // The index's words are offered only where the user's own search finds them:
  // the search box's completions, a wildcard's terms, the suggestion after no hits.
  const auto completions = [](zavtest::CTestClient& c) {
    zav::wire::_CQueryExpanderValues* values = nullptr;
    zav::wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(c.reche.r_ExpandQuery(c.session, u"Geheimpro", &values, &status), 0);
    std::vector<std::string> words;
    for (const auto* v = values; v; v = v->pNext) words.push_back(Utf8(v->Text));
    return words;
  };
  // The procedure works within an existing search, so one for Wahl is made first to get an id; its
  // hits do not matter. The result is the number of index words the wildcard stands for.
  const auto wildcardTerms = [](zavtest::CTestClient& c) {
    const zavtest::SearchResult found = zavtest::Search(c, "Wahl");
    auto* body = c.Builder().New<zav::wire::_CSuchvorlageAgentur>();
    body->Text1 = c.Builder().Text("Geheimpro*");
    DWORD terms = 0;
    WORD position = 0;
    zav::wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(c.reche.r_DoDisplayAgentur(c.session, found.searchId, body, 0, 1, &terms, &position, &status), 0);
    return terms;
  };
  EXPECT_EQ(completions(demo), std::vector<std::string>{"Geheimprojekt"});
  EXPECT_TRUE(completions(anna).empty());
  EXPECT_EQ(wildcardTerms(demo), 1u);
  EXPECT_EQ(wildcardTerms(anna), 0u);
  // The last letter is wrong on purpose, so the search has no hits and a suggestion is looked for.
  // It comes in lower case, unlike the word in the subject.
  EXPECT_EQ(zavtest::Search(demo, "Geheimprojekz").suggestion, "geheimprojekt");
  EXPECT_EQ(zavtest::Search(anna, "Geheimprojekz").suggestion, "");

  StoreQuery mailOfDemo;
  mailOfDemo.match = "Geheimprojekt";
  // Asked directly and without a user, the store does find the mail. The number is needed for the
  // key below, and it shows that the mail is there when Anna's request is refused.
  const std::vector<std::int64_t> numbers = server.Core().Store().Search(mailOfDemo);
  ASSERT_EQ(numbers.size(), 1u);
  // Asks for a document by its key, MAIL- and the store's number, without any search before it, so
  // this path needs its own check of the owner. The code starts at 0, so a call that failed could
  // not pass for a 200.
  const auto fetch = [&](zavtest::CTestClient& c) {
    LONG code = 0;
    char16_t *type = nullptr, *body = nullptr;
    zav::wire::_CErrorStatus* status = nullptr;
    c.reche.r_CallHttpService(c.session, u"ZORBEXPORT",
                              c.Params({{"exporttype", "local"}, {"unikey", "MAIL-" + std::to_string(numbers[0])}}),
                              nullptr, &code, &type, &body, &status);
    return code;
  };
  EXPECT_EQ(fetch(demo), 200);
  EXPECT_EQ(fetch(anna), 400) << "the key of another user's mail is refused";
}

} // namespace
