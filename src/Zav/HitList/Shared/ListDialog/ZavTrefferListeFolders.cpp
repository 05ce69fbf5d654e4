// The selected hits handed to the search as its bulk selection, and the
// folder operations on them: saving into a folder, taking out of the folder
// the pane shows, and the folder list the row menu and the drop target ask.
#include "FrameManager/AppServices.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ComText.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/DlgListBase.h"
#include "Send/NevoReceiver.h"
#include "Send/SendFlowSettings.h"
#include "TabStrip/TabStripTypes.h"
#include "app/events/SuppressedAlarms.h"
#include "app/procedures/NewFolder.h"
#include "app/procedures/SearchSelectionHold.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QMenu>
#include <QPointer>

namespace {

constexpr UINT WM_TL_FOLDERLIST = 0xA25F;
// The station's button bar asks a dropped list to carry out a button's action
// (a NevoSendRequest on the asker's stack in wParam).
constexpr UINT kStationButtonDrop = 0xA270;
constexpr int kEditorialAction = 6; // the editorial (Zorb) button's action
constexpr int kZorbAdd = 0;         // a new message in the editorial system
constexpr UINT kStringAskFolderRemoval = 286;
constexpr UINT kStringSameTarget = 287;
constexpr UINT kStringFolderWorkOut = 26201; // "Die letzte Ablage-Aktion ist noch beim Server. ..."
constexpr LONG kInboxList = 0;       // the station's inbox
constexpr LONG kCompletedFolder = 2; // the station's folder of finished hits
constexpr UINT kStringNotAddedToFolder = 2290;

// A station move's refusal the connection has told comes as kZavRefusedTold
// and stays a bare failure (the folder work shows nothing more). Any other
// failing code (no session, a folder the station does not have) nobody has
// told: it fails with a text the folder work shows.
void CheckStationMove(HRESULT hr, const QString& folder = {}) {
  if (SUCCEEDED(hr)) return;
  if (hr == kZavRefusedTold) _com_issue_error(hr);
  const QString text = folder.isEmpty() ? CZavTrefferListeDlg::ServerFailureText(_com_error(hr))
                                        : zui::loadString(kStringNotAddedToFolder).arg(folder);
  throw _com_error(hr, CString(text.toStdU16String()));
}
// The same hit: one object, or two objects of one key.
bool SameTreffer(const CComPtr<IZavTreffer>& a, IZavTreffer* b) {
  if (a.IsEqualObject(b)) return true;
  const QString key = UniKeyOf(a);
  return !key.isEmpty() && key == UniKeyOf(b);
}

} // namespace

CComPtr<IZavSuche> CZavTrefferListeDlg::GetHostSuche() const {
  auto* pane = dynamic_cast<IDlgList*>(parentWidget());
  return pane ? pane->GetSuche() : nullptr;
}

std::vector<CZavTrefferListeDlg::SelectedRow> CZavTrefferListeDlg::SelectedRows() {
  std::vector<SelectedRow> rows;
  if (!m_pActive) return rows;
  int previous = -1;
  const int count = GetSelectedCount();
  for (int n = 0; n < count; ++n) {
    const int row = FullViewShown() ? 0 : m_pActive->GetSelectedIndex(n, n == 0);
    if (row < 0 || row == previous) continue;
    previous = row;
    rows.push_back({row, FullViewShown() ? GetCurTrefferIndex() : TrefferFromRow(row)});
  }
  return rows;
}

int CZavTrefferListeDlg::FillSelectedTreffersToSuche(IZavSuche* suche, IZavTreffer* hit, bool* hitIsSelected) {
  if (hitIsSelected) *hitIsSelected = false;
  if (!suche || !m_pActive) return -1;
  zav::com::Check(suche->ClearSelectedTL());
  std::vector<int> hits;
  int first = -1;
  for (const auto [row, index] : SelectedRows()) {
    if (first < 0) first = row;
    if (IsValidTrefferIndex(index)) hits.push_back(index);
    if (hit && hitIsSelected && !*hitIsSelected && ActiveList())
      if (CComPtr<IZavTreffer> rowHit = ActiveList()->GetTreffer(row, false))
        *hitIsSelected = SameTreffer(rowHit, hit);
  }
  for (const auto& [from, to] : ConsecutiveRuns(std::move(hits))) zav::com::Check(suche->AddSelectedTL(from, to));
  return first;
}

