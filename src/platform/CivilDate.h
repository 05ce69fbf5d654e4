/*
 * Converts between calendar dates and day numbers counted from 1970-01-01, for negative years and
 * days too. Both directions work in 400-year eras of 146097 days and in years that start on 1
 * March, so the leap day falls at the end of a year.
 */
#pragma once
// Proleptic Gregorian day counting for the platform's own date functions.
#include <cstdint>

namespace zav::civil {

struct YearMonthDay {
  std::int64_t year;
  int month; // 1-12
  int day;   // 1-31
};

// Rounds toward minus infinity, so dates before the epoch land in the right era: FloorDiv(-1, 400)
// is -1, where plain division gives 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

constexpr bool IsLeap(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

constexpr int DaysInMonth(std::int64_t y, int m) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr YearMonthDay CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // The last term matters only on an era's final day: doe 146096 would otherwise give year 400
  // instead of 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

// 0 = Sunday.
constexpr int WeekdayFromDays(std::int64_t z) { return static_cast<int>(FloorMod(z + 4, 7)); }

inline constexpr std::int64_t kDays1601To1970 = 134774;
inline constexpr std::int64_t kDays1899To1970 = 25569; // 1899-12-30 to 1970-01-01

} // namespace zav::civil
