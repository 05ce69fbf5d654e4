#include "server/http/WorkerPool.h"

#include <sched.h>
#include <cmath>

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

double CWorkerPool::Usage::Now(Clock::time_point now) const {
  const double age = std::chrono::duration<double>(now - at).count();
  return seconds * std::exp2(-age / 10.0);
}

void CWorkerPool::Submit(std::uint64_t key, std::function<void()> job) {
  {
    std::lock_guard lock(m_mutex);
    auto& jobs = m_waiting[key];
    jobs.push_back(std::move(job));
    if (jobs.size() == 1 && !m_running.count(key)) ++m_ready;
  }
  m_wake.notify_one();
}

std::uint64_t CWorkerPool::NextKey(Clock::time_point now) {
  std::uint64_t best = 0;
  double least = 0;
  bool found = false;
  for (const auto& [key, jobs] : m_waiting) {
    if (m_running.count(key)) continue;
    const auto usage = m_usage.find(key);
    const double used = usage == m_usage.end() ? 0 : usage->second.Now(now);
    if (!found || used < least) {
      best = key;
      least = used;
      found = true;
    }
  }
  return best;
}

void CWorkerPool::Work() {
  ScheduleAsBatch();
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || m_ready > 0; });
    if (m_ready == 0) return; // stopping, and nothing waits
    const std::uint64_t key = NextKey(Clock::now());
    auto waiting = m_waiting.find(key);
    std::function<void()> job = std::move(waiting->second.front());
    waiting->second.pop_front();
    m_running.insert(key);
    --m_ready;
    lock.unlock();
    const Clock::time_point start = Clock::now();
    job(); // jobs catch their own exceptions
    const Clock::time_point end = Clock::now();
    lock.lock();
    Usage& usage = m_usage[key];
    usage.seconds = usage.Now(end) + std::chrono::duration<double>(end - start).count();
    usage.at = end;
    m_running.erase(key);
    waiting = m_waiting.find(key);
    if (waiting->second.empty()) {
      m_waiting.erase(waiting);
    } else {
      ++m_ready;
      m_wake.notify_one();
    }
    // Keys that have not worked for a minute are forgotten (their usage is near nothing).
    std::erase_if(m_usage, [&](const auto& entry) {
      return !m_waiting.count(entry.first) && end - entry.second.at > std::chrono::minutes(1);
    });
  }
}

} // namespace zav::server