bool CZavTrefferListeDlg::SelectionHoldsTreffer(IZavTreffer* hit) {
  CTLControl* list = ActiveList();
  if (!hit || !list) return false;
  for (const auto [row, index] : SelectedRows())
    if (CComPtr<IZavTreffer> rowHit = list->GetTreffer(row, false); rowHit && SameTreffer(rowHit, hit)) return true;
  return false;
}

std::vector<TLFolderEntry> CZavTrefferListeDlg::FillAblageMenu() {
  m_aAblageNames.clear();
  IZavConnection* connection = Connection();
  if (!connection) zav::com::Check(E_POINTER);
  // The names as the worker last read them (the new folder alone before the
  // first answer); each opening reads them again, so a folder made or renamed
  // elsewhere shows as soon as that answer has come.
  std::vector<QString> names;
  if (const std::optional<QStringList>& known = FolderNameCache().Names())
    for (const QString& name : known->mid(0, tlcmd::kMaxNames)) names.push_back(name);
  FolderNameCache().Refresh(connection);
  std::vector<TLFolderEntry> entries = AblageMenuEntries(names, GetRechercheType() == 5 ? m_strShownFolder : QString());
  for (const TLFolderEntry& entry : entries)
    if (entry.id != tlcmd::NewFolder) m_aAblageNames.push_back(entry.caption);
  return entries;
}

std::vector<TLFolderEntry> NevoAblageMenuEntries(const std::vector<QString>& names, const QString& shownFolder) {
  constexpr std::size_t kFirstOwnFolder = 3; // inbox, inbox folder and completed are fixed
  std::vector<TLFolderEntry> entries;
  const std::size_t count = std::min<std::size_t>(names.size(), tlcmd::kMaxNames);
  UINT id = tlcmd::FirstFolder;
  for (std::size_t i = kFirstOwnFolder; i < count; ++i)
    if (shownFolder.isNull() || names[i] != shownFolder) entries.push_back({names[i], id++, false});
  return entries;
}

namespace {

QString NevoFolderName(IZavRechercheNevo* folder) {
  CComBSTR name;
  return folder && SUCCEEDED(folder->get_m_Name(&name)) ? TextOfBstr(name) : QString();
}

// The station's folders in place order (up to the menu's limit).
std::vector<CComPtr<IZavRechercheNevo>> NevoFolders(IZavNevoConnection* station) {
  std::vector<CComPtr<IZavRechercheNevo>> folders;
  LONG count = 0;
  if (!station || FAILED(station->get_m_NrOfRechercheNevo(&count))) return folders;
  for (LONG i = 0; i < std::min<LONG>(count, tlcmd::kMaxNames); ++i) {
    CComPtr<IZavRechercheNevo> folder;
    zav::com::Check(station->get_m_RechercheNevo(i, &folder));
    folders.push_back(folder);
  }
  return folders;
}

} // namespace

std::vector<TLFolderEntry> CZavTrefferListeDlg::FillNevoAblageMenu() {
  m_aAblageNames.clear();
  if (!m_nevoConnection) return {};
  // The folder the pane shows is the one whose list is the pane's search.
  CComPtr<IZavSuche> suche = GetHostSuche();
  std::vector<QString> names;
  QString shown;
  for (const CComPtr<IZavRechercheNevo>& folder : NevoFolders(m_nevoConnection)) {
    names.push_back(NevoFolderName(folder));
    CComPtr<IZavSuche> list;
    if (suche && folder && SUCCEEDED(folder->get_m_Suche(&list)) && list.IsEqualObject(suche)) shown = names.back();
  }
  std::vector<TLFolderEntry> entries = NevoAblageMenuEntries(names, shown);
  for (const TLFolderEntry& entry : entries) m_aAblageNames.push_back(entry.caption);
  return entries;
}

void CZavTrefferListeDlg::MoveSelectionToNevoAblage(const QString& folder) {
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!suche || !m_pActive || !HasSelection() || FolderCommandsHeld()) return;
  const bool closeTasks = closesTasksOnMove ? closesTasksOnMove() : ClosesTasksOnMove();
  WithSelectionOnSuche(suche, [this, suche, folder, closeTasks](TLFolderSelection selection) {
    // The station's folders are read where the move is made: both ask the server.
    StartFolderWork(suche, std::move(selection), [station = m_nevoConnection, folder, closeTasks](IZavSuche& on) {
      const std::vector<CComPtr<IZavRechercheNevo>> folders = NevoFolders(station);
      for (std::size_t place = 3; place < folders.size(); ++place) {
        CComPtr<IZavSuche> list;
        if (NevoFolderName(folders[place]) != folder || FAILED(folders[place]->get_m_Suche(&list)) || !list) continue;
        CheckStationMove(on.DoMoveNevoSelectedTLERI(static_cast<LONG>(place), closeTasks ? 1 : 0), folder);
        return;
      }
      // Renamed or deleted since the menu was filled: nothing moved, and that is told.
      CheckStationMove(E_INVALIDARG, folder);
    }, {});
  });
}

