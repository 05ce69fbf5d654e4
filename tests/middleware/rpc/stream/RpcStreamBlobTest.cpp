/*
 * Follows counted byte blocks through a stream in both directions. PutBlob writes the length into
 * the main part and chains the bytes as a separate segment; sealing joins them, and GetBlob looks
 * for the bytes behind the declared body length. The tests build a message, seal or scramble it,
 * attach it to a second stream and read the header before any blob, since the header tells where
 * the body ends. Hex mode, cut messages, false lengths and heap copies are each covered.
 */
#include <gtest/gtest.h>

#include "RpcTestSupport.h"

using namespace rpctest;

namespace {

TEST(RpcStreamBlob, TwoBlobsOf3And0BytesMakeOneExtraSegment) {
  Endpoint client;
  CRpcStream& s = *client.stream;
  BYTE three[] = {7, 8, 9};
  RpcBlob first{3, three}, second{0, nullptr};
  const DWORD size = s.HeaderSize() + s.BlobSize(&first) + s.BlobSize(&second);
  // 52 bytes of header and 8 for each blob; the three data bytes are not part of this size.
  ASSERT_EQ(size, 68u);
  ASSERT_EQ(s.BeginMessage(size), 0);
  UvoRpcRequestHeader header = RequestHeader();
  ASSERT_EQ(s.WriteRequestHeader(header), 0);
  ASSERT_EQ(s.PutBlob(&first), 0);
  ASSERT_EQ(s.PutBlob(&second), 0);
  three[0] = 0; // the stream keeps its own copy

  const RpcSegment* main = s.Chain();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->next, nullptr);
  // The empty blob adds no segment.
  EXPECT_EQ(main->next->next, nullptr);
  EXPECT_EQ(main->length, 68u);
  EXPECT_EQ(main->next->length, 3u);
  EXPECT_EQ(Bytes(main->next->bytes, main->next->bytes + 3), (Bytes{7, 8, 9}));
  EXPECT_EQ(Bytes(main->bytes + 52, main->bytes + 68), (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // The server finds the bytes behind the declared body length.
  Bytes wire = SealRequest(s);
  // 68 bytes of main part followed by the 3 bytes of the extra segment.
  ASSERT_EQ(wire.size(), 71u);
  Endpoint server;
  ASSERT_EQ(server.stream->AttachRequest(wire.data(), DWORD(wire.size())), 0);
  UvoRpcRequestHeader in{};
  ASSERT_EQ(server.stream->ReadRequestHeader(in), 0);
  EXPECT_EQ(in.bodyLength, 68u);
  // The second blob starts with a stale length and pointer to show that reading an empty blob
  // overwrites both.
  RpcBlob a{}, b{99, three};
  ASSERT_EQ(server.stream->GetBlob(&a), 0);
  ASSERT_EQ(server.stream->GetBlob(&b), 0);
  EXPECT_EQ(Bytes(a.bytes, a.bytes + a.length), (Bytes{7, 8, 9}));
  EXPECT_EQ(b.length, 0u);
  EXPECT_EQ(b.bytes, nullptr);
}

TEST(RpcStreamBlob, LengthWithoutBytesGives5) {
  Endpoint client;
  ASSERT_EQ(client.stream->BeginMessage(16), 0);
  RpcBlob blob{3, nullptr};
  EXPECT_EQ(client.stream->PutBlob(&blob), RPC_ERR_ILLEGAL_BLOB);
  // The blob is refused before anything is written, so the position has not moved.
  EXPECT_EQ(client.stream->WritePosition(), 0u);
}

TEST(RpcStreamBlob, HexModeConvertsBothWays) {
  Endpoint client(RPC_CHARSET_UTF16, /*hex=*/true);
  CRpcStream& s = *client.stream;
  ASSERT_EQ(s.BeginMessage(64), 0);
  char text[] = "0aFF";
  // In hex mode the length counts bytes, not digits: 2 stands for the four digits 0aFF. PutBlob
  // also changes the caller's struct, which afterwards points at the converted bytes.
  RpcBlob blob{2, reinterpret_cast<BYTE*>(text)};
  ASSERT_EQ(s.PutBlob(&blob), 0);
  EXPECT_NE(blob.bytes, reinterpret_cast<BYTE*>(text)); // pointed at the converted bytes
  EXPECT_EQ(Bytes(blob.bytes, blob.bytes + 2), (Bytes{0x0A, 0xFF}));
  // The segment uses the converted bytes directly, without a second copy.
  EXPECT_EQ(s.Chain()->next->bytes, blob.bytes);

  char bad[] = "0G";
  RpcBlob badBlob{1, reinterpret_cast<BYTE*>(bad)};
  EXPECT_EQ(s.PutBlob(&badBlob), RPC_ERR_PARSE);
  char shortText[] = "0"; // ends before its announced length: stops at the terminator
  RpcBlob shortBlob{4, reinterpret_cast<BYTE*>(shortText)};
  EXPECT_EQ(s.PutBlob(&shortBlob), RPC_ERR_PARSE);

  // Reading hands out upper-case digits; the length stays the byte count.
  Bytes clear = ReplyHeaderBytes(0, 31, 22);
  // The length field sits at 18 to 21 and the declared body ends at 22, which is where the bytes
  // 0A FF are looked up.
  clear.insert(clear.end(), {2, 0, 0, 0, 0x0A, 0xFF});
  Bytes received = Scrambled(clear);
  ASSERT_EQ(s.AttachReply(received.data(), DWORD(received.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(s.ReadReplyHeader(header), 0);
  RpcBlob out{};
  ASSERT_EQ(s.GetBlob(&out), 0);
  EXPECT_EQ(out.length, 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(out.bytes), "0AFF");
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(out.bytes) % 8, 0u);
}

TEST(RpcStreamBlob, EveryTruncationGives33) {
  Endpoint server;
  CRpcStream& out = *server.stream;
  BYTE bytes[40];
  for (int i = 0; i < 40; ++i) bytes[i] = BYTE(i);
  RpcBlob blob{40, bytes};
  ASSERT_EQ(out.BeginMessage(out.ReplyHeaderSize() + out.BlobSize(&blob)), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(out.WriteReplyHeader(header), 0);
  ASSERT_EQ(out.PutBlob(&blob), 0);
  const Bytes full = SealReply(out);
  ASSERT_EQ(full.size(), 18u + 8 + 40);

  Endpoint client;
  // Attaching accepts any cut; the loss shows up when the header or the blob is read. Cuts from 26
  // to 65 hold the header and the whole length area but lack some of the 40 bytes, so there
  // GetBlob has to notice.
  for (DWORD cut = 1; cut <= full.size(); ++cut) {
    Bytes received(full.begin(), full.begin() + cut);
    ASSERT_EQ(client.stream->AttachReply(received.data(), cut), 0);
    UvoRpcReplyHeader in{};
    RpcBlob decoded{};
    int status = client.stream->ReadReplyHeader(in);
    if (status == 0) status = client.stream->GetBlob(&decoded);
    if (cut == full.size()) {
      ASSERT_EQ(status, 0);
      EXPECT_EQ(Bytes(decoded.bytes, decoded.bytes + decoded.length), Bytes(bytes, bytes + 40));
    } else {
      EXPECT_EQ(status, RPC_ERR_PARSE) << "cut " << cut;
      EXPECT_EQ(decoded.bytes, nullptr);
    }
  }

  // A lying length in a complete message: bytes beyond the blob area are refused,
  // also when position + length would wrap around 32 bits.
  for (DWORD lie : {41u, 0xFFFFFFFFu, 0xFFFFFFF0u}) {
    Bytes clear = full;
    // The sealed reply is scrambled, so it has to be made readable before the length at offset 18,
    // right behind the header, can be replaced.
    RpcUnscrambleBytes(clear.data(), DWORD(clear.size()));
    RpcStoreLe32(clear.data() + 18, lie);
    Bytes received = Scrambled(clear);
    ASSERT_EQ(client.stream->AttachReply(received.data(), DWORD(received.size())), 0);
    UvoRpcReplyHeader in{};
    ASSERT_EQ(client.stream->ReadReplyHeader(in), 0);
    RpcBlob decoded{};
    EXPECT_EQ(client.stream->GetBlob(&decoded), RPC_ERR_PARSE) << lie;
  }
}

TEST(RpcStreamBlob, HeapCopiesOutliveTheMessage) {
  Endpoint client(RPC_CHARSET_UTF16, false, /*heap=*/true);
  Bytes clear = ReplyHeaderBytes(0, 31, 26);
  // The bytes are found through the declared body length, 18 + 8 = 26, and not directly behind the
  // four-byte length.
  clear.insert(clear.end(), {3, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7});
  Bytes received = Scrambled(clear);
  ASSERT_EQ(client.stream->AttachReply(received.data(), DWORD(received.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(client.stream->ReadReplyHeader(header), 0);
  RpcBlob blob{};
  ASSERT_EQ(client.stream->GetBlob(&blob), 0);
  // Wiping the received message would show in the blob if it still pointed there. In heap mode the
  // copy belongs to the caller, who releases it with RpcHeapFree.
  std::fill(received.begin(), received.end(), 0);
  EXPECT_EQ(Bytes(blob.bytes, blob.bytes + 3), (Bytes{5, 6, 7}));
  RpcHeapFree(blob.bytes);
}

} // namespace
