// The list's own commands (options, selection, properties, linked and
// similar articles, editions, folders, the outputs), their enabling rules
// and the row menu. Commands whose feature is not here stay disabled;
// anything else goes to the shown presentation.
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/ProgramPanes.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListStrings.h"
#include "FrameManager/TrefferListeHost.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ListMenuRules.h"
#include "HitList/Shared/ListPaneServices.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TrefferFields.h"
#include "Panes/ZavDialogBase.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>

using namespace tlcmd;

namespace {

constexpr UINT WM_TL_OPTIONCHANGED = 0xA00B;
constexpr UINT WM_TL_BACK = 0xA00C;
constexpr UINT WM_TL_LINKED = 0xA003;
constexpr UINT WM_TL_SIMILAR = 0xA034;
constexpr UINT WM_TL_MAYDELETE = 0xA28C;
constexpr UINT kStringNewFolder = 285;
constexpr UINT kStringNoEditionName = 199;

// Commands whose feature lives outside the list and is not in this program:
// the monitoring bar's logbook, note and inbox, the task
// list's closing of editorial tasks,
// the commands the main frame's monitoring bar takes.
bool IsLaterCommand(UINT id) {
  if (id >= FirstMonitoringBarCommand && id <= LastMonitoringBarCommand) return true;
  switch (id) {
  case Logbook: case ZorbCloseTask: case NoteOnArticle: case RestoreToInbox:
    return true;
  default: return false;
  }
}

// The outputs: the host's save and print runs.
constexpr UINT WM_TL_SAVE = 0xA009;
constexpr UINT WM_TL_PRINT = 0xA00A;

// The view buttons switch the pane's view: the pane decides, stores and switches it.
bool IsPaneViewCommand(UINT id) { return id == TitleView || id == FilmView || id == GalleryView; }

// The hand-over mode of each editorial-system command.
int ZorbModeOf(UINT id) {
  switch (id) {
  case ZorbMerge: return 1;
  case ZorbCorrect: return 2;
  case ZorbMetadata: return 3;
  case ZorbUpdate: return 4;
  default: return 0; // ZorbAdd, ZorbOpenCopy
  }
}

bool IsZorbCommand(UINT id) {
  return id == ZorbAdd || id == ZorbOpenCopy || id == ZorbMerge || id == ZorbCorrect || id == ZorbMetadata ||
         id == ZorbUpdate;
}

bool InFolderPane(int paneType) { return paneType == 0 || paneType == 1 || paneType == 3 || paneType == 4 || paneType == 5; }

} // namespace

int CZavTrefferListeDlg::AskParent(UINT message, int preset) {
  int value = preset;
  if (QWidget* parent = parentWidget()) zui::sendAppMessage(parent, message, reinterpret_cast<WPARAM>(&value), 0);
  return value;
}

bool CZavTrefferListeDlg::HasSelection() { return m_pActive && (FullViewShown() || m_pActive->HasSelection()); }

int CZavTrefferListeDlg::GetSelectedCount() {
  if (!m_pActive) return 0;
  if (FullViewShown()) return 1;
  return m_pActive->GetSelectedCount();
}

bool CZavTrefferListeDlg::HasContent() {
  ITrefferListeHost* host = Host();
  if (!host) return true;
  return host->HostTrefferCount() > 0 && (!PictureListShown() || m_PictureList->GetTrefferCount() > 0);
}

namespace {
constexpr UINT kFind = 57636, kFindNext = 57640;
// The commands that would start another run over the list's hits, or change
// the rows a run reads, while a save or print run's hits load.
bool WaitsForOutputLoad(UINT id) {
  switch (id) {
  case Copy: case CopyArticle: case Save: case SaveResult: case Print: case SendByMail: case SendArticle:
  case SelectAll: case ClearSelection: case EditorialKeysWithSource: case EditorialUniKeys: case kFind: case kFindNext:
    return true;
  default: return false;
  }
}
} // namespace

