#pragma once
// The registry of worker threads (of a connection, or of the main program):
// each entry keeps the thread's handle and its key, so the owner can find a
// thread by key, wait for it and drop it. The table lock is a semaphore taken
// without time-out; lock tracing goes through the logger.
//
// A thread starts with a callable, or with a procedure and one argument
// record of its own type; the thread owns what it was started with. That
// lives until the procedure has returned and goes on the thread itself,
// before the thread counts as ended, also when its entry was dropped earlier
// (a wait that timed out, RemoveAll). A start that makes no thread releases
// it at once, on the caller. An exception leaving a thread procedure ends
// that thread only.
//
// The table's mutex, when the starter hands it over, is the start barrier:
// the procedure gets it as its argument and passes it (takes it and gives it
// back) before it does its work, so work started while the owner holds the
// mutex waits for the owner.
//
// Work nobody waits for by itself starts released (AddReleasedThread): its
// thread is never joined, frees its stack when it ends, and the table drops
// its ended entry itself, so a program that starts such work again and again
// (each message shown) keeps no thread behind for each.
#include "platform/Semaphore.h"
#include "platform/WorkerThread.h"

#include <concepts>
#include <condition_variable>
#include <cstdint>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// Some registered thread has ended: a counter to wait on (shared with the
// threads, which may outlive the table).
class CThreadEndSignal {
 public:
  std::uint64_t Generation() {
    std::lock_guard guard(m_mutex);
    return m_generation;
  }
  void Notify() {
    {
      std::lock_guard guard(m_mutex);
      ++m_generation;
    }
    m_changed.notify_all();
  }
  void WaitPast(std::uint64_t generation) {
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [&] { return m_generation != generation; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::uint64_t m_generation = 0;
};

// What a thread may be started with: a callable given the start barrier, or
// one that takes nothing.
template <class Body, class Mutex>
concept ThreadBodyFor = std::is_invocable_v<std::decay_t<Body>&, Mutex*> || std::is_invocable_v<std::decay_t<Body>&>;

template <class Key, class Mutex, class Logger>
class CThreadHandler {
 public:
  static constexpr DWORD kWaitMs = 10000;

  CThreadHandler(Mutex* mutex, Logger* log) : m_pLog(log), m_pMutex(mutex) {}
  virtual ~CThreadHandler() = default;
  // The lock tracing, which the owner may start and end later (not owned).
  void SetLogger(Logger* log) { m_pLog = log; }
  CThreadHandler(const CThreadHandler&) = delete;
  CThreadHandler& operator=(const CThreadHandler&) = delete;

  // Starts body on a new thread and registers it under key: body(barrier),
  // barrier the table's mutex when handMutex, else null; a body that takes
  // nothing is called as body(). The thread id, 0 when it could not start.
  template <class Body>
    requires ThreadBodyFor<Body, Mutex>
  DWORD AddThread(Body body, bool handMutex, Key key) {
    return Start(false, std::move(body), handMutex, key);
  }

  // Starts procedure(arguments, barrier) the same way; the record is moved
  // into the thread.
  template <class Arguments>
  DWORD AddThread(DWORD (*procedure)(const Arguments&, Mutex*), bool handMutex, Key key, Arguments arguments) {
    return StartProcedure(false, procedure, handMutex, key, std::move(arguments));
  }

  // As AddThread, for work nobody waits for by itself (it reports by a posted
  // message): the thread is let go at once, so it frees its stack when it
  // ends, and its entry leaves the table with the next start or count after
  // that. WaitForAll and the other waits still see it while it runs.
  template <class Body>
    requires ThreadBodyFor<Body, Mutex>
  DWORD AddReleasedThread(Body body, bool handMutex, Key key) {
    return Start(true, std::move(body), handMutex, key);
  }
  template <class Arguments>
  DWORD AddReleasedThread(DWORD (*procedure)(const Arguments&, Mutex*), bool handMutex, Key key,
                          Arguments arguments) {
    return StartProcedure(true, procedure, handMutex, key, std::move(arguments));
  }

  // Call with the table lock held; releases it. Closes the entry's handle
  // and drops it; the removed key, 0 for -1. (freeBlock is kept for the
  // callers: what the thread was started with is the thread's own.)
  Key RemoveElement(std::ptrdiff_t index, bool freeBlock) {
    if (index == -1) {
      m_lock.Unlock();
      return Key{};
    }
    if (index < 0 || static_cast<std::size_t>(index) >= m_handles.size()) {
      m_lock.Unlock();
      throw std::invalid_argument("thread registry index out of range");
    }
    const Key key = m_keys[index];
    m_handles.erase(m_handles.begin() + index);
    m_keys.erase(m_keys.begin() + index);
    m_released.erase(m_released.begin() + index);
    (void)freeBlock;
    Trace(u"RACE_DEBUG: CThreadHandler::RemoveElement unlock");
    m_lock.Unlock();
    return key;
  }

  // Waits up to 10 s for the first thread registered under key and removes
  // it either way; true when it ended (or no such thread exists).
  bool WaitForOne(Key key) {
    Trace(u"RACE_DEBUG: CThreadHandler::WaitForOne lock");
    m_lock.Lock();
    if (m_handles.empty()) {
      Trace(u"RACE_DEBUG: CThreadHandler::WaitForOne unlock 1");
      m_lock.Unlock();
      return true;
    }
    const std::ptrdiff_t index = IndexOf(key);
    if (index < 0) {
      Trace(u"RACE_DEBUG: CThreadHandler::WaitForOne unlock 2");
      m_lock.Unlock();
      return true;
    }
    Trace(u"RACE_DEBUG: CThreadHandler::WaitForOne WaitForSingleObject(10000)");
    const bool ended = m_handles[index]->Wait(kWaitMs);
    RemoveElement(index, true);
    return ended;
  }

  // Waits for the first thread registered under key until it has ended,
  // calling nudge every slice (to cancel what it is blocked in), and removes
  // it. For an owner that goes away after the wait and must not leave the
  // thread behind.
  template <class Nudge>
  void WaitForOneToEnd(Key key, Nudge&& nudge) {
    constexpr DWORD kSliceMs = 50;
    m_lock.Lock();
    const std::ptrdiff_t index = IndexOf(key);
    if (index < 0) {
      m_lock.Unlock();
      return;
    }
    // Our share keeps the handle while unlocked, also when the entry goes meanwhile.
    const std::shared_ptr<zav::WorkerThread> thread = m_handles[index];
    m_lock.Unlock();
    while (!thread->Wait(kSliceMs)) nudge();
    m_lock.Lock();
    for (std::size_t i = 0; i < m_handles.size(); ++i) {
      if (m_handles[i] == thread) {
        RemoveElement(static_cast<std::ptrdiff_t>(i), true);
        return;
      }
    }
    m_lock.Unlock();
  }

  // True on a thread registered under key (its entry is in from its first step on).
  bool IsRegisteredThread(Key key) {
    const DWORD self = GetCurrentThreadId();
    m_lock.Lock();
    bool registered = false;
    for (std::size_t i = 0; i < m_keys.size() && !registered; ++i)
      registered = m_keys[i] == key && m_handles[i]->Id() == self;
    m_lock.Unlock();
    return registered;
  }

  // Registered threads (taken under the table lock); a released one only while it runs.
  std::size_t GetCount() {
    m_lock.Lock();
    DropEndedReleased();
    const std::size_t count = m_handles.size();
    m_lock.Unlock();
    return count;
  }

  // Waits without time-out until any registered thread has ended, removes it
  // and gives its key; Key{} for an empty table.
  Key WaitForAny() {
    Trace(u"RACE_DEBUG: CThreadHandler::WaitForAny lock");
    m_lock.Lock();
    if (m_handles.empty()) {
      Trace(u"RACE_DEBUG: CThreadHandler::WaitForAny unlock 1");
      m_lock.Unlock();
      return Key{};
    }
    Trace(u"RACE_DEBUG: CThreadHandler::WaitForAny WaitForMultipleObjects(INFINITE)");
    for (;;) {
      const std::uint64_t generation = m_ended->Generation();
      for (std::size_t i = 0; i < m_handles.size(); ++i)
        if (m_handles[i]->Wait(0)) return RemoveElement(static_cast<std::ptrdiff_t>(i), true);
      m_ended->WaitPast(generation);
    }
  }

  // Waits until no thread is registered any more; false when a wait failed.
  bool WaitForAll() {
    Trace(u"RACE_DEBUG: CThreadHandler::WaitForAll lock 1");
    m_lock.Lock();
    if (m_handles.empty()) {
      Trace(u"RACE_DEBUG: CThreadHandler::WaitForAll unlock 1.1");
      m_lock.Unlock();
      return true;
    }
    Trace(u"RACE_DEBUG: CThreadHandler::WaitForAll unlock 1.2");
    m_lock.Unlock();
    for (;;) {
      Trace(u"RACE_DEBUG: CThreadHandler::WaitForAll lock 2");
      m_lock.Lock();
      if (m_handles.empty()) {
        Trace(u"RACE_DEBUG: CThreadHandler::WaitForAll unlock 2.1");
        m_lock.Unlock();
        return true;
      }
      Trace(u"RACE_DEBUG: CThreadHandler::WaitForAll unlock 2.2");
      m_lock.Unlock();
      try {
        WaitForAny();
      } catch (const std::exception&) {
        return false;
      }
    }
  }

  // Drops every entry under key without waiting; their threads run on alone.
  bool RemoveAll(Key key) {
    Trace(u"RACE_DEBUG: CThreadHandler::RemoveAll lock");
    m_lock.Lock();
    if (m_handles.empty()) {
      Trace(u"RACE_DEBUG: CThreadHandler::RemoveAll unlock 1");
      m_lock.Unlock();
      return true;
    }
    EraseEntries([&](std::size_t i) { return m_keys[i] == key; });
    Trace(u"RACE_DEBUG: CThreadHandler::RemoveAll unlock 2");
    m_lock.Unlock();
    return true;
  }

  // Drops the entries under key whose threads have ended (the running ones stay).
  void RemoveFinished(Key key) {
    Trace(u"RACE_DEBUG: CThreadHandler::RemoveFinished lock");
    m_lock.Lock();
    EraseEntries([&](std::size_t i) { return m_keys[i] == key && m_handles[i]->Wait(0); });
    Trace(u"RACE_DEBUG: CThreadHandler::RemoveFinished unlock");
    m_lock.Unlock();
  }

  // For the owner's thread, which alone changes the table: the entries by index.
  std::size_t GetSize() const { return m_handles.size(); }
  Key GetKey(std::size_t index) const { return m_keys.at(index); }
  // True while the thread of the entry still runs (a wait of zero).
  bool IsRunning(std::size_t index) const { return !m_handles.at(index)->Wait(0); }
  // True while the first thread under key still runs.
  bool IsKeyRunning(Key key) const {
    const std::ptrdiff_t index = IndexOf(key);
    return index >= 0 && IsRunning(static_cast<std::size_t>(index));
  }

 private:
  template <class Arguments>
  DWORD StartProcedure(bool released, DWORD (*procedure)(const Arguments&, Mutex*), bool handMutex, Key key,
                       Arguments&& arguments) {
    if (!procedure) return 0;
    return Start(released,
                 [procedure, arguments = std::move(arguments)](Mutex* barrier) { procedure(arguments, barrier); },
                 handMutex, key);
  }

  template <class Body>
  DWORD Start(bool released, Body&& body, bool handMutex, Key key) {
    if constexpr (std::is_pointer_v<std::decay_t<Body>>) {
      if (!body) return 0;
    }
    // Held by one pointer so that a body that cannot be copied still fits the
    // thread's function. Made outside the table lock, so that a start that
    // fails releases the body with the table free; the body waits until its
    // entry is in, so the thread finds itself registered from its first step.
    auto held = std::make_shared<std::decay_t<Body>>(std::forward<Body>(body));
    auto registered = std::make_shared<std::latch>(1);
    Mutex* const barrier = handMutex ? m_pMutex : nullptr;
    std::shared_ptr<zav::WorkerThread> thread = zav::WorkerThread::Start(
        [held = std::move(held), registered, barrier]() mutable {
          registered->wait();
          try {
            if constexpr (std::is_invocable_v<std::decay_t<Body>&, Mutex*>) {
              (*held)(barrier);
            } else {
              (void)barrier; // a body that takes no barrier
              (*held)();
            }
          } catch (...) {
            // The procedure's own handlers report its failures; nothing may end the process here.
          }
          held.reset(); // what the work was started with goes here, on its thread
        },
        [signal = m_ended] { signal->Notify(); });
    if (!thread) return 0;
    Trace(u"RACE_DEBUG: CThreadHandler::AddThread lock");
    m_lock.Lock();
    DropEndedReleased(); // so released entries never pile up
    if (released) thread->Release();
    const DWORD id = thread->Id();
    m_handles.push_back(std::move(thread));
    m_keys.push_back(key);
    m_released.push_back(released);
    Trace(u"RACE_DEBUG: CThreadHandler::AddThread unlock");
    m_lock.Unlock();
    registered->count_down();
    return id;
  }

  // Drops the released entries whose threads have ended; with the table lock held.
  void DropEndedReleased() {
    EraseEntries([&](std::size_t i) { return m_released[i] && m_handles[i]->Wait(0); });
  }

  // Drops the entries the test picks (by index); with the table lock held.
  template <class Picks>
  void EraseEntries(Picks&& picks) {
    for (std::size_t i = 0; i < m_keys.size();) {
      if (!picks(i)) {
        ++i;
        continue;
      }
      m_handles.erase(m_handles.begin() + static_cast<std::ptrdiff_t>(i));
      m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(i));
      m_released.erase(m_released.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  // The first entry under key, -1 for none; with the table lock held.
  std::ptrdiff_t IndexOf(Key key) const {
    for (std::size_t i = 0; i < m_keys.size(); ++i)
      if (m_keys[i] == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }

  void Trace(const char16_t* line) {
    if (m_pLog) m_pLog->LockLog(line);
  }

  std::vector<std::shared_ptr<zav::WorkerThread>> m_handles;
  std::vector<Key> m_keys;
  std::vector<bool> m_released; // let go at its start: nobody joins it
  std::shared_ptr<CThreadEndSignal> m_ended = std::make_shared<CThreadEndSignal>();
  CSemaphore m_lock{1, 1};
  Logger* m_pLog;
  Mutex* m_pMutex;
};
