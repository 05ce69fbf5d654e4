// The send buttons' context menu and its commands: a receiver set up,
// renamed or deleted, a button made a group, members added (also from the
// last assignments) and deleted. Every command keeps the online polling in
// step with the receivers and saves the configuration.
#include "MonitoringStation/Bar/DlgNevoBtnContainer.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/Dialogs/DlgNevoGroupRename.h"
#include "MonitoringStation/Dialogs/DlgNevoNotes.h"
#include "uikit/Strings.h"

#include <QMenu>
#include <QPointer>

namespace {

// The string that names a plain button's receiver when AddMember turns the button into a group.
constexpr UINT IDS_GROUP_KEY = 916;
// Also used when the setting answers zero or less.
constexpr int kDefaultHistoryCount = 5;

using nevo_menu::Item;

// Builds submenus by calling itself with the same run, so a command in a submenu reports its id in
// the same way as one at the top.
void AddItems(QMenu& menu, const std::vector<Item>& items, const std::function<void(UINT)>& run) {
  for (const Item& item : items) {
    if (item.kind == Item::Separator) {
      menu.addSeparator();
      continue;
    }
    if (item.kind == Item::Popup) {
      QMenu* popup = menu.addMenu(item.text);
      popup->setEnabled(item.enabled);
      AddItems(*popup, item.items, run);
      continue;
    }
    QAction* action = menu.addAction(item.text);
    action->setData(static_cast<int>(item.id));
    action->setEnabled(item.enabled);
    // Indexed by item.icon: 0 is a user, 1 a station, 2 Zorb, 3 mail. A negative icon means none.
    // The order differs from the values of the type constants, so the index must not be used as a
    // type.
    static constexpr int kTypes[] = {nevo_bar::kTypeUser, nevo_bar::kTypeStation, nevo_bar::kTypeZorb, nevo_bar::kTypeEMail};
    if (item.icon >= 0) {
      const CNevoButtonDrop::Image image = CNevoButtonDrop::GetImageForType(kTypes[item.icon]);
      action->setIcon(NevoButtonIcon(image.bitmap, image.index));
    }
    const UINT id = item.id;
    // run is captured by copy. OpenButtonMenu passes a temporary that is gone before the menu is
    // shown, and a reference to it would dangle when the action fires.
    QObject::connect(action, &QAction::triggered, &menu, [run, id] { run(id); });
  }
}

// nullopt means cancelled, while an empty text is an answer of its own: RenameButton then leaves a
// receiver's alias alone.
std::optional<QString> AskNameByDialog(QWidget* parent, const QString& name, bool group) {
  CDlgNevoGroupRename dialog(parent);
  dialog.m_strName = name;
  if (!group) {
    dialog.m_strCaption = zui::loadString(CDlgNevoGroupRename::IDS_RECEIVER_RENAME);
    dialog.m_nInvalidMessage = CDlgNevoGroupRename::IDS_RECEIVER_INVALID;
    dialog.m_nEmptyMessage = CDlgNevoGroupRename::IDS_RECEIVER_EMPTY;
    dialog.m_bAllowEmpty = true;
  }
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return dialog.m_strName;
}

// Hands back the chosen short name, not an index, which is what DeleteMember looks for.
std::optional<QString> ChooseMemberByDialog(QWidget* parent, const std::vector<QString>& names) {
  CDlgNevoReceiverDelete dialog(parent);
  dialog.SetMembers(names);
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return dialog.GetChosen();
}

} // namespace

// The fallback stands in for a missing callback, not for a poor answer: a callback's 0 comes
// through, so callers check the range themselves.
long CNevoDlgBar::Setting(int id, long fallback) const {
  return m_host.menus.setting ? m_host.menus.setting(id) : fallback;
}

