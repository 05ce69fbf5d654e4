/*
 * Takes a message stream through both directions: a message is begun with a measured size, filled
 * by the writers and sealed into a chain of segments, or received bytes are attached and read
 * field by field. The stream has to be attached to a pool first; after that the order is begin,
 * write, scramble. The reading tests build the clear bytes by hand, scramble them and read the
 * reply header before the values behind it. Position and remaining size show that refused calls
 * move nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RpcTestSupport.h"
#include "middleware/rpc/wire/WireCodec.h"

using namespace rpctest;

namespace {

TEST(RpcStream, AttachAndLifecycle) {
  CMemPool pool;
  pool.Create(4096);
  CRpcStream s;
  // Without a pool these calls give one and the same status, whichever direction they belong to.
  EXPECT_EQ(s.Reset(), RPC_ERR_NOT_INITIALIZED);
  EXPECT_EQ(s.BeginMessage(64), RPC_ERR_NOT_INITIALIZED);
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  EXPECT_EQ(s.ScrambleMessage(&chain, &total), RPC_ERR_NOT_INITIALIZED);
  BYTE reply[8] = {};
  EXPECT_EQ(s.AttachReply(reply, 8), RPC_ERR_NOT_INITIALIZED);
  EXPECT_EQ(s.Attach(nullptr, RpcStreamOptions{}), RPC_ERR_ILLEGAL_VALUE);
  RpcStreamOptions bad;
  // 12 and -1 lie on either side of the accepted charsets; a refused attach must leave the stream
  // unattached.
  bad.charset = 12;
  EXPECT_EQ(s.Attach(&pool, bad), RPC_ERR_CHARSET);
  bad.charset = -1;
  EXPECT_EQ(s.Attach(&pool, bad), RPC_ERR_CHARSET);
  EXPECT_FALSE(s.IsAttached());
  RpcStreamOptions latin1;
  latin1.charset = 1;
  ASSERT_EQ(s.Attach(&pool, latin1), 0);
  EXPECT_EQ(s.Attach(&pool, RpcStreamOptions{}), 0); // second attach changes nothing
  EXPECT_EQ(s.OwnCharset(), 1);
  EXPECT_EQ(s.PeerCharset(), 1);
  EXPECT_EQ(s.Pool(), &pool);
}

TEST(RpcStream, MainPartIsZeroedAndAligned) {
  Endpoint client;
  CRpcStream& s = *client.stream;
  // 61 is no multiple of 8, so Size must report the size asked for and not a rounded one.
  ASSERT_EQ(s.BeginMessage(61), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.Message()) % 8, 0u);
  EXPECT_EQ(s.Size(), 61u);
  EXPECT_EQ(Bytes(s.Message(), s.Message() + 61), Bytes(61, 0));
  // The main part is itself the head of the chain, and nothing follows it yet.
  ASSERT_NE(s.Chain(), nullptr);
  EXPECT_EQ(s.Chain()->bytes, s.Message());
  EXPECT_EQ(s.Chain()->next, nullptr);
}

TEST(RpcStream, WritesBeyondTheMeasuredSizeAreRefusedAndTheMessageIsNotSent) {
  Endpoint client;
  CRpcStream& s = *client.stream;
  ASSERT_EQ(s.BeginMessage(56), 0);
  UvoRpcRequestHeader header = RequestHeader();
  ASSERT_EQ(s.WriteRequestHeader(header), 0);
  // The header takes 52 bytes and this WORD two, so 2 of the 56 are left: too few for the string
  // or the 8-byte value, just enough for the last WORD.
  ASSERT_EQ(s.PutValue<WORD>(1), 0);
  EXPECT_EQ(s.PutString(u"too long"), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(s.WritePosition(), 54u);
  EXPECT_EQ(s.PutValue<std::uint64_t>(1), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(s.PutValue<WORD>(2), 0); // fits, but the message stays broken
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  EXPECT_EQ(s.ScrambleMessage(&chain, &total), RPC_ERR_ILLEGAL_VALUE);
  // A header into a main part shorter than 52 bytes is refused as well.
  ASSERT_EQ(s.Reset(), 0);
  ASSERT_EQ(s.BeginMessage(20), 0);
  EXPECT_EQ(s.WriteRequestHeader(header), RPC_ERR_ILLEGAL_VALUE);
  ASSERT_EQ(s.Reset(), 0);
  ASSERT_EQ(s.BeginMessage(4), 0);
  // No write was refused here; sealing itself turns down a main part this short.
  EXPECT_EQ(s.ScrambleMessage(&chain, &total), RPC_ERR_ILLEGAL_VALUE);
}

TEST(RpcStream, RequestHeaderLayout) {
  Endpoint client;
  CRpcStream& s = *client.stream;
  ASSERT_EQ(s.BeginMessage(52), 0);
  UvoRpcRequestHeader header = RequestHeader(0x01020304, 0x0506);
  std::memset(header.version, 'v', sizeof header.version); // 32+ characters: no terminator
  ASSERT_EQ(s.WriteRequestHeader(header), 0);
  const BYTE* m = s.Message();
  // The numbers are stored low byte first: procedure 0x0506 becomes 06 05 at offset 14. The length
  // at offset 16 counts the header too, so a message without a body says 52.
  EXPECT_EQ(m[0], 1);
  EXPECT_EQ(RpcLoadLe32(m + 10), 0x01020304u);
  EXPECT_EQ(m[14], 0x06);
  EXPECT_EQ(m[15], 0x05);
  EXPECT_EQ(RpcLoadLe32(m + 16), 52u);
  EXPECT_EQ(Bytes(m + 20, m + 52), Bytes(32, 'v'));

  Bytes wire = SealRequest(s);
  Endpoint server;
  ASSERT_EQ(server.stream->AttachRequest(wire.data(), DWORD(wire.size())), 0);
  UvoRpcRequestHeader in{};
  ASSERT_EQ(server.stream->ReadRequestHeader(in), 0);
  EXPECT_EQ(in.sequence, 0x01020304);
  EXPECT_EQ(in.procedure, 0x0506);
  EXPECT_EQ(in.bodyLength, 52u);
  EXPECT_EQ(std::memcmp(in.version, header.version, 32), 0);
  EXPECT_EQ(server.stream->BlobPosition(), 52u);
}

TEST(RpcStream, BooleansBytesAndFlags) {
  Endpoint client;
  CRpcStream& s = *client.stream;
  ASSERT_EQ(s.BeginMessage(8), 0);
  ASSERT_EQ(s.PutBool(0), 0);
  // Any nonzero value is written as 1, so 0x80 does not reach the wire.
  ASSERT_EQ(s.PutBool(0x80), 0);
  EXPECT_EQ(s.Message()[0], 0);
  EXPECT_EQ(s.Message()[1], 1);

  Bytes clear = ReplyHeaderBytes(0, 31, 18);
  // Two booleans, a byte, four bytes of flags and a last byte follow the 18 header bytes, 26 in
  // all.
  clear.insert(clear.end(), {0, 2, 0xFF, 3, 0, 0, 0, 9});
  Bytes received = Scrambled(clear);
  ASSERT_EQ(s.AttachReply(received.data(), DWORD(received.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(s.ReadReplyHeader(header), 0);
  BYTE b = 7;
  ASSERT_EQ(s.GetBool(&b), 0);
  EXPECT_EQ(b, 0);
  ASSERT_EQ(s.GetBool(&b), 0);
  EXPECT_EQ(b, 1);
  ASSERT_EQ(s.GetByte(&b), 0);
  EXPECT_EQ(b, 0xFF);
  DWORD flags = 0;
  ASSERT_EQ(s.GetFlags(&flags), 0);
  EXPECT_EQ(flags, 3u);
  EXPECT_TRUE(s.Swap());
  EXPECT_TRUE(s.PointerIdDecoding());
  EXPECT_EQ(s.Remaining(), 1u);
  // After 18 + 7 bytes one is left, too few for a DWORD. The position stays at 25, so the 9 can
  // still be read as a byte.
  DWORD tooMuch = 0;
  EXPECT_EQ(s.GetValue(&tooMuch), RPC_ERR_PARSE);
  EXPECT_EQ(s.ReadPosition(), 25u); // a failed read does not move
  ASSERT_EQ(s.GetByte(&b), 0);
  EXPECT_EQ(b, 9);
  EXPECT_EQ(s.GetByte(&b), RPC_ERR_PARSE);
}

TEST(RpcStream, SwapHelpers) {
  std::uint16_t a = 0x0102;
  std::uint32_t b = 0x01020304;
  std::uint64_t c = 0x0102030405060708ull;
  RpcSwap16(&a);
  RpcSwap32(&b);
  RpcSwap64(&c);
  EXPECT_EQ(a, 0x0201);
  EXPECT_EQ(b, 0x04030201u);
  EXPECT_EQ(c, 0x0807060504030201ull);
}

TEST(RpcStream, HeapCopiedStringsAndObjects) {
  Endpoint client(RPC_CHARSET_UTF16, false, /*heap=*/true);
  CRpcStream& s = *client.stream;
  Bytes clear = ReplyHeaderBytes(0, 1, 18);
  // The count of 3 includes the terminator.
  clear.insert(clear.end(), {3, 'h', 'i', 0});
  Bytes received = Scrambled(clear);
  ASSERT_EQ(s.AttachReply(received.data(), DWORD(received.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(s.ReadReplyHeader(header), 0);
  char16_t* text = nullptr;
  ASSERT_EQ(s.GetString(&text), 0);
  EXPECT_EQ(std::u16string(text), u"hi");
  // In heap mode the caller owns what the stream hands out and frees each piece itself, also an
  // object with a stricter alignment such as 64.
  RpcHeapFree(text);
  void* object = s.AllocObject(24, 64);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 64, 0u);
  RpcHeapFree(object);
}

} // namespace

