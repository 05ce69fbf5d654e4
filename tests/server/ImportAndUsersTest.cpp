/*
 * Checks the news server's import, password hashes, user file and its commands, TLS identity, hit
 * list budget, session table and command line by calling their functions directly, without a
 * running server. Input is passed in memory or written into a TempHome that each test makes for
 * itself, so no test depends on another. Refusals are checked through the thrown error type and,
 * where the wording helps the user, through a part of its text. Time is passed in as plain seconds
 * where sessions and expiry are tested, so nothing waits. Inside a test the order of calls often
 * matters, because later expectations build on the file or table left by earlier ones.
 */
#include "server/ServerCommandLine.h"
#include "server/TlsIdentity.h"
#include "server/UserCommands.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/SessionTable.h"
#include "server/auth/UserDirectory.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/DocumentImport.h"
#include "support/SelfSignedCertificate.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

using namespace zav::server;

namespace {

// The first message sets its own members and the second gives only a time and a text, so what the
// second lacks has to come from ImportDefaults. Both forms of time are covered: an ISO string and
// plain Unix seconds.
TEST(DocumentImportTest, JsonMessagesTakeTheirMembersAndTheDefaults) {
  const auto documents = ParseJsonMessages(R"([
    {"number": 7, "time": "2026-02-03T04:05:06Z", "source": "DPA", "title": "Titel", "text": "Erste Zeile\nmehr",
     "attributes": ["ORT=Bonn"]},
    {"time": 1767225600, "text": "Nur Text"}])",
                                           ImportDefaults{});
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0].number, 7);
  EXPECT_EQ(documents[0].timestamp, 1770091506);
  EXPECT_EQ(documents[0].source, "DPA");
  // Neither message names a section, so "VM" can only come from the defaults, just as "IMP" does
  // for the second message's source.
  EXPECT_EQ(documents[0].section, "VM");
  // The \n inside the raw string is a JSON escape, so the text has two lines after parsing and the
  // preview ends at the first one.
  EXPECT_EQ(documents[0].preview, "Erste Zeile");
  EXPECT_EQ(documents[0].attributes, std::vector<std::string>{"ORT=Bonn"});
  EXPECT_EQ(documents[1].source, "IMP");
  EXPECT_EQ(documents[1].timestamp, 1767225600);
}

TEST(DocumentImportTest, MalformedJsonIsRefusedWithAReason) {
  // Some entries are broken JSON, others parse well but have the wrong shape, such as a number or
  // an array where a message belongs. The entry with only a source is refused because it has
  // neither title nor text; a text alone is enough, as the test above shows.
  const char* bad[] = {"{", "[1]", R"({"title": 5})", R"({"number": -1, "title": "x"})", R"({"source": "A"})",
                       R"({"title": "x", "time": "gestern"})", R"({"title": "x", "attributes": [1]})", "[[]]", "7"};
  for (const char* json : bad) EXPECT_THROW(ParseJsonMessages(json, ImportDefaults{}), ImportError) << json;
}

TEST(DocumentImportTest, TimesHonourTheirOffsetAndStayWithinSensibleYears) {
  const std::int64_t utc = 1770091506; // 2026-02-03T04:05:06Z
  // The time strings carry their own JSON quotes because they are pasted unchanged into the
  // message, which lets bare numbers stand in the same table. The offset is subtracted:
  // 05:05:06+01:00 is 04:05:06 UTC, and 22:35:06-0530 on the 2nd is 04:05:06 on the 3rd. A time
  // without a zone counts as UTC and fractions of a second are dropped. 18446744073709551615 is
  // the largest unsigned 64-bit number, which would turn into -1 if it were forced into a signed
  // one.
  const struct {
    std::string time;
    std::int64_t expected; // -1: refused
  } cases[] = {
      {"\"2026-02-03T04:05:06Z\"", utc},
      {"\"2026-02-03T04:05:06\"", utc},
      {"\"2026-02-03T05:05:06+01:00\"", utc},
      {"\"2026-02-02T22:35:06-0530\"", utc},
      {"\"2026-02-03T04:05:06.250Z\"", utc},
      {"\"2024-02-29T00:00:00Z\"", 1709164800},
      {"0", 0},
      {"\"0001-01-01T00:00:00Z\"", -1},
      {"\"9999-12-31T23:59:59Z\"", -1},
      {"\"2025-02-29T00:00:00Z\"", -1},
      {"\"2026-02-03T04:05:06+25:00\"", -1},
      {"\"2026-02-03T04:05:06 Uhr\"", -1},
      {"-1", -1},
      {"99999999999", -1},
      {"18446744073709551615", -1},
  };
  for (const auto& c : cases) {
    const std::string json = R"({"title": "x", "time": )" + c.time + "}";
    // Zero is a valid expected time, so only a negative value marks a refusal.
    if (c.expected < 0) {
      EXPECT_THROW(ParseJsonMessages(json, ImportDefaults{}), ImportError) << c.time;
    } else {
      EXPECT_EQ(ParseJsonMessages(json, ImportDefaults{}).at(0).timestamp, c.expected) << c.time;
    }
  }
}

