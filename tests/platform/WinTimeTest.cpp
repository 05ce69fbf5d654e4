/*
 * Converts calendar fields to OLE dates and file times and back, and checks the limits where a
 * conversion must be refused.
 */
#include "platform/WinTime.h"

#include <gtest/gtest.h>

namespace {

// Leaves wDayOfWeek and wMilliseconds at 0.
SYSTEMTIME Fields(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(mo);
  st.wDay = static_cast<WORD>(d);
  st.wHour = static_cast<WORD>(h);
  st.wMinute = static_cast<WORD>(mi);
  st.wSecond = static_cast<WORD>(s);
  return st;
}

TEST(OleDate, ConvertsBothWaysAcrossItsRange) {
  // Before day 0 the fraction still counts forward from midnight: -1.25 is day -1, 1899-12-29, at
  // 06:00. The largest and smallest days are included.
  const struct {
    SYSTEMTIME st;
    DATE date;
  } cases[] = {{Fields(1899, 12, 30), 0.0},           {Fields(1899, 12, 29, 6), -1.25},
               {Fields(1900, 1, 1, 12), 2.5},          {Fields(100, 1, 1), -657434.0},
               {Fields(9999, 12, 31), 2958465.0},      {Fields(2024, 5, 17, 18), 45429.75}};
  for (const auto& c : cases) {
    DATE date = 0;
    ASSERT_EQ(SystemTimeToVariantTime(&c.st, &date), 1);
    EXPECT_DOUBLE_EQ(date, c.date);
    SYSTEMTIME back{};
    ASSERT_EQ(VariantTimeToSystemTime(c.date, &back), 1);
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wHour, c.st.wHour);
  }
  SYSTEMTIME st{};
  // One day beyond either end of the range, then a value that is no number.
  EXPECT_EQ(VariantTimeToSystemTime(-657435.0, &st), 0);
  EXPECT_EQ(VariantTimeToSystemTime(2958466.0, &st), 0);
  EXPECT_EQ(VariantTimeToSystemTime(std::numeric_limits<double>::quiet_NaN(), &st), 0);
  DATE date = 0;
  const SYSTEMTIME february30 = Fields(2024, 2, 30);
  EXPECT_EQ(SystemTimeToVariantTime(&february30, &date), 0);

  // Rounded to the nearest second.
  ASSERT_EQ(VariantTimeToSystemTime(1.0 - 0.4 / 86400.0, &st), 1);
  // 0.4 seconds before midnight rounds up, and the carry must reach the day: the 30th becomes the
  // 31st.
  EXPECT_EQ(st.wDay, 31);
  EXPECT_EQ(st.wSecond, 0);
  EXPECT_EQ(st.wHour, 0);
}

TEST(FileTime, SplitsAndBuildsWholeMilliseconds) {
  const SYSTEMTIME st = [] {
    SYSTEMTIME s = Fields(2024, 5, 17, 13, 45, 30);
    s.wMilliseconds = 123;
    return s;
  }();
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // Ticks are 100 ns, so 123 ms make up the final 1'230'000.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  EXPECT_EQ(ticks, 133'604'271'301'230'000ULL);
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  // The input left the weekday at 0; it is computed from the date, a Friday.
  EXPECT_EQ(back.wDayOfWeek, 5);
  EXPECT_EQ(back.wMilliseconds, 123);

  // The low half comes first, so this sets the highest bit of the 64-bit value.
  const FILETIME tooLarge{0, 0x80000000u};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &back));
}

} // namespace
