/*
 * Checks how CHighTime and CHighTimeSpan become text through wcsftime-style formats extended with
 * codes for the fractions of a second. The fixture pins the time zone and shares one constant
 * sample time, so the expected texts can be plain literals. Format is exercised in two forms: one
 * returns a string, the other fills a caller's buffer and returns it, or null. The string resource
 * loader is global state that one test installs and the teardown removes.
 */
#include "utility/HighTime.h"
#include "utility/HighTimeSpan.h"

#include "platform/StringResource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const CString& text) { return text.ToUtf8(); }

class HighTimeFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rule gives CET summer time from March to October, yet the tests expect "+0100 CET" for a
    // day in May: %z and %Z show standard time here.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  // Without this reset the German texts installed by one test would replace the built-in "Invalid"
  // in tests that run later.
  void TearDown() override { zav::SetStringResourceLoader(nullptr); }

  // 2024-05-17 (a Friday) 13:45:30.1234567
  const CHighTime m_time{2024, 5, 17, 13, 45, 30, 123, 456, 700};
};

TEST_F(HighTimeFormatTest, OwnCodesForFractionsOfASecond) {
  const struct {
    const char16_t* format;
    const char* expected;
  } cases[] = {
      {u"%Y-%m-%d %H:%M:%S.%s", "2024-05-17 13:45:30.123"},
      {u"%s%u%n", "123456700"},
      {u"%#s.%#u.%#n", "123.456.700"},
      {u"%s/%s", "123/123"},
      {u"%%s", "%123"}, // the substitution is a plain text search
      {u"%Y.%m.%d %H:%M", "2024.05.17 13:45"},
      {u"%d.%m", "17.05"},
      {u"Jahr %Y", "Jahr 2024"},
      {u"New articles (Clustering: %H:%M:%S)...", "New articles (Clustering: 13:45:30)..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(m_time.Format(c.format)), c.expected) << Utf8(CString(c.format));
    char16_t buffer[64];
    // The assertion ends the test before an unfilled buffer is read, should Format return null.
    ASSERT_EQ(m_time.Format(buffer, 64, c.format), buffer);
    EXPECT_EQ(Utf8(CString(buffer)), c.expected);
  }

  // Fraction codes are padded to three digits and "#" drops the padding, so 5 ms gives "005" or
  // "5".
  const CHighTime fiveMs(2024, 5, 17, 0, 0, 0, 5, 0, 0);
  EXPECT_EQ(Utf8(fiveMs.Format(u"%s %#s %n %#n")), "005 5 000 0");
}

// 2024 starts on a Monday, so %W counts week 1 from 1 January but %U only from Sunday 7 January:
// 20 against 19 for the same day.
TEST_F(HighTimeFormatTest, WindowsMeaningOfTheCalendarCodes) {
  const struct {
    const char16_t* format;
    const char* expected;
  } cases[] = {
      {u"%c", "05/17/24 13:45:30"},
      {u"%#c", "Friday, May 17, 2024 13:45:30"},
      {u"%x", "05/17/24"},
      {u"%#x", "Friday, May 17, 2024"},
      {u"%X", "13:45:30"},
      {u"%a %A %b %B", "Fri Friday May May"},
      {u"%j %#j %U %W %w", "138 138 19 20 5"},
      {u"%I %p %#I", "01 PM 1"},
      {u"%#d.%#m.%y %#H", "17.5.24 13"},
      {u"%D", "05/17/24"},
      {u"%z %Z", "+0100 CET"},
      {u"%%Y %%", "%Y %"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(m_time.Format(c.format)), c.expected) << Utf8(CString(c.format));

  const CHighTime newYear(2023, 1, 1, 0, 5, 9, 0, 0, 0); // a Sunday
  EXPECT_EQ(Utf8(newYear.Format(u"%j %U %W %#d %#M %#S %I %p")), "001 01 00 1 5 9 12 AM");
}

TEST_F(HighTimeFormatTest, SpanCodesShowMagnitudesAndCalendarFields) {
  // For a span %D is the number of days, whereas for a time it is a date.
  const CHighTimeSpan span(1, 2, 3, 4, 5, 0, 0);
  EXPECT_EQ(Utf8(span.Format(u"%D %H:%M:%S.%s")), "1 02:03:04.005");
  EXPECT_EQ(Utf8(span.Format(u"%#D")), "1");
  EXPECT_EQ(Utf8(span.Format(u"%j")), "002");
  // 26 hours are one day and two hours. %j is a one-based day of the year, hence 002, and %Y shows
  // the base year 1900.
  EXPECT_EQ(Utf8(CHighTimeSpan(0, 26, 0, 0, 0, 0, 0).Format(u"%H %j %Y")), "02 002 1900");
  // The sign is dropped: -26 hours still shows one day.
  EXPECT_EQ(Utf8(CHighTimeSpan(0, -26, 0, 0, 0, 0, 0).Format(u"%D")), "1");
  EXPECT_EQ(Utf8(CHighTimeSpan(0, 0, 0, 0, -7, -8, -900).Format(u"%s %u %n")), "007 008 900");

  char16_t buffer[32];
  EXPECT_EQ(Utf8(CString(span.Format(buffer, 32, u"%D %H:%M:%S.%s"))), "1 02:03:04.005");
}

TEST_F(HighTimeFormatTest, NullAndInvalidValues) {
  CHighTime null = m_time;
  null.SetStatus(CHighTime::null);
  char16_t buffer[64];
  // A null time yields a null pointer here, while an invalid one below writes a message.
  EXPECT_EQ(null.Format(buffer, 64, u"%Y"), nullptr);
  EXPECT_TRUE(null.Format(u"%Y").IsEmpty());
  EXPECT_EQ(m_time.Format(buffer, 0, u"%Y"), nullptr);
  EXPECT_EQ(m_time.Format(nullptr, 64, u"%Y"), nullptr);
  EXPECT_EQ(m_time.Format(buffer, 64, nullptr), nullptr);
  EXPECT_TRUE(m_time.Format(static_cast<LPCWSTR>(nullptr)).IsEmpty());

  CHighTime invalid = m_time;
  invalid.SetStatus(CHighTime::invalid);
  EXPECT_EQ(Utf8(CString(invalid.Format(buffer, 64, u"%Y"))), "Invalid datetime");
  EXPECT_EQ(Utf8(CString(invalid.Format(buffer, 8, u"%Y"))), "Invalid"); // cut to the buffer
  // Without a loader the string form says "Invalid", shorter than the buffer form's "Invalid
  // datetime".
  EXPECT_EQ(Utf8(invalid.Format(u"%Y")), "Invalid");

  // Times and spans ask for different message ids. Format with a number fetches the format text by
  // id, and an unknown id gives an empty result.
  zav::SetStringResourceLoader([](UINT id) -> std::optional<CString> {
    if (id == 61593) return CString(u"Ungültiges Datum");
    if (id == 61594) return CString(u"Ungültige Zeitspanne");
    if (id == 4711) return CString(u"%d.%m.%Y");
    return std::nullopt;
  });
  EXPECT_EQ(Utf8(invalid.Format(u"%Y")), "Ungültiges Datum");
  CHighTimeSpan invalidSpan(5LL);
  invalidSpan.SetStatus(CHighTimeSpan::invalid);
  EXPECT_EQ(Utf8(invalidSpan.Format(u"%D")), "Ungültige Zeitspanne");
  EXPECT_EQ(Utf8(m_time.Format(4711u)), "17.05.2024");
  EXPECT_TRUE(m_time.Format(4712u).IsEmpty());
}

TEST_F(HighTimeFormatTest, ResultsThatDoNotFitGiveEmptyText) {
  char16_t small[6];
  EXPECT_EQ(Utf8(CString(m_time.Format(small, 6, u"%Y-%m"))), ""); // 7 characters
  EXPECT_EQ(Utf8(CString(m_time.Format(small, 6, u"%Y-%m-%d %H"))), ""); // the format itself is too long
  char16_t exact[8];
  // Seven characters and the terminator fill the eight places exactly.
  EXPECT_EQ(Utf8(CString(m_time.Format(exact, 8, u"%Y-%m"))), "2024-05");

  // A number that would overflow the buffer is not substituted, so its code
  // goes on to wcsftime ("%s" is no code there and stays as it is).
  char16_t tight[3];
  // Three digits and a terminator need four places, but the two-character code fits into three.
  EXPECT_EQ(Utf8(CString(m_time.Format(tight, 3, u"%s"))), "%s");

  const CString longFormat(std::u16string(70, u'x') + u"%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y%Y");
  EXPECT_TRUE(m_time.Format(longFormat.c_str()).IsEmpty()); // 130 characters of output
}

} // namespace
