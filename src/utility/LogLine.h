#pragma once
// Composing a log entry and turning it into the bytes of the log file or the
// memory log. Internal to Zavglobals.
#include "utility/LogClock.h"

#include <string>
#include <string_view>

namespace zav::log {

// "Wed Jan 02 02:03:55": English names, day of the month with a leading zero.
std::u16string TimeText(const LogTime& time);
// "\n" + time text + "." + milliseconds (3 digits) + ": " + message.
std::u16string ComposeEntry(const LogTime& time, std::u16string_view message);
// Line feeds become CR LF; characters up to U+00FF are stored as their own
// byte, others as their Windows-1252 byte or '?'.
std::string ToFileBytes(std::u16string_view text);
// Line feeds become CR LF; the text is stored in Windows-1252 ('?' for what
// it lacks).
std::string ToMemoryBytes(std::u16string_view text);

} // namespace zav::log
