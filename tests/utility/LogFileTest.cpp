#include "utility/LogFile.h"

#include "SettingsSandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

// The default log beside the program moves to the XDG state folder when it
// cannot be opened there; a configured path never moves, and a default that
// works stays where it is.
TEST(LogFileOpen, OnlyTheDefaultFallsBackToTheStateFolder) {
  struct Case {
    const char* name;
    bool openable;                        // the first path can be opened
    const char* fallbackName;             // empty: a configured path
    std::optional<std::string> stateHome; // XDG_STATE_HOME below the root; nullopt: unset
    std::string opened;                   // below the root; empty: the open fails
  };
  const std::vector<Case> cases = {
      {"default moves to XDG_STATE_HOME", false, "ZAVLOG.TXT", "state", "state/zav/ZAVLOG.TXT"},
      {"default moves below HOME", false, "ZAVLOG.TXT", std::nullopt, "home/.local/state/zav/ZAVLOG.TXT"},
      {"configured path never moves", false, "", "state", ""},
      {"working default stays", true, "ZAVLOG.TXT", "state", "app/ZAVLOG.TXT"},
  };
  for (const Case& c : cases) {
    SettingsSandbox sandbox;
    const auto& root = sandbox.path();
    sandbox.home().SetRaw("XDG_STATE_HOME",
                          c.stateHome ? std::optional<std::string>((root / *c.stateHome).string()) : std::nullopt);
    // A folder that is a plain file cannot hold the log, not even for root.
    WriteBytes((root / "app").string() + (c.openable ? "/keep" : ""), "");
    const std::string first = (root / "app/ZAVLOG.TXT").string();

    zav::LogFile file;
    std::string path = first;
    const int error = zav::OpenLogFile(file, path, c.fallbackName);
    if (c.opened.empty()) {
      EXPECT_EQ(error, ENOTDIR) << c.name;
      EXPECT_FALSE(file.IsOpen()) << c.name;
      EXPECT_EQ(path, first) << c.name;
      EXPECT_FALSE(std::filesystem::exists(root / "state")) << c.name;
      continue;
    }
    ASSERT_EQ(error, 0) << c.name;
    EXPECT_EQ(path, (root / c.opened).string()) << c.name;
    ASSERT_TRUE(file.Append("\r\nentry")) << c.name;
    EXPECT_EQ(ReadBytes(path), "\r\nentry") << c.name;
    struct stat info{};
    ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &info), 0);
    if (c.openable) {
      EXPECT_FALSE(std::filesystem::exists(root / "state")) << c.name;
    } else {
      EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name; // the log folder is private
    }
  }
}