// Tells whether a place other than the given one still needs the receiver's polling, so that
// letting go of one place does not silence another. The place left out is the plain button itself
// or the one member at the given index; the other members of the same group do count. With member
// -1 no member is left out. Key and type must both match.
bool CNevoDlgBar::IsReceiverPolledElsewhere(const QString& key, int type, const CNevoButtonDrop* button, int member) const {
  if (key.isEmpty()) return false;
  for (const CNevoButtonDrop* other : m_send) {
    // A place with another function, such as a free one, holds no claim on the polling.
    if (other->m_nFunction != 0) continue;
    if (!other->m_bGroup) {
      if (other != button && other->m_bPolled && other->m_nType == type && other->m_Receiver.m_strKey == key) return true;
      continue;
    }
    for (qsizetype i = 0; i < other->m_Members.size(); ++i) {
      if (other == button && i == member) continue;
      const NevoButtonConfigEntry& entry = other->m_Members[i];
      if (nevo_menu::PolledType(entry.m_nType) && entry.m_nType == type && entry.m_Receiver.m_strKey == key) return true;
    }
  }
  return false;
}

// Does the release before the request. A callback the host has not set is skipped, so the bar also
// works without polling.
void CNevoDlgBar::ApplyPollChange(const nevo_menu::PollChange& change) {
  if (change.remove && m_host.removePolling) m_host.removePolling(change.removeKey, change.removeEditorType);
  if (change.add && m_host.addPolling) m_host.addPolling(change.addKey, change.addEditorType);
}

// Puts the receiver into the history as a bare entry, with function 0, no members and position 0,
// and saves the history at once, apart from the button configuration.
void CNevoDlgBar::RememberAssignment(int type, const NevoReceiver& receiver) {
  const long count = Setting(nevo_menu::kOptionHistoryCount, kDefaultHistoryCount);
  nevo_menu::Remember(m_history.Entries(), {type, 0, {}, 0, receiver}, count > 0 ? static_cast<int>(count) : kDefaultHistoryCount);
  m_history.Save();
}

namespace {
// A shown popup takes the changed members at once.
void RefreshPopup(CNevoButtonDrop* button) {
  CDlgNevoBtnContainer* popup = button->Popup();
  if (!popup) return;
  // A hidden popup takes the new members too, but is laid out only while it can be seen.
  popup->SyncMembers();
  if (popup->isVisible()) popup->LayoutMembers(button->isEnabled());
}
} // namespace

// Builds the menu afresh from the present state. OpenButtonMenu shows the result and
// RunButtonCommand checks against it, so a rule added here governs both the display and the
// execution.
std::vector<nevo_menu::Item> CNevoDlgBar::ButtonMenu(const CNevoButtonDrop* button, int member) const {
  nevo_menu::ButtonView view;
  if (member >= 0) {
    view.member = true;
    view.function = 0;
  } else {
    view.group = button->m_bGroup;
    view.function = button->m_nFunction;
    view.members = button->m_Members;
  }
  const long count = Setting(nevo_menu::kOptionHistoryCount, kDefaultHistoryCount);
  std::vector<Item> menu = nevo_menu::BuildMenu(view, m_history.Entries(), count > 0 ? static_cast<int>(count) : kDefaultHistoryCount,
                                                m_host.kivEdition, m_host.menus.folderPath);
  // Without the send options nothing can be chosen: those commands stay off.
  if (!m_host.menus.chooseReceiver) {
    for (UINT id : {nevo_menu::ID_DEFINE, nevo_menu::ID_ADD_MEMBER})
      if (auto* item = const_cast<Item*>(nevo_menu::FindItem(menu, id))) item->enabled = false;
    // Every member has a command id of its own. An id that the menu does not contain yields null
    // and is passed over.
    for (UINT id = nevo_menu::ID_FIRST_MEMBER; id <= nevo_menu::ID_LAST_MEMBER; ++id)
      if (auto* item = const_cast<Item*>(nevo_menu::FindItem(menu, id))) item->enabled = false;
  }
  return menu;
}

void CNevoDlgBar::OpenButtonMenu(CNevoButtonDrop* button, int member, const QPoint& screen) {
  if (!button || button->m_bFixed) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("nevoButtonMenu"));
  // A command runs while exec is still active and may remove the button, so both the callback and
  // the code after exec test this pointer first.
  QPointer<CNevoButtonDrop> target(button);
  AddItems(menu, ButtonMenu(button, member), [this, target, member](UINT id) {
    if (target) RunButtonCommand(target, member, id);
  });
  // The online refresh waits while the menu is open.
  m_timer.stop();
  if (CDlgNevoBtnContainer* popup = button->Popup()) popup->SetOnlineTimer(false);
  menu.exec(screen);
  // The bar's timer starts again whatever became of the button; the popup's timer does so only if
  // the popup is still on show.
  m_timer.start();
  if (target && target->Popup() && target->Popup()->isVisible()) target->Popup()->SetOnlineTimer(true);
}

