#pragma once
// The poll-event list's message lock held for a scope: between the program,
// the poller and the monitoring connection's own changes of what the poller
// reads. A lock not granted within its time-out is neither held nor given
// back, and the work goes on without it, as the poll locks do everywhere.
#include "middleware/connection/Connection.h"

class CMessageLock {
 public:
  explicit CMessageLock(CConnection& connection)
      : m_Connection(connection), m_Locked(connection.m_PollEventList.LockMessages(&connection.m_Log)) {}
  ~CMessageLock() {
    if (m_Locked) m_Connection.m_PollEventList.UnlockMessages(&m_Connection.m_Log);
  }
  CMessageLock(const CMessageLock&) = delete;
  CMessageLock& operator=(const CMessageLock&) = delete;
  bool Locked() const { return m_Locked; }

 private:
  CConnection& m_Connection;
  bool m_Locked;
};
