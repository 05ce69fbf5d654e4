/*
 * Formats fixed calendar times with WindowsStrftime and compares the text with literals, which
 * also fixes the padding and the week numbers. The cases build their input with Tm and, except for
 * the buffer form, read the result back as UTF-8 through Strftime.
 */
#include "platform/Wcsftime.h"

#include "platform/CString.h"
#include "platform/CivilDate.h"

#include <gtest/gtest.h>

namespace {

// Takes a month from 1 to 12 and a full year. Weekday and day of year come from day numbers:
// 2021-01-03 gives tm_wday 0 and tm_yday 2, which week codes need.
std::tm Tm(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  using namespace zav::civil;
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  const auto days = DaysFromCivil(y, mo, d);
  t.tm_wday = WeekdayFromDays(days);
  t.tm_yday = static_cast<int>(days - DaysFromCivil(y, 1, 1));
  return t;
}

std::string Strftime(const char16_t* format, const std::tm& t, const zav::StrftimeZone& zone = {}) {
  return CString(zav::WindowsStrftime(format, t, zone)).ToUtf8();
}

// An ISO week belongs to the year of its Thursday: Sunday 2021-01-03 follows Thursday 2020-12-31,
// hence 2020-W53.
TEST(WindowsStrftime, IsoWeeksAtTheTurnOfTheYear) {
  const struct {
    std::tm t;
    const char* expected;
  } cases[] = {{Tm(2021, 1, 3), "2020-W53-7 20"},
               {Tm(2021, 1, 4), "2021-W01-1 21"},
               {Tm(2024, 12, 30), "2025-W01-1 25"},
               {Tm(2026, 12, 31), "2026-W53-4 26"},
               {Tm(2027, 1, 1), "2026-W53-5 26"}};
  for (const auto& c : cases) EXPECT_EQ(Strftime(u"%G-W%V-%u %g", c.t), c.expected);
}

TEST(WindowsStrftime, ShortFormsAndEscapes) {
  const std::tm t = Tm(2024, 5, 7, 9, 5, 3);
  EXPECT_EQ(Strftime(u"%F %T %R %r %C %h %e|%#e", t), "2024-05-07 09:05:03 09:05 09:05:03 AM 20 May  7|7");
  EXPECT_EQ(Strftime(u"a%nb%tc", t), "a\nb\tc");
  EXPECT_EQ(Strftime(u"%Ey %Od %q %", t), "24 07 %q %"); // unknown codes stay, E and O change nothing
  EXPECT_EQ(Strftime(u"%z|%Z", t), "|");
  // The offset is in minutes: -300 prints as -0500, 330 as +0530.
  EXPECT_EQ(Strftime(u"%z %Z", t, {u"EST", -300}), "-0500 EST");
  EXPECT_EQ(Strftime(u"%z", t, {u"", 330}), "+0530");
}

TEST(WindowsStrftime, BufferFormNeedsRoomForTheTerminator) {
  const std::tm t = Tm(2024, 5, 7);
  char16_t buffer[5] = u"xxxx";
  EXPECT_EQ(zav::WindowsStrftime(buffer, 5, u"%Y", t, {}), 4u);
  EXPECT_EQ(CString(buffer).ToUtf8(), "2024");
  // "2024" needs five units with its terminator, so size 4 yields 0 and an empty string.
  EXPECT_EQ(zav::WindowsStrftime(buffer, 4, u"%Y", t, {}), 0u);
  EXPECT_EQ(buffer[0], u'\0');
}

} // namespace
