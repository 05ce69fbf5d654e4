#include "server/ServerCommandLine.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/SessionTable.h"
#include "server/auth/UserDirectory.h"
#include "server/store/DocumentImport.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zav::server;

namespace {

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
  EXPECT_EQ(documents[0].section, "VM");
  EXPECT_EQ(documents[0].preview, "Erste Zeile");
  EXPECT_EQ(documents[0].attributes, std::vector<std::string>{"ORT=Bonn"});
  EXPECT_EQ(documents[1].source, "IMP");
  EXPECT_EQ(documents[1].timestamp, 1767225600);
}

TEST(DocumentImportTest, MalformedJsonIsRefusedWithAReason) {
  const char* bad[] = {"{", "[1]", R"({"title": 5})", R"({"number": -1, "title": "x"})", R"({"source": "A"})",
                       R"({"title": "x", "time": "gestern"})", R"({"title": "x", "attributes": [1]})"};
  for (const char* json : bad) EXPECT_THROW(ParseJsonMessages(json, ImportDefaults{}), ImportError) << json;
}

TEST(DocumentImportTest, PicturesComeFromFilesInsideTheImportFolder) {
  zavtest::TempHome home;
  const auto folder = home.Root() / "import";
  zavtest::WriteFile(folder / "bilder" / "a.png", "PNGDATA");
  zavtest::WriteFile(home.Root() / "outside.png", "SECRET");
  zavtest::WriteFile(folder / "news.json",
                     R"({"title": "Mit Bild", "pictures": [{"file": "bilder/a.png", "caption": "Ein Bild"}]})");
  const auto documents = ReadImportFile((folder / "news.json").string(), ImportDefaults{});
  ASSERT_EQ(documents.size(), 1u);
  ASSERT_EQ(documents[0].pictures.size(), 1u);
  EXPECT_EQ(documents[0].pictures[0].mimeType, "image/png");
  EXPECT_EQ(documents[0].pictures[0].caption, "Ein Bild");
  EXPECT_EQ(std::string(documents[0].pictures[0].bytes.begin(), documents[0].pictures[0].bytes.end()), "PNGDATA");
  for (const char* file : {"../outside.png", "/etc/passwd", "bilder/missing.png", "news.json"}) {
    zavtest::WriteFile(folder / "bad.json",
                       std::string(R"({"title": "x", "pictures": [{"file": ")") + file + R"("}]})");
    EXPECT_THROW(ReadImportFile((folder / "bad.json").string(), ImportDefaults{}), ImportError) << file;
  }
}

TEST(DocumentImportTest, PlainTextGivesTitleTextAndPreview) {
  const NewsDocument d = ParsePlainMessage("\r\nÜberschrift\r\n\r\nErster Absatz.\nNoch.\n\nZweiter.\n", 99, ImportDefaults{});
  EXPECT_EQ(d.title, "Überschrift");
  EXPECT_EQ(d.text, "Erster Absatz.\nNoch.\n\nZweiter.");
  EXPECT_EQ(d.preview, "Erster Absatz.\nNoch.");
  EXPECT_EQ(d.timestamp, 99);
  EXPECT_THROW(ParsePlainMessage("\n\n", 0, ImportDefaults{}), ImportError);
}

TEST(PasswordHashTest, SaltedHashesVerifyOnlyTheirPassword) {
  const std::string a = HashPassword("geheim", 1000);
  const std::string b = HashPassword("geheim", 1000);
  EXPECT_NE(a, b) << "every hash has its own salt";
  EXPECT_TRUE(VerifyPassword("geheim", a));
  EXPECT_FALSE(VerifyPassword("Geheim", a));
  EXPECT_EQ(a.find("geheim"), std::string::npos);
  for (const char* stored : {"", "geheim", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$1000$zz$00",
                             "pbkdf2-sha256$0$00$0000000000000000000000000000000000000000000000000000000000000000",
                             "pbkdf2-sha256$99999999999$00$00"})
    EXPECT_FALSE(VerifyPassword("geheim", stored)) << stored;
}

TEST(UserDirectoryTest, TheFileRoundTripsIsOwnerOnlyAndNamesBadLines) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "users.txt").string();
  EXPECT_TRUE(CUserDirectory::CreateWithDemoUser(path, "demo", "start", 1000));
  EXPECT_FALSE(CUserDirectory::CreateWithDemoUser(path, "demo", "other", 1000)) << "an existing file stays";
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  CUserDirectory users = CUserDirectory::Load(path);
  ASSERT_TRUE(users.Find("demo"));
  EXPECT_TRUE(VerifyPassword("start", users.Find("demo")->passwordHash));
  EXPECT_EQ(zavtest::ReadFile(path).find("start"), std::string::npos);

  zavtest::WriteFile(path, "# comment\nok|h|-|A|1|G\nbroken|h|20261301x|A|1|G\n");
  try {
    CUserDirectory::Load(path);
    FAIL() << "a malformed line must be refused";
  } catch (const UserFileError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos);
  }
}

