// The private homes of the tests: one made while another is alive lies beside
// it, not inside it, so its paths keep their length however many are alive.
#include "../support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(TempHome, HomesMadeWhileOthersLiveLieBesideThemAndTheEnvironmentComesBack) {
  const char* before = getenv("TMPDIR");
  const std::string tmpdirBefore = before ? before : "(unset)";
  std::vector<std::unique_ptr<zavtest::TempHome>> homes;
  for (int i = 0; i < 4; ++i) homes.push_back(std::make_unique<zavtest::TempHome>());
  for (const auto& home : homes) {
    EXPECT_EQ(home->Root().parent_path(), homes.front()->Root().parent_path()) << home->Root();
    EXPECT_TRUE(std::filesystem::is_directory(home->TempDir()));
  }
  EXPECT_EQ(getenv("TMPDIR"), homes.back()->TempDir().string());
  EXPECT_EQ(getenv("XDG_CONFIG_HOME"), (homes.back()->Home() / ".config").string());
  while (!homes.empty()) homes.pop_back();
  const char* after = getenv("TMPDIR");
  EXPECT_EQ(after ? after : "(unset)", tmpdirBefore);
}
