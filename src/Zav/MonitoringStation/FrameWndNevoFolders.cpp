#include "MonitoringStation/FrameWndNevo.h"

#include "MonitoringStation/NevoFrameCommon.h"
#include "TabStrip/TabStripTypes.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/DlgNevoFilter.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "MonitoringStation/NevoPageFrames.h"
#include "MonitoringStation/NevoView.h"

#include "Dialogs/AblageDialogs.h"
#include "HitList/DlgList.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "Message/DlgText.h"
#include "Panes/ZavDialogBase.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "Send/SendData.h"
#include "Send/ZorbExport.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "app/helpers/SearchHelpers.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "uikit/WaitCursor.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>

#include <algorithm>
#include <vector>

using namespace nevo_frame;

namespace {
constexpr int kSendFolderCaller = 7; // the send of a whole folder, not of a selection


// The frame ids the page's panes answer to.
constexpr int kListFrame = 143;     // the list the text steps through
constexpr int kMainListFrame = 1018;
constexpr int kNewListFrame = 1019;

} // namespace

// The folder tabs, their pages of lists, and the folder's creation and renaming.

std::vector<LONG> CFrameWndNevo::FoldersOfTab(int tab) const { return m_tabs ? m_tabs->FoldersOf(tab) : std::vector<LONG>{}; }

int CFrameWndNevo::TabOfFolder(LONG folder) const { return m_tabs ? m_tabs->TabOfFolder(folder) : -1; }

std::vector<CFrameWndNevo::Folder> CFrameWndNevo::ReadFolders() const {
  std::vector<Folder> folders;
  IZavNevoConnection* connection = m_session.Connection();
  LONG count = 0;
  if (!connection || FAILED(connection->get_m_NrOfRechercheNevo(&count))) return folders;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavRechercheNevo> folder;
    if (FAILED(connection->get_m_RechercheNevo(i, &folder)) || !folder) continue;
    Folder entry;
    entry.index = i;
    CComBSTR name;
    folder->get_m_Name(&name);
    entry.name = FolderText(name);
    if (SUCCEEDED(folder->get_m_Suche(&entry.list)) && entry.list) entry.list->get_m_NrOfTreffer(&entry.hits);
    folders.push_back(std::move(entry));
  }
  return folders;
}

void CFrameWndNevo::ReloadFolders() {
  // Names and counts are the middleware's cached values: no poller lock, no server call.
  if (!m_tabs || !m_session.Connection()) return;
  ShowFolders(ReadFolders());
}

bool CFrameWndNevo::RefreshCounts() {
  IZavNevoConnection* connection = m_session.Connection();
  if (!m_tabs || !connection) return false;
  // Folders that came or went: read again, names and all.
  LONG count = 0;
  if (FAILED(connection->get_m_NrOfRechercheNevo(&count)) || count != static_cast<LONG>(m_folders.size())) {
    ReloadFolders();
    return true;
  }
  // Otherwise only the counts of the lists there are; the labels follow when one moved.
  std::vector<LONG> moved;
  for (Folder& folder : m_folders) {
    LONG hits = folder.hits;
    if (folder.list && SUCCEEDED(folder.list->get_m_NrOfTreffer(&hits)) && hits != folder.hits) {
      folder.hits = hits;
      moved.push_back(folder.index);
    }
  }
  if (moved.empty()) return false;
  RelabelFolders(moved);
  return true;
}

void CFrameWndNevo::RelabelFolders(const std::vector<LONG>& moved) {
  // The same folders under the same names: only the tabs whose counts moved
  // get a caption, built as ShowFolders builds it (the inbox tab adds its
  // two lists up under the inbox's name).
  m_tabs->SetCanChange(m_session.Connection() != nullptr && !m_prepared);
  std::vector<int> tabs;
  for (LONG folder : moved)
    if (const int tab = m_tabs->TabOfFolder(folder); tab >= 0 && std::find(tabs.begin(), tabs.end(), tab) == tabs.end())
      tabs.push_back(tab);
  bool relabelled = false;
  for (int tab : tabs) {
    const std::vector<LONG>& shown = m_tabs->FoldersOf(tab);
    QString name;
    LONG hits = 0;
    for (const Folder& folder : m_folders) {
      if (std::find(shown.begin(), shown.end(), folder.index) == shown.end()) continue;
      hits += folder.hits;
      if (folder.index == 1 || name.isEmpty()) name = folder.name;
    }
    if (m_tabs->Relabel(tab, QStringLiteral("%1 (%2)").arg(name).arg(hits))) relabelled = true;
  }
  if (relabelled) m_tabs->EndRelabel();
}

