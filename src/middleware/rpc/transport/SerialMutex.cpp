#include "middleware/rpc/transport/SerialMutex.h"

BOOL CSerialMutex::Lock(DWORD /*timeoutMs*/) {
  std::unique_lock lock(m_guard);
  const DWORD ticket = ++m_nextTicket;
  m_turnChanged.wait(lock, [&] { return m_nowServing == ticket; });
  return TRUE;
}

BOOL CSerialMutex::Unlock() {
  {
    std::lock_guard lock(m_guard);
    ++m_nowServing;
  }
  m_turnChanged.notify_all();
  return TRUE;
}

DWORD CSerialMutex::TicketsTaken() {
  std::lock_guard lock(m_guard);
  return m_nextTicket;
}
