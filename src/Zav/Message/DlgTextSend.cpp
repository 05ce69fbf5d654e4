// Sending the shown hit on from the full-text pane: the send dialog names
// the recipients, the send flow takes the hit to them on a worker under the
// search's hold, the e-mail recipients get it through the mail step the hit
// list's send takes too, and the pane shows what could not be done once the
// answers have come.
#include "Message/DlgText.h"

#include "Mail/HitsMailSend.h"
#include "Message/MessageServices.h"
#include "Message/ShownMessageFromHit.h"
#include "Send/DlgAblageSend.h"
#include "Send/EditorialHandOver.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/SendFlowSettings.h"
#include "app/procedures/SearchSelectionHold.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <memory>
#include <optional>

namespace {

// What the send on the worker leaves to the pane.
struct TextSendDone {
  QString failure; // the send failed and the connection has not told why
  QStringList problems; // refusals of the editorial hand-over, shown one by one
  bool taskWarning = false;
  std::optional<CSendData> mail; // the record of the mail still to go
};

constexpr int kPaneMonitoring = 8;

QString FailureText(const _com_error& error) {
  // The middleware's own description when it gave one, else the code's text.
  const CString& text = error.Description().IsEmpty() ? error.ErrorMessage() : error.Description();
  return QString::fromStdU16String(std::u16string(text.str()));
}

} // namespace

bool CDlgText::SendTreffer(IZavTreffer* given) {
  // One send of the pane's at a time.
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
    // The search's selection is not touched here: a list's work on the
    // search may hold it. The send puts the hit there under the hold.
    CSendFlow(search, {hit}, record, options).Prepare();
    const bool extended = mode == 0 || mode == 6 || mode == 8;
    bool confirmed = false;
    if (runSendDialog) {
      confirmed = runSendDialog(record, extended, mode);
    } else {
      zui::ModalDialog<CDlgAblageSend> dialog(&record, 1, this, extended, mode);
      confirmed = dialog->Loaded() && dialog.Exec() == QDialog::Accepted;
      if (dialog.Gone()) return false;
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
    // The mail goes from here once the server's part is done, as the hit
    // list's does: the flow only leaves its record behind.
    auto mail = std::make_shared<std::optional<CSendData>>();
    options.sendEmail = [mail](CSendData& mailRecord) { *mail = mailRecord; };
    m_sendSolveTaskOnDel = options.solveTaskOnDel;
    const WPARAM generation = ++m_sendGeneration;
    const HWND self = zui::windowId(this);
    IZavSuche* const held = search;
    const bool started = selectionhold::Run(
        held, [](std::function<void()> body) { return MessageServices().RunWorker(std::move(body)); },
        [search, hit, taken, options, problems, mail, self, generation](bool run) mutable {
          TextSendDone done;
          try {
            if (!run) _com_issue_error(E_FAIL);
            CSendFlow worker(search, {hit}, *taken, std::move(options));
            done.taskWarning = worker.Send().taskWarningShown;
          } catch (const _com_error& error) {
            done.failure = FailureText(error);
          } catch (...) {
            done.failure = FailureText(_com_error(E_FAIL));
          }
          done.problems = *problems;
          done.mail = std::move(*mail);
          zui::postAppMessage(self, WM_TEXT_SENT, generation, 0,
                              std::make_unique<zui::PayloadOf<TextSendDone>>(std::move(done)));
        });
    if (!started) _com_issue_error(E_FAIL);
    m_sendPending = true;
    m_sentHit = hit;
    m_sentSearch = search;
    return true;
  } catch (const _com_error& error) {
    zui::messageBox(this, FailureText(error), {}, MB_OK | MB_ICONWARNING);
    return false;
  }
}

void CDlgText::OnTrefferSent(zui::AppMessage& message) {
  TextSendDone* done = message.payloadAs<TextSendDone>();
  // An answer of a send before the current one has nothing left to end.
  if (!done || !m_sendPending || message.wParam != m_sendGeneration) return;
  m_sendPending = false;
  const CComPtr<IZavTreffer> hit = std::move(m_sentHit);
  const CComPtr<IZavSuche> search = std::move(m_sentSearch);
  for (const QString& problem : done->problems) zui::messageBox(this, problem, {}, MB_OK | MB_ICONSTOP);
  if (!done->failure.isEmpty()) {
    zui::messageBox(this, done->failure, {}, MB_OK | MB_ICONWARNING);
    return;
  }
  if (done->mail && hit) StartMailOfSend(search, hit, *done->mail);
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
  IZavSuche* const held = search;
  // The move asks the server about the search's selection: under its hold, as every such work is.
  selectionhold::Run(held, [](std::function<void()> body) { return MessageServices().RunWorker(std::move(body)); },
                     [hit, search, closeTasks, self](bool run) {
    QString failure;
    try {
      if (!run) _com_issue_error(E_FAIL);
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

bool CDlgText::MailShownTreffer(const CSendData& record, LONG solveTaskOnDel) {
  const CComQIPtr<IZavTreffer> hit(m_hit.get());
  CComPtr<IZavSuche> search;
  if (!hit || FAILED(hit->get_m_Suche(&search)) || !search) return false;
  m_sendSolveTaskOnDel = solveTaskOnDel;
  const std::size_t before = m_mailSends.size();
  StartMailOfSend(search, hit, record);
  return m_mailSends.size() > before;
}

void CDlgText::StartMailOfSend(IZavSuche* search, IZavTreffer* hit, const CSendData& record) {
  HitsMailOrder order;
  order.to = record.GetEntries(kTargetEmail, 0);
  order.cc = record.GetEntries(kTargetEmail, 1);
  order.bcc = record.GetEntries(kTargetEmail, 2);
  order.note = record.GetMessageText(false, false);
  order.message = order.note.trimmed();
  order.move = !record.GetNoShift() && record.m_nTarget == kTargetEmail;
  order.solveTaskOnDel = m_sendSolveTaskOnDel;
  order.suche = search;
  order.hits = {CComPtr<IZavTreffer>(hit)};
  // The hit's text in the format it has: asked in another, it would change for the display.
  order.texts = [shown = CComPtr<IZavTreffer>(hit)]() -> std::vector<std::shared_ptr<IOutputHit>> {
    MeldungsFormat format{};
    const int asked = SUCCEEDED(shown->get_m_MeldungsFormat(&format)) ? static_cast<int>(format) : 5;
    if (std::shared_ptr<CShownMessage> text = ShownMessageFromHit(shown.p, asked)) return {std::move(text)};
    return {};
  };
  const WPARAM generation = ++m_mailGeneration;
  if (StartHitsMail(this, std::move(order), zui::windowId(this), WM_TEXT_MAILSENT, generation))
    m_mailSends.insert(generation);
}

void CDlgText::OnMailSent(zui::AppMessage& message) {
  const HitsMailSent* result = message.payloadAs<HitsMailSent>();
  if (!result || m_mailSends.erase(message.wParam) == 0) return;
  TellHitsMailSent(this, *result);
}