void CFrameWndNevo::ShowFolders(std::vector<Folder> folders) {
  // The inbox (the new messages and the inbox share it), the named folders
  // (the tab group sorts them by name), the completed folder. The folder on
  // view stays on view, wherever its tab goes.
  std::vector<CNevoTabGroupDlg::Tab> inbox, named, completed;
  CNevoTabGroupDlg::Tab inboxTab;
  LONG inboxHits = 0;
  QString inboxName;
  const auto label = [](const QString& name, LONG hits) { return QStringLiteral("%1 (%2)").arg(name).arg(hits); };
  for (const Folder& folder : folders) {
    if (folder.index <= 1) {
      inboxTab.folders.push_back(folder.index);
      inboxHits += folder.hits;
      if (folder.index == 1 || inboxName.isEmpty()) inboxName = folder.name;
    } else if (folder.index == kCompletedFolder) {
      completed.push_back({{folder.index}, label(folder.name, folder.hits), folder.name});
    } else {
      named.push_back({{folder.index}, label(folder.name, folder.hits), folder.name});
    }
  }
  if (!inboxTab.folders.empty()) {
    inboxTab.caption = label(inboxName, inboxHits);
    inboxTab.name = inboxName;
    inbox.push_back(std::move(inboxTab));
  }

  std::vector<std::vector<LONG>> before;
  for (int tab = 0; tab < m_tabs->count(); ++tab) before.push_back(m_tabs->FoldersOf(tab));
  const int shownBefore = m_tabs->currentIndex();
  m_rebuildingTabs = true;
  m_folders = std::move(folders);
  m_tabs->SetCanChange(m_session.Connection() != nullptr && !m_prepared);
  m_tabs->SetTabs(std::move(inbox), std::move(named), std::move(completed));
  m_rebuildingTabs = false;
  std::vector<std::vector<LONG>> after;
  for (int tab = 0; tab < m_tabs->count(); ++tab) after.push_back(m_tabs->FoldersOf(tab));
  if (after != before || m_tabs->currentIndex() != shownBefore) {
    DropPagesOf(m_folders);
    ShowTabPage(m_tabs->currentIndex());
  }
}


void CFrameWndNevo::DropPagesOf(const std::vector<Folder>& folders) {
  // A page whose folder went (deleted, replaced) goes with it.
  const auto present = [&](IZavSuche* list) {
    return std::any_of(folders.begin(), folders.end(), [&](const Folder& folder) { return folder.list == list; });
  };
  for (auto page = m_pageList.begin(); page != m_pageList.end();) {
    if (std::all_of(page->lists.begin(), page->lists.end(), present)) {
      ++page;
      continue;
    }
    page = DropPage(page);
  }
}

std::vector<CFrameWndNevo::Page>::iterator CFrameWndNevo::DropPage(std::vector<Page>::iterator page) {
  for (NevoListPane& pane : page->panes) pane.pane->SetSuche(nullptr, nullptr, 0, nullptr, QString());
  // The frame set gives its panes back; the shared header stays the view's.
  if (m_view) m_view->DropFolder(page->folder);
  return m_pageList.erase(page);
}

CFrameWndNevo::Page* CFrameWndNevo::PageOfFolder(LONG folder) {
  for (Page& page : m_pageList)
    if (page.folder == folder) return &page;
  return nullptr;
}

CNevoFrameSet* CFrameWndNevo::FrameSetOf(const Page& page) const {
  return m_view ? m_view->GetFolderFrameSet(page.folder) : nullptr;
}

QStackedWidget* CFrameWndNevo::Pages() const { return m_view; }

int CFrameWndNevo::LayoutMode() const { return m_view ? m_view->LayoutMode() : 0; }