// A message begun unzeroed, scrambled block by block as its list is written, goes
// out byte for byte as one begun zeroed and scrambled at the end: also behind the
// writers (here 7 bytes measured but never written) and in a pool full of old bytes.
TEST(RpcStream, AMessageBegunToSealGoesOutAsOneBegunZeroed) {
  using namespace zav::wire;
  Endpoint values;
  std::vector<_CTextList> nodes(1100);
  const std::u16string text(37, u'x');
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    nodes[i].Text = i % 5 == 0 ? nullptr : const_cast<char16_t*>(text.c_str());
    nodes[i].pNext = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
  }
  Endpoint server;
  CRpcStream& s = *server.stream;
  auto sealed = [&](bool zeroed) {
    server.pool.Reset();
    EXPECT_EQ(s.Reset(), 0);
    // The size has to be known before the first write, so the same list is measured here and
    // encoded below.
    const DWORD size = CRpcStream::ReplyHeaderSize() + WirePointerSize(s, nodes.data()) + 7;
    EXPECT_EQ(zeroed ? s.BeginMessage(size) : s.BeginMessageToSeal(size), 0);
    UvoRpcReplyHeader header{};
    EXPECT_EQ(s.WriteReplyHeader(header), 0);
    EXPECT_EQ(WireEncodePointer(s, nodes.data()), 0);
    RpcSegment* chain = nullptr;
    DWORD total = 0;
    EXPECT_EQ(s.ScrambleMessage(&chain, &total), 0);
    Bytes bytes;
    for (const RpcSegment* seg = chain; seg; seg = seg->next) bytes.insert(bytes.end(), seg->bytes, seg->bytes + seg->length);
    EXPECT_EQ(bytes.size(), total);
    return bytes;
  };
  const Bytes expected = sealed(true);
  ASSERT_GT(expected.size(), 65536u);  // more than one block, in the pool's first
  EXPECT_EQ(sealed(false), expected);
  // This run starts on memory that the unzeroed run before it has left behind, so a byte that is
  // neither written nor cleared would show.
  EXPECT_EQ(sealed(false), expected);
}
