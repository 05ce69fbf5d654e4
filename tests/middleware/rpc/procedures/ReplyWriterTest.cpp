// The server's reply written in one pass into the caller's memory, which grows
// (and may move) under it, must carry the bytes of the reply measured first; a
// memory that runs out ends in a status reply, and a reply smaller than the
// last one gives back what it did not use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "middleware/rpc/procedures/ReplyWriter.h"
#include "support/WireTestSupport.h"

namespace zav::rpc {
namespace {

using namespace zav::wire;
using namespace zav::wire::test;
using Bytes = std::vector<BYTE>;

// One wire value as the reply's only output.
class CValueBody final : public IRpcReplyBody {
 public:
  CValueBody(WireTypeId type, const void* value, bool byValue) : m_type(type), m_value(value), m_byValue(byValue) {}
  DWORD Size(CRpcStream& s) const override {
    return m_byValue ? WireBodySize(s, m_type, m_value) : WirePointerSize(s, m_type, m_value);
  }
  int Encode(CRpcStream& s, bool opposite) const override {
    WireEncodeOptions options;
    options.oppositeByteOrder = opposite;
    return m_byValue ? WireEncodeBody(s, m_type, m_value, options) : WireEncodePointer(s, m_type, m_value, options);
  }

 private:
  WireTypeId m_type;
  const void* m_value;
  bool m_byValue;
};

// Memory that never grows in place: every resize takes a new block, copies what
// the old one held and spoils the old one, so that a writer still holding the
// old block writes where the reply is not.
class CMovingMemory final : public IRpcReplyMemory {
 public:
  explicit CMovingMemory(std::size_t refuseAbove = SIZE_MAX) : m_refuseAbove(refuseAbove) {}
  BYTE* Resize(std::size_t size) override {
    if (size > m_refuseAbove) return nullptr;
    auto grown = std::make_unique<Bytes>(size + 8);
    BYTE* bytes = Aligned(*grown);
    if (m_block) {
      std::memcpy(bytes, Aligned(*m_block), std::min(size, m_size));
      std::memset(Aligned(*m_block), 0xEE, m_size);
      m_old.push_back(std::move(m_block));
    }
    m_block = std::move(grown);
    m_size = size;
    return bytes;
  }
  Bytes Held(std::size_t length) const { return Bytes(Aligned(*m_block), Aligned(*m_block) + length); }
  std::size_t Size() const { return m_size; }

 private:
  static BYTE* Aligned(Bytes& block) {
    const auto skew = reinterpret_cast<std::uintptr_t>(block.data()) % 8;
    return block.data() + (skew ? 8 - skew : 0);
  }
  std::size_t m_refuseAbove;
  std::unique_ptr<Bytes> m_block;
  std::vector<std::unique_ptr<Bytes>> m_old;
  std::size_t m_size = 0;
};

TEST(ReplyWriter, GrownReplyCarriesTheBytesOfTheMeasuredOneForEveryWireType) {
  // One server stream for all: each reply starts from the size the last one
  // took, more or less than it needs.
  StreamWithPool server;
  for (std::size_t t = 0; t < kWireTypeCount; ++t) {
    const auto type = static_cast<WireTypeId>(t);
    const WireTypeInfo& info = WireType(type);
    SCOPED_TRACE(info.name);
    const bool byValue = info.access == WireAccess::ByValue;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      CMemPool values;
      values.Create(1 << 16);
      RandomValues random(values, seed * 104729u + static_cast<std::uint32_t>(type));
      const void* value = (seed == 1 && !byValue) ? nullptr : random.Value(type);
      if (byValue && !value) continue;
      const WrittenReply measured = WriteReply(type, value, byValue, Marking::PresenceBytes, Order::Native);
      ASSERT_EQ(measured.status, 0);

      server.pool.Reset();
      CMovingMemory memory;
      const std::size_t length = RpcWriteReply(server.stream, CValueBody(type, value, byValue), {}, memory);
      ASSERT_EQ(length, measured.bytes.size());
      EXPECT_EQ(memory.Held(length), measured.bytes);
    }
  }
}

// A list of hits long enough to move the main part several times.
const _CTrefferListe* ManyHits(CMemPool& pool, int count) {
  _CTrefferListe* first = nullptr;
  _CTrefferListe* last = nullptr;
  for (int i = 0; i < count; ++i) {
    auto* hit = static_cast<_CTrefferListe*>(pool.AllocZero(sizeof(_CTrefferListe), 8));
    const std::u16string title = u"Hamburg, Treffer " + std::u16string(static_cast<std::size_t>(i % 37), u'x');
    auto* text = static_cast<char16_t*>(pool.Alloc(2 * (title.size() + 1), 2));
    std::memcpy(text, title.c_str(), 2 * (title.size() + 1));
    hit->Title = text;
    hit->Relevance = i;
    (last ? last->pNext : first) = hit;
    last = hit;
  }
  return first;
}

TEST(ReplyWriter, MemoryThatRunsOutMidReplyGivesAStatusReply) {
  CMemPool values;
  values.Create(1 << 16);
  const CValueBody body(WireTypeOf<_CTrefferListe>::id, ManyHits(values, 2000), false);
  StreamWithPool server;
  CMovingMemory memory(16 * 1024);
  const std::size_t length = RpcWriteReply(server.stream, body, {}, memory);
  ASSERT_GT(length, 0u);
  Bytes reply = memory.Held(length);
  StreamWithPool client;
  ASSERT_EQ(client.stream.AttachReply(reply.data(), static_cast<DWORD>(reply.size())), 0);
  UvoRpcReplyHeader header{};
  EXPECT_NE(client.stream.ReadReplyHeader(header), 0);
}

TEST(ReplyWriter, SmallReplyAfterALargeOneGivesBackTheRoomItDidNotUse) {
  CMemPool values;
  values.Create(1 << 16);
  StreamWithPool server;
  {
    CMovingMemory large;
    ASSERT_GT(RpcWriteReply(server.stream, CValueBody(WireTypeOf<_CTrefferListe>::id, ManyHits(values, 40000), false), {},
                            large),
              2u << 20);
  }
  server.pool.Reset();
  CMovingMemory small;
  const std::size_t length =
      RpcWriteReply(server.stream, CValueBody(WireTypeOf<_CTrefferListe>::id, ManyHits(values, 3), false), {}, small);
  EXPECT_LT(length, 1024u);
  EXPECT_EQ(small.Size(), length);
}

}  // namespace
}  // namespace zav::rpc
