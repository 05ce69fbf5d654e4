/*
 * Exercises the table that gives records numbers, so that a record reached twice travels once. On
 * the sending side PointerId maps an address to an id, first while the message is sized and again
 * while it is encoded; BeginMessage separates the two passes and settles whether ids are used. On
 * the receiving side ObjectForId maps an id back to a record. Both answer 0 for something new,
 * whose contents must follow, and RPC_DONE when nothing more is to be coded. Table and records
 * draw on the stream's pool, so both can run out of memory.
 */
#include <gtest/gtest.h>

#include "RpcTestSupport.h"
#include "middleware/rpc/message/RpcProtocol.h"

using namespace rpctest;

namespace {

struct Node {
  std::int32_t value;
  Node* next;
};

// Recomputes a bucket from the bytes the hash is expected to take in, after zero bytes have been
// replaced.
DWORD ExpectedBucket(std::initializer_list<BYTE> head) {
  std::uint32_t v = zav::rpc::kPointerHashSeed;
  for (BYTE b : head) v = zav::rpc::ChecksumStep(v, b);
  return v % CRpcStream::kPointerBuckets;
}

TEST(RpcPointerTable, BucketsOfRecordsAndIds) {
  EXPECT_EQ(CRpcStream::IdBucket(1), 1u);
  EXPECT_EQ(CRpcStream::IdBucket(100000), 9u);
  const BYTE zero[8] = {};
  // Zero bytes are replaced by 13, 42, 71 and 100, rising by 29. Four values for an eight-byte
  // array show that only the first four bytes count.
  EXPECT_EQ(CRpcStream::RecordBucket(zero), ExpectedBucket({13, 42, 71, 100}));
  const BYTE mixed[4] = {0, 5, 0, 0};
  // The replacement advances per zero met, not per position: the zero at index 2 is the second one
  // and gets 42, not 71.
  EXPECT_EQ(CRpcStream::RecordBucket(mixed), ExpectedBucket({13, 5, 42, 71}));
  const BYTE high[4] = {0x80, 0, 0xFF, 0};
  EXPECT_EQ(CRpcStream::RecordBucket(high), ExpectedBucket({0x80, 13, 0xFF, 42}));
}

TEST(RpcPointerTable, RequestSideNumbersRecordsAndSpotsRepeats) {
  Endpoint client(RPC_CHARSET_UTF16, false, false, /*ids=*/true);
  CRpcStream& s = *client.stream;
  Node a{7, nullptr}, b{7, nullptr}; // same head bytes: same bucket, told apart by address
  ASSERT_EQ(CRpcStream::RecordBucket(&a), CRpcStream::RecordBucket(&b));
  DWORD id = 99;
  // Null counts as done at once and takes id 0, so real records start at 1.
  EXPECT_EQ(s.PointerId(nullptr, &id), RPC_DONE);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(s.PointerId(&a, &id), 0);
  EXPECT_EQ(id, 1u);
  EXPECT_FALSE(s.RepeatSeen());
  EXPECT_EQ(s.PointerId(&b, &id), 0);
  EXPECT_EQ(id, 2u);
  EXPECT_EQ(s.PointerId(&a, &id), RPC_DONE);
  EXPECT_EQ(id, 1u);
  EXPECT_TRUE(s.RepeatSeen());
}

// Size pass and encoding pass of a request whose second argument repeats the first.
TEST(RpcPointerTable, RepeatKeepsIdsForTheMessage) {
  Endpoint client(RPC_CHARSET_UTF16, false, false, /*ids=*/true);
  CRpcStream& s = *client.stream;
  Node shared{5, nullptr};
  DWORD id = 0;
  ASSERT_EQ(s.PointerId(&shared, &id), 0);        // size pass, first argument
  ASSERT_EQ(s.PointerId(&shared, &id), RPC_DONE); // size pass, second argument
  // Room for id and value of the first argument, then only an id for the second. Starting the
  // message also restarts the numbering, and since the size pass saw a repeat, ids stay on.
  ASSERT_EQ(s.BeginMessage(s.HeaderSize() + 4 + 4 + 4), 0);
  EXPECT_TRUE(s.PointerIdMode());
  UvoRpcRequestHeader header = RequestHeader();
  ASSERT_EQ(s.WriteRequestHeader(header), 0);
  EXPECT_EQ(header.flags, 1u);
  ASSERT_EQ(s.PointerId(&shared, &id), 0); // the encoding pass hands out id 1 again
  EXPECT_EQ(id, 1u);
  ASSERT_EQ(s.PutValue(id), 0);
  ASSERT_EQ(s.PutValue<std::int32_t>(shared.value), 0);
  ASSERT_EQ(s.PointerId(&shared, &id), RPC_DONE);
  EXPECT_EQ(id, 1u);
  ASSERT_EQ(s.PutValue(id), 0);
  EXPECT_EQ(s.Message()[5], 1); // flags bit 0 on the wire
}

TEST(RpcPointerTable, WithoutRepeatTheMessageGoesWithPresenceBytes) {
  Endpoint client(RPC_CHARSET_UTF16, false, false, /*ids=*/true);
  CRpcStream& s = *client.stream;
  Node one{1, nullptr};
  DWORD id = 0;
  ASSERT_EQ(s.PointerId(&one, &id), 0);
  ASSERT_EQ(s.BeginMessage(s.HeaderSize() + 4 + 4), 0);
  // No record came up twice while sizing, so ids would gain nothing and the mode is off once the
  // message has begun.
  EXPECT_FALSE(s.PointerIdMode());
  UvoRpcRequestHeader header = RequestHeader();
  ASSERT_EQ(s.WriteRequestHeader(header), 0);
  EXPECT_EQ(header.flags, 0u);
  EXPECT_EQ(s.Message()[5], 0);
  // The next call is sized with ids again.
  ASSERT_EQ(s.Reset(), 0);
  EXPECT_TRUE(s.PointerIdMode());
  ASSERT_EQ(s.PointerId(&one, &id), 0);
  EXPECT_EQ(id, 1u);
}

TEST(RpcPointerTable, ReplyIdsLinkToEarlierRecords) {
  Endpoint client;
  CRpcStream& s = *client.stream;
  // Ids 1, 2, 1: two records, the third marker links to the first.
  Bytes clear = ReplyHeaderBytes(1, 31, 18);
  for (DWORD id : {1u, 2u, 1u}) {
    clear.resize(clear.size() + 4);
    RpcStoreLe32(clear.data() + clear.size() - 4, id);
  }
  Bytes received = Scrambled(clear);
  ASSERT_EQ(s.AttachReply(received.data(), DWORD(received.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(s.ReadReplyHeader(header), 0);
  ASSERT_TRUE(s.PointerIdDecoding());
  void* records[3] = {};
  // The first sight of an id gives a fresh record to fill; the second 1 gives RPC_DONE and the
  // address handed out before.
  const int expected[3] = {0, 0, RPC_DONE};
  for (int i = 0; i < 3; ++i) {
    DWORD id = 0;
    ASSERT_EQ(s.GetValue(&id), 0);
    EXPECT_EQ(s.ObjectForId(id, sizeof(Node), 8, &records[i]), expected[i]);
    ASSERT_NE(records[i], nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(records[i]) % 8, 0u);
  }
  EXPECT_NE(records[0], records[1]);
  EXPECT_EQ(records[2], records[0]);

  void* none = &s;
  EXPECT_EQ(s.ObjectForId(0, sizeof(Node), 8, &none), RPC_DONE);
  EXPECT_EQ(none, nullptr);
  // One id naming records of another kind is a malformed reply.
  void* other = nullptr;
  // Id 1 is already bound to a record of Node's size. Asking with another size, or with another
  // value in the last argument, is refused and leaves the pointer null; otherwise two types would
  // share one block of memory.
  EXPECT_EQ(s.ObjectForId(1, sizeof(Node) + 8, 8, &other), RPC_ERR_PARSE);
  EXPECT_EQ(s.ObjectForId(1, sizeof(Node), 8, &other, 17), RPC_ERR_PARSE);
  EXPECT_EQ(other, nullptr);

  // The table does not carry ids into the next reply.
  ASSERT_EQ(s.AttachReply(received.data(), 0), 0);
  void* fresh = nullptr;
  // 0 instead of RPC_DONE: attaching a reply, even one of length 0, has forgotten the old id 1.
  EXPECT_EQ(s.ObjectForId(1, sizeof(Node), 8, &fresh), 0);
}

TEST(RpcPointerTable, ExhaustedPoolGives15) {
  CMemPool tiny;
  ASSERT_TRUE(tiny.CreateEx(256, 0, 0, 8));
  CRpcStream s;
  ASSERT_EQ(s.Attach(&tiny, RpcStreamOptions{}), 0);
  void* record = nullptr;
  int status = 0;
  DWORD id = 1;
  // 256 bytes hold at most four records of 64, so the loop ends on the failure long before its
  // bound.
  for (; status == 0 && id < 100; ++id) status = s.ObjectForId(id, 64, 8, &record);
  EXPECT_EQ(status, RPC_ERR_NO_MEMORY);
  Node nodes[40] = {};
  status = 0;
  // The nodes live on the stack, so here it is the table's own entries that use up what is left of
  // the pool.
  for (int i = 0; status == 0 && i < 40; ++i) {
    DWORD out = 0;
    status = s.PointerId(&nodes[i], &out);
  }
  EXPECT_EQ(status, RPC_ERR_NO_MEMORY);
}

} // namespace