void CFrameWndNevo::ShowTabPage(int tab) {
  if (!m_view) return;
  std::vector<IZavSuche*> lists;
  std::vector<const Folder*> shown;
  for (LONG index : FoldersOfTab(tab))
    for (const Folder& folder : m_folders)
      if (folder.index == index && folder.list) {
        lists.push_back(folder.list);
        shown.push_back(&folder);
      }
  if (lists.empty()) return;
  Page* page = PageOfFolder(shown.front()->index);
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
    m_pageList.push_back(std::move(made));
    page = &m_pageList.back();
  }
  page->shown = shown;
  const bool arranged = page->mode == LayoutMode();
  const bool shownNow = m_view->ShowFolder(page->folder);
  page->shown.clear();
  if (!shownNow) return;
  if (!arranged) ArrangePage(*page, LayoutMode());
}

QWidget* CFrameWndNevo::MakePagePane(LONG pageFolder, int frameId) {
  Page* page = PageOfFolder(pageFolder);
  if (!page || page->shown.empty()) return nullptr;
  switch (frameId) {
    case CNevoDialogFactory::kMainList:
      // The own list: the inbox's on the inbox page (its second folder), else the folder's.
      return MakePageList(*page, *page->shown.back());
    case CNevoDialogFactory::kNewList:
      // Only the inbox page has the new messages.
      return page->shown.size() > 1 ? MakePageList(*page, *page->shown.front()) : nullptr;
    case CNevoDialogFactory::kFilter: {
      // The filter pane above the lists: it searches the page's first folder
      // (the inbox page: the new messages, and the inbox with them).
      NevoFilterHost filter;
      filter.station = m_session.Connection();
      filter.jobs = &m_session.Jobs();
      const LONG first = page->folder;
      filter.folder = [first] { return first; };
      std::vector<CComPtr<IZavSuche>> own;
      std::vector<LONG> folders;
      for (const Folder* folder : page->shown) {
        own.emplace_back(folder->list);
        folders.push_back(folder->index);
      }
      filter.ownSearches = [own] { return own; };
      filter.apply = [this, first](IZavSuche* found, IZavSuche* other) { ApplyFilter(first, found, other); };
      filter.activeChanged = [this, folders](bool active) {
        if (m_tabs)
          for (LONG folder : folders) m_tabs->SetFiltered(folder, active);
      };
      page->filter = new CDlgNevoFilter(std::move(filter), m_view);
      return page->filter;
    }
    case CNevoDialogFactory::kText: {
      // The message text: the hit a list's row shows, fetched off this thread,
      // in the station's own message format.
      page->text = new CDlgText;
      page->text->SetFormatOption(msgopt::NevoMessageFormat);
      page->text->CreateDlg(m_view);
      page->text->SetDisplayMode(static_cast<unsigned>(displaymode::MonitoringStation));
      // The text's send goes through the station's send dialog too, for the
      // list whose hit it shows.
      page->text->runSendDialog = [this](CSendData& record, bool, int) {
        OpenSendDialog(record);
        return false;
      };
      // Its editorial entries: the copy is the bar's command (the lists'
      // selection); the shown hit's add and edits go on the runner, and an
      // added hit takes the station's status record and leaves the lists.
      page->text->barZorbExport = [this] { ExportSelectionToZorb(); };
      page->text->barZorbEnabled = [this] {
        const CNevoButtonDrop* zorb = m_bar ? m_bar->FindButton(CNevoDlgBar::ID_ZORB) : nullptr;
        return zorb && zorb->isEnabled();
      };
      page->text->zorbExport = [this](IZavTreffer* hit, int kind, bool) { return ExportHitToZorb(hit, kind, nullptr); };
      page->text->stationZorbAdd = [this](IZavTreffer* hit, std::function<void(const QString&)> added) {
        return AddHitToZorb(hit, std::move(added));
      };
      page->text->setObjectName(QStringLiteral("DlgIdNevoText"));
      page->frames->Set(CDlgText::kFrameId, page->text);
      page->text->SetFrameInfo(page->frames.get());
      return page->text;
    }
    default: return nullptr;
  }
}

