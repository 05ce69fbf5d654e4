#include "server/http/WorkerPool.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zav::server {
namespace {

// Long, processor-bound work: the scheduler favours every other thread over
// it (a per-thread nice value on Linux, and the batch policy). Failing that,
// the thread keeps the usual priority.
void LowerThreadPriority() {
  sched_param parameters{};
  sched_setscheduler(0, SCHED_BATCH, &parameters);
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

} // namespace

CWorkerPool::CWorkerPool(unsigned threads) {
  for (unsigned i = 0; i < (threads ? threads : 1); ++i) m_threads.emplace_back([this] { Work(); });
}

CWorkerPool::~CWorkerPool() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void CWorkerPool::Submit(std::uint64_t key, std::function<void()> job) {
  {
    std::lock_guard lock(m_mutex);
    auto& jobs = m_waiting[key];
    jobs.push_back(std::move(job));
    // A key joins the turns with its first waiting job; one that runs joins
    // again when its job ends.
    if (jobs.size() == 1 && !m_running.count(key)) m_turns.push_back(key);
  }
  m_wake.notify_one();
}

void CWorkerPool::Work() {
  LowerThreadPriority();
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || !m_turns.empty(); });
    if (m_turns.empty()) return; // stopping, and nothing waits
    const std::uint64_t key = m_turns.front();
    m_turns.pop_front();
    auto waiting = m_waiting.find(key);
    std::function<void()> job = std::move(waiting->second.front());
    waiting->second.pop_front();
    m_running.insert(key);
    lock.unlock();
    job(); // jobs catch their own exceptions
    lock.lock();
    m_running.erase(key);
    waiting = m_waiting.find(key);
    if (waiting->second.empty()) {
      m_waiting.erase(waiting);
    } else {
      m_turns.push_back(key);
      m_wake.notify_one();
    }
  }
}

} // namespace zav::server
