#pragma once
// The local time a log entry is stamped with, and the clock that supplies it
// (replaceable, so that log lines can be reproduced exactly).
#include "platform/WinTypes.h"

#include <functional>

namespace zav {

struct LogTime {
  WORD dayOfWeek = 0; // 0 = Sunday
  WORD month = 1;     // 1 = January
  WORD day = 1;
  WORD hour = 0;
  WORD minute = 0;
  WORD second = 0;
  WORD milliseconds = 0;
};

using LogClock = std::function<LogTime()>;

// The current local time with millisecond resolution.
ZAV_EXPORT LogTime LocalLogTime();

} // namespace zav
