#pragma once
// The run-time library's 64-bit local-time conversions (_localtime64_s and
// _mktime64) with the range the system was written against: time values from
// 1970-01-01 00:00:00 to 3000-12-31 23:59:59 UTC. The C library here accepts
// far more, which would turn times the system treats as errors into values.
#include <cstdint>
#include <ctime>

namespace zav {

inline constexpr std::int64_t kLastCrtTime64 = 32'535'215'999; // 3000-12-31 23:59:59 UTC

// Local calendar fields of a time value; false for a value outside the range.
bool LocalTime64(std::int64_t seconds, std::tm& result);

// Local calendar fields (normalised, tm_isdst as mktime reads it) to a time
// value; -1 when the result lies outside the range.
std::int64_t MakeTime64(std::tm& fields);

} // namespace zav
