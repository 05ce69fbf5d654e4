// The connection's events and the poller message list. Events arrive on
// middleware threads: what touches a window runs on the user-interface
// thread through RunOnUiThread (queued), the rest is bookkeeping.
#include "uikit/Strings.h"
#include "app/startup/ZavApp.h"

#include "Controls/dialogs/ServiceDialogs.h"
#include "Output/OutputServices.h"
#include "app/events/ErrorsToldByCaller.h"
#include "app/trace/TraceLog.h"
#include "uikit/MessageBox.h"
#include "utility/FuncPtr.h"
#include "utility/Registry.h"

#include <QApplication>
#include <QCursor>

namespace {
template <typename T>
std::unique_ptr<zui::Payload> PayloadFor(T value) {
  return std::make_unique<zui::PayloadOf<T>>(std::move(value));
}
} // namespace

namespace {
constexpr UINT kStringStatusIdle = 57345; // "Bereit"
constexpr UINT kCmdUpdateStatusTexts = 33134;  // the frame's status panes read their texts anew
} // namespace

void CZavApp::OnConnectionError(const CString&, ErrorLevel) {
  zui::postAppMessage(FrameId(), WM_ZAV_CONNECTIONERROR, SessionGeneration(), 0);
}

namespace {

// The progress window when it is up and the window the user works in: it
// shows the work's progress itself, so no wait cursor goes over it.
QWidget* ActiveProgressWindow(IAppDialogs* dialogs) {
  auto* window = dialogs ? dynamic_cast<QWidget*>(dialogs->Progress()) : nullptr;
  return window && window->isVisible() ? window : nullptr;
}

} // namespace

void CZavApp::OnStateChanged(ConnectionState state) {
  RunOnUiThread([this, state] {
    if (m_suppressStateEvents) return;
    QWidget* progress = ActiveProgressWindow(m_dialogs);
    const bool busy = progress && progress->isActiveWindow();
    if (state == Working) {
      if (m_stateLockHeld) return;
      WriteTraceLog(u"RACE_DEBUG: CZavApp::OnStateChanged lock", kTraceLock);
      m_stateLockHeld = m_stateLock.try_lock();
      m_waitCursorShown = m_stateLockHeld && !busy;
      if (m_waitCursorShown) QApplication::setOverrideCursor(Qt::WaitCursor);
      return;
    }
    if (m_stateLockHeld) {
      WriteTraceLog(u"RACE_DEBUG: CZavApp::OnStateChanged unlock", kTraceLock);
      m_stateLock.unlock();
      m_stateLockHeld = false;
      if (m_waitCursorShown) QApplication::restoreOverrideCursor();
      m_waitCursorShown = false;
    }
  });
}

void CZavApp::OnErrorCallback(const CString& text, ErrorLevel level, LONG mainThread, LONG usePostedMsgBox) {
  // A refusal its caller tells with more than the connection knows: one box, the caller's.
  if ((level == StopOp || level == ShowUser) &&
      CErrorsToldByCaller::Hold(text.ToUtf8(), level == ShowUser, [this, text, level, mainThread, usePostedMsgBox] {
        OnErrorCallback(text, level, mainThread, usePostedMsgBox);
      }))
    return;
  // The session the error belongs to: the one current as it comes in.
  const WPARAM generation = SessionGeneration();
  if (IsUiThread()) {
    // A repair's own calls: their errors are its reason if it fails, not boxes of their own.
    if (m_suppressStateEvents) {
      if (level != None && !text.IsEmpty()) m_repairFailure = text;
      return;
    }
    // The call that reports is waiting: its question is asked now, whatever box is open.
    if (level == Ask) ShowErrorBox(text, level, usePostedMsgBox, generation);
    else ShowErrorCallback(text, level, usePostedMsgBox, generation);
    return;
  }
  // From another thread: the frame shows it on its own thread; before a
  // frame exists the application does.
  if (m_mainFrame) {
    zui::postAppMessage(FrameId(), WM_ZAV_ERRORCALLBACK, generation, level, PayloadFor(text));
    return;
  }
  RunOnUiThread([this, text, level, usePostedMsgBox, generation] {
    if (!(m_suppressStateEvents && level == ShowUser)) ShowErrorCallback(text, level, usePostedMsgBox, generation);
  });
}

namespace {

// One error of one session: the same again while its box is open or waits is not shown twice.
std::string ErrorBoxKey(const CString& text, ErrorLevel level, WPARAM generation) {
  return "error " + std::to_string(generation) + " " + std::to_string(level) + " " + text.ToUtf8();
}

} // namespace

