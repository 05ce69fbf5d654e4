#include "server/store/WorkDeadline.h"

#include <ctime>

namespace zav::server {

std::chrono::nanoseconds CWorkDeadline::ThreadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

CWorkDeadline CWorkDeadline::After(std::chrono::nanoseconds budget) {
  // The wall clock is read before the processor clock: the first look is due
  // no earlier than the budget could be spent.
  const WallClock::time_point now = WallClock::now();
  return CWorkDeadline(ThreadTime() + budget, now + budget);
}

bool CWorkDeadline::Passed() {
  if (Cancelled()) return true;
  const WallClock::time_point now = WallClock::now();
  if (now < m_nextLook) return false;
  const std::chrono::nanoseconds used = ThreadTime();
  if (used >= m_end) return true;
  m_nextLook = now + (m_end - used);
  return false;
}

} // namespace zav::server
