#include "server/http/FairQueue.h"

#include <algorithm>
#include <cmath>

namespace zav::server {

CFairQueue::CFairQueue(unsigned threads, unsigned maxThreads)
    : m_threads(std::max(threads, 1u)), m_maxThreads(std::max(maxThreads, m_threads)) {}

double CFairQueue::Usage::Now(Clock::time_point now) const {
  const double age = std::chrono::duration<double>(now - at).count();
  return seconds * std::exp2(-age / 10.0);
}

void CFairQueue::BecomeReady(Waiting& waiting) {
  waiting.readySince = ++m_step;
  ++m_ready;
}

bool CFairQueue::Add(std::uint64_t key, Job job) {
  Waiting& waiting = m_waiting[key];
  waiting.jobs.push_back(std::move(job));
  if (waiting.jobs.size() > 1 || m_running.count(key)) return false; // it waits for its own work
  BecomeReady(waiting);
  // Every ready key needs a free thread; one short, and the newcomer would
  // wait for another user's search to end.
  if (m_ready <= m_threads - m_busy || m_threads >= m_maxThreads) return false;
  ++m_threads;
  return true;
}

bool CFairQueue::StartAtOnce(std::uint64_t key) {
  if (m_ready > 0 || m_busy >= m_threads || m_running.count(key) || m_waiting.count(key)) return false;
  m_waiting[key]; // Finish ends the key's entry as it does for a taken job
  m_running.insert(key);
  ++m_busy;
  return true;
}

std::optional<CFairQueue::Taken> CFairQueue::Take(Clock::time_point now) {
  if (!Ready()) return std::nullopt;
  auto best = m_waiting.end();
  double least = 0;
  for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
    if (m_running.count(it->first)) continue;
    const auto usage = m_usage.find(it->first);
    const double used = usage == m_usage.end() ? 0 : usage->second.Now(now);
    if (best == m_waiting.end() || used < least || (used == least && it->second.readySince < best->second.readySince)) {
      best = it;
      least = used;
    }
  }
  Taken taken{best->first, std::move(best->second.jobs.front())};
  best->second.jobs.pop_front();
  m_running.insert(taken.key);
  --m_ready;
  ++m_busy;
  return taken;
}

void CFairQueue::Finish(std::uint64_t key, Clock::time_point start, Clock::time_point end) {
  Usage& usage = m_usage[key];
  usage.seconds = usage.Now(end) + std::chrono::duration<double>(end - start).count();
  usage.at = end;
  m_running.erase(key);
  --m_busy;
  const auto waiting = m_waiting.find(key);
  if (waiting->second.jobs.empty()) m_waiting.erase(waiting);
  else BecomeReady(waiting->second);
  // Keys that have not worked for a minute are forgotten (their usage is near nothing).
  std::erase_if(m_usage, [&](const auto& entry) {
    return !m_waiting.count(entry.first) && end - entry.second.at > std::chrono::minutes(1);
  });
}

} // namespace zav::server