void CZavApp::ShowErrorCallback(const CString& text, ErrorLevel level, LONG usePostedMsgBox, WPARAM generation) {
  if (m_connectionBoxes.Hold(ErrorBoxKey(text, level, generation), [this, text, level, usePostedMsgBox, generation] {
        ShowErrorCallback(text, level, usePostedMsgBox, generation);
      }))
    return;
  ShowErrorBox(text, level, usePostedMsgBox, generation);
}

void CZavApp::ShowErrorBox(const CString& text, ErrorLevel level, LONG usePostedMsgBox, WPARAM generation) {
  CFuncPtr log(u"LOGFILE", &m_logSwitches);
  // A box of a session that has ended would speak of, and act on, the one after it.
  if (!IsCurrentSession(generation)) {
    log.Log(u"ErrorCallback level %d of an ended session dropped: %s", static_cast<int>(level), text);
    return;
  }
  m_errorText = text;
  m_errorLevel = level;
  log.Log(u"ErrorCallback level %d: %s", static_cast<int>(level), text);
  const bool quiet = m_quiet != 0;
  // Where the user was before the box took the focus: the box gives it back there.
  const bool nevo = IsNevoActive() != FALSE;
  bool sessionOver = false;
  {
    const CConnectionBoxes::Scope box = m_connectionBoxes.Open(ErrorBoxKey(text, level, generation));
    switch (level) {
      case None:
        if (!quiet) DoMessageBox(text, MB_ICONINFORMATION);
        break;
      case ShowUser:
        if (!quiet) ShowErrorMessage(text, MB_ICONWARNING, usePostedMsgBox);
        break;
      case Ask: {
        // The answer is for the operation that asked; a session that ended meanwhile has none.
        // Asked over the station window, it is the monitoring connection's call that waits.
        if (!quiet && DoMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDNO && IsCurrentSession(generation)) {
          if (nevo && m_nevoConnection) m_nevoConnection->put_m_Canceled(1);
          else if (m_connection) m_connection->put_m_Canceled(1);
        }
        break;
      }
      case StopOp:
        if (!quiet) DoMessageBox(text, MB_ICONERROR);
        break;
      default:
        // The operation is over: its wait dialog goes before the box.
        if (m_dialogs) m_dialogs->FinishWaitDialog();
        DoMessageBox(text, MB_ICONERROR);
        sessionOver = true;
        break;
    }
  }
  // The frame ends the session of this generation only; what waited for the
  // box (a repair asked for meanwhile) comes before it.
  if (sessionOver) zui::postAppMessage(FrameId(), WM_ZAV_CONNECTIONERROR, generation, 0);
  if (!IsCurrentSession(generation)) return;
  if (!quiet && m_mainFrame) {
    // A box over the station leaves the user in the station, not in the main window behind it.
    if (QWidget* station = nevo ? m_mainFrame->MonitoringFrame() : nullptr) {
      station->activateWindow();
      station->raise();
    } else {
      m_mainFrame->SetFocusToFrame();
    }
  }
  if (level == Restart && m_mainFrame && !CRegistry::GetPrivateProfileStringEx(u"SSO", u"SSOAUTHURL", u"").IsEmpty())
    zui::postAppMessage(FrameId(), WM_ZAV_COMMAND, ID_ZAV_NEWLOGIN, 0);
}

int CZavApp::ShowErrorMessage(const CString& text, UINT type, LONG posted) {
  // The operation that failed is over: its wait dialog goes before the box.
  if (m_dialogs) m_dialogs->FinishWaitDialog();
  if (!posted) return DoMessageBox(text, type);
  // The box belongs to the session it came in; the frame drops it once that has ended.
  zui::postAppMessage(FrameId(), WM_ZAV_POSTEDMESSAGEBOX, SessionGeneration(), type, PayloadFor(text));
  return 0;
}

void CZavApp::OnYielding(bool start) {
  // The end of yielding (a cancel or a failed operation) closes the wait dialog on the user-interface thread.
  if (start) return;
  RunOnUiThread([this] {
    if (m_dialogs) m_dialogs->FinishWaitDialog();
  });
}

void CZavApp::OnInformation(LONG value, const CString& text) {
  // Checked as the text arrives: it is the call that runs meanwhile whose texts are held back.
  if (m_bSuppressInfoText) return;
  // Likewise as it arrives: the storage manager's call is over by the time the queued part runs.
  const bool storageBusy = AblageManagerBusy();
  RunOnUiThread([this, value, text, storageBusy] {
    // No text: the status pane's standing text comes back.
    m_statusText = text.IsEmpty() ? CString(zui::loadString(kStringStatusIdle).toStdU16String()) : text;
    m_statusValue = value;
    if (m_mainFrame && (text.IsEmpty() || !storageBusy)) m_mainFrame->SetStatusText(m_statusText);
    // A progress window that is up shows the step and its value as well: on
    // its file line when it shows a written file. Without one the frame's
    // other status panes follow.
    if (ActiveProgressWindow(m_dialogs)) {
      IOutputProgress* progress = m_dialogs->Progress();
      const QString step = QString::fromStdU16String(m_statusText.str());
      if (progress->ShowsFile()) progress->SetFileTextAndPosition(step, static_cast<int>(value));
      else progress->SetTextAndPosition(step, static_cast<int>(value));
      if (auto* window = dynamic_cast<QWidget*>(progress)) window->update();
      return;
    }
    zui::postAppMessage(FrameId(), WM_ZAV_COMMAND, kCmdUpdateStatusTexts, 0);
  });
}

