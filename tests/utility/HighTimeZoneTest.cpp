#include "utility/HighTime.h"

#include "UtilityTestTexts.h"

#include "platform/PosixTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using zavtest::At;
using zavtest::Text;

namespace {

constexpr LONGLONG kTicksPerSecond = 10'000'000;
constexpr LONGLONG kSecondsFrom1601To1970 = 11'644'473'600;

CHighTime FromUnix(std::time_t seconds) {
  LARGE_INTEGER li;
  li.QuadPart = (static_cast<LONGLONG>(seconds) + kSecondsFrom1601To1970) * kTicksPerSecond;
  return CHighTime(li);
}

SYSTEMTIME Rule(int month, int day, int weekday, int hour) {
  SYSTEMTIME st{};
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wDayOfWeek = static_cast<WORD>(weekday);
  st.wHour = static_cast<WORD>(hour);
  return st;
}

TIME_ZONE_INFORMATION EuropeanRecord() {
  TIME_ZONE_INFORMATION tzi{};
  tzi.Bias = -60;
  tzi.DaylightBias = -60;
  tzi.DaylightDate = Rule(3, 5, 0, 2);
  tzi.StandardDate = Rule(10, 5, 0, 3);
  return tzi;
}

// Every test runs with a known zone and keeps one time alive, so the shared
// record is not reloaded behind the test's back.
class HighTimeZoneTest : public ::testing::Test {
 protected:
  void UseZone(const char* rule) {
    setenv("TZ", rule, 1);
    tzset();
    TIME_ZONE_INFORMATION tzi{};
    GetTimeZoneInformation(&tzi);
    m_keeper.SetTZI(tzi);
  }
  void UseRecord(TIME_ZONE_INFORMATION tzi) { m_keeper.SetTZI(tzi); }

