#include "platform/Mutex.h"

#include <chrono>

bool CMutex::Lock(DWORD timeoutMs) {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(m_mutex);
  auto free = [&] { return m_depth == 0 || m_owner == self; };
  if (timeoutMs == INFINITE) m_released.wait(guard, free);
  else if (!m_released.wait_for(guard, std::chrono::milliseconds(timeoutMs), free)) return false;
  m_owner = self;
  ++m_depth;
  return true;
}

bool CMutex::Unlock() {
  {
    std::lock_guard guard(m_mutex);
    if (m_depth == 0 || m_owner != std::this_thread::get_id()) return false;
    if (--m_depth > 0) return true;
    m_owner = {};
  }
  m_released.notify_one();
  return true;
}
