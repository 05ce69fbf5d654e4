#include "MonitoringStation/FrameWndNevo.h"

#include "HitList/Shared/HitListPane.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "FrameManager/StationTextPane.h"
#include "Panes/ZavDialogBase.h"
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/Dialogs/DlgNevoSendOptions.h"
#include "MonitoringStation/Dialogs/NevoSendDlg.h"
#include "MonitoringStation/Editorial/DlgZorbFolders.h"
#include "MonitoringStation/Editorial/DlgZorbFoldersPopup.h"
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "Send/RecipientSource.h"
#include "Send/RegionalRecipients.h"
#include "MonitoringStation/StationHeldJobs.h"
#include "MonitoringStation/StationJobs.h"
#include "Panes/ZavDialogBase.h"
#include "Send/EditorialHandOver.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/SendFlowSettings.h"
#include "Send/ZorbExport.h"
#include "app/procedures/SearchSelectionHold.h"
#include "app/settings/UserSettingsStore.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/AppMessage.h"
#include "uikit/Commands.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QApplication>
#include <QLabel>

// The station's sends: its button bar and what it sends through.

namespace {
// The list command of the bar's delete buttons.
constexpr UINT kBarListDelete = 33297;
constexpr UINT kBarListPrint = 32793;
constexpr UINT kNevoZorbCaption = 26180; // "ZORB-Export:"

// The message text when it has the keyboard, else null.
CZavDialogBase* FocusedText(CZavDialogBase* text) {
  QWidget* focus = QApplication::focusWidget();
  return text && focus && (focus == text || text->isAncestorOf(focus)) ? text : nullptr;
}

// Whether the text shows a hit.
bool ShowsTreffer(CZavDialogBase* text) {
  auto* pane = PaneAs<ITextPane>(text);
  return pane && pane->HasTreffer();
}


constexpr int kOptButtonFontSize = 120; // Prefs\NevoBtnFontSize

bool IsTaskHit(IZavTreffer* hit) {
  trefferTyp type = text;
  return hit && SUCCEEDED(hit->get_m_Typ(&type)) && (type == ZorbTaskResponsible || type == ZorbTaskInfo);
}

CComBSTR Bstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }

constexpr int kPaneTaskList = 8;

// Runner only. The task list's hits that went to the editorial program carry
// its local status with the user's name, as a send names its recipients.
// Empty, or the text of a failure the connection did not tell.
QString MarkAddedToZorb(IZavConnection* main, IZavNevoConnection* station, IZavSuche* suche,
                        const std::vector<CComPtr<IZavTreffer>>& hits) {
  try {
    CComBSTR user;
    zav::com::Check(main->get_m_LastUsername(&user));
    CPollerLockScope lock(station);
    zav::com::Check(suche->ClearSelectedTL());
    for (const CComPtr<IZavTreffer>& hit : hits)
      if (hit) zav::com::Check(suche->AddTrefferSelectedTL(hit));
    zav::com::Check(suche->ClearNevoRecipientList());
    zav::com::Check(suche->AddNevoRecipientList(user));
    // A status the server refused has been told by the connection.
    const HRESULT marked = suche->SetNevoStatusSelectedTL(ESVersendetZorbLokal, CComBSTR(u""));
    suche->ClearSelectedTL();
    suche->ClearNevoRecipientList();
    if (marked != kZavRefusedTold) zav::com::Check(marked);
    return {};
  } catch (const _com_error& error) {
    const CString& text = error.Description().IsEmpty() ? error.ErrorMessage() : error.Description();
    return QString::fromStdU16String(std::u16string(text.str()));
  }
}

} // namespace

