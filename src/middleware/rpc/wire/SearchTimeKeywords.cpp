#include "middleware/rpc/wire/SearchTimeKeywords.h"

#include "platform/CivilDate.h"

#include <string>

namespace zav::rpc {

using zav::civil::FloorDiv;
using zav::civil::FloorMod;

SearchTimeFields NormalizeSearchTime(const SearchTimeFields& in) {
  // Far outside the range every value ends in a clamp; keep the arithmetic finite.
  constexpr std::int64_t kLimit = std::int64_t(1) << 40;
  auto bounded = [](std::int64_t v) { return v < -kLimit ? -kLimit : v > kLimit ? kLimit : v; };
  SearchTimeFields f{bounded(in.year), bounded(in.month), bounded(in.day),
                     bounded(in.hour), bounded(in.minute), bounded(in.second)};
  f.minute += FloorDiv(f.second, 60);
  f.second = FloorMod(f.second, 60);
  f.hour += FloorDiv(f.minute, 60);
  f.minute = FloorMod(f.minute, 60);
  f.day += FloorDiv(f.hour, 24);
  f.hour = FloorMod(f.hour, 24);
  f.year += FloorDiv(f.month - 1, 12);
  f.month = FloorMod(f.month - 1, 12) + 1;
  // Stepping month by month through the calendar is plain day arithmetic.
  const zav::civil::YearMonthDay date =
      zav::civil::CivilFromDays(zav::civil::DaysFromCivil(f.year, static_cast<int>(f.month), 1) + f.day - 1);
  f.year = date.year;
  f.month = date.month;
  f.day = date.day;
  if (f.year > kSearchTimeLastYear) return {kSearchTimeLastYear, 12, 31, 23, 59, 0};
  if (f.year < kSearchTimeFirstYear) return {kSearchTimeFirstYear, 1, 1, 0, 0, 0};
  return f;
}

int SearchTimeKeywordIndex(std::u16string_view keyword) {
  for (std::size_t i = 0; i < kSearchTimeKeywords.size(); ++i)
    if (kSearchTimeKeywords[i] == keyword) return static_cast<int>(i);
  return -1;
}

int SearchTimeKeywordIndex(std::string_view keyword) {
  if (keyword.size() > 5) return -1;
  std::u16string wide(keyword.begin(), keyword.end());
  for (char c : keyword)
    if (static_cast<unsigned char>(c) > 0x7F) return -1;
  return SearchTimeKeywordIndex(std::u16string_view(wide));
}

namespace {

std::optional<SearchTimeFields> Resolve(int index, const ClockReading& now, const SearchTimeFields& held) {
  if (index < 0) return std::nullopt;
  const std::int64_t y = now.year, m = now.month, d = now.day, h = now.hour, mi = now.minute, w = now.weekday;
  auto at = [](std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour, std::int64_t minute) {
    return NormalizeSearchTime({year, month, day, hour, minute, 0});
  };
  const std::u16string_view k = kSearchTimeKeywords[static_cast<std::size_t>(index)];
  if (k == u"ENDEB") return at(2037, 12, 31, 23, 59);
  if (k == u"ENDEA") return at(2037, 12, 31, 0, 0);
  if (k == u"JAHEN") return at(y, 12, 31, 23, 59);
  if (k == u"JETZT" || k == u"JETZA" || k == u"ZULET") return at(y, m, d, h, mi);
  if (k == u"V30MI") return at(y, m, d, h, mi - 30);
  if (k == u"V1STD") return at(y, m, d, h - 1, mi);
  if (k == u"V2STD") return at(y, m, d, h - 2, mi);
  if (k == u"HEUTE") return at(y, m, d, 0, 0);
  if (k == u"GESTV") return at(y, m, d - 1, 0, 0);
  if (k == u"VORGV") return at(y, m, d - 2, 0, 0);
  if (k == u"LE7TA") return at(y, m, d - 7, 0, 0);
  if (k == u"MONBE") return at(y, m, 1, 0, 0);
  if (k == u"LE30T") return at(y, m, d - 30, 0, 0);
  if (k == u"LE90T") return at(y, m, d - 90, 0, 0);
  if (k == u"JAHBE") return at(y, 1, 1, 0, 0);
  if (k == u"VJABE") return at(y - 1, 1, 1, 0, 0);
  if (k == u"BEGIN") return at(held.year, held.month, held.day, held.hour, held.minute);
  if (k == u"GESTB") return at(y, m, d - 1, 23, 59);
  if (k == u"VORGB") return at(y, m, d - 2, 23, 59);
  if (k == u"MONEN") return at(y, m + 1, 0, 23, 59);
  if (k == u"NAMNT") return at(y, m + 1, 1, 0, 0);
  if (k == u"UNSON") return at(y, m, d + (15 - w), 23, 59);
  if (k == u"NA7TA") return at(y, m, d + 7, 23, 59);
  if (k == u"NAMTG") return at(y, m, d + (7 - (w + 5) % 7), 0, 0);
  if (k == u"UEMOB") return at(y, m, d + 2, 23, 59);
  if (k == u"MORGB") return at(y, m, d + 1, 23, 59);
  if (k == u"MORGV") return at(y, m, d + 1, 0, 0);
  if (k == u"NASON") return at(y, m, d + (8 - w), 23, 59);
  if (k == u"EVJAH") return at(y - 1, 12, 31, 23, 59);
  if (k == u"BVMON") return at(y, m - 1, 1, 0, 0);
  if (k == u"EVMON") return at(y, m, 0, 23, 59);
  if (k == u"LE5J") return at(y - 5, 1, 1, 0, 0);
  if (k == u"LE10J") return at(y - 10, 1, 1, 0, 0);
  return at(y, m + 1, 1, 23, 59); // BNMOB
}

} // namespace

std::optional<SearchTimeFields> ResolveSearchTimeKeyword(std::u16string_view keyword, const ClockReading& now,
                                                         const SearchTimeFields& held) {
  return Resolve(SearchTimeKeywordIndex(keyword), now, held);
}

std::optional<SearchTimeFields> ResolveSearchTimeKeyword(std::string_view keyword, const ClockReading& now,
                                                         const SearchTimeFields& held) {
  return Resolve(SearchTimeKeywordIndex(keyword), now, held);
}

} // namespace zav::rpc
