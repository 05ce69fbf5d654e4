#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "RpcTestSupport.h"
#include "middleware/rpc/message/RpcProtocol.h"

using namespace rpctest;
namespace proto = zav::rpc;

namespace {

// The addend used for the i-th scrambled byte (byte 5 + i of the message).
std::vector<std::uint32_t> Addends(std::size_t count) {
  std::vector<std::uint32_t> out;
  std::uint32_t addend = proto::kScrambleAddendStart;
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(addend);
    const std::uint32_t grown = addend + proto::kScrambleAddendStep;
    addend = grown > proto::kScrambleAddendBound ? 0 : grown;
  }
  return out;
}

Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
  Bytes b(n);
  for (BYTE& x : b) x = static_cast<BYTE>(rng());
  return b;
}

// Splits a buffer into a chain of randomly sized segments (empty ones included).
struct Chain {
  Chain(Bytes& data, std::mt19937& rng, bool firstAtLeast5) {
    std::size_t at = 0;
    while (at < data.size()) {
      std::size_t len = rng() % 40;
      if (segments.empty() && firstAtLeast5) len = std::max<std::size_t>(len, 5);
      len = std::min(len, data.size() - at);
      segments.push_back(RpcSegment{nullptr, data.data() + at, DWORD(len)});
      at += len;
    }
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) segments[i].next = &segments[i + 1];
  }
  RpcSegment* head() { return segments.empty() ? nullptr : &segments[0]; }
  std::vector<RpcSegment> segments;
};

TEST(RpcMessage, SealThenOpenOverRandomSplitsGivesTheBytesBack) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 300; ++round) {
    const std::size_t length = 5 + rng() % 1200;
    const Bytes original = RandomBytes(rng, length);
    Bytes data = original;
    data[0] = 1; // a call
    Bytes expected = data;
    Chain chain(data, rng, true);
    ASSERT_EQ(RpcSealRequest(chain.head()), 0);
    EXPECT_EQ(RpcLoadLe32(data.data() + 1), RpcChecksumBytes(data.data(), DWORD(length)));
    if (length > 5) {
      EXPECT_NE(data, expected);
    }
    ASSERT_EQ(RpcOpenRequest(data.data(), DWORD(length)), 0);
    // Only the checksum bytes differ from what was sealed.
    std::copy(expected.begin() + 1, expected.begin() + 5, data.begin() + 1);
    EXPECT_EQ(data, expected) << "length " << length;

    // A reply is scrambled the same way but carries no checksum.
    Bytes reply = expected;
    Chain replyChain(reply, rng, true);
    ASSERT_EQ(RpcSealReply(replyChain.head()), 0);
    EXPECT_TRUE(std::equal(reply.begin(), reply.begin() + 5, expected.begin()));
    ASSERT_EQ(RpcOpenReply(reply.data(), DWORD(length)), 0);
    EXPECT_EQ(reply, expected);

    // Unscrambling may also be split at any point.
    Bytes again = expected;
    RpcScrambleBytes(again.data(), DWORD(length));
    Chain pieces(again, rng, false);
    RpcUnscrambleChain(pieces.head());
    EXPECT_EQ(again, expected);
  }
}

// Pieces of a few bytes, so that the five header bytes the sum leaves out end
// inside a piece, at a piece's end or after several pieces.
TEST(RpcMessage, ChecksumFedInSmallPiecesFollowsTheByteRule) {
  std::mt19937 rng(31);
  for (int round = 0; round < 200; ++round) {
    const Bytes message = RandomBytes(rng, rng() % 64);
    std::uint32_t expected = proto::kChecksumSeed;
    for (std::size_t i = 5; i < message.size(); ++i) expected = proto::ChecksumStep(expected, message[i]);
    CRpcChecksum checksum;
    for (std::size_t at = 0; at < message.size();) {
      const std::size_t n = std::min<std::size_t>(rng() % 8, message.size() - at);
      checksum.Add(message.data() + at, DWORD(n));
      at += n;
    }
    ASSERT_EQ(checksum.Value(), expected & 0x7FFFFFFFu) << "length " << message.size();
  }
}