void CZavApp::OnRepair(LONG connectionType) {
  AddPollerMsgListItem(
      {FrameId(), WM_ZAV_REPAIR, static_cast<WPARAM>(connectionType), static_cast<LPARAM>(SessionGeneration()), nullptr});
}

void CZavApp::OnLogout() { zui::postAppMessage(FrameId(), WM_ZAV_CONNECTIONERROR, SessionGeneration(), 1); }

void CZavApp::OnPopupText(const CString& text) {
  RunOnUiThread([this, text] {
    m_popupText = text;
    zui::postAppMessage(FrameId(), WM_ZAV_POPUPTEXT, 0, 0);
  });
}

void CZavApp::OnBannerUpdated() {
  RunOnUiThread([this] {
    if (m_loginPane) m_loginPane->Refresh();
  });
}

void CZavApp::OnRepairConnection(LONG start) {
  if (start) {
    zui::postAppMessage(FrameId(), WM_ZAV_COMMAND, 33129, 0);
    return;
  }
  // The repair is over: the wait dialog it opened closes.
  RunOnUiThread([this] {
    if (m_dialogs) m_dialogs->FinishWaitDialog();
  });
}

void CZavApp::OnAblageReceived(const CString& info) {
  AddPollerMsgListItem({FrameId(), WM_ZAV_ABLAGERECEIVED, 0, 0, PayloadFor(info)});
}

void CZavApp::OnNewAlarmTreffer(LONG rechercheId, LONG count, const CString& filterName) {
  const LONG alarmSearch = m_alarmRechId.load();
  if (alarmSearch >= 0 && alarmSearch != rechercheId) return;
  zui::postAppMessage(FrameId(), WM_ZAV_NEWALARMTREFFER, static_cast<WPARAM>(count), 0, PayloadFor(filterName));
}

void CZavApp::PostNewInboxTreffer(LONG rechercheId, LONG count, LONG eventId) {
  if (m_lastInboxEvent.exchange(eventId) != eventId)
    zui::postAppMessage(FrameId(), WM_ZAV_NEWINBOXTREFFER, static_cast<WPARAM>(rechercheId & 0xFFFF), count);
}

void CZavApp::OnSystemSuspend() {
  WriteTraceLog(CString(u"WM_POWERBROADCAST received: PBT_APMSUSPEND"), kTraceGeneral);
  if (!m_bLoggedIn || !m_connection) return;
  if (CRegistry::GetPrivateProfileLong(u"ZAV", u"POWERMANAGEMENTENABLED", 1) == 0) return;
  zui::postAppMessage(FrameId(), WM_SUSPEND_REPAIR);
}

void CZavApp::TriggerSuspendRepair() {
  if (m_bLoggedIn && m_connection) zav::com::Check(m_connection->TriggerRepair());
}

void CZavApp::ShowPopupText() {
  if (m_popupText.IsEmpty()) return;
  // The information window, made once: it shows each popup text without
  // holding the program up, and as no box it waits for none of the others.
  const QString text = QString::fromStdU16String(m_popupText.str());
  if (auto* shown = qobject_cast<CInformationWnd*>(m_informationWnd.data())) {
    shown->ShowText(text);
    return;
  }
  auto* window = new CInformationWnd(text, m_mainFrame ? m_mainFrame->FrameWindow() : nullptr);
  m_informationWnd = window;
}

bool CZavApp::AddPollerMsgListItem(PollerMsgItem item) {
  const bool queued = m_pollerMessages.AddPollerMsgListItem(std::move(item));
  if (queued) ScheduleIdle();
  return queued;
}

std::size_t CZavApp::OnIdle() { return m_pollerMessages.PostOne(); }

// Qt has no idle hook: one queued call per item, each posting one, so the
// event loop runs between them as it does between idle calls.
void CZavApp::ScheduleIdle() {
  if (m_idleScheduled.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_idleScheduled = false;
        if (OnIdle() > 0) ScheduleIdle();
      },
      Qt::QueuedConnection);
}
