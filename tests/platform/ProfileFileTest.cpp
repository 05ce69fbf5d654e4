#include "platform/ProfileFile.h"

#include "../support/KilledProcess.h"
#include "../support/RacingProcesses.h"
#include "../support/TempHome.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileCache.h"
#include "platform/SettingsCheckScope.h"
#include "platform/CString.h"
#include "platform/KnownFolders.h"
#include "platform/WinError.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

using zavtest::ReadFile;
using zavtest::WriteFile;

namespace {

std::u16string U(const std::filesystem::path& path) { return std::u16string(path.u16string()); }

class ProfileFileTest : public ::testing::Test {
 protected:
  zavtest::TempHome home;
  std::filesystem::path ini = home.Root() / "test.ini";
};

TEST_F(ProfileFileTest, ReadsWithWindowsRules) {
  WriteFile(ini,
            "lost=before any section\n"
            "[Network]\n"
            "  Proxy  =  host:8080  \n"
            "Quoted=\"  spaced  \"\n"
            "Single='x'\n"
            "Half=\"open\n"
            "Empty=\n"
            "; Comment=no\n"
            "proxy=second wins never\n"
            "[ network ]\n"
            "Other=from duplicate section\n"
            "[Debug]\r\n"
            "Level=3\r\n");
  struct Case {
    std::u16string section, key;
    std::optional<std::u16string> expected;
  } cases[] = {
      {u"NETWORK", u"proxy", u"host:8080"},
      {u"network", u"Quoted", u"  spaced  "},
      {u"Network", u"Single", u"x"},
      {u"Network", u"Half", u"\"open"},
      {u"Network", u"Empty", u""},
      {u"Network", u"; Comment", std::nullopt},
      {u"Network", u"Other", std::nullopt}, // the first of duplicate sections counts
      {u"Network", u"Missing", std::nullopt},
      {u"", u"lost", std::nullopt},
      {u"debug", u"LEVEL", u"3"},
      {u"Nope", u"Level", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zav::ReadProfileString(U(ini), c.section, c.key), c.expected) << std::string(c.key.begin(), c.key.end());

  EXPECT_EQ(zav::ReadProfileSectionNames(U(ini)), (std::vector<std::u16string>{u"Network", u"Debug"}));
  EXPECT_EQ(zav::ReadProfileKeyNames(U(ini), u"network"),
            (std::vector<std::u16string>{u"Proxy", u"Quoted", u"Single", u"Half", u"Empty"}));
  EXPECT_EQ(zav::ReadProfileString(U(home.Root() / "missing.ini"), u"a", u"b"), std::nullopt);
}

TEST_F(ProfileFileTest, KeyNamesInFileOrder) {
  WriteFile(ini, "[S]\nb=1\nA=2\nB=3\nnoequals\n");
  EXPECT_EQ(zav::ReadProfileKeyNames(U(ini), u"s"), (std::vector<std::u16string>{u"b", u"A"}));
}

TEST_F(ProfileFileTest, WriteChangesOneLineAndKeepsTheRest) {
  const std::string original =
      "; settings\r\n"
      "[Network]\r\n"
      "Proxy = old\r\n"
      "Port=80\r\n"
      "\r\n"
      "[Debug]\r\n"
      "Level=1";
  WriteFile(ini, original);

  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"NETWORK", u"proxy", u"new value"));
  EXPECT_EQ(ReadFile(ini),
            "; settings\r\n[Network]\r\nproxy=new value\r\nPort=80\r\n\r\n[Debug]\r\nLevel=1");

  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"Network", u"Timeout", u"30"));
  EXPECT_EQ(ReadFile(ini),
            "; settings\r\n[Network]\r\nproxy=new value\r\nPort=80\r\nTimeout=30\r\n\r\n[Debug]\r\nLevel=1");

  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"Debug", u"Trace", u"1"));
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"Login", u"User", u"anna"));
  EXPECT_EQ(ReadFile(ini),
            "; settings\r\n[Network]\r\nproxy=new value\r\nPort=80\r\nTimeout=30\r\n\r\n[Debug]\r\nLevel=1\r\n"
            "Trace=1\r\n[Login]\r\nUser=anna\r\n");

  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"network", u"PORT", std::nullopt));
  ASSERT_TRUE(zav::DeleteProfileSection(U(ini), u"debug"));
  EXPECT_EQ(ReadFile(ini), "; settings\r\n[Network]\r\nproxy=new value\r\nTimeout=30\r\n\r\n[Login]\r\nUser=anna\r\n");

  // Deleting what is not there changes nothing and succeeds.
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"Network", u"Missing", std::nullopt));
  ASSERT_TRUE(zav::WriteProfileString(U(home.Root() / "none.ini"), u"S", u"K", std::nullopt));
  EXPECT_FALSE(std::filesystem::exists(home.Root() / "none.ini"));
}

