#include "MonitoringStation/NevoView.h"

#include "MonitoringStation/DlgNevoFilter.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "MonitoringStation/NevoFrameCommon.h"
#include "MonitoringStation/NevoPageFrames.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/NevoTabGroup.h"

#include "FrameManager/FrameIds.h"
#include "HitList/Shared/HitListPane.h"
#include "FrameManager/StationTextPane.h"
#include "Panes/ZavDialogBase.h"
#include "Send/RegionalRecipients.h"
#include "Send/SendData.h"
#include "Send/ZorbExport.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QApplication>
#include <QSplitter>

using namespace nevo_frame;

namespace {
constexpr int kSendFolderCaller = 7; // the send of a whole folder, not of a selection

// The frame ids the page's panes answer to.
constexpr UINT kRestoreToInbox = 33299;
} // namespace

// The panes of the folders' pages: how they are made and arranged, which of
// them the window's commands reach, the focus among them, and the regional
// recipients the sends offer.

QWidget* CNevoView::MakePagePane(LONG pageFolder, int frameId) {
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
      filter.station = Connection();
      filter.jobs = &m_station.session->Jobs();
      const LONG first = page->folder;
      filter.folder = [first] { return first; };
      std::vector<CComPtr<IZavSuche>> own;
      std::vector<LONG> folders;
      for (const NevoFolder* folder : page->shown) {
        own.emplace_back(folder->list);
        folders.push_back(folder->index);
      }
      filter.ownSearches = [own] { return own; };
      filter.apply = [this, first](IZavSuche* found, IZavSuche* other) { ApplyFilter(first, found, other); };
      filter.activeChanged = [this, folders](bool active) {
        if (m_station.tabs)
          for (LONG folder : folders) m_station.tabs->SetFiltered(folder, active);
      };
      page->filter = new CDlgNevoFilter(std::move(filter), this);
      return page->filter;
    }
    case CNevoDialogFactory::kText: {
      // The message text: the hit a list's row shows, fetched off this thread,
      // in the station's own message format.
      IStationTextPanes* maker = StationTextPanes();
      if (!maker) return nullptr;
      StationTextHooks hooks;
      // The text's send goes through the station's send dialog too; its OK
      // sends the message the text shows then, not a list's selection.
      auto text = std::make_shared<QPointer<QWidget>>();
      hooks.runSendDialog = [this, text](CSendData& record, bool, int) {
        if (*text && m_station.openSendDialog) m_station.openSendDialog(record, *text);
        else record.Clear();
        return false; // the station's dialog sends by itself
      };
      // Its editorial entries: the copy is the bar's command (the lists'
      // selection); the shown hit's add and edits go on the runner, and an
      // added hit takes the station's status record and leaves the lists.
      hooks.barZorbExport = [this] {
        if (m_station.exportSelection) m_station.exportSelection();
      };
      hooks.barZorbEnabled = [this] { return m_station.exportEnabled && m_station.exportEnabled(); };
      hooks.zorbExport = [this](IZavTreffer* hit, int kind, bool) {
        return m_station.exportHit && m_station.exportHit(hit, kind, nullptr);
      };
      hooks.stationZorbAdd = [this](IZavTreffer* hit, std::function<void(const QString&)> added) {
        return m_station.addHit && m_station.addHit(hit, std::move(added));
      };
      page->text = maker->MakeTextPane(this, std::move(hooks));
      if (!page->text) return nullptr;
      *text = page->text;
      page->text->setObjectName(QStringLiteral("DlgIdNevoText"));
      page->frames->Set(FrameId::kText, page->text);
      page->text->SetFrameInfo(page->frames.get());
      return page->text;
    }
    default: return nullptr;
  }
}

