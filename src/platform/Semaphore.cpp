#include "platform/Semaphore.h"

#include <chrono>

CSemaphore::CSemaphore(LONG initialCount, LONG maximumCount)
    : m_count(initialCount < 0 ? 0 : initialCount), m_maximum(maximumCount < 1 ? 1 : maximumCount) {
  if (m_count > m_maximum) m_count = m_maximum;
}

bool CSemaphore::Lock(DWORD timeoutMs) {
  std::unique_lock guard(m_mutex);
  auto free = [this] { return m_count > 0; };
  if (timeoutMs == INFINITE) m_released.wait(guard, free);
  else if (!m_released.wait_for(guard, std::chrono::milliseconds(timeoutMs), free)) return false;
  --m_count;
  return true;
}

bool CSemaphore::Unlock(LONG count, LONG* previousCount) {
  {
    std::lock_guard guard(m_mutex);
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
