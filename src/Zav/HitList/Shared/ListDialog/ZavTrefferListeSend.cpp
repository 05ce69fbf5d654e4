// Sending the selected hits on: to a station of the station menu, or to the
// recipients of the send dialog, through the send flow of Send/.
#include "FrameManager/AppServices.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/HitListMessages.h"
#include "Send/DlgAblageSend.h"
#include "Send/RecipientSource.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/SendFlowSettings.h"
#include "Send/SendText.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavNevoStation.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include "HitList/Shared/TrefferSource.h"
#include "Output/BackgroundWork.h"
#include "app/procedures/AppThreads.h"
#include "app/procedures/SearchSelectionHold.h"
#include "uikit/ModalDialog.h"

#include <QPointer>

#include <optional>

namespace {

using namespace tlcmd;

constexpr int kFolderSendMode = 0;
constexpr int kFolderCaller = 7; // the send dialog's caller kind for a folder

} // namespace

QString CZavTrefferListeDlg::OwnStationShortcut() const {
  CComPtr<IZavNevoStation> ownStation;
  if (m_nevoConnection && SUCCEEDED(m_nevoConnection->get_m_NevoStation(&ownStation)) && ownStation) {
    CComBSTR shortcut;
    if (SUCCEEDED(ownStation->get_m_Kuerzel(&shortcut))) return sendtext::FromBstr(shortcut);
  }
  return {};
}

std::vector<TLFolderEntry> CZavTrefferListeDlg::FillStationMenu() {
  m_aRecipientNames.clear();
  std::vector<TLFolderEntry> entries;
  IZavConnection* connection = Connection();
  if (!connection) return entries;
  const QString own = OwnStationShortcut();
  LONG count = 0;
  if (FAILED(connection->get_m_NrOfNevoStations(&count))) return entries;
  count = std::min<LONG>(count, kMaxNames);
  UINT id = FirstStation;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavNevoStation> station;
    CComBSTR shortcut, description;
    if (FAILED(connection->get_m_NevoStation(i, &station)) || !station || FAILED(station->get_m_Kuerzel(&shortcut)) ||
        FAILED(station->get_m_Beschreibung(&description)))
      continue;
    const QString name = sendtext::FromBstr(shortcut);
    if (!own.isNull() && name == own) continue; // not to itself
    entries.push_back({sendtext::FromBstr(description), id++, false});
    m_aRecipientNames.push_back(name);
  }
  return entries;
}

void CZavTrefferListeDlg::SendToStation(UINT id) {
  const std::size_t index = id - FirstStation;
  CComPtr<IZavSuche> suche = GetHostSuche();
  // A menu built for an older station list names no station any more.
  if (index >= m_aRecipientNames.size() || !suche || !HasSelection()) return;
  // Rows whose block has not come yet are loaded first, as for every output:
  // left out, the send would go with nothing.
  WithScopeTreffer(1, [this, index, suche] {
    // The station list may have been built anew while the hits loaded.
    if (index >= m_aRecipientNames.size() || CollectSelectedList(1, true, false, true, nullptr) <= 0) return;
    // A record of this send's own: the dialog's record may be another send's meanwhile.
    auto record = std::make_shared<CSendData>(AppSendData());
    record->Clear();
    record->SetSendDialog(false);
    record->m_nTarget = kTargetNevo;
    SendFlowOptions options = UserSendFlowOptions(GetRechercheType(), this);
    CSendFlow(suche, m_aTreffers, *record, options).Prepare();
    record->SetEntry(m_aRecipientNames[index], kTargetNevo, 0);
    // On the worker and under the search's hold, like the dialog's send.
    StartSend(suche, std::move(record), std::move(options));
  });
}

