// The direction of the program's folders (src/Zav), read from the sources
// against the layer table of docs/architecture.md: a file includes files of
// its own folder and of lower layers only; a back-arrow passes only where the
// table of explained exceptions names it, file by file. A folder the table
// does not place is a fault too, so that every new folder is given its layer.
// Over the layers, the tier table draws two walls the layer numbers alone do
// not: a folder of the features or of the station above them includes no
// other folder of those two tiers, whatever their layers, and the application object's header is included by the shell
// only, so that everything below reaches the application through its
// interfaces. A wall of the table keeps named folders off a lower folder
// they could otherwise include.
#include "DocTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace program_layers {

namespace fs = std::filesystem;

// One permitted breach. Both strings are compared whole with paths that run from the program's top
// with forward slashes, so `include` holds the resolved path, View/View.h, even where the source
// writes ../../View/View.h.
struct Exception {
  std::string file;
  std::string include;
};

// Both names are compared whole with the folder FolderOf gives a file, not as prefixes. A wall
// against HitList/ therefore does not cover HitList/Shared/ when the table places that folder
// separately.
struct Wall {
  std::string folder; // a folder of the table
  std::string walledOff; // the folder it includes nothing of
};

// ReadRules fills this and ProgramLayerChecker keeps its own copy. An empty tierLayers turns off
// the feature rule and the application header rule, while the plain layer comparison and the walls
// go on working.
struct Rules {
  // The keys carry no closing slash, because FolderOf adds one when it compares. A folder that
  // stands in two rows keeps the layer of the later row.
  std::map<std::string, int> layerOf; // folder (or top-level file) -> layer, lowest 1
  std::vector<Exception> exceptions;
  std::vector<Wall> walls;
  std::map<std::string, std::pair<int, int>> tierLayers; // tier name -> its first and last layer
};

// The header of the application object (CZavApp).
const std::string kApplicationHeader = "app/startup/ZavApp.h";

// Tier names become map keys and are looked up by exact text, so " shell " has to become "shell".
// Text of nothing but spaces and tabs returns early, because substr would throw on npos. In "
// shared panes " the first kept index is 1 and the last is 12, which gives 12 characters.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "12" or "2–4" (an en dash or a hyphen); nothing for anything else.
std::optional<std::pair<int, int>> LayerRange(const std::string& cell) {
  static const std::regex kRange(R"re(^\s*(\d+)\s*(?:(?:)re" "\u2013" R"re(|-)\s*(\d+))?\s*$)re");
  std::smatch match;
  if (!std::regex_match(cell, match, kRange)) return std::nullopt;
  const int first = std::stoi(match[1].str());
  // A single number is a range of one layer: "4" gives 4 to 4, and "2–3" gives 2 to 3.
  return std::pair<int, int>(first, match[2].matched ? std::stoi(match[2].str()) : first);
}

using doc_tables::Quoted;
using doc_tables::ReadText;
using doc_tables::TableRows;

// Reads four tables, each found by its marker name. Rows with fewer than two cells are passed
// over, and the columns after the second are for human readers and are not used.
Rules ReadRules(const std::string& architecture) {
  Rules rules;
  for (const auto& row : TableRows(architecture, "program-layers")) {
    if (row.size() < 2) continue;
    int layer = 0;
    try {
      // stoi throws on a cell that does not start with a number, such as "Layer", and that is how
      // rows without a layer drop out. Text after the number is ignored.
      layer = std::stoi(row[0]);
    } catch (const std::exception&) {
      continue; // the heading
    }
    for (const std::string& folder : Quoted(row[1])) rules.layerOf[folder] = layer;
  }
  for (const auto& row : TableRows(architecture, "program-layer-exceptions")) {
    if (row.size() < 2) continue;
    const std::vector<std::string> files = Quoted(row[0]);
    const std::vector<std::string> includes = Quoted(row[1]);
    // Each file of the row is paired with each include of the row, so two files and three includes
    // make six exceptions. Each pair must then be needed, or it is reported as stale.
    for (const std::string& file : files)
      for (const std::string& include : includes) rules.exceptions.push_back({file, include});
  }
  for (const auto& row : TableRows(architecture, "program-include-walls")) {
    if (row.size() < 2) continue;
    // The same pairing as for the exceptions: `Message/`, `Alarms/` against `HitList/Shared/`
    // makes two walls.
    for (const std::string& folder : Quoted(row[0]))
      for (const std::string& walledOff : Quoted(row[1])) rules.walls.push_back({folder, walledOff});
  }
  for (const auto& row : TableRows(architecture, "program-tiers")) {
    if (row.size() < 2) continue;
    // The heading needs no catch here, since "Layers" does not match the range pattern and gives
    // nothing.
    if (const std::optional<std::pair<int, int>> range = LayerRange(row[1])) rules.tierLayers[Trimmed(row[0])] = *range;
  }
  return rules;
}

