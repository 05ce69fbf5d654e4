#pragma once
// Small stand-ins for the Windows synchronisation objects the code is written
// against, on the standard library.
#include "platform/WinTypes.h"

#include <condition_variable>
#include <mutex>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;

// A critical section: one thread at a time, and the owner may enter again.
// Also usable with std::lock_guard / std::unique_lock.
class CCriticalSection {
 public:
  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }
  bool TryLock() { return m_mutex.try_lock(); }
  void lock() { Lock(); }
  void unlock() { Unlock(); }
  bool try_lock() { return TryLock(); }

 private:
  std::recursive_mutex m_mutex;
};

// An event object. A manual-reset event stays signalled until Reset; an
// auto-reset event releases one waiter and resets itself.
class CEvent {
 public:
  explicit CEvent(bool manualReset = false, bool initialState = false)
      : m_manualReset(manualReset), m_signalled(initialState) {}
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT when the time (ms) ran out.
  DWORD Wait(DWORD timeoutMs = INFINITE);
  bool IsSignalled();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  const bool m_manualReset;
  bool m_signalled;
};
