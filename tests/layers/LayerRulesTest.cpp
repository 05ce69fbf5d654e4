// The include rules between the layers of src/, read from the sources:
//  - the RPC run time (middleware/rpc) and everything it includes come only
//    from the run time, utility/MemPool.h and the platform outside its COM
//    runtime and its settings and user-interface stand-ins;
//  - the interfaces the program calls (middleware/interfaces) reach only each
//    other and the platform;
//  - the main program (Zav) includes no middleware header outside interfaces/;
//  - inside the middleware and the server, a file includes files of its own
//    concern and of earlier ones only, in the order of the tables of
//    docs/architecture.md, but for the exceptions listed beneath them.
#include "DocTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One include directive as written in a source line. The name stays unresolved, and quoted tells
// the project's own form from the angle form, which the checkers treat differently.
struct Include {
  std::string name;
  bool quoted;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  // Matched line by line against the raw text, without running the preprocessor: an include inside
  // an inactive #if branch counts too, while a line that starts with // does not. Group 1 keeps
  // the opening character, so the quoted form can be told from the angle form afterwards.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line))
    if (std::regex_search(line, match, kInclude)) includes.push_back({match[2].str(), match[1].str() == "\""});
  return includes;
}

// A plain prefix test on generic paths. Callers pass the folder with its trailing slash, otherwise
// "platform/" would also stand for a sibling such as "platformX/".
bool Under(const std::string& path, const std::string& folder) { return path.rfind(folder, 0) == 0; }

// Checks the rules that are fixed in code rather than read from the document. For the run time and
// the interfaces it follows includes transitively, because a forbidden header may hide behind
// allowed ones; for the program it looks at direct includes.
class LayerChecker {
 public:
  explicit LayerChecker(fs::path src) : m_src(std::move(src)) {}

