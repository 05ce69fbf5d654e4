// The include rules between the layers of src/, read from the sources:
//  - the RPC run time (middleware/rpc) and everything it includes come only
//    from the run time, utility/MemPool.h and the platform outside its COM
//    runtime and its settings and user-interface stand-ins;
//  - the interfaces the program calls (middleware/interfaces) reach only each
//    other and the platform;
//  - the main program (Zav) includes no middleware header outside interfaces/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Include {
  std::string name;
  bool quoted;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line))
    if (std::regex_search(line, match, kInclude)) includes.push_back({match[2].str(), match[1].str() == "\""});
  return includes;
}

bool Under(const std::string& path, const std::string& folder) { return path.rfind(folder, 0) == 0; }

class LayerChecker {
 public:
  explicit LayerChecker(fs::path src) : m_src(std::move(src)) {}

  std::vector<std::string> Violations() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(m_src)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".inc" && ext != ".def") continue;
      const std::string file = Relative(entry.path());
      if (Under(file, "middleware/rpc/")) CheckClosure(file, RunTimeMayReach, "the RPC run time", found);
      if (Under(file, "middleware/interfaces/")) CheckClosure(file, InterfacesMayReach, "the interfaces", found);
      if (Under(file, "Zav/"))
        for (const Include& include : IncludesOf(entry.path()))
          if (include.quoted && Under(include.name, "middleware/") && !Under(include.name, "middleware/interfaces/"))
            found.push_back(file + " includes " + include.name + ": the program reaches the middleware through interfaces/ only");
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  static bool RunTimeMayReach(const std::string& target) {
    static const std::set<std::string> kSettingsAndUi = {"platform/ProfileFile.h", "platform/WinRegistry.h",
                                                         "platform/RegistryTree.h", "platform/UserNotify.h",
                                                         "platform/StringResource.h"};
    if (Under(target, "middleware/rpc/") || target == "utility/MemPool.h") return true;
    return Under(target, "platform/") && !Under(target, "platform/com/") && !kSettingsAndUi.count(target);
  }
  static bool InterfacesMayReach(const std::string& target) {
    return Under(target, "middleware/interfaces/") || Under(target, "platform/");
  }

  std::string Relative(const fs::path& path) const { return fs::relative(path, m_src).generic_string(); }

  // A quoted include as a file of the tree: from src/, else beside the includer;
  // empty for one the tree does not hold (generated at build time).
  std::string Resolve(const std::string& includer, const std::string& name) const {
    if (fs::exists(m_src / name)) return fs::path(name).lexically_normal().generic_string();
    const fs::path beside = (m_src / includer).parent_path() / name;
    if (fs::exists(beside)) return Relative(fs::weakly_canonical(beside));
    return {};
  }

  // Every file the includer reaches, directly or through others, must be allowed;
  // angle includes never name Qt.
  template <class Allowed>
  void CheckClosure(const std::string& start, Allowed allowed, const char* layer, std::vector<std::string>& found) {
    std::vector<std::string> pending{start};
    std::set<std::string> seen{start};
    std::map<std::string, std::string> via;
    while (!pending.empty()) {
      const std::string file = pending.back();
      pending.pop_back();
      for (const Include& include : IncludesOf(m_src / file)) {
        if (!include.quoted) {
          if (include.name.rfind("Q", 0) == 0)
            found.push_back(start + " reaches <" + include.name + "> through " + file + ": " + layer + " knows no UI");
          continue;
        }
        const std::string target = Resolve(file, include.name);
        if (target.empty() || !seen.insert(target).second) continue;
        if (!allowed(target)) {
          found.push_back(start + " reaches " + target + (file == start ? "" : " through " + file) + ": not allowed in " +
                          layer);
          continue;
        }
        pending.push_back(target);
      }
    }
  }

  fs::path m_src;
};

std::string Listed(const std::vector<std::string>& violations) {
  std::string listed;
  for (const std::string& violation : violations) listed += violation + "\n";
  return listed;
}

