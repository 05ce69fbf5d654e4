#include "utility/Paths.h"

#include "../support/TempHome.h"
#include "UtilityTestTexts.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsCheckScope.h"
#include "platform/WinRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

using zavtest::C;
using zavtest::WriteFile;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  zavtest::TempHome home;
  std::filesystem::path tempFolder = home.TempDir() / ("Zav-" + std::to_string(getuid()));
};

TEST(CatPath, JoinsWithOneSeparator) {
  struct Case {
    const char16_t *first, *second, *expected;
  } cases[] = {
      {u"/a", u"b", u"/a/b"},   {u"/a/", u"/b", u"/a/b"}, {u"", u"/b", u"/b"},
      {u"/a", u"", u"/a/"},     {u"/a", u"//b", u"/a//b"}, // only one leading separator is dropped
      {u"C:\\a\\", u"\\b", u"C:\\a\\b"},                    // Windows separators count too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CatPath(CString(c.first), CString(c.second)), c.expected);
    EXPECT_EQ(CatPath(CString(c.first).ToUtf8(), CString(c.second).ToUtf8()), CString(c.expected).ToUtf8());
  }
}

TEST_F(PathsTest, VariableExpansion) {
  home.SetRaw("ZAVX", std::string("v"));
  home.SetRaw("ZAVSELF", std::string("%ZAVSELF%x"));
  home.SetRaw("ZAVNESTED", std::string("%ZAVX%/n"));
  home.SetRaw("APPDATA", std::nullopt);
  home.SetRaw("LOCALAPPDATA", std::nullopt);
  const std::string config = (home.Home() / ".config").string();
  struct Case {
    const char16_t* path;
    std::string expected;
  } cases[] = {
      {u"/plain/path", "/plain/path"},
      {u"%APPDATA%\\ZAV60\\Log", config + "/ZAV60/Log"},
      {u"%AppData%\\ZAV60", config + "/ZAV60"}, // Windows names ignore case
      {u"%zavx%", "v"},
      {u"%LOCALAPPDATA%", (home.Home() / ".local/share").string()},
      {u"%USERPROFILE%/x", home.Home().string() + "/x"},
      {u"a%ZAVX%b", "a/v/b"},
      {u"%ZAVNESTED%", "v/n"},
      {u"%UNSET_ZAV_VARIABLE%/x", "/x"},
      {u"a%b", "a/b"}, // a lone '%' separates
      {u"%%x", "x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceVariablesInPath(c.path).ToUtf8(), c.expected) << CString(c.path).ToUtf8();
  // A value that leads back to itself ends (bounded), it does not hang.
  CString self = ReplaceVariablesInPath(u"%ZAVSELF%");
  EXPECT_LE(self.GetLength(), 5000);
}

TEST_F(PathsTest, UnsetAppDataComesFromTheShellFolderSetting) {
  home.SetRaw("APPDATA", std::nullopt);
  zav::RegKey key;
  ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
            ERROR_SUCCESS);
  key.SetString(u"AppData", u"/from/registry");
  EXPECT_EQ(ReplaceVariablesInPath(u"%APPDATA%\\ZAV60").ToUtf8(), "/from/registry/ZAV60");
  home.SetRaw("APPDATA", std::string("/from/env"));
  EXPECT_EQ(ReplaceVariablesInPath(u"%APPDATA%\\ZAV60").ToUtf8(), "/from/env/ZAV60");
}

// Within one component call a variable is looked up once; the next call looks
// again.
TEST_F(PathsTest, AComponentCallLooksUpEachVariableOnce) {
  home.SetRaw("ZAVX", std::string("one"));
  {
    const zav::SettingsCheckScope call;
    EXPECT_EQ(ReplaceVariablesInPath(u"%ZAVX%").ToUtf8(), "one");
    home.SetRaw("ZAVX", std::string("two"));
    EXPECT_EQ(ReplaceVariablesInPath(u"%ZAVX%\\a").ToUtf8(), "one/a");
  }
  EXPECT_EQ(ReplaceVariablesInPath(u"%ZAVX%").ToUtf8(), "two");
}

// An expansion is kept from one component call to the next; whatever it
// depends on that changes between the calls (the environment, the shell
// folder in the user's hive, written here or by another process) shows in the
// next call's expansion, as it did when nothing was kept.
TEST_F(PathsTest, AnExpansionKeptAcrossCallsFollowsEveryChangeAtTheNextCall) {
  const std::u16string shellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  const auto setShellFolder = [&](const char16_t* folder) {
    zav::RegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, shellFolders), ERROR_SUCCESS);
    key.SetString(u"AppData", folder);
  };
  // Expected paths starting with '~' are below the case's home.
  zavtest::TempHome* current = nullptr;
  const auto set = [&](const char* name, std::optional<std::string> value) { current->SetRaw(name, std::move(value)); };
  struct Case {
    const char* what;
    const char16_t* path;
    std::function<void()> before, change;
    std::string first, second;
  } cases[] = {
      {"a variable set anew", u"%ZAVX%\\a", [&] { set("ZAVX", std::string("/one")); },
       [&] { set("ZAVX", std::string("/two")); }, "/one/a", "/two/a"},
      {"a variable removed", u"%ZAVX%\\a", [&] { set("ZAVX", std::string("/one")); },
       [&] { set("ZAVX", std::nullopt); }, "/one/a", "/a"},
      {"a variable that differs in case", u"%APPDATA%\\a",
       [&] {
         set("APPDATA", std::nullopt);
         set("AppData", std::nullopt);
       },
       [&] { set("AppData", std::string("/mixed")); }, "~/.config/a", "/mixed/a"},
      {"the home its equivalent comes from", u"%LOCALAPPDATA%\\a",
       [&] {
         set("LOCALAPPDATA", std::nullopt);
         set("XDG_DATA_HOME", std::nullopt);
       },
       [&] { set("HOME", std::string("/elsewhere")); }, "~/.local/share/a", "/elsewhere/.local/share/a"},
      {"the shell folder written here", u"%APPDATA%\\a",
       [&] {
         set("APPDATA", std::nullopt);
         setShellFolder(u"/first");
       },
       [&] { setShellFolder(u"/second"); }, "/first/a", "/second/a"},
      {"the shell folder written by another process", u"%APPDATA%\\a",
       [&] {
         set("APPDATA", std::nullopt);
         setShellFolder(u"/first");
       },
       [&] {
         const pid_t child = fork();
         ASSERT_GE(child, 0);
         if (child == 0) {
           zav::RegKey key;
           const bool written = key.Create(HKEY_CURRENT_USER, shellFolders) == ERROR_SUCCESS &&
                                key.SetString(u"AppData", u"/other") == ERROR_SUCCESS;
           _exit(written ? 0 : 1);
         }
         int status = 0;
         ASSERT_EQ(waitpid(child, &status, 0), child);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
       },
       "/first/a", "/other/a"},
      {"the shell folder removed", u"%APPDATA%\\a",
       [&] {
         set("APPDATA", std::nullopt);
         setShellFolder(u"/first");
       },
       [&] { ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, shellFolders.c_str()), ERROR_SUCCESS); },
       "/first/a", "~/.config/a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zavtest::TempHome fresh; // a hive of its own, and the environment back after the case
    current = &fresh;
    const auto below = [&](const std::string& expected) {
      return expected.starts_with('~') ? fresh.Home().string() + expected.substr(1) : expected;
    };
    c.before();
    for (int call = 0; call < 2; ++call) {
      const zav::SettingsCheckScope scope;
      EXPECT_EQ(ReplaceVariablesInPath(c.path).ToUtf8(), below(c.first)) << "call " << call;
    }
    c.change();
    for (int call = 0; call < 2; ++call) {
      const zav::SettingsCheckScope scope;
      EXPECT_EQ(ReplaceVariablesInPath(c.path).ToUtf8(), below(c.second)) << "call " << call;
    }
  }
}