void CZavTrefferListeDlg::SendSelection() {
  CComPtr<IZavSuche> suche = GetHostSuche();
  // Both commands that reach this send need the right to send hits on: a
  // shortcut or a menu of another pane can fire one that this list disables.
  if (!suche || !HasSelection() || !ConnectionFlag(&IZavConnection::get_m_SendNevoAblagenErlaubt)) return;
  WithScopeTreffer(1, [this, suche] {
    if (CollectSelectedList(1, true, false, true, nullptr) <= 0) return;
    CSendData& record = AppSendData();
    const int paneType = GetRechercheType();
    // The same options as the text pane's send, so both sends follow one set of settings.
    SendFlowOptions options = UserSendFlowOptions(paneType, this);
    CSendFlow flow(suche, m_aTreffers, record, options);
    flow.Prepare();
    const bool extended = paneType == 0 || paneType == 6 || paneType == 8;
    bool confirmed = false;
    if (runSendDialog) {
      confirmed = runSendDialog(record, extended, m_nDisplayMode);
    } else {
      zui::ModalDialog<CDlgAblageSend> dialog(&record, 1, this, extended, m_nDisplayMode);
      confirmed = dialog->Loaded() && dialog.Exec() == QDialog::Accepted;
      if (dialog.Gone()) return;
    }
    if (!confirmed) return;
    // What the record names now is this send's; the record is free again at once.
    auto taken = std::make_shared<CSendData>(record);
    record.Clear();
    StartSend(suche, std::move(taken), std::move(options));
  });
}

namespace {

// What a send on the worker leaves to the list.
struct TLSendDone {
  QString failure;      // the send failed: why
  QStringList problems; // refusals of the editorial hand-over, shown one by one
  bool taskWarning = false;
  std::optional<CSendData> mail; // the record of the mail still to go
};

} // namespace

QString CZavTrefferListeDlg::ServerFailureText(const _com_error& error) {
  // The middleware's own description when it gave one, else the code's text.
  const CString& text = error.Description().IsEmpty() ? error.ErrorMessage() : error.Description();
  return QString::fromStdU16String(std::u16string(text.str()));
}

// Server work runs on the program's thread table, which logout and exit wait
// for (tests without a table: a thread of their own).
bool CZavTrefferListeDlg::StartServerWork(std::function<void()> body) {
  CAppThreadHandler* threads = HitListThreads();
  if (!threads) return StartBackgroundWork(std::move(body));
  return threads->AddReleasedThread(ReleasedOnAppThread(std::move(body)), false, kThreadHitOutput) != 0;
}

void CZavTrefferListeDlg::StartSend(CComPtr<IZavSuche> suche, std::shared_ptr<CSendData> record,
                                    SendFlowOptions options) {
  auto problems = std::make_shared<QStringList>();
  AddEditorialHandOver(options, record, problems);
  // The mail goes from here once the server's part is done: the flow only
  // leaves its record behind.
  auto mail = std::make_shared<std::optional<CSendData>>();
  options.sendEmail = [mail](CSendData& mailRecord) { *mail = mailRecord; };
  // Shown from here when the send is done.
  options.showTaskWarning = [] { return true; };
  const WPARAM generation = ++m_sendGeneration;
  const HWND self = zui::windowId(this);
  PendingSend pending{suche, m_aTreffers, options.solveTaskOnDel};
  // Under the search's hold: a folder work or another window's send on the
  // same search is done first, and this send's hits go on the selection then.
  IZavSuche* const held = suche;
  const bool started = selectionhold::Run(held, &CZavTrefferListeDlg::StartServerWork,
                                          [suche, hits = m_aTreffers, record, options, problems, mail, self,
                                           generation](bool run) mutable {
    TLSendDone done;
    try {
      if (!run) _com_issue_error(E_FAIL);
      CSendFlow flow(suche, hits, *record, std::move(options));
      done.taskWarning = flow.Send().taskWarningShown;
    } catch (const _com_error& error) {
      done.failure = ServerFailureText(error);
    } catch (...) {
      done.failure = ServerFailureText(_com_error(E_FAIL));
    }
    done.problems = *problems;
    done.mail = std::move(*mail);
    zui::postAppMessage(self, WM_TL_SENT, generation, 0, std::make_unique<zui::PayloadOf<TLSendDone>>(std::move(done)));
  });
  if (!started) {
    zui::messageBox(this, ServerFailureText(_com_error(E_FAIL)), QString(), MB_OK | MB_ICONERROR);
    return;
  }
  m_sends.emplace(generation, std::move(pending));
}