NevoBarHost CFrameWndNevo::MakeBarHost() {
  NevoBarHost bar;
  bar.kivEdition = m_host.kiv && m_host.kiv();
  bar.selection = [this] {
    nevo_bar::Selection selection;
    auto* list = dynamic_cast<CHitListPane*>(ActiveListPane());
    if (!list) return selection;
    CZavTrefferListeDlg& dialog = list->ListDialog();
    selection.pane = nevo_bar::Selection::kList;
    selection.count = dialog.GetSelectedCount();
    // The loaded rows tell whether a task is among the selection; rows not
    // loaded yet are not fetched for it.
    for (const CComPtr<IZavTreffer>& hit : dialog.CollectedTreffer()) selection.taskSelected |= IsTaskHit(hit);
    // Any selected hit can go to the editorial program: tasks and pictures as files, others through the service.
    selection.canOpenInZorb = selection.count > 0 && m_session.Main() != nullptr;
    selection.completeList = m_view && m_view->ShowsCompleted();
    return selection;
  };
  bar.showStatus = [this](const QString& text) {
    if (m_panes[0]) m_panes[0]->setText(text);
  };
  bar.send = [this](const NevoReceiver& receiver, int type, bool ctrl) { SendToReceiver(receiver, type, ctrl); };
  bar.openSendDialog = [this] {
    CSendData& record = AppSendData();
    record.Clear();
    record.m_nTarget = kTargetNevo;
    OpenSendDialog(record);
  };
  bar.exportToZorb = [this] { ExportSelectionToZorb(); };
  bar.isStationList = [this](HWND window) {
    QWidget* widget = zui::windowFromId(window);
    if (!widget || !m_view) return false;
    for (QWidget* list : m_view->AllListWidgets())
      if (list && (list == widget || list->isAncestorOf(widget))) return true;
    return false;
  };
  // The folder tree is read where every other server call of the station runs.
  bar.loadZorbFolders = [this](HWND window, UINT message, unsigned generation, bool refresh) {
    CComPtr<IZavNevoConnection> station = m_session.Connection();
    if (!station) return false;
    return AskStation<ZorbFolderList>(m_session.Jobs(), window, message, generation,
                                      [station, refresh] { return ReadZorbFolders(station, refresh); });
  };
  bar.sendToZorbFolder = [this](const QString& folderId) {
    CSendData& record = AppSendData();
    record.Clear();
    record.m_nTarget = kTargetZorb;
    record.AddZorbFolder(folderId);
    record.SetZorbFolderTargets(true);
    SendFromActivePane(record);
  };
  // The selection goes as mail through the station's mail account once the
  // addresses are entered.
  bar.openEmailDialog = [this] {
    CSendData& record = AppSendData();
    record.Clear();
    record.m_nTarget = kTargetEmail;
    OpenSendDialog(record);
  };
  bar.runListCommand = [this](UINT id) {
    // With the message text in front, the bar's delete is the text's: its message into the completed folder.
    auto* text = PaneAs<IStationTextPane>(FocusedText(ShownTextPane()));
    if (text && id == kBarListDelete) return text->DeleteMessage();
    // Its print is the shown message's, through the list that holds it.
    if (text && id == kBarListPrint && ShowsTreffer(FocusedText(ShownTextPane()))) return text->PrintWithSetup(nullptr);
    auto* list = dynamic_cast<CHitListPane*>(ActiveListPane());
    return list && list->ListDialog().onCommand(id);
  };
  bar.listCommandEnabled = [this](UINT id) {
    CZavDialogBase* text = FocusedText(ShownTextPane());
    if (text && (id == kBarListDelete || id == kBarListPrint) && ShowsTreffer(text)) return true;
    if (text && id == kBarListDelete) return false;
    auto* list = dynamic_cast<CHitListPane*>(ActiveListPane());
    if (!list) return false;
    zui::CmdUI ui(id);
    return list->ListDialog().onUpdateCommand(ui) && ui.enabled();
  };
  // Polling changes take the poller's list lock and ask the server: on the runner.
  bar.clearPolling = [this] {
    if (CComPtr<IZavNevoConnection> station = m_session.Connection())
      m_session.Jobs().Post([station] { station->ClearUserPolling(); });
  };
  bar.addPolling = [this](const QString& key, int editorType) {
    if (CComPtr<IZavNevoConnection> station = m_session.Connection())
      m_session.Jobs().Post([station, key, editorType] {
        station->AddUserPolling(Bstr(key), static_cast<RecipientEditorTyp>(editorType));
      });
  };
  bar.removePolling = [this](const QString& key, int editorType) {
    if (CComPtr<IZavNevoConnection> station = m_session.Connection())
      m_session.Jobs().Post([station, key, editorType] {
        station->RemoveUserPolling(Bstr(key), static_cast<RecipientEditorTyp>(editorType));
      });
  };
  // The middleware's cache of the polled states: no server call.
  bar.userOnline = [this](const QString& key, int editorType) -> LONG {
    LONG online = 0;
    if (IZavNevoConnection* station = m_session.Connection())
      station->get_m_UserOnline(Bstr(key), static_cast<RecipientEditorTyp>(editorType), &online);
    return online;
  };
  bar.option = [this](int id) { return BarOption(id); };
  bar.regionPicture = [this](const QString& address) { return m_view ? m_view->RegionBitmapOf(address) : 0; };
  bar.uniqueButtons = CRegistry::GetPrivateProfileLong(u"NEVO", u"UNIQUE_BUTTONS", 1) == 1;
  bar.fontSize = [this] {
    const DWORD size = m_host.getOption ? m_host.getOption(kOptButtonFontSize) : 0;
    return size ? static_cast<int>(size) : 12;
  };
  if (m_host.settingsStore) {
    if (CUserSettingsStore* station = m_host.settingsStore(1)) m_stationButtons = std::make_unique<CNevoButtonSettings>(*station);
    if (CUserSettingsStore* user = m_host.settingsStore(0)) m_userButtons = std::make_unique<CNevoButtonSettings>(*user, m_session.UserWrites());
  }
  bar.stores = {m_stationButtons.get(), m_userButtons.get(), bar.kivEdition};
  bar.menus.chooseReceiver = [this](const NevoReceiver& preset, int type, std::function<void(const NevoReceiver&, int)> done) {
    ChooseReceiver(preset, type, std::move(done));
  };
  bar.menus.setting = [this](int id) -> long { return m_host.getOption ? static_cast<long>(m_host.getOption(id)) : 0; };
  // An editorial folder's path from the tree the editorial button's list holds.
  bar.menus.folderPath = [this](const QString& id) {
    CNevoButtonDropDown* zorb = m_bar ? m_bar->ZorbButton() : nullptr;
    if (!zorb || !zorb->FolderPopup()) return QString();
    const CDlgZorbFolders& folders = zorb->FolderPopup()->Folders();
    for (int i = 0; const ZorbFolderEntry* folder = folders.Folder(i); ++i)
      if (folder->id == id) return folder->path;
    return QString();
  };
  return bar;
}