QWidget* CNevoView::MakePageList(Page& page, const NevoFolder& folder) {
  NevoListPane pane = m_station.makeList ? m_station.makeList(this, Connection(), &m_station.session->Jobs())
                                         : MakeNevoHitList(this, Connection(), &m_station.session->Jobs(), folder.index);
  if (!pane.widget || !pane.pane) return nullptr;
  pane.widget->setObjectName(QStringLiteral("nevoList%1").arg(folder.index));
  if (auto* station = dynamic_cast<CDlgNevoListNew*>(pane.widget))
    station->SetFolder(folder.index, [this](int id) { return NevoOption(id); });
  // Its tool bar folds what does not fit: two lists share a page of the default window.
  pane.widget->setMinimumHeight(kListMinHeight);
  pane.pane->SetSuche(folder.list, nullptr, 0, nullptr, folder.name);
  // The list's "Senden an..." is the station's send dialog: it loads its
  // recipients on the runner, and its OK sends this list's selection.
  if (auto* list = dynamic_cast<CHitListPane*>(pane.widget)) {
    QPointer<QWidget> asking(pane.widget);
    list->ListDialog().runSendDialog = [this, asking](CSendData& record, bool, int callerKind) {
      if (callerKind != kSendFolderCaller && asking && m_station.openSendDialog) m_station.openSendDialog(record, asking);
      return false; // the station's dialog sends by itself
    };
  }
  // In folder order: the new messages before the inbox.
  const bool newMessages = page.shown.size() > 1 && &folder == page.shown.front();
  page.panes.insert(newMessages ? page.panes.begin() : page.panes.end(), pane);
  // The own list (the inbox's, a folder's) is the one the text steps through
  // until another list takes the focus.
  page.frames->Set(newMessages ? FrameId::kNevoListNew : FrameId::kNevoListMain, pane.widget);
  if (!newMessages || !page.frames->Pane(FrameId::kList)) page.frames->Set(FrameId::kList, pane.widget);
  if (auto* base = dynamic_cast<CFMFrameBase*>(pane.widget)) base->SetFrameInfo(page.frames.get());
  return pane.widget;
}

void CNevoView::ArrangePage(Page& page, int mode) {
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
  if (RestoreSplitterStates(*set, mode)) return;
  QWidget* root = set->LayoutWindowIfAny(mode);
  if (root && root->isVisible()) SizePage(page);
  else page.sized = false; // when the page first has its height
}

