#include <memory>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "RpcTestSupport.h"

using namespace rpctest;

namespace {

// A text of exactly `units` code units (terminator excluded) in the given set, mixing
// characters of every width the set has.
Bytes MakeText(int charset, int units) {
  Bytes bytes;
  if (charset == RPC_CHARSET_UTF16) {
    std::u16string text;
    const std::u16string pieces[] = {u"a", u"\x00E9", u"\x20AC", u"\xD83D\xDE00"};
    for (int i = 0; int(text.size()) < units; ++i) {
      const std::u16string& piece = pieces[i % 4];
      if (int(text.size() + piece.size()) > units) {
        text += u'z';
        continue;
      }
      text += piece;
    }
    bytes.resize((text.size() + 1) * 2);
    std::memcpy(bytes.data(), text.c_str(), bytes.size());
    return bytes;
  }
  if (charset == RPC_CHARSET_UTF8) {
    const std::string pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    std::string text;
    for (int i = 0; int(text.size()) < units; ++i) {
      const std::string& piece = pieces[i % 4];
      text += int(text.size() + piece.size()) > units ? std::string("z") : piece;
    }
    return Bytes(text.begin(), text.end() + 1);
  }
  for (int i = 0; i < units; ++i) bytes.push_back(static_cast<BYTE>(0x20 + i % 0xDF));
  bytes.push_back(0);
  return bytes;
}

// The text as the client's UTF-16 would see it.
std::u16string AsUtf16(int charset, const Bytes& text, CMemPool& pool) {
  const void* converted = nullptr;
  EXPECT_EQ(RpcConvertString(&pool, charset, 31, text.data(), &converted), 0);
  return static_cast<const char16_t*>(converted);
}

// units -1 stands for the null string.
class StringRoundTrip : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(StringRoundTrip, RequestCarriesTheTextToTheServer) {
  const auto [units, prefix, charset] = GetParam();
  const Bytes text = units < 0 ? Bytes{} : MakeText(charset, units);
  const void* textPointer = units < 0 ? nullptr : text.data();

  Endpoint client(charset);
  CRpcStream& out = *client.stream;
  const DWORD size = out.HeaderSize() + DWORD(prefix) + out.StringSize(textPointer) + 1;
  if (units >= 0) {
    const DWORD n = DWORD(units) + 1;
    const DWORD count = n < 255 ? 1 : 5;
    EXPECT_EQ(out.StringSize(textPointer), charset == 31 ? count + 1 + 2 * n : count + n);
  }
  ASSERT_EQ(out.BeginMessage(size), 0);
  UvoRpcRequestHeader header = RequestHeader();
  ASSERT_EQ(out.WriteRequestHeader(header), 0);
  for (int i = 0; i < prefix; ++i) ASSERT_EQ(out.PutValue<BYTE>(0x5A), 0);
  ASSERT_EQ(out.PutString(textPointer), 0);
  ASSERT_EQ(out.PutValue<BYTE>(0x77), 0); // a sentinel right behind the string
  ASSERT_EQ(out.WritePosition(), size);
  Bytes wire = SealRequest(out);

  // The pad byte sits where the message offset puts it.
  if (charset == 31 && units >= 0) {
    Bytes clear = wire;
    ASSERT_EQ(RpcOpenRequest(clear.data(), DWORD(clear.size())), 0);
    const DWORD n = DWORD(units) + 1;
    const DWORD behindCount = 52 + prefix + (n < 255 ? 1 : 5);
    if (behindCount % 2 == 0) {
      EXPECT_EQ(clear[behindCount], 0);
      EXPECT_EQ(std::memcmp(&clear[behindCount + 1], text.data(), 2 * n), 0);
    } else {
      EXPECT_EQ(std::memcmp(&clear[behindCount], text.data(), 2 * n), 0);
      EXPECT_EQ(clear[behindCount + 2 * n], 0);
    }
  }

