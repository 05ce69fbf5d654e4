#include "MonitoringStation/Editorial/ZorbFolderFilter.h"

CZorbFolderTree::CZorbFolderTree(std::vector<ZorbFolderEntry> folders) : m_folders(std::move(folders)) {
  const int count = static_cast<int>(m_folders.size());
  m_upperNames.reserve(m_folders.size());
  m_children.resize(m_folders.size());
  for (int i = 0; i < count; ++i) {
    ZorbFolderEntry& folder = m_folders[static_cast<std::size_t>(i)];
    // A parent after its child would let the passes below miss it (or loop in a walk).
    if (folder.parent >= i || folder.parent < -1) folder.parent = -1;
    m_upperNames.push_back(folder.name.toUpper());
    if (folder.parent < 0) m_top.push_back(i);
    else m_children[static_cast<std::size_t>(folder.parent)].push_back(i);
  }
}

bool CZorbFolderTree::Filter(const QString& filter, std::vector<char>& shown) const {
  const std::size_t count = m_folders.size();
  shown.assign(count, 1);
  if (filter.isEmpty()) return !m_top.empty();
  const QString upper = filter.toUpper();
  // Parents come first: a folder below a match is shown on the way down,
  // a folder above one on the way back up.
  std::vector<char> self(count, 0), below(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    self[i] = m_upperNames[i].contains(upper) ? 1 : 0;
    const int parent = m_folders[i].parent;
    below[i] = parent >= 0 && (self[static_cast<std::size_t>(parent)] || below[static_cast<std::size_t>(parent)]);
  }
  std::vector<char> onTheWay = self;
  for (std::size_t i = count; i-- > 0;) {
    const int parent = m_folders[i].parent;
    if (onTheWay[i] && parent >= 0) onTheWay[static_cast<std::size_t>(parent)] = 1;
  }
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    shown[i] = below[i] || onTheWay[i];
    if (shown[i] && m_folders[i].parent < 0) any = true;
  }
  return any;
}
