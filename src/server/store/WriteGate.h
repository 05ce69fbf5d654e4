#pragma once
// A first-come, first-served turn at writing one database file. SQLite lets
// one connection write at a time and hands the lock to whichever waiter
// polls first: a writer that commits and begins again at once (the feed
// while it catches up) wins every time, and a poll's small write waited
// behind a whole run of them. Writers that share a gate queue in it instead
// and are let in in the order they came.
//
// A thread that holds the gate enters again without waiting. A waiter gives
// up after its limit with an empty turn, and its write fails, so that a
// writer that hangs fails the others as SQLite's own busy limit would, and
// no later.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

namespace zav::server {

class CWriteGate {
 public:
  // One turn: the gate is held while it lives (unless the wait gave up).
  class Turn {
   public:
    Turn() = default;
    explicit Turn(CWriteGate* gate) : m_gate(gate) {}
    Turn(Turn&& other) noexcept : m_gate(other.m_gate) { other.m_gate = nullptr; }
    Turn& operator=(Turn&& other) noexcept;
    ~Turn() { Leave(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    bool Held() const { return m_gate != nullptr; }
    void Leave();

   private:
    CWriteGate* m_gate = nullptr;
  };

  explicit CWriteGate(std::chrono::milliseconds limit = std::chrono::seconds(10)) : m_limit(limit) {}
  CWriteGate(const CWriteGate&) = delete;
  CWriteGate& operator=(const CWriteGate&) = delete;

  Turn Enter();
  // Threads queued for a turn now.
  std::size_t Waiting();

 private:
  struct Waiter {
    std::thread::id thread;
    bool granted = false;
  };
  void Leave();

  const std::chrono::milliseconds m_limit;
  std::mutex m_mutex;
  std::condition_variable m_granted;
  std::deque<Waiter*> m_queue;
  bool m_held = false;
  std::thread::id m_owner;
  unsigned m_depth = 0;
};

} // namespace zav::server