bool CZavTrefferListeDlg::WithSelectionOnSuche(IZavSuche* suche, std::function<void(TLFolderSelection)> apply) {
  if (!suche || !m_pActive) return false;
  TLFolderSelection selection;
  if (!WorkWouldWait(suche)) {
    std::vector<int> indexes;
    for (const auto [row, index] : SelectedRows())
      if (IsValidTrefferIndex(index)) indexes.push_back(index);
    if (indexes.empty()) return false;
    selection.runs = ConsecutiveRuns(std::move(indexes));
    apply(std::move(selection));
    return true;
  }
  // The command's work waits under the search's hold: behind the list's own
  // mail, whose marking may move its hits, or behind another window's work
  // on the search, which may move hits out of it. Either renumbers the rows,
  // so it takes the hits selected now, not their places.
  for (const auto [row, index] : SelectedRows()) {
    CComPtr<IZavTreffer> hit;
    if (IsValidTrefferIndex(index) && SUCCEEDED(suche->get_m_Treffer(index, 0, &hit)) && hit) selection.hits.push_back(hit);
  }
  if (selection.hits.empty()) return false;
  apply(std::move(selection));
  return true;
}

bool CZavTrefferListeDlg::WorkWouldWait(IZavSuche* suche) const {
  return !m_mailSends.empty() || selectionhold::Held(suche);
}

void CZavTrefferListeDlg::MoveSelectionToNevoList(IZavSuche* suche) {
  if (!suche || !m_pActive || !HasSelection() || FolderCommandsHeld()) return;
  auto& suppressed = SuppressedAlarms();
  // Every selected row goes back by its search index, loaded or not; only a
  // loaded hit's key can be silenced without asking the server here.
  std::vector<int> indexes;
  for (const SelectedRow& selected : SelectedRows()) {
    if (!IsValidTrefferIndex(selected.index)) continue;
    indexes.push_back(selected.index);
    CComPtr<IZavTreffer> hit = m_pActive->GetTreffer(selected.row, false);
    CComBSTR key, title;
    // Entered before the move: the inbox may report the arrival at once.
    if (hit && SUCCEEDED(hit->get_m_MeldungsKey(&key)) && key.Length() > 0) {
      if (FAILED(hit->get_m_Titel(&title))) title.Empty();
      suppressed[TextOfBstr(key)] = TextOfBstr(title);
    }
  }
  if (indexes.empty()) return;
  TLFolderSelection selection;
  if (!WorkWouldWait(suche)) {
    selection.runs = ConsecutiveRuns(std::move(indexes));
  } else {
    // Behind a work that may renumber the rows: the hits, not their places.
    for (const int index : indexes) {
      CComPtr<IZavTreffer> hit;
      if (SUCCEEDED(suche->get_m_Treffer(index, 0, &hit)) && hit) selection.hits.push_back(hit);
    }
    if (selection.hits.empty()) return;
  }
  const bool closeTasks = closesTasksOnMove ? closesTasksOnMove() : ClosesTasksOnMove();
  StartFolderWork(CComPtr<IZavSuche>(suche), std::move(selection), [closeTasks](IZavSuche& on) {
    CheckStationMove(on.DoMoveNevoSelectedTLERI(kInboxList, closeTasks ? 1 : 0));
  }, {});
}

