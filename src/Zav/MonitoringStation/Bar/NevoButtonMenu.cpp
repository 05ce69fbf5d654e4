/*
 * Builds a send button's context menu as plain data and works out what a change of receiver means
 * for polling. BuildMenu walks the entries of NevoButtonMenu, replaces two placeholders with the
 * group's members and the last assignments, and disables what the button does not allow. FindItem
 * and IsOffered search the finished tree by command id. RecipientChange compares the old and new
 * receiver and returns which key to drop and which to add; Remember keeps the history from which
 * the last assignments are filled.
 */
#include "MonitoringStation/Bar/NevoButtonMenu.h"

#include "MonitoringStation/Bar/NevoBarRules.h"
#include "MonitoringStation/MonitoringResources.h"
#include "uikit/Strings.h"

namespace nevo_menu {

namespace {
constexpr UINT IDS_INSERT = 772, IDS_DELETE_MEMBER = 771, IDS_LAST_ASSIGNMENTS = 37504, IDS_RENAME_GROUP = 917;

// "alias (path)", the path alone without alias; empty when the folder is unknown.
QString FolderCaption(const NevoReceiver& r, const FolderPath& path) {
  // The path lookup may be missing altogether; that counts as an unknown folder.
  const QString folder = path && !r.m_strZorbFolder.isEmpty() ? path(r.m_strZorbFolder) : QString();
  if (folder.isEmpty()) return {};
  return r.m_strAlias.isEmpty() ? folder : r.m_strAlias + QStringLiteral(" (") + folder + u')';
}

Item Separator() { return {Item::Separator}; }

// The last assignments from firstId on, at most count of them up to lastId.
void FillLastAssignments(Item& popup, const QList<NevoButtonConfigEntry>& history, int count, UINT firstId, UINT lastId,
                         bool kiv, const FolderPath& path) {
  // Ids rise with the history's order, so a chosen id minus firstId is the index of its entry.
  // Items already in the popup count towards the limit.
  popup.enabled = !history.isEmpty();
  UINT id = firstId;
  for (const NevoButtonConfigEntry& entry : history) {
    if (static_cast<int>(popup.items.size()) >= count || id > lastId) break;
    popup.items.push_back(LastAssignmentItem(entry, id++, kiv, path));
  }
}

} // namespace

bool PolledType(int type) {
  return type == nevo_bar::kTypeStation || type == nevo_bar::kTypeUser || type == nevo_bar::kTypeZorb;
}

int EditorType(int type) { return type == nevo_bar::kTypeZorb ? 2 : 1; }

QString MemberCaption(const NevoButtonConfigEntry& member, bool kiv, const FolderPath& path) {
  if (kiv && member.m_nType == nevo_bar::kTypeZorb) {
    const QString folder = FolderCaption(member.m_Receiver, path);
    // A folder that cannot be named falls back to the short name below, so the member's line is
    // not left blank.
    if (!folder.isEmpty()) return folder;
  }
  return member.m_Receiver.GetShortName();
}

Item LastAssignmentItem(const NevoButtonConfigEntry& entry, UINT id, bool kiv, const FolderPath& path) {
  Item item{Item::Command, id};
  const NevoReceiver& r = entry.m_Receiver;
  if (kiv && entry.m_nType == nevo_bar::kTypeZorb) {
    item.text = FolderCaption(r, path);
  } else if (entry.m_nType == nevo_bar::kTypeEMail) {
    item.text = r.GetShortName() + QStringLiteral(" (") + r.GetDisplayName() + u')';
  } else {
    // The brackets are left out when there is no full name to put in them.
    item.text = r.m_strFullName.isEmpty() ? r.GetShortName() : r.GetShortName() + QStringLiteral(" (") + r.m_strFullName + u')';
  }
  switch (entry.m_nType) {
    case nevo_bar::kTypeUser: item.icon = kIconUser; break;
    case nevo_bar::kTypeStation: item.icon = kIconStation; break;
    case nevo_bar::kTypeZorb: item.icon = kIconZorb; break;
    case nevo_bar::kTypeEMail: item.icon = kIconEMail; break;
    default: break;
  }
  return item;
}

std::vector<Item> BuildMenu(const ButtonView& button, const QList<NevoButtonConfigEntry>& history, int historyCount,
                            bool kiv, const FolderPath& path) {
  const bool hasMembers = !button.members.isEmpty();
  std::vector<Item> menu;
  // The list that entries are currently added to: the menu itself or the popup opened last. An
  // entry of depth 0 leads back to the menu.
  std::vector<Item>* into = &menu;
  Item* popup = nullptr;
  for (const zui::MenuEntry& entry : NevoButtonMenu()) {
    if (entry.depth == 0) into = &menu;
    if (entry.textId == 0) {
      into->push_back(Separator());
      continue;
    }
    if (entry.depth == 0 && entry.id == 0) {
      menu.push_back({Item::Popup, 0, zui::loadString(entry.textId)});
      // This points into menu's own storage, so it holds only until the next item is pushed onto
      // menu; entries that use it must follow within the popup.
      popup = &menu.back();
      into = &popup->items;
      continue;
    }
    if (entry.id == ID_GROUP_PLACEHOLDER && popup) {
      // The members, then insert, their last assignments and delete.
      popup->id = ID_GROUP_PLACEHOLDER;
      UINT id = ID_FIRST_MEMBER;
      for (const NevoButtonConfigEntry& member : button.members) {
        // The id range limits the members shown, so their ids cannot run into those of other
        // commands. As they start at ID_FIRST_MEMBER, an id's offset from it is the member's
        // index.
        if (id > ID_LAST_MEMBER) break;
        popup->items.push_back({Item::Command, id++, MemberCaption(member, kiv, path)});
      }
      const bool full = button.members.size() >= kMaxMembers;
      popup->items.push_back({Item::Command, ID_ADD_MEMBER, zui::loadString(IDS_INSERT), !full});
      Item last{Item::Popup, ID_MEMBER_LAST_MENU, zui::loadString(IDS_LAST_ASSIGNMENTS)};
      // A full group cannot take another member, so its history is not filled in at all, and
      // insert is disabled as well.
      if (full) last.enabled = false;
      else FillLastAssignments(last, history, historyCount, ID_FIRST_MEMBER_LAST, ID_LAST_MEMBER_LAST, kiv, path);
      popup->items.push_back(std::move(last));
      popup->items.push_back(Separator());
      popup->items.push_back({Item::Command, ID_DELETE_MEMBER, zui::loadString(IDS_DELETE_MEMBER), hasMembers});
      // A button that is itself a member cannot hold a group, so the popup and the items directly
      // in it are disabled.
      if (button.member) {
        popup->enabled = false;
        for (Item& item : popup->items) item.enabled = false;
      }
      continue;
    }
    if (entry.id == ID_LAST_PLACEHOLDER && popup) {
      popup->id = ID_LAST_PLACEHOLDER;
      FillLastAssignments(*popup, history, historyCount, ID_FIRST_LAST, ID_LAST_LAST, kiv, path);
      // The items are filled in but cannot be reached: IsOffered also asks whether the popup
      // around them is enabled.
      if (button.group || button.member) popup->enabled = false;
      continue;
    }
    Item item{Item::Command, entry.id, zui::loadString(entry.textId)};
    switch (entry.id) {
      case ID_DELETE: item.enabled = !button.member; break;
      case ID_DEFINE: item.enabled = !hasMembers && !button.member; break;
      // Unlike delete and define, renaming is not barred for a member; it needs a place that is in
      // use and holds no group of its own.
      case ID_RENAME: item.enabled = !hasMembers && button.function != nevo_bar::kFreeFunction; break;
      default: break;
    }
    into->push_back(std::move(item));
  }
  if (button.group) {
    menu.push_back(Separator());
    menu.push_back({Item::Command, ID_RENAME_GROUP, zui::loadString(IDS_RENAME_GROUP)});
  }
  return menu;
}

// Searches depth first and returns a pointer into the given menu, so it is valid only while that
// menu exists unchanged. Separators are passed over, whatever id they carry.
const Item* FindItem(const std::vector<Item>& menu, UINT id) {
  for (const Item& item : menu) {
    if (item.kind != Item::Separator && item.id == id) return &item;
    if (const Item* inner = FindItem(item.items, id)) return inner;
  }
  return nullptr;
}

// A command counts as offered only if it and every popup around it are enabled. The first match
// decides; an unknown id, or the id of a popup itself, gives false.
bool IsOffered(const std::vector<Item>& menu, UINT id) {
  for (const Item& item : menu) {
    if (item.kind == Item::Command && item.id == id) return item.enabled;
    if (item.kind == Item::Popup && FindItem(item.items, id)) return item.enabled && IsOffered(item.items, id);
  }
  return false;
}

PollChange RecipientChange(const Receiver& before, const Receiver& after, bool group, bool oldPolledElsewhere) {
  PollChange change;
  // An editorial receiver's key was asked for too, so it is let go like the others.
  const bool oldPolled = PolledType(before.type) && !before.key.isEmpty() && !oldPolledElsewhere;
  // Type and key must both match: a station and a colleague with equal keys are different
  // receivers.
  const bool same = before.type == after.type && before.key == after.key;
  if (oldPolled && !same) {
    change.remove = true;
    change.removeKey = before.key;
    change.removeEditorType = EditorType(before.type);
  }
  // A group is marked as polled even without a key of its own; in that case nothing is added for
  // it.
  if (PolledType(after.type) || group) {
    change.polled = true;
    // Changing from colleague "A" to colleague "B" removes A and adds B. Assigning "A" again does
    // neither, as its key is already being asked for.
    if (!after.key.isEmpty() && !(same && PolledType(before.type))) {
      change.add = true;
      change.addKey = after.key;
      change.addEditorType = EditorType(after.type);
    }
  }
  return change;
}

void Remember(QList<NevoButtonConfigEntry>& history, const NevoButtonConfigEntry& entry, int maximum) {
  // The newest entry comes first and the oldest drop off the end: with a maximum of 3, a fourth
  // entry pushes out the last one. A maximum of 0 or less sets no limit, and an entry that is
  // already in the list is added again.
  history.prepend(entry);
  while (maximum > 0 && history.size() > maximum) history.removeLast();
}

} // namespace nevo_menu
