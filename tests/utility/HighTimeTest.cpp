/*
 * Checks CHighTime, a count of 100-nanosecond ticks from 1601-01-01 with a status beside it.
 * Splitting ticks into calendar fields and building ticks from fields are tested as inverses,
 * against the standard calendar too. The other tests cover carries, month arithmetic, spans,
 * comparisons and the conversions to platform and library time types. The fixture fixes the local
 * zone at one hour ahead of UTC, on which the conversions from and to seconds since 1970 depend.
 */
#include "utility/HighTime.h"

#include "UtilityTestTexts.h"

#include "platform/AfxException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

using zavtest::At;
using zavtest::Text;

namespace {

// The wrapper matters: a LARGE_INTEGER is taken as a tick count, while a plain LONGLONG passed to
// the constructor is read as seconds since 1970.
LARGE_INTEGER Ticks(LONGLONG value) {
  LARGE_INTEGER li;
  li.QuadPart = value;
  return li;
}

// Times here are local to a zone one hour ahead of UTC without daylight saving.
class HighTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "CET-1", 1);
    // The C library takes up the changed TZ variable here, so this must follow setenv.
    tzset();
  }
};

TEST_F(HighTimeTest, DefaultIsTheEpochMonday) {
  const CHighTime t;
  EXPECT_EQ(t.GetStatus(), CHighTime::valid);
  EXPECT_EQ(Text(t), "1601-01-01 00:00:00");
  // Days of the week count from Sunday as 1, so Monday is 2.
  EXPECT_EQ(t.GetDayOfWeek(), 2);
  EXPECT_EQ(t.GetDayOfYear(), 1);
}

TEST_F(HighTimeTest, LargestTickCountSplitsIntoTheLastRepresentableInstant) {
  const CHighTime t(Ticks(INT64_MAX));
  EXPECT_EQ(Text(t), "30828-09-14 02:48:05");
  // The count ends in 4,775,807 ticks below a whole second, which is 477 ms, 580 us and 700 ns.
  EXPECT_EQ(t.GetMilliSecond(), 477);
  EXPECT_EQ(t.GetMicroSecond(), 580);
  EXPECT_EQ(t.GetNanoSecond(), 700);
}

// The smallest tick counts split exactly too (the fraction of a second is
// taken without multiplying the seconds back, which would leave the range).
TEST_F(HighTimeTest, SmallestTickCountsSplitExactly) {
  // Fractions count forward from the second below. INT64_MIN lies 4,775,808 ticks under a whole
  // second, so its fraction is 10,000,000 - 4,775,808 = 5,224,192 ticks, or 522 ms, 419 us and 200
  // ns.
  struct Case {
    LONGLONG ticks;
    int milli, micro, nano;
  } cases[] = {{INT64_MIN, 522, 419, 200}, {INT64_MIN + 4'775'807, 999, 999, 900}, {INT64_MIN + 4'775'808, 0, 0, 0},
               {INT64_MIN + 9'999'999, 522, 419, 100}};
  for (const Case& c : cases) {
    CHighTime::_HighTimeFormat f{};
    ASSERT_TRUE(CHighTime::ConvertLongLongToTime(Ticks(c.ticks), f));
    EXPECT_EQ(f.nMilli, c.milli) << c.ticks;
    EXPECT_EQ(f.nMicro, c.micro) << c.ticks;
    EXPECT_EQ(f.nNano, c.nano) << c.ticks;
    CHighTime rebuilt;
    ASSERT_TRUE(rebuilt.SetDateTime(f.nYear, f.nMonth, f.nDay, f.nHour, f.nMinute, f.nSecond, f.nMilli, f.nMicro,
                                    f.nNano));
    EXPECT_EQ(static_cast<LONGLONG>(rebuilt), c.ticks);
  }
}