bool CZavTrefferListeDlg::onCommand(UINT id) {
  if (IsPaneViewCommand(id)) {
    // Queued: the switch rebuilds the tool bar whose button is still sending.
    QPointer<CZavDialogBase> pane = dynamic_cast<CZavDialogBase*>(parentWidget());
    if (!pane) return false;
    QMetaObject::invokeMethod(
        this, [pane, id] { if (pane) pane->OnCommandEx(id); }, Qt::QueuedConnection);
    return true;
  }
  if (!m_pActive) return false;
  if (OutputLoadPending() && WaitsForOutputLoad(id)) return true; // off until the run's hits are here
  if (OnListCommand(id)) return true;
  if (CTLControl* list = ActiveList()) return list->onCommand(id);
  auto* target = dynamic_cast<zui::CommandTarget*>(m_pActive);
  return target && target->onCommand(id);
}

bool CZavTrefferListeDlg::onUpdateCommand(zui::CmdUI& ui) {
  if (IsPaneViewCommand(ui.m_nID)) {
    ui.Enable(false); // a pane that offers no such view leaves it off
    if (auto* pane = dynamic_cast<CZavDialogBase*>(parentWidget())) pane->OnUpdateCommand(&ui);
    return true;
  }
  if (!m_pActive) return false;
  // The standard profile is focus-free (the user-defined one by its option);
  // the editorial one lets the focused pane decide its outputs.
  QWidget* focus = QApplication::focusWidget();
  if (!OutputCommandFollowsList(ui.m_nID, LayoutProfile().Settings().toolbarListTextMode != 0,
                                focus && (focus == this || isAncestorOf(focus))))
    return false;
  if (OnUpdateListCommand(ui)) return true;
  if (CTLControl* list = ActiveList()) return list->onUpdateCommand(ui);
  m_pActive->OnUpdateCmdUI(ui);
  return true;
}