// Two things are checked: messages reach the callback in batches while the stream is still being
// read, and an error counts messages from 1.
TEST(DocumentImportTest, AFileIsReadAMessageAtATimeAndFaultsNameTheMessage) {
  std::string json = "[";
  constexpr int kMessages = 3000;
  for (int i = 0; i < kMessages; ++i)
    json += std::string(i ? "," : "") + R"({"time": 1767225600, "title": "Meldung )" + std::to_string(i) +
            R"(", "text": "Ein Text, der die Meldung ein wenig länger macht als ihren Titel allein."})";
  json += "]";
  std::istringstream in(json);
  std::vector<std::streamoff> readWhenHanded;
  std::int64_t handed = 0;
  EXPECT_EQ(ReadJsonMessages(in, ImportDefaults{}, "", [&](std::vector<NewsDocument>& batch) {
              // tellg gives -1 once the stream has run into its end, which is likely for the last
              // batches; the full length stands in for it then.
              const std::streamoff at = in.tellg();
              readWhenHanded.push_back(at < 0 ? static_cast<std::streamoff>(json.size()) : at);
              handed += static_cast<std::int64_t>(batch.size());
            }, 100),
            kMessages);
  EXPECT_EQ(handed, kMessages);
  // 3000 messages in batches of 100 make exactly 30 calls. This has to be an ASSERT, since front()
  // below needs a filled vector.
  ASSERT_EQ(readWhenHanded.size(), kMessages / 100u);
  // The first 100 messages are about a thirtieth of the input, so a quarter leaves room for
  // reading ahead in blocks but fails if the whole file is read first.
  EXPECT_LT(readWhenHanded.front(), static_cast<std::streamoff>(json.size() / 4))
      << "the first messages are handed on before the file is read";

  zavtest::TempHome home;
  const auto file = home.Root() / "news.json";
  // Both faults sit in the third message after two good ones. The second input simply stops in the
  // middle of a value, so the count must also hold when the parser hits the end of the file.
  const struct {
    const char* content;
    const char* named;
  } faults[] = {
      {R"([{"title": "a"}, {"title": "b"}, {"title": "c", "time": "gestern"}])", "message 3: time"},
      {R"([{"title": "a"}, {"title": "b"}, {"title": )", "message 3: not valid JSON"},
  };
  for (const auto& fault : faults) {
    zavtest::WriteFile(file, fault.content);
    try {
      ReadImportFile(file.string(), ImportDefaults{});
      ADD_FAILURE() << fault.content;
    } catch (const ImportError& e) {
      // rfind with position 0 looks only at the start, so the result 0 means the error begins with
      // the path and the expected words; what follows them is left open.
      EXPECT_EQ(std::string(e.what()).rfind(file.string() + ", " + fault.named, 0), 0u) << e.what();
    }
  }
}

