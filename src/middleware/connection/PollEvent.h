#pragma once
// The poller's work queue: poll events ordered by due time, merged per type
// for the periodic kinds. Two locks go with it, both re-entrant on the
// thread that holds them, given back only by that thread and taken with a
// time-out of 20 s unless a shorter one is asked for: the list lock, which
// the poller holds for as long as it handles an event (server calls and
// all), and the message lock between user interface and poller. The queue
// has a guard of its own besides, so that reading it never waits for a poll.
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/Mutex.h"

#include <chrono>
#include <ctime>
#include <list>
#include <mutex>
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
  // The user interface's bound on the message lock: a moment, never a poll.
  static constexpr DWORD kTryMessagesTimeoutMs = 50;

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
  // Waits for no poll: it reads the queue under its own guard only.
  LONGLONG GetIntervalOfType(PollingEventType type);

  bool LockList(CFuncPtr* log);
  bool UnlockList(CFuncPtr* log);
  // False when another thread kept the lock for the whole time.
  bool LockMessages(CFuncPtr* log, DWORD timeoutMs = kLockTimeoutMs);
  // False (and nothing given back) when the calling thread does not hold it.
  bool UnlockMessages(CFuncPtr* log);
  // Empties the queue under the list lock: the poller has stopped then, but
  // other threads' calls (a search released on a worker) still queue and
  // remove events.
  void Clear();

  // A copy of the queue in order (for diagnostics and the poller's timer).
  std::list<CPollEvent> Snapshot();

 private:
  static bool Merges(PollingEventType type);
  void Insert(const CPollEvent& event);

  // Changed only under the list lock, and then under the guard as well;
  // read under either.
  std::list<CPollEvent> m_events;
  std::mutex m_queueGuard;
  CMutex m_listLock;
  CMutex m_messageLock;
};
