#pragma once
// In-process stand-ins for the Windows kernel objects a thread can wait on
// together: events (auto- or manual-reset) and waitable timers, optionally
// named so that another part of the process can open the same object. A
// handle is a shared pointer; the name lives as long as some handle does.
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

namespace zav {

struct WaitContext;

// Something a thread can wait on. Signalling wakes every waiter, each of
// which then tries to take the object (an auto-reset object lets one through).
class WaitableObject {
 public:
  WaitableObject() = default;
  virtual ~WaitableObject() = default;
  WaitableObject(const WaitableObject&) = delete;
  WaitableObject& operator=(const WaitableObject&) = delete;

  // Takes the object when it is signalled (resetting an auto-reset one).
  virtual bool TryTake(std::chrono::steady_clock::time_point now) = 0;
  // When the object turns signalled by itself (a timer), else max().
  virtual std::chrono::steady_clock::time_point SignalTime() { return std::chrono::steady_clock::time_point::max(); }

  void AddWaiter(WaitContext* waiter);
  void RemoveWaiter(WaitContext* waiter);

 protected:
  // Call with m_mutex held after the object became signalled or re-armed.
  void WakeWaiters();
  std::mutex m_mutex;

 private:
  std::vector<WaitContext*> m_waiters;
};

class KernelEvent final : public WaitableObject {
 public:
  KernelEvent(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signalled(initialState) {}
  bool SetEvent();
  bool ResetEvent();
  bool TryTake(std::chrono::steady_clock::time_point now) override;

 private:
  const bool m_manualReset;
  bool m_signalled;
};

// A synchronisation timer: fires once at its due time, releases one waiter
// and resets itself; re-arming or cancelling replaces the due time.
class WaitableTimer final : public WaitableObject {
 public:
  bool SetRelative(std::chrono::milliseconds delay);
  bool Cancel();
  bool IsArmed();
  bool TryTake(std::chrono::steady_clock::time_point now) override;
  std::chrono::steady_clock::time_point SignalTime() override;

 private:
  bool m_armed = false;
  std::chrono::steady_clock::time_point m_due{};
};

using EventHandle = std::shared_ptr<KernelEvent>;
using TimerHandle = std::shared_ptr<WaitableTimer>;

// Creates an event; with a name that an event already holds, that event is
// returned (its state untouched) and the last error is ERROR_ALREADY_EXISTS.
// Null when the name belongs to an object of another kind.
EventHandle CreateKernelEvent(std::u16string_view name, bool manualReset, bool initialState);
// The event of that name, or null (last error ERROR_FILE_NOT_FOUND).
EventHandle OpenKernelEvent(std::u16string_view name);
// Creates a timer, or returns the one that holds the name, as for events.
TimerHandle CreateWaitableTimer(std::u16string_view name);

// Waits until one of the objects can be taken; WAIT_OBJECT_0 + its index
// (the first in order when several are), WAIT_TIMEOUT, or WAIT_FAILED for an
// empty list or a null object.
DWORD WaitForAnyObject(std::span<WaitableObject* const> objects, DWORD timeoutMs);

} // namespace zav