// Returns the paths as they are written, in file order and still unresolved. Angle-bracket
// includes do not match the pattern. Lines are read without weighing #if conditions, so an include
// counts in whichever branch it stands.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> includes;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line))
    if (std::regex_search(line, match, kInclude)) includes.push_back(match[1].str());
  return includes;
}

// Walks the program once and turns every forbidden include into one line of text. FolderOf places
// a file, ProgramFile resolves an include, Breach judges the pair of folders, and Excepted may let
// the breach pass.
class ProgramLayerChecker {
 public:
  ProgramLayerChecker(fs::path program, Rules rules) : m_program(std::move(program)), m_rules(std::move(rules)) {}

  std::vector<std::string> Violations() {
    std::vector<std::string> found;
    // The exceptions that really let a breach pass. What the list holds beyond these is reported
    // as stale after the walk, so the walk has to be complete first.
    std::set<std::pair<std::string, std::string>> used;
    // A wall is compared with placed folders only, so one that names an unplaced folder would
    // never stop anything. A renamed folder thus shows up as a violation instead of silently
    // opening its wall.
    for (const Wall& wall : m_rules.walls)
      for (const std::string& named : {wall.folder, wall.walledOff})
        if (!m_rules.layerOf.count(named)) found.push_back("a wall names " + named + ", which the table does not place");
    for (const auto& entry : fs::recursive_directory_iterator(m_program)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".inc") continue;
      // generic_string writes forward slashes on every platform, the form that the table and the
      // exceptions use.
      const std::string file = fs::relative(entry.path(), m_program).generic_string();
      const std::optional<std::string> folder = FolderOf(file);
      // Without a layer there is nothing to compare, so the file is reported once and its includes
      // are not read.
      if (!folder) {
        found.push_back(file + ": its folder has no layer in the table");
        continue;
      }
      for (const std::string& written : QuotedIncludes(entry.path())) {
        // An include is looked for beside the including file first, hence the parent folder as the
        // starting point.
        const std::optional<std::string> resolved = ProgramFile(entry.path().parent_path(), written);
        if (!resolved) continue; // not the program's (platform, middleware, Qt's generated)
        const std::string& include = *resolved;
        const std::optional<std::string> target = FolderOf(include);
        // Files of one placed folder include each other freely, across its subfolders too:
        // Controls/list/List.h may include Controls/buttons/Button.h. An include whose folder has
        // no layer is passed over here, because the walk reports such a source file under its own
        // name.
        if (!target || *target == *folder) continue;
        const std::string why = Breach(*folder, include, *target);
        if (why.empty()) continue;
        // Asked only after a breach is found. A row that excuses an allowed include is therefore
        // never marked as used and ends up among the stale ones.
        if (Excepted(file, include)) {
          used.insert({file, include});
          continue;
        }
        found.push_back(file + " includes " + include + ": " + why);
      }
    }
    // This also catches rows whose file or include has been moved or deleted, since no include of
    // the walk can match them any more.
    for (const Exception& exception : m_rules.exceptions)
      if (!used.count({exception.file, exception.include}))
        found.push_back(exception.file + " includes " + exception.include +
                        ": listed as an exception but no longer needed (remove the row)");
    // The order of a directory walk is unspecified, and the tests compare the whole list. Sorting
    // goes by byte value, so capitals come before small letters and "app/..." follows "View/...".
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  // The program's file an include names, as a path from the program's top:
  // first beside the including file (how the compiler looks first), then
  // from the top. Nothing when it is no file of the program.
  std::optional<std::string> ProgramFile(const fs::path& folder, const std::string& written) const {
    // Normalising removes the ".." steps, so ../../View/View.h written in Controls/list becomes
    // View/View.h below the top. Without it the folder lookup and the exceptions would not match.
    const fs::path beside = (folder / written).lexically_normal();
    if (fs::exists(beside)) {
      const fs::path relative = beside.lexically_relative(m_program.lexically_normal());
      // The file exists but lies outside the program's folder, so it has no layer. The search ends
      // here and does not go on to the program's top, since the neighbouring file has already been
      // found.
      if (relative.empty() || *relative.begin() == "..") return std::nullopt;
      return relative.generic_string();
    }
    // Normalised as well, so that both ways of writing an include end in the same text.
    if (fs::exists(m_program / written)) return fs::path(written).lexically_normal().generic_string();
    return std::nullopt;
  }

