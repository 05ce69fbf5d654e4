// The band's scale both ways, on plain day counts.
#include "SearchControls/SuchzeitValues.h"
#include "SearchControls/ZeitbandScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks PosFromTime and TimeFromPos against each other and against positions worked out by hand,
// on a fixed frame running from 1902 to a morning in August 2024. Past builds that frame, and the
// tests move its end or its hour to reach future mode and midnight. Times are counted in days, so
// an hour is 1/24 and no clock or time zone enters.
double Day(LONG y, LONG mo, LONG d, LONG h = 0, LONG mi = 0) { return LinearDays(SuchzeitFields{y, mo, d, h, mi}); }

ScaleFrame Past(double nowHour = 10) {
  ScaleFrame s;
  s.first = Day(1902, 1, 1);
  s.today = Day(2024, 8, 2);
  s.now = s.today + nowHour / 24;
  s.tomorrow = s.today + 1;
  // Past mode ends at now, so position 1 is the current time. Future tests must set a later last
  // as well as the flag.
  s.last = s.now;
  return s;
}

TEST(ZeitbandScaleTest, PastModeMapsTimesToPositions) {
  const ScaleFrame s = Past();
  const double half = s.first + (s.today - s.first) / 2;
  // One percent of the span remains, a ratio of 100: 1.5 * log10(100) + 1 = 4, and 0.7 * log10(4)
  // is about 0.421. Half-way the ratio is 2, which gives about 0.113.
  const double onePercentBefore = s.today - (s.today - s.first) / 100;
  struct Case {
    const char* what;
    double time;
    bool heute, begin;
    double pos;
  } cases[] = {
      {"the begin", s.first, false, true, 0},
      {"a time in 1901", Day(1901, 6, 1), false, false, -1},
      {"half-way to today", half, false, false, 0.7 * std::log10(1.5 * std::log10(2) + 1)},
      {"1 % of the span before today", onePercentBefore, false, false, 0.7 * std::log10(4)},
      {"today 00:00 as HEUTE", s.today, true, false, 0.7},
      {"today 05:00, half-way to now", s.today + 5.0 / 24, false, false, 0.85},
      {"now", s.now, false, false, 1},
      {"after now", s.now + 1, false, false, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(PosFromTime(s, c.time, c.heute, c.begin), c.pos, 1e-9) << c.what;
  EXPECT_NEAR(PosFromTime(s, half, false, false), 0.113, 0.001);
  EXPECT_NEAR(PosFromTime(s, onePercentBefore, false, false), 0.421, 0.001);
}

TEST(ZeitbandScaleTest, PositionsMapBackToTheirTimes) {
  for (const bool future : {false, true}) {
    ScaleFrame s = Past();
    s.future = future;
    if (future) s.last = Day(2026, 1, 1);
    for (double pos : {0.05, 0.2, 0.29, 0.5, 0.69, 0.75, 0.9, 0.99}) {
      const ScaleTime t = TimeFromPos(s, pos);
      ASSERT_TRUE(t.valid) << pos;
      // Within today the scale counts whole minutes.
      EXPECT_NEAR(PosFromTime(s, t.time, false, false), pos, 1e-4) << "future " << future << " at " << pos;
    }
  }
  // At exactly midnight today has no length: the right part names today or now.
  ScaleFrame midnight = Past(0);
  // With now equal to today the right part shrinks to its two ends: 0.8 falls to 0.7 and 0.9 rises
  // to 1.
  EXPECT_EQ(TimeFromPos(midnight, 0.8).pos, 0.7);
  EXPECT_EQ(TimeFromPos(midnight, 0.9).pos, 1);
  EXPECT_EQ(PosFromTime(midnight, midnight.today, false, false), 1);
  // A position at today 00:00 snaps to the end of the past.
  EXPECT_EQ(TimeFromPos(Past(), 0.7).pos, 0.7);
}

TEST(ZeitbandScaleTest, FutureModeSpreadsTheNearDays) {
  ScaleFrame s = Past();
  s.future = true;
  s.last = Day(2026, 1, 1);
  EXPECT_NEAR(PosFromTime(s, s.today, true, false), 0.3, 1e-9);
  const double tomorrow = PosFromTime(s, s.tomorrow, false, false);
  const double week = PosFromTime(s, s.today + 7, false, false);
  const double year = PosFromTime(s, s.today + 365, false, false);
  EXPECT_GT(tomorrow, 0.3);
  EXPECT_LT(tomorrow, week);
  EXPECT_LT(week, year);
  // Near days wide, far ones crowded to the right.
  EXPECT_GT((week - tomorrow) / 6, (year - week) / 358);
  // Beyond last the position is held at 1, but before first it is -1, outside the band.
  EXPECT_EQ(PosFromTime(s, Day(2027, 1, 1), false, false), 1);
  EXPECT_EQ(PosFromTime(s, Day(1901, 1, 1), false, false), -1);
}

} // namespace