QWidget* CFrameWndNevo::MakePageList(Page& page, const Folder& folder) {
  NevoListPane pane = m_host.makeList ? m_host.makeList(m_view, m_session.Connection(), &m_session.Jobs())
                                      : MakeNevoHitList(m_view, m_session.Connection(), &m_session.Jobs(), folder.index);
  if (!pane.widget || !pane.pane) return nullptr;
  pane.widget->setObjectName(QStringLiteral("nevoList%1").arg(folder.index));
  if (auto* station = dynamic_cast<CDlgNevoListNew*>(pane.widget))
    station->SetFolder(folder.index, [this](int id) { return NevoOption(id); });
  // Its tool bar folds what does not fit: two lists share a page of the default window.
  pane.widget->setMinimumHeight(kListMinHeight);
  pane.pane->SetSuche(folder.list, nullptr, 0, nullptr, folder.name);
  // The list's "Senden an..." is the station's send dialog: it loads its
  // recipients on the runner, and its OK sends this list's selection.
  if (auto* list = dynamic_cast<CDlgList*>(pane.widget)) {
    QPointer<QWidget> asking(pane.widget);
    list->ListDialog().runSendDialog = [this, asking](CSendData& record, bool, int callerKind) {
      if (callerKind != kSendFolderCaller && asking) OpenSendDialog(record, asking);
      return false; // the station's dialog sends by itself
    };
  }
  // In folder order: the new messages before the inbox.
  const bool newMessages = page.shown.size() > 1 && &folder == page.shown.front();
  page.panes.insert(newMessages ? page.panes.begin() : page.panes.end(), pane);
  // The own list (the inbox's, a folder's) is the one the text steps through
  // until another list takes the focus.
  page.frames->Set(newMessages ? kNewListFrame : kMainListFrame, pane.widget);
  if (!newMessages || !page.frames->Pane(kListFrame)) page.frames->Set(kListFrame, pane.widget);
  if (auto* base = dynamic_cast<CFMFrameBase*>(pane.widget)) base->SetFrameInfo(page.frames.get());
  return pane.widget;
}

void CFrameWndNevo::ArrangePage(Page& page, int mode) {
  CNevoFrameSet* set = FrameSetOf(page);
  if (!set) return;
  page.mode = mode;
  // The header keeps its height; the lists and the text get what is left.
  if (QSplitter* root = set->Splitter(mode, CNevoDialogFactory::kRootSplitter)) {
    root->setStretchFactor(0, 0);
    root->setStretchFactor(1, 1);
  }
  if (QSplitter* filtered = set->Splitter(mode, CNevoDialogFactory::kFilterSplitter)) {
    filtered->setStretchFactor(0, 0);
    filtered->setStretchFactor(1, 1);
  }
  // The bar beside the text moves only in "Standard".
  if (QSplitter* recherche = set->Splitter(mode, CNevoDialogFactory::kRechercheSplitter))
    recherche->setHandleWidth(mode == 1 ? 4 : 0);
  // The Kiv edition's empty pane above the text stays folded away.
  if (QSplitter* clip = set->Splitter(mode, CNevoDialogFactory::kClipSplitter); clip && clip->count() == 2) {
    clip->setCollapsible(0, true);
    clip->setCollapsible(1, false);
    clip->setStretchFactor(0, 0);
    clip->setStretchFactor(1, 1);
    clip->setSizes({0, 1});
  }
  // The new messages take a third beside their inbox, as the page grows.
  if (QSplitter* holder = set->HolderOf(mode, CNevoDialogFactory::kNewList)) {
    holder->setStretchFactor(0, 2);
    holder->setStretchFactor(1, 1);
  }
  // The text gets the room the lists leave: half the width beside them, or
  // the space between the list and the new messages.
  if (QSplitter* textHolder = set->HolderOf(mode, CNevoDialogFactory::kText)) {
    textHolder->setStretchFactor(0, 1);
    textHolder->setStretchFactor(1, 1);
  }
  if (m_view->RestoreSplitterStates(*set, mode)) return;
  QWidget* root = set->LayoutWindowIfAny(mode);
  if (root && root->isVisible()) SizePage(page);
  else page.sized = false; // when the page first has its height
}

