#pragma once
// The editorial folder tree as the folder picker keeps it between refreshes,
// and its filter: every folder whose name holds the text (in any case), all
// folders below such a folder, and the folders on the way down to it.
#include <QString>

#include <vector>

struct ZorbFolderEntry {
  QString id, name;
  bool readOnly = false;
  int parent = -1; // index of the parent folder, -1 at the top
  QString path = {}; // the complete path, the folder's own name at its end
};

class CZorbFolderTree {
 public:
  // Folders in tree order: every parent before its children (as a walk of
  // the server's tree gives them). A parent index that does not point
  // before its folder makes the folder a top-level one.
  explicit CZorbFolderTree(std::vector<ZorbFolderEntry> folders);

  const std::vector<ZorbFolderEntry>& Folders() const { return m_folders; }
  const std::vector<int>& Children(int folder) const { return m_children[static_cast<std::size_t>(folder)]; }
  const std::vector<int>& TopLevel() const { return m_top; }

  // Which folders the filter shows (an empty filter shows all); true when
  // at least one top-level folder is shown.
  bool Filter(const QString& filter, std::vector<char>& shown) const;

 private:
  std::vector<ZorbFolderEntry> m_folders;
  std::vector<QString> m_upperNames; // the names as the filter compares them
  std::vector<std::vector<int>> m_children;
  std::vector<int> m_top;
};