class FixtureTree {
 public:
  FixtureTree() : m_root(fs::path(::testing::TempDir()) / ("layer-rules-" + std::to_string(::getpid()))) {
    fs::remove_all(m_root);
  }
  ~FixtureTree() { fs::remove_all(m_root); }
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((m_root / file).parent_path());
    std::ofstream(m_root / file) << text;
  }
  const fs::path& Root() const { return m_root; }

 private:
  fs::path m_root;
};

} // namespace

TEST(LayerRules, TheSourceTreeKeepsThem) {
  const std::vector<std::string> violations = LayerChecker(fs::path(ZAV_SOURCE_DIR) / "src").Violations();
  EXPECT_TRUE(violations.empty()) << Listed(violations);
}

TEST(LayerRules, DirectAndIndirectBreachesAreFound) {
  FixtureTree tree;
  tree.Write("platform/WinTypes.h", "#pragma once\n");
  tree.Write("platform/com/Com.h", "#pragma once\n#include \"platform/WinTypes.h\"\n");
  tree.Write("platform/Bridge.h", "#pragma once\n#include \"platform/com/Com.h\"\n");
  tree.Write("platform/ProfileFile.h", "#pragma once\n");
  tree.Write("utility/MemPool.h", "#pragma once\n");
  tree.Write("utility/Registry.h", "#pragma once\n");
  tree.Write("middleware/rpc/wire/Good.h",
             "#pragma once\n#include \"middleware/rpc/stream/Stream.h\"\n#include \"utility/MemPool.h\"\n#include <vector>\n");
  tree.Write("middleware/rpc/stream/Stream.h", "#pragma once\n#include \"Local.h\"\n#include \"platform/WinTypes.h\"\n");
  tree.Write("middleware/rpc/stream/Local.h", "#pragma once\n#include \"platform/Bridge.h\"\n");
  tree.Write("middleware/rpc/transport/Settings.cpp", "#include \"utility/Registry.h\"\n#include \"platform/ProfileFile.h\"\n");
  tree.Write("middleware/rpc/transport/Ui.cpp", "#include <QString>\n");
  tree.Write("middleware/interfaces/IGood.h", "#pragma once\n#include \"platform/com/Com.h\"\n");
  tree.Write("middleware/interfaces/IBad.h", "#pragma once\n#include \"middleware/session/Impl.h\"\n");
  tree.Write("middleware/session/Impl.h", "#pragma once\n");
  tree.Write("Zav/Good.cpp", "#include \"middleware/interfaces/IGood.h\"\n#include \"platform/WinTypes.h\"\n");
  tree.Write("Zav/Bad.cpp", "#include \"middleware/session/Impl.h\"\n");

  const std::vector<std::string> violations = LayerChecker(tree.Root()).Violations();
  auto names = [&](const std::string& file, const std::string& target) {
    return std::count_if(violations.begin(), violations.end(), [&](const std::string& line) {
      return line.rfind(file + " ", 0) == 0 && line.find(target) != std::string::npos;
    });
  };
  // The COM runtime is reached through two headers that are allowed themselves.
  EXPECT_EQ(names("middleware/rpc/stream/Local.h", "platform/com/Com.h through platform/Bridge.h"), 1);
  EXPECT_EQ(names("middleware/rpc/wire/Good.h", "platform/com/Com.h through platform/Bridge.h"), 1);
  EXPECT_EQ(names("middleware/rpc/transport/Settings.cpp", "utility/Registry.h"), 1);
  EXPECT_EQ(names("middleware/rpc/transport/Settings.cpp", "platform/ProfileFile.h"), 1);
  EXPECT_EQ(names("middleware/rpc/transport/Ui.cpp", "<QString>"), 1);
  EXPECT_EQ(names("middleware/interfaces/IBad.h", "middleware/session/Impl.h"), 1);
  EXPECT_EQ(names("Zav/Bad.cpp", "middleware/session/Impl.h"), 1);
  EXPECT_EQ(names("middleware/interfaces/IGood.h", ""), 0);
  EXPECT_EQ(names("Zav/Good.cpp", ""), 0);
  EXPECT_EQ(violations.size(), 8u) << Listed(violations);
}
