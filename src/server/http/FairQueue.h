#pragma once
// The search pool's rule of who runs next, without threads of its own. Jobs
// queue per key (the session they work for) and a key runs one job at a time,
// so a user who sends many searches waits for their own. Of the keys waiting,
// the one that has used the pool least lately goes first, and among equals
// the one that has waited longest (round robin). A key with nothing running
// never waits for other keys' work to end: when every thread is busy, the
// pool is told to start one more for it (up to its bound), so each user
// searching has a thread and the processors are shared among the users, not
// handed out in the order the searches came.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace zav::server {

class CFairQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using Job = std::function<void()>;
  struct Taken {
    std::uint64_t key = 0;
    Job job;
  };

  // `threads`: those the pool starts with; `maxThreads`: those it may grow to.
  CFairQueue(unsigned threads, unsigned maxThreads);

  // Queues the job; true when the pool should start one more thread for it.
  bool Add(std::uint64_t key, Job job);
  // Lets the key start a job on the caller's own thread now, as if a free
  // thread had taken it: true when nothing waits, the key runs nothing and a
  // thread is free (end it with Finish); false, and nothing changes, else.
  bool StartAtOnce(std::uint64_t key);
  // What a free thread runs next; nullopt when no key is ready.
  std::optional<Taken> Take(Clock::time_point now);
  // The key's job, taken at `start`, ended at `end`.
  void Finish(std::uint64_t key, Clock::time_point start, Clock::time_point end);

  // Some key has jobs waiting and none running, and a thread is free for it
  // (jobs run on their callers' threads hold threads too).
  bool Ready() const { return m_ready > 0 && m_busy < m_threads; }
  unsigned Threads() const { return m_threads; }

 private:
  // Work time a key has had lately: it halves every ten seconds.
  struct Usage {
    double seconds = 0;
    Clock::time_point at;
    double Now(Clock::time_point now) const;
  };
  struct Waiting {
    std::deque<Job> jobs;
    std::uint64_t readySince = 0; // when the key last became ready, in steps of m_step
  };

  void BecomeReady(Waiting& waiting);

  unsigned m_threads;
  unsigned m_maxThreads;
  unsigned m_busy = 0;
  std::size_t m_ready = 0; // keys with waiting jobs and none running
  std::uint64_t m_step = 0;
  std::map<std::uint64_t, Waiting> m_waiting;
  std::set<std::uint64_t> m_running;
  std::map<std::uint64_t, Usage> m_usage;
};

} // namespace zav::server
