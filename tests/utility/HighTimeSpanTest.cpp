/*
 * Checks CHighTimeSpan, a signed count of 100-nanosecond ticks that carries a status beside it.
 * The tests build spans from units, split them into components, combine and compare them, and
 * convert them to and from the class library's span types. Rounding differs between these paths,
 * and so does the treatment of the status, so each test fixes the rule for one of them.
 */
#include "utility/HighTimeSpan.h"

#include <gtest/gtest.h>

namespace {

// One tick is 100 nanoseconds, so a second has ten million, and the larger units build on that.
constexpr LONGLONG kSecond = 10'000'000;
constexpr LONGLONG kMinute = 60 * kSecond;
constexpr LONGLONG kHour = 60 * kMinute;
constexpr LONGLONG kDay = 24 * kHour;

// Nanoseconds round to the nearest tick with halves away from zero: 50 gives 1, 49 gives 0, -50
// gives -1 and -149 gives -1. Units may have mixed signs, so one day and -1 hours is 23 hours.
TEST(HighTimeSpan, BuildsFromUnitsWithCarriesAndHalfAwayRounding) {
  struct Case {
    long days;
    int hours, minutes, seconds, milli, micro, nano;
    LONGLONG ticks;
  };
  const Case cases[] = {
      {1, 2, 3, 4, 5, 6, 7, 937'840'050'060},
      {0, 0, 0, 0, 0, 0, 50, 1},
      {0, 0, 0, 0, 0, 0, 49, 0},
      {0, 0, 0, 0, 0, 0, -50, -1},
      {0, 0, 0, 0, 0, 0, -149, -1},
      {1, -1, 0, 0, 0, 0, 0, 23 * kHour},
      {0, 0, 90, 0, 0, 0, 0, 90 * kMinute},
      {-2, 0, 0, 0, 0, 0, 0, -2 * kDay},
  };
  for (const Case& c : cases) {
    const CHighTimeSpan span(c.days, c.hours, c.minutes, c.seconds, c.milli, c.micro, c.nano);
    EXPECT_EQ(static_cast<LONGLONG>(span), c.ticks) << c.days << " " << c.hours << " " << c.nano;
    EXPECT_EQ(span.GetStatus(), CHighTimeSpan::valid);
  }
}

TEST(HighTimeSpan, ComponentsTruncateTowardZero) {
  // Each component carries the sign of the span, so the parts still add up: -1 hour and -30
  // minutes make -90 minutes.
  const CHighTimeSpan minus90Minutes(-90 * kMinute);
  EXPECT_EQ(minus90Minutes.GetHours(), -1);
  EXPECT_EQ(minus90Minutes.GetMinutes(), -30);
  EXPECT_EQ(minus90Minutes.GetTotalMinutes(), -90);
  EXPECT_EQ(minus90Minutes.GetDays(), 0);
  EXPECT_TRUE(minus90Minutes.IsNegative());

  const CHighTimeSpan span(3, 4, 5, 6, 7, 8, 900);
  EXPECT_EQ(span.GetDays(), 3);
  EXPECT_EQ(span.GetHours(), 4);
  EXPECT_EQ(span.GetMinutes(), 5);
  EXPECT_EQ(span.GetSeconds(), 6);
  EXPECT_EQ(span.GetMilliSeconds(), 7);
  EXPECT_EQ(span.GetMicroSeconds(), 8);
  EXPECT_EQ(span.GetNanoSeconds(), 900);
  EXPECT_EQ(span.GetTotalHours(), 3 * 24 + 4);
  EXPECT_EQ(span.GetTotalSeconds(), ((3 * 24 + 4) * 60 + 5) * 60 + 6);
  EXPECT_EQ(span.GetTotalMilliSeconds(), span.GetTotalSeconds() * 1000 + 7);
  EXPECT_EQ(span.GetTotalMicroSeconds(), span.GetTotalMilliSeconds() * 1000 + 8);
  EXPECT_EQ(span.GetTotalNanoSeconds(), span.GetTotalMicroSeconds() * 1000 + 900);
  EXPECT_FALSE(span.IsNegative());
}

// A result that is not valid has zero ticks, whatever the operands held. Null takes precedence on
// either side of the operator.
TEST(HighTimeSpan, NullWinsOverInvalidInArithmetic) {
  const CHighTimeSpan day(1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(static_cast<LONGLONG>(day + day), 2 * kDay);

  CHighTimeSpan null(5LL);
  null.SetStatus(CHighTimeSpan::null);
  CHighTimeSpan invalid(7LL);
  invalid.SetStatus(CHighTimeSpan::invalid);

  const struct {
    CHighTimeSpan result;
    CHighTimeSpan::HighTimeSpanStatus status;
  } cases[] = {{null + day, CHighTimeSpan::null},
               {day - null, CHighTimeSpan::null},
               {invalid - day, CHighTimeSpan::invalid},
               {invalid + null, CHighTimeSpan::null},
               {day - invalid, CHighTimeSpan::invalid}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.GetStatus(), c.status);
    EXPECT_EQ(static_cast<LONGLONG>(c.result), 0);
  }

  CHighTimeSpan inPlace(day);
  inPlace -= invalid;
  EXPECT_EQ(inPlace.GetStatus(), CHighTimeSpan::invalid);

  CHighTimeSpan invalidFive(5LL);
  invalidFive.SetStatus(CHighTimeSpan::invalid);
  // Negation looks at the ticks alone: the invalid status is not carried over and the result is a
  // valid -5.
  const CHighTimeSpan negated = -invalidFive;
  EXPECT_EQ(negated.GetStatus(), CHighTimeSpan::valid);
  EXPECT_EQ(static_cast<LONGLONG>(negated), -5);
}

// The operator <= is not "less or equal" in terms of ==: with equal ticks and different statuses a
// <= b holds although a == b is false.
TEST(HighTimeSpan, EqualityNeedsEqualStatusWhileOrderLooksAtTicksOnly) {
  const CHighTimeSpan a(10LL);
  CHighTimeSpan b(10LL);
  b.SetStatus(CHighTimeSpan::invalid);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(CHighTimeSpan(9LL) < a);
}

// OLE spans hold days as a double, so the seconds are divided by 86,400 first. The last case,
// three days and 3,723.5 seconds, rounds its half up to 3,724.
TEST(HighTimeSpan, OleSpansRoundToWholeSecondsHalfAwayFromZero) {
  const struct {
    double seconds;
    LONGLONG expectedSeconds;
  } cases[] = {{1.6, 2}, {-1.6, -2}, {0.4, 0}, {-0.4, 0}, {86'400.0 * 3 + 3'723.5, 86'400 * 3 + 3'724}};
  for (const auto& c : cases) {
    const CHighTimeSpan span(COleDateTimeSpan(c.seconds / 86'400.0));
    EXPECT_EQ(static_cast<LONGLONG>(span), c.expectedSeconds * kSecond) << c.seconds;
  }
}

TEST(HighTimeSpan, ConvertsToClassLibrarySpans) {
  // CTimeSpan has whole seconds, and the rest is cut toward zero: 1.9 gives 1 and -1.9 gives -1.
  EXPECT_EQ(static_cast<CTimeSpan>(CHighTimeSpan(19 * kSecond / 10)).GetTotalSeconds(), 1);
  EXPECT_EQ(static_cast<CTimeSpan>(CHighTimeSpan(-19 * kSecond / 10)).GetTotalSeconds(), -1);
  EXPECT_EQ(static_cast<LONGLONG>(CHighTimeSpan(CTimeSpan(-93'784LL))), -93'784 * kSecond);

  EXPECT_NEAR(CHighTimeSpan(15 * kSecond / 10).GetCOleDateTimeSpan(true).GetTotalSeconds(), 2.0, 1e-6);
  // Rounding in this conversion sends halves upward, so -1.5 becomes -1 and not -2, unlike the
  // rounding of OLE spans coming in.
  EXPECT_NEAR(CHighTimeSpan(-15 * kSecond / 10).GetCOleDateTimeSpan(true).GetTotalSeconds(), -1.0, 1e-6);
  EXPECT_NEAR(CHighTimeSpan(15 * kSecond / 10).GetCOleDateTimeSpan(false).GetTotalSeconds(), 1.0, 1e-6);

  const COleDateTimeSpan ole = CHighTimeSpan(1, 12, 0, 0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(ole.GetTotalDays(), 1.5);
  EXPECT_EQ(ole.GetStatus(), COleDateTimeSpan::valid);
  // Four million days are more than an OLE span can hold. The conversion reports that through the
  // status of its result and does not throw.
  const COleDateTimeSpan tooLong = CHighTimeSpan(4'000'000, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(tooLong.GetStatus(), COleDateTimeSpan::invalid);
}

} // namespace
