#pragma once
// What a kept copy of a file is checked against before the file is read
// again: a replaced file (new inode) or a rewritten one (new size or
// modification time) no longer matches, so an unchanged file costs one stat.
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace zav {

struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path; a missing or unreadable file gives the empty stamp.
inline FileStamp StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size,
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

} // namespace zav
