/*
 * Keeps a tab strip, a cached folder list and a set of lazily made pages in step with the
 * station's folders. A read fills m_folders, ShowFolders turns it into tabs, and ShowTabPage finds
 * or makes the page for a tab. Folder indexes tie the three together, while search pointers tell
 * whether a page still shows the right lists. Creating and renaming hand a job to the station's
 * runner, and its NevoFolderChange comes back to TakeFolderChange, which reads the folders again
 * before it selects a tab. Pages hold pointers into m_folders only while ShowTabPage runs.
 */
#include "MonitoringStation/NevoView.h"

#include "MonitoringStation/NevoFrameCommon.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/StationJobs.h"

#include "Dialogs/AblageDialogs.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "TabStrip/TabStripTypes.h"
#include "app/helpers/SearchHelpers.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "uikit/WaitCursor.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <vector>

using namespace nevo_frame;

// The folders: their tabs and counts, the pages on view, the layouts, and
// the folders' creation and renaming on the runner.

std::vector<LONG> CNevoView::FoldersOfTab(int tab) const { return m_station.tabs ? m_station.tabs->FoldersOf(tab) : std::vector<LONG>{}; }

// Gives -1 without a tab strip, so callers test for >= 0 before they use the result.
int CNevoView::TabOfFolder(LONG folder) const { return m_station.tabs ? m_station.tabs->TabOfFolder(folder) : -1; }

// Asks the connection for each index in turn. No connection or a failed count gives an empty
// vector, the same result as a station without folders.
std::vector<NevoFolder> CNevoView::ReadFolders() const {
  std::vector<NevoFolder> folders;
  IZavNevoConnection* connection = Connection();
  LONG count = 0;
  if (!connection || FAILED(connection->get_m_NrOfRechercheNevo(&count))) return folders;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavRechercheNevo> folder;
    // A folder that cannot be read is left out, so an entry's place in the vector may differ from
    // its index. Look folders up by entry.index, not by position.
    if (FAILED(connection->get_m_RechercheNevo(i, &folder)) || !folder) continue;
    NevoFolder entry;
    entry.index = i;
    CComBSTR name;
    folder->get_m_Name(&name);
    entry.name = FolderText(name);
    // The list may stay null. Such a folder still gets its tab, but ShowTabPage passes over it.
    if (SUCCEEDED(folder->get_m_Suche(&entry.list)) && entry.list) entry.list->get_m_NrOfTreffer(&entry.hits);
    folders.push_back(std::move(entry));
  }
  return folders;
}

// Without a connection the strip stays as it is; going on would hand ShowFolders an empty list and
// clear the tabs.
void CNevoView::ReloadFolders() {
  // Names and counts are the middleware's cached values: no poller lock, no server call.
  if (!m_station.tabs || !Connection()) return;
  ShowFolders(ReadFolders());
}

// Returns true when the folders were read again or a count moved. A rename leaves the number of
// folders as it was and goes unnoticed here; TakeFolderChange reloads for that.
bool CNevoView::RefreshCounts() {
  IZavNevoConnection* connection = Connection();
  if (!m_station.tabs || !connection) return false;
  // Folders that came or went: read again, names and all.
  LONG count = 0;
  if (FAILED(connection->get_m_NrOfRechercheNevo(&count)) || count != static_cast<LONG>(m_folders.size())) {
    ReloadFolders();
    return true;
  }
  // Otherwise only the counts of the lists there are; the labels follow when one moved.
  std::vector<LONG> moved;
  for (NevoFolder& folder : m_folders) {
    LONG hits = folder.hits;
    if (folder.list && SUCCEEDED(folder.list->get_m_NrOfTreffer(&hits)) && hits != folder.hits) {
      // The new count must be in m_folders before RelabelFolders runs, since the captions are
      // built from there.
      folder.hits = hits;
      moved.push_back(folder.index);
    }
  }
  if (moved.empty()) return false;
  RelabelFolders(moved);
  return true;
}

