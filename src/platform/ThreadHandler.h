#pragma once
// The registry of worker threads (of a connection, or of the main program):
// each entry keeps the thread's handle, its key and its start block, so the
// owner can find a thread by key, wait for it and drop it. The table lock is a
// semaphore taken without time-out; lock tracing goes through the logger.
//
// A start block is shared by the entry and its thread: dropping an entry whose
// thread still runs (a wait that timed out, RemoveAll) never frees what the
// thread reads; the block goes with the last of the two. An exception leaving
// a thread procedure ends that thread only.
//
// Work nobody waits for by itself starts released (AddReleasedThread): its
// thread is never joined, frees its stack when it ends, and the table drops
// its ended entry itself, so a program that starts such work again and again
// (each message shown) keeps no thread behind for each.
#include "platform/Semaphore.h"
#include "platform/ThreadArguments.h"
#include "platform/WorkerThread.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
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

  // Starts procedure with a block of {handed mutex or null, log, values…}
  // and registers it under key; the thread id, 0 when it could not start.
  template <class... Values>
  DWORD AddThread(ThreadProcedure procedure, bool handMutex, Key key, const Values&... values) {
    return Start(false, procedure, handMutex, key, values...);
  }

  // As AddThread, for work nobody waits for by itself (it reports by a posted
  // message): the thread is let go at once, so it frees its stack when it
  // ends, and its entry leaves the table with the next start or count after
  // that. WaitForAll and the other waits still see it while it runs.
  template <class... Values>
  DWORD AddReleasedThread(ThreadProcedure procedure, bool handMutex, Key key, const Values&... values) {
    return Start(true, procedure, handMutex, key, values...);
  }

  // Call with the table lock held; releases it. Closes the entry's handle
  // and drops it (freeing its block on request); the removed key, 0 for -1.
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
    // The thread holds its block as long as it runs; freeing means letting go of ours.
    (void)freeBlock;
    m_blocks.erase(m_blocks.begin() + index);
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
  template <class... Values>
  DWORD Start(bool released, ThreadProcedure procedure, bool handMutex, Key key, const Values&... values) {
    const ThreadArgument arguments[] = {ArgumentOf(values)..., ThreadArgument{0, nullptr}};
    ThreadBlock block = PackThreadArguments(handMutex ? reinterpret_cast<std::uintptr_t>(m_pMutex) : 0,
                                            reinterpret_cast<std::uintptr_t>(m_pLog),
                                            std::span(arguments, sizeof...(Values)));
    if (!block) return 0;
    // Registered before it can look itself up: the table stays locked until
    // the new thread's entry is in.
    Trace(u"RACE_DEBUG: CThreadHandler::AddThread lock");
    m_lock.Lock();
    DropEndedReleased(); // so released entries never pile up
    std::shared_ptr<unsigned char> shared(block.release(), FreeThreadBlock{});
    std::shared_ptr<zav::WorkerThread> thread = zav::WorkerThread::Start(
        [procedure, shared] {
          try {
            procedure(shared.get());
          } catch (...) {
            // The procedure's own handlers report its failures; nothing may end the process here.
          }
        },
        [signal = m_ended] { signal->Notify(); });
    if (!thread) {
      m_lock.Unlock();
      return 0;
    }
    if (released) thread->Release();
    const DWORD id = thread->Id();
    m_handles.push_back(std::move(thread));
    m_keys.push_back(key);
    m_blocks.push_back(std::move(shared));
    m_released.push_back(released);
    Trace(u"RACE_DEBUG: CThreadHandler::AddThread unlock");
    m_lock.Unlock();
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
      m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(i));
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
  std::vector<std::shared_ptr<unsigned char>> m_blocks;
  std::vector<bool> m_released; // let go at its start: nobody joins it
  std::shared_ptr<CThreadEndSignal> m_ended = std::make_shared<CThreadEndSignal>();
  CSemaphore m_lock{1, 1};
  Logger* m_pLog;
  Mutex* m_pMutex;
};
