// The strip's answers to its tab controls, its menus and their commands.
#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "platform/com/ComError.h"
#include "TabStrip/MyXTPTabControl.h"
#include "TabStrip/TabGroupDlg.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QMenu>

#include <atomic>
#include <memory>

namespace {

PopupTracker g_tracker;

constexpr UINT IDS_NEW_TAB_OF = 280;
constexpr UINT IDS_FOLDER_OPEN = 284;
constexpr UINT IDS_NEW_FOLDER = 285;
constexpr UINT IDS_INBOX = 792;
constexpr UINT IDS_INVALID_FOLDER_NAME = 583;
constexpr int kMaxListedFolders = 199;

// Accepts letters and digits of any script plus the few characters listed. An empty text passes,
// as there is nothing to refuse.
bool IsSimpleText(const QString& text) {
  for (QChar c : text)
    if (!c.isLetterOrNumber() && !QStringLiteral(" +-./_").contains(c)) return false;
  return true;
}

} // namespace

// Shows the menu and returns the chosen action's id, or 0 when it is closed without a choice. An
// installed tracker answers in its place and no menu is opened here.
UINT TrackPopup(QMenu& menu, QPoint screenPoint) {
  if (g_tracker) return g_tracker(menu, screenPoint);
  QAction* chosen = menu.exec(screenPoint);
  return chosen ? chosen->data().toUInt() : 0;
}

// Hands back the tracker that was set before, so the caller can restore it afterwards.
PopupTracker SetPopupTracker(PopupTracker tracker) { return std::exchange(g_tracker, std::move(tracker)); }

// ----- answers to the tab controls -----

bool CTabGroupDlg::QueryDeleteTab(const CTabLocation& location) {
  const Tab* tab = TabAt(location);
  if (!tab || !tab->set || tab->indexInSet < 0) return false;
  // The owner writes its answer through this address while the message is being handled. Without
  // an owner it stays 0 and the tab may not be deleted.
  BYTE answer = 0;
  const TabRecord record{tab->key, tab->set->group()};
  if (parentWidget())
    zui::sendAppMessage(parentWidget(), TAB_MSG_QUERYDELETE, reinterpret_cast<WPARAM>(&answer),
                        reinterpret_cast<LPARAM>(&record));
  return answer != 0;
}

void CTabGroupDlg::MsgCloseTab(const CTabLocation& location, bool remove) {
  Trace("MsgCloseTab start");
  if (Tab* tab = TabAt(location)) {
    // A deleted folder's tab stays until the server has deleted the folder, where the owner sees to that.
    const TabRecord record{tab->key, tab->set ? tab->set->group() : -1};
    BYTE taken = 0;
    if (remove && parentWidget())
      zui::sendAppMessage(parentWidget(), TAB_MSG_DELETEFOLDERTAB, reinterpret_cast<WPARAM>(&taken),
                          reinterpret_cast<LPARAM>(&record));
    if (taken) {
      Trace("MsgCloseTab end");
      return;
    }
    Trace("MsgCloseTab _DoRemoveTab");
    // The owner may have removed the tab while handling the message, which would leave the pointer
    // dangling. It is therefore looked up again by the key saved in the record.
    if ((tab = FindTab(record.key))) DoRemoveTab(tab, remove);
  }
  Trace("MsgCloseTab end");
}