// Expects a tab strip; RefreshCounts has checked for it.
void CNevoView::RelabelFolders(const std::vector<LONG>& moved) {
  // The same folders under the same names: only the tabs whose counts moved
  // get a caption, built as ShowFolders builds it (the inbox tab adds its
  // two lists up under the inbox's name).
  m_station.tabs->SetCanChange(CanChange());
  std::vector<int> tabs;
  // Folders that share a tab give it one entry: if 0 and 1 both moved and sit on tab 0, tab 0 is
  // captioned once. A folder without a tab (-1) is skipped.
  for (LONG folder : moved)
    if (const int tab = m_station.tabs->TabOfFolder(folder); tab >= 0 && std::find(tabs.begin(), tabs.end(), tab) == tabs.end())
      tabs.push_back(tab);
  bool relabelled = false;
  for (int tab : tabs) {
    const std::vector<LONG>& shown = m_station.tabs->FoldersOf(tab);
    std::vector<const NevoFolder*> folders;
    for (const NevoFolder& folder : m_folders)
      if (std::find(shown.begin(), shown.end(), folder.index) != shown.end()) folders.push_back(&folder);
    if (m_station.tabs->Relabel(tab, TabCaption(folders))) relabelled = true;
  }
  // Closes the whole batch once, and not at all when no caption differed.
  if (relabelled) m_station.tabs->EndRelabel();
}

// With 12 hits in the inbox and 3 new messages named "Neu" the caption is "Neu (12/3)"; a single
// folder "Sport" with 5 hits gives "Sport (5)". No folders give an empty string.
QString CNevoView::TabCaption(const std::vector<const NevoFolder*>& folders) {
  // The inbox tab: the new messages' name, the inbox's count and theirs.
  const NevoFolder* fresh = nullptr;
  const NevoFolder* inbox = nullptr;
  for (const NevoFolder* folder : folders) {
    if (folder->index == kNewMessagesFolder) fresh = folder;
    else if (folder->index == kNewMessagesFolder + 1) inbox = folder;
  }
  if (fresh && inbox) return QStringLiteral("%1 (%2/%3)").arg(fresh->name).arg(inbox->hits).arg(fresh->hits);
  const NevoFolder* folder = folders.empty() ? nullptr : folders.front();
  return folder ? QStringLiteral("%1 (%2)").arg(folder->name).arg(folder->hits) : QString();
}

void CNevoView::ShowFolders(std::vector<NevoFolder> folders) {
  // The inbox (the new messages and the inbox share it), the named folders
  // (the tab group sorts them by name), the completed folder. The folder on
  // view stays on view, wherever its tab goes.
  std::vector<CNevoTabGroupDlg::Tab> inbox, named, completed;
  CNevoTabGroupDlg::Tab inboxTab;
  std::vector<const NevoFolder*> inboxFolders;
  for (const NevoFolder& folder : folders) {
    if (folder.index <= 1) {
      inboxTab.folders.push_back(folder.index);
      inboxFolders.push_back(&folder);
      // The new messages' name wins in whatever order the two arrive; the other folder's name
      // serves only when theirs is absent or empty.
      if (folder.index == kNewMessagesFolder || inboxTab.name.isEmpty()) inboxTab.name = folder.name;
    } else if (folder.index == kCompletedFolder) {
      completed.push_back({{folder.index}, TabCaption({&folder}), folder.name});
    } else {
      named.push_back({{folder.index}, TabCaption({&folder}), folder.name});
    }
  }
  if (!inboxTab.folders.empty()) {
    inboxTab.caption = TabCaption(inboxFolders);
    inbox.push_back(std::move(inboxTab));
  }

  // The folders per tab and the current index are noted before and after the rebuild. If {0,1},{7}
  // becomes {0,1},{7},{8}, the pages are gone through again; when only counts or captions changed,
  // they are left alone.
  std::vector<std::vector<LONG>> before;
  for (int tab = 0; tab < m_station.tabs->count(); ++tab) before.push_back(m_station.tabs->FoldersOf(tab));
  const int shownBefore = m_station.tabs->currentIndex();
  // While this is set the currentChanged handler returns at once, so a tab change during SetTabs
  // shows no page from a half-built strip. The page is shown once, below.
  m_rebuildingTabs = true;
  m_folders = std::move(folders);
  m_station.tabs->SetCanChange(CanChange());
  m_station.tabs->SetTabs(std::move(inbox), std::move(named), std::move(completed));
  m_rebuildingTabs = false;
  std::vector<std::vector<LONG>> after;
  for (int tab = 0; tab < m_station.tabs->count(); ++tab) after.push_back(m_station.tabs->FoldersOf(tab));
  if (after != before || m_station.tabs->currentIndex() != shownBefore) {
    DropPagesOf(m_folders);
    ShowTabPage(m_station.tabs->currentIndex());
  }
}

// Compares search pointers, not indexes, because another folder may have taken over an index. A
// page stays only if all its lists are still present: the inbox page goes when either of its two
// does.
void CNevoView::DropPagesOf(const std::vector<NevoFolder>& folders) {
  // A page whose folder went (deleted, replaced) goes with it.
  const auto present = [&](IZavSuche* list) {
    return std::any_of(folders.begin(), folders.end(), [&](const NevoFolder& folder) { return folder.list == list; });
  };
  for (auto page = m_pageList.begin(); page != m_pageList.end();) {
    if (std::all_of(page->lists.begin(), page->lists.end(), present)) {
      ++page;
      continue;
    }
    page = DropPage(page);
  }
}

