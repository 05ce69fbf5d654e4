/*
 * Checks how POSIX time zone rules become Windows TIME_ZONE_INFORMATION records, from the bare
 * rule text up to the full path through the TZ variable. Rules first go straight into
 * TimeZoneFromPosixRule; then small TZif files written by the fixture show which footers
 * ReadTzifFooterRule accepts; at the end TZ is set and GetTimeZoneInformation is asked. TZ belongs
 * to the whole process, so each test that asks for the current zone sets it first.
 */
#include "platform/PosixTimeZone.h"
#include "../support/RequiredTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Stops at the terminator, or after 32 units if there is none. The cast keeps only the low byte,
// which is enough for the ASCII names used here.
std::string Name(const WCHAR (&name)[32]) {
  std::string result;
  for (const WCHAR c : name) {
    if (!c) break;
    result += static_cast<char>(c);
  }
  return result;
}

// In the Windows form of a yearly rule, day is the week within the month, 1 to 5 with 5 meaning
// the last, and weekday 0 is Sunday.
struct RuleDate {
  int month, day, weekday, hour, minute;
};

void ExpectRuleDate(const SYSTEMTIME& st, const RuleDate& expected) {
  // Year 0 marks a date that recurs each year; otherwise wDay would be a day of the month.
  EXPECT_EQ(st.wYear, 0);
  EXPECT_EQ(st.wMonth, expected.month);
  EXPECT_EQ(st.wDay, expected.day);
  EXPECT_EQ(st.wDayOfWeek, expected.weekday);
  EXPECT_EQ(st.wHour, expected.hour);
  EXPECT_EQ(st.wMinute, expected.minute);
}

TEST(PosixTimeZone, RulesBecomeWindowsRecords) {
  TIME_ZONE_INFORMATION tzi{};
  ASSERT_TRUE(zav::TimeZoneFromPosixRule("CET-1CEST,M3.5.0,M10.5.0/3", tzi));
  // POSIX offsets are hours to add to local time to get UTC, and Bias is the same in minutes: -1
  // becomes -60. DaylightBias comes on top of Bias.
  EXPECT_EQ(tzi.Bias, -60);
  EXPECT_EQ(tzi.StandardBias, 0);
  EXPECT_EQ(tzi.DaylightBias, -60);
  EXPECT_EQ(Name(tzi.StandardName), "CET");
  EXPECT_EQ(Name(tzi.DaylightName), "CEST");
  // M3.5.0 names no time, so the POSIX default of 02:00 applies; the /3 of the other rule gives
  // 03:00.
  ExpectRuleDate(tzi.DaylightDate, {3, 5, 0, 2, 0});
  ExpectRuleDate(tzi.StandardDate, {10, 5, 0, 3, 0});

  ASSERT_TRUE(zav::TimeZoneFromPosixRule("EST5EDT", tzi)); // the C library's default US rules
  EXPECT_EQ(tzi.Bias, 300);
  ExpectRuleDate(tzi.DaylightDate, {3, 2, 0, 2, 0});
  ExpectRuleDate(tzi.StandardDate, {11, 1, 0, 2, 0});

  ASSERT_TRUE(zav::TimeZoneFromPosixRule("<+0530>-5:30", tzi));
  // 5 * 60 + 30 = 330 minutes, negative for east of Greenwich. Without a daylight part the month
  // stays 0, which means no change of clocks.
  EXPECT_EQ(tzi.Bias, -330);
  EXPECT_EQ(Name(tzi.StandardName), "+0530");
  EXPECT_EQ(tzi.DaylightDate.wMonth, 0);

  ASSERT_TRUE(zav::TimeZoneFromPosixRule("NZST-12NZDT-13,M9.5.0,M4.1.0/3", tzi));
  EXPECT_EQ(tzi.Bias, -720);
  // The daylight offset is written out here: -13 hours are -780 minutes, and -780 - (-720) = -60.
  EXPECT_EQ(tzi.DaylightBias, -60);

  // Julian-day transitions cannot be put into the record: standard time all year.
  ASSERT_TRUE(zav::TimeZoneFromPosixRule("XST-3XDT,J80/0,J264/0", tzi));
  EXPECT_EQ(tzi.Bias, -180);
  EXPECT_EQ(tzi.DaylightDate.wMonth, 0);
  EXPECT_EQ(tzi.DaylightBias, 0);

  // Transition hours beyond the day are clamped into it.
  ASSERT_TRUE(zav::TimeZoneFromPosixRule("IST-2IDT,M3.4.4/26,M10.5.0", tzi));
  ExpectRuleDate(tzi.DaylightDate, {3, 4, 4, 23, 59});

  // Among the faults are a name under three letters, a missing offset, only one transition, month
  // 13, weekday 7, trailing text and an unclosed bracket.
  for (const char* bad : {"", "C-1", "CET", "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.5.7,M10.5.0",
                          "CET-1CEST,M3.5.0,M10.5.0/3junk", "Europe/Berlin", "<CET-1"}) {
    EXPECT_FALSE(zav::TimeZoneFromPosixRule(bad, tzi)) << bad;
  }
}