void CZavTrefferListeDlg::AddSelectionToAblage(const QString& folder, bool newFolder) {
  if (!m_pActive || !HasSelection() || FolderCommandsHeld()) return;
  // A new folder's tab opens whatever the option: the user made it to see it.
  const QString openTab = newFolder || HitListSettings().GetOption(kOptionOpenFolderTab) != 0 ? folder : QString();
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!suche) {
    // Only a folder the worker has read opens: the window's thread asks no server.
    const std::optional<QStringList>& known = FolderNameCache().Names();
    if (!openTab.isEmpty() && known && known->contains(openTab))
      AppServices().OpenKnownAblageTab(openTab);
    return;
  }
  // The tab opens once the server has the hits: a refused save opens none.
  CComPtr<IZavConnection> connection(newFolder ? Connection() : nullptr);
  const QString costCentre = newFolder ? AppServices().GetKostenstelle() : QString();
  WithSelectionOnSuche(suche, [this, suche, folder, openTab, connection, costCentre](TLFolderSelection selection) {
    StartFolderWork(suche, std::move(selection), [folder, connection, costCentre](IZavSuche& on) {
      if (connection) {
        const HRESULT made = MakeAblageIfNew(connection, folder, costCentre);
        if (made == kZavRefusedTold) zav::com::Check(made); // the connection told the refusal
        if (FAILED(made)) throw _com_error(made, _com_error(made).ErrorMessage()); // nobody told this one
      }
      zav::com::Check(on.DoSaveAblageTrefferList(CComBSTR(CString(folder.toStdU16String()))));
    }, {openTab, {}});
  });
}

void CZavTrefferListeDlg::AskNewFolder(const QStringList& known) {
  QString name;
  if (AppServices().AskAblageName(this, name, {}, nullptr, &known) && !name.trimmed().isEmpty())
    AddSelectionToAblage(name.trimmed(), true);
}

void CZavTrefferListeDlg::NewFolderNamesAnswered() {
  if (!m_newFolderWaits || FolderNameCache().IsReading()) return;
  m_newFolderWaits = false;
  if (const std::optional<QStringList>& known = FolderNameCache().Names()) {
    if (!FolderCommandsHeld()) AskNewFolder(*known);
    return;
  }
  // A failed read is no empty list: no name is asked, and the user hears why.
  const QString& refusal = FolderNameCache().LastRefusal();
  zui::messageBox(this, refusal.isEmpty() ? ServerFailureText(_com_error(E_FAIL)) : refusal, QString(), MB_OK | MB_ICONERROR);
}

bool CZavTrefferListeDlg::ConfirmRemoveFromAblage() {
  IHitListSettings& settings = HitListSettings();
  if (settings.GetOption(kOptionAskFolderRemoval) == 0) return true;
  bool dontAsk = false;
  const int answer = AppServices().QuestionBoxCheck(zui::loadString(kStringAskFolderRemoval), dontAsk, MB_OKCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (dontAsk) settings.PutOption(kOptionAskFolderRemoval, 0);
  return true;
}

bool CZavTrefferListeDlg::RemoveSelectedFromAblage(const TLNevoStatus* status, std::function<void()> removed) {
  if (!m_pActive || FolderCommandsHeld()) return false;
  const int pane = GetRechercheType();
  const bool hasFocus = m_pActive->GetFocusTreffer() != nullptr || FullViewShown();
  // The task list moves without asking: that is its way of finishing a task.
  if (hasFocus && pane != 8 && !ConfirmRemoveFromAblage()) return false;
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!suche || !HasSelection()) return true;
  const std::optional<TLNevoStatus> marking = status ? std::optional<TLNevoStatus>(*status) : std::nullopt;
  const bool closeTasks = closesTasksOnMove ? closesTasksOnMove() : ClosesTasksOnMove();
  // The hits leave the list by the search's removal event; the focus goes
  // once the server has taken them out.
  QPointer<CZavTrefferListeDlg> self(this);
  std::function<void()> agreed = [self, pane, removed = std::move(removed)] {
    if (self && pane != 6 && pane != 8 && self->m_pActive) self->m_pActive->SetFocusIndex(-1);
    if (removed) removed();
  };
  WithSelectionOnSuche(suche, [this, suche, pane, marking, closeTasks, agreed](TLFolderSelection selection) {
    StartFolderWork(suche, std::move(selection), [pane, marking, closeTasks](IZavSuche& on) {
      if (pane != 6 && pane != 8) {
        zav::com::Check(on.RemoveSelectedTLFromAblage());
        return;
      }
      if (marking) {
        zav::com::Check(on.ClearNevoRecipientList());
        zav::com::Check(on.AddNevoRecipientList(CComBSTR(CString(marking->recipient.toStdU16String()))));
        // A refused status the connection has told: the hits stay, unmarked, where they are.
        const HRESULT marked = on.SetNevoStatusSelectedTL(static_cast<NevoStatus>(marking->status), CComBSTR(u""));
        zav::com::Check(marked);
      }
      CheckStationMove(on.DoMoveNevoSelectedTLERI(kCompletedFolder, closeTasks ? 1 : 0));
    }, {QString(), agreed});
  });
  return true;
}