bool CZavTrefferListeDlg::OnUpdateListCommand(zui::CmdUI& ui) {
  const UINT id = ui.m_nID;
  const int pane = GetRechercheType();
  if (OutputLoadPending() && WaitsForOutputLoad(id)) {
    ui.Enable(false);
    return true;
  }
  if (OnUpdateSendCommand(ui)) return true;
  if (OnUpdateExportCommand(ui)) return true;
  if (IsLaterCommand(id)) {
    ui.Enable(false);
    return true;
  }
  if (id >= FirstFolder && id <= LastFolder) {
    ui.Enable(!FolderCommandsHeld());
    return true;
  }
  if (id >= FirstEdition && id <= LastEdition) {
    ui.Enable(GetSelectedCount() == 1);
    return true;
  }
  if (IsZorbCommand(id)) {
    // The task list's hand-over also marks and moves its tasks, which needs the monitoring view.
    bool on = zorbExport && pane != 8;
    if (id == ZorbAdd) on = on && m_pActive->GetTrefferCount() > 0;
    if (id == ZorbUpdate || id == ZorbCorrect || id == ZorbMetadata)
      on = on && ZorbEditCommandAllowed(HitListSettings().HasZorbLink(), HitListSettings().IsKiv(), SelectionIsAllZorbTasks());
    ui.Enable(on);
    return true;
  }
  switch (id) {
  case ShowRead: ui.Enable(true); ui.SetCheck(m_bShowRead ? 1 : 0); return true;
  case MarkNew: ui.Enable(true); ui.SetCheck(m_bMarkNew ? 1 : 0); return true;
  case JumpToNewest: ui.Enable(true); ui.SetCheck(m_bJumpToNewest ? 1 : 0); return true;
  case Back: {
    const int state = AskParent(WM_TL_RECHERCHETYPE, 7);
    ui.Enable(state != 5 && state != 6 && state != 8 && HasContent());
    return true;
  }
  case Properties: ui.Enable(HasContent() && GetCurTrefferIndex() >= 0); return true;
  case Copy:
  case CopyArticle:
  case Save:
  case SaveResult:
  case Print: ui.Enable(HasContent() && m_pActive->GetTrefferCount() > 0); return true;
  case SendByMail: ui.Enable(GetSelectedCount() > 0); return true;
  // Off while a send of the list is on its way: its answer has not come yet.
  case SendFolder: ui.Enable(pane == 5 && m_sends.empty()); return true;
  case AttachmentPictures: ui.Enable(m_nDisplayMode == 8); return true;
  case SimilarDocuments:
    ui.Enable(ActiveList() && GetSelectedCount() == 1 && AskParent(WM_TL_CANSHOWSIMILAR, 1) != 0);
    return true;
  case LinkedArticles:
  case LinkedOfSelected: {
    bool chained = false;
    if (pane != 4 && pane != 5 && pane != 6 && pane != 8 && GetSelectedCount() == 1)
      if (CComPtr<IZavTreffer> hit = m_pActive->GetSelectedTreffer(0, true, false, nullptr))
        chained = !ReadTrefferFields(hit).kettenartChar.isNull();
    ui.Enable(chained);
    return true;
  }
  case Edition: ui.Enable(GetSelectedCount() == 1); return true;
  case AddToFolderMenu: {
    const bool allowed = ConnectionFlag(&IZavConnection::get_m_AblagenErlaubt);
    if (allowed) FolderNameCache().Prefetch(Connection()); // read before the menu opens
    ui.Enable(allowed);
    return true;
  }
  case Folder:
    ui.Enable(ConnectionFlag(&IZavConnection::get_m_AblagenErlaubt) && InFolderPane(pane) && HasSelection() && !FolderCommandsHeld());
    return true;
  case NewFolder: ui.Enable(ConnectionFlag(&IZavConnection::get_m_AblagenErlaubt) && HasSelection() && !FolderCommandsHeld()); return true;
  case RemoveFromFolder: {
    // Off until the worker has read the folders' names; a failed read is tried again.
    const bool allowed = pane == 5 && ConnectionFlag(&IZavConnection::get_m_AblagenErlaubt);
    if (allowed) FolderNameCache().Prefetch(Connection());
    const std::optional<QStringList>& folders = FolderNameCache().Names();
    ui.Enable(allowed && folders && !folders->isEmpty() && HasSelection() && !FolderCommandsHeld());
    return true;
  }
  // A folder deletes from itself, a monitoring list moves into the completed folder; the task
  // list's deleting waits for the monitoring view that checks its open tasks.
  case DeleteArticle:
    ui.Enable((pane == 5 || pane == 6) && HasSelection() && !FolderCommandsHeld() && AskParent(WM_TL_MAYDELETE, 1) != 0);
    return true;
  case SelectAll:
  case EditorialKeysWithSource:
  case EditorialUniKeys: ui.Enable(m_pActive->GetTrefferCount() > 0); return true;
  case ClearSelection: ui.Enable(m_pActive->GetTrefferCount() > 0 && GetSelectedCount() > 0); return true;
  default: return false;
  }
}

