/*
 * Cuts UTC seconds into calendar buckets and counts times into them. BucketStart rounds a time
 * down to its bucket, NextBucket steps from one begin to the next, and BucketStarts chains the two
 * into the sorted list that CountIntoBuckets searches. Units made of months go through the civil
 * calendar because their length varies; the others are plain arithmetic on seconds.
 */
#include "server/analysis/TimeBuckets.h"

#include "platform/CivilDate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace zav::server {
namespace {

constexpr std::int64_t kDay = 86400;

// Zero marks a unit of fixed length, which sends the callers on to their second switch.
int MonthsOf(TimeUnit unit) {
  switch (unit) {
    case TimeUnit::Year: return 12;
    case TimeUnit::HalfYear: return 6;
    case TimeUnit::Quarter: return 3;
    case TimeUnit::Month: return 1;
    default: return 0;
  }
}

} // namespace

std::optional<TimeUnit> TimeUnitOf(const std::string& keyword) {
  static constexpr std::array<std::pair<std::string_view, TimeUnit>, 8> kWords = {{{"JAHR", TimeUnit::Year},
                                                                                   {"HALBJAHR", TimeUnit::HalfYear},
                                                                                   {"QUARTAL", TimeUnit::Quarter},
                                                                                   {"MONAT", TimeUnit::Month},
                                                                                   {"WOCHE", TimeUnit::Week},
                                                                                   {"TAG", TimeUnit::Day},
                                                                                   {"STUNDE", TimeUnit::Hour},
                                                                                   {"VIERTELSTUNDE", TimeUnit::QuarterHour}}};
  for (const auto& [word, unit] : kWords)
    if (word == keyword) return unit;
  return std::nullopt;
}

std::int64_t BucketStart(std::int64_t t, TimeUnit unit) {
  // Floor division keeps times before 1970 in the right day: second -1 belongs to day -1, not day
  // 0.
  const std::int64_t days = civil::FloorDiv(t, kDay);
  if (const int months = MonthsOf(unit)) {
    const civil::YearMonthDay date = civil::CivilFromDays(days);
    // Integer division rounds down to the unit's first month: for a quarter, August gives 7 / 3 *
    // 3 + 1 = 7, July.
    const int first = (date.month - 1) / months * months + 1;
    return civil::DaysFromCivil(date.year, first, 1) * kDay;
  }
  switch (unit) {
    // The shift makes Monday 0 and Sunday 6, the days to go back. Day 0 was a Thursday, so its
    // week begins at day -3.
    case TimeUnit::Week: return (days - (civil::WeekdayFromDays(days) + 6) % 7) * kDay;
    case TimeUnit::Day: return days * kDay;
    case TimeUnit::Hour: return civil::FloorDiv(t, 3600) * 3600;
    default: return civil::FloorDiv(t, 900) * 900;
  }
}

// Expects a begin as BucketStart gives it; for the fixed units any other time would just be
// shifted by the length.
std::int64_t NextBucket(std::int64_t start, TimeUnit unit) {
  if (const int months = MonthsOf(unit)) {
    const civil::YearMonthDay date = civil::CivilFromDays(civil::FloorDiv(start, kDay));
    // Counted from zero so the year carries over: July plus a half-year is 6 + 6 = 12, which is
    // month 1 of the next year.
    const int month = date.month - 1 + months;
    return civil::DaysFromCivil(date.year + month / 12, month % 12 + 1, 1) * kDay;
  }
  switch (unit) {
    case TimeUnit::Week: return start + 7 * kDay;
    case TimeUnit::Day: return start + kDay;
    case TimeUnit::Hour: return start + 3600;
    default: return start + 900;
  }
}

std::vector<std::int64_t> BucketStarts(std::int64_t oldest, std::int64_t newest, TimeUnit unit, std::size_t limit) {
  std::vector<std::int64_t> starts;
  for (std::int64_t s = BucketStart(oldest, unit); s <= newest; s = NextBucket(s, unit)) {
    // Checked before adding, so exactly `limit` buckets still pass. An empty list also results
    // when `newest` lies before the first begin.
    if (starts.size() == limit) return {};
    starts.push_back(s);
  }
  return starts;
}

std::string BucketText(std::int64_t start) {
  const std::int64_t days = civil::FloorDiv(start, kDay);
  const civil::YearMonthDay date = civil::CivilFromDays(days);
  // The seconds within the day, never negative thanks to the floor: 8100 is written as "0215".
  const std::int64_t second = start - days * kDay;
  char text[32];
  std::snprintf(text, sizeof text, "%04lld%02d%02d%02lld%02lld", static_cast<long long>(date.year), date.month,
                date.day, static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60));
  return text;
}

void CountIntoBuckets(const std::vector<std::int64_t>& starts, std::int64_t t, std::vector<std::int64_t>& counts) {
  // Finds the first begin later than t; the bucket is the one before it. With begins 0, 900 and
  // 1800, t = 900 counts in bucket 1 and t = 5000 in bucket 2. `counts` must be at least as long
  // as `starts`.
  const auto after = std::upper_bound(starts.begin(), starts.end(), t);
  if (after == starts.begin()) return;
  ++counts[static_cast<std::size_t>(after - starts.begin() - 1)];
}

} // namespace zav::server
