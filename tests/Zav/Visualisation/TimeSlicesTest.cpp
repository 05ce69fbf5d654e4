// What one time slice turns into: its level as a calendar boundary, its
// length and whether it is cut short, its axis label in both forms (the
// New Year cases among them) and its description, and the choice of the
// interval for a period.
#include "SliceFixtures.h"
#include "Visualisation/TimeIntervals.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

// Table-driven checks of free functions that read a TimeSliceInfo and hand back a rank, a length
// or a text. Slice builds the value from an interval, a first minute and a last minute, and the
// end is inclusive, so a full hour runs from 10:00 to 10:59. The last test works on a period
// instead: it counts how often an interval fits and picks the one closest to a wanted number. The
// fixture carries no data, only the language that the expected texts depend on.
class TimeSlicesTest : public ::testing::Test {
 protected:
  // The language is set through a free function and not held by the fixture, so it is set before
  // each test; the expected month names, "CW10" and "Quarter hour" are the English texts.
  void SetUp() override { zui::setLanguage(zui::Language::English); }
};

TEST_F(TimeSlicesTest, LevelRanksTheSignificanceOfTheStart) {
  struct Case {
    TimeInterval interval;
    SliceTime begin;
    // Higher is more significant, but the scale belongs to the interval: 1 January 2026 is 2 among
    // year slices, 3 among quarters and 4 among months. A quarter-hour slice starting at 00:10
    // still ranks 4, while 00:15 is back at 2. A value that is no interval, here 9, gets 1.
    int level;
  } cases[] = {
      {Jahr, At(2025, 1, 1), 3},         {Jahr, At(2026, 1, 1), 2},
      {Halbjahr, At(2025, 1, 1), 3},     {Halbjahr, At(2026, 1, 1), 2},   {Halbjahr, At(2026, 7, 1), 1},
      {Quartal, At(2025, 1, 1), 4},      {Quartal, At(2026, 1, 1), 3},    {Quartal, At(2026, 4, 1), 2},
      {Monat, At(2026, 1, 1), 4},        {Monat, At(2026, 7, 1), 3},      {Monat, At(2026, 3, 1), 2},
      {Woche, At(2025, 12, 29), 4},      {Woche, At(2026, 3, 2), 2},
      {Tag, At(2027, 1, 1), 4},          {Tag, At(2027, 2, 1), 3},        {Tag, At(2027, 2, 2), 2},
      {Stunde, At(2027, 1, 1, 0), 4},    {Stunde, At(2027, 1, 2, 0), 3},  {Stunde, At(2027, 1, 1, 5), 2},
      {Viertelstunde, At(2027, 3, 3, 0, 10), 4}, {Viertelstunde, At(2027, 3, 3, 7, 0), 3},
      {Viertelstunde, At(2027, 3, 3, 0, 15), 2},
      {static_cast<TimeInterval>(9), At(2027, 1, 1), 1},
  };
  // The start is passed as the end too, so the expected level can only come from the start and the
  // interval.
  for (const Case& c : cases)
    EXPECT_EQ(GetSliceLevel(Slice(c.interval, c.begin, c.begin)), c.level)
        << c.interval << ' ' << c.begin.year << '-' << c.begin.month << '-' << c.begin.day << ' ' << c.begin.hour;
}

// The length is the difference plus one: 10:00 to 10:30 is 30 + 1 = 31. The week row covers
// Wednesday to Sunday, 5 * 1440 = 7200 minutes against 10080 for a full week. An end before the
// start gives the fixed value -1, not a computed negative length, and counts as incomplete.
TEST_F(TimeSlicesTest, LengthCountsTheEndMinuteAndShortSlicesAreIncomplete) {
  struct Case {
    TimeSliceInfo slice;
    int minutes;
    bool incomplete;
  } cases[] = {
      {Slice(Stunde, At(2027, 3, 3, 10, 0), At(2027, 3, 3, 10, 59)), 60, false},
      {Slice(Stunde, At(2027, 3, 3, 10, 0), At(2027, 3, 3, 10, 30)), 31, true},
      {Slice(Stunde, At(2027, 3, 3, 23, 0), At(2027, 3, 3, 23, 59)), 60, false}, // the minute carries into the next day
      {Slice(Tag, At(2027, 3, 3), At(2027, 3, 3, 23, 59)), 1440, false},
      {Slice(Woche, At(2027, 3, 3), At(2027, 3, 7, 23, 59)), 7200, true}, // a partial first week
      {Slice(Tag, At(2027, 3, 3), At(2027, 3, 2)), -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetSliceMinutes(c.slice), c.minutes) << c.slice.begin.hour;
    EXPECT_EQ(IsSliceIncomplete(c.slice), c.incomplete) << c.slice.begin.hour;
  }
  // No slice at all also counts as incomplete, so callers may pass an empty optional.
  EXPECT_TRUE(IsSliceIncomplete(std::nullopt));
}