class TzifFooter : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("zav-tzif-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string Write(const std::string& name, const std::string& content) {
    const auto path = m_dir / name;
    // The stream is a temporary, so the file is flushed and closed before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::filesystem::path m_dir;
};

// 4 bytes of magic, the version and 39 zero bytes make up the 44 bytes of a TZif header.
std::string TzifHeader(char version) {
  std::string header = "TZif";
  header += version;
  header += std::string(39, '\0');
  return header;
}

TEST_F(TzifFooter, ReadsTheRuleAfterTheLastData) {
  EXPECT_EQ(zav::ReadTzifFooterRule(Write("v2", TzifHeader('2') + std::string(20, '\x01') + "\nCET-1CEST,M3.5.0,M10.5.0/3\n")),
            "CET-1CEST,M3.5.0,M10.5.0/3");
  // Version 1 files have no footer, so the line at the end is not taken for a rule.
  EXPECT_FALSE(zav::ReadTzifFooterRule(Write("v1", TzifHeader('\0') + "\nCET-1\n")));
  EXPECT_FALSE(zav::ReadTzifFooterRule(Write("empty-footer", TzifHeader('2') + "\n\n")));
  EXPECT_FALSE(zav::ReadTzifFooterRule(Write("no-tzif", "hello world, this is not a zone file at all\nCET-1\n")));
  EXPECT_FALSE(zav::ReadTzifFooterRule((m_dir / "missing").string()));
}

TEST_F(TzifFooter, TimeZoneComesFromTzOrTheNamedZoneFile) {
  const std::string zoneFile = Write("zone", TzifHeader('3') + "\nAEST-10AEDT,M10.1.0,M4.1.0/3\n");
  TIME_ZONE_INFORMATION tzi{};

  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  // Whether standard or daylight time is reported depends on the day the test runs, so only the
  // unknown result is ruled out.
  EXPECT_NE(GetTimeZoneInformation(&tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.Bias, 300);

  // After a colon, TZ names a zone file, here by its full path, and the rule comes from that
  // file's footer.
  setenv("TZ", (":" + zoneFile).c_str(), 1);
  GetTimeZoneInformation(&tzi);
  EXPECT_EQ(tzi.Bias, -600);
  EXPECT_EQ(tzi.DaylightDate.wMonth, 10);

  setenv("TZ", "UTC0", 1);
  EXPECT_EQ(GetTimeZoneInformation(&tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.Bias, 0);

  setenv("TZ", "../../etc/passwd", 1); // no path outside the zone directory
  GetTimeZoneInformation(&tzi);
  EXPECT_EQ(tzi.DaylightDate.wMonth, 0);
}

TEST(SystemZone, NamedZoneFromTheZoneDirectory) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"/usr/share/zoneinfo/Europe/Berlin"}));
  setenv("TZ", "Europe/Berlin", 1);
  TIME_ZONE_INFORMATION tzi{};
  GetTimeZoneInformation(&tzi);
  EXPECT_EQ(tzi.Bias, -60);
  EXPECT_EQ(tzi.DaylightBias, -60);
  EXPECT_EQ(tzi.DaylightDate.wMonth, 3);
  EXPECT_EQ(tzi.StandardDate.wMonth, 10);
}

} // namespace
