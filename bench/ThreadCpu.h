#pragma once
// Small measuring helpers the benchmarks share: the processor time of the
// calling thread, and a number a run takes from its environment.
#include <time.h>

#include <cstdlib>

namespace {

inline double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

} // namespace
