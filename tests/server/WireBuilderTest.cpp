// Reply texts are built straight into the call's pool as UTF-16.
#include "server/protocol/WireBuilder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zav::server;

namespace {

TEST(WireBuilderTest, TextsOfEveryLengthAndScriptSurviveTheWayIntoUtf16) {
  CMemPool pool;
  pool.Create(4096);
  CWireBuilder builder(pool);
  const std::string texts[] = {"a",        "abcdefg",  "abcdefgh", "abcdefghi",  "abcdefghijklmnopq",
                               "Köln",     "abcdefgÄ", "München und Köln über Nacht", "12345678€ und 😀 am Ende",
                               "😀bcdefghijk"};
  for (const std::string& text : texts) {
    EXPECT_EQ(Utf8(builder.TextOrEmpty(text)), text);
  }
  EXPECT_EQ(builder.Text(""), nullptr);
  EXPECT_EQ(Utf8(builder.TextOrEmpty("")), "");
}

TEST(WireBuilderTest, JoinedPiecesMakeOneTextAndNoneMakeNull) {
  CMemPool pool;
  pool.Create(4096);
  CWireBuilder builder(pool);
  EXPECT_EQ(Utf8(builder.Joined({"QUELLE=", "dpa"})), "QUELLE=dpa");
  EXPECT_EQ(Utf8(builder.Joined({"ORT=", "Köln", "-", "😀 und mehr als acht"})), "ORT=Köln-😀 und mehr als acht");
  EXPECT_EQ(builder.Joined({"", ""}), nullptr);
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
  EXPECT_EQ(std::string(CDecimal(-42).View()), "-42");
  EXPECT_EQ(std::string(CDecimal(9223372036854775807).View()), "9223372036854775807");
}

} // namespace