  // Read back by a server of the same set (no conversion) and by one using UTF-16.
  for (LONG readerSet : {LONG(charset), LONG(RPC_CHARSET_UTF16)}) {
    Endpoint server(readerSet);
    Bytes received = wire;
    ASSERT_EQ(server.stream->AttachRequest(received.data(), DWORD(received.size())), 0);
    UvoRpcRequestHeader in{};
    ASSERT_EQ(server.stream->ReadRequestHeader(in), 0);
    EXPECT_EQ(in.charset, charset);
    ASSERT_EQ(server.stream->GetBytes(nullptr, DWORD(prefix)), 0);
    void* decoded = reinterpret_cast<void*>(1);
    ASSERT_EQ(server.stream->GetString(&decoded), 0);
    BYTE sentinel = 0;
    ASSERT_EQ(server.stream->GetByte(&sentinel), 0);
    EXPECT_EQ(sentinel, 0x77);
    if (units < 0) {
      EXPECT_EQ(decoded, nullptr);
      continue;
    }
    ASSERT_NE(decoded, nullptr);
    if (readerSet == RPC_CHARSET_UTF16) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(decoded) % alignof(char16_t), 0u);
      EXPECT_EQ(std::u16string(static_cast<const char16_t*>(decoded)), AsUtf16(charset, text, server.pool));
    } else {
      EXPECT_EQ(std::memcmp(decoded, text.data(), text.size()), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(UnitsOffsetsCharsets, StringRoundTrip,
                         ::testing::Combine(::testing::Values(-1, 0, 253, 254, 1000), ::testing::Values(0, 1),
                                            ::testing::Values(31, 1, 30)));

TEST(RpcStreamString, NullAndEmptyEncodings) {
  Endpoint client;
  CRpcStream& s = *client.stream;
  EXPECT_EQ(s.StringSize(static_cast<const char16_t*>(nullptr)), 1u);
  EXPECT_EQ(s.StringSize(u""), 4u);
  std::u16string s253(253, u'x'), s254(254, u'x');
  EXPECT_EQ(s.StringSize(s253.c_str()), 510u);
  EXPECT_EQ(s.StringSize(s254.c_str()), 516u);
  ASSERT_EQ(s.BeginMessage(64), 0);
  ASSERT_EQ(s.PutString(static_cast<const char16_t*>(nullptr)), 0);
  ASSERT_EQ(s.PutString(u""), 0); // count at 1, behind it 2 (even): pad first
  EXPECT_EQ(s.WritePosition(), 5u);
  const Bytes expected = {0, 1, 0, 0, 0};
  EXPECT_EQ(Bytes(s.Message(), s.Message() + 5), expected);
}

TEST(RpcStreamString, TextOfKnownLengthEndsAtItsLengthWhateverFollows) {
  for (LONG set : {LONG(RPC_CHARSET_UTF16), LONG(RPC_CHARSET_UTF8)}) {
    Endpoint client(set);
    CRpcStream& s = *client.stream;
    ASSERT_EQ(s.BeginMessage(64), 0);
    const std::u16string wide = u"abcdef";
    const std::string narrow = "abcdef";
    const void* text = set == RPC_CHARSET_UTF16 ? static_cast<const void*>(wide.c_str()) : narrow.c_str();
    ASSERT_EQ(s.PutStringOfLength(text, 3), 0);
    const Bytes expected = set == RPC_CHARSET_UTF16 ? Bytes{4, 'a', 0, 'b', 0, 'c', 0, 0, 0, 0} : Bytes{4, 'a', 'b', 'c', 0};
    EXPECT_EQ(Bytes(s.Message(), s.Message() + s.WritePosition()), expected) << set;
  }
}

// Every length from empty to past the inline copy's limit, in both character sets
// and at both parities of the write address. Source and room are allocated to the
// exact size, so a read past the text or a write past its encoded size shows under
// the address sanitizer.
TEST(RpcStreamString, WriteTextLaysOutEveryLength) {
  for (const bool utf16 : {true, false}) {
    const std::size_t unitBytes = utf16 ? 2 : 1;
    for (std::size_t units = 0; units * unitBytes <= CRpcStream::kShortTextBytes + 40; ++units) {
      const std::size_t textBytes = units * unitBytes;
      const auto text = std::make_unique<BYTE[]>(textBytes);
      for (std::size_t i = 0; i < textBytes; ++i) text[i] = static_cast<BYTE>(0x41 + i % 23);
      const auto size = static_cast<std::size_t>(CRpcStream::EncodedStringSize(units, utf16));
      for (const std::size_t start : {0, 1}) {
        const auto room = std::make_unique<BYTE[]>(start + size);
        BYTE* p = room.get() + start;
        ASSERT_EQ(CRpcStream::WriteText(p, text.get(), units, utf16), p + size) << units;
        Bytes expected;
        if (units + 1 < CRpcStream::kLongCount) {
          expected.push_back(static_cast<BYTE>(units + 1));
        } else {
          expected.push_back(static_cast<BYTE>(CRpcStream::kLongCount));
          for (int shift = 0; shift < 32; shift += 8) expected.push_back(static_cast<BYTE>((units + 1) >> shift));
        }
        const bool padFirst = utf16 && (start + expected.size()) % 2 == 0;
        if (padFirst) expected.push_back(0);
        expected.insert(expected.end(), text.get(), text.get() + textBytes);
        expected.insert(expected.end(), unitBytes, 0);
        if (utf16 && !padFirst) expected.push_back(0);
        ASSERT_EQ(Bytes(p, p + size), expected) << utf16 << " " << units << " " << start;
      }
    }
  }
}

// Reads strings out of hand-made reply bodies that start right after the header.
struct ReplyReader {
  explicit ReplyReader(LONG readerSet) : reader(readerSet) {}

  // skip: bytes read before the string.
  int Read(const Bytes& body, BYTE wireSet, void** text, DWORD skip = 0, DWORD flags = 0) {
    Bytes clear = ReplyHeaderBytes(flags, wireSet, 18);
    clear.insert(clear.end(), body.begin(), body.end());
    received = Scrambled(clear); // decoded 8-bit text points into it
    EXPECT_EQ(reader.stream->AttachReply(received.data(), DWORD(received.size())), 0);
    UvoRpcReplyHeader header{};
    if (const int status = reader.stream->ReadReplyHeader(header)) return status;
    if (const int status = reader.stream->GetBytes(nullptr, skip)) return status;
    return reader.stream->GetString(text);
  }

  Endpoint reader;
  Bytes received;
};

TEST(RpcStreamString, MalformedCountsAreRefused) {
  void* text = nullptr;
  ReplyReader utf16(31), latin1(1);
  // Long form announcing 0 units.
  EXPECT_EQ(latin1.Read({0xFF, 0, 0, 0, 0}, 1, &text), RPC_ERR_PARSE);
  // Long form announcing far more than the message holds (2n would overflow 32 bits).
  EXPECT_EQ(utf16.Read({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 31, &text), RPC_ERR_PARSE);
  EXPECT_EQ(latin1.Read({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 1, &text), RPC_ERR_PARSE);
  // Long count cut short.
  EXPECT_EQ(latin1.Read({0xFF, 3, 0}, 1, &text), RPC_ERR_PARSE);
  EXPECT_EQ(text, nullptr);
}

TEST(RpcStreamString, LeadingPadThatPushesTheLastCharacterOutGives33) {
  void* text = nullptr;
  ReplyReader utf16(31);
  // Count at 18, behind it 19 (odd): "ab" + terminator, then the trailing pad.
  EXPECT_EQ(utf16.Read({3, 'a', 0, 'b', 0, 0, 0, 0}, 31, &text), 0);
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(text)), u"ab");
  // One byte later the pad leads; with the last byte missing the string does not fit.
  EXPECT_EQ(utf16.Read({0x5A, 3, 0, 'a', 0, 'b', 0, 0, 0}, 31, &text, 1), 0);
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(text)), u"ab");
  EXPECT_EQ(utf16.Read({0x5A, 3, 0, 'a', 0, 'b', 0, 0}, 31, &text, 1), RPC_ERR_PARSE);
  EXPECT_EQ(text, nullptr);
}

TEST(RpcStreamString, TheLastUnitIsTheTerminatorWhateverTheWireSays) {
  void* text = nullptr;
  ReplyReader latin1(1), utf16(31);
  EXPECT_EQ(latin1.Read({3, 'a', 'b', 'c'}, 1, &text), 0);
  EXPECT_STREQ(static_cast<char*>(text), "ab");
  EXPECT_EQ(utf16.Read({2, 'x', 0, 'y', 0, 0}, 31, &text), 0);
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(text)), u"x");
}

