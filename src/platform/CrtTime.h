#pragma once
// The run-time library's 64-bit local-time conversions (_localtime64_s and
// _mktime64) with the range the system was written against: time values from
// 1970-01-01 00:00:00 UTC up to the library's largest one, and for _mktime64
// local years up to 3000. The C library here accepts far more, which would
// turn times the system treats as errors into values.
#include <cstdint>
#include <ctime>

namespace zav {

// 3001-01-01 07:59:59 UTC: the last second of the year 3000 on the US Pacific coast.
inline constexpr std::int64_t kLastCrtTime64 = 0x7'9340'6FFF;

// Local calendar fields of a time value; false for a value outside the range.
bool LocalTime64(std::int64_t seconds, std::tm& result);

// Local calendar fields (normalised, tm_isdst as mktime reads it) to a time
// value; -1 for a local year after 3000 or a result outside the range.
std::int64_t MakeTime64(std::tm& fields);

} // namespace zav
