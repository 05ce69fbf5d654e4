// Bringing cache files to the disk before a list that vouches for them: files
// gone since are no error, and whatever else has taken a name (a pipe, a
// folder) is neither opened blocking nor synced as a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

TEST(SyncWrittenFiles, SyncsCacheFilesAndPassesOverGoneOnesAndNonFiles) {
  const fs::path dir = fs::temp_directory_path() / ("zav-sync-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  const std::string a = (dir / "a.ini").string();
  const std::string b = (dir / "sub/b.bmp").string();
  ASSERT_EQ(zav::WriteFileAtomically(a, "eins", 0600, zav::FileDurability::RebuildableCache), 0);
  ASSERT_EQ(zav::WriteFileAtomically(b, "zwei", 0600, zav::FileDurability::RebuildableCache), 0);
  const std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  // A pipe without a writer would block an ordinary open for reading.
  EXPECT_EQ(zav::SyncWrittenFiles({a, b, (dir / "gone.ini").string(), pipe, (dir / "sub").string()}), 0);
  EXPECT_EQ(zav::ReadFileBytes(a).value_or(""), "eins");
  EXPECT_EQ(zav::SyncWrittenFiles({}), 0);
  fs::remove_all(dir);
}

}  // namespace