  // The longest folder of the table that holds the file; a file at the top
  // of the program is placed by its own name.
  std::optional<std::string> FolderOf(const std::string& file) const {
    std::optional<std::string> best;
    // HitList/Shared/Pane.h lies in both HitList and HitList/Shared, and the longer name wins. The
    // added slash keeps a folder app/trace from claiming app/tracer/X.h. Plain equality is what
    // places a single file such as main.cpp.
    for (const auto& [folder, layer] : m_rules.layerOf)
      if ((file == folder || file.rfind(folder + "/", 0) == 0) && (!best || folder.size() > best->size()))
        best = folder;
    return best;
  }

  // What is wrong with a file of `folder` including `include` of `target`
  // (another folder); empty when nothing is.
  std::string Breach(const std::string& folder, const std::string& include, const std::string& target) const {
    // at() throws for a name that is not in the table. Both names come from FolderOf, which
    // returns nothing but keys of this map.
    const int from = m_rules.layerOf.at(folder);
    const int to = m_rules.layerOf.at(target);
    // Equal layers are refused too, so two folders of one row cannot include each other. This test
    // comes first, which is why two features of the same layer get the layer message and not the
    // one about features.
    if (to >= from)
      return folder + " (layer " + std::to_string(from) + ") may not include " + target + " (layer " +
             std::to_string(to) + ")";
    // Reached only when the target lies lower, for instance from Station on layer 6 to HitList on
    // layer 5. The numbers alone would allow that.
    if (IsFeature(folder) && IsFeature(target))
      return "the features " + folder + " and " + target + " meet only through interfaces of lower folders";
    // `include` is the resolved path, so it does not matter how the source wrote it. Files beside
    // the header are not affected, because includes within one folder never get this far.
    if (include == kApplicationHeader && !m_rules.tierLayers.empty() && !InTier("shell", folder))
      return folder + " reaches the application object through its interfaces (app/bridges/), not its header";
    // The walls come last, for includes that both the layers and the tiers allow.
    for (const Wall& wall : m_rules.walls)
      if (wall.folder == folder && wall.walledOff == target) return folder + " includes nothing of " + target;
    return {};
  }

  // The feature panes and the station's window, which shows several of them.
  bool IsFeature(const std::string& folder) const { return InTier("features", folder) || InTier("station", folder); }

  // A tier the table does not name holds no folder, so its rules do not apply. Both ends of the
  // range belong to the tier: with 7–8, layers 7 and 8 are inside.
  bool InTier(const std::string& tier, const std::string& folder) const {
    const auto it = m_rules.tierLayers.find(tier);
    if (it == m_rules.tierLayers.end()) return false;
    const int layer = m_rules.layerOf.at(folder);
    return layer >= it->second.first && layer <= it->second.second;
  }

  bool Excepted(const std::string& file, const std::string& include) const {
    return std::any_of(m_rules.exceptions.begin(), m_rules.exceptions.end(),
                       [&](const Exception& e) { return e.file == file && e.include == include; });
  }

  fs::path m_program;
  Rules m_rules;
};

// One violation to a line, so that a failed expectation shows a list that can be read.
std::string Lines(const std::vector<std::string>& violations) {
  std::string listed;
  for (const std::string& violation : violations) listed += violation + "\n";
  return listed;
}