void CZavTrefferListeDlg::OnSent(zui::AppMessage& message) {
  const auto found = m_sends.find(message.wParam);
  TLSendDone* done = message.payloadAs<TLSendDone>();
  if (found == m_sends.end() || !done) return;
  PendingSend pending = std::move(found->second);
  m_sends.erase(found);
  // Each box runs a loop of its own, under which a sign-out may take the
  // list down: what follows a box is left once the list has gone.
  const QPointer<CZavTrefferListeDlg> alive(this);
  for (const QString& problem : done->problems) {
    zui::messageBox(this, problem, QString(), MB_OK | MB_ICONSTOP);
    if (!alive) return;
  }
  if (!done->failure.isEmpty()) {
    zui::messageBox(this, done->failure, QString(), MB_OK | MB_ICONERROR);
    return;
  }
  if (done->mail && pending.suche) {
    // The mail of this send's hits, whatever the list holds by now.
    m_aTreffers = pending.hits;
    SendToEmailRecipients(pending.suche, *done->mail, pending.solveTaskOnDel);
  }
  if (done->taskWarning) {
    SendFlowOptions options = UserSendFlowOptions(GetRechercheType(), this);
    if (options.taskWarning) options.showTaskWarning();
  }
}

void CZavTrefferListeDlg::SendTabFolder() {
  // One send of the list at a time; a shortcut may fire the command while one is on its way.
  if (!m_sends.empty()) return;
  CSendData& record = AppSendData();
  record.Clear();
  bool confirmed = false;
  QString folder;
  try {
    if (runSendDialog) {
      confirmed = runSendDialog(record, true, kFolderCaller);
    } else {
      zui::ModalDialog<CDlgAblageSend> dialog(&record, kFolderSendMode, this, true, kFolderCaller);
      confirmed = dialog->Loaded() && dialog.Exec() == QDialog::Accepted;
      if (dialog.Gone()) return;
    }
    if (confirmed && parentWidget())
      zui::sendAppMessage(parentWidget(), WM_TL_TABFOLDER, reinterpret_cast<WPARAM>(&folder), 0);
  } catch (const _com_error& error) {
    const QPointer<CZavTrefferListeDlg> alive(this);
    zui::messageBox(this, ServerFailureText(error), {}, MB_OK | MB_ICONERROR);
    if (!alive) {
      record.Clear();
      return;
    }
  }
  // What the record names now is this send's; the record is free again at once.
  auto chosen = std::make_shared<CSendData>(record);
  record.Clear();
  CComPtr<IZavConnection> connection(Connection());
  if (folder.isEmpty() || GetRechercheType() != 5 || !connection) return;
  // The server sends the folder to each user: the list goes on answering
  // meanwhile, and its sends stay off until the answer has come. A refusal
  // the connection has told already (its error box); only a failure it has
  // not told comes back to be shown here.
  const WPARAM generation = ++m_sendGeneration;
  const HWND self = zui::windowId(this);
  const bool started = StartServerWork([connection, folder, chosen, self, generation] {
    TLSendDone done;
    try {
      SendAblageToRecipients(connection, folder, *chosen);
    } catch (const _com_error& error) {
      done.failure = ServerFailureText(error);
    } catch (...) {
      done.failure = ServerFailureText(_com_error(E_FAIL));
    }
    zui::postAppMessage(self, WM_TL_SENT, generation, 0, std::make_unique<zui::PayloadOf<TLSendDone>>(std::move(done)));
  });
  if (!started) {
    zui::messageBox(this, ServerFailureText(_com_error(E_FAIL)), QString(), MB_OK | MB_ICONERROR);
    return;
  }
  m_sends.emplace(generation, PendingSend{});
}

bool CZavTrefferListeDlg::OnSendCommand(UINT id) {
  const bool station = id >= FirstStation && id <= LastStation;
  if (!station && id != SendArticle && id != SendTo) return false;
  try {
    // Either send puts its hits on the search's one bulk selection, which a
    // folder work or a send under way still uses: held until they are done.
    if (FolderCommandsHeld()) return true;
    if (station) SendToStation(id);
    else SendSelection();
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), {}, MB_OK | MB_ICONERROR);
  }
  return true;
}

bool CZavTrefferListeDlg::OnUpdateSendCommand(zui::CmdUI& ui) {
  const UINT id = ui.m_nID;
  if (id >= FirstStation && id <= LastStation) {
    ui.Enable(id - FirstStation < m_aRecipientNames.size() && HasSelection() && !FolderCommandsHeld());
    return true;
  }
  if (id != SendArticle && id != SendTo) return false;
  // "Send article" and "Send to..." run the same send: both need the right to send hits on.
  const bool allowed = ConnectionFlag(&IZavConnection::get_m_SendNevoAblagenErlaubt);
  // One send of the list at a time: the search's bulk selection is the send's until it is done.
  ui.Enable(allowed && !FolderCommandsHeld() && HasSelection() && GetHostSuche() && GetRechercheType() != 2);
  return true;
}
