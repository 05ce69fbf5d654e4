#pragma once
// The per-library module state: the lock count that decides whether a
// component library may be unloaded. Every shared library and program that
// links this runtime has a module of its own.
#include "platform/com/ComTypes.h"

#include <atomic>
#include <mutex>

// Marks what must bind to the library's own module, never to another library's copy.
#define ZAV_MODULE_LOCAL __attribute__((visibility("hidden")))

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

// Hidden on purpose: each library binds to its own module, never to another's.
ZAV_MODULE_LOCAL ComModule& Module();

} // namespace zav::com
