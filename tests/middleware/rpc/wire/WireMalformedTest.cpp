// Replies come from the network: cut, corrupted and hostile ones must end in a
// status, never in a crash, a cycle or a wild record.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "support/WireTestSupport.h"

namespace zav::wire::test {
namespace {

using Bytes = std::vector<BYTE>;

struct Output {
  WireTypeId type;
  const void* value;
};

// A server reply with several outputs (pointer forms), in plain (unscrambled) bytes.
Bytes PlainReply(const std::vector<Output>& outputs, Marking marking) {
  StreamWithPool server(RPC_CHARSET_UTF16, marking == Marking::PointerIds);
  CRpcStream& s = server.stream;
  s.Reset();
  DWORD size = CRpcStream::ReplyHeaderSize();
  for (const Output& o : outputs) size += WirePointerSize(s, o.type, o.value);
  if (marking == Marking::PointerIds) {
    EXPECT_EQ(WireForcePointerIds(s), 0);
  }
  EXPECT_EQ(s.BeginMessage(size), 0);
  UvoRpcReplyHeader header{};
  EXPECT_EQ(s.WriteReplyHeader(header), 0);
  for (const Output& o : outputs) EXPECT_EQ(WireEncodePointer(s, o.type, o.value), 0);
  EXPECT_EQ(s.WritePosition(), size);
  return Bytes(s.Message(), s.Message() + size);
}

// Seals a plain reply (with the body length set to what is there) and decodes its
// outputs in order like a proxy; returns the first failure.
// One client serves many replies, as in a client's life (its pool emptied per call).
int DecodeOutputs(StreamWithPool& client, Bytes plain, const std::vector<WireTypeId>& types) {
  RpcStoreLe32(plain.data() + 10, static_cast<DWORD>(plain.size()));
  RpcScrambleBytes(plain.data(), static_cast<DWORD>(plain.size()));
  client.pool.Reset();
  if (client.stream.AttachReply(plain.data(), static_cast<DWORD>(plain.size()))) return -1;
  UvoRpcReplyHeader header{};
  if (const int status = client.stream.ReadReplyHeader(header)) return status;
  std::vector<void*> values(types.size(), nullptr);
  for (std::size_t i = 0; i < types.size(); ++i) {
    const int status = WireDecodePointer(client.stream, types[i], &values[i]);
    // Whatever was decoded, also after a failure, holds no wild pointer.
    TouchEverything(types[i], values[i]);
    if (status) return status;
  }
  if (client.stream.Swap()) {
    CWireSwapPass pass;
    for (std::size_t i = 0; i < types.size(); ++i) pass.SwapPointer(types[i], values[i]);
  }
  return 0;
}

// A hit list of several hits with attributes, attachments and grouped hits.
void* SomeHits(CMemPool& pool, std::uint32_t seed) {
  for (std::uint32_t s = seed;; ++s) {
    RandomValues random(pool, s);
    void* hits = random.Value(WireTypeId::_CTrefferListe);
    if (static_cast<_CTrefferListe*>(hits)->pNext) return hits;
  }
}

_CErrorStatus* OkStatus(CMemPool& pool) {
  auto* status = static_cast<_CErrorStatus*>(pool.AllocZero(sizeof(_CErrorStatus), 8));
  status->Text1 = pool.WcsDup(u"Ok");
  return status;
}

class WireTruncation : public ::testing::TestWithParam<Marking> {};

TEST_P(WireTruncation, EveryCutOfAHitListOrTheLargestTemplateGives33) {
  CMemPool pool;
  pool.Create(1 << 16);
  RandomValues random(pool, 77);
  const std::vector<std::vector<Output>> replies = {
      {{WireTypeId::_CTrefferListe, SomeHits(pool, 5)}, {WireTypeId::_CErrorStatus, OkStatus(pool)}},
      {{WireTypeId::_CSuchvorlageQivArtikel, random.Record(WireTypeId::_CSuchvorlageQivArtikel)},
       {WireTypeId::_CErrorStatus, OkStatus(pool)}}};
  for (const auto& outputs : replies) {
    const std::vector<WireTypeId> types = {outputs[0].type, outputs[1].type};
    const Bytes full = PlainReply(outputs, GetParam());
    StreamWithPool client;
    ASSERT_EQ(DecodeOutputs(client, full, types), 0);
    for (std::size_t cut = CRpcStream::ReplyHeaderSize(); cut < full.size(); ++cut) {
      const Bytes shorter(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
      ASSERT_EQ(DecodeOutputs(client, shorter, types), RPC_ERR_PARSE) << WireType(types[0]).name << " cut at " << cut;
    }
  }
}

TEST_P(WireTruncation, FlippedBytesGiveAStatusNeverACrash) {
  CMemPool pool;
  pool.Create(1 << 16);
  const std::vector<Output> outputs = {{WireTypeId::_CTrefferListe, SomeHits(pool, 11)},
                                       {WireTypeId::_CErrorStatus, OkStatus(pool)}};
  const std::vector<WireTypeId> types = {outputs[0].type, outputs[1].type};
  const Bytes full = PlainReply(outputs, GetParam());
  std::mt19937 rng(20261217);
  StreamWithPool client;
  int failures = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes corrupt = full;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) {
      const std::size_t at = 5 + rng() % (corrupt.size() - 5);  // flags byte included
      corrupt[at] ^= static_cast<BYTE>(1u << (rng() % 8));
    }
    if (DecodeOutputs(client, corrupt, types) != 0) ++failures;
  }
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(BothMarkings, WireTruncation,
                         ::testing::Values(Marking::PresenceBytes, Marking::PointerIds),
                         [](const auto& p) { return p.param == Marking::PointerIds ? "Ids" : "Bytes"; });

// Hand-made bodies in pointer-id mode (8-bit texts).
// The decoded value lives in the client's pool and the reply buffer.
struct HandDecode {
  StreamWithPool client{RPC_CHARSET_ISO8859_1};
  Bytes reply;
};

int DecodeHandIds(const Bytes& body, WireTypeId type, void** value = nullptr, HandDecode* keep = nullptr) {
  HandDecode local;
  HandDecode& d = keep ? *keep : local;
  StreamWithPool& client = d.client;
  Bytes& reply = d.reply;
  reply = HandReply(body, zav::rpc::kFlagPointerIds, RPC_CHARSET_ISO8859_1);
  EXPECT_EQ(client.stream.AttachReply(reply.data(), static_cast<DWORD>(reply.size())), 0);
  UvoRpcReplyHeader header{};
  EXPECT_EQ(client.stream.ReadReplyHeader(header), 0);
  void* decoded = nullptr;
  const int status = WireDecodePointer(client.stream, type, &decoded);
  if (value) *value = decoded;
  return status;
}

Bytes Id(DWORD id) { return {BYTE(id), BYTE(id >> 8), BYTE(id >> 16), BYTE(id >> 24)}; }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(WireHostile, IdReusedForAnotherTypeIs33) {
  // A category whose entity list claims the id of its cluster list.
  const Bytes body = Join({Id(1), {0x00, 0x00}, Id(0),                       // category: two null texts, number
                           Id(2), {0x00}, Id(0), {0x00, 0x00}, Id(0), Id(0),  // cluster list under id 2
                           Id(2)});                                          // entity list: id 2 again
  EXPECT_EQ(DecodeHandIds(body, WireTypeId::_CCategoryList), RPC_ERR_PARSE);
}

TEST(WireHostile, CyclesAre33) {
  // A list whose link names its own first node; one that runs back two nodes on.
  EXPECT_EQ(DecodeHandIds(Join({Id(1), {0x02, 'a', 0x00}, Id(1)}), WireTypeId::_CTextList), RPC_ERR_PARSE);
  EXPECT_EQ(DecodeHandIds(Join({Id(1), {0x00}, Id(2), {0x00}, Id(1)}), WireTypeId::_CTextList), RPC_ERR_PARSE);
  // A tree node that is its own child.
  EXPECT_EQ(DecodeHandIds(Join({Id(1), {0x00, 0x00, 0x00}, Id(1)}), WireTypeId::_CKeywordTree), RPC_ERR_PARSE);
}

TEST(WireHostile, SharedTailIsAccepted) {
  // Node A (id 1) has the chain B (2) -> C (3) as children; its sibling D (4) has C as child.
  const Bytes body = Join({Id(1), {0x00, 0x00, 0x00},               // A
                           Id(2), {0x02, 'b', 0x00, 0x00, 0x00}, Id(0),  // B, no children
                           Id(3), {0x02, 'c', 0x00, 0x00, 0x00}, Id(0), Id(0),  // C, no children, end
                           Id(4), {0x02, 'd', 0x00, 0x00, 0x00},         // D
                           Id(3),                                        // D's child: C again
                           Id(0)});                                      // end of the top chain
  void* value = nullptr;
  HandDecode keep;
  ASSERT_EQ(DecodeHandIds(body, WireTypeId::_CKeywordTree, &value, &keep), 0);
  auto* a = static_cast<_CKeywordTree*>(value);
  ASSERT_TRUE(a && a->pChild && a->pNext);
  EXPECT_EQ(a->pNext->pChild, a->pChild->pNext);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a->pNext->pChild->Text1.Get())), "c");

}

