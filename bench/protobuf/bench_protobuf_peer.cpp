// The Protocol Buffers peer of the codec benchmarks: the same hit list, encoded
// (size and serialisation into a buffer) and decoded into an arena. Linked into
// bench_wire_codec, so that one run prints both sides.
#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "middleware/rpc/procedures/ReplyWriter.h"

#include "HitListFixture.h"
#include "hit_list.pb.h"

using namespace zav::wire;
using namespace zav::bench;

namespace {

std::string Utf16Bytes(const char16_t* text) {
  return std::string(reinterpret_cast<const char*>(text), 2 * std::char_traits<char16_t>::length(text));
}

// The same records as our wire list, text for text.
void CopyHits(const _CTrefferListe* hit, google::protobuf::RepeatedPtrField<zavbench::Hit>* out) {
  for (; hit; hit = hit->pNext) {
    zavbench::Hit* h = out->Add();
    if (hit->Title) h->set_title(Utf16Bytes(hit->Title));
    if (hit->Preview2) h->set_preview2(Utf16Bytes(hit->Preview2));
    if (hit->Preview3) h->set_preview3(Utf16Bytes(hit->Preview3));
    for (const _CTextList* a = hit->Attributes; a; a = a->pNext) h->add_attributes(Utf16Bytes(a->Text));
    h->set_hit_type(hit->HitType);
    h->set_relevance(hit->Relevance);
    h->set_read(hit->Read != 0);
    for (const _CTextList* m = hit->MutationNames; m; m = m->pNext) h->add_mutation_names(Utf16Bytes(m->Text));
    CopyHits(hit->pChild, h->mutable_children());
  }
}

zavbench::HitList MakeList(std::int64_t count) {
  BenchStream values;
  zavbench::HitList list;
  CopyHits(MakeHits(values.pool, count), list.mutable_hits());
  return list;
}

void BM_Protobuf_Encode(benchmark::State& state) {
  const zavbench::HitList list = MakeList(state.range(0));
  std::vector<char> buffer(list.ByteSizeLong());
  for (auto _ : state) {
    // Measures, then writes: the same two passes as our encoder.
    if (!list.SerializeToArray(buffer.data(), static_cast<int>(buffer.size()))) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(buffer.size()));
}

void BM_Protobuf_ArenaDecode(benchmark::State& state) {
  std::string encoded;
  MakeList(state.range(0)).SerializeToString(&encoded);
  std::uint64_t arenaBytes = 0;
  for (auto _ : state) {
    google::protobuf::Arena arena;
    auto* list = google::protobuf::Arena::CreateMessage<zavbench::HitList>(&arena);
    if (!list->ParseFromArray(encoded.data(), static_cast<int>(encoded.size()))) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(list);
    arenaBytes = arena.SpaceAllocated();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(encoded.size()));
  state.counters["heap/msg"] = double(arenaBytes) / double(encoded.size());
}

// Our path and the peer's side by side in every round, each timed on its own,
// the order turned every round: whatever else the machine runs slows both alike,
// so the ratio holds on a loaded machine where the absolute times do not.
// "ratio" is the peer's time over ours (above 1: ours is faster). `prepare`
// runs before each round, untimed.
template <typename Prepare, typename Ours, typename Peer>
void SideBySide(benchmark::State& state, Prepare&& prepare, Ours&& ours, Peer&& peer) {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0;
  double peerSeconds = 0;
  bool oursFirst = true;
  auto timed = [](auto& run, double& seconds) {
    const auto start = Clock::now();
    run();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    seconds += took;
    return took;
  };
  for (auto _ : state) {
    prepare();
    double took = 0;
    if (oursFirst) {
      took = timed(ours, oursSeconds);
      timed(peer, peerSeconds);
    } else {
      timed(peer, peerSeconds);
      took = timed(ours, oursSeconds);
    }
    oursFirst = !oursFirst;
    state.SetIterationTime(took);
  }
  const double rounds = double(state.iterations());
  state.counters["ours_us"] = 1e6 * oursSeconds / rounds;
  state.counters["peer_us"] = 1e6 * peerSeconds / rounds;
  state.counters["ratio"] = oursSeconds > 0 ? peerSeconds / oursSeconds : 0;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The sender: encoding in one pass and scrambling beside the peer's size and
// serialisation.
void BM_Peer_RequestPath(benchmark::State& state) {
  RequestPathRound round(state.range(0));
  const zavbench::HitList list = MakeList(state.range(0));
  std::vector<char> buffer(list.ByteSizeLong());
  SideBySide(
      state, [] {},
      [&] {
        if (round.Run()) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(round.Message());
      },
      [&] {
        if (!list.SerializeToArray(buffer.data(), static_cast<int>(buffer.size()))) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
      });
}

// A block of the C heap, as the server's HTTP answer is written into.
class CHeapReplyMemory final : public zav::rpc::IRpcReplyMemory {
 public:
  BYTE* Resize(std::size_t size) override {
    void* grown = std::realloc(m_bytes.get(), size ? size : 1);
    if (!grown) return nullptr;
    (void)m_bytes.release();
    m_bytes.reset(grown);
    return static_cast<BYTE*>(grown);
  }
  const void* Bytes() const { return m_bytes.get(); }

 private:
  struct Free {
    void operator()(void* bytes) const noexcept { std::free(bytes); }
  };
  std::unique_ptr<void, Free> m_bytes;
};

// A reply carrying the hit list.
class CHitListReply final : public zav::rpc::IRpcReplyBody {
 public:
  explicit CHitListReply(const _CTrefferListe* hits) : m_hits(hits) {}
  DWORD Size(CRpcStream& stream) const override { return WirePointerSize(stream, m_hits); }
  int Encode(CRpcStream& stream, bool) const override { return WireEncodePointer(stream, m_hits); }

 private:
  const _CTrefferListe* m_hits;
};

// The server's reply: the writer every procedure's reply goes through, into a
// fresh heap block as an HTTP answer is, beside the peer's size and serialisation.
void BM_Peer_ServerReply(benchmark::State& state) {
  BenchStream values;
  const CHitListReply body(MakeHits(values.pool, state.range(0)));
  CMemPool pool;
  pool.Create(1 << 20);
  CRpcStream stream;
  stream.Attach(&pool, RpcStreamOptions{});
  const zavbench::HitList list = MakeList(state.range(0));
  std::vector<char> buffer(list.ByteSizeLong());
  SideBySide(
      state, [] {},
      [&] {
        pool.Reset();
        CHeapReplyMemory memory;
        if (zav::rpc::RpcWriteReply(stream, body, {}, memory) == 0) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(memory.Bytes());
      },
      [&] {
        if (!list.SerializeToArray(buffer.data(), static_cast<int>(buffer.size()))) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
      });
}

// The receiver: unscrambling, reply header and decoding into the pool beside the
// peer's parse into an arena. Our reply is copied in before each round (not timed),
// as it is unscrambled in place.
void BM_Peer_ReplyPath(benchmark::State& state) {
  ReplyPathRound round(state.range(0));
  std::string encoded;
  MakeList(state.range(0)).SerializeToString(&encoded);
  SideBySide(
      state, [&] { round.Refill(); },
      [&] {
        if (round.Run()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(round.Hits());
      },
      [&] {
        google::protobuf::Arena arena;
        auto* list = google::protobuf::Arena::CreateMessage<zavbench::HitList>(&arena);
        if (!list->ParseFromArray(encoded.data(), static_cast<int>(encoded.size()))) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(list);
      });
}

}  // namespace

BENCHMARK(BM_Peer_RequestPath)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_ServerReply)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_ReplyPath)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Protobuf_Encode)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Protobuf_ArenaDecode)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