  // Every file of a restricted layer starts a search of its own, so one bad include is reported
  // once for each file that reaches it, not once for the tree.
  std::vector<std::string> Violations() {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(m_src)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".inc" && ext != ".def") continue;
      const std::string file = Relative(entry.path());
      if (Under(file, "middleware/rpc/")) CheckClosure(file, RunTimeMayReach, "the RPC run time", found);
      if (Under(file, "middleware/interfaces/")) CheckClosure(file, InterfacesMayReach, "the interfaces", found);
      // Only the program's own include lines are judged, by the name as written. What the
      // interface headers pull in further is covered by the check above.
      if (Under(file, "Zav/"))
        for (const Include& include : IncludesOf(entry.path()))
          if (include.quoted && Under(include.name, "middleware/") && !Under(include.name, "middleware/interfaces/"))
            found.push_back(file + " includes " + include.name + ": the program reaches the middleware through interfaces/ only");
    }
    // Directory iteration has no defined order; sorting makes the failure text the same from run
    // to run.
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  static bool RunTimeMayReach(const std::string& target) {
    static const std::set<std::string> kSettingsAndUi = {"platform/ProfileFile.h", "platform/WinRegistry.h",
                                                         "platform/RegistryTree.h", "platform/UserNotify.h",
                                                         "platform/StringResource.h"};
    // The refused parts also lie under platform/, so the general permission has to be narrowed by
    // the COM folder and the set of names. Of utility/ a single header passes; utility/Registry.h,
    // for instance, is refused.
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
    // Both ways out return a normalised path relative to src/, because CheckClosure compares these
    // strings with its seen set and with the folder prefixes. "Local.h" included by
    // middleware/rpc/stream/Stream.h is not found at src/Local.h, so it becomes
    // middleware/rpc/stream/Local.h.
    if (fs::exists(m_src / name)) return fs::path(name).lexically_normal().generic_string();
    const fs::path beside = (m_src / includer).parent_path() / name;
    if (fs::exists(beside)) return Relative(fs::weakly_canonical(beside));
    return {};
  }

  // Every file the includer reaches, directly or through others, must be allowed;
  // angle includes never name Qt.
  template <class Allowed>
  void CheckClosure(const std::string& start, Allowed allowed, const char* layer, std::vector<std::string>& found) {
    // Files still to be read, used as a stack. The start file is put into seen at once, so include
    // cycles end and the start is never judged as its own target.
    std::vector<std::string> pending{start};
    std::set<std::string> seen{start};
    std::map<std::string, std::string> via;
    while (!pending.empty()) {
      const std::string file = pending.back();
      pending.pop_back();
      for (const Include& include : IncludesOf(m_src / file)) {
        if (!include.quoted) {
          // The test is on the first letter alone: any angle include whose name begins with Q
          // counts as Qt. Other angle includes are neither judged nor followed.
          if (include.name.rfind("Q", 0) == 0)
            found.push_back(start + " reaches <" + include.name + "> through " + file + ": " + layer + " knows no UI");
          continue;
        }
        const std::string target = Resolve(file, include.name);
        // The target is marked as seen before it is judged, so a forbidden file is reported once
        // per start, with the includer through which the search met it first, even if several
        // paths lead there.
        if (target.empty() || !seen.insert(target).second) continue;
        if (!allowed(target)) {
          found.push_back(start + " reaches " + target + (file == start ? "" : " through " + file) + ": not allowed in " +
                          layer);
          // A forbidden file is not searched further. Its own includes would only add reports that
          // follow from the first one.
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

// The order of one tree's concerns, as its two tables give it.
struct OrderRules {
  std::map<std::string, int> orderOf; // folder, or file at the tree's top -> its row's order
  std::vector<std::pair<std::string, std::string>> exceptions; // file or folder -> a header of a later row
};

// Reads the table named and its companion with "-exceptions" appended. If a table is missing, its
// part of the rules stays empty and no error is raised here, so callers must check that rows were
// found.
OrderRules ReadOrder(const std::string& architecture, const std::string& table) {
  OrderRules rules;
  for (const auto& row : doc_tables::TableRows(architecture, table)) {
    if (row.size() < 2) continue;
    int order = 0;
    try {
      // The cell still has its blanks, as in " 1 ", which stoi skips in front and ignores behind.
      // A heading cell such as " Order " holds no number and makes it throw.
      order = std::stoi(row[0]);
    } catch (const std::exception&) {
      continue; // the heading
    }
    // One row may name several folders, and all of them get the same order: `lists/`, `sessions/`
    // in row 2 gives lists -> 2 and sessions -> 2. The slash is already dropped by Quoted, which
    // is the form Names expects.
    for (const std::string& name : doc_tables::Quoted(row[1])) rules.orderOf[name] = order;
  }
  // The heading of this table needs no special case: its cells hold no names in backquotes, so the
  // loops below add nothing for it.
  for (const auto& row : doc_tables::TableRows(architecture, table + "-exceptions")) {
    if (row.size() < 2) continue;
    // Each file of the row is paired with each include of the row. Every pair is an exception of
    // its own and must be needed on its own.
    for (const std::string& file : doc_tables::Quoted(row[0]))
      for (const std::string& include : doc_tables::Quoted(row[1])) rules.exceptions.emplace_back(file, include);
  }
  return rules;
}

// Whether a table's name (a folder or a file) stands for the file.
bool Names(const std::string& name, const std::string& file) { return file == name || Under(file, name + "/"); }

// Checks one tree against the order read from the document. Direct includes are enough here: every
// file of the tree is checked itself, so a chain that climbs to a later row has a link that is
// reported where it climbs.
class OrderChecker {
 public:
  // The tree is src/<top>; its files include each other as "<top>/…" or beside themselves.
  OrderChecker(fs::path src, std::string top, OrderRules rules)
      : m_src(std::move(src)), m_top(std::move(top)), m_rules(std::move(rules)) {}

  std::vector<std::string> Violations() {
    std::vector<std::string> found;
    // The exceptions that excused at least one include. What is left over at the end is reported
    // as stale.
    std::set<std::pair<std::string, std::string>> used;
    for (const auto& entry : fs::recursive_directory_iterator(m_src / m_top)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".inc" && ext != ".def") continue;
      const std::string file = fs::relative(entry.path(), m_src / m_top).generic_string();
      const std::optional<std::string> place = PlaceOf(file);
      // A file without a row has no order to compare, so its includes are skipped and the missing
      // row is the only thing reported for it.
      if (!place) {
        found.push_back(file + ": no row of the order table places it");
        continue;
      }
      for (const Include& include : IncludesOf(entry.path())) {
        if (!include.quoted) continue;
        const std::optional<std::string> target = TreeFile(entry.path().parent_path(), include.name);
        const std::optional<std::string> targetPlace = target ? PlaceOf(*target) : std::nullopt;
        if (!targetPlace) continue; // outside the tree, or unplaced (reported as such)
        // The lookups with at() cannot fail, since PlaceOf returns only names that are keys of
        // orderOf.
        const int from = m_rules.orderOf.at(*place);
        const int to = m_rules.orderOf.at(*targetPlace);
        // Equal orders pass, so files of one folder, or of two folders that share a row, may
        // include each other in both directions.
        if (to <= from) continue;
        // Exceptions are consulted only after the order has been broken. A row for an include that
        // the order allows anyway is therefore never marked as used and shows up as stale.
        if (const auto* exception = ExceptionFor(file, *target)) {
          used.insert(*exception);
          continue;
        }
        found.push_back(file + " includes " + *target + ": " + *place + " (order " + std::to_string(from) +
                        ") comes before " + *targetPlace + " (order " + std::to_string(to) + ")");
      }
    }
    // This keeps the document's list from growing old: a row whose include has gone fails the test
    // until it is removed. A row for a folder stays as long as one file in it needs it.
    for (const auto& exception : m_rules.exceptions)
      if (!used.count(exception))
        found.push_back(exception.first + " includes " + exception.second +
                        ": listed as an exception but no longer needed (remove the row)");
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  // The file an include names, as a path in the tree: beside the includer first, then from src/.
  std::optional<std::string> TreeFile(const fs::path& folder, const std::string& written) const {
    const fs::path tree = (m_src / m_top).lexically_normal();
    const fs::path beside = (folder / written).lexically_normal();
    fs::path found;
    // A name found beside the includer wins over the same name under src/. Both results are
    // normalised so that "../sessions/Session.h" written in lib/base becomes
    // lib/sessions/Session.h before it is compared with the tree.
    if (fs::exists(beside)) found = beside;
    else if (fs::exists(m_src / written)) found = (m_src / written).lexically_normal();
    else return std::nullopt;
    const fs::path relative = found.lexically_relative(tree);
    // A file elsewhere in src/ gives a path that starts with "..", such as ../platform/WinTypes.h
    // seen from middleware. The order says nothing about it, so it counts as no file of the tree.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return relative.generic_string();
  }

  // The longest name of the table that stands for the file.
  std::optional<std::string> PlaceOf(const std::string& file) const {
    std::optional<std::string> best;
    // With rows for both a folder and something inside it, the inner one decides, whatever order
    // the map yields them in. Two different names of equal length cannot both stand for one file,
    // so there are no ties.
    for (const auto& [name, order] : m_rules.orderOf)
      if (Names(name, file) && (!best || name.size() > best->size())) best = name;
    return best;
  }

  // The left side may be a folder or a file, the include must match exactly. The first fitting row
  // is returned, and only that one gets marked as used, so a second row covering the same include
  // would be reported as stale. The pointer leads into m_rules and lives as long as the checker.
  const std::pair<std::string, std::string>* ExceptionFor(const std::string& file, const std::string& include) const {
    for (const auto& exception : m_rules.exceptions)
      if (Names(exception.first, file) && exception.second == include) return &exception;
    return nullptr;
  }

  fs::path m_src;
  std::string m_top;
  OrderRules m_rules;
};

// A source tree of small files in the test's temporary folder, removed again with the object. The
// process id keeps test processes running side by side apart; within one process all objects share
// the same folder, so only one may live at a time.
class FixtureTree {
 public:
  FixtureTree() : m_root(fs::path(::testing::TempDir()) / ("layer-rules-" + std::to_string(::getpid()))) {
    // Clears what an aborted earlier run with the same process id may have left, since stray files
    // would be checked along with the fixture.
    fs::remove_all(m_root);
  }
  ~FixtureTree() { fs::remove_all(m_root); }
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((m_root / file).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a checker reads it.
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
  // Counts the reports that begin with the file and mention the target. An empty target matches
  // every report about the file, which is how the good files are shown to have none.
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
  // Seven reports are named above. The eighth is for middleware/rpc/stream/Stream.h, which reaches
  // the COM header through Local.h and Bridge.h. The total also catches reports nobody expected.
  EXPECT_EQ(violations.size(), 8u) << Listed(violations);
}

TEST(LayerRules, TheMiddlewareAndTheServerKeepTheirOrder) {
  const fs::path root(ZAV_SOURCE_DIR);
  const std::string architecture = doc_tables::ReadText(root / "docs" / "architecture.md");
  for (const auto& [top, table] : {std::pair{"middleware", "middleware-order"}, std::pair{"server", "server-order"}}) {
    OrderRules rules = ReadOrder(architecture, table);
    // An unreadable document or a renamed marker yields no rows, and then every file would be
    // reported as unplaced. Stopping here names the real cause.
    ASSERT_GT(rules.orderOf.size(), 5u) << "the table " << table << " of docs/architecture.md was not found";
    const std::vector<std::string> violations = OrderChecker(root / "src", top, std::move(rules)).Violations();
    EXPECT_TRUE(violations.empty()) << top << ":\n" << Listed(violations);
  }
}

TEST(LayerRules, IncludesAgainstTheOrderUnplacedFilesAndStaleExceptionsAreFound) {
  const std::string architecture = R"(
<!-- lib-order -->
| Order | Folders | Concern |
|---|---|---|
| 1 | `base/` | the base |
| 2 | `lists/`, `sessions/` | one concern in two folders |
| 3 | `connection/`, `Module.cpp` | the top |
<!-- /lib-order -->
<!-- lib-order-exceptions -->
| File | Includes | Why |
|---|---|---|
| `base/Seam.h` | `lists/List.h` | a seam by file |
| `lists/` | `connection/Host.h` | a seam of every file of a folder |
| `base/Old.h` | `lists/List.h` | stale |
<!-- /lib-order-exceptions -->
)";
  // The tree pairs each breach with a permitted neighbour: Seam.h is excused by file, List.cpp by
  // its folder, and List.h and Session.h include each other within row 2. Session.h gets no excuse
  // for Host.h, because the exception belongs to lists/ and not to the whole row.
  FixtureTree tree;
  tree.Write("lib/base/Base.h", "#pragma once\n#include \"platform/WinTypes.h\"\n");
  tree.Write("lib/base/Seam.h", "#pragma once\n#include \"lib/lists/List.h\"\n");
  tree.Write("lib/base/Old.h", "#pragma once\n");
  tree.Write("lib/base/Up.cpp", "#include \"Base.h\"\n#include \"../sessions/Session.h\"\n");
  tree.Write("lib/lists/List.h", "#pragma once\n#include \"lib/base/Base.h\"\n#include \"lib/sessions/Session.h\"\n");
  tree.Write("lib/lists/List.cpp", "#include \"List.h\"\n#include \"lib/connection/Host.h\"\n");
  tree.Write("lib/lists/Deep/Load.cpp", "#include \"lib/connection/Host.h\"\n#include \"lib/connection/Other.h\"\n");
  tree.Write("lib/sessions/Session.h", "#pragma once\n#include \"lib/lists/List.h\"\n#include \"lib/connection/Host.h\"\n");
  tree.Write("lib/connection/Host.h", "#pragma once\n#include \"lib/base/Base.h\"\n");
  tree.Write("lib/connection/Other.h", "#pragma once\n#include \"../Module.h\"\n");
  tree.Write("lib/Module.cpp", "#include \"lib/connection/Host.h\"\n#include \"Loose.h\"\n");
  tree.Write("lib/Module.h", "#pragma once\n");
  tree.Write("lib/Loose.h", "#pragma once\n");

  const std::vector<std::string> violations =
      OrderChecker(tree.Root(), "lib", ReadOrder(architecture, "lib-order")).Violations();
  // Compared as a whole, so the list must be in the checker's sorted order, where capitals come
  // before small letters. Including Module.h or Loose.h adds no report for the includer; only the
  // unplaced files themselves are named.
  const std::vector<std::string> expected = {
      "Loose.h: no row of the order table places it",
      "Module.h: no row of the order table places it",
      "base/Old.h includes lists/List.h: listed as an exception but no longer needed (remove the row)",
      "base/Up.cpp includes sessions/Session.h: base (order 1) comes before sessions (order 2)",
      "lists/Deep/Load.cpp includes connection/Other.h: lists (order 2) comes before connection (order 3)",
      "sessions/Session.h includes connection/Host.h: sessions (order 2) comes before connection (order 3)",
  };
  EXPECT_EQ(violations, expected) << Listed(violations);
}
