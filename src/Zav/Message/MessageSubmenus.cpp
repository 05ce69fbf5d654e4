/*
 * Turns lists of folders, monitoring researches and stations into submenu entries. Ids are given
 * out by the size of names, not by the loop index, so a skipped item leaves no gap and a chosen id
 * minus the first id of its range indexes names.
 */
#include "Message/MessageSubmenus.h"

#include <algorithm>

std::vector<SubmenuEntry> FolderMenuEntries(const QStringList& folders, const QString& activeFolderTab,
                                            const QString& newFolderCaption, QStringList& names) {
  names.clear();
  std::vector<SubmenuEntry> entries;
  // The cap counts the items before any is skipped, so the highest folder id is 33350 + 198 =
  // 33548, short of NewFolder.
  const int count = std::min(static_cast<int>(folders.size()), msgsub::MaxEntries);
  for (int i = 0; i < count; ++i) {
    // The folder the user is looking at is no place to add its own hit to.
    if (!activeFolderTab.isNull() && folders[i] == activeFolderTab) continue;
    entries.push_back({folders[i], msgsub::FolderFirst + static_cast<UINT>(names.size()), names.isEmpty()});
    names << folders[i];
  }
  // This entry has its own id and no counterpart in names.
  entries.push_back({newFolderCaption, msgsub::NewFolder, !names.isEmpty()});
  return entries;
}

std::vector<SubmenuEntry> NevoFolderMenuEntries(const QStringList& researches, const QString& hitsResearch,
                                                QStringList& names) {
  names.clear();
  std::vector<SubmenuEntry> entries;
  const int count = std::min(static_cast<int>(researches.size()), msgsub::MaxEntries);
  // With five researches only indexes 3 and 4 are candidates; with three or fewer the menu is
  // empty.
  for (int i = msgsub::FirstNevoFolder; i < count; ++i) {
    if (researches[i] == hitsResearch) continue;
    entries.push_back({researches[i], msgsub::FolderFirst + static_cast<UINT>(names.size()), false});
    names << researches[i];
  }
  return entries;
}

std::vector<SubmenuEntry> StationMenuEntries(const std::vector<StationInfo>& stations, const QString& ownKuerzel,
                                             QStringList& names) {
  names.clear();
  std::vector<SubmenuEntry> entries;
  const int count = std::min(static_cast<int>(stations.size()), msgsub::MaxEntries);
  for (int i = 0; i < count; ++i) {
    const StationInfo& station = stations[static_cast<std::size_t>(i)];
    if (station.kuerzel == ownKuerzel) continue;
    entries.push_back({station.beschreibung, msgsub::StationFirst + static_cast<UINT>(names.size()), false});
    // The menu shows beschreibung, but the choice is resolved to kuerzel.
    names << station.kuerzel;
  }
  return entries;
}
