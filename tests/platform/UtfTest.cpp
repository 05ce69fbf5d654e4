// UTF-8 to UTF-16: well-formed text of every length class, and broken input
// that becomes U+FFFD one byte at a time without reading or writing past the
// ends (the buffer form gets exactly as many units as there are bytes).
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UtfTest, Utf8ToUtf16HandlesEveryLengthAndBrokenInput) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"Hamburg", u"Hamburg"},
      {"M\xC3\xBCnchen \xE2\x82\xAC", u"M\u00FCnchen \u20AC"},
      {"\xF0\x9F\x93\xB0!", u"\U0001F4F0!"},
      {"a\x80z", u"a\uFFFDz"},                          // lone continuation byte
      {"\xC3", u"\uFFFD"},                              // cut off at the end
      {"\xE2\x82", u"\uFFFD\uFFFD"},                    // cut off inside a sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                    // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},          // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
      {"\xFF" "a", u"\uFFFDa"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zav::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    std::vector<char16_t> buffer(c.utf8.size() + 1, u'#');
    const std::size_t n = zav::Utf8ToUtf16(c.utf8, buffer.data());
    EXPECT_EQ(std::u16string(buffer.data(), n), c.utf16) << c.utf8;
    EXPECT_EQ(buffer.back(), u'#') << "wrote past the room of " << c.utf8.size() << " units";
  }
}

} // namespace