TEST(RpcMessage, FiveByteMessageIsSealedWithTheSeedAndNotScrambled) {
  Bytes message = {1, 0, 0, 0, 0};
  RpcSegment segment{nullptr, message.data(), 5};
  ASSERT_EQ(RpcSealRequest(&segment), 0);
  EXPECT_EQ(message[0], 1);
  EXPECT_EQ(RpcLoadLe32(message.data() + 1), proto::kChecksumSeed & 0x7FFFFFFFu);
  EXPECT_EQ(RpcChecksum(&segment), proto::kChecksumSeed & 0x7FFFFFFFu);
}

TEST(RpcMessage, TooShortOrMissingMessagesAreNotSealed) {
  Bytes four = {1, 2, 3, 4};
  RpcSegment segment{nullptr, four.data(), 4};
  EXPECT_EQ(RpcSealRequest(&segment), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(RpcSealRequest(nullptr), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(four, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(RpcChecksum(&segment), 0u);
  // A reply under 5 bytes is left as it is.
  ASSERT_EQ(RpcOpenReply(four.data(), 4), 0);
  EXPECT_EQ(four, (Bytes{1, 2, 3, 4}));
}

TEST(RpcMessage, KeyIsReusedAfter208BytesWhileTheAddendKeepsItsCycle) {
  const std::size_t scrambled = 3 * proto::kScrambleKey.size() + 17;
  Bytes zeros(5 + scrambled, 0);
  RpcScrambleBytes(zeros.data(), DWORD(zeros.size()));
  const auto addends = Addends(scrambled);
  for (std::size_t i = 0; i < scrambled; ++i) {
    const BYTE keyChar = static_cast<BYTE>(zeros[5 + i] - addends[i]);
    ASSERT_EQ(keyChar, static_cast<BYTE>(proto::kScrambleKey[i % proto::kScrambleKey.size()])) << i;
  }
  // Byte 208 is scrambled with the first key character again, but another addend.
  EXPECT_EQ(static_cast<BYTE>(zeros[208] - addends[203]), static_cast<BYTE>(proto::kScrambleKey[0]));
  EXPECT_NE(addends[203], addends[0]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(zeros[i], 0);
}

// Long enough to pass the addend's first climb and wrap the shift cycle
// (lcm of the key length and the addend period) twice.
TEST(RpcMessage, LongMessagesFollowTheByteRuleWholeAndInAnyPieces) {
  std::mt19937 rng(6902);
  const std::size_t scrambled = 2 * 6933 + 777;
  const Bytes original = RandomBytes(rng, 5 + scrambled);
  const auto addends = Addends(scrambled);
  Bytes whole = original;
  RpcScrambleBytes(whole.data(), DWORD(whole.size()));
  ASSERT_TRUE(std::equal(whole.begin(), whole.begin() + 5, original.begin()));
  for (std::size_t i = 0; i < scrambled; ++i) {
    const auto shift = static_cast<BYTE>(static_cast<BYTE>(proto::kScrambleKey[i % proto::kScrambleKey.size()]) + addends[i]);
    ASSERT_EQ(whole[5 + i], static_cast<BYTE>(original[5 + i] + shift)) << i;
  }
  // Feeds one scrambler the buffer in random pieces (empty ones included).
  auto inPieces = [&](Bytes& bytes, void (CRpcScrambler::*step)(BYTE*, DWORD)) {
    CRpcScrambler scrambler;
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t n = std::min<std::size_t>(rng() % 3000, bytes.size() - at);
      (scrambler.*step)(bytes.data() + at, DWORD(n));
      at += n;
    }
  };
  for (int round = 0; round < 20; ++round) {
    Bytes pieces = original;
    inPieces(pieces, &CRpcScrambler::Scramble);
    ASSERT_EQ(pieces, whole) << "round " << round;
    inPieces(pieces, &CRpcScrambler::Unscramble);
    ASSERT_EQ(pieces, original) << "round " << round;
  }
}

TEST(RpcMessage, OpenRequestChecksTypeAndChecksum) {
  Bytes message(40, 7);
  message[0] = 1;
  RpcSegment segment{nullptr, message.data(), DWORD(message.size())};
  ASSERT_EQ(RpcSealRequest(&segment), 0);
  Bytes tampered = message;
  tampered[20] ^= 1;
  EXPECT_EQ(RpcOpenRequest(tampered.data(), DWORD(tampered.size())), RPC_ERR_CHECKSUM);
  Bytes otherType = message;
  otherType[0] = 2;
  EXPECT_EQ(RpcOpenRequest(otherType.data(), DWORD(otherType.size())), RPC_ERR_RPC_VERSION);
  EXPECT_EQ(RpcOpenRequest(message.data(), 4), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(RpcOpenRequest(message.data(), DWORD(message.size())), 0);
  EXPECT_EQ(message[10], 7);
}

// Pins the protocol constants: any change to the key, addend, checksum or header
// layout changes these bytes and breaks every deployed server.
TEST(RpcMessage, GoldenRequestVector) {
  Endpoint client;
  CRpcStream& s = *client.stream;
  RpcBlob blob{3, nullptr};
  BYTE blobBytes[] = {0xB1, 0xB2, 0xB3};
  blob.bytes = blobBytes;
  const DWORD size = s.HeaderSize() + s.StringSize(u"Zav") + 4 + s.BlobSize(&blob) + 1;
  ASSERT_EQ(size, 75u);
  ASSERT_EQ(s.BeginMessage(size), 0);
  UvoRpcRequestHeader header = RequestHeader(1, 3);
  ASSERT_EQ(s.WriteRequestHeader(header), 0);
  EXPECT_EQ(header.bodyLength, 75u);
  EXPECT_EQ(header.charset, 31);
  EXPECT_EQ(header.flags, 0u);
  ASSERT_EQ(s.PutString(u"Zav"), 0);
  ASSERT_EQ(s.PutValue<DWORD>(0x01020304), 0);
  ASSERT_EQ(s.PutBlob(&blob), 0);
  ASSERT_EQ(s.PutBool(5), 0);

  const Bytes clear = Flatten(s.Chain());
  const Bytes expectedClear = {
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00,
      0x4B, 0x00, 0x00, 0x00, '6',  '.',  '8',  '.',  '2',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x04, 'Z',  0x00, 'a',  0x00, 'v',  0x00, 0x00, 0x00, 0x00, 0x04, 0x03,
      0x02, 0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xB1, 0xB2, 0xB3};
  EXPECT_EQ(clear, expectedClear);

  const Bytes sealed = SealRequest(s);
  // Computed independently of this code from the constants and the clear bytes above.
  const Bytes expectedSealed = {
      0x01, 0xC0, 0x5E, 0x4F, 0x13, 0x82, 0x65, 0x80, 0x8C, 0x97, 0x78, 0x8D, 0xB4, 0x6C, 0xB0, 0xAB,
      0x24, 0xD0, 0xE4, 0xA4, 0x28, 0xEA, 0x19, 0x27, 0x1C, 0xEA, 0xD0, 0x0C, 0xF7, 0x31, 0x1B, 0x18,
      0x05, 0x49, 0x3E, 0x16, 0x49, 0x55, 0x4E, 0x5A, 0x85, 0x5C, 0x93, 0xA5, 0xB3, 0x7A, 0x79, 0xC9,
      0xAD, 0xC8, 0xE0, 0xA6, 0xF1, 0x2C, 0xFA, 0x0E, 0xB5, 0x4A, 0xC8, 0x05, 0x17, 0x08, 0x30, 0x25,
      0x1C, 0x14, 0x1F, 0x2F, 0x23, 0x3E, 0x4F, 0x73, 0x86, 0x90, 0x77, 0x4A, 0x4E, 0x25};
  EXPECT_EQ(sealed, expectedSealed);
}

} // namespace
