// The tools tests start come with the project's setup: every package of the
// tests' table of outside tools is in the install script's list, and a
// missing tool fails with the name of its package.
#include "../support/RequiredTools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// The words of the script's `packages=( ... )` list.
std::set<std::string> InstalledPackages() {
  std::ifstream file(std::string(ZAV_SOURCE_DIR) + "/scripts/install-deps.sh");
  std::stringstream text;
  text << file.rdbuf();
  std::smatch list;
  const std::string script = text.str();
  if (!std::regex_search(script, list, std::regex(R"(packages=\(([^)]*)\))"))) return {};
  std::set<std::string> packages;
  std::istringstream words(list[1].str());
  for (std::string word; words >> word;) packages.insert(word);
  return packages;
}

TEST(InstallScript, InstallsThePackageOfEveryToolTestsStart) {
  const std::set<std::string> packages = InstalledPackages();
  ASSERT_FALSE(packages.empty()) << "no package list in scripts/install-deps.sh";
  for (const zavtest::RequiredTool& tool : zavtest::kRequiredTools)
    EXPECT_TRUE(packages.contains(std::string(tool.package))) << tool.name << " needs " << tool.package;
}

TEST(InstallScript, AMissingToolFailsNamingItsPackage) {
  const ::testing::AssertionResult missing = zavtest::ToolsInstalled({"/no/such/zoneinfo/file"});
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("not in the table"), std::string::npos) << missing.message();
  // A tool of the table that is not on PATH: its package is named.
  const char* saved = std::getenv("PATH");
  const std::string path = saved ? saved : "";
  ::setenv("PATH", "/nonexistent", 1);
  const ::testing::AssertionResult keyring = zavtest::ToolsInstalled({"sh", "secret-tool"});
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(keyring);
  EXPECT_NE(std::string(keyring.message()).find("secret-tool: install the Debian package libsecret-tools"),
            std::string::npos)
      << keyring.message();
}

} // namespace