// A key written twice in a section is gone after a delete: no older line shows through.
TEST_F(ProfileFileTest, DeleteRemovesEveryLineOfTheKeyInItsSection) {
  WriteFile(ini, "[S]\nK=1\nOther=x\n k = 2\n[T]\nK=3\n");
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"K", std::nullopt));
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"K"), std::nullopt);
  EXPECT_EQ(ReadFile(ini), "[S]\nOther=x\n[T]\nK=3\n");
}

// A carriage return alone ending the file ends its last line, like CR LF: the
// value does not change when a line is appended after it, and the CR stays.
TEST_F(ProfileFileTest, BareCarriageReturnEndingTheFileEndsTheLine) {
  WriteFile(ini, "[S]\nA=1\r");
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"A"), u"1");
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"B", u"2"));
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"A"), u"1");
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"B"), u"2");
  EXPECT_EQ(ReadFile(ini), "[S]\nA=1\r\nB=2\n");
  WriteFile(ini, "[S]\nA=1\r");
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"A", u"3"));
  EXPECT_EQ(ReadFile(ini), "[S]\nA=3\r");
}

// Names padded with blanks find the lines they wrote, so a write never adds
// a second section of the same name.
TEST_F(ProfileFileTest, PaddedNamesMatchTheirLines) {
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u" S ", u" K ", u"1"));
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u" S ", u" K ", u"2"));
  EXPECT_EQ(ReadFile(ini), "[S]\nK=2\n");
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"\ts ", u" k\t"), u"2");
  EXPECT_EQ(zav::ReadProfileKeyNames(U(ini), u" S"), std::vector<std::u16string>{u"K"});
}

TEST_F(ProfileFileTest, WriteCreatesFileAndLeavesNoTemporaryFiles) {
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"K", u"v"));
  EXPECT_EQ(ReadFile(ini), "[S]\nK=v\n");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"K", std::u16string(1, u'a' + i)));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.Root())) ++entries;
  EXPECT_EQ(entries, 4u); // home, tmp, system and test.ini: no temporary leftovers
}

// What killed saves left beside the file goes with the next save; other files stay.
TEST_F(ProfileFileTest, SaveRemovesTemporaryFilesOfKilledSaves) {
  WriteFile(ini, "[S]\nK=1\n");
  ASSERT_TRUE(zavtest::RunAndKill(
      [&] {
        for (;;) zav::WriteProfileString(U(ini), u"S", u"K", std::u16string(200000, u'x'));
      },
      std::chrono::milliseconds(50)));
  WriteFile(home.Root() / "test.ini.zavsave-Ab12Cd", "stale");
  WriteFile(home.Root() / "test.ini.backup", "the user's own");
  WriteFile(home.Root() / "other.ini.zavsave-Ab12Cd", "another file's");
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"K", u"2"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home.Root()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"home", "other.ini.zavsave-Ab12Cd", "system", "test.ini",
                                             "test.ini.backup", "tmp"}));
}

TEST_F(ProfileFileTest, RejectsTextThatWouldBreakTheLineStructure) {
  WriteFile(ini, "[S]\nK=v\n");
  EXPECT_FALSE(zav::WriteProfileString(U(ini), u"S", u"K", u"a\nInjected=1"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(zav::WriteProfileString(U(ini), u"S", u"A=B", u"v"));
  EXPECT_FALSE(zav::WriteProfileString(U(ini), u"S]x", u"K", u"v"));
  EXPECT_EQ(ReadFile(ini), "[S]\nK=v\n");
}

TEST_F(ProfileFileTest, EncodingsAreKept) {
  // cp1252 (not valid UTF-8): read as cp1252, written back as cp1252.
  WriteFile(ini, "[S]\nName=M\xFCller\nOther=\x80\n");
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"Name"), u"M\u00fcller");
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"Other"), u"\u20ac");
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"City", u"K\u00f6ln"));
  EXPECT_EQ(ReadFile(ini), "[S]\nName=M\xFCller\nOther=\x80\nCity=K\xF6ln\n");
  // A character cp1252 lacks turns the whole file into UTF-8 rather than losing it.
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"Greek", u"\u03a9"));
  EXPECT_EQ(ReadFile(ini), "[S]\nName=M\xC3\xBCller\nOther=\xE2\x82\xAC\nCity=K\xC3\xB6ln\nGreek=\xCE\xA9\n");

  // UTF-8 with BOM keeps its BOM.
  WriteFile(ini, "\xEF\xBB\xBF[S]\nK=\xC3\xA9\n");
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"K"), u"\u00e9");
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"K", u"\u00e8"));
  EXPECT_EQ(ReadFile(ini), "\xEF\xBB\xBF[S]\nK=\xC3\xA8\n");

  // UTF-16LE with BOM, as Windows tools write it.
  WriteFile(ini, std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0v\0", 16));
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"K"), u"v");
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"K", u"w"));
  EXPECT_EQ(ReadFile(ini), std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0w\0", 16));
}

