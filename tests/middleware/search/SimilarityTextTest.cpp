// The document text a similarity search sends: whole within the bound, else
// cut after its last whole word, counted in the UTF-8 bytes the server
// measures, never inside a character.
#include "middleware/search/SimilarityText.h"
#include "middleware/rpc/message/RpcProtocol.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

TEST(SimilarityTextTest, ALongTextIsCutAfterItsLastWholeWordWithinTheBound) {
  struct Case {
    const char* name;
    std::u16string text;
    std::size_t bound;
    std::u16string kept;
  };
  const Case cases[] = {
      {"fits", u"Bahn streikt", 12, u"Bahn streikt"},
      {"empty", u"", 4, u""},
      {"inside the second word", u"Bahn streikt heute", 8, u"Bahn "},
      {"at the end of a word", u"Bahn streikt heute", 12, u"Bahn streikt"},
      {"on the blank after a word", u"Bahn streikt heute", 13, u"Bahn streikt "},
      {"punctuation ends a word", u"Bahn,streikt", 7, u"Bahn,"},
      // Umlauts are two bytes, and letters of a word.
      {"umlauts counted as two", u"\u00FCber \u00E4rger", 8, u"\u00FCber "},
      {"umlauts inside a word", u"Stra\u00DFenbahn f\u00E4hrt", 14, u"Stra\u00DFenbahn "},
      // One word longer than the bound: cut at the last whole character.
      {"a single long word", u"Gletscherbahnen", 6, u"Gletsc"},
      {"a long word never split in a character", u"\u00E4\u00E4\u00E4\u00E4", 5, u"\u00E4\u00E4"},
      {"a surrogate pair kept whole", u"ab\U0001F600cd", 5, u"ab"},
      {"a surrogate pair that fits", u"ab\U0001F600 cd", 7, u"ab\U0001F600 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::u16string(CutAtWordWithin(c.text, c.bound).str()), c.kept);
  }
}

TEST(SimilarityTextTest, TheServersBoundTakesAWholeMessageOfTwoHundredKilobytes) {
  std::u16string message;
  while (message.size() < 200 * 1024) message += u"Gletscherbahn er\u00F6ffnet in Zermatt. ";
  EXPECT_EQ(SimilaritySourceText(message).GetLength(), static_cast<int>(message.size()));
  std::u16string longer = message;
  while (longer.size() < zav::rpc::kMaxSimilarityTextBytes) longer += message;
  const std::u16string cut = SimilaritySourceText(longer).str();
  ASSERT_LT(cut.size(), longer.size());
  EXPECT_EQ(std::u16string_view(longer).substr(0, cut.size()), cut);
  std::size_t bytes = 0;
  for (char16_t c : cut) bytes += c < 0x80 ? 1 : 2;
  EXPECT_LE(bytes, zav::rpc::kMaxSimilarityTextBytes);
  EXPECT_GT(bytes, zav::rpc::kMaxSimilarityTextBytes - 40) << "only the last word given up";
  auto inWord = [](char16_t c) { return c >= 0x80 || std::isalnum(static_cast<unsigned char>(c)); };
  EXPECT_FALSE(inWord(cut.back()) && inWord(longer[cut.size()])) << "cut after a word";
}

} // namespace
