#pragma once
// The message display's submenus built from lists: the user's folders (with
// "New folder"), the monitoring folders a hit can move to, and the other
// monitoring stations it can be sent to. Each list is capped at 199 entries.
#include "uikit/WinDefs.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace msgsub {
constexpr UINT FolderFirst = 33350;
constexpr UINT FolderLast = 33550;
constexpr UINT NewFolder = 33551;
constexpr UINT StationFirst = 33800;
constexpr UINT StationLast = 34000;
constexpr int MaxEntries = 199;
// The monitoring researches below this index are the inbox, the complete list and the station's own.
constexpr int FirstNevoFolder = 3;
} // namespace msgsub

struct SubmenuEntry {
  QString caption;
  UINT id = 0;
  bool beginGroup = false;
  bool operator==(const SubmenuEntry&) const = default;
};

// The folders but the one the active folder tab shows, then "New folder"
// (beginning a group when there were folders). names: the folder of each
// entry's id, index = id - FolderFirst.
std::vector<SubmenuEntry> FolderMenuEntries(const QStringList& folders, const QString& activeFolderTab,
                                            const QString& newFolderCaption, QStringList& names);

// The monitoring researches from index 3 on, but the hit's own.
std::vector<SubmenuEntry> NevoFolderMenuEntries(const QStringList& researches, const QString& hitsResearch,
                                                QStringList& names);

struct StationInfo {
  QString kuerzel;
  QString beschreibung;
};
// The stations but the user's own, captioned by their description; names: their short names.
std::vector<SubmenuEntry> StationMenuEntries(const std::vector<StationInfo>& stations, const QString& ownKuerzel,
                                             QStringList& names);
