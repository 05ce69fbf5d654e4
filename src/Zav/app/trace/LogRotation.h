#pragma once
// The start-up rotation of the program's logs: a log that has grown to
// [DEBUG] MAXLOGSIZE KiB keeps only its last MINLOGSIZE KiB.
#include "platform/CString.h"

#include <string>

struct LogSizeLimits {
  long maxKiB = 10240;
  long minKiB = 5120;
};
// The limits from the INI; a negative value or max < min gives the defaults.
LogSizeLimits ReadLogSizeLimits();

// Keeps the tail of the file when it has reached the maximum; the cut falls
// at that byte, not at a line start. A file that cannot be read, or a
// temporary file that cannot be made, leaves the log as it was.
void RotateLogFile(const std::string& path, const LogSizeLimits& limits);

// The main log ([DEBUG] LOGFILE, default ZAVLOG.TXT beside the program) and
// the monitoring log ([DEBUG] NEVOLOGFILE) when it is another file.
void SetUpLog();