TEST(WireHostile, SharedRecordIsSwappedOnce) {
  // Two clusters share one time-slice list (id 2); the reply is in the other order.
  const Bytes body = Join({Id(1), {0x00}, {0, 0, 0, 7}, {0, 3},       // cluster 1
                           Id(2), {0x00}, {0, 0, 0, 1}, Id(0),        // its time slices
                           Id(3), {0x00}, {0, 0, 0, 8}, {0, 4}, Id(2), // cluster 2, the same slices
                           Id(0)});
  StreamWithPool client(RPC_CHARSET_ISO8859_1);
  Bytes reply = HandReply(body, zav::rpc::kFlagPointerIds | zav::rpc::kFlagOppositeByteOrder, RPC_CHARSET_ISO8859_1);
  ASSERT_EQ(client.stream.AttachReply(reply.data(), static_cast<DWORD>(reply.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(client.stream.ReadReplyHeader(header), 0);
  _CClusterList* clusters = nullptr;
  ASSERT_EQ(WireDecodePointer(client.stream, &clusters), 0);
  ASSERT_TRUE(client.stream.Swap());
  CWireSwapPass pass;
  pass.SwapPointer(WireTypeId::_CClusterList, clusters);
  pass.SwapPointer(WireTypeId::_CClusterList, clusters);  // a second output naming the same list
  ASSERT_NE(clusters->pNext, nullptr);
  EXPECT_EQ(clusters->Number1, 7u);
  EXPECT_EQ(clusters->Number2, 3);
  EXPECT_EQ(clusters->pNext->Number1, 8u);
  EXPECT_EQ(clusters->pNext->TimeSlices, clusters->TimeSlices);
  EXPECT_EQ(clusters->TimeSlices->Number, 1u);
}

TEST(WireHostile, DepthBombIs33) {
  for (bool ids : {false, true}) {
    Bytes body;
    for (DWORD level = 1; level <= 5000; ++level) {
      if (ids) {
        const Bytes id = Id(level);
        body.insert(body.end(), id.begin(), id.end());
      } else {
        body.push_back(0x01);
      }
      body.insert(body.end(), {0x00, 0x00, 0x00});  // three null texts, then the child marker
    }
    StreamWithPool client(RPC_CHARSET_ISO8859_1);
    Bytes reply = HandReply(body, ids ? zav::rpc::kFlagPointerIds : 0, RPC_CHARSET_ISO8859_1);
    ASSERT_EQ(client.stream.AttachReply(reply.data(), static_cast<DWORD>(reply.size())), 0);
    UvoRpcReplyHeader header{};
    ASSERT_EQ(client.stream.ReadReplyHeader(header), 0);
    void* tree = nullptr;
    EXPECT_EQ(WireDecodePointer(client.stream, WireTypeId::_CKeywordTree, &tree), RPC_ERR_PARSE) << ids;
  }
}

// Keyword tree nodes with null texts, under fresh ids from `next`.
struct TreeIds {
  DWORD next = 1;
  DWORD Node(Bytes& body) {
    const DWORD id = next++;
    const Bytes bytes = Join({Id(id), {0x00, 0x00, 0x00}});
    body.insert(body.end(), bytes.begin(), bytes.end());
    return id;
  }
  // `levels` nodes, each the only child of the one before; the deepest one's child
  // marker is `deepestChild`. Returns the id of the first.
  DWORD Nest(Bytes& body, int levels, const Bytes& deepestChild) {
    const DWORD first = next;
    for (int i = 0; i < levels; ++i) Node(body);
    body.insert(body.end(), deepestChild.begin(), deepestChild.end());
    for (int i = 0; i < levels; ++i) {
      const Bytes end = Id(0);  // each node's link, from the deepest up
      body.insert(body.end(), end.begin(), end.end());
    }
    return first;
  }
};

TEST(WireHostile, SharedRecordsCountWhereTheyAreMet) {
  // Two top nodes, each with a chain of nested children; the deepest child of the
  // second names the first's nest again. A walker descends through both nests.
  for (const auto& [levels, expected] : {std::pair{30, RPC_OK}, std::pair{60, RPC_ERR_PARSE}}) {
    Bytes body;
    TreeIds ids;
    ids.Node(body);                                     // top node 1 (level 1)
    const DWORD shared = ids.Nest(body, levels, Id(0));  // its nest: levels 2 ..
    ids.Node(body);                                     // top node 2 (the link of node 1)
    ids.Nest(body, levels, Id(shared));                 // its nest, ending in the first nest again
    body.insert(body.end(), {0, 0, 0, 0});              // end of the top chain
    EXPECT_EQ(DecodeHandIds(body, WireTypeId::_CKeywordTree), expected) << levels;
  }
}

TEST(WireHostile, DiamondsThatUnfoldExponentiallyAre33) {
  // Level k is the chain A_k, B_k; both have level k - 1 as children (B_k by its id).
  // Forty levels are a few hundred bytes, but 2^41 records to whoever walks them.
  TreeIds ids;
  std::function<DWORD(Bytes&, int)> level = [&](Bytes& body, int k) {
    const DWORD a = ids.Node(body);
    const DWORD below = k > 1 ? level(body, k - 1) : 0;
    if (k == 1) body.insert(body.end(), {0, 0, 0, 0});
    ids.Node(body);
    const Bytes child = Id(below);
    body.insert(body.end(), child.begin(), child.end());
    body.insert(body.end(), {0, 0, 0, 0});  // B_k ends the chain
    return a;
  };
  Bytes small, large;
  level(small, 8);  // 2^9 records unfolded: fine
  ids = TreeIds{};
  level(large, 40);
  EXPECT_EQ(DecodeHandIds(small, WireTypeId::_CKeywordTree), RPC_OK);
  EXPECT_EQ(DecodeHandIds(large, WireTypeId::_CKeywordTree), RPC_ERR_PARSE);
}

TEST(WireHostile, IdsChosenToCollideAre33) {
  // A text list of null texts whose ids all fall into one bucket of the pointer
  // table would make every lookup walk all earlier ones; numbered 1, 2, 3 ... the
  // same list decodes.
  for (const auto& [step, expected] : {std::pair{1u, RPC_OK}, std::pair{CRpcStream::kPointerBuckets, RPC_ERR_PARSE}}) {
    Bytes body;
    for (DWORD k = 0; k < 200; ++k) body = Join({body, Id(1 + k * step), {0x00}});
    body = Join({body, Id(0)});
    EXPECT_EQ(DecodeHandIds(body, WireTypeId::_CTextList), expected) << step;
  }
}

TEST(WireHostile, NestingWithinTheBoundDecodes) {
  Bytes body;
  const int levels = kWireMaxDepth - 1;
  for (int level = 0; level < levels; ++level) body.insert(body.end(), {0x01, 0x00, 0x00, 0x00});
  body.insert(body.end(), {0x00});                   // the deepest node has no child
  body.insert(body.end(), static_cast<std::size_t>(levels), 0x00);  // every link ends its chain
  StreamWithPool client(RPC_CHARSET_ISO8859_1);
  Bytes reply = HandReply(body, 0, RPC_CHARSET_ISO8859_1);
  ASSERT_EQ(client.stream.AttachReply(reply.data(), static_cast<DWORD>(reply.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(client.stream.ReadReplyHeader(header), 0);
  void* tree = nullptr;
  EXPECT_EQ(WireDecodePointer(client.stream, WireTypeId::_CKeywordTree, &tree), 0);
}

TEST(WireHostile, FailedDecodeLeavesLaterFieldsNull) {
  // An error status cut inside its second text: the record exists, that text is null.
  StreamWithPool client(RPC_CHARSET_ISO8859_1);
  Bytes reply = HandReply({0x01, 0x05, 0x00, 0x02, 'x', 0x00, 0x09, 'y'}, 0, RPC_CHARSET_ISO8859_1);
  ASSERT_EQ(client.stream.AttachReply(reply.data(), static_cast<DWORD>(reply.size())), 0);
  UvoRpcReplyHeader header{};
  ASSERT_EQ(client.stream.ReadReplyHeader(header), 0);
  _CErrorStatus* status = nullptr;
  EXPECT_EQ(WireDecodePointer(client.stream, &status), RPC_ERR_PARSE);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Code, 5);
  EXPECT_EQ(status->Text2, nullptr);
}

TEST(WireHostile, EncoderNeverWritesPastTheMeasuredMainPart) {
  CMemPool pool;
  pool.Create(1 << 16);
  void* hits = SomeHits(pool, 3);
  for (bool ids : {false, true}) {
    StreamWithPool w(RPC_CHARSET_UTF16, ids);
    w.stream.Reset();
    const DWORD size = WirePointerSize(w.stream, WireTypeId::_CTrefferListe, hits);
    if (ids) {
      ASSERT_EQ(WireForcePointerIds(w.stream), 0);
    }
    ASSERT_EQ(w.stream.BeginMessage(size - 3), 0);
    EXPECT_EQ(WireEncodePointer(w.stream, WireTypeId::_CTrefferListe, hits), RPC_ERR_NO_MEMORY);
    EXPECT_LE(w.stream.WritePosition(), size - 3);
  }
}

}  // namespace
}  // namespace zav::wire::test