TEST(RpcStreamString, OppositeByteOrderSwapsTheUnits) {
  void* text = nullptr;
  ReplyReader utf16(31);
  EXPECT_EQ(utf16.Read({3, 0, 'a', 0x20, 0xAC, 0, 0, 0}, 31, &text, 0, 2), 0);
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(text)), u"a\x20AC");
}

TEST(RpcStreamString, ConversionFailuresReachTheCaller) {
  void* text = nullptr;
  ReplyReader utf16(31);
  EXPECT_EQ(utf16.Read({3, 0xC3, 'x', 0}, 30, &text), RPC_ERR_UTF8);
  EXPECT_EQ(utf16.Read({2, 'x', 0}, 12, &text), RPC_ERR_CHARSET);
  EXPECT_EQ(utf16.Read({2, 0xE9, 0}, 5, &text), 0);
  EXPECT_EQ(std::u16string(static_cast<char16_t*>(text)), u"\x0449");
}

TEST(RpcStreamString, EveryTruncationGives33) {
  Endpoint client;
  for (LONG charset : {31, 1, 30}) {
    for (DWORD prefix : {0u, 1u}) {
      Endpoint server(charset);
      CRpcStream& out = *server.stream;
      const Bytes text = MakeText(charset, 300);
      ASSERT_EQ(out.BeginMessage(out.ReplyHeaderSize() + prefix + out.StringSize(text.data())), 0);
      UvoRpcReplyHeader header{};
      ASSERT_EQ(out.WriteReplyHeader(header), 0);
      if (prefix) {
        ASSERT_EQ(out.PutValue<BYTE>(0), 0);
      }
      ASSERT_EQ(out.PutString(text.data()), 0);
      Bytes clearFull = SealReply(out);
      RpcUnscrambleBytes(clearFull.data(), DWORD(clearFull.size()));
      // The declared body length ends at the header, so the string reader itself must
      // notice the missing bytes.
      RpcStoreLe32(clearFull.data() + 10, 18);
      // A trailing pad is the one byte a string may lack.
      const bool trailingPad = charset == 31 && (18 + prefix + 5) % 2 == 1;
      for (DWORD cut = 18; cut < clearFull.size(); ++cut) {
        Bytes received = Scrambled(Bytes(clearFull.begin(), clearFull.begin() + cut));
        ASSERT_EQ(client.stream->AttachReply(received.data(), cut), 0);
        UvoRpcReplyHeader in{};
        ASSERT_EQ(client.stream->ReadReplyHeader(in), 0);
        void* decoded = nullptr;
        int status = client.stream->GetBytes(nullptr, prefix);
        if (status == 0) status = client.stream->GetString(&decoded);
        if (trailingPad && cut == clearFull.size() - 1) {
          EXPECT_EQ(status, 0);
        } else {
          EXPECT_EQ(status, RPC_ERR_PARSE) << "set " << charset << " prefix " << prefix << " cut " << cut;
          EXPECT_EQ(decoded, nullptr);
        }
      }
    }
  }
}

} // namespace