// Whatever a file holds, reading and writing it back unchanged keeps every byte.
TEST(ProfileDocument, ParseThenSerializeKeepsAnyBytes) {
  std::mt19937 random(7);
  static constexpr char kAlphabet[] = "[]=; \t\r\n\"'aZ\xC3\xA9\xEF\xBB\xBF\xFF\xFE\x80\x00";
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const size_t length = random() % 40;
    for (size_t i = 0; i < length; ++i)
      bytes += round % 2 ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()];
    if (round % 5 == 0) bytes = "\xEF\xBB\xBF" + bytes;
    if (round % 7 == 0) bytes = "\xFF\xFE" + bytes;
    auto doc = zav::ProfileDocument::Parse(bytes);
    ASSERT_EQ(doc.Serialize(), bytes) << round;
    doc.Set(u"S", u"K", u"v"); // and a change never crashes
    EXPECT_EQ(zav::ProfileDocument::Parse(doc.Serialize()).Get(u"s", u"k"), u"v") << round;
  }
}

// Two processes write different keys of one file at the same time; none is lost.
TEST_F(ProfileFileTest, TwoProcessesWritingAtOnceKeepEveryKey) {
  constexpr int kKeysPerProcess = 40;
  EXPECT_TRUE(zavtest::RunRacingProcesses(2, [&](int child) {
    bool ok = true;
    for (int i = 0; i < kKeysPerProcess; ++i) {
      std::u16string key = (child ? u"b" : u"a") + CString::FromUtf8(std::to_string(i)).str();
      ok = zav::WriteProfileString(U(ini), u"Race", key, u"v") && ok;
    }
    return ok;
  }));
  EXPECT_EQ(zav::ReadProfileKeyNames(U(ini), u"Race").size(), 2u * kKeysPerProcess);
  EXPECT_EQ(zav::ReadProfileSectionNames(U(ini)).size(), 1u);
}

TEST_F(ProfileFileTest, SymlinkedFileIsUpdatedThroughTheLink) {
  const auto target = home.Root() / "real.ini";
  WriteFile(target, "[S]\nK=1\n");
  chmod(target.c_str(), 0640);
  std::filesystem::create_symlink(target, ini);
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"K", u"2"));
  EXPECT_TRUE(std::filesystem::is_symlink(ini));
  EXPECT_EQ(ReadFile(target), "[S]\nK=2\n");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ProfileFileTest, WritableFileInALockedFolderIsRewrittenInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root may create files anywhere";
  const auto dir = home.Root() / "locked";
  WriteFile(dir / "Zav.ini", "[S]\nK=1\n");
  chmod(dir.c_str(), 0555);
  EXPECT_TRUE(zav::WriteProfileString(U(dir / "Zav.ini"), u"S", u"K", u"2"));
  EXPECT_EQ(ReadFile(dir / "Zav.ini"), "[S]\nK=2\n");
  chmod((dir / "Zav.ini").c_str(), 0444);
  EXPECT_FALSE(zav::WriteProfileString(U(dir / "Zav.ini"), u"S", u"K", u"3"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  chmod(dir.c_str(), 0755);
}

// The in-place rewrite (for a file whose folder refuses new files) killed at
// any moment leaves the old or the new content, never an empty or cut file.
TEST_F(ProfileFileTest, InPlaceRewriteKilledAtAnyMomentLeavesOldOrNewContent) {
  const std::string before(1 << 20, 'a');
  const std::string after(3 << 18, 'b');
  WriteFile(ini, before);
  std::mt19937 random(5);
  for (int round = 0; round < 40; ++round) {
    ASSERT_TRUE(zavtest::RunAndKill(
        [&] {
          for (int i = 0;; ++i) zav::OverwriteFile(ini.string(), i % 2 ? before : after);
        },
        std::chrono::microseconds(random() % 20000)));
    const auto seen = zav::ReadSettledFileBytes(ini.string());
    ASSERT_TRUE(seen && (*seen == before || *seen == after)) << round << ": " << (seen ? seen->size() : 0);
    ASSERT_EQ(zav::FinishPendingOverwrite(ini.string()), 0);
    ASSERT_EQ(ReadFile(ini), *seen) << round;
  }
}

// A copy left by a killed rewrite never wins over what was written to the file
// after it (an administrator's edit, a new installation): readers see the
// newer file and the next save keeps it.
TEST_F(ProfileFileTest, PendingCopyOfAKilledRewriteNeverOverridesALaterWrite) {
  const std::string before = "[S]\nK=old\n" + std::string(1 << 20, ';');
  const std::string after = "[S]\nK=new\n" + std::string(3 << 18, ';');
  const std::filesystem::path pending = std::filesystem::path(zav::GetZavConfigDir()) / "pending";
  const auto copyExists = [&] {
    std::error_code error;
    for (std::filesystem::directory_iterator it(pending, error), end; !error && it != end; it.increment(error))
      if (it->path().extension() == ".overwrite") return true;
    return false;
  };
  // One rewrite per child, killed as soon as its copy shows: the file is then
  // still old or half rewritten.
  bool copyLeft = false;
  for (int round = 0; round < 20 && !copyLeft; ++round) {
    WriteFile(ini, before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      zav::OverwriteFile(ini.string(), after);
      _exit(0);
    }
    int status = 0;
    while (!copyExists() && waitpid(child, &status, WNOHANG) == 0) {
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    copyLeft = copyExists() && ReadFile(ini) != after;
  }
  ASSERT_TRUE(copyLeft);
  WriteFile(ini, "[S]\nK=edited\n");
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"K"), u"edited");
  ASSERT_TRUE(zav::WriteProfileString(U(ini), u"S", u"Other", u"1"));
  EXPECT_EQ(ReadFile(ini), "[S]\nK=edited\nOther=1\n");
}

