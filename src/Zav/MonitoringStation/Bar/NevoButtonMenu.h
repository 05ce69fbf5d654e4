#pragma once
// The context menu of a send button, without a window: which entries it
// shows for the button as it is now, and how a change of receiver keeps the
// monitoring connection's online polling in step. The menu is built anew at
// each opening from the fixed entries of menu 1042.
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace nevo_menu {

constexpr UINT kMenuId = 1042;
constexpr UINT ID_DEFINE = 34012, ID_GROUP_PLACEHOLDER = 34015, ID_LAST_PLACEHOLDER = 36266, ID_DELETE = 34011,
               ID_RENAME = 36264;
constexpr UINT ID_FIRST_MEMBER = 36330, ID_LAST_MEMBER = 36354, ID_ADD_MEMBER = 34026, ID_DELETE_MEMBER = 34027;
constexpr UINT ID_FIRST_LAST = 36268, ID_LAST_LAST = 36298;
constexpr UINT ID_FIRST_MEMBER_LAST = 36299, ID_LAST_MEMBER_LAST = 36329;
constexpr UINT ID_RENAME_GROUP = 917, ID_MEMBER_LAST_MENU = 778;
constexpr int kMaxMembers = 25;
constexpr int kOptionHistoryCount = 117;   // Prefs\NevoHistoryBtnCfgCount
constexpr int kOptionLastRecipientType = 118; // Prefs\NevoLastUsedRecipientType

enum Icon { kNoIcon = -1, kIconUser, kIconStation, kIconZorb, kIconEMail };

struct Item {
  enum Kind { Command, Popup, Separator } kind = Command;
  UINT id = 0;
  QString text = {};
  bool enabled = true;
  int icon = kNoIcon;
  std::vector<Item> items = {};
};

// What the menu reads of the button.
struct ButtonView {
  bool group = false;
  bool member = false;
  int function = 10;
  QList<NevoButtonConfigEntry> members;
};

// The complete path of an editorial folder by its id; empty when unknown.
using FolderPath = std::function<QString(const QString& folderId)>;

// The caption and icon of a last assignment; an empty caption for a folder
// receiver whose folder is not known.
Item LastAssignmentItem(const NevoButtonConfigEntry& entry, UINT id, bool kiv, const FolderPath& path);
// A member's caption in the group's sub-menu.
QString MemberCaption(const NevoButtonConfigEntry& member, bool kiv, const FolderPath& path);

// The menu for the button; historyCount: Prefs\NevoHistoryBtnCfgCount.
std::vector<Item> BuildMenu(const ButtonView& button, const QList<NevoButtonConfigEntry>& history, int historyCount,
                            bool kiv, const FolderPath& path = {});

// Finds an entry by id anywhere in the menu (null when absent).
const Item* FindItem(const std::vector<Item>& menu, UINT id);
// Whether the command can be chosen: it and every sub-menu on the way to it are on.
bool IsOffered(const std::vector<Item>& menu, UINT id);

// A receiver change's polling calls. The key of the old receiver is let go
// unless another button or member still polls it; the new one is asked for
// when its kind is polled.
struct PollChange {
  bool remove = false;
  QString removeKey;
  int removeEditorType = 0;
  bool add = false;
  QString addKey;
  int addEditorType = 0;
  bool polled = false; // the button is polled afterwards
};
struct Receiver {
  int type = 0;
  QString key;
};
// oldPolledElsewhere: another button or member polls the old receiver.
PollChange RecipientChange(const Receiver& before, const Receiver& after, bool group, bool oldPolledElsewhere);

bool PolledType(int type);
// RETZORB for an editorial receiver, else RETZAV.
int EditorType(int type);

// What the menu's commands ask of the station's window.
struct MenuHost {
  // "Sendeoptionen Nevo" preset with the receiver and type; done runs after
  // OK, possibly later (the candidates are read first). Unset: the commands
  // that choose a receiver stay off.
  std::function<void(const NevoReceiver& preset, int type, std::function<void(const NevoReceiver&, int type)> done)>
      chooseReceiver;
  // A group's (group) or a receiver's new name; nullopt on cancel. Unset: the rename dialog.
  std::function<std::optional<QString>(const QString& name, bool group)> askName;
  // The member to delete by its short name; nullopt on cancel. Unset: the member delete dialog.
  std::function<std::optional<QString>(const std::vector<QString>& shortNames)> chooseMember;
  // A DWORD of the user's settings (117, 118).
  std::function<long(int id)> setting;
  FolderPath folderPath;
};

// The last assignments with the entry in front, at most maximum of them.
void Remember(QList<NevoButtonConfigEntry>& history, const NevoButtonConfigEntry& entry, int maximum);

} // namespace nevo_menu
