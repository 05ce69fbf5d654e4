// Sending the shown hit on from the full-text pane: the send dialog names
// the recipients, the send flow takes the hit to them on a worker, and the
// pane shows what the worker could not do once its answer has come.
#include "Message/DlgText.h"

#include "Message/MessageServices.h"
#include "Send/DlgAblageSend.h"
#include "Send/EditorialHandOver.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/SendFlowSettings.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPointer>

#include <memory>

namespace {

// What the send on the worker leaves to the pane.
struct TextSendDone {
  QString failure; // the send failed and the connection has not told why
  QStringList problems; // refusals of the editorial hand-over, shown one by one
  bool taskWarning = false;
  bool mailNotSent = false; // e-mail recipients were named: the pane has no mail step
};

constexpr UINT kEmailSendFailed = 901;
constexpr int kPaneMonitoring = 8;

QString FailureText(const _com_error& error) {
  // The middleware's own description when it gave one, else the code's text.
  const CString& text = error.Description().IsEmpty() ? error.ErrorMessage() : error.Description();
  return QString::fromStdU16String(std::u16string(text.str()));
}

} // namespace

bool CDlgText::SendTreffer(IZavTreffer* given) {
  // One send of the pane's at a time: the search's bulk selection is the send's until it is done.
  if (m_sendPending) return false;
  // The pane holds the hit for the whole send, whatever the display does meanwhile.
  CComPtr<IZavTreffer> hit(given);
  if (!hit) hit = CComQIPtr<IZavTreffer>(m_hit.get());
  if (!hit) return false;
  // Whoever asks, the hit goes on only for a user who may send hits on.
  IZavConnection* connection = MessageServices().Connection();
  LONG allowed = 0;
  if (!connection || FAILED(connection->get_m_SendNevoAblagenErlaubt(&allowed)) || !allowed) return false;
  try {
    CComPtr<IZavSuche> search;
    if (FAILED(hit->get_m_Suche(&search)) || !search) return false;
    const int mode = static_cast<int>(GetDisplayMode());
    CSendData& record = AppSendData();
    SendFlowOptions options = UserSendFlowOptions(mode, this);
    CSendFlow flow(search, {hit}, record, options);
    flow.Prepare();
    const bool extended = mode == 0 || mode == 6 || mode == 8;
    bool confirmed = false;
    if (runSendDialog) {
      confirmed = runSendDialog(record, extended, mode);
    } else {
      // On the heap: the pane taken down while it is open deletes it.
      QPointer<CDlgAblageSend> dialog = new CDlgAblageSend(&record, 1, this, extended, mode);
      confirmed = dialog->Loaded() && dialog->exec() == QDialog::Accepted;
      if (!dialog) return false;
      delete dialog.data();
    }
    if (!confirmed) return false;
    // What the record names now is this send's; the record is free again at once.
    auto taken = std::make_shared<CSendData>(record);
    record.Clear();
    // The task warning is a box: shown here once the worker is done.
    options.showTaskWarning = [] { return true; };
    // A plain message goes to the editorial system as the hit list's send
    // takes it there; without this it would reach nobody and count as sent.
    auto problems = std::make_shared<QStringList>();
    options.handOverToZorb = EditorialHandOver(
        CComPtr<IZavConnection>(connection), ZorbExportSettings::FromProgram(options.kiv, mode == kPaneMonitoring, {}),
        taken, problems);
    // The mail of the hits is the hit list's (its mail account and worker);
    // named here, it is told as not sent rather than dropped without a word.
    const bool mailNamed = taken->GetEntryCount(kTargetEmail, 0) > 0;
    const WPARAM generation = ++m_sendGeneration;
    const HWND self = zui::windowId(this);
    const bool started = MessageServices().RunWorker([search, hit, taken, options, problems, mailNamed, self,
                                                        generation]() mutable {
      TextSendDone done;
      done.mailNotSent = mailNamed;
      try {
        CSendFlow worker(search, {hit}, *taken, std::move(options));
        done.taskWarning = worker.Send().taskWarningShown;
      } catch (const _com_error& error) {
        done.failure = FailureText(error);
      } catch (...) {
        done.failure = FailureText(_com_error(E_FAIL));
      }
      done.problems = *problems;
      zui::postAppMessage(self, WM_TEXT_SENT, generation, 0,
                          std::make_unique<zui::PayloadOf<TextSendDone>>(std::move(done)));
    });
    if (!started) _com_issue_error(E_FAIL);
    m_sendPending = true;
    return true;
  } catch (const _com_error& error) {
    zui::messageBox(this, FailureText(error), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
}

void CDlgText::OnTrefferSent(zui::AppMessage& message) {
  const TextSendDone* done = message.payloadAs<TextSendDone>();
  // An answer of a send before the current one has nothing left to end.
  if (!done || !m_sendPending || message.wParam != m_sendGeneration) return;
  m_sendPending = false;
  for (const QString& problem : done->problems) zui::messageBox(this, problem, {}, MB_OK | MB_ICONSTOP);
  if (done->mailNotSent) zui::messageBox(this, zui::loadString(kEmailSendFailed), {}, MB_OK | MB_ICONERROR);
  if (!done->failure.isEmpty()) {
    zui::messageBox(this, done->failure, {}, MB_OK | MB_ICONWARNING);
    return;
  }
  if (done->taskWarning) {
    SendFlowOptions options = UserSendFlowOptions(static_cast<int>(GetDisplayMode()), this);
    if (options.taskWarning) options.showTaskWarning();
  }
}

void CDlgText::AfterZorbHandOver(IZavTreffer* given) {
  constexpr LONG kDeletedArticles = 2;          // the inbox's folder of deleted articles
  constexpr int kOptionInboxDeleteOnSend = 127; // Prefs\InboxDeleteOnSend
  if (GetDisplayMode() != displaymode::MonitoringInbox) return;
  CComPtr<IZavTreffer> hit(given);
  CComPtr<IZavSuche> search;
  if (MessageServices().Option(kOptionInboxDeleteOnSend) == 0 || !hit || FAILED(hit->get_m_Suche(&search)) || !search)
    return;
  const LONG closeTasks = ClosesTasksOnMove() ? 1 : 0;
  const HWND self = zui::windowId(this);
  MessageServices().RunWorker([hit, search, closeTasks, self] {
    QString failure;
    try {
      zav::com::Check(search->ClearSelectedTL());
      zav::com::Check(search->AddTrefferSelectedTL(hit));
      const HRESULT moved = search->DoMoveNevoSelectedTLERI(kDeletedArticles, closeTasks);
      search->ClearSelectedTL();
      // A refusal the connection has told needs no second word.
      if (moved != kZavRefusedTold) zav::com::Check(moved);
    } catch (const _com_error& error) {
      failure = FailureText(error);
    }
    zui::postAppMessage(self, WM_TEXT_INBOXDELETED, 0, 0, std::make_unique<zui::PayloadOf<QString>>(std::move(failure)));
  });
}