void CFrameWndNevo::SizePage(Page& page) {
  page.sized = true;
  CNevoFrameSet* set = FrameSetOf(page);
  QWidget* root = set ? set->LayoutWindowIfAny(page.mode) : nullptr;
  if (!root) return;
  // The new messages take a third below their inbox; stacked with the list
  // and its text, a quarter of the page.
  QSplitter* holder = set->HolderOf(page.mode, CNevoDialogFactory::kNewList);
  if (holder && holder->count() == 2) {
    const int length = root->height();
    const int share = page.mode == 1 || !page.text ? length / 3 : length / 4;
    holder->setSizes({length - share, share});
  }
  // The text: half the width beside the lists, or two fifths below the list.
  QSplitter* textHolder = set->HolderOf(page.mode, CNevoDialogFactory::kText);
  constexpr int kPart = 1 << 14; // scaled to the splitter's length
  if (page.text && textHolder && textHolder->count() == 2)
    textHolder->setSizes(page.mode == 1 ? QList<int>{kPart, kPart} : QList<int>{3 * kPart, 2 * kPart});
}

CFrameWndNevo::Page* CFrameWndNevo::ShownPage() {
  CNevoFrameSet* current = m_view ? m_view->Current() : nullptr;
  return current ? PageOfFolder(current->folderIndex) : nullptr;
}

const CFrameWndNevo::Page* CFrameWndNevo::ShownPage() const { return const_cast<CFrameWndNevo*>(this)->ShownPage(); }

QSplitter* CFrameWndNevo::ListsSplitter() const {
  CNevoFrameSet* current = m_view ? m_view->Current() : nullptr;
  return current ? current->Splitter(LayoutMode(), CNevoDialogFactory::kListsSplitter) : nullptr;
}

QSplitter* CFrameWndNevo::RechercheSplitter() const {
  CNevoFrameSet* current = m_view ? m_view->Current() : nullptr;
  return current ? current->Splitter(LayoutMode(), CNevoDialogFactory::kRechercheSplitter) : nullptr;
}

void CFrameWndNevo::SwitchLayout(int mode) {
  if ((mode != 0 && mode != 1) || mode == LayoutMode() || !m_view) return;
  // Every page keeps its splitters under its kind and the layout it leaves.
  m_view->SaveAllSplitterStates();
  m_view->SetLayoutMode(mode);
  if (m_host.putOption) m_host.putOption(kOptLayoutMode, static_cast<DWORD>(mode));
  // The page on view changes now, the others when they show again.
  if (Page* page = ShownPage()) ShowTabPage(TabOfFolder(page->folder));
  AppServices().TimestampLog(QStringLiteral("Monitoring layout: %1").arg(mode == 1 ? u"Standard"_qs : u"Redaktion"_qs));
}

void CFrameWndNevo::OpenAllFolders(LONG folder) {
  if (!m_tabs) return;
  for (int tab = 0; tab < m_tabs->count(); ++tab) {
    if (m_tabs->GroupOf(tab) != CNevoTabGroupDlg::kNamedGroup) continue;
    zui::WaitCursor wait;
    ShowTabPage(tab);
  }
  const int shown = TabOfFolder(folder);
  if (shown >= 0 && shown != m_tabs->currentIndex()) m_tabs->setCurrentIndex(shown);
  else ShowTabPage(m_tabs->currentIndex());
}

void CFrameWndNevo::ApplyOptions() {
  for (Page& page : m_pageList) {
    for (const NevoListPane& pane : page.panes)
      if (auto* list = dynamic_cast<CDlgList*>(pane.pane)) list->ApplyListSettings(true);
    if (page.text) page.text->RefreshDisplay();
  }
  if (m_bar) {
    m_bar->CreateButtons();
    m_bar->RefreshButtons(true);
    m_bar->UpdateButtonStates();
  }
  UpdateStatusPanes();
}

std::vector<IListPane*> CFrameWndNevo::ShownLists() const {
  std::vector<IListPane*> panes;
  if (const Page* page = ShownPage())
    for (const NevoListPane& pane : page->panes) panes.push_back(pane.pane);
  return panes;
}