// A small program tree on disk for the checker to walk. The folder's name depends on the process
// alone, so two of these must not be alive at once in one process: they would share the folder and
// delete each other's files.
class ProgramFixture {
 public:
  // The process number keeps test programs running side by side apart. Removing the folder first
  // clears what an aborted run with the same number may have left, which the walk would otherwise
  // read.
  ProgramFixture() : m_root(fs::path(::testing::TempDir()) / ("program-layers-" + std::to_string(::getpid()))) {
    fs::remove_all(m_root);
  }
  ~ProgramFixture() { fs::remove_all(m_root); }
  // Creates the missing folders, since a file stream does not. The stream is a temporary and
  // closes at the end of its statement, so the text is on disk before the checker reads it. A
  // second call for the same file replaces its text.
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((m_root / file).parent_path());
    std::ofstream(m_root / file) << text;
  }
  const fs::path& Root() const { return m_root; }

 private:
  fs::path m_root;
};

} // namespace program_layers

TEST(ProgramLayers, TheProgramKeepsThem) {
  const std::filesystem::path root(ZAV_SOURCE_DIR);
  const program_layers::Rules rules = program_layers::ReadRules(program_layers::ReadText(root / "docs" / "architecture.md"));
  // Stops at once when the table is missing or nearly empty. Otherwise nearly every source file
  // would be reported as unplaced, and the real cause would be lost among those lines.
  ASSERT_GT(rules.layerOf.size(), 10u) << "the layer table of docs/architecture.md was not found";
  const std::vector<std::string> violations =
      program_layers::ProgramLayerChecker(root / "src" / "Zav", rules).Violations();
  EXPECT_TRUE(violations.empty()) << program_layers::Lines(violations);
}

// This document has no tier table and no walls, so the plain layer comparison, the placing of
// folders and the exceptions are tested alone.
TEST(ProgramLayers, BackArrowsPeersUnplacedFoldersAndStaleExceptionsAreFound) {
  const std::string architecture = R"(
<!-- program-layers -->
| Layer | Folders | What |
|---|---|---|
| 1 | `kit/` | vocabulary |
| 2 | `Controls/`, `app/trace/` | controls, trace |
| 3 | `View/`, `Panes/` | windows |
| 4 | `main.cpp` | entry |
<!-- /program-layers -->
<!-- program-layer-exceptions -->
| File | Includes | Why |
|---|---|---|
| `Panes/Pane.cpp` | `View/View.h` | the pane finds its view |
| `Panes/Pane.h` | `View/View.h` | stale |
<!-- /program-layer-exceptions -->
)";
  program_layers::ProgramFixture tree;
  tree.Write("kit/Kit.h", "#pragma once\n");
  // Both includes are allowed: the first stays inside Controls although it crosses to another
  // subfolder, and the second goes from layer 2 down to layer 1.
  tree.Write("Controls/list/List.h", "#pragma once\n#include \"Controls/buttons/Button.h\"\n#include \"kit/Kit.h\"\n");
  // platform/Win.h exists nowhere in this tree, so it counts as foreign and is ignored.
  tree.Write("Controls/buttons/Button.h", "#pragma once\n#include \"platform/Win.h\"\n#include <QWidget>\n");
  tree.Write("Controls/list/Back.cpp", "#include \"View/View.h\"\n");
  // Written from the including file's folder: the same rules.
  tree.Write("Controls/list/Beside.cpp", "#include \"List.h\"\n#include \"../../View/View.h\"\n");
  // Both folders stand on layer 2, in the same row of the table, and still may not include each
  // other.
  tree.Write("app/trace/Trace.h", "#pragma once\n#include \"Controls/list/List.h\"\n");
  // app/trace has a layer but app itself has none, so this file belongs to no placed folder.
  tree.Write("app/Loose.h", "#pragma once\n");
  // The first include goes down from 3 to 2 and is allowed. The second stays on layer 3 and is a
  // breach.
  tree.Write("View/View.h", "#pragma once\n#include \"app/trace/Trace.h\"\n#include \"Panes/Pane.h\"\n");
  // Includes nothing, so the exception row for this header is stale. The row for Pane.cpp below is
  // needed and stays silent.
  tree.Write("Panes/Pane.h", "#pragma once\n");
  tree.Write("Panes/Pane.cpp", "#include \"View/View.h\"\n");
  tree.Write("main.cpp", "#include \"View/View.h\"\n");

  const std::vector<std::string> violations = program_layers::ProgramLayerChecker(tree.Root(), program_layers::ReadRules(architecture)).Violations();
  // Written in sorted order, as Violations returns it.
  const std::vector<std::string> expected = {
      "Controls/list/Back.cpp includes View/View.h: Controls (layer 2) may not include View (layer 3)",
      "Controls/list/Beside.cpp includes View/View.h: Controls (layer 2) may not include View (layer 3)",
      "Panes/Pane.h includes View/View.h: listed as an exception but no longer needed (remove the row)",
      "View/View.h includes Panes/Pane.h: View (layer 3) may not include Panes (layer 3)",
      "app/Loose.h: its folder has no layer in the table",
      "app/trace/Trace.h includes Controls/list/List.h: app/trace (layer 2) may not include Controls (layer 2)",
  };
  EXPECT_EQ(violations, expected) << program_layers::Lines(violations);
}

