#pragma once
// Values several utility tests build and compare: paths as the CString the
// functions take, local times by their fields, and times as readable text.
#include "platform/CString.h"
#include "utility/HighTime.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace zavtest {

inline CString C(const std::filesystem::path& path) { return CString::FromUtf8(path.string()); }

inline CHighTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return CHighTime(y, mo, d, h, mi, s, ms, 0, 0);
}

// "YYYY-MM-DD hh:mm:ss"
inline std::string Text(const CHighTime& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(),
                t.GetHour(), t.GetMinute(), t.GetSecond());
  return buffer;
}

} // namespace zavtest
