/*
 * Keeps a failure count and the time of the last failure per key, and derives waits and locks from
 * these two when asked. The public methods that use the table take m_mutex, and the private
 * helpers expect it to be held. Times are seconds passed in by the caller, so one clock must serve
 * all calls.
 */
#include "server/auth/AttemptLimiter.h"

#include <algorithm>

namespace zav::server {

// With the default policy 1 to 3 failures wait 0 seconds, 4 to 9 wait 1, 2, 4, 8, 16 and 32, and
// 10 wait 900, counted from the last failure. The loop stops at maxDelay, so the doubling cannot
// overflow.
std::int64_t CAttemptLimiter::WaitOf(const Entry& e, std::int64_t now) const {
  if (e.failures >= m_policy.lockAfter) return std::max<std::int64_t>(0, e.last + m_policy.lockSeconds - now);
  if (e.failures <= m_policy.freeFailures) return 0;
  std::int64_t delay = m_policy.firstDelay;
  for (int n = m_policy.freeFailures + 1; n < e.failures && delay < m_policy.maxDelay; ++n) delay *= 2;
  return std::max<std::int64_t>(0, e.last + std::min(delay, m_policy.maxDelay) - now);
}

bool CAttemptLimiter::Expired(const Entry& e, std::int64_t now) const {
  return now - e.last >= (e.failures >= m_policy.lockAfter ? m_policy.lockSeconds : m_policy.forgetSeconds);
}

CAttemptLimiter::Entry& CAttemptLimiter::Touch(const std::string& key, std::int64_t now) {
  auto it = m_entries.find(key);
  if (it != m_entries.end()) {
    if (Expired(it->second, now)) it->second = Entry{};
    return it->second;
  }
  if (m_entries.size() >= m_policy.maxKeys) {
    // Expired keys go first; the oldest key that still counts is given up when that frees nothing.
    std::erase_if(m_entries, [&](const auto& item) { return Expired(item.second, now); });
    if (m_entries.size() >= m_policy.maxKeys) {
      const auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                           [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
      m_entries.erase(oldest);
    }
  }
  return m_entries[key];
}

std::int64_t CAttemptLimiter::Wait(const std::string& key, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(key);
  return it == m_entries.end() ? 0 : WaitOf(it->second, now);
}

// The count stops at lockAfter, so "locked" is reported once: 9 to 10 sets it, a further failure
// at 10 does not, though it restarts the lock time.
void CAttemptLimiter::Count(Entry& e, std::int64_t now, Admission& admission) const {
  admission.locked = e.failures + 1 == m_policy.lockAfter;
  e.failures = std::min(e.failures + 1, m_policy.lockAfter);
  e.last = now;
  admission.failures = e.failures;
}

CAttemptLimiter::Admission CAttemptLimiter::Admit(const std::string& key, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  Entry& e = Touch(key, now);
  // The wait is taken before counting: a fourth try with 3 failures goes ahead with wait 0, and
  // the next one must wait a second.
  Admission admission{WaitOf(e, now), e.failures, false};
  if (!admission.wait || m_policy.refusalsCount) Count(e, now, admission);
  return admission;
}

CAttemptLimiter::Admission CAttemptLimiter::Check(const std::string& key, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(key);
  // An unknown key gets no entry, so mere checks do not fill the table.
  if (it == m_entries.end()) return Admission{};
  Entry& e = Touch(key, now);
  Admission admission{WaitOf(e, now), e.failures, false};
  if (admission.wait && m_policy.refusalsCount) Count(e, now, admission);
  return admission;
}

CAttemptLimiter::Admission CAttemptLimiter::Fail(const std::string& key, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  Entry& e = Touch(key, now);
  Admission admission;
  Count(e, now, admission);
  // Taken after counting, unlike in Admit: this is the wait before the next try.
  admission.wait = WaitOf(e, now);
  return admission;
}

void CAttemptLimiter::Succeeded(const std::string& key) {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(key);
  // The time of the last failure stays, so a wait still due for the lower count runs on.
  if (it != m_entries.end() && it->second.failures > 0) --it->second.failures;
}

void CAttemptLimiter::Forget(const std::string& key) {
  std::lock_guard lock(m_mutex);
  m_entries.erase(key);
}

bool CAttemptLimiter::Locked(const std::string& key, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(key);
  return it != m_entries.end() && it->second.failures >= m_policy.lockAfter &&
         now - it->second.last < m_policy.lockSeconds;
}

} // namespace zav::server