// The active list's selection to the editorial program: tasks and pictures
// as files in its import folder, other messages through the export service,
// all on the runner; the window starts and raises the program afterwards.
void CFrameWndNevo::ExportSelectionToZorb() {
  auto* list = dynamic_cast<CHitListPane*>(ActiveListPane());
  CComPtr<IZavConnection> main = m_session.Main();
  if (!list || !main) return;
  CZavTrefferListeDlg& dialog = list->ListDialog();
  if (dialog.CollectSelectedList(1, true, true, false, nullptr) <= 0) return;
  ZorbExportSettings settings = ZorbExportSettings::FromProgram(m_host.kiv && m_host.kiv(), true, dialog.OwnStationShortcut());
  settings.deferStart = true;
  // The task list's hits are the station's work: others may have had them.
  const bool taskList = dialog.GetRechercheType() == kPaneTaskList;
  CComPtr<IZavSuche> suche = taskList ? dialog.GetHostSuche() : nullptr;
  std::vector<CComPtr<IZavTreffer>> hits = dialog.CollectedTreffer();
  CheckHandledThen(suche, hits, [this, main, suche, hits, settings] {
    CComPtr<IZavNevoConnection> station = m_session.Connection();
    ++m_zorbInFlight;
    auto job = [main, station, suche, hits, settings] {
      CZorbExport exporter(settings);
      const bool exported = exporter.ExportHits(main, std::vector<IZavTreffer*>(hits.begin(), hits.end()), nullptr, ZEKAdd);
      NevoZorbOutcome outcome{exporter.m_errors, exporter.m_startWanted, {}, {}};
      if (exported && exporter.m_errors.isEmpty() && suche && station) {
        if (const QString error = MarkAddedToZorb(main, station, suche, hits); !error.isEmpty()) outcome.errors << error;
      }
      return outcome;
    };
    // The task list's marking puts the hits on its search's selection: under
    // the search's hold, so no other work on that list swaps them.
    const bool posted =
        suche ? AskStationHeld<NevoZorbOutcome>(m_session.Jobs(), suche, zui::windowId(this), WM_NEVO_ZORB_EXPORTED,
                                                m_generation, std::move(job))
              : AskStation<NevoZorbOutcome>(m_session.Jobs(), zui::windowId(this), WM_NEVO_ZORB_EXPORTED, m_generation,
                                            std::move(job));
    if (!posted) --m_zorbInFlight;
  });
}