// Records the clicked tab as selected and posts the actual change. The return value tells the
// control whether the click is fully dealt with: true for the menu tab and for a tab brought down
// from an upper row, false for an ordinary click.
bool CTabGroupDlg::MsgItemClick(const CTabLocation& location) {
  Trace("MsgItemClick start");
  Tab* tab = TabAt(location);
  if (!tab || !tab->set) return false;
  const int group = tab->set->group();
  if (group < static_cast<int>(m_groups.size()) && m_groups[group].menuGroup) {
    QMenu menu;
    BuildNewTabMenu(menu);
    if (!menu.actions().isEmpty()) {
      const UINT id = TrackPopup(menu, QCursor::pos());
      // Posted rather than called, so the command runs once the control's click handler has
      // returned. A command may rebuild the strip and with it that very control.
      zui::postAppMessage(this, WM_COMMAND, id);
    }
    return true; // the new-window tab is never selected
  }
  if (!m_pollerLocked) {
    // When it is not free at once, the tab change asks for it again.
    Trace("MsgItemClick PollerMessagesUnLock(true)");
    m_pollerLocked = AppServices().PollerMessagesUnLock(true);
  }
  // Set before the change is posted, so its handler already finds the new tab.
  m_selectedSetId = tab->set->id;
  m_selectedKey = tab->key;
  // The strip has one selection across several controls, so the old one is cleared everywhere
  // first.
  for (auto& row : m_rows)
    for (Placement& placement : row)
      if (placement.control) placement.control->SetCurSel(-1);
  bool handled = false;
  // BringToFront selects the tab's new place in row 0. The clicked item now shows another tab and
  // must not be selected by the control, hence true.
  if (!m_singleLine && location.row > 0) {
    BringToFront(tab);
    handled = true;
  }
  zui::postAppMessage(this, TAB_MSG_SELCHANGING);
  Trace("MsgItemClick end");
  return handled;
}

bool CTabGroupDlg::HasTabMenu(const CTabLocation& location) { return !IsMenuGroupItem(location) && TabAt(location); }

bool CTabGroupDlg::IsMenuGroupItem(const CTabLocation& location) {
  const Tab* tab = TabAt(location);
  const int group = tab && tab->set ? tab->set->group() : -1;
  return group >= 0 && group < static_cast<int>(m_groups.size()) && m_groups[group].menuGroup;
}

QString CTabGroupDlg::GetNewTabText(int setIndex) {
  const UINT nameId = RechercheTypeStringId(TypeOfSet(SetOfIndex(setIndex)));
  // A type without a name, including a set that cannot be found, gives an empty text.
  if (!nameId) return {};
  return zui::FormatText(zui::loadString(IDS_NEW_TAB_OF), zui::loadString(nameId));
}

bool CTabGroupDlg::CanAddTab(int setIndex) {
  const int type = TypeOfSet(SetOfIndex(setIndex));
  if (type < 0) return false;
  // Counted in the document, not in the strip; without a document no tab counts as open.
  const int open = m_document ? m_document->CountSearchTabs(type) : 0;
  return open < MaxTabsOfType(type);
}

void CTabGroupDlg::RequestNewTab(int setIndex) {
  if (parentWidget())
    zui::sendAppMessage(parentWidget(), TAB_MSG_NEWTAB, static_cast<WPARAM>(setIndex),
                        TypeOfSet(SetOfIndex(setIndex)));
}

QString CTabGroupDlg::GetTabTitle(int setIndex) {
  const Set* set = SetOfIndex(setIndex);
  if (!set || set->tabs.empty() || !m_document) return {};
  const int key = set->tabs.front()->key;
  // A key is ten times the search-tab type plus the tab's number: key 53 is tab 3 of type 5.
  const CSearchTab* tab = m_document->FindSearchTab(key / 10, key % 10);
  return tab ? tab->GetTitle() : QString();
}

