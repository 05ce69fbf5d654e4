// Every wire type, written by the server-side engine and read back by the
// client-side one, in both marker modes and both byte orders.
#include <gtest/gtest.h>

#include <tuple>

#include "support/WireTestSupport.h"

namespace zav::wire::test {
namespace {

using Param = std::tuple<Marking, Order>;

// One test per marking and byte order, each over every type: a failure names the
// type and the seed in its trace.
class WireRoundTrip : public ::testing::TestWithParam<Param> {};

std::vector<WireTypeId> AllTypes() {
  std::vector<WireTypeId> types;
  for (std::size_t i = 0; i < kWireTypeCount; ++i) types.push_back(static_cast<WireTypeId>(i));
  return types;
}

void RoundTrip(WireTypeId type, Marking marking, Order order) {
  const WireTypeInfo& info = WireType(type);
  SCOPED_TRACE(info.name);
  const bool byValue = info.access == WireAccess::ByValue;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CMemPool values;
    values.Create(1 << 16);
    RandomValues random(values, seed * 7919u + static_cast<std::uint32_t>(type));
    // Seed 1 of a pointer form sends a null pointer.
    const void* value = (seed == 1 && !byValue) ? nullptr : random.Value(type);
    if (byValue && info.form != WireForm::Record && !value) continue;

    WrittenReply written = WriteReply(type, value, byValue, marking, order);
    ASSERT_EQ(written.status, 0);
    // The size pass is exact, but for the 4 unwritten bytes of every blob length.
    DWORD blobs = 0;
    std::function<void(WireTypeId, const void*)> countBlobs = [&](WireTypeId t, const void* v) {
      const WireTypeInfo& ti = WireType(t);
      std::function<void(const WireTypeInfo&, const unsigned char*)> fields = [&](const WireTypeInfo& fi,
                                                                                  const unsigned char* r) {
        for (std::uint32_t i = 0; i < fi.fieldCount; ++i) {
          const WireFieldInfo& f = fi.fields[i];
          if (f.kind == WireKind::Blob) ++blobs;
          if (f.kind == WireKind::Embed) fields(WireType(f.target), r + f.offset);
          if (f.kind == WireKind::List || f.kind == WireKind::Ptr) countBlobs(f.target, LoadPointer(r + f.offset));
        }
      };
      for (auto* n = static_cast<const unsigned char*>(v); n;) {
        fields(ti, n);
        if (ti.form == WireForm::Record) break;
        if (ti.child) countBlobs(t, LoadPointer(n + ti.child->offset));
        n = static_cast<const unsigned char*>(LoadPointer(n + ti.link->offset));
      }
    };
    countBlobs(type, value);
    EXPECT_EQ(written.measured, written.written + 4 * blobs);

    StreamWithPool client;
    ReadResult read = ReadReply(client, written.bytes, type, byValue);
    ASSERT_EQ(read.status, 0);
    ExpectSameValue(type, value, read.value, info.name);
    EXPECT_EQ(client.stream.Swap(), order == Order::Opposite);
    EXPECT_EQ(client.stream.PointerIdDecoding(), marking == Marking::PointerIds);
  }
}

TEST_P(WireRoundTrip, ReadsBackWhatWasWritten) {
  const auto [marking, order] = GetParam();
  for (WireTypeId type : AllTypes()) RoundTrip(type, marking, order);
}

// Requests go the other way: the client writes (always in its own order, with ids
// only when a record repeats) and the server-side decoder reads them.
class WireRequestRoundTrip : public ::testing::TestWithParam<Marking> {};

void RequestRoundTrip(WireTypeId type, Marking marking, bool byValue) {
  const WireTypeInfo& info = WireType(type);
  SCOPED_TRACE(std::string(info.name) + (byValue ? " by value" : " by pointer"));
  CMemPool values;
  values.Create(1 << 16);
  RandomValues random(values, 4242u + static_cast<std::uint32_t>(type));
  const void* value = random.Value(type);

  StreamWithPool client(RPC_CHARSET_UTF16, marking == Marking::PointerIds);
  CRpcStream& c = client.stream;
  ASSERT_EQ(c.Reset(), 0);
  const DWORD size = CRpcStream::HeaderSize() + (byValue ? WireBodySize(c, type, value) : WirePointerSize(c, type, value));
  ASSERT_EQ(c.BeginMessage(size), 0);
  UvoRpcRequestHeader header{};
  header.type = 1;
  header.procedure = 7;
  ASSERT_EQ(c.WriteRequestHeader(header), 0);
  ASSERT_EQ(byValue ? WireEncodeBody(c, type, value) : WireEncodePointer(c, type, value), 0);
  ASSERT_EQ(RpcSealRequest(const_cast<RpcSegment*>(c.Chain())), 0);
  std::vector<BYTE> request = Flatten(c.Chain());

  StreamWithPool server;
  CRpcStream& s = server.stream;
  ASSERT_EQ(s.AttachRequest(request.data(), static_cast<DWORD>(request.size())), 0);
  UvoRpcRequestHeader read{};
  ASSERT_EQ(s.ReadRequestHeader(read), 0);
  void* decoded = nullptr;
  std::vector<unsigned char> storage(info.size);
  if (byValue) {
    decoded = storage.data();
    ASSERT_EQ(WireDecodeBody(s, type, decoded), 0);
  } else {
    ASSERT_EQ(WireDecodePointer(s, type, &decoded), 0);
  }
  ExpectSameValue(type, value, decoded, info.name);
}

TEST_P(WireRequestRoundTrip, ServerReadsRequest) {
  // Every type in the form it travels in; those with pointer forms also by value
  // (a list argument passed by value: its first node, always present).
  for (WireTypeId type : AllTypes()) {
    RequestRoundTrip(type, GetParam(), true);
    if (WireType(type).access == WireAccess::ByPointer) RequestRoundTrip(type, GetParam(), false);
  }
}

std::string Name(const ::testing::TestParamInfo<Param>& p) {
  const auto [marking, order] = p.param;
  return std::string(marking == Marking::PointerIds ? "Ids" : "Bytes") + (order == Order::Opposite ? "_Opposite" : "_Native");
}

INSTANTIATE_TEST_SUITE_P(AllTypes, WireRoundTrip,
                         ::testing::Combine(::testing::Values(Marking::PresenceBytes, Marking::PointerIds),
                                            ::testing::Values(Order::Native, Order::Opposite)),
                         Name);

INSTANTIATE_TEST_SUITE_P(AllTypes, WireRequestRoundTrip,
                         ::testing::Values(Marking::PresenceBytes, Marking::PointerIds),
                         [](const auto& p) { return p.param == Marking::PointerIds ? "IdOption" : "Bytes"; });

}  // namespace
}  // namespace zav::wire::test
