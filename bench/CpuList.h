// A processor list as taskset takes it ("0,1", "2-5"), for benchmarks that put
// a server's threads on processors of their own.
#pragma once

#include <sched.h>

#include <sstream>
#include <string>

namespace zavbench {

// Parses a CPU list as taskset takes it ("0,1", "2-5"); empty when malformed.
inline bool ParseCpuList(const std::string& list, cpu_set_t& set) {
  CPU_ZERO(&set);
  std::stringstream items(list);
  std::string item;
  int count = 0;
  while (std::getline(items, item, ',')) {
    int first = 0, last = 0;
    char dash = 0;
    std::stringstream range(item);
    if (!(range >> first)) return false;
    last = first;
    if (range >> dash && (dash != '-' || !(range >> last))) return false;
    for (int cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu, ++count) CPU_SET(cpu, &set);
  }
  return count > 0;
}

} // namespace zavbench
