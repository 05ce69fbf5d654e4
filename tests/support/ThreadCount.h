#pragma once
// The number of threads of this process, and of its memory mappings (a
// thread that ended without being joined keeps its stack mapped), for tests
// that must leave none behind.
#include <dirent.h>

#include <cstddef>
#include <fstream>
#include <string>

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

inline std::size_t MappingCount() {
  std::ifstream maps("/proc/self/maps");
  std::size_t count = 0;
  for (std::string line; std::getline(maps, line);) ++count;
  return count;
}

} // namespace zavtest