bool CZavTrefferListeDlg::OnListCommand(UINT id) {
  if (OnSendCommand(id)) return true;
  if (OnExportCommand(id)) return true;
  if (IsLaterCommand(id)) return true;
  if (id >= FirstFolder && id <= LastFolder) {
    // A menu built for an older folder list names no folder any more.
    const std::size_t index = id - FirstFolder;
    if (index >= m_aAblageNames.size() || FolderCommandsHeld()) return true;
    // The task list's folder commands are the station's folders.
    if (GetRechercheType() == 8) MoveSelectionToNevoAblage(m_aAblageNames[index]);
    else AddSelectionToAblage(m_aAblageNames[index]);
    return true;
  }
  if (IsZorbCommand(id)) {
    ExportToZorb(ZorbModeOf(id));
    return true;
  }
  if (id >= FirstEdition && id <= LastEdition) {
    if (GetSelectedCount() != 1) return true;
    CComPtr<IZavTreffer> hit = m_pActive->GetSelectedTreffer(0, true, false, nullptr);
    LONG editions = 0, index = -1;
    if (!hit || FAILED(hit->get_m_NrOfMutations(&editions)) || editions < 2 || FAILED(hit->get_m_IndexSuche(&index))) return true;
    if (static_cast<LONG>(id - FirstEdition) < editions) NotifyTrefferAction(RowFromTreffer(index), static_cast<int>(id - FirstEdition), 1);
    return true;
  }
  switch (id) {
  case ShowRead: SetShowRead(!m_bShowRead); SendToParent(WM_TL_OPTIONCHANGED, 0); return true;
  case MarkNew:
    m_bMarkNew = !m_bMarkNew;
    if (m_pActive) m_pActive->Redraw();
    SendToParent(WM_TL_OPTIONCHANGED, 0);
    return true;
  case JumpToNewest: m_bJumpToNewest = !m_bJumpToNewest; SendToParent(WM_TL_OPTIONCHANGED, 0); return true;
  case Back: SendToParent(WM_TL_BACK, 0); return true;
  case Copy: CopySelection(); return true;
  case CopyArticle: CopyFullTextToClipboard(); return true;
  case EditorialKeysWithSource:
  case EditorialUniKeys: CopyEditorialKeys(id == EditorialKeysWithSource); return true;
  case Save:
  case SaveResult: SendToParent(WM_TL_SAVE, 0); return true;
  case Print: SendToParent(WM_TL_PRINT, 0); return true;
  case SendByMail: SendSelectionByMail(); return true;
  case SendFolder: SendTabFolder(); return true;
  case AttachmentPictures: {
    // From the played video back to the pictures: the gallery, and in the
    // attachment pane its attachment shown as the pane's list would.
    if (m_nDisplayMode != 8) return true;
    SwitchTrefferListenView(2, 3, true);
    if (auto* attachments = dynamic_cast<IAttachmentPane*>(parentWidget())) attachments->ShowAttachmentOfHit(-1);
    return true;
  }
  case Properties: ShowPropertiesOf(GetCurTrefferIndex()); return true;
  case LinkedOfSelected:
    // Fired by its shortcut it is not checked by its state: only the one chained hit selected.
    if (GetSelectedCount() != 1) return true;
    if (CComPtr<IZavTreffer> hit = m_pActive->GetSelectedTreffer(0, true, false, nullptr);
        !hit || ReadTrefferFields(hit).kettenartChar.isNull())
      return true;
    [[fallthrough]];
  case LinkedArticles: SendToParent(WM_TL_LINKED, GetCurTrefferIndex()); return true;
  case SimilarDocuments: {
    if (!ActiveList() || GetSelectedCount() != 1) return true;
    int row = -1;
    if (CComPtr<IZavTreffer> hit = m_pActive->GetSelectedTreffer(0, true, false, &row)) {
      SendToParent(WM_TL_SIMILAR, reinterpret_cast<LPARAM>(hit.p));
      return true;
    }
    // The selected row has not loaded yet: its hit loads first, then its similar documents are searched.
    if (row < 0) return true;
    const int searchIndex = TrefferFromRow(row);
    const bool started = LoadTrefferThen({searchIndex}, LoadProgress::Similar, [this, searchIndex] {
      ITrefferListeHost* host = Host();
      if (CComPtr<IZavTreffer> hit = host ? host->HostLoadedTreffer(searchIndex) : nullptr)
        SendToParent(WM_TL_SIMILAR, reinterpret_cast<LPARAM>(hit.p));
    });
    if (!started) TellLoadNotStarted();
    return true;
  }
  case SelectAll:
    SetSelection(-1, true);
    NotifySelectionChanged(0, 0, 0);
    return true;
  case ClearSelection:
    SetSelection(-1, false);
    NotifySelectionChanged(0, 0, 0);
    return true;
  case Folder: {
    QMenu menu(this);
    FillFolderMenu(menu);
    menu.exec(QCursor::pos());
    return true;
  }
  case Edition:
    if (GetSelectedCount() == 1) ShowMutationMenu(m_pActive->GetFocusTreffer(), QCursor::pos());
    return true;
  case NewFolder: {
    if (FolderCommandsHeld()) return true;
    // The name dialog proposes a name no folder has, from the names the
    // list's worker read: the window's thread asks no server. None known
    // yet, they are read first and the dialog follows their answer.
    if (const std::optional<QStringList>& known = FolderNameCache().Names()) {
      AskNewFolder(*known);
      return true;
    }
    m_newFolderWaits = true;
    if (!FolderNameCache().IsReading()) FolderNameCache().Refresh(Connection());
    NewFolderNamesAnswered(); // no worker: told as a failed read
    return true;
  }
  case RemoveFromFolder:
  case DeleteArticle: RemoveSelectedFromAblage(); return true;
  default: return false;
  }
}