bool CFrameWndNevo::AddHitToZorb(IZavTreffer* hit, std::function<void(const QString& station)> added) {
  if (!hit || !m_session.Main()) return false;
  CComPtr<IZavTreffer> held(hit);
  CComPtr<IZavSuche> suche;
  if (FAILED(hit->get_m_Suche(&suche))) suche.Release();
  CheckHandledThen(suche, {held}, [this, held, added = std::move(added)]() mutable {
    ExportHitToZorb(held, ZEKAdd, std::move(added));
  });
  return true;
}

// Which fixed buttons show and how the send buttons are arranged are the
// user's own settings, which the options' button page writes; the buttons'
// saturation is the station's. Read from the station's store, a hidden
// button came back and the arrangement never changed.
LONG CFrameWndNevo::BarOption(int id) const {
  if (nevo_bar::IsUserBarOption(id) && m_host.settingsStore) {
    if (CUserSettingsStore* user = m_host.settingsStore(0)) {
      try {
        return user->Get_NevoOption(id);
      } catch (const _com_error&) {
        try {
          return user->Get_NevoOption(id, true);
        } catch (const _com_error&) {
          return 0;
        }
      }
    }
  }
  return NevoOption(id);
}

void CFrameWndNevo::CheckHandledThen(CComPtr<IZavSuche> search, std::vector<CComPtr<IZavTreffer>> hits,
                                     std::function<void()> proceed) {
  const bool ask = !m_host.getOption || m_host.getOption(kOptionCheckStationsHandled) != 0;
  if (!ask || !search || hits.empty()) {
    proceed();
    return;
  }
  // Counted as an export: the hand-over is under way from here on.
  ++m_zorbInFlight;
  // The check puts the hits on the search's selection to ask the server:
  // under the search's hold, as every work on that selection.
  const bool posted = AskStationHeld<NevoHandledCheck>(
      m_session.Jobs(), search, zui::windowId(this), WM_NEVO_ZORB_CHECKED, m_generation,
      [search, hits = std::move(hits), proceed = std::move(proceed)] {
        return NevoHandledCheck{ReadStationsHandled(search, std::vector<IZavTreffer*>(hits.begin(), hits.end())), proceed};
      });
  if (!posted) --m_zorbInFlight;
}