// A NUL would cut a text short and broken bytes would reach the clients as
// they are: such files are refused, naming the file, the message and why.
TEST(DocumentImportTest, TextsWithANulOrBrokenUtf8AreRefusedNamingTheMessage) {
  zavtest::TempHome home;
  const struct {
    const char* file;
    std::string content;
    const char* named; // after "<path>, "
  } cases[] = {
      {"nul.json", R"([{"title": "a"}, {"title": "b", "text": "vor\u0000nach"}])",
       "message 2: member \"text\" holds a NUL character at byte 3"},
      {"nul-title.json", R"({"title": "\u0000"})", "message 1: member \"title\" holds a NUL character at byte 0"},
      {"nul-attribute.json", R"({"title": "a", "attributes": ["x\u0000"]})",
       "message 1: member \"attributes\" holds a NUL character"},
      {"broken.json", "[{\"title\": \"a\"}, {\"title\": \"b\xff\"}]", "message 2: not valid JSON"},
      {"nul.txt", std::string("Titel\n\nText\0Rest", 16), "message 1: the text holds a NUL character at byte 11"},
      {"broken.txt", "Titel\n\nStra\xdf" "e\n", "message 1: the text is not valid UTF-8"},
      {"overlong.txt", "Titel \xc0\xaf\n", "message 1: the text is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    const auto file = home.Root() / c.file;
    zavtest::WriteFile(file, c.content);
    try {
      ReadImportFile(file.string(), ImportDefaults{});
      ADD_FAILURE() << c.file << " was taken";
    } catch (const ImportError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(file.string() + ", " + c.named, 0), 0u) << e.what();
    }
  }
  // Whole UTF-8 from either kind of file is taken as it is.
  zavtest::WriteFile(home.Root() / "gut.txt", "Straße\n\nÄrger über Öl\n");
  // The first line becomes the title, so the text begins after the blank line and loses its final
  // line end.
  EXPECT_EQ(ReadImportFile((home.Root() / "gut.txt").string(), ImportDefaults{}).at(0).text, "Ärger über Öl");
}

TEST(DocumentImportTest, TheJsonExtensionCountsInAnyCase) {
  zavtest::TempHome home;
  const auto file = home.Root() / "NEWS.Json";
  zavtest::WriteFile(file, R"([{"title": "Eins"}, {"title": "Zwei"}])");
  // Taken as plain text the file would make a single message, so two documents prove that it was
  // parsed as JSON.
  const auto documents = ReadImportFile(file.string(), ImportDefaults{});
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[1].title, "Zwei");
}

TEST(DocumentImportTest, PicturesComeFromFilesInsideTheImportFolderWithoutLinks) {
  zavtest::TempHome home;
  const auto folder = home.Root() / "import";
  const auto png = SamplePicturePng();
  const std::string pngBytes(png.begin(), png.end());
  zavtest::WriteFile(folder / "bilder" / "a.png", pngBytes);
  zavtest::WriteFile(folder / "bilder" / "text.png", "kein Bild");
  // The picture outside the folder is a real PNG, so the links to it can be refused only for where
  // they lead, not for their content.
  zavtest::WriteFile(home.Root() / "outside" / "secret.png", pngBytes);
  // The link needs its folder to exist already, so the WriteFile calls that fill "bilder" have to
  // come first.
  std::filesystem::create_symlink(home.Root() / "outside" / "secret.png", folder / "bilder" / "link.png");
  std::filesystem::create_directory_symlink(home.Root() / "outside", folder / "linked");
  zavtest::WriteFile(folder / "news.json",
                     R"({"title": "Mit Bild", "pictures": [{"file": "bilder/a.png", "caption": "Ein Bild"}]})");
  const auto documents = ReadImportFile((folder / "news.json").string(), ImportDefaults{});
  ASSERT_EQ(documents.size(), 1u);
  ASSERT_EQ(documents[0].pictures.size(), 1u);
  EXPECT_EQ(documents[0].pictures[0].mimeType, "image/png");
  EXPECT_EQ(documents[0].pictures[0].caption, "Ein Bild");
  EXPECT_EQ(documents[0].pictures[0].bytes, png);
  // Each name fails in its own way: a path climbing out of the folder, an absolute path, a missing
  // file, a file that is no picture, a link to a file, a path through a linked folder, a wrong
  // content behind a .png name, and a folder. The file name alone therefore never decides the
  // type.
  for (const char* file : {"../outside/secret.png", "/etc/passwd", "bilder/missing.png", "news.json",
                           "bilder/link.png", "linked/secret.png", "bilder/text.png", "bilder"}) {
    zavtest::WriteFile(folder / "bad.json",
                       std::string(R"({"title": "x", "pictures": [{"file": ")") + file + R"("}]})");
    EXPECT_THROW(ReadImportFile((folder / "bad.json").string(), ImportDefaults{}), ImportError) << file;
  }
}

TEST(DocumentImportTest, PdfHtmlVideoAndRemotePictureAttachments) {
  zavtest::TempHome home;
  const auto folder = home.Root() / "import";
  // The PDF needs only its leading signature to be accepted; falsch.pdf has the extension without
  // it and is refused further down.
  zavtest::WriteFile(folder / "bericht.pdf", "%PDF-1.4 Bericht");
  zavtest::WriteFile(folder / "seite.html", "<html></html>");
  zavtest::WriteFile(folder / "falsch.pdf", "kein PDF");
  zavtest::WriteFile(folder / "news.json", R"({"title": "Anhänge", "pictures": [{"file": "bericht.pdf"},
      {"file": "seite.html", "caption": "Seite"}, {"video": "//video.example/a.mp4", "caption": "Film"},
      {"url": "https://bilder.example/a.jpg"}]})");
  const auto documents = ReadImportFile((folder / "news.json").string(), ImportDefaults{});
  ASSERT_EQ(documents.size(), 1u);
  const auto& pictures = documents[0].pictures;
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_EQ(pictures[0].mimeType, "application/pdf");
  EXPECT_EQ(pictures[1].mimeType, "text/html");
  EXPECT_EQ(pictures[2].mimeType, "video/url");
  // For a video the stored bytes are the address itself as given, here one without a scheme.
  EXPECT_EQ(std::string(pictures[2].bytes.begin(), pictures[2].bytes.end()), "//video.example/a.mp4");
  EXPECT_EQ(pictures[3].mimeType, "text/x-url");
  // A wrong file content, a local file address and an ftp address must be refused even though the
  // member names are right.
  for (const char* item : {R"({"file": "falsch.pdf"})", R"({"video": "file:///etc/passwd"})", R"({"url": "ftp://x/y"})"}) {
    zavtest::WriteFile(folder / "bad.json", std::string(R"({"title": "x", "pictures": [)") + item + "]}");
    EXPECT_THROW(ReadImportFile((folder / "bad.json").string(), ImportDefaults{}), ImportError) << item;
  }
}

