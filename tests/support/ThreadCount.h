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

// The threads whose name (as the kernel keeps it, at most 15 characters)
// `accept` takes; a thread that ends while they are counted is left out.
template <class Accept>
std::size_t ThreadCountWhere(Accept accept) {
  std::size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string name;
      if (std::getline(comm, name) && accept(name)) ++count;
    }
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
