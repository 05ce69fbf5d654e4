/*
 * Checks that ParseDateTime turns texts into times according to the locale and the OLE flags
 * passed with them. A success must return true, set the valid status and give the expected time. A
 * failure must return false and leave an invalid time whose tick count tells the cause: 0 for a
 * text that is no date, -1 for a year out of range.
 */
#include "utility/HighTime.h"

#include "UtilityTestTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using zavtest::Text;

namespace {

constexpr LCID kGerman = 0x0407;
constexpr LCID kEnglishUs = 0x0409;
constexpr LCID kEnglishUk = 0x0809;

// The locale decides ambiguous orders: "12/5/2024" is 5 December for the US and 12 May for the UK.
// A text without a date, or one parsed for its time only, lands on 1899-12-30, day zero of OLE
// dates.
TEST(HighTimeParse, DateAndTimeTexts) {
  const struct {
    const char16_t* text;
    LCID locale;
    DWORD flags;
    const char* expected;
  } cases[] = {
      {u"2024-05-17 13:45:30", kGerman, 0, "2024-05-17 13:45:30"},
      {u"2024-05-17T13:45:30", kEnglishUs, 0, "2024-05-17 13:45:30"},
      {u"17.05.2024", kEnglishUs, 0, "2024-05-17 00:00:00"},
      {u"17.05.2024 13:45", kGerman, 0, "2024-05-17 13:45:00"},
      {u"5/17/2024 1:45 PM", kEnglishUs, 0, "2024-05-17 13:45:00"},
      {u"12/5/2024", kEnglishUs, 0, "2024-12-05 00:00:00"},
      {u"12/5/2024", kEnglishUk, 0, "2024-05-12 00:00:00"},
      {u"17/5/2024", kEnglishUs, 0, "2024-05-17 00:00:00"}, // impossible month and day swap
      {u"17.05.24", kGerman, 0, "2024-05-17 00:00:00"},
      {u"17.05.95", kGerman, 0, "1995-05-17 00:00:00"},
      {u"May 17, 2024", kEnglishUs, 0, "2024-05-17 00:00:00"},
      {u"Friday, May 17, 2024 12:00 AM", kEnglishUs, 0, "2024-05-17 00:00:00"},
      {u"17. Mai 2024", kGerman, 0, "2024-05-17 00:00:00"},
      {u"  13:45  ", kGerman, 0, "1899-12-30 13:45:00"},
      {u"17.05.2024 13:45:30", kGerman, VAR_DATEVALUEONLY, "2024-05-17 00:00:00"},
      {u"17.05.2024 13:45:30", kGerman, VAR_TIMEVALUEONLY, "1899-12-30 13:45:30"},
      {u"1.1.1800 06:00", kGerman, 0, "1800-01-01 06:00:00"},
  };
  for (const auto& c : cases) {
    CHighTime t;
    EXPECT_TRUE(t.ParseDateTime(c.text, c.flags, c.locale)) << CString(c.text).ToUtf8();
    EXPECT_EQ(t.GetStatus(), CHighTime::valid);
    EXPECT_EQ(Text(t), c.expected) << CString(c.text).ToUtf8();
  }
}

TEST(HighTimeParse, TextsThatAreNoDateLeaveAnInvalidTimeOfTickZero) {
  for (const char16_t* text : {u"", u"no date", u"31.02.2024", u"25:00", u"17.05.2024 x", u"1.2.3.4", u"13:60",
                               u"13 PM:", u"-", u":", u" . ", u"Freitag"}) {
    // Starting from a valid, non-zero time proves that the failed parse itself resets the ticks
    // and the status.
    CHighTime t(2024, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(t.ParseDateTime(text, 0, kGerman)) << CString(text).ToUtf8();
    EXPECT_EQ(t.GetStatus(), CHighTime::invalid);
    EXPECT_EQ(static_cast<LONGLONG>(t), 0);
  }
  CHighTime t;
  EXPECT_FALSE(t.ParseDateTime(nullptr, 0, kGerman));
}

TEST(HighTimeParse, YearsOutsideTheOleRangeOverflow) {
  CHighTime t;
  EXPECT_FALSE(t.ParseDateTime(u"17.05.12345", 0, kGerman));
  EXPECT_EQ(t.GetStatus(), CHighTime::invalid);
  // OLE dates end with the year 9999, so 12345 is recognised as a date but cannot be held.
  EXPECT_EQ(static_cast<LONGLONG>(t), -1);
}

} // namespace