void CFrameWndNevo::OnZorbChecked(zui::AppMessage& message) {
  auto* result = CurrentResult<NevoHandledCheck>(message, m_generation);
  if (!result) {
    if (m_zorbInFlight > 0) --m_zorbInFlight;
    return;
  }
  if (result->Failed()) {
    if (m_zorbInFlight > 0) --m_zorbInFlight;
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  const int answer = ConfirmHandledByStations(result->value.handled, this, [this] {
    if (m_host.putOption) m_host.putOption(kOptionCheckStationsHandled, 0);
  });
  if (answer == IDOK && result->value.proceed) result->value.proceed();
  // After the hand-over's own count: the window never looks idle in between.
  if (m_zorbInFlight > 0) --m_zorbInFlight;
}

bool CFrameWndNevo::ExportHitToZorb(IZavTreffer* hit, int kind, std::function<void(const QString& station)> added) {
  CComPtr<IZavConnection> main = m_session.Main();
  if (!hit || !main) return false;
  auto* list = dynamic_cast<CHitListPane*>(ActiveListPane());
  const QString station = list ? list->ListDialog().OwnStationShortcut() : QString();
  ZorbExportSettings settings = ZorbExportSettings::FromProgram(m_host.kiv && m_host.kiv(), true, station);
  settings.deferStart = true;
  ++m_zorbInFlight;
  const bool posted = AskStation<NevoZorbOutcome>(
      m_session.Jobs(), zui::windowId(this), WM_NEVO_ZORB_EXPORTED, m_generation,
      [main, held = CComPtr<IZavTreffer>(hit), settings, kind, added = std::move(added), station] {
        CZorbExport exporter(settings);
        const bool exported = exporter.ExportHits(main, {held.p}, nullptr, static_cast<ZorbExportKind>(kind));
        NevoZorbOutcome outcome{exporter.m_errors, exporter.m_startWanted, {}, {}};
        // Only a hit that went there is marked so; the callback runs on the window's thread.
        if (exported && exporter.m_errors.isEmpty()) {
          outcome.added = added;
          outcome.station = station;
        }
        return outcome;
      });
  if (!posted) --m_zorbInFlight;
  return posted;
}

void CFrameWndNevo::OnZorbExported(zui::AppMessage& message) {
  if (m_zorbInFlight > 0) --m_zorbInFlight;
  auto* result = CurrentResult<NevoZorbOutcome>(message, m_generation);
  if (!result) return;
  if (result->Failed()) {
    // The box says which command failed, before the middleware's reason.
    zui::messageBox(this, zui::loadString(kNevoZorbCaption) + u' ' + result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  if (result->value.start) CZorbExport(ZorbExportSettings::FromProgram(false, true, QString())).StartAndFocusZorb();
  for (const QString& error : result->value.errors) zui::messageBox(this, error, QString(), MB_OK | MB_ICONSTOP);
  if (result->value.added) result->value.added(result->value.station);
}

void CFrameWndNevo::SendToReceiver(const NevoReceiver& receiver, int type, bool ctrl) {
  CSendData& record = AppSendData();
  record.AddReceiver(receiver);
  record.m_nTarget = type;
  record.SetNoShift(!QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
  // Ctrl at the click asks for the send dialog first; the option that would
  // ask at every click is the program's lists', not the bar's.
  record.SetSendDialog(ctrl);
  if (PrepareSendRecipients(record) == SendRecipients::DialogWanted) OpenSendDialog(record);
  else SendFromActivePane(record);
}

void CFrameWndNevo::OpenSendDialog(CSendData& record, QWidget* pane) {
  IZavNevoConnection* station = m_session.Connection();
  if (!station || m_sendDialog || m_dialogRecord) {
    record.Clear();
    return;
  }
  m_dialogRecord = std::make_shared<CSendData>(record);
  m_dialogPane = pane ? pane : ActiveListPane();
  record.Clear();
  CComPtr<IZavConnection> main = m_session.Main();
  CComPtr<IZavNevoConnection> connection = station;
  AskStation<NevoSendDirectory>(m_session.Jobs(), zui::windowId(this), WM_NEVO_SEND_DIRECTORY, m_generation,
                                [main, connection] {
                                  NevoSendDirectory directory;
                                  if (main) {
                                    std::unique_ptr<IRecipientSource> source = MakeConnectionRecipientSource(main, connection);
                                    directory.users = source->Users();
                                    // The stations are recipients of their own kind, named by their description.
                                    for (const StationRecord& station : source->Stations()) {
                                      RecipientRecord record;
                                      record.benutzername = station.benutzername;
                                      record.displayBenutzername =
                                          station.beschreibung.isEmpty() ? station.kuerzel : station.beschreibung;
                                      record.kuerzel = station.kuerzel;
                                      record.userTyp = 1;
                                      directory.users.push_back(record);
                                    }
                                  }
                                  LONG notes = 0;
                                  if (SUCCEEDED(connection->get_m_NrOfNoteChecks(&notes))) {
                                    for (LONG i = 0; i < std::min<LONG>(notes, 100); ++i) {
                                      CComBSTR check, note;
                                      connection->get_m_NoteCheckBoxText(i, &check);
                                      connection->get_m_NoteCheckNoteText(i, &note);
                                      directory.standardNotes.emplace_back(
                                          QString::fromStdU16String(std::u16string(check.view())),
                                          QString::fromStdU16String(std::u16string(note.view())));
                                    }
                                  }
                                  return directory;
                                });
}

void CFrameWndNevo::OnSendDirectory(zui::AppMessage& message) {
  std::shared_ptr<CSendData> record = std::move(m_dialogRecord);
  auto* result = CurrentResult<NevoSendDirectory>(message, m_generation);
  if (!result || !record) return;
  if (result->Failed()) {
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  NevoSendDlgEnvironment env;
  env.kiv = m_host.kiv && m_host.kiv();
  env.users = result->value.users;
  env.standardNotes = result->value.standardNotes;
  env.regions = RegionalRecipientsFrom(m_view ? m_view->RegionMap() : std::map<QString, int>{});
  // A station is named by its description or its short name.
  env.findStation = [users = env.users](const QString& entry) {
    for (const RecipientRecord& user : users)
      if (user.userTyp == 1 && !user.kuerzel.isEmpty() &&
          (user.displayBenutzername == entry || user.kuerzel.compare(entry, Qt::CaseInsensitive) == 0))
        return user.kuerzel;
    return QString();
  };
  CComPtr<IZavConnection> main = m_session.Main();
  env.storeEmail = [this, main](const QString& address) {
    if (main) m_session.Jobs().Post([main, address] { main->AddRecipientUserEMail(Bstr(address)); });
  };
  zui::ModalDialog<CNevoSendDlg> dialog(std::move(env), this);
  m_sendDialog = dialog.get();
  dialog->SetSendData(record.get());
  const bool confirmed = dialog.Exec() == QDialog::Accepted;
  dialog.Discard();
  auto* pane = dynamic_cast<CZavDialogBase*>(m_dialogPane.data());
  m_dialogPane = nullptr;
  if (!confirmed || !pane) return;
  // The dialog named the recipients: the send asks for it no more.
  record->SetSendDialog(false);
  PrepareSendRecipients(*record);
  SendFromPane(*record, pane);
}

void CFrameWndNevo::ChooseReceiver(const NevoReceiver& preset, int type, std::function<void(const NevoReceiver&, int)> done) {
  CComPtr<IZavNevoConnection> station = m_session.Connection();
  CComPtr<IZavConnection> main = m_session.Main();
  if (!station || !main || m_receiverChoice) return;
  m_receiverChoice = PendingReceiverChoice{preset, type, std::move(done)};
  const bool kiv = m_host.kiv && m_host.kiv();
  AskStation<NevoSendOptionsSource>(m_session.Jobs(), zui::windowId(this), WM_NEVO_SEND_OPTIONS, m_generation,
                                    [main, station, kiv] {
                                      NevoSendOptionsSource source;
                                      source.users = MakeConnectionRecipientSource(main, station)->Users();
                                      CComBSTR own;
                                      zav::com::Check(station->get_m_Benutzername(&own));
                                      source.ownStation = QString::fromStdU16String(std::u16string(own.view()));
                                      if (kiv) source.zorbFolders = ReadZorbFolders(station, false).folders;
                                      return source;
                                    });
}

void CFrameWndNevo::OnSendOptionsSource(zui::AppMessage& message) {
  std::optional<PendingReceiverChoice> choice = std::move(m_receiverChoice);
  m_receiverChoice.reset();
  auto* result = CurrentResult<NevoSendOptionsSource>(message, m_generation);
  if (!result || !choice) return;
  if (result->Failed()) {
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  NevoSendOptionsEnvironment env;
  env.users = std::move(result->value.users);
  env.ownStation = result->value.ownStation;
  env.zorbFolders = std::move(result->value.zorbFolders);
  env.regions = RegionalRecipientsFrom(m_view ? m_view->RegionMap() : std::map<QString, int>{});
  env.editorsNeeded = static_cast<int>(CRegistry::GetPrivateProfileLong(u"USERTYPE", u"RECIPIENTEDITORSNEEDED", 3));
  env.kiv = m_host.kiv && m_host.kiv();
  env.storeLastType = [this](int type) {
    if (m_host.putOption) m_host.putOption(nevo_menu::kOptionLastRecipientType, static_cast<DWORD>(type));
  };
  zui::ModalDialog<CDlgNevoSendOptions> dialog(std::move(env), this);
  dialog->SetSelectedRecipient(choice->preset);
  dialog->SetRecipientType(choice->type);
  const bool confirmed = dialog->DoModal() == IDOK;
  if (dialog.Gone()) return;
  const NevoReceiver receiver = dialog->Result();
  const int type = dialog->GetRecipientType();
  dialog.Discard();
  if (confirmed && choice->done) choice->done(receiver, type);
}

void CFrameWndNevo::SendFromActivePane(CSendData& record) { SendFromPane(record, m_view ? m_view->SendingPane() : nullptr); }

void CFrameWndNevo::SendFromPane(CSendData& record, CZavDialogBase* pane) {
  if (pane && PaneAs<IStationTextPane>(pane)) return SendShownMessage(record, *pane);
  auto* list = dynamic_cast<CHitListPane*>(pane);
  IZavNevoConnection* station = m_session.Connection();
  if (!list || !station) {
    record.Clear();
    return;
  }
  CZavTrefferListeDlg& dialog = list->ListDialog();
  CComPtr<IZavSuche> suche = dialog.GetHostSuche();
  if (!suche || !dialog.HasSelection()) {
    record.Clear();
    return;
  }
  // What the record names now is this send's; the record is free again at once.
  auto taken = std::make_shared<CSendData>(record);
  record.Clear();
  SendFlowOptions options = UserSendFlowOptions(dialog.GetRechercheType(), this);
  // The warning about tasks sent to colleagues is shown when the result arrives.
  options.showTaskWarning = [] { return true; };
  const bool mail = taken->GetEntryCount(kTargetEmail, 0) > 0;
  const bool others = taken->GetEntryCount(kTargetNevo, 0) > 0 || taken->GetEntryCount(kTargetZav, 0) > 0 ||
                      taken->GetEntryCount(kTargetZorb, 0) > 0;
  // Only a send the editorial system takes part in needs its settings (the
  // settings file's entries and the own station asked of the connection):
  // a send to stations alone posts its job without them.
  const bool kiv = m_host.kiv && m_host.kiv();
  const bool editorial = taken->GetEntryCount(kTargetZorb, 0) > 0 || taken->GetEntryCount(kTargetZav, 0) > 0;
  const ZorbExportSettings zorb =
      editorial ? ZorbExportSettings::FromProgram(kiv, true, dialog.OwnStationShortcut()) : ZorbExportSettings{};
  // A station list's selection is taken as it stands: its loaded rows by
  // their hits, the others by index, fetched by the send's job on the
  // runner. Nothing waits for a load of the rows here first, as long as no
  // other work on the search is ahead of the send: then the rows' places
  // still name the hits the user chose, and the send holds the search from
  // here on, so no work can move hits before its job has fetched them.
  if (auto* stationList = dynamic_cast<CNevoTrefferListeDlg*>(&dialog); stationList && !(mail && !others)) {
    NevoSelection selection = stationList->CaptureSelection();
    if (selection.Empty()) return;
    if (!stationList->JobInFlight()) {
      const selectionhold::Tried tried = PostSend(suche, taken, options, zorb, [suche, selection] {
        std::vector<CComPtr<IZavTreffer>> hits;
        for (auto& [index, hit] : NevoSelectionTreffer(suche, selection)) hits.push_back(std::move(hit));
        return hits;
      }, true);
      if (tried != selectionhold::Tried::Held) return;
    }
    // A work ahead (the list's own move, another window's) may move hits out
    // and renumber the rows: the send takes the hits chosen now, loading the
    // rows that have none first.
    if (selection.unloaded.empty()) {
      std::vector<CComPtr<IZavTreffer>> hits;
      for (auto& [index, hit] : selection.loaded) hits.push_back(std::move(hit));
      PostSend(suche, taken, std::move(options), zorb, [hits = std::move(hits)] { return hits; }, false);
      return;
    }
  }
  QPointer<CZavTrefferListeDlg> guard(&dialog);
  dialog.WithScopeTreffer(1, [this, guard, suche, taken, options, zorb, mail, others]() mutable {
    if (!guard || guard->CollectSelectedList(1, true, false, true, nullptr) <= 0) return;
    std::vector<CComPtr<IZavTreffer>> hits = guard->CollectedTreffer();
    if (mail && !others) {
      // The station's mail account sends the mail on the list's worker,
      // which reports its own failures.
      guard->SendToEmailRecipients(suche, *taken, options.solveTaskOnDel);
      return;
    }
    PostSend(suche, taken, std::move(options), zorb, [hits = std::move(hits)] { return hits; }, false);
  });
}

selectionhold::Tried CFrameWndNevo::PostSend(CComPtr<IZavSuche> suche, std::shared_ptr<CSendData> taken,
                                             SendFlowOptions options, const ZorbExportSettings& zorb,
                                             std::function<std::vector<CComPtr<IZavTreffer>>()> hitsOf, bool onlyIfFree) {
  CComPtr<IZavNevoConnection> connection = m_session.Connection();
  if (!connection || !suche) return selectionhold::Tried::NoThread;
  CComPtr<IZavConnection> main = m_session.Main();
  const HWND window = zui::windowId(this);
  const unsigned generation = m_generation;
  // The send puts its hits on the search's one selection: under the
  // search's hold, on the runner, where the poller lock can be had.
  selectionhold::Work work = [connection, main, suche, hitsOf = std::move(hitsOf), taken, options, zorb, window,
                              generation](bool run) mutable {
    StationResult<NevoSendOutcome> result;
    result.generation = generation;
    try {
      if (!run) _com_issue_error(E_FAIL); // its turn came with the runner finishing
      NevoSendOutcome& outcome = result.value;
      // Messages for the editorial system go through its export service
      // here on the runner, as every sender hands them over; the refusals
      // are shown by the window.
      auto problems = std::make_shared<QStringList>();
      options.handOverToZorb = EditorialHandOver(main, zorb, taken, problems);
      CPollerLockScope lock(connection);
      std::vector<CComPtr<IZavTreffer>> hits = hitsOf();
      if (!hits.empty()) {
        CSendFlow flow(suche, hits, *taken, std::move(options));
        flow.Prepare();
        const SendFlowResult sent = flow.Send();
        outcome.hits = static_cast<int>(hits.size());
        outcome.taskWarning = sent.taskWarningShown;
        outcome.errors = *problems;
      }
    } catch (...) {
      result.error = station_jobs::ErrorText(std::current_exception());
    }
    zui::postAppMessage(window, WM_NEVO_SENT, generation, 0,
                        std::make_unique<zui::PayloadOf<StationResult<NevoSendOutcome>>>(std::move(result)));
  };
  const selectionhold::Launch runner = m_session.Jobs().Launcher();
  IZavSuche* const held = suche;
  selectionhold::Tried tried = selectionhold::Tried::Started;
  if (onlyIfFree) tried = selectionhold::TryRunOn(held, runner, std::move(work));
  else if (!selectionhold::RunOn(held, runner, std::move(work))) tried = selectionhold::Tried::NoThread;
  if (tried == selectionhold::Tried::Started) ++m_sendsInFlight;
  else if (tried == selectionhold::Tried::NoThread)
    zui::messageBox(this, station_jobs::ErrorText(std::make_exception_ptr(_com_error(E_FAIL))), {}, MB_OK | MB_ICONERROR);
  return tried;
}

void CFrameWndNevo::OnSent(zui::AppMessage& message) {
  if (m_sendsInFlight > 0) --m_sendsInFlight;
  auto* result = CurrentResult<NevoSendOutcome>(message, m_generation);
  if (!result) return;
  if (result->Failed()) {
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  for (const QString& error : result->value.errors) zui::messageBox(this, error, QString(), MB_OK | MB_ICONSTOP);
  if (result->value.taskWarning) {
    SendFlowOptions options = UserSendFlowOptions(8, this);
    if (options.taskWarning) options.showTaskWarning();
  }
  if (m_bar) m_bar->UpdateButtonStates();
}
