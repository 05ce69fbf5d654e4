/*
 * Checks how the client stream takes in a reply header. Most tests build the bytes in the clear
 * and pass them to Read, which scrambles them as a server would, attaches them to the stream and
 * parses the header; the last test lets a second stream write the reply. The header has to be read
 * before body values, which follow it directly at byte 18.
 */
#include <climits>

#include <gtest/gtest.h>

#include "RpcTestSupport.h"

using namespace rpctest;

namespace {

struct ReplyCase {
  const char* name;
  Bytes clear;
  int expected;
};

class ReplyHeader : public ::testing::Test {
 protected:
  int Read(const Bytes& clear, UvoRpcReplyHeader* header = nullptr) {
    // Held in the fixture so that the bytes are still there when a test goes on to read body
    // values after Read has returned.
    received = Scrambled(clear);
    EXPECT_EQ(client.stream->AttachReply(received.data(), DWORD(received.size())), 0);
    UvoRpcReplyHeader local{};
    return client.stream->ReadReplyHeader(header ? *header : local);
  }
  Endpoint client;
  Bytes received;
};

// The length must be at least 4, because the status is stored over the first four bytes.
Bytes Status(LONG status, std::size_t length) {
  Bytes b(length, 0);
  RpcStoreLe32(b.data(), static_cast<DWORD>(status));
  return b;
}

TEST_F(ReplyHeader, StatusAndLengthChecks) {
  // A non-zero status needs only its own 4 bytes and comes back negated, 7 as -7. INT_MIN has no
  // positive counterpart in an int and gets a fixed code instead. Status 0 requires all 18 header
  // bytes, and the body length counts them: 18 fits, 19 runs past the data.
  const ReplyCase cases[] = {
      {"4 bytes, status 0", Status(0, 4), RPC_ERR_PARSE},
      {"4 bytes, status 7", Status(7, 4), -7},
      {"status 5 with header", Status(5, 18), -5},
      {"smallest int status", Status(INT_MIN, 4), -RPC_ERR_RETURN_CODE},
      {"17 bytes", Status(0, 17), RPC_ERR_PARSE},
      {"body beyond data", ReplyHeaderBytes(0, 31, 19), RPC_ERR_PARSE},
      {"body within data", ReplyHeaderBytes(0, 31, 18), 0},
      {"body shorter than header", ReplyHeaderBytes(0, 31, 3), 0},
  };
  for (const ReplyCase& c : cases) EXPECT_EQ(Read(c.clear), c.expected) << c.name;
  EXPECT_EQ(client.stream->AttachReply(nullptr, 10), RPC_ERR_ILLEGAL_VALUE);
  BYTE nothing = 0;
  ASSERT_EQ(client.stream->AttachReply(&nothing, 0), 0);
  UvoRpcReplyHeader header{};
  EXPECT_EQ(client.stream->ReadReplyHeader(header), RPC_ERR_PARSE);
}

TEST_F(ReplyHeader, FieldsAreReadLittleEndianWhateverTheFlagsSay) {
  // The flags add up to 0x83. The length 26 lies inside the 30 bytes, so blobs start at 26 while
  // the first body value sits at 18.
  Bytes clear = ReplyHeaderBytes(0x2 | 0x1 | 0x80, 1, 26, -12345);
  clear.resize(30, 0);
  RpcStoreLe32(clear.data() + 18, 0x11223344);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(Read(clear, &header), 0);
  EXPECT_EQ(header.status, 0);
  EXPECT_EQ(header.flags, 0x83u);
  EXPECT_EQ(header.charset, 1);
  EXPECT_EQ(header.bodyLength, 26u);
  EXPECT_EQ(header.serverFigure, -12345);
  CRpcStream& s = *client.stream;
  EXPECT_TRUE(s.Swap());
  EXPECT_TRUE(s.PointerIdDecoding());
  EXPECT_EQ(s.PeerCharset(), 1);
  EXPECT_EQ(s.BlobPosition(), 26u);
  // Body values come as they stand; the swappers turn them afterwards.
  DWORD value = 0;
  ASSERT_EQ(s.GetValue(&value), 0);
  EXPECT_EQ(value, 0x11223344u);
  // The next reply starts clean.
  ASSERT_EQ(Read(ReplyHeaderBytes(0, 31, 18)), 0);
  EXPECT_FALSE(s.Swap());
  EXPECT_FALSE(s.PointerIdDecoding());
}

TEST_F(ReplyHeader, ServerWrittenReplyReadsBack) {
  Endpoint server;
  CRpcStream& out = *server.stream;
  ASSERT_EQ(out.BeginMessage(out.ReplyHeaderSize() + 4), 0);
  UvoRpcReplyHeader written{};
  written.serverFigure = 42;
  ASSERT_EQ(out.WriteReplyHeader(written), 0);
  ASSERT_EQ(out.PutValue<LONG>(-2), 0);
  Bytes wire = SealReply(out);
  // 18 header bytes plus one 4-byte value; the second GetValue at the end therefore finds nothing
  // left.
  ASSERT_EQ(wire.size(), 22u);
  ASSERT_EQ(client.stream->AttachReply(wire.data(), DWORD(wire.size())), 0);
  UvoRpcReplyHeader read{};
  ASSERT_EQ(client.stream->ReadReplyHeader(read), 0);
  EXPECT_EQ(read.serverFigure, 42);
  EXPECT_EQ(read.bodyLength, 22u);
  EXPECT_EQ(read.charset, 31);
  LONG value = 0;
  ASSERT_EQ(client.stream->GetValue(&value), 0);
  EXPECT_EQ(value, -2);
  EXPECT_EQ(client.stream->GetValue(&value), RPC_ERR_PARSE);
}

} // namespace
