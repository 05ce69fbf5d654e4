#pragma once
// A lock that admits its holders strictly in the order in which they asked
// for it (a ticket lock). Not recursive: every Lock is matched by exactly one
// Unlock from the same thread.
#include "platform/WinTypes.h"

#include <condition_variable>
#include <mutex>

class CSerialMutex {
 public:
  static constexpr DWORD kInfinite = 0xFFFFFFFF;

  CSerialMutex() = default;
  virtual ~CSerialMutex() = default;
  CSerialMutex(const CSerialMutex&) = delete;
  CSerialMutex& operator=(const CSerialMutex&) = delete;

  // Returns TRUE once it is the caller's turn. The time-out only paces the
  // waiting; it never lets a caller in before its turn.
  virtual BOOL Lock(DWORD timeoutMs = kInfinite);
  virtual BOOL Unlock();
  // Tickets handed out so far (holders and waiters since construction).
  DWORD TicketsTaken();

 private:
  std::mutex m_guard;
  std::condition_variable m_turnChanged;
  DWORD m_nextTicket = 0;  // the last ticket handed out (wraps harmlessly)
  DWORD m_nowServing = 1;  // the ticket whose holder may enter
};