// Erasing shifts the pages behind this one, so Page pointers and iterators from here on are
// invalid afterwards. Go on with the returned iterator.
std::vector<CNevoView::Page>::iterator CNevoView::DropPage(std::vector<Page>::iterator page) {
  // The lists let go of their searches first, while their panes still belong to the page.
  for (NevoListPane& pane : page->panes) pane.pane->SetSuche(nullptr, nullptr, 0, nullptr, QString());
  // The frame set gives its panes back; the shared header stays the view's.
  DropFolder(page->folder);
  return m_pageList.erase(page);
}

// A page is known by its first folder alone: asking for the second folder of the inbox page gives
// null. The pointer holds until a page is added or dropped.
CNevoView::Page* CNevoView::PageOfFolder(LONG folder) {
  for (Page& page : m_pageList)
    if (page.folder == folder) return &page;
  return nullptr;
}

CNevoFrameSet* CNevoView::FrameSetOf(const Page& page) const {
  return GetFolderFrameSet(page.folder);
}

// The one way to a page, for clicks, rebuilds and layout changes alike. A tab whose folders have
// no list leaves the present page on view.
void CNevoView::ShowTabPage(int tab) {
  if (!m_station.session) return;
  std::vector<IZavSuche*> lists;
  std::vector<const NevoFolder*> shown;
  // The outer loop keeps the tab's own folder order. MakePagePane relies on it, taking the front
  // entry for the new messages and the back one for the main list.
  for (LONG index : FoldersOfTab(tab))
    for (const NevoFolder& folder : m_folders)
      if (folder.index == index && folder.list) {
        lists.push_back(folder.list);
        shown.push_back(&folder);
      }
  if (lists.empty()) return;
  Page* page = PageOfFolder(shown.front()->index);
  // A page made for lists {A,B} cannot serve {A,C}, even though its folder index still matches.
  if (page && page->lists != lists) {
    // The folder's place now shows other lists: its page is made anew.
    DropPage(m_pageList.begin() + (page - m_pageList.data()));
    page = nullptr;
  }
  if (!page) {
    // The tab shows for the first time: its frame set makes the panes its layout names.
    Page made;
    made.folder = shown.front()->index;
    made.lists = lists;
    made.kind = NevoFrameSetKind(made.folder);
    made.frames = std::make_unique<CNevoPageFrames>();
    // The page has to be in m_pageList before ShowFolder, because MakePagePane looks it up there
    // by its folder. The pointer is taken after the push, which may move the elements.
    m_pageList.push_back(std::move(made));
    page = &m_pageList.back();
  }
  // MakePagePane makes nothing while this is empty. It is cleared right after ShowFolder because
  // the pointers lead into m_folders, which the next reload replaces.
  page->shown = shown;
  const bool arranged = page->mode == LayoutMode();
  const bool shownNow = ShowFolder(page->folder);
  page->shown.clear();
  // The page's mode is left unchanged here, so a page that could not be shown is still arranged at
  // a later try.
  if (!shownNow) return;
  if (!arranged) ArrangePage(*page, LayoutMode());
}

// Takes only 0 ("Redaktion") and 1 ("Standard"); another value or the present mode does nothing.
void CNevoView::SwitchLayout(int mode) {
  if ((mode != 0 && mode != 1) || mode == LayoutMode()) return;
  // Every page keeps its splitters under its kind and the layout it leaves.
  SaveAllSplitterStates();
  SetLayoutMode(mode);
  if (m_station.putOption) m_station.putOption(kOptLayoutMode, static_cast<DWORD>(mode));
  // The page on view changes now, the others when they show again.
  if (Page* page = ShownPage()) ShowTabPage(TabOfFolder(page->folder));
  AppServices().TimestampLog(QStringLiteral("Monitoring layout: %1").arg(mode == 1 ? u"Standard"_qs : u"Redaktion"_qs));
}

