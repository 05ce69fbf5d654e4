#pragma once
// The number of threads of this process, for tests that must leave none behind.
#include <dirent.h>

#include <cstddef>

namespace zavtest {

inline std::size_t ThreadCount() {
  std::size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++count;
    closedir(tasks);
  }
  return count;
}

} // namespace zavtest
