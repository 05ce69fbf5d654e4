#pragma once
// A counting semaphore with a maximum count and a time-out on taking it, as
// the Windows semaphore the connection's locks are written against.
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <condition_variable>
#include <functional>
#include <mutex>

class CSemaphore {
 public:
  explicit CSemaphore(LONG initialCount = 1, LONG maximumCount = 1);
  CSemaphore(const CSemaphore&) = delete;
  CSemaphore& operator=(const CSemaphore&) = delete;

  // Takes one count; false when none became free within the time (ms).
  bool Lock(DWORD timeoutMs = INFINITE);
  // As Lock, but gives up (false) once giveUp() holds. It is asked under the
  // semaphore's own lock at the start and whenever WakeWaiters() runs, so a
  // change made before calling WakeWaiters() is never missed.
  bool Lock(DWORD timeoutMs, const std::function<bool()>& giveUp);
  // Makes every waiter look at its give-up condition again.
  void WakeWaiters();
  // Gives counts back; false (nothing changes) when that would pass the maximum.
  bool Unlock(LONG count = 1, LONG* previousCount = nullptr);
  LONG Count();

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  LONG m_count;
  const LONG m_maximum;
};
