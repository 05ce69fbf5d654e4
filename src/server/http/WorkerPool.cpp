#include "server/http/WorkerPool.h"

#include <sched.h>

#include <exception>

namespace zav::server {
namespace {

// Long, processor-bound work: under the batch policy a search thread that
// wakes never preempts a running thread (a connection thread answering a
// small call), yet it gets its share of the processor like any other, also
// on a busy machine. Where the policy is refused, the thread keeps the usual one.
void ScheduleAsBatch() {
  sched_param parameters{};
  sched_setscheduler(0, SCHED_BATCH, &parameters);
}

} // namespace

CWorkerPool::CWorkerPool(unsigned threads, unsigned maxThreads) : m_queue(threads, maxThreads) {
  std::lock_guard lock(m_mutex);
  for (unsigned i = 0; i < m_queue.Threads(); ++i) m_threads.emplace_back([this] { Work(); });
}

CWorkerPool::~CWorkerPool() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  // No thread starts any more: only Submit starts one, and nobody submits to a pool that goes.
  for (std::thread& thread : m_threads) thread.join();
}

void CWorkerPool::Submit(std::uint64_t key, std::function<void()> job) {
  {
    std::lock_guard lock(m_mutex);
    if (m_queue.Add(key, std::move(job))) {
      m_threads.emplace_back([this] { Work(); }); // it takes the job when it gets the lock
      return;
    }
  }
  m_wake.notify_one();
}

void CWorkerPool::Run(std::uint64_t key, const std::function<void()>& job) {
  bool here = false;
  {
    std::lock_guard lock(m_mutex);
    here = m_queue.StartAtOnce(key);
  }
  if (!here) {
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::exception_ptr failure;
    Submit(key, [&] {
      try {
        job();
      } catch (...) {
        failure = std::current_exception();
      }
      // Notified under the lock: the waiter's locals live until it has the lock again.
      std::lock_guard lock(doneMutex);
      done = true;
      doneChanged.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneChanged.wait(lock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
    return;
  }
  // The slot goes back also when the job throws, or the key would stay busy for good.
  struct Finished {
    CWorkerPool& pool;
    std::uint64_t key;
    CFairQueue::Clock::time_point start = CFairQueue::Clock::now();
    ~Finished() {
      const auto end = CFairQueue::Clock::now();
      bool ready = false;
      {
        std::lock_guard lock(pool.m_mutex);
        pool.m_queue.Finish(key, start, end);
        ready = pool.m_queue.Ready();
      }
      if (ready) pool.m_wake.notify_one();
    }
  } finished{*this, key};
  job();
}

void CWorkerPool::Work() {
  ScheduleAsBatch();
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || m_queue.Ready(); });
    std::optional<CFairQueue::Taken> taken = m_queue.Take(CFairQueue::Clock::now());
    if (!taken) return; // stopping, and nothing waits
    lock.unlock();
    const auto start = CFairQueue::Clock::now();
    taken->job(); // jobs catch their own exceptions
    taken->job = nullptr; // what the job holds goes before the lock is taken
    const auto end = CFairQueue::Clock::now();
    lock.lock();
    m_queue.Finish(taken->key, start, end);
    if (m_queue.Ready()) m_wake.notify_one();
  }
}

} // namespace zav::server
