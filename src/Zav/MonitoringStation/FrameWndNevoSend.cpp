#include "MonitoringStation/FrameWndNevo.h"

#include "HitList/DlgList.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/StationJobs.h"
#include "Panes/ZavDialogBase.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/SendFlowSettings.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/Commands.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QLabel>

// The station's sends: its button bar and what it sends through.

namespace {

constexpr int kOptButtonFontSize = 120; // Prefs\NevoBtnFontSize

bool IsTaskHit(IZavTreffer* hit) {
  trefferTyp type = text;
  return hit && SUCCEEDED(hit->get_m_Typ(&type)) && (type == ZorbTaskResponsible || type == ZorbTaskInfo);
}

CComBSTR Bstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }

} // namespace

NevoBarHost CFrameWndNevo::MakeBarHost() {
  NevoBarHost bar;
  bar.kivEdition = m_host.kiv && m_host.kiv();
  bar.selection = [this] {
    nevo_bar::Selection selection;
    auto* list = dynamic_cast<CDlgList*>(ActiveListPane());
    if (!list) return selection;
    CZavTrefferListeDlg& dialog = list->ListDialog();
    selection.pane = nevo_bar::Selection::kList;
    selection.count = dialog.GetSelectedCount();
    // The loaded rows tell whether a task is among the selection; rows not
    // loaded yet are not fetched for it.
    for (const CComPtr<IZavTreffer>& hit : dialog.CollectedTreffer()) selection.taskSelected |= IsTaskHit(hit);
    if (const Page* page = ShownPage()) selection.completeList = page->kind == 3;
    return selection;
  };
  bar.showStatus = [this](const QString& text) {
    if (m_panes[0]) m_panes[0]->setText(text);
  };
  bar.send = [this](const NevoReceiver& receiver, int type, bool ctrl) { SendToReceiver(receiver, type, ctrl); };
  bar.runListCommand = [this](UINT id) {
    auto* list = dynamic_cast<CDlgList*>(ActiveListPane());
    return list && list->ListDialog().onCommand(id);
  };
  bar.listCommandEnabled = [this](UINT id) {
    auto* list = dynamic_cast<CDlgList*>(ActiveListPane());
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
  bar.option = [this](int id) { return NevoOption(id); };
  bar.fontSize = [this] {
    const DWORD size = m_host.getOption ? m_host.getOption(kOptButtonFontSize) : 0;
    return size ? static_cast<int>(size) : 12;
  };
  if (m_host.settingsStore) {
    if (CUserSettingsStore* station = m_host.settingsStore(1)) m_stationButtons = std::make_unique<CNevoButtonSettings>(*station);
    if (CUserSettingsStore* user = m_host.settingsStore(0)) m_userButtons = std::make_unique<CNevoButtonSettings>(*user);
  }
  bar.stores = {m_stationButtons.get(), m_userButtons.get(), bar.kivEdition};
  return bar;
}

void CFrameWndNevo::SendToReceiver(const NevoReceiver& receiver, int type, bool ctrl) {
  CSendData& record = AppSendData();
  record.AddReceiver(receiver);
  record.m_nTarget = type;
  record.SetNoShift(!QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
  // Ctrl at the click asks for the send dialog first; the station's own
  // dialog is not reachable from here yet, so the send goes directly.
  (void)ctrl;
  SendFromActivePane(record);
}

void CFrameWndNevo::SendFromActivePane(CSendData& record) {
  auto* list = dynamic_cast<CDlgList*>(ActiveListPane());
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
  QPointer<CZavTrefferListeDlg> guard(&dialog);
  dialog.WithScopeTreffer(1, [this, guard, suche, taken, options]() mutable {
    if (!guard || guard->CollectSelectedList(1, true, false, true, nullptr) <= 0) return;
    std::vector<CComPtr<IZavTreffer>> hits = guard->CollectedTreffer();
    const bool mail = taken->GetEntryCount(kTargetEmail, 0) > 0;
    const bool others = taken->GetEntryCount(kTargetNevo, 0) > 0 || taken->GetEntryCount(kTargetZav, 0) > 0 ||
                        taken->GetEntryCount(kTargetZorb, 0) > 0;
    if (mail && !others) {
      // The station's mail account sends the mail on the list's worker,
      // which reports its own failures.
      guard->SendToEmailRecipients(suche, *taken, options.solveTaskOnDel);
      return;
    }
    CComPtr<IZavNevoConnection> connection = m_session.Connection();
    if (!connection) return;
    ++m_sendsInFlight;
    AskStation<NevoSendOutcome>(m_session.Jobs(), zui::windowId(this), WM_NEVO_SENT, m_generation,
                                [connection, suche, hits = std::move(hits), taken, options]() mutable {
                                  CPollerLockScope lock(connection);
                                  CSendFlow flow(suche, hits, *taken, std::move(options));
                                  flow.Prepare();
                                  const SendFlowResult result = flow.Send();
                                  return NevoSendOutcome{static_cast<int>(hits.size()), result.taskWarningShown};
                                });
  });
}

void CFrameWndNevo::OnSent(zui::AppMessage& message) {
  if (m_sendsInFlight > 0) --m_sendsInFlight;
  auto* result = CurrentResult<NevoSendOutcome>(message, m_generation);
  if (!result) return;
  if (result->Failed()) {
    zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
    return;
  }
  if (result->value.taskWarning) {
    SendFlowOptions options = UserSendFlowOptions(8, this);
    if (options.taskWarning) options.showTaskWarning();
  }
  if (m_bar) m_bar->UpdateButtonStates();
}
