/*
 * Lets a thread sleep on several events and timers at once. WaitForAnyObject registers one
 * WaitContext with every object, tries to take each in turn, and sleeps until a signal sets the
 * context's flag or the nearest due time passes. Signals lock the object's mutex first and the
 * context's second; the waiting side never calls into an object while holding the context's mutex,
 * which rules out a deadlock between the two. Named objects are found through a process-wide table
 * that does not keep them alive.
 */
#include "platform/WaitableObjects.h"

#include "platform/WinError.h"

#include <algorithm>
#include <map>

namespace zav {

// One waiting thread: woken whenever an object it waits on changes.
struct WaitContext {
  std::mutex mutex;
  std::condition_variable changed;
  // Guarded by mutex. It remembers a signal that arrives while the thread is awake and looking at
  // the objects.
  bool notified = false;
};

void WaitableObject::AddWaiter(WaitContext* waiter) {
  std::lock_guard guard(m_mutex);
  m_waiters.push_back(waiter);
}

// Signals walk the list under this same mutex, so once this returns the object no longer touches
// the waiter. An object listed twice in a wait loses both entries at the first call, and the
// second finds nothing.
void WaitableObject::RemoveWaiter(WaitContext* waiter) {
  std::lock_guard guard(m_mutex);
  std::erase(m_waiters, waiter);
}

void WaitableObject::WakeWaiters() {
  for (WaitContext* waiter : m_waiters) {
    std::lock_guard guard(waiter->mutex);
    waiter->notified = true;
    waiter->changed.notify_all();
  }
}

bool KernelEvent::SetEvent() {
  std::lock_guard guard(m_mutex);
  m_signalled = true;
  WakeWaiters();
  return true;
}

bool KernelEvent::ResetEvent() {
  std::lock_guard guard(m_mutex);
  // No wake-up is needed, since nobody can take the event because of a reset.
  m_signalled = false;
  return true;
}

bool KernelEvent::TryTake(std::chrono::steady_clock::time_point) {
  std::lock_guard guard(m_mutex);
  if (!m_signalled) return false;
  // Test and reset share one lock, so a single signal lets only one thread through.
  if (!m_manualReset) m_signalled = false;
  return true;
}

bool WaitableTimer::SetRelative(std::chrono::milliseconds delay) {
  std::lock_guard guard(m_mutex);
  m_armed = true;
  // A negative delay counts as zero: the timer is due at once.
  m_due = std::chrono::steady_clock::now() + std::max(delay, std::chrono::milliseconds(0));
  WakeWaiters(); // waiters recompute how long they sleep
  return true;
}

bool WaitableTimer::Cancel() {
  std::lock_guard guard(m_mutex);
  // Sleeping waiters are not woken. They wake at the old due time, find the timer disarmed and go
  // on waiting.
  m_armed = false;
  return true;
}

bool WaitableTimer::IsArmed() {
  std::lock_guard guard(m_mutex);
  return m_armed;
}

bool WaitableTimer::TryTake(std::chrono::steady_clock::time_point now) {
  std::lock_guard guard(m_mutex);
  if (!m_armed || now < m_due) return false;
  m_armed = false;
  return true;
}

std::chrono::steady_clock::time_point WaitableTimer::SignalTime() {
  std::lock_guard guard(m_mutex);
  return m_armed ? m_due : std::chrono::steady_clock::time_point::max();
}

namespace {

// The process's object names. Entries die with the last handle of their object.
class NameTable {
 public:
  template <class T, class Make>
  std::shared_ptr<T> CreateOrOpen(std::u16string_view name, Make make) {
    if (name.empty()) return make();
    // Held across the lookup and make(), so two threads creating the same name end up with one
    // object.
    std::lock_guard guard(m_mutex);
    std::u16string key(name);
    if (auto existing = m_objects[key].lock()) {
      // Null when the name belongs to another kind of object; that null is also what the caller
      // gets.
      auto same = std::dynamic_pointer_cast<T>(existing);
      SetLastError(same ? ERROR_ALREADY_EXISTS : ERROR_INVALID_HANDLE);
      return same;
    }
    std::shared_ptr<T> object = make();
    m_objects[key] = object;
    SetLastError(ERROR_SUCCESS);
    return object;
  }
  template <class T>
  std::shared_ptr<T> Open(std::u16string_view name) {
    std::lock_guard guard(m_mutex);
    auto found = m_objects.find(std::u16string(name));
    // An unknown name, an expired object and one of another kind all end as null with the same
    // error.
    std::shared_ptr<T> object = found == m_objects.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second.lock());
    if (!object) SetLastError(ERROR_FILE_NOT_FOUND);
    return object;
  }

 private:
  std::mutex m_mutex;
  std::map<std::u16string, std::weak_ptr<WaitableObject>> m_objects;
};

NameTable& Names() {
  static NameTable table;
  return table;
}

} // namespace

EventHandle CreateKernelEvent(std::u16string_view name, bool manualReset, bool initialState) {
  return Names().CreateOrOpen<KernelEvent>(
      name, [&] { return std::make_shared<KernelEvent>(manualReset, initialState); });
}

EventHandle OpenKernelEvent(std::u16string_view name) { return Names().Open<KernelEvent>(name); }

TimerHandle CreateWaitableTimer(std::u16string_view name) {
  return Names().CreateOrOpen<WaitableTimer>(name, [] { return std::make_shared<WaitableTimer>(); });
}

DWORD WaitForAnyObject(std::span<WaitableObject* const> objects, DWORD timeoutMs) {
  if (objects.empty() || std::ranges::find(objects, nullptr) != objects.end()) return WAIT_FAILED;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      timeoutMs == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(timeoutMs);
  WaitContext context;
  // Registered before the first look, so no signal between look and sleep is lost.
  for (WaitableObject* object : objects) object->AddWaiter(&context);
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    const Clock::time_point now = Clock::now();
    Clock::time_point wakeAt = deadline;
    bool taken = false;
    // Stops at the first object taken, so later auto-reset events keep their signal.
    for (std::size_t i = 0; i < objects.size() && !taken; ++i) {
      if (objects[i]->TryTake(now)) {
        result = WAIT_OBJECT_0 + static_cast<DWORD>(i);
        taken = true;
      }
      wakeAt = std::min(wakeAt, objects[i]->SignalTime());
    }
    // The deadline is tested after the look, so a timeout of 0 still checks each object once.
    if (taken || now >= deadline) break;
    std::unique_lock guard(context.mutex);
    if (wakeAt == Clock::time_point::max()) context.changed.wait(guard, [&] { return context.notified; });
    else context.changed.wait_until(guard, wakeAt, [&] { return context.notified; });
    // Cleared before the next look; a signal during that look sets it again and the next sleep
    // ends at once.
    context.notified = false;
  }
  // The context lives on this stack frame, so every object must forget it before the return.
  for (WaitableObject* object : objects) object->RemoveWaiter(&context);
  return result;
}

} // namespace zav
