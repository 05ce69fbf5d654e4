#pragma once
// Threads of their own for long work (searches and hit pages), so that the
// connection threads stay free for small calls. Jobs carry a key (the session
// they work for); one key runs one job at a time, and of the keys waiting, the
// one that has used the pool least lately goes first: a client that sends many
// or heavy searches waits for its own, and a user who searches now and then is
// served next. Its threads are scheduled as batch work: when one wakes, it
// does not preempt a connection thread answering a small call.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace zav::server {

class CWorkerPool {
 public:
  explicit CWorkerPool(unsigned threads);
  ~CWorkerPool(); // runs the jobs still waiting, then joins the threads
  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

  void Submit(std::uint64_t key, std::function<void()> job);

 private:
  using Clock = std::chrono::steady_clock;
  // Work time a key has had lately: it halves every ten seconds.
  struct Usage {
    double seconds = 0;
    Clock::time_point at;
    double Now(Clock::time_point now) const;
  };

  void Work();
  // The waiting key that goes next; m_waiting must hold one that is not running.
  std::uint64_t NextKey(Clock::time_point now);

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::map<std::uint64_t, std::deque<std::function<void()>>> m_waiting; // jobs by key
  std::size_t m_ready = 0; // keys with waiting jobs and none running
  std::set<std::uint64_t> m_running;
  std::map<std::uint64_t, Usage> m_usage;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

} // namespace zav::server
