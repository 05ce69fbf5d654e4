#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "middleware/rpc/stream/RpcUtf.h"

namespace {

TEST(RpcUtf, EncodedLengths) {
  struct Case {
    std::int32_t cp;
    int utf8;
    int utf16;
  } cases[] = {
      {-1, -1, -1},       {0, 1, 1},          {0x7F, 1, 1},        {0x80, 2, 1},
      {0x7FF, 2, 1},      {0x800, 3, 1},      {0xD7FF, 3, 1},      {0xD800, -1, -1},
      {0xDFFF, -1, -1},   {0xE000, 3, 1},     {0xFFFF, 3, 1},      {0x10000, 4, 2},
      {0x10FFFC, 4, 2},   {0x10FFFD, -1, 2},  {0x110000, -1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8EncodedLength(c.cp), c.utf8) << std::hex << c.cp;
    EXPECT_EQ(Utf16EncodedLength(c.cp), c.utf16) << std::hex << c.cp;
  }
}

TEST(RpcUtf, Utf8DecodeFollowsTheWireRules) {
  struct Case {
    std::vector<unsigned char> bytes; // NUL-terminated by the test
    std::int32_t cp;
    int length;
  } cases[] = {
      {{0x41}, 0x41, 1},
      {{0x80}, 0x80, 1},             // 0x80 stands for itself
      {{0xF8}, 0xF8, 1},             // so do bytes from 0xF8
      {{0xC3, 0xA4}, 0xE4, 2},
      {{0xE2, 0x82, 0xAC}, 0x20AC, 3},
      {{0xF0, 0x9F, 0x98, 0x80}, 0x1F600, 4},
      {{0xED, 0xA0, 0x80}, -1, 3},   // surrogate
      {{0x81}, -1, 1},               // continuation byte first
      {{0xC3, 0x41}, -1, 2},         // bad continuation
      {{0xE2, 0x82}, -1, 3},         // cut by the terminator
      {{0xC0, 0x80}, 0, 2},          // overlong forms are not refused
  };
  for (const Case& c : cases) {
    auto bytes = c.bytes;
    bytes.push_back(0);
    int length = -7;
    EXPECT_EQ(Utf8Decode(bytes.data(), &length), c.cp);
    EXPECT_EQ(length, c.length);
  }
  int length = 0;
  EXPECT_EQ(Utf8Decode(nullptr, &length), -1);
}

TEST(RpcUtf, Utf8EncodeChecksRoom) {
  unsigned char buffer[4] = {};
  EXPECT_EQ(Utf8Encode(0x20AC, buffer, 2), -1);
  EXPECT_EQ(Utf8Encode(0x20AC, buffer, 3), 3);
  EXPECT_EQ(buffer[0], 0xE2);
  EXPECT_EQ(buffer[2], 0xAC);
  EXPECT_EQ(Utf8Encode(0x41, buffer, 0), -1);
  EXPECT_EQ(Utf8Encode(0x41, nullptr, 4), -1);
  EXPECT_EQ(Utf8Encode(0xD800, buffer, 4), -1);
  EXPECT_EQ(Utf8Encode(0x1F600, buffer, 4), 4);
  int length = 0;
  EXPECT_EQ(Utf8Decode(buffer, &length), 0x1F600);
}

TEST(RpcUtf, Utf16EncodeAndDecode) {
  char16_t units[3] = {};
  EXPECT_EQ(Utf16Encode(0x1F600, units, 1), -1);
  EXPECT_EQ(Utf16Encode(0x1F600, units, 2), 2);
  EXPECT_EQ(units[0], 0xD83D);
  EXPECT_EQ(units[1], 0xDE00);
  int length = 0;
  EXPECT_EQ(Utf16Decode(units, &length), 0x1F600);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(Utf16Encode(0xDC00, units, 2), -1);
  EXPECT_EQ(Utf16Encode(-5, units, 2), -1);
  // Beyond U+10FFFF there is no surrogate pair: nothing is written.
  EXPECT_EQ(Utf16Encode(0x110000, units, 2), -1);

  const char16_t lone[] = {0xD83D, 0x41, 0};
  const char16_t reversed[] = {0xDE00, 0xD83D, 0};
  const char16_t highAtEnd[] = {0xD83D, 0};
  EXPECT_EQ(Utf16Decode(lone, &length), -1);
  EXPECT_EQ(Utf16Decode(reversed, &length), -1);
  EXPECT_EQ(Utf16Decode(highAtEnd, &length), -1);
  EXPECT_EQ(Utf16Decode(nullptr, &length), -1);
  const char16_t plain[] = {0xE9, 0};
  EXPECT_EQ(Utf16Decode(plain, &length), 0xE9);
  EXPECT_EQ(length, 1);
}

} // namespace

namespace {

// Every version this machine runs, from every start within a 32-byte chunk and
// with lengths across several chunks, with a terminator placed just before the text.
TEST(RpcUtf, Utf16LengthFromEveryAlignment) {
  alignas(32) char16_t buffer[160];
  const std::u16string high(300, u'\xFF00'); // units whose low byte is zero
  for (const Utf16LengthVersion& version : Utf16LengthVersions()) {
    for (std::size_t start = 0; start < 16; ++start) {
      for (std::size_t length = 0; length < 100; ++length) {
        for (char16_t& unit : buffer) unit = u'x';
        if (start > 0) buffer[start - 1] = 0;
        buffer[start + length] = 0;
        ASSERT_EQ(version.length(buffer + start), length) << version.name << " " << start << " " << length;
      }
    }
    EXPECT_EQ(version.length(high.c_str()), 300u) << version.name;
  }
  EXPECT_EQ(Utf16Length(high.c_str() + 1), 299u); // whichever was chosen
}

// Texts that end on the last unit of a page before an unmapped one, or start on
// the first unit of a page after one: the whole-chunk reads stay on the page.
TEST(RpcUtf, Utf16LengthAtPageEdges) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* mapped = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(mapped);
  ASSERT_EQ(mprotect(bytes, page, PROT_NONE), 0);
  ASSERT_EQ(mprotect(bytes + 2 * page, page, PROT_NONE), 0);
  auto* first = reinterpret_cast<char16_t*>(bytes + page);
  auto* end = reinterpret_cast<char16_t*>(bytes + 2 * page);
  const std::size_t units = page / 2;
  for (const Utf16LengthVersion& version : Utf16LengthVersions()) {
    for (std::size_t length = 0; length < 80; ++length) {
      std::fill(first, end, u'x');
      end[-1] = 0;
      EXPECT_EQ(version.length(end - 1 - length), length) << version.name << " " << length;
      first[length] = 0;
      EXPECT_EQ(version.length(first), length) << version.name << " " << length;
    }
    std::fill(first, end, u'x');
    end[-1] = 0;
    EXPECT_EQ(version.length(first), units - 1) << version.name;
  }
  munmap(mapped, 3 * page);
}

} // namespace
