// Reply texts are built straight into the call's pool as UTF-16.
#include "server/protocol/WireBuilder.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zav::server;

namespace {

TEST(WireBuilderTest, TextsOfEveryLengthAndScriptSurviveTheWayIntoUtf16) {
  CMemPool pool;
  pool.Create(4096);
  CWireBuilder builder(pool);
  const std::string texts[] = {"a",        "abcdefg",  "abcdefgh", "abcdefghi",  "abcdefghijklmnopq",
                               "Köln",     "abcdefgÄ", "München und Köln über Nacht", "12345678€ und 😀 am Ende",
                               "😀bcdefghijk", "abcdefghijklmno", "abcdefghijklmnop", "abcdefghijÄ",
                               "abcdefghijklmnopqrÄ", "abcdefghijklmnopqrstuvwxyz0123456", "abcdefghijklmnopqrstuvwxyz012345ö"};
  for (const std::string& text : texts) {
    EXPECT_EQ(Utf8(builder.TextOrEmpty(text)), text);
  }
  EXPECT_EQ(builder.Text(""), nullptr);
  EXPECT_EQ(Utf8(builder.TextOrEmpty("")), "");
}

// Every kind of sequence, well formed or not, at every place in and across the
// sixteen-byte blocks, comes out as the platform's converter makes it of the
// whole text; what follows a fault still comes through.
TEST(WireBuilderTest, AnyBytesWidenAsTheConverterWidensThem) {
  CMemPool pool;
  pool.Create(1 << 16);
  CWireBuilder builder(pool);
  const std::string pieces[] = {"\xC3\xA4",         "\xE2\x80\x93",      "\xE2\x80\x9E",     "\xF0\x9F\x98\x80",
                                "\xC3",             "\xC3(",             "\xC0\xAF",          "\xC1\xBF",
                                "\xE0\x80\xAF",     "\xE0\xA0\x80",      "\xED\xA0\x80",      "\xED\x9F\xBF",
                                "\xE2\x82",         "\xEF\xBF\xBF",      "\x80",              "\xFF",
                                "\xF4\x90\x80\x80", "\xC3\xA4\xC3\xB6", "\xE2\x82\xAC\xC3\xBC"};
  for (std::size_t before = 0; before <= 33; ++before)
    for (const std::string& piece : pieces)
      for (const std::size_t after : {0u, 1u, 7u, 16u, 40u}) {
        const std::string text = std::string(before, 'a') + piece + std::string(after, 'z');
        std::vector<char16_t> wide(text.size() + 1);
        wide.resize(CWireBuilder::Widen(text, wide.data()));
        EXPECT_EQ(std::u16string(wide.begin(), wide.end()), zav::Utf8ToUtf16(text)) << before << " " << after;
        EXPECT_EQ(std::u16string(builder.TextOrEmpty(text)), zav::Utf8ToUtf16(text));
      }
}

TEST(WireBuilderTest, JoinedPiecesMakeOneTextAndNoneMakeNull) {
  CMemPool pool;
  pool.Create(4096);
  CWireBuilder builder(pool);
  EXPECT_EQ(Utf8(builder.Joined({"QUELLE=", "dpa"})), "QUELLE=dpa");
  EXPECT_EQ(Utf8(builder.Joined({"ORT=", "Köln", "-", "😀 und mehr als acht"})), "ORT=Köln-😀 und mehr als acht");
  EXPECT_EQ(builder.Joined({"", ""}), nullptr);
}

// The length a text goes out with is the one its terminator gives, for well
// formed and broken input alike; input holding a zero byte (the text ends at
// it) leaves the length unknown, so the encoder finds the end as it always did.
TEST(WireBuilderTest, TextsCarryTheLengthTheirTerminatorGivesOrNone) {
  CMemPool pool;
  pool.Create(1 << 16);
  CWireBuilder builder(pool);
  auto expectLength = [](const zav::wire::CWireText& text, bool known) {
    const std::size_t units = std::char_traits<char16_t>::length(text.Get());
    EXPECT_EQ(text.KnownUnits(), known ? units : 0u) << Utf8(text.Get());
  };
  const std::string texts[] = {"abcdefgh", "München und Köln über Nacht", "12345678€ und 😀 am Ende",
                               "\xC0\x80 overlong zero", "\xE0\x80\x80 overlong zero", "\xF0\x80\x80\x80 zero",
                               "\xED\xA0\x80 surrogate", "\xC3 cut short", std::string(300, 'x')};
  for (const std::string& text : texts) {
    expectLength(builder.TextOrEmpty(text), true);
    expectLength(builder.Joined({"ORT=", text}), true);
    expectLength(builder.Field(u"ORT=", text), true);
  }
  const std::string withZero("Köln\0 und mehr als acht", 24);
  expectLength(builder.TextOrEmpty(withZero), false);
  expectLength(builder.Joined({"ORT=", withZero}), false);
  expectLength(builder.Field(u"ORT=", withZero), false);
  EXPECT_EQ(Utf8(builder.TextOrEmpty(withZero)), "Köln");
}

// The hand-made stamp against strftime: around the epoch, leap days, the turn
// of centuries, before 1970, and years outside four digits (where strftime writes).
TEST(WireBuilderTest, UtcDigitsAreTheTextsStrftimeWrites) {
  const std::int64_t day = 86400;
  std::vector<std::int64_t> times = {0, 1, -1, 59, 3599, day - 1, day, -day, -day - 1, 951782400 /* 2000-02-29 */,
                                     951868799, 4107542399 /* 2100-02-28 23:59:59 */, 4107542400,
                                     1767225600 + 400 * day, 253402300799 /* 9999-12-31 */, 253402300800,
                                     -30610224000 /* 1000-01-01 */, -30610224001, -62135596800 /* 0001-01-01 */};
  for (std::int64_t t = -3000000000; t < 5000000000; t += 7777777) times.push_back(t);
  for (const std::int64_t t : times)
    EXPECT_EQ(std::string(CUtcDigits(t).View()), UtcText(t, "%Y%m%d%H%M%S")) << t;
  // With the days kept: each time after itself, after its neighbours within and
  // across midnight, after a day kept in the same place, and after years that are not kept.
  CUtcDayDigits kept;
  for (const std::int64_t t : times)
    for (const std::int64_t u : {t, t, t + 1, t - 1, t + day, t + 8 * day, t + 59, -62135596800, t}) {
      char out[32];
      EXPECT_EQ(std::string(kept.Of(u, out)), UtcText(u, "%Y%m%d%H%M%S")) << u << " after " << t;
    }
  EXPECT_EQ(std::string(CDecimal(-42).View()), "-42");
  EXPECT_EQ(std::string(CDecimal(9223372036854775807).View()), "9223372036854775807");
}

} // namespace
