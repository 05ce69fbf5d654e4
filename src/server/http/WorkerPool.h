#pragma once
// Threads of their own for long work (searches and hit pages), so that the
// connection threads stay free for small calls. Jobs carry a key (the session
// they work for): keys take turns, and one key runs one job at a time, so a
// client that sends many searches at once waits for its own and holds up no
// one else. Its threads run at a lower priority than the connection threads,
// so that a small call that arrives while every processor searches is served
// at once.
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
  void Work();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::map<std::uint64_t, std::deque<std::function<void()>>> m_waiting; // jobs by key
  std::deque<std::uint64_t> m_turns; // keys with waiting jobs and none running, in turn
  std::set<std::uint64_t> m_running;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

} // namespace zav::server