// Makes the pages of the named folders ahead of their first click by showing each in turn, without
// moving the strip's current tab.
void CNevoView::OpenAllFolders(LONG folder) {
  if (!m_station.tabs) return;
  for (int tab = 0; tab < m_station.tabs->count(); ++tab) {
    if (m_station.tabs->GroupOf(tab) != CNevoTabGroupDlg::kNamedGroup) continue;
    zui::WaitCursor wait;
    ShowTabPage(tab);
  }
  const int shown = TabOfFolder(folder);
  // Setting the index that is already current emits no currentChanged, so the page is then shown
  // directly. Otherwise the last folder opened by the loop would stay on view.
  if (shown >= 0 && shown != m_station.tabs->currentIndex()) m_station.tabs->setCurrentIndex(shown);
  else ShowTabPage(m_station.tabs->currentIndex());
}

void CNevoView::StepTab(bool forward) {
  const int count = m_station.tabs ? m_station.tabs->count() : 0;
  if (count == 0) return;
  const int current = m_station.tabs->currentIndex();
  int next = forward ? current + 1 : current - 1;
  // With no current tab, stepping forward starts at the first tab and stepping back at the last.
  if (current < 0) next = forward ? 0 : count - 1;
  // Adding count keeps the value from going negative: of 4 tabs, back from 0 gives (-1 + 4) % 4 =
  // 3, and forward from 3 gives 8 % 4 = 0.
  m_station.tabs->setCurrentIndex((next + count) % count);
}

// True also means that the session and the tab strip exist, as there would be no connection or no
// folders otherwise. BeginRename and RenameFolder use both without asking again.
bool CNevoView::CanRenameTab(int tab) const {
  const std::vector<LONG> folders = FoldersOfTab(tab);
  return Connection() && folders.size() == 1 && folders[0] >= kFirstNamedFolder;
}

void CNevoView::BeginRename(int tab) {
  if (CanRenameTab(tab)) m_station.tabs->Control()->StartRename(tab);
}

QLineEdit* CNevoView::RenameEdit() const { return m_station.tabs ? m_station.tabs->Control()->RenameEdit() : nullptr; }