void CNevoDlgBar::RunButtonCommand(CNevoButtonDrop* button, int member, UINT id) {
  if (!button) return;
  // A command the menu offered off (a member's, a full group's) does nothing however it arrives.
  if (!nevo_menu::IsOffered(ButtonMenu(button, member), id)) return;
  QPointer<CNevoButtonDrop> target(button);
  // Wraps the host's receiver choice: done runs with the answer only if the button still exists by
  // then. The callback is not tested here, because ButtonMenu turns off the commands that lead
  // here when it is missing.
  const auto choose = [this, target](const NevoReceiver& preset, int type, std::function<void(CNevoButtonDrop*, const NevoReceiver&, int)> done) {
    m_host.menus.chooseReceiver(preset, type, [target, done = std::move(done)](const NevoReceiver& receiver, int chosen) {
      if (target) done(target, receiver, chosen);
    });
  };
  const auto lastType = [this] { return static_cast<int>(Setting(nevo_menu::kOptionLastRecipientType, nevo_bar::kTypeUser)); };
  const QList<NevoButtonConfigEntry>& history = m_history.Entries();

  if (id == nevo_menu::ID_DEFINE) {
    // A free place has no type of its own yet, so the choice opens with the last one used.
    const int type = button->m_nFunction == nevo_bar::kFreeFunction ? lastType() : button->m_nType;
    choose(button->m_Receiver, type, [this](CNevoButtonDrop* b, const NevoReceiver& receiver, int chosen) {
      AssignReceiver(b, receiver, chosen);
      SaveButtonConfig();
      // Remembers the receiver as the button holds it after the assignment, not the one the choice
      // delivered.
      RememberAssignment(chosen, b->m_Receiver);
    });
  } else if (id >= nevo_menu::ID_FIRST_MEMBER && id <= nevo_menu::ID_LAST_MEMBER) {
    const int index = static_cast<int>(id - nevo_menu::ID_FIRST_MEMBER);
    // The id range can be wider than the group, so an id beyond the present members is dropped.
    if (index >= button->m_Members.size()) return;
    const NevoButtonConfigEntry& entry = button->m_Members[index];
    // Keeps the index rather than the entry, since the members may have changed by the time the
    // answer comes; ChangeMember checks the index again.
    choose(entry.m_Receiver, entry.m_nType, [this, index](CNevoButtonDrop* b, const NevoReceiver& receiver, int chosen) {
      ChangeMember(b, index, receiver, chosen);
    });
  } else if (id == nevo_menu::ID_ADD_MEMBER) {
    choose(NevoReceiver{}, lastType(), [this](CNevoButtonDrop* b, const NevoReceiver& receiver, int chosen) {
      AddMember(b, receiver, chosen, false);
    });
  } else if (id >= nevo_menu::ID_FIRST_MEMBER_LAST && id <= nevo_menu::ID_LAST_MEMBER_LAST) {
    const int index = static_cast<int>(id - nevo_menu::ID_FIRST_MEMBER_LAST);
    if (index >= history.size()) return;
    // A copy, so the values hold even if the history list changes during the call.
    const NevoButtonConfigEntry entry = history[index];
    AddMember(button, entry.m_Receiver, entry.m_nType, true);
  } else if (id >= nevo_menu::ID_FIRST_LAST && id <= nevo_menu::ID_LAST_LAST) {
    const int index = static_cast<int>(id - nevo_menu::ID_FIRST_LAST);
    if (index >= history.size()) return;
    const NevoButtonConfigEntry entry = history[index];
    AssignReceiver(button, entry.m_Receiver, entry.m_nType);
    // Unlike ID_DEFINE, this branch does not call RememberAssignment: the receiver was picked from
    // the history in the first place.
    SaveButtonConfig();
  } else if (id == nevo_menu::ID_DELETE_MEMBER) {
    std::vector<QString> names;
    for (const NevoButtonConfigEntry& entry : button->m_Members) names.push_back(entry.m_Receiver.GetShortName());
    const std::optional<QString> chosen =
        m_host.menus.chooseMember ? m_host.menus.chooseMember(names) : ChooseMemberByDialog(this, names);
    // The choice can stay open for a while, so the button is tested again before a member is
    // deleted.
    if (chosen && target) DeleteMember(target, *chosen);
  } else if (id == nevo_menu::ID_DELETE) {
    DeleteRecipient(button);
  } else if (id == nevo_menu::ID_RENAME_GROUP) {
    // Member -1 directs the rename to the group's own receiver.
    RenameButton(button, -1, true);
  } else if (id == nevo_menu::ID_RENAME) {
    RenameButton(button, member, false);
  }
}

