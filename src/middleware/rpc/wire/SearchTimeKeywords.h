#pragma once
// The relative keywords of the protocol's search times ("HEUTE", "LE7TA",
// ...) and the calendar arithmetic behind them. A relative time travels as its
// keyword and means a point relative to the moment of use; client and server
// resolve it by this one table, each against its own clock.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zav::rpc {

// A date and time as six numbers; outside the range they carry (see NormalizeSearchTime).
struct SearchTimeFields {
  std::int64_t year = 1902, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  friend bool operator==(const SearchTimeFields&, const SearchTimeFields&) = default;
};

// One reading of a clock: the calendar fields and the weekday (Sunday = 1 ... Saturday = 7).
struct ClockReading {
  int year = 1902, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int weekday = 4;
};

inline constexpr int kSearchTimeFirstYear = 1902;
inline constexpr int kSearchTimeLastYear = 2037;

// The 36 keywords in the order of their display names.
inline constexpr std::array<std::u16string_view, 36> kSearchTimeKeywords = {
    u"ENDEB", u"ENDEA", u"JAHEN", u"JETZT", u"JETZA", u"ZULET", u"V30MI", u"V1STD", u"V2STD",
    u"HEUTE", u"GESTV", u"VORGV", u"LE7TA", u"MONBE", u"LE30T", u"LE90T", u"JAHBE", u"VJABE",
    u"BEGIN", u"GESTB", u"VORGB", u"MONEN", u"NAMNT", u"UNSON", u"NA7TA", u"NAMTG", u"UEMOB",
    u"MORGB", u"MORGV", u"NASON", u"EVJAH", u"BVMON", u"EVMON", u"LE5J",  u"LE10J", u"BNMOB"};

// The place of a keyword in the table (exact, case-sensitive), or -1.
int SearchTimeKeywordIndex(std::u16string_view keyword);
int SearchTimeKeywordIndex(std::string_view keyword);

// Seconds, minutes and hours carry into the next larger unit (the remainder
// kept non-negative), months into years, days through the months; a result
// after 2037 becomes 2037-12-31 23:59:00, one before 1902 1902-01-01 00:00:00.
SearchTimeFields NormalizeSearchTime(const SearchTimeFields& fields);

// The normalised point a keyword names at the clock reading, with second 0.
// "BEGIN" names what the time holds (held). Nothing for a keyword outside the table.
std::optional<SearchTimeFields> ResolveSearchTimeKeyword(std::u16string_view keyword, const ClockReading& now,
                                                         const SearchTimeFields& held = {});
std::optional<SearchTimeFields> ResolveSearchTimeKeyword(std::string_view keyword, const ClockReading& now,
                                                         const SearchTimeFields& held = {});

} // namespace zav::rpc