TEST_F(PathsTest, AppPathIsTheProgramFolder) {
  const std::string exe = zav::GetExecutablePath();
  const std::string dir = exe.substr(0, exe.rfind('/'));
  EXPECT_EQ(GetAppPath(nullptr).ToUtf8(), dir);
  EXPECT_EQ(GetAppPath(u"help.chm").ToUtf8(), dir + "/help.chm");
  EXPECT_EQ(GetAppPath(u"/guides/a.pdf").ToUtf8(), dir + "/guides/a.pdf");
  EXPECT_EQ(GetAppPath(u"\\\\plugins").ToUtf8(), dir + "/plugins"); // exactly one separator between
  EXPECT_EQ(GetAppPath(u"").ToUtf8(), dir);
}

TEST_F(PathsTest, TempFolderIsPrivate) {
  CString path = GetZavTempPath();
  EXPECT_EQ(path.ToUtf8(), tempFolder.string() + "/");
  struct stat st {};
  ASSERT_EQ(stat(tempFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());

  // Too open: tightened.
  chmod(tempFolder.c_str(), 0777);
  EXPECT_FALSE(GetZavTempPath().IsEmpty());
  ASSERT_EQ(stat(tempFolder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A symbolic link planted in its place is not used.
  std::filesystem::remove_all(tempFolder);
  std::filesystem::create_directory(home.Root() / "elsewhere");
  std::filesystem::create_directory_symlink(home.Root() / "elsewhere", tempFolder);
  EXPECT_TRUE(GetZavTempPath().IsEmpty());
  EXPECT_TRUE(GetZavTempFilename(u"rtf", u"", u"", u"").IsEmpty());
  WriteFile(home.Root() / "elsewhere/keep.txt", "x");
  DeleteTempFiles();
  EXPECT_TRUE(std::filesystem::exists(home.Root() / "elsewhere/keep.txt"));
}

TEST_F(PathsTest, TempFileNames) {
  const std::string folder = tempFolder.string();

  // Unique name with an extension: zav??????.TMP.rtf, no file left behind.
  CString first = GetZavTempFilename(u"rtf", u"", u"", u"");
  CString second = GetZavTempFilename(u"rtf", u"", u"", u"");
  EXPECT_NE(first, second);
  for (const CString& name : {first, second}) {
    std::string text = name.ToUtf8();
    EXPECT_EQ(text.rfind(folder + "/zav", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(".TMP.rtf")) << text;
    EXPECT_FALSE(std::filesystem::exists(text));
  }
  EXPECT_TRUE(std::filesystem::is_empty(tempFolder));

  // Without an extension the unique name is an empty file, private to us.
  CString plain = GetZavTempFilename(nullptr, u"", u"", u"");
  EXPECT_TRUE(plain.ToUtf8().ends_with(".TMP"));
  struct stat st {};
  ASSERT_EQ(stat(plain.ToUtf8().c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A wished name, cleaned; once taken, a unique name instead.
  EXPECT_EQ(GetZavTempFilename(nullptr, u"a:b?.txt", u"", u"").ToUtf8(), folder + "/ab.txt");
  EXPECT_EQ(GetZavTempFilename(nullptr, u"../../etc/passwd", u"", u"").ToUtf8(), folder + "/....etcpasswd");
  EXPECT_EQ(GetZavTempFilename(u"pdf", u"report", u"att_", u"").ToUtf8(), folder + "/att_report.pdf");
  WriteFile(tempFolder / "ab.txt", "taken");
  EXPECT_TRUE(GetZavTempFilename(nullptr, u"a:b?.txt", u"", u"").ToUtf8().ends_with(".TMP"));
  WriteFile(tempFolder / "att_report.pdf", "taken");
  EXPECT_TRUE(GetZavTempFilename(u"pdf", u"report", u"att_", u"").ToUtf8().ends_with(".TMP.pdf"));

  // Only removed characters: counts as empty.
  EXPECT_TRUE(GetZavTempFilename(u"jpg", u"?*:", u"", u"").ToUtf8().ends_with(".TMP.jpg"));
  // Too long: the fallback name, else a unique name.
  std::u16string longName(300, u'n');
  EXPECT_EQ(GetZavTempFilename(u"htm", CString(longName), u"", u"short").ToUtf8(), folder + "/short.htm");
  EXPECT_TRUE(GetZavTempFilename(u"htm", CString(longName), u"", u"").ToUtf8().ends_with(".TMP.htm"));
}

TEST_F(PathsTest, RemovingFiles) {
  std::filesystem::create_directories(tempFolder / "sub");
  WriteFile(tempFolder / "a.tmp", "1");
  WriteFile(tempFolder / "b.log", "2");
  WriteFile(tempFolder / ".hidden", "3");
  WriteFile(tempFolder / "sub/inner.tmp", "4");
  RemoveFiles(CString::FromUtf8((tempFolder / "*.tmp").string()).c_str());
  EXPECT_FALSE(std::filesystem::exists(tempFolder / "a.tmp"));
  EXPECT_TRUE(std::filesystem::exists(tempFolder / "b.log"));
  EXPECT_TRUE(std::filesystem::exists(tempFolder / "sub/inner.tmp"));

  RemoveFiles(std::vector<CString>{C(tempFolder / "b.log"), CString(), C(tempFolder / "missing"),
                                   C(tempFolder / "sub")});
  EXPECT_FALSE(std::filesystem::exists(tempFolder / "b.log"));
  EXPECT_TRUE(std::filesystem::exists(tempFolder / "sub"));

  // Only '*' and '?' are wildcards: brackets in a name stand for themselves.
  WriteFile(tempFolder / "r[1].pdf", "6");
  WriteFile(tempFolder / "r1.pdf", "7");
  WriteFile(tempFolder / "x.pdf", "8");
  RemoveFiles(CString::FromUtf8((tempFolder / "r[1].pdf").string()).c_str());
  EXPECT_FALSE(std::filesystem::exists(tempFolder / "r[1].pdf"));
  EXPECT_TRUE(std::filesystem::exists(tempFolder / "r1.pdf"));
  RemoveFiles(CString::FromUtf8((tempFolder / "r?.p*").string()).c_str());
  EXPECT_FALSE(std::filesystem::exists(tempFolder / "r1.pdf"));
  EXPECT_TRUE(std::filesystem::exists(tempFolder / "x.pdf"));

  WriteFile(tempFolder / "c", "5");
  DeleteTempFiles();
  EXPECT_FALSE(std::filesystem::exists(tempFolder / "c"));
  EXPECT_FALSE(std::filesystem::exists(tempFolder / ".hidden"));
  EXPECT_TRUE(std::filesystem::exists(tempFolder / "sub/inner.tmp")); // subfolders stay
}

} // namespace
