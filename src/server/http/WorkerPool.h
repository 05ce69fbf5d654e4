#pragma once
// Threads of their own for long work (searches and hit pages), so that the
// connection threads stay free for small calls. Who runs next is the rule of
// `CFairQueue`: one job per key (session) at a time, the key that has used the
// pool least lately first, and a thread of its own for a key with nothing
// running while every thread is busy, up to `maxThreads` (threads once
// started stay for later work). Its threads are scheduled as batch work: when
// one wakes, it does not preempt a connection thread answering a small call.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/http/FairQueue.h"

namespace zav::server {

class CWorkerPool {
 public:
  CWorkerPool(unsigned threads, unsigned maxThreads);
  ~CWorkerPool(); // runs the jobs still waiting, then joins the threads
  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

  void Submit(std::uint64_t key, std::function<void()> job);
  // Runs the job under the same rule and returns when it has run: on the
  // calling thread when the key may start at once (no hand-off, no wake-up),
  // else on a pool thread in its turn while the caller waits. For callers
  // that may block, such as a connection's own thread.
  void Run(std::uint64_t key, const std::function<void()>& job);

 private:
  void Work();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  CFairQueue m_queue;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

} // namespace zav::server
