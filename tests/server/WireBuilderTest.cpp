// Reply texts are built straight into the call's pool as UTF-16.
#include "server/protocol/WireBuilder.h"

#include <gtest/gtest.h>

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

} // namespace
