#include "middleware/connection/Poller.h"
#include "middleware/connection/PollWait.h"

#include "middleware/resources/StringTable.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "platform/WinError.h"
#include "platform/WorkerThread.h"

#include <algorithm>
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

bool CConnection::AskOwnRunToStop() {
  // The poller cannot wait for itself (a handler of one of its events): its
  // run is asked, and it ends when the handler returns; the next stop from
  // another thread joins it. Asked of the registry, not of the id StartPoller
  // keeps: a handler of the first poll may run before StartPoller has stored it.
  CPollerRun* own = CPollerRun::OfThisThread();
  if (!own || !m_ThreadHandler.IsRegisteredThread(m_PollerThreadKey)) return false;
  own->RequestStop();
  if (m_PollerEventOwner) m_PollerEventOwner->SetEvent();
  return true;
}

bool CConnection::StopPoller(std::chrono::milliseconds limit) {
  if (AskOwnRunToStop()) return false;
  std::lock_guard control(m_PollerControlLock);
  const bool ended = EndPollerRunLocked(limit);
  if (!m_PollerEventOwner) return ended; // none started, or stopped already
  m_PollerEventOwner.reset();
  m_PollEventList.Clear();
  return ended;
}

bool CConnection::EndPollerRun(std::chrono::milliseconds limit) {
  if (AskOwnRunToStop()) return false;
  std::lock_guard control(m_PollerControlLock);
  return EndPollerRunLocked(limit);
}

bool CConnection::EndPollerRunLocked(std::chrono::milliseconds limit) {
  JoinEndedLingeringPollers();
  if (!m_PollerRun) return true;
  m_PollerRun->RequestStop();
  SignalPoller();
  const bool ended = WaitForPollerEnd(*m_PollerRun, limit);
  if (!ended) {
    // Its thread is retired: it leaves once the run has ended, and a later
    // stop joins it. The next start gets a thread of its own.
    m_Log.Log(u"zavnet: warning: the poller did not end within %d ms of its stop; it ends on its own",
              static_cast<int>(limit.count()));
    if (m_PollerHost) m_PollerHost->Retire();
    m_LingeringPollers.push_back(LingeringPoller{std::move(m_PollerRun), std::move(m_PollerHost)});
  }
  // An ended run leaves its thread parked for the next start.
  m_PollerRun.reset();
  m_PollerInUse = !m_LingeringPollers.empty();
  m_PollerParked = m_PollerHost != nullptr;
  return ended;
}

// A poll call in flight is cancelled (again each slice: a call that starts
// later clears the request) and a wait in the hand-shake or for the wake
// event looks again.
void CConnection::NudgePoller() {
  if (IRecheProcedures* poller = m_Clients.research[kPollerClient].get())
    if (CHttpTransport* transport = poller->Client().HttpTransport()) transport->Cancel();
  m_semPollerGUI.WakeWaiters();
  if (m_PollerEventOwner) m_PollerEventOwner->SetEvent();
}

bool CConnection::WaitForPollerEnd(CPollerRun& run, std::chrono::milliseconds limit) {
  constexpr std::chrono::milliseconds kSlice{50};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (run.WaitForEnd(std::clamp(left, std::chrono::milliseconds(0), kSlice))) return true;
    if (left <= kSlice) return false;
    NudgePoller();
  }
}

// The registry finds a poller by its key, the oldest first: an ended run is
// joined only once every older one is. Every lingering thread is older than
// the parked one.
void CConnection::JoinEndedLingeringPollers() {
  while (!m_LingeringPollers.empty() && m_LingeringPollers.front().run->WaitForEnd(std::chrono::milliseconds(0))) {
    m_ThreadHandler.WaitForOneToEnd(m_PollerThreadKey, [] {});
    m_LingeringPollers.erase(m_LingeringPollers.begin());
  }
  m_PollerInUse = m_PollerRun || !m_LingeringPollers.empty();
}