void CNevoView::SizePage(Page& page) {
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

CNevoView::Page* CNevoView::ShownPage() {
  CNevoFrameSet* current = Current();
  return current ? PageOfFolder(current->folderIndex) : nullptr;
}

const CNevoView::Page* CNevoView::ShownPage() const { return const_cast<CNevoView*>(this)->ShownPage(); }

QSplitter* CNevoView::ListsSplitter() const {
  CNevoFrameSet* current = Current();
  return current ? current->Splitter(LayoutMode(), CNevoDialogFactory::kListsSplitter) : nullptr;
}

QSplitter* CNevoView::RechercheSplitter() const {
  CNevoFrameSet* current = Current();
  return current ? current->Splitter(LayoutMode(), CNevoDialogFactory::kRechercheSplitter) : nullptr;
}

bool CNevoView::UpdateAppearance() {
  for (Page& page : m_pageList) {
    for (const NevoListPane& pane : page.panes)
      if (auto* list = dynamic_cast<CHitListPane*>(pane.pane)) list->ApplyListSettings(true);
    if (auto* text = PaneAs<ITextPane>(page.text)) text->RefreshDisplay();
  }
  PassStationOptions();
  return true;
}

void CNevoView::RefreshTexts() {
  for (Page& page : m_pageList)
    if (auto* text = PaneAs<ITextPane>(page.text)) text->RefreshDisplay();
}

std::vector<IListPane*> CNevoView::ShownLists() const {
  std::vector<IListPane*> panes;
  if (const Page* page = ShownPage())
    for (const NevoListPane& pane : page->panes) panes.push_back(pane.pane);
  return panes;
}

CDlgNevoFilter* CNevoView::ShownFilter() const {
  const Page* page = ShownPage();
  return page ? page->filter : nullptr;
}

void CNevoView::ApplyFilter(LONG pageFolder, IZavSuche* first, IZavSuche* second) {
  for (Page& page : m_pageList) {
    if (page.folder != pageFolder || page.panes.empty()) continue;
    auto nameOf = [this](IZavSuche* list) {
      for (const NevoFolder& folder : m_folders)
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

CZavDialogBase* CNevoView::ShownTextPane() const {
  const Page* page = ShownPage();
  return page ? page->text : nullptr;
}

bool CNevoView::SaveFocusPane(QWidget* window) {
  Page* page = window ? ShownPage() : nullptr;
  const auto holds = [window](const QWidget* pane) { return pane && (window == pane || pane->isAncestorOf(window)); };
  m_focusPane = nullptr;
  if (!page) return false;
  // The text wins over the lists, the new messages over the main list.
  if (holds(page->text)) {
    m_focusPane = page->text;
    return true;
  }
  for (const NevoListPane& pane : page->panes)
    if (holds(pane.widget)) {
      m_focusPane = m_lastActiveList = pane.widget;
      // The list the text steps through follows the focus among the page's lists.
      if (page->frames) page->frames->Set(FrameId::kList, pane.widget);
      return true;
    }
  return false;
}

CZavDialogBase* CNevoView::SendingPane() const {
  const Page* page = ShownPage();
  QWidget* focus = QApplication::focusWidget();
  ITextPane* text = page ? PaneAs<ITextPane>(page->text) : nullptr;
  if (text && focus && (focus == page->text || page->text->isAncestorOf(focus)) && text->HasTreffer())
    return page->text;
  return GetActiveListPane();
}

CZavDialogBase* CNevoView::GetActiveListPane() const {
  const Page* page = ShownPage();
  if (!page || page->panes.empty()) return nullptr;
  QWidget* focus = QApplication::focusWidget();
  for (const NevoListPane& pane : page->panes)
    if (focus && (focus == pane.widget || pane.widget->isAncestorOf(focus))) {
      m_lastActiveList = pane.widget;
      return dynamic_cast<CZavDialogBase*>(pane.widget);
    }
  // The keyboard is elsewhere (the editorial folder list, a dialog): the
  // page's list that had it last is still the one the user works in.
  for (const NevoListPane& pane : page->panes)
    if (m_lastActiveList && pane.widget == m_lastActiveList.data()) return dynamic_cast<CZavDialogBase*>(pane.widget);
  return dynamic_cast<CZavDialogBase*>(page->panes.back().widget); // the inbox, below the new messages
}

zui::CommandTarget* CNevoView::ShownListCommands() const {
  const Page* page = ShownPage();
  if (!page || page->panes.empty()) return nullptr;
  QWidget* focus = QApplication::focusWidget();
  for (const NevoListPane& pane : page->panes)
    if (focus && (focus == pane.widget || pane.widget->isAncestorOf(focus))) return pane.commands;
  return page->panes.back().commands; // the inbox, below the new messages
}

bool CNevoView::CanRestoreToInbox() const {
  const Page* page = ShownPage();
  if (!page || page->kind != 3 || page->panes.empty()) return false;
  if (auto* text = PaneAs<IStationTextPane>(page->text); text && m_focusPane == page->text) return text->CanRestoreToInbox();
  zui::CommandTarget* list = page->panes.back().commands;
  zui::CmdUI ui(kRestoreToInbox);
  return list && list->onUpdateCommand(ui) && ui.enabled();
}

bool CNevoView::RestoreToInbox() {
  if (!CanRestoreToInbox()) return false;
  CommitFocusPane();
  Page* page = ShownPage();
  if (auto* text = PaneAs<IStationTextPane>(page->text); text && m_lastFocusPane == page->text) return text->RestoreToInbox();
  return page->panes.back().commands->onCommand(kRestoreToInbox);
}

bool CNevoView::ShowsCompleted() const {
  const Page* page = ShownPage();
  return page && page->kind == 3;
}

std::vector<QWidget*> CNevoView::AllListWidgets() const {
  std::vector<QWidget*> lists;
  for (const Page& page : m_pageList)
    for (const NevoListPane& pane : page.panes) lists.push_back(pane.widget);
  return lists;
}

void CNevoView::DetachAllSearches() {
  for (Page& page : m_pageList)
    for (const NevoListPane& pane : page.panes) pane.pane->SetSuche(nullptr, nullptr, 0, nullptr, QString());
}

void CNevoView::RepaintAllLists() {
  for (const Page& page : m_pageList) {
    const CNevoFrameSet* set = FrameSetOf(page);
    if (!set || !set->LayoutWindowIfAny(m_layoutMode)) continue;
    for (const NevoListPane& pane : page.panes) pane.widget->update();
  }
}

void CNevoView::LoadRegionMap() { m_regionMap = RegionMapOf(IniNevoValue); }

int CNevoView::RegionBitmapOf(const QString& address) const {
  const auto found = m_regionMap.find(address.trimmed().toLower());
  return found == m_regionMap.end() ? 0 : found->second;
}
