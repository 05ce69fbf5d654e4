#pragma once
// CWorkDeadline: a budget of processor time for the thread that made it. A
// search is stopped for the work it did, not for the time it spent waiting:
// for a lock of another connection, for a turn at writing, for the disk, or
// for a processor of a loaded machine. Waits keep bounds of their own.
//
// Reading a thread's processor clock is a system call, where the steady clock
// is read without one, and a search looks at its deadline every thousand
// steps of SQLite's machine. A thread cannot spend more processor time than
// wall time passes, so the steady clock alone answers until enough of it has
// passed to have spent what is left of the budget; only then is the processor
// clock read, and the next look put off by what is still left.
#include <atomic>
#include <chrono>
#include <memory>

namespace zav::server {

class CWorkDeadline {
 public:
  using WallClock = std::chrono::steady_clock;

  // A budget of `budget` processor time of the calling thread, from now.
  static CWorkDeadline After(std::chrono::nanoseconds budget);

  // Whether the thread that made this deadline has spent its budget. Asked on
  // that thread only: another thread's processor time is not this work's.
  bool Passed();

  // A flag another thread may raise to end the work at its next look, as if its budget were spent.
  void SetCancel(std::shared_ptr<const std::atomic<bool>> cancelled) { m_cancelled = std::move(cancelled); }
  bool Cancelled() const { return m_cancelled && m_cancelled->load(std::memory_order_relaxed); }

  // The calling thread's processor time so far.
  static std::chrono::nanoseconds ThreadTime();

 private:
  CWorkDeadline(std::chrono::nanoseconds end, WallClock::time_point nextLook) : m_end(end), m_nextLook(nextLook) {}

  std::chrono::nanoseconds m_end;    // the thread's processor time at which the budget is spent
  WallClock::time_point m_nextLook;  // before this moment the budget cannot have been spent
  std::shared_ptr<const std::atomic<bool>> m_cancelled;
};

} // namespace zav::server