// Replaces one member's receiver in place, so the group keeps its size and order.
void CNevoDlgBar::ChangeMember(CNevoButtonDrop* button, int member, const NevoReceiver& receiver, int type) {
  if (member < 0 || member >= button->m_Members.size()) return;
  NevoButtonConfigEntry& entry = button->m_Members[member];
  // Asked before the entry is overwritten, since both this check and the poll change need the
  // former key and type.
  const bool elsewhere = IsReceiverPolledElsewhere(entry.m_Receiver.m_strKey, entry.m_nType, button, member);
  ApplyPollChange(nevo_menu::RecipientChange({entry.m_nType, entry.m_Receiver.m_strKey}, {type, receiver.m_strKey}, false, elsewhere));
  entry.m_Receiver = receiver;
  entry.m_nType = type;
  RefreshPopup(button);
  RememberAssignment(type, receiver);
  m_dirty = true;
  SaveButtonConfig();
}

// Appends a member and turns a plain button into a group if need be. The plain button's former
// receiver does not become a member: it is replaced by the group's name, and its polling is given
// up unless another place needs it.
void CNevoDlgBar::AddMember(CNevoButtonDrop* button, const NevoReceiver& receiver, int type, bool fromHistory) {
  if (button->m_Members.size() >= nevo_menu::kMaxMembers) return;
  const bool wasPlain = !button->m_bGroup;
  // Former receiver and polling state are read now, because the lines below overwrite them.
  const nevo_menu::Receiver former{button->m_nType, button->m_Receiver.m_strKey};
  const bool formerPolled = wasPlain && button->m_nFunction == 0 && button->m_bPolled;
  QList<NevoButtonConfigEntry> members = button->m_Members;
  // The position is the index in the list: the third member gets 2.
  members.append({type, 0, {}, static_cast<int>(members.size()), receiver});
  if (nevo_menu::PolledType(type) && m_host.addPolling) m_host.addPolling(receiver.m_strKey, nevo_menu::EditorType(type));
  // The group's own receiver starts blank and takes the loaded string as its alias or as its key,
  // depending on where the member came from.
  if (wasPlain) {
    button->m_Receiver = NevoReceiver{};
    (fromHistory ? button->m_Receiver.m_strAlias : button->m_Receiver.m_strKey) = zui::loadString(IDS_GROUP_KEY);
  }
  const bool popupShown = button->Popup() && button->Popup()->isVisible();
  button->SetGroup(members);
  // Must come before the check below: IsReceiverPolledElsewhere passes over a button with any
  // other function. If the new member has the former receiver's key and type, it is found there
  // and the polling stays on.
  button->m_nFunction = 0;
  button->m_bSendButton = true;
  // The former receiver of the plain button is let go once nothing else asks for it.
  if (formerPolled && nevo_menu::PolledType(former.type) && !IsReceiverPolledElsewhere(former.key, former.type, button, -1) &&
      !former.key.isEmpty() && m_host.removePolling)
    m_host.removePolling(former.key, nevo_menu::EditorType(former.type));
  button->UpdateCaption();
  button->UpdateToolTip(m_host.kivEdition);
  button->setAcceptDrops(true);
  if (popupShown) {
    // Closed and opened again, so that the popup is placed anew for the changed number of members.
    button->HidePopup();
    button->ShowPopup();
  }
  m_dirty = true;
  if (fromHistory) {
    RemoveDuplicateButtons(nullptr);
  } else {
    RememberAssignment(type, receiver);
  }
  SaveButtonConfig();
  ApplyButtonStates();
}