// A FIFO or a device in place of the file is no INI file: no hang, no endless read.
// A settings file is parsed once and kept while it stays as it was; every
// way it can change since (replaced, rewritten in place, written through us,
// removed) is seen at the next read.
TEST_F(ProfileFileTest, AFileIsParsedOnceAndEveryChangeIsSeen) {
  const auto path = home.Root() / "cached.ini";
  const auto settle = [&] { // older than the tick of a coarse file clock
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::seconds(5));
  };
  const auto value = [&] { return zav::ReadProfileString(U(path), u"s", u"k"); };
  WriteFile(path, "[s]\nk=one\n");
  settle();
  const std::size_t before = zav::ProfileLoadCount();
  for (int read = 0; read < 5; ++read) EXPECT_EQ(value(), u"one");
  EXPECT_EQ(zav::ProfileLoadCount() - before, 1u);

  struct Change {
    const char* what;
    std::function<void()> make;
    std::optional<std::u16string> seen;
  };
  const Change changes[] = {
      {"replaced by a file of the same size",
       [&] {
         WriteFile(home.Root() / "next.ini", "[s]\nk=two\n");
         std::filesystem::rename(home.Root() / "next.ini", path);
       },
       u"two"},
      {"rewritten in place, same size", [&] { WriteFile(path, "[s]\nk=six\n"); }, u"six"},
      {"written through the profile functions",
       [&] { ASSERT_TRUE(zav::WriteProfileString(U(path), u"s", u"k", u"seven")); }, u"seven"},
      {"removed", [&] { std::filesystem::remove(path); }, std::nullopt},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    if (std::filesystem::exists(path)) settle();
    EXPECT_EQ(value(), change.seen);
  }
}

TEST_F(ProfileFileTest, InsideOneCallAFileIsCheckedOnceAndOwnWritesAreSeen) {
  const auto path = home.Root() / "scoped.ini";
  const auto settle = [&] {
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::seconds(5));
  };
  const auto value = [&] { return zav::ReadProfileString(U(path), u"s", u"k"); };
  WriteFile(path, "[s]\nk=one\n");
  settle();
  {
    const zav::SettingsCheckScope call;
    EXPECT_EQ(value(), u"one");
    // A hand edit in the middle of a call shows at the next call...
    WriteFile(path, "[s]\nk=two\n");
    settle();
    EXPECT_EQ(value(), u"one");
    // ...but what the program writes itself shows at once.
    ASSERT_TRUE(zav::WriteProfileString(U(path), u"s", u"k", u"three"));
    EXPECT_EQ(value(), u"three");
    {
      const zav::SettingsCheckScope nested;
      EXPECT_EQ(value(), u"three");
    }
    WriteFile(path, "[s]\nk=four\n");
    settle();
  }
  EXPECT_EQ(value(), u"four");
}