CDlgNevoFilter* CFrameWndNevo::ShownFilter() const {
  const Page* page = ShownPage();
  return page ? page->filter : nullptr;
}

void CFrameWndNevo::ApplyFilter(LONG pageFolder, IZavSuche* first, IZavSuche* second) {
  for (Page& page : m_pageList) {
    if (page.folder != pageFolder || page.panes.empty()) continue;
    auto nameOf = [this](IZavSuche* list) {
      for (const Folder& folder : m_folders)
        if (folder.list == list) return folder.name;
      return QString();
    };
    if (!first && !second) {
      // Each list gets its folder's own search back.
      for (std::size_t i = 0; i < page.panes.size() && i < page.lists.size(); ++i)
        page.panes[i].pane->SetSuche(page.lists[i], nullptr, 0, nullptr, nameOf(page.lists[i]));
      return;
    }
    // The inbox page: the new messages get the first result, the inbox the
    // second; a folder's page has its one list.
    if (second && page.panes.size() > 1) {
      page.panes.front().pane->SetSuche(first, nullptr, 0, nullptr, nameOf(page.lists.front()));
      page.panes.back().pane->SetSuche(second, nullptr, 0, nullptr, nameOf(page.lists.back()));
    } else if (first) {
      page.panes.back().pane->SetSuche(first, nullptr, 0, nullptr, nameOf(page.lists.back()));
    }
    return;
  }
}

CDlgText* CFrameWndNevo::ShownText() const {
  const Page* page = ShownPage();
  return page ? page->text : nullptr;
}

void CFrameWndNevo::FollowFocus(QWidget* now) {
  Page* page = now ? ShownPage() : nullptr;
  if (!page || !page->frames) return;
  for (const NevoListPane& pane : page->panes)
    if (pane.widget && (now == pane.widget || pane.widget->isAncestorOf(now))) {
      page->frames->Set(kListFrame, pane.widget);
      return;
    }
}

zui::CommandTarget* CFrameWndNevo::ShownListCommands() const {
  const Page* page = ShownPage();
  if (!page || page->panes.empty()) return nullptr;
  QWidget* focus = QApplication::focusWidget();
  for (const NevoListPane& pane : page->panes)
    if (focus && (focus == pane.widget || pane.widget->isAncestorOf(focus))) return pane.commands;
  return page->panes.back().commands; // the inbox, below the new messages
}

void CFrameWndNevo::StepTab(bool forward) {
  const int count = m_tabs ? m_tabs->count() : 0;
  if (count == 0) return;
  const int current = m_tabs->currentIndex();
  int next = forward ? current + 1 : current - 1;
  if (current < 0) next = forward ? 0 : count - 1;
  m_tabs->setCurrentIndex((next + count) % count);
}

bool CFrameWndNevo::CanRenameTab(int tab) const {
  const std::vector<LONG> folders = FoldersOfTab(tab);
  return m_session.Connection() && folders.size() == 1 && folders[0] >= kFirstNamedFolder;
}

void CFrameWndNevo::BeginRename(int tab) {
  if (CanRenameTab(tab)) m_tabs->Control()->StartRename(tab);
}

QLineEdit* CFrameWndNevo::RenameEdit() const { return m_tabs ? m_tabs->Control()->RenameEdit() : nullptr; }