// Most breaches here go downwards by number, so it is the tier table that finds them. It also
// covers ranges written with an en dash, such as 2–3 for the core.
TEST(ProgramLayers, FeaturesMeetOnlyThroughInterfacesAndOnlyTheShellSeesTheApplication) {
  const std::string architecture = R"(
<!-- program-tiers -->
| Tier | Layers | What |
|---|---|---|
| vocabulary | 1 | kit |
| core | 2–3 | the application |
| shared panes | 4 | panes |
| features | 5 | features |
| station | 6 | a window over features |
| shell | 7–8 | view, entry |
<!-- /program-tiers -->
<!-- program-layers -->
| Layer | Folders | What |
|---|---|---|
| 1 | `kit/` | vocabulary |
| 2 | `app/bridges/` | interfaces of the application |
| 3 | `app/startup/` | the application object |
| 4 | `Panes/` | panes |
| 5 | `HitList/`, `Message/` | features |
| 6 | `Station/` | a window over features |
| 7 | `View/` | the view |
| 8 | `main.cpp` | entry |
<!-- /program-layers -->
<!-- program-layer-exceptions -->
| File | Includes | Why |
|---|---|---|
| `Station/Embed.cpp` | `HitList/List.h` | until the list has its interface |
<!-- /program-layer-exceptions -->
)";
  program_layers::ProgramFixture tree;
  tree.Write("kit/Kit.h", "#pragma once\n");
  tree.Write("app/bridges/AppCore.h", "#pragma once\n#include \"kit/Kit.h\"\n");
  tree.Write("app/startup/ZavApp.h", "#pragma once\n#include \"app/bridges/AppCore.h\"\n");
  // Resolved beside the file to app/startup/ZavApp.h. Folder and target are the same, so the
  // header rule is never asked.
  tree.Write("app/startup/ZavApp.cpp", "#include \"ZavApp.h\"\n");
  tree.Write("Panes/Pane.h", "#pragma once\n");
  // Layer 4 may include layer 3 by number, but Panes is not in the shell, so the application
  // header is refused.
  tree.Write("Panes/Pane.cpp", "#include \"Panes/Pane.h\"\n#include \"app/startup/ZavApp.h\"\n");
  tree.Write("HitList/List.h", "#pragma once\n#include \"app/bridges/AppCore.h\"\n");
  tree.Write("HitList/List.cpp", "#include \"List.h\"\n#include \"app/startup/ZavApp.h\"\n");
  // Two features on the same layer: the layer test answers before the feature rule is reached.
  tree.Write("Message/Text.cpp", "#include \"HitList/List.h\"\n");
  // The pane on layer 4 is no feature and passes. The list is one, and the relative spelling is
  // reported as HitList/List.h.
  tree.Write("Station/Station.cpp", "#include \"Panes/Pane.h\"\n#include \"../HitList/List.h\"\n");
  // The same breach as in Station.cpp, let through by the exception that names this one file.
  tree.Write("Station/Embed.cpp", "#include \"HitList/List.h\"\n");
  // View lies on layer 7, inside the shell and outside the feature tiers, so both includes pass.
  tree.Write("View/View.cpp", "#include \"app/startup/ZavApp.h\"\n#include \"HitList/List.h\"\n");
  tree.Write("main.cpp", "#include \"app/startup/ZavApp.h\"\n");

  const std::vector<std::string> violations =
      program_layers::ProgramLayerChecker(tree.Root(), program_layers::ReadRules(architecture)).Violations();
  const std::vector<std::string> expected = {
      "HitList/List.cpp includes app/startup/ZavApp.h: HitList reaches the application object through its "
      "interfaces (app/bridges/), not its header",
      "Message/Text.cpp includes HitList/List.h: Message (layer 5) may not include HitList (layer 5)",
      "Panes/Pane.cpp includes app/startup/ZavApp.h: Panes reaches the application object through its interfaces "
      "(app/bridges/), not its header",
      "Station/Station.cpp includes HitList/List.h: the features Station and HitList meet only through interfaces of "
      "lower folders",
  };
  EXPECT_EQ(violations, expected) << program_layers::Lines(violations);
}

