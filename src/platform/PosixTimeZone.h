#pragma once
// Translation of POSIX TZ rules ("CET-1CEST,M3.5.0,M10.5.0/3") into the
// Windows time-zone record, and the rule found at the end of a TZif file.
#include "platform/WinTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace zav {

// Fills the record from a rule. Transitions given as "Mm.w.d" map exactly;
// Julian-day transitions ("Jn", "n") cannot be expressed as a weekday rule,
// so such a zone keeps its standard offset all year. Transition hours outside
// 0-23 are clamped into the day. False for text that is no rule.
bool TimeZoneFromPosixRule(std::string_view rule, TIME_ZONE_INFORMATION& info);

// The footer rule of a TZif file of version 2 or later; nullopt when the file
// is missing, malformed, of version 1, or has an empty footer.
std::optional<std::string> ReadTzifFooterRule(const std::string& path);

} // namespace zav
