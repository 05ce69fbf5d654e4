/*
 * Checks the number check, the 8-bit tables and the string conversion against values written out
 * by hand. A plain loop covers the numbers and the table contents, while the conversion tests
 * share a fixture whose pool supplies the memory for converted text. A conversion reports its
 * outcome as a status and hands the text back through an out pointer, so the tests look at both.
 * Failures covered are unsupported numbers, malformed UTF-8, broken surrogates and a pool that is
 * too small.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/stream/RpcCharset.h"
#include "utility/MemPool.h"

namespace {

TEST(RpcCharset, SupportedNumbers) {
  for (unsigned n = 0; n < 300; ++n) {
    // The gaps are 0, 12, 19 to 29 and everything from 32 up. Numbers 30 and 31 pass the check but
    // have no table, because a single byte of UTF-8 or UTF-16 does not determine a character.
    const bool supported = (n >= 1 && n <= 11) || (n >= 13 && n <= 18) || n == 30 || n == 31;
    EXPECT_EQ(RpcCheckCharset(n), supported ? 0 : RPC_ERR_CHARSET) << n;
    EXPECT_EQ(RpcCharsetTable(int(n)) != nullptr, supported && n < 30) << n;
  }
}

TEST(RpcCharset, TablesFollowThePublishedMappings) {
  struct Case {
    int charset;
    unsigned char byte;
    char16_t expected;
  } cases[] = {
      {1, 0xE9, 0x00E9},  {15, 0xE9, 0x00E9}, {17, 0xE9, 0x00E9}, {18, 0xE9, 0x00E9},
      {2, 0xE9, 0x00E9},  {5, 0xE9, 0x0449},  {15, 0xA4, 0x20AC}, {1, 0xA4, 0x00A4},
      {17, 0x80, 0x20AC}, {17, 0x81, 0x0081}, {17, 0x8D, 0x008D}, {17, 0x8F, 0x008F},
      {17, 0x90, 0x0090}, {17, 0x9D, 0x009D}, {3, 0xA5, 0x00A5},  // unassigned: same value
      {7, 0xA4, 0x20AC},  {7, 0xA5, 0x20AF},  {7, 0xAA, 0x037A},  // 2003 edition
      {8, 0xFD, 0x200E},  {8, 0xFE, 0x200F},  {11, 0xA1, 0x0E01}, {16, 0xA4, 0x20AC},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RpcCharsetTable(c.charset)[c.byte], c.expected) << c.charset << " " << int(c.byte);

  for (int charset = 1; charset <= 18; ++charset) {
    const char16_t* table = RpcCharsetTable(charset);
    // Number 12 lies inside the loop's range and has no table.
    if (!table) continue;
    for (int b = 0; b < 0x80; ++b) EXPECT_EQ(table[b], b) << charset;
    // Staying below the surrogate range means each byte becomes exactly one UTF-16 unit.
    for (int b = 0; b < 256; ++b) EXPECT_LT(table[b], 0xD800) << charset;
  }
}

class RpcConvert : public ::testing::Test {
 protected:
  void SetUp() override { pool.Create(4096); }

  // Leaves *out as it was when the conversion fails or yields null, so a caller must look at the
  // status before trusting the text.
  int ToUtf16(int source, const void* text, std::u16string* out) {
    const void* result = nullptr;
    const int status = RpcConvertString(&pool, source, RPC_CHARSET_UTF16, text, &result);
    if (status == 0 && result) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(result) % 2, 0u);
      *out = static_cast<const char16_t*>(result);
    }
    return status;
  }

  CMemPool pool;
};

TEST_F(RpcConvert, EightBitAndUtf8BecomeUtf16) {
  std::u16string out;
  // The A is written as \x41 because a hex escape takes in every hex digit that follows: "\xE9A"
  // would be one oversized escape.
  EXPECT_EQ(ToUtf16(5, "\xE9\x41", &out), 0);
  EXPECT_EQ(out, u"\x0449" u"A");
  EXPECT_EQ(ToUtf16(17, "\x80", &out), 0);
  EXPECT_EQ(out, u"\x20AC");
  EXPECT_EQ(ToUtf16(30, "a\xC3\xA4\xF0\x9F\x98\x80", &out), 0);
  EXPECT_EQ(out, u"a\x00E4\xD83D\xDE00"); // four UTF-8 bytes -> two units
  EXPECT_EQ(ToUtf16(1, "", &out), 0);
  EXPECT_EQ(out, u"");
  EXPECT_EQ(ToUtf16(30, "", &out), 0);
  EXPECT_EQ(out, u"");
}

TEST_F(RpcConvert, NullTextAndSameSetAreNotCopied) {
  // Starts out non-null so that the null written by the call shows. Neither 0 nor 99 is a
  // supported number, yet null text succeeds: it is settled before the sets matter.
  const void* result = &pool;
  EXPECT_EQ(RpcConvertString(&pool, 0, 99, nullptr, &result), 0);
  EXPECT_EQ(result, nullptr);
  const char16_t text[] = u"abc";
  EXPECT_EQ(RpcConvertString(&pool, 31, 31, text, &result), 0);
  // The caller's own pointer comes back, so the result lives only as long as the source text.
  EXPECT_EQ(result, text);
}

TEST_F(RpcConvert, FailuresGiveTheirStatus) {
  std::u16string out;
  EXPECT_EQ(ToUtf16(12, "a", &out), RPC_ERR_CHARSET);
  EXPECT_EQ(ToUtf16(0, "a", &out), RPC_ERR_CHARSET);
  EXPECT_EQ(ToUtf16(19, "a", &out), RPC_ERR_CHARSET);
  EXPECT_EQ(ToUtf16(30, "a\xC3", &out), RPC_ERR_UTF8);        // cut sequence
  EXPECT_EQ(ToUtf16(30, "\xED\xA0\x80", &out), RPC_ERR_UTF8); // encoded surrogate
  // The bits decode to 0x100000 + 0x10000 = 0x110000. The sequence is well formed, so the status
  // is the UTF-16 one and not the UTF-8 one.
  EXPECT_EQ(ToUtf16(30, "\xF4\x90\x80\x80", &out), RPC_ERR_UTF16); // beyond U+10FFFF
  const void* result = nullptr;
  EXPECT_EQ(RpcConvertString(&pool, 1, 5, "a", &result), RPC_ERR_CHARSET); // no 8-bit target
}

TEST_F(RpcConvert, ExhaustedPoolGives15) {
  CMemPool tiny;
  ASSERT_TRUE(tiny.CreateEx(256, 0, 0, 8));
  std::string big(1000, 'x');
  const void* result = nullptr;
  // 1000 characters plus the terminator need 2002 bytes as UTF-16, far above the 256 the pool was
  // created with.
  EXPECT_EQ(RpcConvertString(&tiny, 1, 31, big.c_str(), &result), RPC_ERR_NO_MEMORY);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(RpcConvertString(&tiny, 30, 31, big.c_str(), &result), RPC_ERR_NO_MEMORY);
}

TEST_F(RpcConvert, ToUtf8) {
  const void* result = nullptr;
  ASSERT_EQ(RpcConvertString(&pool, 31, 30, u"\x00E4\xD83D\xDE00", &result), 0);
  EXPECT_STREQ(static_cast<const char*>(result), "\xC3\xA4\xF0\x9F\x98\x80");
  // A low surrogate with no high one before it has no UTF-8 form.
  const char16_t lone[] = {0xDC00, 0};
  EXPECT_EQ(RpcConvertString(&pool, 31, 30, lone, &result), RPC_ERR_UTF16);
}

} // namespace