bool CNevoView::RenameFolder(int tab, const QString& text) {
  if (!CanRenameTab(tab)) return false;
  const LONG index = FoldersOfTab(tab)[0];
  QString old;
  for (const NevoFolder& folder : m_folders)
    if (folder.index == index) old = folder.name;
  const QString name = text.trimmed();
  // The limit counts UTF-8 bytes, not characters: "Köln" has four letters but takes five bytes.
  if (name.isEmpty() || !IsSimpleText(CString(name.toStdU16String())) ||
      name.toUtf8().size() > CDlgAblageProperties::kMaxStationNameBytes) {
    zui::messageBox(this, zui::loadString(IDS_INVALID_FOLDER_NAME), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
  // Has to come before the search for a taken name, or the folder would find itself and the user
  // would be asked to replace it.
  if (name == old) return false;
  const bool replace =
      std::any_of(m_folders.begin(), m_folders.end(), [&](const NevoFolder& folder) { return folder.name == name; });
  if (replace && zui::messageBox(this, zui::FormatText(zui::loadString(IDS_REPLACE_FOLDER), name), {},
                                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // The job captures this pointer by value, which keeps the connection alive until it has run. It
  // touches nothing of the view.
  CComPtr<IZavNevoConnection> connection = Connection();
  return AskStation<NevoFolderChange>(
      m_station.session->Jobs(), m_station.answerWindow, WM_NEVO_FOLDERS_CHANGED, m_station.generation(), [connection, old, name, replace] {
        NevoFolderChange change;
        change.name = name;
        if (replace) {
          // Counted again here: an arrival since the question makes the folder one that cannot go.
          LONG other = -1;
          // Looked up afresh by name, since indexes may have moved meanwhile. If the other folder
          // is already gone, the job goes straight on to the rename.
          if (SUCCEEDED(connection->IndexRechercheNevo(FolderBstr(name), &other)) && other >= 0) {
            if (CountOnRunner(connection, other) > 0) {
              change.notEmpty = true;
              return change;
            }
            // The old holder of the name goes first, so that the name is free for the rename.
            CheckFolderCall(connection->DeleteRechercheNevo(FolderBstr(name)));
          }
        }
        CheckFolderCall(connection->RenameRechercheNevo(FolderBstr(old), FolderBstr(name)));
        // With -1 TakeFolderChange still reloads the strip but selects no tab.
        if (FAILED(connection->IndexRechercheNevo(FolderBstr(name), &change.folder))) change.folder = -1;
        return change;
      });
}

void CNevoView::CreateFolder() {
  CComPtr<IZavNevoConnection> connection = Connection();
  if (!connection || !CanChange()) return;
  if (m_station.createFolder) {
    // The document asks over the tab strip and comes back through CreateFolderNamed.
    m_station.createFolder(m_station.tabs);
    return;
  }
  const std::vector<NevoFolder> folders = ReadFolders();
  QStringList existing;
  for (const NevoFolder& folder : folders) existing.append(folder.name);
  CDlgAblageProperties dialog(QString(), existing, true, this);
  dialog.SetCaption(zui::loadString(nevo_frame::IDS_NEW_FOLDER));
  if (dialog.exec() != QDialog::Accepted) return;
  QString name = dialog.Name().trimmed();
  if (name.isEmpty()) return;
  // Compared once more because trimming may have turned the entry into a taken name. Unlike a
  // rename, creating offers no replacement.
  for (const NevoFolder& folder : folders)
    if (folder.name == name) {
      zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FOLDER_EXISTS), name), {}, MB_OK);
      return;
    }
  CreateFolderNamed(name);
}

std::vector<QString> CNevoView::FolderNames() const {
  std::vector<QString> names;
  for (const NevoFolder& folder : ReadFolders()) names.push_back(folder.name);
  return names;
}

// Does not look for an existing folder of that name. CreateFolder does so on its own path; whoever
// calls this directly can use FolderNames.
void CNevoView::CreateFolderNamed(const QString& name) {
  CComPtr<IZavNevoConnection> connection = Connection();
  if (!connection || !CanChange() || name.trimmed().isEmpty()) return;
  AskStation<NevoFolderChange>(m_station.session->Jobs(), m_station.answerWindow, WM_NEVO_FOLDERS_CHANGED, m_station.generation(),
                               [connection, name = name.trimmed()] {
                                 NevoFolderChange change;
                                 change.name = name;
                                 CComPtr<IZavRechercheNevo> folder;
                                 CheckFolderCall(connection->CreateRechercheNevo(FolderBstr(name), &change.folder, &folder));
                                 CountOnRunner(connection, change.folder);
                                 return change;
                               });
}

void CNevoView::SetStation(NevoViewStation station) {
  m_station = std::move(station);
  // Drops the watch of an earlier call, so that a focus change is not handled twice. When the
  // focus leaves the application, SaveFocusPane gets null and clears m_focusPane, but the last
  // active list is kept.
  disconnect(m_focusWatch);
  m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { SaveFocusPane(now); });
  CNevoTabGroupDlg* tabs = m_station.tabs;
  if (!tabs) return;
  // A click on a tab shows its folder; the tab strip's menu and its edit create and rename folders.
  connect(tabs, &CNevoTabGroupDlg::currentChanged, this, [this, tabs](int tab) {
    if (m_rebuildingTabs) return;
    ShowTabPage(tab);
    AppServices().TimestampLog(QStringLiteral("Monitoring tab shown: %1").arg(tabs->tabText(tab)));
  });
  connect(tabs, &CNevoTabGroupDlg::newFolderRequested, this, [this] { CreateFolder(); });
  connect(tabs, &CNevoTabGroupDlg::renameRequested, this, [this](int tab, const QString& name) { RenameFolder(tab, name); });
}

void CNevoView::RootResized(QObject* watched) {
  // A page arranged before it had its height takes its first sizes once it has it.
  Page* page = ShownPage();
  // SizePage sets the sized flag, so later resizes leave the splitters where the user put them. It
  // needs a real height: 900 pixels in "Standard" give the inbox 600 and the new messages 300.
  if (page && !page->sized && watched == ShownRoot() && ShownRoot()->height() > 0) SizePage(*page);
}

IZavNevoConnection* CNevoView::Connection() const { return m_station.session ? m_station.session->Connection() : nullptr; }

bool CNevoView::CanChange() const { return Connection() != nullptr && !m_closing; }

// Without the station's hook each option reads as 0, which callers cannot tell from an option set
// to 0.
LONG CNevoView::NevoOption(int id) const { return m_station.nevoOption ? m_station.nevoOption(id) : 0; }

void CNevoView::TakeFolderChange(const QString& error, const NevoFolderChange& change) {
  if (!error.isEmpty()) zui::messageBox(this, error, {}, MB_OK | MB_ICONERROR);
  else if (change.notEmpty)
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_NOT_EMPTY), change.name), {}, MB_OK | MB_ICONWARNING);
  // Reloads after a failure too, because a replacing rename may already have deleted the other
  // folder. It also has to precede TabOfFolder, as a new folder has no tab until then.
  ReloadFolders();
  if (!error.isEmpty() || change.notEmpty) return;
  AppServices().TimestampLog(QStringLiteral("Monitoring folder named: %1").arg(change.name));
  if (change.folder >= 0)
    if (const int tab = TabOfFolder(change.folder); tab >= 0) m_station.tabs->setCurrentIndex(tab);
}