bool CZavTrefferListeDlg::SelectionIsAllZorbTasks() {
  const int count = GetSelectedCount();
  std::vector<bool> tasks;
  if (m_pActive && count > 0 && count < 200) {
    for (int n = 0; n < count; ++n) {
      CComPtr<IZavTreffer> hit = m_pActive->GetSelectedTreffer(n, n == 0, false, nullptr);
      trefferTyp type = text;
      tasks.push_back(hit && SUCCEEDED(hit->get_m_Typ(&type)) && (type == ZorbTaskResponsible || type == ZorbTaskInfo));
    }
  }
  return AllSelectedAreZorbTasks(count, tasks);
}

void CZavTrefferListeDlg::ExportToZorb(int mode) {
  if (!zorbExport || GetRechercheType() == 8) return;
  WithScopeTreffer(1, [this, mode] {
    if (CollectSelectedList(1, true, true, false, nullptr) <= 0 || m_bCancelExport) return;
    zorbExport(m_aTreffers, false, mode);
  });
}

bool CZavTrefferListeDlg::FillEditionMenu(QMenu& menu, IZavTreffer* hit) {
  CComPtr<IZavSuche> suche = GetHostSuche();
  LONG editions = 0, index = -1;
  if (!suche || !hit || FAILED(hit->get_m_NrOfMutations(&editions)) || editions < 2 || FAILED(hit->get_m_IndexSuche(&index)))
    return false;
  for (LONG i = 0; i < editions && i <= static_cast<LONG>(LastEdition - FirstEdition); ++i) {
    CComPtr<IZavTreffer> edition;
    const bool found = SUCCEEDED(suche->get_m_Treffer(index, i, &edition)) && edition;
    QStringList names;
    LONG count = 0;
    if (found) edition->get_m_NrOfMutationNames(&count);
    for (LONG n = 0; n < count; ++n) {
      CComBSTR name;
      if (SUCCEEDED(edition->get_m_MutationName(n, &name))) names << QString::fromStdU16String(std::u16string(name.view()));
    }
    const QString caption = names.join(u", "_qs);
    QAction* action = m_router->action(FirstEdition + static_cast<UINT>(i));
    action->setText(caption.isEmpty() ? zui::loadString(kStringNoEditionName) : caption);
    menu.addAction(action);
  }
  m_router->updateActions();
  return true;
}

void CZavTrefferListeDlg::ShowMutationMenu(IZavTreffer* hit, QPoint screen) {
  QMenu menu(this);
  if (FillEditionMenu(menu, hit)) menu.exec(screen);
}

void CZavTrefferListeDlg::FillFolderMenu(QMenu& menu) {
  menu.clear();
  m_folderMenu = &menu;
  const std::vector<TLFolderEntry> entries = FillAblageMenu();
  // Before the names' first answer: a placeholder that does nothing, replaced when they come.
  if (!FolderNameCache().Names()) {
    menu.addAction(QString(QChar(0x2026)))->setEnabled(false);
    menu.addSeparator();
  }
  for (const TLFolderEntry& entry : entries) {
    if (entry.beginGroup) menu.addSeparator();
    QAction* action = m_router->action(entry.id);
    action->setText(entry.caption);
    menu.addAction(action);
  }
  m_router->updateActions();
}

