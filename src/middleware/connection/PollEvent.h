#pragma once
// The poller's work queue: poll events ordered by due time, merged per type
// for the periodic kinds, with the list lock (re-entrant, so the poller may
// add while it holds it) and the message lock between user interface and
// poller. Both locks are taken with a time-out of 20 s.
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/Mutex.h"
#include "platform/Semaphore.h"

#include <chrono>
#include <ctime>
#include <list>
#include <optional>

class CFuncPtr;

// The poller's clock: whole seconds since 1970, as the due times count. The
// same clock as the poller's waits to the millisecond (time() may lag it by a
// few milliseconds, and a wait would then end before its second begins).
inline LONGLONG PollClockNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

class CPollEvent {
 public:
  static constexpr LONG kMaxInterval = 600;

  // The empty event: type 0, no repeat, no interval, no due time, no search.
  CPollEvent() = default;
  // An interval of 0 or less gives an event without due time (never queued);
  // longer intervals are capped at 600 s.
  CPollEvent(PollingEventType type, LONG repeat, LONG interval, LONG searchId, bool dueNow);

  // Due time := now + interval; false (no due time) for a negative interval.
  bool ComputeDueTime();

  PollingEventType m_Type = PollingEventCheck;
  LONG m_Repeat = 0;
  LONGLONG m_Interval = -1;
  LONGLONG m_DueTime = -1; // seconds since 1970
  LONG m_RechercheId = -1;
};

class CPollEventList {
 public:
  static constexpr DWORD kLockTimeoutMs = 20000;
  static constexpr DWORD kClearLockTimeoutMs = 500;

  CPollEventList() = default;
  CPollEventList(const CPollEventList&) = delete;
  CPollEventList& operator=(const CPollEventList&) = delete;

  // Merges the queued events of a merging type (Check, Recherche, Alarm,
  // ZorbTasks) into the new one and queues it by due time; an event without
  // due time is dropped (with what merged into it). Without lock the caller
  // already holds the list lock. False only when the lock was not obtained.
  bool AddEvent(CPollEvent event, bool lock);
  bool RemoveEventsOfType(PollingEventType type);
  // 0xFFFF (no search) does nothing and gives false.
  bool RemoveRechercheEvents(USHORT searchId);
  // Seconds until the first event is due (0 when overdue), -1 for none.
  LONGLONG GetSecondsToNextEvent();
  // Takes the list lock and leaves it held; the first event (taken out and
  // re-queued at now + interval when pop and it repeats), or the empty event.
  CPollEvent GetNextEvent(CFuncPtr* log, bool pop);
  // As GetNextEvent with pop, but only an event due by `now` (seconds) is
  // taken; one due later stays queued (nullopt). The list lock is left held.
  std::optional<CPollEvent> TakeDueEvent(CFuncPtr* log, LONGLONG now);
  // The first positive interval among the events of the type, 0 for none.
  LONGLONG GetIntervalOfType(PollingEventType type);

  bool LockList(CFuncPtr* log);
  bool UnlockList(CFuncPtr* log);
  bool LockMessages(CFuncPtr* log);
  bool UnlockMessages(CFuncPtr* log);
  // Empties the queue under the list lock: the poller has stopped then, but
  // other threads' calls (a search released on a worker) still queue and
  // remove events.
  void Clear();

  // A copy of the queue in order (for diagnostics; takes the list lock).
  std::list<CPollEvent> Snapshot();

 private:
  static bool Merges(PollingEventType type);
  void Insert(const CPollEvent& event);

  std::list<CPollEvent> m_events;
  CMutex m_listLock;
  CSemaphore m_messageLock{1, 1};
};
