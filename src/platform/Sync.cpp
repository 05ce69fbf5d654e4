/*
 * Implements the event as a flag under a mutex, with a condition variable to wake its waiters.
 */
#include "platform/Sync.h"

#include <chrono>

void CEvent::SetEvent() {
  {
    std::lock_guard guard(m_mutex);
    m_signalled = true;
  }
  if (m_manualReset) m_changed.notify_all();
  else m_changed.notify_one();
}

void CEvent::ResetEvent() {
  std::lock_guard guard(m_mutex);
  m_signalled = false;
}

bool CEvent::IsSignalled() {
  std::lock_guard guard(m_mutex);
  return m_signalled;
}

DWORD CEvent::Wait(DWORD timeoutMs) {
  std::unique_lock guard(m_mutex);
  auto ready = [this] { return m_signalled; };
  if (timeoutMs == INFINITE) m_changed.wait(guard, ready);
  else if (!m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready)) return WAIT_TIMEOUT;
  // The mutex is still held here, so one waiter takes an auto-reset signal and any other finds the
  // flag false and keeps waiting.
  if (!m_manualReset) m_signalled = false;
  return WAIT_OBJECT_0;
}