// Applies a name typed on a tab. Folder tabs (type 5) go through the server and change later, in
// RenameFolderTab's answer; other types take the name at once. The document's tab is found through
// the first tab of the set at setIndex.
void CTabGroupDlg::RenameTab(const CTabLocation& location, const QString& name, int setIndex) {
  Tab* shown = TabAt(location);
  const Set* set = SetOfIndex(setIndex);
  if (!shown || !set || set->tabs.empty()) return;
  const int key = set->tabs.front()->key;
  CSearchTab* tab = m_document ? m_document->FindSearchTab(key / 10, key % 10) : nullptr;
  // With no tab in the document behind it, the name is just kept in the strip's own record, which
  // the next rebuild reads.
  if (!tab) {
    shown->text = name;
    return;
  }
  if (tab->IsType(5)) {
    if (!IsSimpleText(name)) {
      zui::messageBox(this, zui::loadString(IDS_INVALID_FOLDER_NAME), {}, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // An unchanged name must stop here: the folder's own name is among the known names, and going
    // on would offer to replace the folder with itself.
    if (tab->GetTitle() == name) return;
    // The names as last read on the worker; a name in use that is not known
    // yet is refused by the server's rename.
    const QStringList names = m_folderNames.Names().value_or(QStringList());
    // Started after the copy was taken, so this rename is checked against the earlier list and the
    // fresh one serves the next.
    RefreshFolderNames();
    const bool replaces = names.contains(name);
    // The existing folder of that name is replaced only when the user agrees.
    if (replaces && zui::messageBox(this, zui::FormatText(zui::loadString(IDS_REPLACE_FOLDER), name), {},
                                    MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    RenameFolderTab(key, tab->GetTitle(), name, replaces);
    return;
  } else {
    tab->SetTitle(name);
    tab->SetTitleByUser();
  }
  // Reached by the other types alone; a folder's tab must keep its old text until the server has
  // agreed.
  SetTabText(key, name, name);
}

// Builds one job from an optional deletion and the rename, runs it on the worker and brings strip
// and document in line when the answer comes. Tabs may be closed or renamed meanwhile, so the
// answer looks them up again by key and title and holds no pointers to them.
void CTabGroupDlg::RenameFolderTab(int key, const QString& from, const QString& to, bool replaces) {
  IAppServices& app = AppServices();
  // Left empty when nothing is replaced; the check below tells this from a deletion that was
  // needed but could not be had.
  std::function<void()> deleteOther = replaces ? app.DeleteAblageJob(to) : std::function<void()>();
  std::function<void()> rename = app.RenameAblageJob(from, to);
  std::function<void()> change;
  // Whether the folder of the new name is gone: a rename refused after it
  // was deleted still takes its tab away.
  auto otherDeleted = std::make_shared<std::atomic<bool>>(false);
  if (rename && (!replaces || deleteOther))
    change = [deleteOther = std::move(deleteOther), rename = std::move(rename), otherDeleted] {
      // The order matters: the new name has to be free before the rename. If the deletion throws,
      // the flag stays false and the rename is not tried, so the other folder's tab is kept.
      if (deleteOther) {
        deleteOther();
        *otherDeleted = true;
      }
      rename();
    };
  const bool started = m_folderChanges.Start(std::move(change), [this, key, from, to, otherDeleted](bool made,
                                                                                                   const QString& refusal) {
    RefreshFolderNames(); // what the server now holds, whatever it answered
    if (!made) {
      ShowFolderRefusal(this, refusal); // the tab keeps its name
      // Folder tabs are of type 5, so their keys are 50 plus their number.
      if (*otherDeleted && m_document)
        if (CSearchTab* other = m_document->FindSearchTabByTitle(to, 5)) RemoveTab(50 + other->GetNumber());
      return;
    }
    if (!m_document) return;
    // The replaced folder's tab goes with its folder; the renamed tab takes the
    // name without asking the server again.
    CSearchTab* renamed = m_document->FindSearchTab(key / 10, key % 10);
    if (renamed && renamed->GetTitle() != from) renamed = nullptr; // closed or renamed meanwhile
    // Looked up before the renamed tab takes its title; afterwards both tabs could carry the name
    // and the search might return the wrong one.
    if (CSearchTab* other = m_document->FindSearchTabByTitle(to, 5); other && other != renamed)
      RemoveTab(50 + other->GetNumber());
    // The replaced folder's tab has been removed by now even if the renamed one was closed in the
    // meantime.
    if (!renamed) return;
    renamed->TakeRenamedTitle(to);
    SetTabText(key, to, to);
    Recalc();
    update();
  });
  // The job could not be started, so no answer will come; the user is told of a general failure.
  if (!started) ShowFolderRefusal(this, FolderRefusalText(_com_error(E_FAIL)));
}

void ShowFolderRefusal(QWidget* parent, const QString& text) {
  // An empty text means there is nothing to tell, and no box opens.
  if (!text.isEmpty()) zui::messageBox(parent, text, {}, MB_OK | MB_ICONERROR);
}

bool CTabGroupDlg::IsSetOfType(int setIndex, int type) { return TypeOfSet(SetOfIndex(setIndex)) == type; }

void CTabGroupDlg::DropOnTab(int setIndex, HWND source) {
  const QString title = GetTabTitle(setIndex);
  // The title is passed by the address of a local variable, so it is valid just while the message
  // is handled; a receiver that needs it longer has to copy it.
  zui::sendAppMessage(source, TAB_MSG_DROP, reinterpret_cast<WPARAM>(&title), TypeOfSet(SetOfIndex(setIndex)));
}

COLORREF CTabGroupDlg::GetSetColor(int setIndex) {
  const int type = TypeOfSet(SetOfIndex(setIndex));
  // The type serves as index into m_groups; a set with no type or no such group answers CLR_NONE.
  return type >= 0 && type < static_cast<int>(m_groups.size()) ? m_groups[type].colour : CLR_NONE;
}

COLORREF CTabGroupDlg::GetItemColor(const CTabLocation& location) {
  const Tab* tab = TabAt(location);
  const int group = tab && tab->set ? tab->set->group() : -1;
  return group >= 0 && group < static_cast<int>(m_groups.size()) ? m_groups[group].colour : CLR_NONE;
}

// ----- menus -----

void CTabGroupDlg::GetGroupMenu(QMenu& menu) {
  menu.clear();
  if (m_singleLine) {
    const int count = static_cast<int>(m_sets.size());
    for (int i = 0; i < count; ++i) {
      const Set& set = *m_sets[i];
      const int group = set.group();
      // Skipped sets leave gaps in the ids. The ids carry the index into m_sets, not the menu
      // position, so OnGroupMenuCommand still finds the right set.
      if (set.tabs.empty() || (group < static_cast<int>(m_groups.size()) && m_groups[group].menuGroup)) continue;
      // Separators mark off the part of the strip that is visible: with the first visible set at 2
      // and three visible, they stand before sets 2 and 5. None is put before set 0 when the strip
      // starts there.
      if ((i == m_firstVisible && i != 0) || i == m_firstVisible + m_visibleCount) menu.addSeparator();
      QAction* action = menu.addAction(set.tabs.front()->text);
      action->setData(static_cast<int>(ID_TABGROUP_FIRST) + i);
      action->setCheckable(true);
      action->setChecked(set.tabs.front()->key == m_selectedKey);
    }
  } else if (m_groupMenu) {
    // The low 16 bits of a set id are its group. No selection is handled separately, since -1
    // masked would give 65535.
    const int selectedGroup = m_selectedSetId == -1 ? -1 : (m_selectedSetId & 0xFFFF);
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
      QAction* action = menu.addAction(m_groups[i].title);
      action->setData(static_cast<int>(ID_TABGROUP_FIRST) + i);
      action->setCheckable(true);
      action->setChecked(m_groups[i].shown);
      // The group of the selected tab cannot be switched off, which would hide the tab in use.
      action->setEnabled(i != selectedGroup);
    }
  }
}

// Fills the menu with the kinds of tab that may be opened. A group's index is also its search-tab
// type, and OnNewTab gets the type back from the id.
void CTabGroupDlg::BuildNewTabMenu(QMenu& menu) {
  menu.clear();
  IAppServices& app = AppServices();
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    if (!app.IsRechercheTypeAllowed(i)) continue;
    const Group& group = m_groups[i];
    if (i != 5) {
      if (group.menuGroup) continue;
      QAction* action = menu.addAction(i == 6 ? zui::loadString(IDS_INBOX) : group.title);
      action->setData(static_cast<int>(ID_NEWTAB_FIRST) + i);
      // Open tabs are counted over all sets by the type in their key, so it makes no difference
      // whether a type has one set or many. The entry is greyed once mostTabs is reached.
      const int open = static_cast<int>(std::count_if(m_sets.begin(), m_sets.end(), [&](const auto& set) {
        return std::any_of(set->tabs.begin(), set->tabs.end(), [&](const auto& tab) { return tab->key / 10 == i; });
      }));
      action->setEnabled(open < group.mostTabs);
      continue;
    }
    FillFolderMenu(*menu.addMenu(group.title));
  }
}

void CTabGroupDlg::RefreshFolderNames() {
  IAppServices& app = AppServices();
  std::function<std::vector<QString>()> job = app.AblageNamesJob();
  // With no job nothing is started and IsReading stays as it was; OnNewAblage relies on that to
  // notice that no answer will follow.
  if (!job) return;
  // The reader captures the job alone and touches nothing of the strip, as it runs on the worker.
  m_folderNames.Refresh(CFolderNameCache::Reader([job = std::move(job)] {
    QStringList names;
    for (const QString& name : job()) names << name;
    return std::optional<QStringList>(std::move(names));
  }));
}

void CTabGroupDlg::FillFolderMenu(QMenu& folders) {
  folders.clear();
  // Kept so that names arriving later can be put into the open menu. The menu built in
  // MsgItemClick is a local object; the QPointer turns null when it goes.
  m_folderMenu = &folders;
  m_ablageNames.clear();
  // The names as the worker last read them, read again for the next look;
  // before the first answer a placeholder that does nothing, replaced when it comes.
  const std::optional<QStringList>& known = m_folderNames.Names();
  if (!m_folderNames.IsReading()) RefreshFolderNames();
  if (!known) folders.addAction(QString(QChar(0x2026)))->setEnabled(false);
  for (const QString& name : known.value_or(QStringList())) {
    if (static_cast<int>(m_ablageNames.size()) >= kMaxListedFolders) break;
    QAction* action = folders.addAction(name);
    // The id's offset is the name's index in m_ablageNames, which OnOpenAblage uses to find it
    // again. The list is emptied at every fill, so ids are good for the latest fill alone.
    action->setData(static_cast<int>(ID_OPEN_ABLAGE_FIRST) + static_cast<int>(m_ablageNames.size()));
    // A folder that already has a tab open stays in the list but cannot be chosen.
    action->setEnabled(!(m_document && m_document->FindSearchTabByTitle(name, 5)));
    m_ablageNames.push_back(name);
  }
  folders.addSeparator();
  folders.addAction(zui::loadString(IDS_NEW_FOLDER))->setData(static_cast<int>(ID_NEW_ABLAGE));
}

// Sorts a command by its id range; an id outside these ranges does nothing.
void CTabGroupDlg::OnCommand(UINT id) {
  if (id >= ID_TABGROUP_FIRST && id <= ID_TABGROUP_LAST) OnGroupMenuCommand(id);
  else if (id >= ID_NEWTAB_FIRST && id <= ID_NEWTAB_LAST) OnNewTab(id);
  else if (id >= ID_OPEN_ABLAGE_FIRST && id <= ID_OPEN_ABLAGE_LAST) OnOpenAblage(id);
  else if (id == ID_NEW_ABLAGE) OnNewAblage();
}

void CTabGroupDlg::OnNewAblage() {
  // The name dialog proposes a name no folder has, from the names the worker
  // read; none known yet, they are read first and the dialog follows the answer.
  if (const std::optional<QStringList>& known = m_folderNames.Names()) {
    AppServices().OnNewAblage(std::vector<QString>(known->begin(), known->end()));
    return;
  }
  // Set before the read is started, because NewAblageNamesAnswered returns without doing anything
  // while no request is waiting.
  m_newAblageWaits = true;
  if (!m_folderNames.IsReading()) RefreshFolderNames();
  if (!m_folderNames.IsReading()) NewAblageNamesAnswered(); // no worker: told as a failed read
}

void CTabGroupDlg::NewAblageNamesAnswered() {
  // An answer may come from a read started for a menu or a rename, with no new folder asked for.
  // While another read is running, its answer is awaited.
  if (!m_newAblageWaits || m_folderNames.IsReading()) return;
  // Cleared before any dialog or message opens, so that a further answer arriving meanwhile does
  // not open a second one.
  m_newAblageWaits = false;
  const std::optional<QStringList>& known = m_folderNames.Names();
  if (!known) {
    // A failed read is no empty list: nothing is asked, and the user hears why.
    ShowFolderRefusal(this, m_folderNames.LastRefusal().isEmpty() ? FolderRefusalText(_com_error(E_FAIL))
                                                                  : m_folderNames.LastRefusal());
    return;
  }
  AppServices().OnNewAblage(std::vector<QString>(known->begin(), known->end()));
}

void CTabGroupDlg::OnGroupMenuCommand(UINT id) {
  const int index = static_cast<int>(id - ID_TABGROUP_FIRST);
  if (m_recalculating || index >= static_cast<int>(m_sets.size())) return;
  if (m_singleLine) {
    // On one line an entry stands for a set, and choosing it selects the set's first tab.
    if (!m_sets[index]->tabs.empty()) SetSel(m_sets[index]->tabs.front()->key);
    return;
  }
  if (index >= static_cast<int>(m_groups.size())) return;
  m_groups[index].shown = !m_groups[index].shown;
  // The rows stay as they are: in stacked mode this recalculates the columns and moves the
  // controls, and the hidden group's items shrink to no width.
  MsgOnSize();
  update();
  QString states;
  // The owner receives one entry per group, such as 0(1);1(0); for the first shown and the second
  // hidden. The string is local and passed by address, so it is sent and not posted.
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i)
    states += QStringLiteral("%1(%2);").arg(i).arg(m_groups[i].shown ? 1 : 0);
  if (parentWidget()) zui::sendAppMessage(parentWidget(), TAB_MSG_GROUPSCHANGED, 0, reinterpret_cast<LPARAM>(&states));
}

void CTabGroupDlg::OnNewTab(UINT id) {
  Trace("RACE_DEBUG: CTabGroupDlg::OnNewTab");
  // During a rebuild the sets and their controls do not match, so the command is dropped, not
  // postponed.
  if (m_recalculating) return;
  Trace("OnNewTab start");
  const int type = static_cast<int>(id - ID_NEWTAB_FIRST);
  if (parentWidget())
    zui::sendAppMessage(parentWidget(), TAB_MSG_NEWTAB, static_cast<WPARAM>(GetLastSetOfType(type)), type);
  Trace("OnNewTab end");
}

void CTabGroupDlg::OnOpenAblage(UINT id) {
  // The number is the position given out by FillFolderMenu. The bounds check drops an id left over
  // from a longer list.
  const std::size_t index = id - ID_OPEN_ABLAGE_FIRST;
  if (index >= m_ablageNames.size() || !m_document) return;
  // Copied, because the message box below lets other events run and the list may be refilled while
  // it is open.
  const QString name = m_ablageNames[index];
  // Checked again although the menu greys such folders, as a tab for this one may have been opened
  // since the menu was filled.
  if (m_document->FindSearchTabByTitle(name, 5)) {
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FOLDER_OPEN), name), {}, MB_OK);
    return;
  }
  m_document->OpenSearchTabAndSelect(5, -1, name, true);
}