TEST(DocumentImportTest, PlainTextGivesTitleTextAndPreview) {
  // Covers the borders of the plain format: the blank line before the title is skipped, CR LF
  // counts as a line end, and the preview stops at the first blank line after the text has begun
  // while the text keeps its later paragraphs.
  const NewsDocument d = ParsePlainMessage("\r\nÜberschrift\r\n\r\nErster Absatz.\nNoch.\n\nZweiter.\n", 99, ImportDefaults{});
  EXPECT_EQ(d.title, "Überschrift");
  EXPECT_EQ(d.text, "Erster Absatz.\nNoch.\n\nZweiter.");
  EXPECT_EQ(d.preview, "Erster Absatz.\nNoch.");
  EXPECT_EQ(d.timestamp, 99);
  // Only line ends means no title, which is an error rather than an empty document.
  EXPECT_THROW(ParsePlainMessage("\n\n", 0, ImportDefaults{}), ImportError);
}

TEST(PasswordHashTest, SaltedHashesVerifyOnlyTheirPassword) {
  const std::string a = HashPassword("geheim", 1000);
  const std::string b = HashPassword("geheim", 1000);
  EXPECT_NE(a, b) << "every hash has its own salt";
  EXPECT_TRUE(VerifyPassword("geheim", a));
  EXPECT_FALSE(VerifyPassword("Geheim", a));
  EXPECT_EQ(a.find("geheim"), std::string::npos);
  // Damaged entries must give false rather than throw, since an exception would fail the test
  // here. They cover an empty entry, a plain password, an iteration count that is no number, is
  // zero or is too big for 32 bits, and a salt that is not hex.
  for (const char* stored : {"", "geheim", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$1000$zz$00",
                             "pbkdf2-sha256$0$00$0000000000000000000000000000000000000000000000000000000000000000",
                             "pbkdf2-sha256$99999999999$00$00"})
    EXPECT_FALSE(VerifyPassword("geheim", stored)) << stored;
}