// Parts of HitList/ stand on lower rows of their own, so they are judged by those rows and not as
// the feature that surrounds them.
TEST(ProgramLayers, ASharedRowOfAFeatureFolderIsOpenButAWallKeepsNamedFoldersOffIt) {
  const std::string architecture = R"(
<!-- program-tiers -->
| Tier | Layers | What |
|---|---|---|
| shared panes | 1–2 | the control and the shared pane |
| features | 3 | features |
| station | 4 | a window over features |
<!-- /program-tiers -->
<!-- program-layers -->
| Layer | Folders | What |
|---|---|---|
| 1 | `HitList/Control/` | the control |
| 2 | `HitList/Shared/` | the shared pane |
| 3 | `HitList/`, `Message/`, `Alarms/` | features |
| 4 | `Station/` | a window over features |
<!-- /program-layers -->
<!-- program-include-walls -->
| Folders | Include nothing of | Why |
|---|---|---|
| `Message/`, `Alarms/` | `HitList/Shared/` | the dialog through its interface |
| `Message/` | `Gone/` | a folder no longer placed |
<!-- /program-include-walls -->
)";
  program_layers::ProgramFixture tree;
  tree.Write("HitList/Control/Row.h", "#pragma once\n");
  tree.Write("HitList/Control/Row.cpp", "#include \"Row.h\"\n#include \"HitList/Shared/Pane.h\"\n");
  tree.Write("HitList/Shared/Pane.h", "#pragma once\n#include \"HitList/Control/Row.h\"\n");
  tree.Write("HitList/Shared/Pane.cpp", "#include \"Pane.h\"\n#include \"HitList/TabPane.h\"\n");
  // Found beside the file as HitList/Shared/Pane.h, one layer below HitList. The feature's own
  // folder has no wall against it, so this passes.
  tree.Write("HitList/TabPane.h", "#pragma once\n#include \"Shared/Pane.h\"\n");
  // The control on layer 1 is open to Message. The shared pane would be open by number too, but
  // the wall refuses it.
  tree.Write("Message/Text.cpp", "#include \"HitList/Control/Row.h\"\n#include \"HitList/Shared/Pane.h\"\n");
  tree.Write("Alarms/Window.cpp", "#include \"../HitList/Shared/Pane.h\"\n#include \"HitList/TabPane.h\"\n");
  // Both targets lie below the features tier and no wall names Station, so the header passes.
  // TabPane.h in the next file belongs to the feature itself and is refused.
  tree.Write("Station/List.h", "#pragma once\n#include \"HitList/Shared/Pane.h\"\n#include \"HitList/Control/Row.h\"\n");
  tree.Write("Station/List.cpp", "#include \"List.h\"\n#include \"HitList/TabPane.h\"\n");

  const std::vector<std::string> violations =
      program_layers::ProgramLayerChecker(tree.Root(), program_layers::ReadRules(architecture)).Violations();
  const std::vector<std::string> expected = {
      "Alarms/Window.cpp includes HitList/Shared/Pane.h: Alarms includes nothing of HitList/Shared",
      "Alarms/Window.cpp includes HitList/TabPane.h: Alarms (layer 3) may not include HitList (layer 3)",
      "HitList/Control/Row.cpp includes HitList/Shared/Pane.h: HitList/Control (layer 1) may not include "
      "HitList/Shared (layer 2)",
      "HitList/Shared/Pane.cpp includes HitList/TabPane.h: HitList/Shared (layer 2) may not include HitList (layer 3)",
      "Message/Text.cpp includes HitList/Shared/Pane.h: Message includes nothing of HitList/Shared",
      "Station/List.cpp includes HitList/TabPane.h: the features Station and HitList meet only through interfaces of "
      "lower folders",
      "a wall names Gone, which the table does not place",
  };
  EXPECT_EQ(violations, expected) << program_layers::Lines(violations);
}