TEST_F(ProfileFileTest, AFileJustWrittenIsParsedOnceInsideOneCallAndAgainAfterIt) {
  const auto path = home.Root() / "fresh.ini";
  const auto value = [&] { return zav::ReadProfileString(U(path), u"s", u"k"); };
  // Just written: a change in the same tick of the file clock would leave
  // the same times.
  WriteFile(path, "[s]\nk=one\n");
  {
    const zav::SettingsCheckScope call;
    const std::size_t before = zav::ProfileLoadCount();
    for (int read = 0; read < 5; ++read) EXPECT_EQ(value(), u"one");
    EXPECT_EQ(zav::ProfileLoadCount() - before, 1u);
    ASSERT_TRUE(zav::WriteProfileString(U(path), u"s", u"k", u"two"));
    EXPECT_EQ(value(), u"two");
  }
  // Same size, likely the same times: what the call kept is not taken for it.
  WriteFile(path, "[s]\nk=six\n");
  EXPECT_EQ(value(), u"six");
  {
    const zav::SettingsCheckScope call;
    EXPECT_EQ(value(), u"six");
  }
}

TEST_F(ProfileFileTest, ANameWithoutAFolderFollowsTheConfigFolderFromCallToCall) {
  const auto second = home.Root() / "second";
  std::filesystem::create_directories(home.ConfigDir());
  std::filesystem::create_directories(second / "zav");
  WriteFile(home.ConfigDir() / "Bare.ini", "[s]\nk=first\n");
  WriteFile(second / "zav/Bare.ini", "[s]\nk=second\n");
  const auto value = [] { return zav::ReadProfileString(u"Bare.ini", u"s", u"k"); };
  {
    const zav::SettingsCheckScope call;
    EXPECT_EQ(value(), u"first");
    ASSERT_EQ(setenv("XDG_CONFIG_HOME", second.c_str(), 1), 0);
    EXPECT_EQ(value(), u"first");
  }
  EXPECT_EQ(value(), u"second");
  const zav::SettingsCheckScope call;
  EXPECT_EQ(value(), u"second");
}

TEST_F(ProfileFileTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
  EXPECT_EQ(zav::ReadProfileString(U(ini), u"S", u"K"), std::nullopt);
  EXPECT_FALSE(zav::WriteProfileString(U(ini), u"S", u"K", u"v"));
  EXPECT_EQ(zav::ReadProfileString(u"/dev/zero", u"S", u"K"), std::nullopt);
  EXPECT_EQ(zav::ReadProfileSectionNames(U(home.Root())), std::vector<std::u16string>{});
}

TEST_F(ProfileFileTest, BareNameLivesInTheConfigFolder) {
  ASSERT_TRUE(zav::WriteProfileString(u"bare.ini", u"S", u"K", u"v"));
  EXPECT_EQ(ReadFile(home.ConfigDir() / "bare.ini"), "[S]\nK=v\n");
  EXPECT_EQ(zav::ReadProfileString(u"bare.ini", u"s", u"k"), u"v");
}

TEST_F(ProfileFileTest, Win32ShapedBuffers) {
  WriteFile(ini, "[One]\nA=hello\nB=2\n[Two]\n");
  char16_t buffer[32];
  EXPECT_EQ(GetPrivateProfileStringW(u"one", u"a", u"dflt", buffer, 32, U(ini).c_str()), 5u);
  EXPECT_EQ(std::u16string(buffer), u"hello");
  EXPECT_EQ(GetPrivateProfileStringW(u"one", u"a", u"dflt", buffer, 4, U(ini).c_str()), 3u);
  EXPECT_EQ(std::u16string(buffer), u"hel");
  EXPECT_EQ(GetPrivateProfileStringW(u"one", u"x", u"dflt  ", buffer, 32, U(ini).c_str()), 4u);
  EXPECT_EQ(std::u16string(buffer), u"dflt");
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", buffer, 32, U(ini).c_str()), 8u);
  EXPECT_EQ(std::u16string(buffer, 9), std::u16string(u"One\0Two\0\0", 9));
  EXPECT_EQ(GetPrivateProfileStringW(u"One", nullptr, u"", buffer, 32, U(ini).c_str()), 4u);
  EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"A\0B\0\0", 5));

  EXPECT_TRUE(WritePrivateProfileStringW(u"One", nullptr, nullptr, U(ini).c_str()));
  EXPECT_EQ(ReadFile(ini), "[Two]\n");
}

} // namespace