// Every tick count, before 1601 too, splits into the proleptic Gregorian
// calendar, and the fields build the same tick count again.
TEST_F(HighTimeTest, RandomTickCountsAgreeWithCivilCalendarAndRoundTrip) {
  using namespace std::chrono;
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kCount = 100'000;
#else
  constexpr int kCount = 1'000'000;
#endif
  constexpr LONGLONG kTicksPerSecond = 10'000'000;
  const sys_days epoch = sys_days(year(1601) / January / 1);
  // The fixed seed makes a failing value come up again in the next run.
  std::mt19937_64 random(20240517);
  CHighTime rebuilt;
  for (int i = 0; i < kCount; ++i) {
    // The cast spreads the 64 random bits over the whole signed range, so about half the values
    // lie before 1601.
    const LONGLONG t = static_cast<LONGLONG>(random());
    CHighTime::_HighTimeFormat f{};
    ASSERT_TRUE(CHighTime::ConvertLongLongToTime(Ticks(t), f));

    LONGLONG seconds = t / kTicksPerSecond;
    // Division truncates toward zero, so a negative remainder needs one step down to reach the
    // floor. For t = -1 the second becomes -1, the day -1, the second of the day 86,399 and the
    // fraction 9,999,999, the last tick of the year 1600.
    if (t % kTicksPerSecond < 0) --seconds;
    LONGLONG daysSinceEpoch = seconds / 86'400;
    if (seconds % 86'400 < 0) --daysSinceEpoch;
    const sys_days day = epoch + days(daysSinceEpoch);
    const year_month_day ymd(day);
    const LONGLONG secondOfDay = seconds - daysSinceEpoch * 86'400;
    const LONGLONG fraction = t - seconds * kTicksPerSecond;
    const int dayOfYear = static_cast<int>((day - sys_days(ymd.year() / January / 1)).count()) + 1;

    ASSERT_EQ(f.nYear, static_cast<int>(ymd.year())) << t;
    ASSERT_EQ(f.nMonth, static_cast<int>(static_cast<unsigned>(ymd.month()))) << t;
    ASSERT_EQ(f.nDay, static_cast<int>(static_cast<unsigned>(ymd.day()))) << t;
    // The library encodes Sunday as 0, the class as 1.
    ASSERT_EQ(f.nDayOfWeek, static_cast<int>(weekday(day).c_encoding()) + 1) << t;
    ASSERT_EQ(f.nDayOfYear, dayOfYear) << t;
    ASSERT_EQ(f.nHour, secondOfDay / 3600) << t;
    ASSERT_EQ(f.nMinute, secondOfDay / 60 % 60) << t;
    ASSERT_EQ(f.nSecond, secondOfDay % 60) << t;
    // Put back together in ticks: a millisecond has 10,000, a microsecond 10, and 100 nanoseconds
    // make one.
    ASSERT_EQ(f.nMilli * 10'000 + f.nMicro * 10 + f.nNano / 100, fraction) << t;

    // Ticks reach into the year 30828 but SetDateTime accepts years up to 29,000 only, so the
    // latest times can be split and not rebuilt.
    const bool buildable = f.nYear >= -29'000 && f.nYear <= 29'000;
    ASSERT_EQ(rebuilt.SetDateTime(f.nYear, f.nMonth, f.nDay, f.nHour, f.nMinute, f.nSecond, f.nMilli, f.nMicro,
                                  f.nNano),
              buildable ? TRUE : FALSE)
        << t;
    if (buildable) {
      ASSERT_EQ(static_cast<LONGLONG>(rebuilt), t);
    }
  }
}

// Only the month and the year must be in range; days and smaller units carry. Day 0 is the last
// day of the month before, and 25 hours with 90 minutes are 02:30 on the next day. In the New Year
// case 950 ns round up to a full microsecond, which carries through all the fields.
TEST_F(HighTimeTest, FieldsCarryIntoLargerUnits) {
  const struct {
    int y, mo, d, h, mi, s, ms, us, ns;
    const char* expected;
  } cases[] = {
      {2024, 1, 32, 0, 0, 0, 0, 0, 0, "2024-02-01 00:00:00"},
      {2024, 2, 0, 0, 0, 0, 0, 0, 0, "2024-01-31 00:00:00"},
      {2024, 1, 1, 25, 90, 0, 0, 0, 0, "2024-01-02 02:30:00"},
      {2023, 12, 31, 23, 59, 59, 999, 999, 950, "2024-01-01 00:00:00"},
      {2024, 3, 1, 0, 0, 0, 0, 0, 0, "2024-03-01 00:00:00"},
      {2023, 3, 1, 0, 0, 86'400, 0, 0, 0, "2023-03-02 00:00:00"},
      {2024, 12, 31, 0, 0, 0, 86'400'000, 0, 0, "2025-01-01 00:00:00"},
  };
  for (const auto& c : cases) {
    CHighTime t;
    EXPECT_TRUE(t.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, c.us, c.ns));
    EXPECT_EQ(Text(t), c.expected);
  }
}

// A refused build changes the status but not the ticks. Getters such as GetYear then return -1,
// while the conversion to LONGLONG still shows the old count.
TEST_F(HighTimeTest, BuildRejectsMonthAndYearOutOfRangeKeepingTheTicks) {
  for (const auto& [year, month] : {std::pair{2024, 13}, {2024, 0}, {29'001, 1}, {-29'001, 1}}) {
    CHighTime t = At(2020, 6, 15);
    const LONGLONG before = t;
    EXPECT_FALSE(t.SetDateTime(year, month, 1, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(t.GetStatus(), CHighTime::invalid);
    EXPECT_EQ(static_cast<LONGLONG>(t), before);
    EXPECT_EQ(t.GetYear(), -1);
  }
}

TEST_F(HighTimeTest, NanosecondsRoundHalfUpToWholeHundreds) {
  CHighTime t;
  t.SetFracTime(0, 0, 149);
  EXPECT_EQ(t.GetNanoSecond(), 100);
  // The tie at 150 goes up to 200, and 149 falls to 100.
  t.SetFracTime(0, 0, 150);
  EXPECT_EQ(t.GetNanoSecond(), 200);
  t.SetFracTime(5, 6, 700);
  // The new fraction replaces the earlier one: 50,000 + 60 + 7 ticks, with nothing left of the 200
  // ns.
  EXPECT_EQ(static_cast<LONGLONG>(t), 5 * 10'000 + 6 * 10 + 7);
}

// Neither setter keeps the other half: SetDate clears the time of day, and SetTime moves the date
// back to 1601-01-01.
TEST_F(HighTimeTest, SetDateAndSetTimeResetTheOtherHalf) {
  CHighTime t = At(2023, 1, 1, 12, 34, 56);
  t.SetDate(2024, 5, 17);
  EXPECT_EQ(Text(t), "2024-05-17 00:00:00");
  t.SetTime(12, 0, 0);
  EXPECT_EQ(Text(t), "1601-01-01 12:00:00");
}

// The month moves first and the day is then limited to its length, so 31 January plus one month is
// 29 February in 2024. Negative counts work in both directions: subtracting -11 months from
// February 2024 gives January 2025. The time of day is kept.
TEST_F(HighTimeTest, MonthAndYearArithmeticLimitsTheDay) {
  const struct {
    CHighTime start;
    void (CHighTime::*op)(int);
    int n;
    const char* expected;
  } cases[] = {
      {At(2024, 1, 31), &CHighTime::AddMonth, 1, "2024-02-29 00:00:00"},
      {At(2023, 12, 15), &CHighTime::AddMonth, 13, "2025-01-15 00:00:00"},
      {At(2024, 11, 30, 8, 9, 10), &CHighTime::AddMonth, 2, "2025-01-30 08:09:10"},
      {At(2024, 3, 31), &CHighTime::SubtractMonth, 1, "2024-02-29 00:00:00"},
      {At(2024, 5, 10), &CHighTime::SubtractMonth, 12, "2023-05-10 00:00:00"},
      {At(2024, 1, 10), &CHighTime::SubtractMonth, 1, "2023-12-10 00:00:00"},
      {At(2024, 2, 10), &CHighTime::SubtractMonth, 3, "2023-11-10 00:00:00"},
      {At(2024, 2, 10), &CHighTime::AddMonth, -3, "2023-11-10 00:00:00"},
      {At(2024, 2, 10), &CHighTime::SubtractMonth, -11, "2025-01-10 00:00:00"},
      {At(2024, 2, 29), &CHighTime::AddYear, 1, "2025-02-28 00:00:00"},
      {At(2024, 2, 29), &CHighTime::SubtractYear, 4, "2020-02-29 00:00:00"},
      {At(2024, 2, 29, 13), &CHighTime::SetYear, 2023, "2023-02-28 13:00:00"},
      {At(2024, 5, 5), &CHighTime::AddYear, 30'000, "2024-05-05 00:00:00"}, // out of range: unchanged
  };
  for (const auto& c : cases) {
    // Working on a copy keeps the start value for the failure message.
    CHighTime t = c.start;
    (t.*c.op)(c.n);
    EXPECT_EQ(Text(t), c.expected) << Text(c.start) << " " << c.n;
  }
  CHighTime midnight = At(2024, 5, 17, 13, 45, 30, 123);
  midnight.SetToMidnight();
  EXPECT_EQ(Text(midnight), "2024-05-17 00:00:00");
  // Text shows whole seconds only, so the cleared milliseconds need their own check.
  EXPECT_EQ(midnight.GetMilliSecond(), 0);
}

// Month arithmetic works on the ticks even while the time is null, and the new date appears once
// the status is valid again. AddDay behaves differently: it goes through span arithmetic and
// clears the ticks of a null time.
TEST_F(HighTimeTest, FieldArithmeticKeepsTheStatus) {
  CHighTime t = At(2024, 1, 31);
  t.SetStatus(CHighTime::null);
  t.AddMonth(1);
  EXPECT_EQ(t.GetStatus(), CHighTime::null);
  t.SetStatus(CHighTime::valid);
  EXPECT_EQ(Text(t), "2024-02-29 00:00:00");
}

// Week 1 starts with the first Sunday and the days before it are week 0. Since 2023 begins and
// ends on a Sunday, it reaches week 53.
TEST_F(HighTimeTest, WeekOfYearCountsSundayWeeks) {
  const struct {
    CHighTime t;
    int week;
  } cases[] = {{At(2023, 1, 1), 1}, {At(2022, 1, 1), 0}, {At(2022, 1, 2), 1}, {At(2024, 12, 31), 52},
               {At(2023, 12, 31), 53}, {At(2024, 1, 6), 0}, {At(2024, 1, 7), 1}};
  for (const auto& c : cases) EXPECT_EQ(c.t.GetWeekOfYear(), c.week) << Text(c.t);
}

TEST_F(HighTimeTest, MonthLengthsAndLeapYears) {
  EXPECT_TRUE(CHighTime::IsLeapYear(2000));
  EXPECT_FALSE(CHighTime::IsLeapYear(1900));
  EXPECT_FALSE(CHighTime::IsLeapYear(2100));
  EXPECT_TRUE(CHighTime::IsLeapYear(2024));
  EXPECT_TRUE(CHighTime::IsLeapYear(-4));
  CHighTime invalid = At(2024, 1, 1);
  invalid.SetStatus(CHighTime::invalid);
  // The member form answers false for an invalid time although 2024 is a leap year.
  EXPECT_FALSE(invalid.IsLeapYear());
  EXPECT_EQ(invalid.GetDaysInMonth(), 31); // works on the ticks whatever the status

  const int days2023[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(CHighTime::GetDaysInMonth(month, 2023), days2023[month - 1]);
    EXPECT_EQ(NumberOfDaysPerMonth(month, 2023), days2023[month - 1]);
  }
  EXPECT_EQ(CHighTime::GetDaysInMonth(2, 2024), 29);
  EXPECT_EQ(NumberOfDaysPerMonth(2, 2024), 29);
  // The two functions differ for months outside 1 to 12: the static member returns 0, the free
  // function 31.
  EXPECT_EQ(CHighTime::GetDaysInMonth(13, 2024), 0);
  EXPECT_EQ(NumberOfDaysPerMonth(13, 2024), 31);
  EXPECT_EQ(NumberOfDaysPerMonth(0, 2024), 31);
}

// A negative remainder gets the divisor added once: -1 + 12 = 11. The divisor keeps its own sign,
// so for -7 and -3 the remainder -1 becomes -4.
TEST_F(HighTimeTest, ModuloWrapsNegativeRemainders) {
  EXPECT_EQ(Modulo(-1, 12), 11);
  EXPECT_EQ(Modulo(13, 12), 1);
  EXPECT_EQ(Modulo(-7, -3), -4);
  EXPECT_EQ(Modulo(-14, 7), 0);
  EXPECT_EQ(Modulo(5, -1), 0);
}

TEST_F(HighTimeTest, SpanArithmeticPropagatesStatus) {
  const CHighTime t = At(2024, 2, 28, 12);
  EXPECT_EQ(Text(t + CHighTimeSpan(1, 0, 0, 0, 0, 0, 0)), "2024-02-29 12:00:00");
  EXPECT_EQ(Text(t - CHighTimeSpan(0, 13, 0, 0, 0, 0, 0)), "2024-02-27 23:00:00");
  // The leap day lies between the two: 12 hours of 28 February and 24 of the 29th.
  EXPECT_EQ((At(2024, 3, 1) - t).GetTotalHours(), 36);

  CHighTime day = t;
  day.AddWeek(1);
  EXPECT_EQ(Text(day), "2024-03-06 12:00:00");
  day.SubtractDay(6);
  EXPECT_EQ(Text(day), "2024-02-29 12:00:00");

  CHighTime null = t;
  null.SetStatus(CHighTime::null);
  null.AddDay(1);
  EXPECT_EQ(null.GetStatus(), CHighTime::null);
  // The sum of a null time and a valid span is null with zero ticks, so the original instant is
  // lost.
  EXPECT_EQ(static_cast<LONGLONG>(null), 0);

  CHighTime invalid = t;
  invalid.SetStatus(CHighTime::invalid);
  EXPECT_EQ((invalid - t).GetStatus(), CHighTimeSpan::invalid);
  EXPECT_EQ((t - null).GetStatus(), CHighTimeSpan::null);
  CHighTimeSpan invalidSpan(5LL);
  invalidSpan.SetStatus(CHighTimeSpan::invalid);
  // The status of the span passes over to the time, and the ticks become zero although both
  // operands had some.
  const CHighTime sum = t + invalidSpan;
  EXPECT_EQ(sum.GetStatus(), CHighTime::invalid);
  EXPECT_EQ(static_cast<LONGLONG>(sum), 0);
}

// Times with equal ticks and different statuses are neither equal nor ordered, so the absence of
// "less" on both sides does not imply equality.
TEST_F(HighTimeTest, ComparisonsAndStatus) {
  CHighTime a = At(2024, 5, 17, 10);
  CHighTime b = a;
  b.SetStatus(CHighTime::invalid);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_EQ(b.GetYear(), -1);
  EXPECT_EQ(static_cast<LONGLONG>(b), static_cast<LONGLONG>(a));

  const CHighTime c = At(2024, 5, 17, 11);
  // CompareDate ignores the time of day, so 10:00 and 11:00 on one day are equal to it.
  EXPECT_EQ(a.CompareDate(c), 0);
  EXPECT_EQ(a.CompareTime(c), -1);
  EXPECT_EQ(At(2024, 5, 18).CompareDate(a), 1);
  EXPECT_TRUE(a < c);
}

TEST_F(HighTimeTest, PlatformRecordsConvertInAndOut) {
  const CHighTime t = At(2024, 5, 17, 13, 45, 30, 123);
  SYSTEMTIME st{};
  ASSERT_TRUE(t.GetAsSystemTime(st));
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 5);
  EXPECT_EQ(st.wDay, 17);
  // SYSTEMTIME counts Sunday as 0, one less than GetDayOfWeek.
  EXPECT_EQ(st.wDayOfWeek, 5); // Friday
  EXPECT_EQ(st.wMilliseconds, 123);
  EXPECT_EQ(CHighTime(st), t);

  // A FILETIME keeps whole milliseconds only.
  const FILETIME ft = At(2024, 5, 17, 13, 45, 30, 123) + CHighTimeSpan(1LL);
  // The single tick added above is lost on the way out, so the time read back equals t.
  EXPECT_EQ(static_cast<LONGLONG>(CHighTime(ft)), static_cast<LONGLONG>(t));

  std::tm tmValue{};
  // In a tm record years count from 1900 and months from 0, so 124 and 4 mean May 2024.
  tmValue.tm_year = 124;
  tmValue.tm_mon = 4;
  tmValue.tm_mday = 17;
  tmValue.tm_hour = 13;
  EXPECT_EQ(Text(CHighTime(tmValue)), "2024-05-17 13:00:00");

  const DATE date = t.GetDATE();
  EXPECT_NEAR(date, 45429.0 + (13 * 3600 + 45 * 60 + 30) / 86400.0, 1e-9);
  EXPECT_EQ(Text(CHighTime(date)), "2024-05-17 13:45:30");
  // In a negative OLE date the whole part counts days backwards, but the fraction still runs
  // forward: -1 is 29 December 1899 and .25 is 06:00 on that day.
  EXPECT_EQ(Text(CHighTime(DATE(-1.25))), "1899-12-29 06:00:00");
  // Three million days lie past the end of the OLE range in the year 9999.
  EXPECT_EQ(CHighTime(DATE(3'000'000.0)).GetStatus(), CHighTime::invalid);

  CHighTime notValid = t;
  notValid.SetStatus(CHighTime::invalid);
  SYSTEMTIME untouched{};
  // The marker value shows that a refused conversion does not write to the caller's record.
  untouched.wYear = 77;
  EXPECT_FALSE(notValid.GetAsSystemTime(untouched));
  EXPECT_EQ(untouched.wYear, 77);
}

TEST_F(HighTimeTest, OleDateTimeConversions) {
  const COleDateTime ole = At(2024, 5, 17, 13, 45, 30);
  EXPECT_EQ(ole.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(ole.GetHour(), 13);
  EXPECT_EQ(Text(CHighTime(ole)), "2024-05-17 13:45:30");

  // With rounding on, 59.7 seconds become a full minute, and the carry may run into the next year,
  // as in the line below.
  EXPECT_EQ(Text(CHighTime(At(2024, 5, 17, 12, 0, 59, 700).GetCOleDateTime(true))), "2024-05-17 12:01:00");
  EXPECT_EQ(Text(CHighTime(At(2024, 12, 31, 23, 59, 59, 500).GetCOleDateTime(true))), "2025-01-01 00:00:00");
  EXPECT_EQ(Text(CHighTime(At(2024, 5, 17, 12, 0, 59, 700).GetCOleDateTime(false))), "2024-05-17 12:00:59");

  COleDateTime invalidOle(2024, 13, 1, 0, 0, 0);
  EXPECT_EQ(invalidOle.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(CHighTime(invalidOle).GetStatus(), CHighTime::invalid);

  CHighTime null;
  null.SetStatus(CHighTime::null);
  // A null time turns into a valid OLE date of zero, so the null status does not survive this
  // conversion.
  const COleDateTime fromNull = null;
  EXPECT_EQ(fromNull.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(fromNull.m_dt, 0.0);
}

TEST_F(HighTimeTest, RunTimeSecondsAreReadAsLocalTime) {
  EXPECT_EQ(Text(CHighTime(LONGLONG{0})), "1970-01-01 01:00:00");
  const CTime ctime = At(2024, 5, 17, 13, 45, 30);
  EXPECT_EQ(ctime.GetTime(), 1'715'949'930); // 12:45:30 UTC
  CHighTime back;
  back = ctime;
  EXPECT_EQ(Text(back), "2024-05-17 13:45:30");

  try {
    // A date in 1969 makes the conversion throw, and FAIL is reached only if it does not.
    const CTime early = At(1969, 12, 31);
    FAIL() << early.GetTime();
  } catch (const COleException& e) {
    EXPECT_EQ(e.m_sc, E_FAIL);
  }
  CHighTime invalid = At(2024, 1, 1);
  invalid.SetStatus(CHighTime::invalid);
  // An invalid time gives zero seconds and no exception, which looks the same as the start of
  // 1970.
  EXPECT_EQ(static_cast<CTime>(invalid).GetTime(), 0);
}

// The run-time library converts time values from 1970-01-01 00:00:00 to
// 3001-01-01 07:59:59 UTC and local years up to 3000 only; outside them a
// time is an error, not a value.
TEST_F(HighTimeTest, RunTimeSecondsOutsideTheLibraryRangeAreErrors) {
  const struct {
    LONGLONG seconds;
    const char* local; // nullptr: invalid
  } fromSeconds[] = {
      {-1, nullptr},
      {0, "1970-01-01 01:00:00"},
      {32'535'244'799, "3001-01-01 08:59:59"},
      {32'535'244'800, nullptr},
  };
  for (const auto& c : fromSeconds) {
    const CHighTime viaValue(c.seconds);
    // Starting from a valid time shows that the assignment itself sets the invalid status.
    CHighTime viaCTime = At(2024, 1, 1);
    viaCTime = CTime(c.seconds);
    for (const CHighTime& t : {viaValue, viaCTime}) {
      if (c.local) {
        EXPECT_EQ(Text(t), c.local) << c.seconds;
      } else {
        EXPECT_EQ(t.GetStatus(), CHighTime::invalid) << c.seconds;
      }
    }
  }

  // The range is narrower in this direction. The local year must not pass 3000, so 3001-01-01
  // fails although its UTC instant can be read in the table above. At the lower end the UTC
  // instant counts: 00:30 local on 1970-01-01 is still 1969 in UTC.
  const struct {
    CHighTime local;
    LONGLONG seconds; // -1: E_INVALIDARG
  } toCTime[] = {
      {At(1970, 1, 1, 0, 30), -1}, // 1969-12-31 23:30 UTC
      {At(1970, 1, 1, 1), 0},
      {At(3000, 12, 31, 23, 59, 59), 32'535'212'399},
      {At(3001, 1, 1), -1},
  };
  for (const auto& c : toCTime) {
    try {
      const CTime ctime = c.local;
      EXPECT_EQ(ctime.GetTime(), c.seconds) << Text(c.local);
    } catch (const COleException& e) {
      // A case with a real expected value fails here if it throws, and a case marked -1 fails in
      // the comparison above if it does not.
      EXPECT_EQ(c.seconds, -1) << Text(c.local);
      EXPECT_EQ(e.m_sc, E_INVALIDARG);
    }
  }
}

TEST_F(HighTimeTest, CurrentTimesDifferByTheZoneOffset) {
  const CHighTime utc = CHighTime::GetSystemTime();
  // GetTickCount returns the current local time and not a time since start-up. The five seconds of
  // tolerance cover the gap between the two readings.
  const CHighTime local = CHighTime::GetTickCount();
  EXPECT_NEAR(static_cast<double>((local - utc).GetTotalSeconds()), 3600.0, 5.0);
}

} // namespace
