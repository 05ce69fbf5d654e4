#pragma once
// A log file opened for appending. Every Append is one write() on a file
// opened with O_APPEND, so entries of several writers and processes on the
// same file never interleave inside an entry.
#include "platform/WinTypes.h"

#include <string>
#include <string_view>

namespace zav {

class ZAV_EXPORT LogFile {
 public:
  LogFile() = default;
  ~LogFile() { Close(); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens (creating it readable by its owner only) without truncating; 0 on
  // success, else the system's error number.
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  // The bytes reach the file before this returns; false when the write failed.
  bool Append(std::string_view bytes);

 private:
  int m_fd = -1;
};

// Opens the log at path. The default log beside the program usually lies in a
// folder the user may not write to here: given a fallback name, a failed open
// tries <XDG state home>/zav/<fallback name> instead (folder created, owner
// only), and path then names that file. 0 on success, else the error of the
// first path.
ZAV_EXPORT int OpenLogFile(LogFile& file, std::string& path, std::string_view fallbackName = {});

// Creates or replaces the file and writes all bytes; 0 on success, else the
// system's error number.
int WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace zav