TEST(UserDirectoryTest, TheFileRoundTripsIsOwnerOnlyAndNamesBadLines) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "users.txt").string();
  EXPECT_TRUE(CUserDirectory::CreateWithDemoUser(path, "demo", "start", 1000));
  // False means nothing was written; the check of the password "start" below would fail if the
  // second call had replaced the file.
  EXPECT_FALSE(CUserDirectory::CreateWithDemoUser(path, "demo", "other", 1000)) << "an existing file stays";
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  CUserDirectory users = CUserDirectory::Load(path);
  ASSERT_TRUE(users.Find("demo"));
  EXPECT_TRUE(VerifyPassword("start", users.Find("demo")->passwordHash));
  // The plain password must not appear anywhere in the file, only its hash.
  EXPECT_EQ(zavtest::ReadFile(path).find("start"), std::string::npos);

  zavtest::WriteFile(path, "# comment\nok|h|-|A|1|G\nbroken|h|20261301x|A|1|G\n");
  try {
    CUserDirectory::Load(path);
    FAIL() << "a malformed line must be refused";
  } catch (const UserFileError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos);
  }
}

TEST(UserDirectoryTest, QuestionableFilesAreRefusedOrTakenWithAWarning) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "users.txt").string();
  // Hashed with the lowest count that brings no warning, so a case with this hash shows only the
  // effect it is meant to show.
  const std::string strong = HashPassword("x", kMinSafeHashIterations);
  const std::string ok = "anna|" + strong + "|-|A|1|G\n";
  const struct {
    std::string content;
    mode_t mode;
    const char* refusal; // part of the error, or nullptr when the file is taken
    const char* warning; // part of a warning, or nullptr for none
  } cases[] = {
      {ok, 0600, nullptr, nullptr},
      {"\xEF\xBB\xBF" + ok, 0600, nullptr, "byte order mark"},
      {ok + "bernd|" + strong + "|-|B|1|G\nanna|" + strong + "|-|A|1|G\n", 0600, "line 3: the user \"anna\"", nullptr},
      {ok, 0644, nullptr, "readable by other users"},
      {ok, 0620, "may be changed by other users", nullptr},
      {ok, 0602, "may be changed by other users", nullptr},
      {"anna|" + HashPassword("x", 1000) + "|-|A|1|G\n", 0600, nullptr, "weak (1000 iterations)"},
      {"anna|klartext|-|A|1|G\r\n", 0600, nullptr, "cannot be read"},
  };
  for (const auto& c : cases) {
    zavtest::WriteFile(path, c.content);
    // The mode is part of the case, so it is set after each write instead of relying on the umask
    // or on what the previous case left behind.
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    try {
      const CUserDirectory users = CUserDirectory::Load(path);
      EXPECT_EQ(c.refusal, nullptr) << "taken: " << c.content;
      EXPECT_TRUE(users.Find("anna")) << c.content;
      // Looking at the first warning is enough because the next check allows one at most.
      const std::string warnings = users.Warnings().empty() ? "" : users.Warnings().front();
      EXPECT_EQ(users.Warnings().size(), c.warning ? 1u : 0u) << warnings;
      if (c.warning) {
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
      }
    } catch (const UserFileError& e) {
      // A refusal that was not expected must stop here, as the search below would be given a null
      // pointer.
      ASSERT_NE(c.refusal, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
  }
}

TEST(UserCommandsTest, PasswordsLoseTheirLineEndAndTheFileIsReplacedWithoutFollowingPlantedLinks) {
  zavtest::TempHome home;
  CommandLine line;
  line.options.usersPath = (home.Root() / "users.txt").string();
  line.options.hashIterations = 1000;
  const auto victim = home.Root() / "victim.txt";
  zavtest::WriteFile(victim, "keep me");
  // Links at the names a careless writer would use for its temporary file.
  for (const char* planted : {".tmp", ".new", "~"})
    std::filesystem::create_symlink(victim, line.options.usersPath + planted);

  std::ostringstream out;
  line.addUser = "neu";
  // The user file does not exist yet, so this first command has to create it as well.
  std::istringstream first("Anfang-1\r\n");
  ASSERT_EQ(AddUserCommand(line, first, -1, out), 0) << out.str();
  std::istringstream again("anders\n");
  EXPECT_EQ(AddUserCommand(line, again, -1, out), 1) << "a user is added once";
  EXPECT_NE(out.str().find("exists already"), std::string::npos);
  // The same CommandLine is used again, so the former command is emptied first; the parser does
  // not accept adding a user and setting a password together either.
  line.addUser.clear();
  line.setPasswordFor = "neu";
  std::istringstream changed("Zweites-2\r\n");
  ASSERT_EQ(SetPasswordCommand(line, changed, -1, out), 0) << out.str();
  line.setPasswordFor = "niemand";
  std::istringstream unknown("x\n");
  EXPECT_EQ(SetPasswordCommand(line, unknown, -1, out), 1);

  // The directory is a temporary that is gone after this line, so the record found has to stay
  // usable without it.
  const auto user = CUserDirectory::Load(line.options.usersPath).Find("neu");
  ASSERT_TRUE(user);
  EXPECT_TRUE(VerifyPassword("Zweites-2", user->passwordHash)) << "the CR of a CR LF line end is no part of it";
  EXPECT_EQ(zavtest::ReadFile(victim), "keep me");
  struct stat info {};
  // lstat looks at the path itself, where stat would follow a link and report its target as a
  // regular file.
  ASSERT_EQ(lstat(line.options.usersPath.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(TlsIdentityTest, AKeyOfAnotherCertificateIsNamedAsSuch) {
  const zavtest::SelfSignedCertificate one, other;
  EXPECT_NO_THROW(CheckTlsIdentity(one.CertificatePem(), one.PrivateKeyPem(), "cert.pem", "key.pem"));
  // The last two arguments of CheckTlsIdentity serve as names in the messages. Swapped contents
  // are blamed on the file that holds the wrong kind: a key given as certificate names cert.pem, a
  // certificate given as key names key.pem.
  const struct {
    std::string certificate, key;
    const char* named;
  } cases[] = {
      {one.CertificatePem(), other.PrivateKeyPem(), "the key key.pem does not belong to the certificate cert.pem"},
      {one.PrivateKeyPem(), one.PrivateKeyPem(), "cert.pem: no PEM certificate"},
      {one.CertificatePem(), one.CertificatePem(), "key.pem: no PEM private key"},
  };
  for (const auto& c : cases) {
    try {
      CheckTlsIdentity(c.certificate, c.key, "cert.pem", "key.pem");
      ADD_FAILURE() << c.named;
    } catch (const TlsIdentityError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(PinBudgetTest, KeptHitListsShareOneBoundAndGiveTheirShareBack) {
  CPinBudget budget(100);
  auto a = budget.Take(60);
  ASSERT_TRUE(a);
  // Only 40 of 100 are left, so 41 is refused. The refusal must not use up anything, otherwise the
  // request for 40 below would fail.
  EXPECT_FALSE(budget.Take(41));
  {
    auto b = budget.Take(40);
    ASSERT_TRUE(b);
    EXPECT_EQ(budget.Left(), 0u);
  }
  // The lease b has ended with its block and given its 40 back, while a still holds 60.
  EXPECT_EQ(budget.Left(), 40u);
  // The share of 60 moves along with the lease and must not be given back by the emptied one,
  // neither now nor when it is assigned to.
  CPinBudget::Lease moved = std::move(*a);
  *a = budget.Take(10).value();
  // 60 are held by the moved lease and 10 by the new one, leaving 30.
  EXPECT_EQ(budget.Left(), 30u);
  // Assigning an empty lease releases the 60 held before, so only the 10 stay taken.
  moved = CPinBudget::Lease();
  EXPECT_EQ(budget.Left(), 90u);
}

TEST(UserDirectoryTest, DaysLeftCountsToTheEndDate) {
  UserRecord user{"u", "", "20260111", "", "", ""};
  const std::int64_t jan1 = 1767225600;
  EXPECT_EQ(CUserDirectory::DaysLeft(user, jan1), 10);
  EXPECT_EQ(CUserDirectory::DaysLeft(user, jan1 + 10 * 86400), 0);
  // The count stops at 0 after the end date, so 0 alone does not tell the last day from an account
  // that has already ended.
  EXPECT_EQ(CUserDirectory::DaysLeft(user, jan1 + 20 * 86400), 0);
  user.validUntil.clear();
  EXPECT_EQ(CUserDirectory::DaysLeft(user, jan1), CUserDirectory::kNoExpiry);
}

TEST(SessionTableTest, IdsAreUniqueAndIdleOrEndedSessionsAreGone) {
  // Two sessions fill the table, and one that has been idle for more than 100 seconds gives up its
  // place.
  CSessionTable table(SessionLimits{2, 4, 100});
  const UserRecord a{"a", "", "", "", "", ""}, b{"b", "", "", "", "", ""}, c{"c", "", "", "", "", ""};
  const auto first = table.Create(a, 1000);
  const auto second = table.Create(b, 1000);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->id, 0u);
  EXPECT_NE(first->id, second->id);
  EXPECT_FALSE(table.Create(c, 1050)) << "the table is full";
  // This lookup also counts as use: the first session is fresh from 1090 on and still there at
  // 1150.
  EXPECT_TRUE(table.Find(first->id, 1090));
  // Looking up by user does not refresh. The second session stays at 1000, is 150 seconds idle at
  // 1150 and is dropped for the new one; had it been refreshed, the table would still be full.
  EXPECT_EQ(table.FindByUser("b", 1090), second);
  EXPECT_TRUE(table.Create(c, 1150)) << "the idle session made room";
  EXPECT_FALSE(table.Find(second->id, 1150));
  EXPECT_TRUE(table.End(first->id));
  EXPECT_FALSE(table.Find(first->id, 1150));
  // No session gets the id 0, so it can stand for none.
  EXPECT_FALSE(table.Find(0, 1150));
}

// The inactivity date: an optional last field that older files lack, written
// only when set, any real day from 1970 on; --set-inactive sets and clears it.
TEST(UserCommandsTest, AnInactivityDateIsSetAndClearedAndOnlyRealDaysAreTaken) {
  zavtest::TempHome home;
  CommandLine line;
  line.options.usersPath = (home.Root() / "users.txt").string();
  const std::string hash = HashPassword("x", kMinSafeHashIterations);
  // Both old and new forms are loaded: anna's line has six fields, bernd's a seventh with "-",
  // which means no date.
  zavtest::WriteFile(line.options.usersPath, "anna|" + hash + "|-|A|1|G\nbernd|" + hash + "|-|B|1|G|-\n");
  // Loading refuses a file that others may write, so the outcome must not depend on the umask.
  ASSERT_EQ(chmod(line.options.usersPath.c_str(), 0600), 0);
  std::ostringstream out;
  line.setInactiveFor = "anna";
  // The first day of 1970 is second 0 in Unix time and must still count as a date that is set.
  line.inactiveSince = "19700101";
  ASSERT_EQ(SetInactiveCommand(line, out), 0) << out.str();
  EXPECT_EQ(CUserDirectory::Load(line.options.usersPath).Find("anna")->inactiveSince, "19700101");
  EXPECT_EQ(CUserDirectory::Load(line.options.usersPath).Find("bernd")->inactiveSince, "");
  // Changing anna rewrites the whole file, and bernd's line loses its empty seventh field on the
  // way.
  EXPECT_NE(zavtest::ReadFile(line.options.usersPath).find("|B|1|G\n"), std::string::npos)
      << "an active user's line keeps six fields";
  line.inactiveSince = "-";
  ASSERT_EQ(SetInactiveCommand(line, out), 0);
  EXPECT_EQ(CUserDirectory::Load(line.options.usersPath).Find("anna")->inactiveSince, "");
  line.setInactiveFor = "niemand";
  EXPECT_EQ(SetInactiveCommand(line, out), 1);

  // The accepted days reach past 2038, where 32-bit seconds end, and include a leap day in 2040.
  for (const char* day : {"19700101", "20330101", "20400229", "29991231"}) EXPECT_TRUE(IsInactivityDate(day)) << day;
  // Refused are a day before 1970, a leap day in 2025, month 13, day 00, a missing digit,
  // separators and an empty string.
  for (const char* day : {"19691231", "20250229", "20261301", "20260100", "2026010", "2026-1-1", ""})
    EXPECT_FALSE(IsInactivityDate(day)) << day;
  // Loading the file applies the same rule, so a date edited by hand cannot get past it.
  zavtest::WriteFile(line.options.usersPath, "anna|" + hash + "|-|A|1|G|20250229\n");
  EXPECT_THROW(CUserDirectory::Load(line.options.usersPath), UserFileError);
  EXPECT_EQ(ParseCommandLine({"--set-inactive", "anna", "20260301"}).inactiveSince, "20260301");
  EXPECT_EQ(ParseCommandLine({"--orders", "anna"}).ordersOf, "anna");
  // The cases are a missing date, a date in the wrong form and two commands at once. They have 2,
  // 3 and 4 arguments, so the size printed on failure tells which one it was.
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--set-inactive", "anna"}, {"--set-inactive", "anna", "1.3.2026"}, {"--orders", "a", "--add-user", "b"}})
    EXPECT_THROW(ParseCommandLine(bad), CommandLineError) << bad.size();
}

TEST(CommandLineTest, OptionsAreReadAndMistakesNamed) {
  zavtest::TempHome home;
  // The default paths lie under the home folder, so TempHome has to be set up before anything is
  // parsed.
  const std::string data = (home.Root() / "home/.local/share/zavserver/").string();
  EXPECT_EQ(ParseCommandLine({}).options.storePath, data + "zavserver.db") << "data files stay out of the checkout";
  EXPECT_EQ(ParseCommandLine({}).options.usersPath, data + "zavserver-users.txt");
  EXPECT_TRUE(ParseCommandLine({}).options.security.sessionsKeepAddress);
  EXPECT_FALSE(ParseCommandLine({"--session-address", "any"}).options.security.sessionsKeepAddress);
  EXPECT_EQ(ParseCommandLine({"--add-user", "neu"}).addUser, "neu");
  EXPECT_FALSE(ParseCommandLine({}).options.identityProvider);
  // --idp takes no value, so the option after it must still be read as an option. In a fault the
  // word before the colon selects the kind.
  const CommandLine provider = ParseCommandLine({"--idp", "--idp-key", "/k", "--fault", "notoken:idp"});
  EXPECT_TRUE(provider.options.identityProvider);
  EXPECT_EQ(provider.options.providerKeyPath, "/k");
  EXPECT_EQ(ParseCommandLine({}).options.providerKeyPath, data + "zavserver-idp.key");
  EXPECT_EQ(provider.options.faults.at(0).kind, FaultKind::NoAccessToken);
  const CommandLine line = ParseCommandLine({"--port", "0", "--address", "127.0.0.2", "--address", "127.0.0.3",
                                             "--load", "127.0.0.2=5", "--fault", "short:r_GetTreffer", "--generate",
                                             "100", "--session-idle", "60", "--extern-provider", "EXTA=Archiv A",
                                             "--user-status-polling-interval", "2"});
  EXPECT_EQ(line.options.mainPort, 0);
  // A repeated --address adds to the list in the order given instead of replacing the value
  // before.
  EXPECT_EQ(line.options.mainAddresses, (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
  EXPECT_EQ(line.options.protocol.loadByAddress.at("127.0.0.2"), 5);
  ASSERT_EQ(line.options.faults.size(), 1u);
  EXPECT_EQ(line.options.faults[0].kind, FaultKind::ShortReply);
  EXPECT_EQ(line.options.generate, 100);
  EXPECT_EQ(line.options.sessions.idleSeconds, 60);
  EXPECT_EQ(line.options.protocol.userStatusPollingSeconds, 2);
  EXPECT_EQ(ParseCommandLine({}).options.protocol.userStatusPollingSeconds, 0) << "none sent unless asked";
  EXPECT_EQ(line.options.protocol.externProviders,
            (std::vector<std::pair<std::string, std::string>>{{"EXTA", "Archiv A"}}));
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  // Covers values out of range, such as a port above 65535, a missing value, unknown options and
  // words, pairs lacking one side, a certificate without its key, and two commands together. A
  // polling interval of 0 is refused when given, although 0 is what the setting holds when the
  // option is absent.
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port"}, {"--bogus", "1"}, {"--fault", "explode"}, {"--load", "5"},
           {"--tls-cert", "c.pem"}, {"--threads", "0"}, {"--session-address", "nah"},
           {"--add-user", "a", "--set-password", "b"}, {"--extern-provider", "EXTA"}, {"--extern-provider", "=A"},
           {"--user-status-polling-interval", "0"}})
    EXPECT_THROW(ParseCommandLine(bad), CommandLineError) << bad[0];
  for (const char* documented : {"--research-port", "--add-user", "--session-address", "--user-status-polling-interval", "Import format", "\"pictures\""})
    EXPECT_NE(HelpText().find(documented), std::string::npos) << documented;
}

} // namespace