TEST(UserDirectoryTest, DaysLeftCountsToTheEndDate) {
  UserRecord user{"u", "", "20260111", "", "", ""};
  const std::int64_t jan1 = 1767225600;
  EXPECT_EQ(CUserDirectory::DaysLeft(user, jan1), 10);
  EXPECT_EQ(CUserDirectory::DaysLeft(user, jan1 + 10 * 86400), 0);
  EXPECT_EQ(CUserDirectory::DaysLeft(user, jan1 + 20 * 86400), 0);
  user.validUntil.clear();
  EXPECT_EQ(CUserDirectory::DaysLeft(user, jan1), CUserDirectory::kNoExpiry);
}

TEST(SessionTableTest, IdsAreUniqueAndIdleOrEndedSessionsAreGone) {
  CSessionTable table(SessionLimits{2, 4, 100});
  const UserRecord a{"a", "", "", "", "", ""}, b{"b", "", "", "", "", ""}, c{"c", "", "", "", "", ""};
  const auto first = table.Create(a, 1000);
  const auto second = table.Create(b, 1000);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->id, 0u);
  EXPECT_NE(first->id, second->id);
  EXPECT_FALSE(table.Create(c, 1050)) << "the table is full";
  EXPECT_TRUE(table.Find(first->id, 1090));
  EXPECT_EQ(table.FindByUser("b", 1090), second);
  EXPECT_TRUE(table.Create(c, 1150)) << "the idle session made room";
  EXPECT_FALSE(table.Find(second->id, 1150));
  EXPECT_TRUE(table.End(first->id));
  EXPECT_FALSE(table.Find(first->id, 1150));
  EXPECT_FALSE(table.Find(0, 1150));
}

TEST(CommandLineTest, OptionsAreReadAndMistakesNamed) {
  const CommandLine line = ParseCommandLine({"--port", "0", "--address", "127.0.0.2", "--address", "127.0.0.3",
                                             "--load", "127.0.0.2=5", "--fault", "short:r_GetTreffer", "--generate",
                                             "100", "--session-idle", "60"});
  EXPECT_EQ(line.options.mainPort, 0);
  EXPECT_EQ(line.options.mainAddresses, (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
  EXPECT_EQ(line.options.protocol.loadByAddress.at("127.0.0.2"), 5);
  ASSERT_EQ(line.options.faults.size(), 1u);
  EXPECT_EQ(line.options.faults[0].kind, FaultKind::ShortReply);
  EXPECT_EQ(line.options.generate, 100);
  EXPECT_EQ(line.options.sessions.idleSeconds, 60);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port"}, {"--bogus", "1"}, {"--fault", "explode"}, {"--load", "5"},
           {"--tls-cert", "c.pem"}, {"--threads", "0"}})
    EXPECT_THROW(ParseCommandLine(bad), CommandLineError) << bad[0];
  EXPECT_NE(HelpText().find("--research-port"), std::string::npos);
}

} // namespace