void CConnection::StopPollerForGood() {
  StopPoller();
  std::lock_guard control(m_PollerControlLock);
  if (m_PollerHost) m_PollerHost->Retire();
  for (;;) {
    JoinEndedLingeringPollers();
    if (m_LingeringPollers.empty()) break;
    if (!WaitForPollerEnd(*m_LingeringPollers.front().run, kPollerStopLimit))
      m_Log.Log(u"zavnet: warning: waiting for a poller that has not ended");
  }
  // The parked thread, newest in the registry, leaves at once now.
  if (m_PollerHost) m_ThreadHandler.WaitForOneToEnd(m_PollerThreadKey, [] {});
  m_PollerHost.reset();
  m_PollerParked = false;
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
  // The queue is ordered by due time: the first event is the next due. The
  // list lock is taken with its time-out first; a lock not obtained arms
  // nothing, as an empty queue.
  LONGLONG due = -1;
  if (m_PollEventList.LockList(nullptr)) {
    const std::list<CPollEvent> queued = m_PollEventList.Snapshot();
    if (!queued.empty()) due = queued.front().m_DueTime;
    m_PollEventList.UnlockList(nullptr);
  }
  const LONGLONG milliseconds = due < 0 ? -1 : PollWaitMilliseconds(due, PollClockNowMs());
  m_Log.PollerLog(u"[poller] timeToWait=%d\n", milliseconds < 0 ? milliseconds : (milliseconds + 999) / 1000);
  if (milliseconds == -1) return true; // nothing queued: only a signal wakes the poller
  if (!m_PollerTimer) return false;
  return m_PollerTimer->SetRelative(std::chrono::milliseconds(milliseconds));
}

bool CConnection::PollerMessagesUnLock(LONG lock) {
  switch (lock) {
    case PollerMessagesRelease: return m_PollEventList.UnlockMessages(&m_Log);
    case PollerMessagesTry: return m_PollEventList.LockMessages(&m_Log, CPollEventList::kTryMessagesTimeoutMs);
    default: return m_PollEventList.LockMessages(&m_Log);
  }
}

HRESULT CConnection::PollerMessagesAnswer(LONG lock) {
  if (PollerMessagesUnLock(lock)) return S_OK;
  return lock == PollerMessagesRelease ? kPollerMessagesNotHeld : kPollerMessagesNotGranted;
}

void CConnection::PollerUnLock(LONG lock) {
  if (lock) m_PollEventList.LockList(&m_Log);
  else m_PollEventList.UnlockList(&m_Log);
}

bool CConnection::PollerUnLockGUI_Internal(LONG lock, const CPollerRun* run) {
  const DWORD thread = GetCurrentThreadId();
  if (lock) {
    m_Log.LockLog(u"RACE_DEBUG: CConnection::PollerUnLockGUI_Internal locking gui event Semaphore Lock ThreadId: %u",
                  thread);
    const bool granted =
        run ? m_semPollerGUI.Lock(kGuiLockTimeoutMs, [this, run] { return run->StopRequested() || m_State == NotConnected; })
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
  std::lock_guard control(m_PollerControlLock);
  StopPoller();
  CreatePollerEvent();
  m_PollEventList.AddEvent(check, true);
  OpenPollerHandles();
  m_PollerRun = std::make_shared<CPollerRun>();
  PollerRunParts parts{root, events, m_Clients.research[kPollerClient].get(), &m_PollEventList, m_PollerRun};
  m_PollerInUse = true;
  if (m_PollerHost) {
    m_PollerParked = false;
    m_PollerHost->Hand(std::move(parts));
    return;
  }
  auto host = std::make_unique<CPollerHost>();
  host->Hand(std::move(parts));
  CConnection* self = this;
  CPollerHost* handedTo = host.get();
  m_PollerThreadId =
      m_ThreadHandler.AddThread([self, handedTo] { PollerHostLoop(self, handedTo); }, false, m_PollerThreadKey);
  if (m_PollerThreadId == 0) {
    // No thread: nothing to stop.
    m_PollerRun.reset();
    m_PollerInUse = !m_LingeringPollers.empty();
    return;
  }
  m_PollerHost = std::move(host);
}