void CZavTrefferListeDlg::AfterZorbHandOver(const std::vector<CComPtr<IZavTreffer>>& hits) {
  constexpr int kOptionInboxDeleteOnSend = 127; // Prefs\InboxDeleteOnSend
  if (GetRechercheType() != 6 || hits.empty() || HitListSettings().GetOption(kOptionInboxDeleteOnSend) == 0) return;
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!suche) return;
  // The hits handed over, whatever is selected by now.
  TLFolderSelection selection;
  selection.hits = hits;
  const bool closeTasks = closesTasksOnMove ? closesTasksOnMove() : ClosesTasksOnMove();
  StartFolderWork(suche, std::move(selection), [closeTasks](IZavSuche& on) {
    CheckStationMove(on.DoMoveNevoSelectedTLERI(kCompletedFolder, closeTasks ? 1 : 0));
  }, {});
}

void CZavTrefferListeDlg::MoveSelectionToNevoFolder(LONG folder, std::function<void()> moved) {
  CComPtr<IZavSuche> suche = GetHostSuche();
  if (!suche || !m_pActive || !HasSelection() || FolderCommandsHeld()) return;
  WithSelectionOnSuche(suche, [this, suche, folder, moved](TLFolderSelection selection) {
    StartFolderWork(suche, std::move(selection), [folder](IZavSuche& on) {
      CheckStationMove(on.DoMoveNevoSelectedTLERI(folder, 0));
    }, {QString(), moved});
  });
}

LRESULT CZavTrefferListeDlg::onAppMessage(zui::AppMessage& message) {
  bool changed = false;
  if (FolderNameCache().Take(message, &changed)) {
    // A folder menu still open shows the names that have come in place of its placeholder.
    if (changed && m_folderMenu && m_folderMenu->isVisible()) FillFolderMenu(*m_folderMenu);
    if (m_router) m_router->updateActions(); // the commands that wait for the names
    NewFolderNamesAnswered();
    return 1;
  }
  switch (message.message) {
  case kStationButtonDrop: {
    // Hits dragged from this list onto the station's editorial button: they
    // are this list's selection, handed over the way its own command does.
    // Any other button's action is the station lists' own; 0 refuses it.
    const auto* request = reinterpret_cast<const NevoSendRequest*>(message.wParam);
    if (!request || request->m_nKind != NevoSendRequest::kButtonDrop || request->m_nAction != kEditorialAction) return 0;
    if (!zorbExport || GetRechercheType() == 8 || !HasSelection()) return 0;
    ExportToZorb(kZorbAdd);
    return 1;
  }
  case WM_TL_FOLDERLIST: {
    auto* entries = reinterpret_cast<std::vector<TLFolderEntry>*>(message.wParam);
    if (!entries) return static_cast<LRESULT>(-1);
    *entries = FillAblageMenu();
    return 1;
  }
  // The tab strip asks whether the dragged rows may go into a folder, and drops them onto a folder's tab.
  case TAB_MSG_QUERYDRAG:
    if (auto* answer = reinterpret_cast<BYTE*>(message.lParam)) *answer = GetRechercheType() == 2 ? 0 : 1;
    return 1;
  case TAB_MSG_DROP: {
    const auto* folder = reinterpret_cast<const QString*>(message.wParam);
    // Only a folder's tab takes rows: another tab's title names no folder.
    if (!folder || static_cast<int>(message.lParam) != 5) return 0;
    if (GetRechercheType() == 5 && *folder == m_strShownFolder) {
      zui::messageBox(this, kStringSameTarget, MB_OK | MB_ICONINFORMATION);
      return 0;
    }
    if (FolderCommandsHeld()) {
      // The last folder work (or a send) is still with the server: the drop is not lost without a word.
      zui::messageBox(this, kStringFolderWorkOut, MB_OK | MB_ICONINFORMATION);
      return 0;
    }
    AddSelectionToAblage(*folder);
    return 1;
  }
  case WM_TL_FOLDERDONE: OnFolderDone(message); return 1;
  case WM_TL_BULKLOADED: OnTrefferLoaded(message); return 1;
  case WM_TL_MAILSENT: OnMailSent(message); return 1;
  case WM_TL_SENT: OnSent(message); return 1;
  default: return OnPictureMessage(message);
  }
}