bool CFrameWndNevo::RenameTab(int tab, const QString& text) {
  if (!CanRenameTab(tab)) return false;
  const LONG index = FoldersOfTab(tab)[0];
  QString old;
  for (const Folder& folder : m_folders)
    if (folder.index == index) old = folder.name;
  const QString name = text.trimmed();
  if (name.isEmpty() || !IsSimpleText(CString(name.toStdU16String())) ||
      name.toUtf8().size() > CDlgAblageProperties::kMaxStationNameBytes) {
    zui::messageBox(this, zui::loadString(IDS_INVALID_FOLDER_NAME), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
  if (name == old) return false;
  const bool replace =
      std::any_of(m_folders.begin(), m_folders.end(), [&](const Folder& folder) { return folder.name == name; });
  if (replace && zui::messageBox(this, zui::FormatText(zui::loadString(IDS_REPLACE_FOLDER), name), {},
                                 MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  return AskStation<NevoFolderChange>(
      m_session.Jobs(), zui::windowId(this), WM_NEVO_FOLDERS_CHANGED, m_generation, [connection, old, name, replace] {
        NevoFolderChange change;
        change.name = name;
        if (replace) {
          // Counted again here: an arrival since the question makes the folder one that cannot go.
          LONG other = -1;
          if (SUCCEEDED(connection->IndexRechercheNevo(FolderBstr(name), &other)) && other >= 0) {
            if (CountOnRunner(connection, other) > 0) {
              change.notEmpty = true;
              return change;
            }
            CheckFolderCall(connection->DeleteRechercheNevo(FolderBstr(name)));
          }
        }
        CheckFolderCall(connection->RenameRechercheNevo(FolderBstr(old), FolderBstr(name)));
        if (FAILED(connection->IndexRechercheNevo(FolderBstr(name), &change.folder))) change.folder = -1;
        return change;
      });
}

void CFrameWndNevo::CreateFolder() {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection || m_prepared) return;
  if (m_host.createFolder) {
    // The document asks over the tab strip and comes back through CreateFolderNamed.
    m_host.createFolder(m_tabs);
    return;
  }
  const std::vector<Folder> folders = ReadFolders();
  QStringList existing;
  for (const Folder& folder : folders) existing.append(folder.name);
  CDlgAblageProperties dialog(QString(), existing, true, this);
  dialog.SetCaption(zui::loadString(IDS_NEW_FOLDER));
  if (dialog.exec() != QDialog::Accepted) return;
  QString name = dialog.Name().trimmed();
  if (name.isEmpty()) return;
  for (const Folder& folder : folders)
    if (folder.name == name) {
      zui::messageBox(this, zui::FormatText(zui::loadString(IDS_FOLDER_EXISTS), name), {}, MB_OK);
      return;
    }
  CreateFolderNamed(name);
}

std::vector<QString> CFrameWndNevo::FolderNames() const {
  std::vector<QString> names;
  for (const Folder& folder : ReadFolders()) names.push_back(folder.name);
  return names;
}

void CFrameWndNevo::CreateFolderNamed(const QString& name) {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection || m_prepared || name.trimmed().isEmpty()) return;
  AskStation<NevoFolderChange>(m_session.Jobs(), zui::windowId(this), WM_NEVO_FOLDERS_CHANGED, m_generation,
                               [connection, name = name.trimmed()] {
                                 NevoFolderChange change;
                                 change.name = name;
                                 CComPtr<IZavRechercheNevo> folder;
                                 CheckFolderCall(connection->CreateRechercheNevo(FolderBstr(name), &change.folder, &folder));
                                 CountOnRunner(connection, change.folder);
                                 return change;
                               });
}

void CFrameWndNevo::Rewatch() {
  // The folders' places changed: the watch follows them anew.
  IZavNevoConnection* connection = m_session.Connection();
  if (!connection || m_prepared) return;
  if (m_watch) m_watch->Unbind(m_session.Jobs());
  m_watch = std::make_unique<CFolderWatch>(zui::windowId(this), m_generation);
  m_watch->Bind(m_session.Jobs(), connection);
}

void CFrameWndNevo::OnFolderChange(zui::AppMessage& message) {
  auto* result = CurrentResult<NevoFolderChange>(message, m_generation);
  if (!result) return;
  if (result->Failed()) zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
  else if (result->value.notEmpty)
    zui::messageBox(this, zui::FormatText(zui::loadString(IDS_NOT_EMPTY), result->value.name), {}, MB_OK | MB_ICONWARNING);
  ReloadFolders();
  Rewatch();
  if (!result->Failed() && !result->value.notEmpty)
    AppServices().TimestampLog(QStringLiteral("Monitoring folder named: %1").arg(result->value.name));
  if (!result->Failed() && !result->value.notEmpty && result->value.folder >= 0) {
    const int tab = TabOfFolder(result->value.folder);
    if (tab >= 0) m_tabs->setCurrentIndex(tab);
  }
  AnswerManager(*result);
}