// Deletes the first member with this short name; a second one of the same name stays. If none
// matches, nothing changes and nothing is saved.
void CNevoDlgBar::DeleteMember(CNevoButtonDrop* button, const QString& shortName) {
  for (qsizetype i = 0; i < button->m_Members.size(); ++i) {
    const NevoButtonConfigEntry entry = button->m_Members[i];
    if (entry.m_Receiver.GetShortName() != shortName) continue;
    if (nevo_menu::PolledType(entry.m_nType) &&
        !IsReceiverPolledElsewhere(entry.m_Receiver.m_strKey, entry.m_nType, button, static_cast<int>(i)) && m_host.removePolling)
      m_host.removePolling(entry.m_Receiver.m_strKey, nevo_menu::EditorType(entry.m_nType));
    // The shortened list is a copy. The polling check above still needed the member at index i,
    // which it leaves out by position.
    QList<NevoButtonConfigEntry> members = button->m_Members;
    members.removeAt(i);
    m_dirty = true;
    if (members.isEmpty()) {
      // The group without members goes from the bar.
      button->HidePopup();
      button->m_Members.clear();
      button->m_bHasPopup = false;
      button->m_bPolled = false;
      // The button is not touched after this call. The save runs from the event loop and captures
      // just the bar, which as the timer's context also cancels it when destroyed.
      RemoveButton(button);
      QTimer::singleShot(0, this, [this] { SaveButtonConfig(); });
      return;
    }
    const bool popupShown = button->Popup() && button->Popup()->isVisible();
    button->SetGroup(members);
    if (popupShown) {
      button->HidePopup();
      button->ShowPopup();
    }
    SaveButtonConfig();
    return;
  }
}

// Empties the button from the last member to the first, then takes it off the bar. With members A,
// B, A the last A is still found at index 0 and keeps its polling; the polling ends once, when the
// first A goes.
void CNevoDlgBar::DeleteRecipient(CNevoButtonDrop* button) {
  while (!button->m_Members.isEmpty()) {
    const int last = static_cast<int>(button->m_Members.size()) - 1;
    const NevoButtonConfigEntry entry = button->m_Members[last];
    if (nevo_menu::PolledType(entry.m_nType) && !IsReceiverPolledElsewhere(entry.m_Receiver.m_strKey, entry.m_nType, button, last) &&
        m_host.removePolling)
      m_host.removePolling(entry.m_Receiver.m_strKey, nevo_menu::EditorType(entry.m_nType));
    button->m_Members.removeLast();
  }
  // The group flag must hold until the loop is done, because IsReceiverPolledElsewhere looks at a
  // button's members only while it is set.
  if (button->m_bGroup) {
    button->HidePopup();
    button->m_bGroup = button->m_bHasPopup = button->m_bPolled = false;
  }
  if (button->m_nFunction != 0) return; // a free place has nothing to delete
  m_dirty = true;
  RemoveButton(button);
  QTimer::singleShot(0, this, [this] { SaveButtonConfig(); });
}

// Works on one of three receivers: a member's, a group's own or a plain button's. An index outside
// the members ends the call before anyone is asked.
void CNevoDlgBar::RenameButton(CNevoButtonDrop* button, int member, bool group) {
  NevoButtonConfigEntry* entry = member >= 0 && member < button->m_Members.size() ? &button->m_Members[member] : nullptr;
  if (member >= 0 && !entry) return;
  NevoReceiver& receiver = entry ? entry->m_Receiver : button->m_Receiver;
  // A plain button offers the text it shows, groups and members their receiver's short name.
  const QString current = group || entry ? receiver.GetShortName() : button->text();
  const std::optional<QString> name =
      m_host.menus.askName ? m_host.menus.askName(current, group) : AskNameByDialog(this, current, group);
  if (!name) return;
  // A group takes the name as both alias and full name, even an empty one.
  if (group) {
    receiver.m_strAlias = *name;
    receiver.m_strFullName = *name;
  } else if (!name->isEmpty()) {
    // An empty name keeps the receiver's own.
    receiver.m_strAlias = *name;
  }
  if (entry) {
    RefreshPopup(button);
  } else {
    button->UpdateCaption();
    button->UpdateToolTip(m_host.kivEdition);
  }
  m_dirty = true;
  SaveButtonConfig();
  // A group's name does not go into the history, which holds single receivers.
  if (!group) RememberAssignment(entry ? entry->m_nType : button->m_nType, receiver);
}