TEST_F(TimeSlicesTest, AxisLabelsInBothFormsAndAcrossNewYear) {
  struct Case {
    TimeSliceInfo slice;
    // The long form is asked for with false, the short form with true. A half-year starting in
    // July has an empty label in both.
    QString longForm, shortForm;
  } cases[] = {
      // A first calendar week that begins in the old year is labelled with the new one.
      {Slice(Woche, At(2025, 12, 29), At(2026, 1, 4, 23, 59)), "2026", "26"},
      {Slice(Woche, At(2026, 3, 2), At(2026, 3, 8, 23, 59)), "CW10", "10"},
      // Daily: the year of 1 January is short in the long form, the reverse of the other intervals.
      {Slice(Tag, At(2027, 1, 1), At(2027, 1, 1, 23, 59)), "27", "2027"},
      {Slice(Tag, At(2027, 2, 1), At(2027, 2, 1, 23, 59)), "February", "Feb"},
      {Slice(Tag, At(2027, 2, 9), At(2027, 2, 9, 23, 59)), "09", "09"},
      {Slice(Stunde, At(2027, 1, 1, 0), At(2027, 1, 1, 0, 59)), "2027", "27"},
      {Slice(Stunde, At(2026, 12, 31, 23), At(2027, 1, 1, 0, 0)), "23:00", "23:00"}, // an ordinary hour ending in the new year
      {Slice(Stunde, At(2027, 1, 2, 0), At(2027, 1, 2, 0, 59)), "02.January", "02.Jan"},
      {Slice(Stunde, At(2027, 1, 2, 14), At(2027, 1, 2, 14, 59)), "14:00", "14:00"},
      {Slice(Quartal, At(2027, 4, 1), At(2027, 6, 30, 23, 59)), "Q2 2027", "Q2"},
      {Slice(Quartal, At(2025, 1, 1), At(2025, 3, 31, 23, 59)), "2025", "25"},
      {Slice(Halbjahr, At(2027, 7, 1), At(2027, 12, 31, 23, 59)), "", ""},
      {Slice(Monat, At(2027, 1, 1), At(2027, 1, 31, 23, 59)), "2027", "2027"},
      {Slice(Viertelstunde, At(2027, 1, 2, 0, 0), At(2027, 1, 2, 0, 14)), "02.January", "02.Jan"},
  };
  for (const Case& c : cases) {
    // The row index for the failure message. It relies on c being a reference into the array; with
    // a copy the pointer difference would be meaningless.
    const int line = static_cast<int>(&c - cases);
    EXPECT_EQ(FormatSliceAxisLabel(c.slice, false), c.longForm) << line;
    EXPECT_EQ(FormatSliceAxisLabel(c.slice, true), c.shortForm) << line;
  }
}

// The week row spells out both ends of the slice: 4 January 2027 is the Monday of week 1, and
// eight weeks later 1 March starts week 9.
TEST_F(TimeSlicesTest, DescriptionsNameThePeriod) {
  struct Case {
    TimeSliceInfo slice;
    QString text;
  } cases[] = {
      {Slice(Jahr, At(2027, 1, 1), At(2027, 12, 31, 23, 59)), "Year 2027"},
      {Slice(Halbjahr, At(2027, 7, 1), At(2027, 12, 31, 23, 59)), "2nd half of year 2027"},
      {Slice(Quartal, At(2027, 10, 1), At(2027, 12, 31, 23, 59)), "4th quarter 2027"},
      {Slice(Monat, At(2027, 3, 1), At(2027, 3, 31, 23, 59)), "March 2027"},
      {Slice(Woche, At(2027, 3, 1), At(2027, 3, 7, 23, 59)), "Calendar week 9 - 2027\n01. March 2027 - 07. March 2027"},
      {Slice(Tag, At(2027, 3, 3), At(2027, 3, 3, 23, 59)), "Wednesday, 03. March 2027"},
      {Slice(Stunde, At(2027, 3, 3, 10), At(2027, 3, 3, 10, 59)), "03. March 2027  [10:00 - 10:59]"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSliceDescription(c.slice), c.text);
  EXPECT_EQ(GetIntervalDisplayName(Viertelstunde), QStringLiteral("Quarter hour"));
  // A number that stands for no interval gives an empty name.
  EXPECT_EQ(GetIntervalDisplayName(0), QString());
}

TEST_F(TimeSlicesTest, TheIntervalNearestTheWantedCountWinsAndTiesGoFiner) {
  // Midnight to midnight, so the period is 364 days and not 365; the counts further down follow
  // from that.
  const CHighTime jan1(2027, 1, 1, 0, 0, 0, 0, 0, 0), dec31(2027, 12, 31, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(ChooseTimeInterval(12, jan1, dec31), Monat) << "364 days / 30 = 12";
  const CHighTime mar3(2027, 3, 3, 0, 0, 0, 0, 0, 0), mar5(2027, 3, 5, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(ChooseTimeInterval(1, mar3, mar5), Tag) << "year to week count 0, day 2: all at distance 1";
  // Year to week all count 0 here, yet the expected answer is the year: the finer-on-a-tie result
  // does not apply when 0 is wanted.
  EXPECT_EQ(ChooseTimeInterval(0, mar3, mar5), Jahr);
  const std::map<TimeInterval, int> counts{{Jahr, 0},  {Halbjahr, 2}, {Quartal, 4},   {Monat, 12},
                                           {Woche, 52}, {Tag, 364},    {Stunde, 8736}, {Viertelstunde, 34944}};
  // Comparing whole maps also fails on a missing or an additional interval. The fine counts are
  // 364 / 7 = 52, 364 * 24 = 8736 and 8736 * 4 = 34944.
  EXPECT_EQ(CountIntervals(jan1, dec31), counts);
}

} // namespace
