#include "platform/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using zav::Format;

TEST(Format, WindowsWideRules) {
  EXPECT_EQ(Format(u"%s|%hs|%S", u"wide", "narrow", "also narrow"), u"wide|narrow|also narrow");
  EXPECT_EQ(Format(u"%.19s.%03hu: %s", u"Thu Dec 17 07:53:08 2026", 7, u"msg"),
            u"Thu Dec 17 07:53:08.007: msg");
  EXPECT_EQ(Format(u"%I64d/%I64u", std::int64_t{-9000000000}, std::uint64_t{18000000000}),
            u"-9000000000/18000000000");
  EXPECT_EQ(Format(u"[%*d|%-*d|%.*s]", 5, 42, 4, 7, 3, u"abcdef"), u"[   42|7   |abc]");
  EXPECT_EQ(Format(u"%hu %hd %d", 70000, 40000, std::int64_t{0x100000005}), u"4464 -25536 5");
  EXPECT_EQ(Format(u"%08.3f %x %#X %o %c", 3.14159, 255u, 255u, 8u, u'Z'), u"0003.142 ff 0XFF 10 Z");
  EXPECT_EQ(Format(u"%+d % d %05d %-5d|", 3, 3, -3, -3), u"+3  3 -0003 -3   |");
}

TEST(Format, NarrowFormatConvertsWideArguments) {
  EXPECT_EQ(Format("%s %ls %d", "a", u"\u00e4", 1), "a \xc3\xa4 1");
  EXPECT_EQ(Format(u"%hs", "\xe4"), u"\u00e4"); // 8-bit that is not UTF-8 reads as cp1252
}

TEST(Format, StrayPercentIsHarmless) {
  EXPECT_EQ(Format(u"100% sure %d"), u"100% sure %d");
  EXPECT_EQ(Format(u"%s and %s", u"one"), u"one and %s");
  EXPECT_EQ(Format(u"50%"), u"50%");
  EXPECT_EQ(Format(u"%%%q%n"), u"%%q");
  EXPECT_EQ(Format(u"%d", u"text"), u"0");
  EXPECT_EQ(Format(u"%s", 12), u"12");
}

TEST(Format, HostileWidthsPrecisionsAndValuesStayBounded) {
  // A long precision prints exact digits, never stale buffer bytes.
  const std::string wide = Format("%.600f", 0.5);
  ASSERT_EQ(wide.size(), 602u);
  EXPECT_EQ(wide.substr(0, 3), "0.5");
  EXPECT_EQ(wide.find_first_not_of('0', 3), std::string::npos);
  EXPECT_EQ(Format("%.400e", 1e300).size(), 407u);
  EXPECT_EQ(Format("%.1f", 1e299).size(), 302u);
  // Widths and precisions taken by '*' get the cap of literal digits.
  EXPECT_EQ(Format("%*d", 0x7FFFFFF0, 1), Format("%100000d", 1));
  EXPECT_EQ(Format("%*d", INT32_MIN, 1), Format("%-100000d", 1));
  EXPECT_EQ(Format("%*d", std::int64_t{1} << 40, 1), Format("%100000d", 1));
  EXPECT_EQ(Format("%.*d|", 0x7FFFFFF0, 1).size(), 100001u);
  EXPECT_EQ(Format("%.*d|", -5, 1), "1|"); // a negative precision counts as none
  // A double beyond the 64-bit range clamps under an integer conversion.
  EXPECT_EQ(Format("%I64d %I64d %I64d", 1e300, -1e300, -9223372036854775808.0),
            "9223372036854775807 -9223372036854775808 -9223372036854775808");
}
