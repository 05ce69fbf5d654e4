#include "middleware/connection/Poller.h"

#include "middleware/resources/StringTable.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "platform/WinError.h"
#include "platform/WorkerThread.h"

#include <climits>
#include <system_error>

namespace {

// "Code %d: %s" with the last system error and its message.
CString SystemErrorDetail() {
  const DWORD code = GetLastError();
  return CString::Formatted(zavnet::LoadResString(357).str(), code,
                            std::system_category().message(static_cast<int>(code)));
}

} // namespace

void CConnection::CreatePollerEvent() {
  m_PollerEventOwner = zav::CreateKernelEvent(m_PollerEventName.str(), false, true);
  if (!m_PollerEventOwner)
    ErrorCallback(zavnet::LoadResString(356), SystemErrorDetail(), ShowUser, TRUE, 0, FALSE);
  m_PollEventList.Clear();
  m_semPollerGUI.Unlock(); // free for the next hand-over (fails harmlessly when it already is)
}

bool CConnection::OpenPollerHandles() {
  m_PollerEventWait = zav::OpenKernelEvent(m_PollerEventName.str());
  if (!m_PollerEventWait) return false;
  // A failure here is reported by the poller itself.
  m_PollerTimer = zav::CreateWaitableTimer(m_PollerTimerName.str());
  return true;
}

bool CConnection::SignalPoller() {
  // A poller waiting in its hand-shake with the user interface looks at the
  // state again (a stop or logout ends that wait at once).
  m_semPollerGUI.WakeWaiters();
  if (m_PollerEventOwner) return m_PollerEventOwner->SetEvent();
  ErrorCallback(zavnet::LoadResString(358), SystemErrorDetail(), ShowUser, TRUE, 0, FALSE);
  return false;
}

void CConnection::StopPoller() {
  if (!m_PollerEventOwner) return;
  // Asked of the registry, not of the id StartPoller keeps: a handler of the
  // first poll may run before StartPoller has stored it.
  if (m_ThreadHandler.IsRegisteredThread(m_PollerThreadKey)) {
    // The poller cannot wait for itself: it ends when the handler returns, and
    // the next stop from another thread joins it.
    m_PollerStopRequested = true;
    SignalPoller();
    return;
  }
  const LONG state = m_State.exchange(NotConnected); // without SetState: no event for the moment
  SignalPoller();
  // A poll call in flight is cancelled (again each slice: a call that starts
  // later clears the request), so the poller has really ended, and left the
  // registry, on return.
  m_ThreadHandler.WaitForOneToEnd(m_PollerThreadKey, [this] {
    if (IRecheProcedures* poller = m_Clients.research[kPollerClient].get())
      if (CHttpTransport* transport = poller->Client().HttpTransport()) transport->Cancel();
    m_semPollerGUI.WakeWaiters();
    if (m_PollerEventOwner) m_PollerEventOwner->SetEvent();
  });
  m_State = state;
  m_PollerStopRequested = false;
  m_PollerEventOwner.reset();
  m_PollEventList.Clear();
}

bool CConnection::SetAlarmPolling(USHORT seconds) {
  if (seconds != 0) m_PollEventList.AddEvent(CPollEvent(PollingEventAlarm, 1, seconds, -1, false), true);
  else m_PollEventList.RemoveEventsOfType(PollingEventAlarm);
  return SignalPoller();
}

void CConnection::SetRecherchePolling(USHORT seconds) {
  if (seconds != 0) m_PollEventList.AddEvent(CPollEvent(PollingEventRecherche, 1, seconds, -1, false), true);
  else m_PollEventList.RemoveEventsOfType(PollingEventRecherche);
  SignalPoller();
}

bool CConnection::ArmPollerTimer() {
  LONGLONG seconds = m_PollEventList.GetSecondsToNextEvent();
  m_Log.PollerLog(u"[poller] timeToWait=%d\n", seconds);
  if (seconds == -1) return true; // nothing queued: only a signal wakes the poller
  if (!m_PollerTimer) return false;
  if (seconds < 0) seconds = 0;
  return m_PollerTimer->SetRelative(std::chrono::seconds(seconds));
}

void CConnection::PollerMessagesUnLock(LONG lock) {
  if (lock) m_PollEventList.LockMessages(&m_Log);
  else m_PollEventList.UnlockMessages(&m_Log);
}

void CConnection::PollerUnLock(LONG lock) {
  if (lock) m_PollEventList.LockList(&m_Log);
  else m_PollEventList.UnlockList(&m_Log);
}

bool CConnection::PollerUnLockGUI_Internal(LONG lock, bool giveUpWhenStopped) {
  const DWORD thread = GetCurrentThreadId();
  if (lock) {
    m_Log.LockLog(u"RACE_DEBUG: CConnection::PollerUnLockGUI_Internal locking gui event Semaphore Lock ThreadId: %u",
                  thread);
    const bool granted = giveUpWhenStopped
                             ? m_semPollerGUI.Lock(kGuiLockTimeoutMs, [this] { return m_State == NotConnected; })
                             : m_semPollerGUI.Lock(kGuiLockTimeoutMs);
    m_Log.LockLog(granted ? u"RACE_DEBUG: CConnection::PollerUnLockGUI_Internal lock granted ThreadId: %u"
                          : u"RACE_DEBUG: CConnection::PollerUnLockGUI_Internal lock failed ThreadId: %u",
                  thread);
    return granted;
  }
  m_Log.LockLog(u"RACE_DEBUG: CConnection::PollerUnLockGUI_Internal unlocking gui event Semaphore Unlock ThreadId: %u",
                thread);
  const bool released = m_semPollerGUI.Unlock();
  m_Log.LockLog(
      released ? u"RACE_DEBUG: CConnection::PollerUnLockGUI_Internal unlock granted ThreadId: %u"
               : u"RACE_DEBUG: CConnection::PollerUnLockGUI_Internal unlocking failed gui event Semaphore Unlock ThreadId: %u",
      thread);
  return released;
}

void CConnection::StartPoller(LONG pollingInterval, CConnection* root, IConnectionEventRaiser* events) {
  m_PollingInterval = pollingInterval < 1 || pollingInterval == INT_MAX ? 60 : pollingInterval;
  const CPollEvent check(PollingEventCheck, 1, m_PollingInterval, -1, true);
  m_Connected = 1;
  StopPoller();
  CreatePollerEvent();
  m_PollEventList.AddEvent(check, true);
  OpenPollerHandles();
  CConnection* self = this;
  IRecheProcedures* client = m_Clients.research[kPollerClient].get();
  CPollEventList* list = &m_PollEventList;
  m_PollerThreadId = m_ThreadHandler.AddThread(PollerLoop, false, m_PollerThreadKey, self, root, events, client, list);
}
