/*
 * Counts free slots under one mutex: Lock waits on the condition variable until a count is free or
 * its give-up check holds, while Unlock and WakeWaiters wake the waiters to look again.
 */
#include "platform/Semaphore.h"

#include <chrono>

CSemaphore::CSemaphore(LONG initialCount, LONG maximumCount)
    : m_count(initialCount < 0 ? 0 : initialCount), m_maximum(maximumCount < 1 ? 1 : maximumCount) {
  if (m_count > m_maximum) m_count = m_maximum;
}

bool CSemaphore::Lock(DWORD timeoutMs) { return Lock(timeoutMs, [] { return false; }); }

bool CSemaphore::Lock(DWORD timeoutMs, const std::function<bool()>& giveUp) {
  std::unique_lock guard(m_mutex);
  auto done = [&] { return m_count > 0 || giveUp(); };
  if (timeoutMs == INFINITE) m_released.wait(guard, done);
  else if (!m_released.wait_for(guard, std::chrono::milliseconds(timeoutMs), done)) return false;
  // A free count goes before giving up: it is taken even when giveUp() holds.
  if (m_count == 0) return false; // given up
  --m_count;
  return true;
}

void CSemaphore::WakeWaiters() {
  // Taking the lock orders this after any give-up check already under way.
  { std::lock_guard guard(m_mutex); }
  m_released.notify_all();
}

bool CSemaphore::Unlock(LONG count, LONG* previousCount) {
  {
    std::lock_guard guard(m_mutex);
    // Compared by subtraction, since m_count + count could overflow a LONG.
    if (count < 1 || count > m_maximum - m_count) return false;
    if (previousCount) *previousCount = m_count;
    m_count += count;
  }
  m_released.notify_all();
  return true;
}

LONG CSemaphore::Count() {
  std::lock_guard guard(m_mutex);
  return m_count;
}
