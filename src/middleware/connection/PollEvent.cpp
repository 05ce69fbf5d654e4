#include "middleware/connection/PollEvent.h"

#include "platform/WorkerThread.h"
#include "utility/FuncPtr.h"

#include <algorithm>

namespace {

void Trace(CFuncPtr* log, const char16_t* format) {
  if (log) log->PollerLog(format, GetCurrentThreadId());
}

} // namespace

CPollEvent::CPollEvent(PollingEventType type, LONG repeat, LONG interval, LONG searchId, bool dueNow)
    : m_Type(type), m_Repeat(repeat), m_RechercheId(searchId) {
  if (interval <= 0) return;
  m_Interval = std::min<LONG>(interval, kMaxInterval);
  m_DueTime = dueNow ? PollClockNow() : PollClockNow() + m_Interval;
}

bool CPollEvent::ComputeDueTime() {
  if (m_Interval < 0) {
    m_DueTime = -1;
    return false;
  }
  m_DueTime = PollClockNow() + m_Interval;
  return true;
}

bool CPollEventList::Merges(PollingEventType type) {
  return type == PollingEventCheck || type == PollingEventRecherche || type == PollingEventAlarm ||
         type == PollingEventZorbTasks;
}

void CPollEventList::Insert(const CPollEvent& event) {
  auto later = std::ranges::find_if(
      m_events, [&](const CPollEvent& queued) { return queued.m_DueTime > event.m_DueTime || queued.m_DueTime < 0; });
  m_events.insert(later, event);
}

bool CPollEventList::AddEvent(CPollEvent event, bool lock) {
  if (lock && !LockList(nullptr)) return false;
  std::unique_lock guard(m_queueGuard);
  if (Merges(event.m_Type)) {
    for (auto queued = std::ranges::find(m_events, event.m_Type, &CPollEvent::m_Type); queued != m_events.end();
         queued = std::ranges::find(m_events, event.m_Type, &CPollEvent::m_Type)) {
      event.m_Repeat |= queued->m_Repeat;
      event.m_Interval = std::min(event.m_Interval, queued->m_Interval);
      event.m_DueTime = std::min(event.m_DueTime, queued->m_DueTime);
      m_events.erase(queued);
    }
  }
  if (event.m_DueTime >= 0) Insert(event);
  guard.unlock();
  if (lock) UnlockList(nullptr);
  return true;
}

void CPollEventList::Clear() {
  // Other threads hold the lock for a moment only; a poller that outlasted
  // its stop may keep it while it hangs, and then its queue stays as it is
  // rather than holding up the sign-out.
  if (!m_listLock.Lock(kClearLockTimeoutMs)) return;
  {
    std::lock_guard guard(m_queueGuard);
    m_events.clear();
  }
  m_listLock.Unlock();
}

bool CPollEventList::RemoveEventsOfType(PollingEventType type) {
  if (!LockList(nullptr)) return false;
  {
    std::lock_guard guard(m_queueGuard);
    std::erase_if(m_events, [&](const CPollEvent& queued) { return queued.m_Type == type; });
  }
  UnlockList(nullptr);
  return true;
}

bool CPollEventList::RemoveRechercheEvents(USHORT searchId) {
  if (searchId == 0xFFFF) return false;
  if (!LockList(nullptr)) return false;
  {
    // Ids compare as 16-bit values; "no search" (-1) never matches a real id.
    std::lock_guard guard(m_queueGuard);
    std::erase_if(m_events, [&](const CPollEvent& queued) {
      return queued.m_RechercheId != -1 && static_cast<USHORT>(queued.m_RechercheId) == searchId;
    });
  }
  UnlockList(nullptr);
  return true;
}

LONGLONG CPollEventList::GetSecondsToNextEvent() {
  if (!LockList(nullptr)) return -1;
  LONGLONG seconds = -1;
  if (!m_events.empty() && m_events.front().m_DueTime >= 0)
    seconds = std::max<LONGLONG>(0, m_events.front().m_DueTime - PollClockNow());
  UnlockList(nullptr);
  return seconds;
}

CPollEvent CPollEventList::GetNextEvent(CFuncPtr* log, bool pop) {
  // The lock stays held for the caller, who releases it after handling.
  if (!LockList(log)) return CPollEvent();
  if (m_events.empty() || m_events.front().m_DueTime < 0) return CPollEvent();
  CPollEvent event = m_events.front();
  if (pop) {
    {
      std::lock_guard guard(m_queueGuard);
      m_events.pop_front();
    }
    if (event.m_Repeat != 0 && event.ComputeDueTime()) AddEvent(event, false);
  }
  return event;
}

std::optional<CPollEvent> CPollEventList::TakeDueEvent(CFuncPtr* log, LONGLONG now) {
  if (!LockList(log)) return std::nullopt;
  if (m_events.empty() || m_events.front().m_DueTime < 0 || m_events.front().m_DueTime > now) return std::nullopt;
  // The lock is re-entrant: taken once more here and given back once, the caller releases it.
  CPollEvent event = GetNextEvent(log, true);
  UnlockList(log);
  return event;
}

LONGLONG CPollEventList::GetIntervalOfType(PollingEventType type) {
  // Asked by the user interface as alarms arrive: the poller may hold both
  // locks through a whole poll then, and the guard is never held longer
  // than a change of the queue.
  std::lock_guard guard(m_queueGuard);
  LONGLONG interval = 0;
  for (const CPollEvent& queued : m_events) {
    if (queued.m_Type != type) continue;
    interval = queued.m_Interval;
    if (interval > 0) break;
  }
  return interval;
}

bool CPollEventList::LockList(CFuncPtr* log) {
  Trace(log, u"CPollEventList::LockList (%d)\n");
  return m_listLock.Lock(kLockTimeoutMs);
}

bool CPollEventList::UnlockList(CFuncPtr* log) {
  Trace(log, u"CPollEventList::UnlockList (%d)\n");
  return m_listLock.Unlock();
}

bool CPollEventList::LockMessages(CFuncPtr* log, DWORD timeoutMs) {
  Trace(log, u"CPollEventList::LockMessages (%d)\n");
  return m_messageLock.Lock(timeoutMs);
}

bool CPollEventList::UnlockMessages(CFuncPtr* log) {
  Trace(log, u"CPollEventList::UnlockMessages (%d)\n");
  return m_messageLock.Unlock();
}

std::list<CPollEvent> CPollEventList::Snapshot() {
  std::lock_guard guard(m_queueGuard);
  return m_events;
}
