#pragma once
// The per-library module state: the lock count that decides whether a
// component library may be unloaded. Every shared library that links this
// runtime has its own module (its symbols are private to that library).
#include "platform/com/ComTypes.h"

#include <atomic>
#include <mutex>

namespace zav::com {

class ComModule {
 public:
  LONG Lock() { return ++m_locks; }
  LONG Unlock() { return --m_locks; }
  LONG GetLockCount() const { return m_locks.load(); }
  // Guards the module's class-object table.
  std::mutex& Mutex() { return m_mutex; }

 private:
  std::atomic<LONG> m_locks{0};
  std::mutex m_mutex;
};

ComModule& Module();

} // namespace zav::com