  CHighTime m_keeper;
};

TEST_F(HighTimeZoneTest, EuropeanTransitionsAndConversions) {
  UseRecord(EuropeanRecord());
  EXPECT_EQ(Text(At(2024, 6, 1).GetDaylightDate()), "2024-03-31 02:00:00");
  EXPECT_EQ(Text(At(2024, 1, 1).GetStandardDate()), "2024-10-27 03:00:00");

  const struct {
    CHighTime utc;
    const char* local;
  } cases[] = {
      {At(2024, 3, 31, 0, 59, 59), "2024-03-31 01:59:59"}, {At(2024, 3, 31, 1), "2024-03-31 03:00:00"},
      {At(2024, 10, 27, 0, 59, 59), "2024-10-27 02:59:59"}, {At(2024, 10, 27, 1), "2024-10-27 02:00:00"},
      {At(2024, 7, 1, 12), "2024-07-01 14:00:00"},          {At(2024, 1, 15, 12), "2024-01-15 13:00:00"},
  };
  for (const auto& c : cases) {
    CHighTime t = c.utc;
    EXPECT_TRUE(t.UtcToLocalTime());
    EXPECT_EQ(Text(t), c.local) << Text(c.utc);
    EXPECT_EQ(Text(CHighTime::UtcToLocalTime(c.utc)), c.local);
  }

  EXPECT_EQ(Text(CHighTime::LocalTimeToUtc(At(2024, 3, 31, 2, 30))), "2024-03-31 00:30:00"); // does not exist
  EXPECT_EQ(Text(CHighTime::LocalTimeToUtc(At(2024, 10, 27, 2, 30))), "2024-10-27 00:30:00"); // read as daylight
  EXPECT_EQ(Text(CHighTime::LocalTimeToUtc(At(2024, 7, 1, 14))), "2024-07-01 12:00:00");
}

TEST_F(HighTimeZoneTest, WeekdayRulesOfOtherZones) {
  TIME_ZONE_INFORMATION tzi = EuropeanRecord();
  tzi.DaylightDate = Rule(3, 2, 0, 2);
  tzi.StandardDate = Rule(11, 1, 0, 2);
  UseRecord(tzi);
  EXPECT_EQ(Text(At(2024, 5, 5).GetDaylightDate()), "2024-03-10 02:00:00");
  EXPECT_EQ(Text(At(2024, 5, 5).GetStandardDate()), "2024-11-03 02:00:00");

  tzi.DaylightDate = Rule(3, 5, 5, 0); // last Friday, although March 31 is a Sunday
  UseRecord(tzi);
  EXPECT_EQ(Text(At(2024, 5, 5).GetDaylightDate()), "2024-03-29 00:00:00");

  tzi.DaylightDate = Rule(3, 6, 0, 2);
  UseRecord(tzi);
  EXPECT_EQ(At(2024, 5, 5).GetDaylightDate().GetStatus(), CHighTime::null);
}

TEST_F(HighTimeZoneTest, RecordWithoutDaylightSavingAppliesStandardBiasOnly) {
  TIME_ZONE_INFORMATION tzi{};
  tzi.Bias = 300;
  tzi.StandardBias = 30;
  tzi.DaylightBias = -60;
  UseRecord(tzi);
  EXPECT_FALSE(m_keeper.TZIHasDaylightSavingTime());
  EXPECT_EQ(Text(CHighTime::UtcToLocalTime(At(2024, 7, 1, 12))), "2024-07-01 06:30:00");
  EXPECT_EQ(Text(CHighTime::LocalTimeToUtc(At(2024, 7, 1, 6, 30))), "2024-07-01 12:00:00");
  EXPECT_EQ(At(2024, 7, 1).GetDaylightDate().GetStatus(), CHighTime::invalid);
}

TEST_F(HighTimeZoneTest, TimesThatAreNotValidAreLeftAlone) {
  UseRecord(EuropeanRecord());
  CHighTime t = At(2024, 7, 1, 12);
  t.SetStatus(CHighTime::invalid);
  const LONGLONG before = t;
  EXPECT_FALSE(t.UtcToLocalTime());
  EXPECT_FALSE(t.LocalTimeToUtc());
  EXPECT_EQ(static_cast<LONGLONG>(t), before);
}

TEST_F(HighTimeZoneTest, SetTziChangesTheNextConversion) {
  setenv("TZ", "UTC0", 1);
  tzset();
  TIME_ZONE_INFORMATION european = EuropeanRecord();
  m_keeper.SetTZI(european);
  EXPECT_EQ(m_keeper.GetTZI().Bias, -60);
  EXPECT_EQ(Text(CHighTime::UtcToLocalTime(At(2024, 7, 1, 12))), "2024-07-01 14:00:00");
}

TEST(HighTimeZoneReload, FirstLiveTimeReloadsTheSystemRecord) {
  setenv("TZ", "UTC0", 1);
  tzset();
  {
    CHighTime first;
    TIME_ZONE_INFORMATION european = EuropeanRecord();
    first.SetTZI(european);
    EXPECT_EQ(first.GetTZI().Bias, -60);
  }
  const CHighTime fresh;
  EXPECT_EQ(fresh.GetTZI().Bias, 0);
  EXPECT_FALSE(fresh.TZIHasDaylightSavingTime());
}

// The conversions agree with the C library's localtime_r for every hour of a
// year, and local times go back to UTC (a repeated hour reads as daylight time).
class ZoneAgreesWithCLibrary : public HighTimeZoneTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZoneAgreesWithCLibrary, HourByHourOverAYear) {
  UseZone(GetParam());
  const std::time_t start = 1'704'067'200 - 86'400; // 2023-12-31 00:00 UTC
  std::tm previousWall{};
  for (int hour = 0; hour < 367 * 24; ++hour) {
    const std::time_t utcSeconds = start + static_cast<std::time_t>(hour) * 3600;
    std::tm wall{};
    ASSERT_TRUE(localtime_r(&utcSeconds, &wall));

    const CHighTime utc = FromUnix(utcSeconds);
    const CHighTime local = CHighTime::UtcToLocalTime(utc);
    ASSERT_EQ(local.GetYear(), wall.tm_year + 1900) << Text(utc);
    ASSERT_EQ(local.GetMonth(), wall.tm_mon + 1) << Text(utc);
    ASSERT_EQ(local.GetDay(), wall.tm_mday) << Text(utc);
    ASSERT_EQ(local.GetHour(), wall.tm_hour) << Text(utc);
    ASSERT_EQ(local.GetMinute(), wall.tm_min) << Text(utc);

    const bool repeatedHour = hour > 0 && wall.tm_hour == previousWall.tm_hour && wall.tm_mday == previousWall.tm_mday;
    const CHighTime expectedUtc = repeatedHour ? utc - CHighTimeSpan(0, 1, 0, 0, 0, 0, 0) : utc;
    ASSERT_EQ(Text(CHighTime::LocalTimeToUtc(local)), Text(expectedUtc)) << Text(local);
    previousWall = wall;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, ZoneAgreesWithCLibrary,
                         ::testing::Values("CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                                           "AEST-10AEDT,M10.1.0,M4.1.0/3", "UTC0"));

} // namespace