std::unique_ptr<QMenu> CZavTrefferListeDlg::BuildContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  CComPtr<IZavSuche> suche = GetSelectedCount() == 1 ? GetHostSuche() : nullptr;
  CComPtr<IZavTreffer> hit = suche && m_pActive ? m_pActive->GetSelectedTreffer(0, true, false, nullptr) : nullptr;
  LONG editions = 0, index = -1;
  const bool withEditions = hit && SUCCEEDED(hit->get_m_NrOfMutations(&editions)) && editions > 1 &&
                            SUCCEEDED(hit->get_m_IndexSuche(&index));
  TLMenuContext context;
  context.paneType = GetRechercheType();
  context.displayMode = m_nDisplayMode;
  context.selectedCount = GetSelectedCount();
  context.oneHitWithEditions = withEditions;
  context.kiv = HitListSettings().IsKiv();
  context.zorbSwitch = HitListSettings().HasZorbLink();
  context.secondSwitch = HitListSettings().HasFtpTransfer();
  context.fullViewFileCommands = (m_nFullViewFlags & 1) != 0;
  context.lyrPlan = ConnectionFlag(&IZavConnection::get_m_LyrPlanErlaubt);
  context.folders = ConnectionFlag(&IZavConnection::get_m_AblagenErlaubt);
  context.sendToStations = ConnectionFlag(&IZavConnection::get_m_SendNevoAblagenErlaubt);
  // A submenu of commands, disabled when it has none.
  const auto addSubmenu = [&](const TLMenuEntry& entry, const std::vector<TLFolderEntry>& commands) {
    QMenu* sub = menu->addMenu(zui::loadString(entry.captionId ? entry.captionId : entry.id));
    for (const TLFolderEntry& command : commands) {
      QAction* action = m_router->action(command.id);
      action->setText(command.caption);
      sub->addAction(action);
    }
    sub->setEnabled(!sub->isEmpty());
  };
  for (const TLMenuEntry& entry : ContextMenuEntries(context)) {
    if (entry.group && !menu->isEmpty() && !menu->actions().back()->isSeparator()) menu->addSeparator();
    switch (entry.kind) {
    case TLMenuEntryKind::Command: {
      QAction* action = ListAction(entry.id);
      if (entry.captionId) action->setText(zui::loadString(entry.captionId));
      if (entry.shortcutId) action->setText(action->text().section(u'\t', 0, 0) + u'\t' + zui::loadString(entry.shortcutId));
      menu->addAction(action);
      break;
    }
    case TLMenuEntryKind::EditionsMenu: {
      auto sub = std::make_unique<QMenu>(zui::loadString(kStringEditions), menu.get());
      if (FillEditionMenu(*sub, hit)) menu->addMenu(sub.release());
      break;
    }
    case TLMenuEntryKind::FolderMenu:
      FillFolderMenu(*menu->addMenu(zui::loadString(AddToFolderMenu)));
      break;
    case TLMenuEntryKind::MonitoringFolderMenu:
      // The task list knows its station's folders; the monitoring list's come with the monitoring window.
      if (context.paneType == 8) {
        addSubmenu(entry, FillNevoAblageMenu());
        break;
      }
      // Filled by the monitoring window, which is not part of this list: shown, but empty and disabled.
      menu->addMenu(zui::loadString(entry.captionId ? entry.captionId : entry.id))->setEnabled(false);
      break;
    case TLMenuEntryKind::StationMenu: addSubmenu(entry, FillStationMenu()); break;
    case TLMenuEntryKind::PluginCommands: AppendTavexCommands(*menu); break;
    }
  }
  // A station's list offers the station's send buttons while its window is open.
  if (INevoBar* bar = m_nevoConnection ? NevoBar() : nullptr) {
    if (!menu->isEmpty() && !menu->actions().back()->isSeparator()) menu->addSeparator();
    bar->AddSendButtonItems(*menu);
  }
  m_router->updateActions();
  return menu;
}

bool CZavTrefferListeDlg::ShowContextMenu(QPoint screen) {
  std::unique_ptr<QMenu> menu = BuildContextMenu();
  if (!menu || menu->isEmpty()) return false;
  menu->exec(screen);
  return true;
}

std::vector<TLFolderEntry> AblageMenuEntries(const std::vector<QString>& names, const QString& shownFolder) {
  std::vector<TLFolderEntry> entries;
  const std::size_t count = std::min<std::size_t>(names.size(), tlcmd::kMaxNames);
  UINT id = tlcmd::FirstFolder;
  for (std::size_t i = 0; i < count; ++i)
    if (shownFolder.isNull() || names[i] != shownFolder) entries.push_back({names[i], id++, false});
  entries.push_back({zui::loadString(kStringNewFolder), tlcmd::NewFolder, count > 0});
  return entries;
}
