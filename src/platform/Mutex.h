#pragma once
// A Windows-style mutex: the owning thread may take it again, taking it has a
// time-out, and only the owner can release it (a release by another thread
// fails instead of corrupting the lock).
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class CMutex {
 public:
  CMutex() = default;
  CMutex(const CMutex&) = delete;
  CMutex& operator=(const CMutex&) = delete;

  // False when another thread kept it for the whole time (ms).
  bool Lock(DWORD timeoutMs = INFINITE);
  // False when the calling thread does not hold it.
  bool Unlock();
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  std::thread::id m_owner;
  unsigned m_depth = 0;
};
