// Throughput of the wire codec on a hit list of 10,000 hits, beside memcpy of the
// same bytes as the ceiling.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "middleware/rpc/RpcMessage.h"
#include "middleware/rpc/RpcStream.h"
#include "middleware/rpc/WireCodec.h"
#include "utility/MemPool.h"

using namespace zav::wire;

namespace {

constexpr int kHits = 10000;

struct Stream {
  Stream() {
    pool.Create(1 << 20);
    stream.Attach(&pool, RpcStreamOptions{});
  }
  CMemPool pool;
  CRpcStream stream;
};

// A hit list as a search returns it: title, previews, a few attributes, one attachment.
_CTrefferListe* MakeHits(CMemPool& pool) {
  auto text = [&](const std::u16string& s) { return pool.WcsDup(s.c_str(), s.size()); };
  _CTrefferListe* first = nullptr;
  _CTrefferListe* last = nullptr;
  for (int i = 0; i < kHits; ++i) {
    auto* hit = static_cast<_CTrefferListe*>(pool.AllocZero(sizeof(_CTrefferListe), 8));
    hit->Title = text(u"Bundesregierung beschliesst Haushalt f\u00fcr das kommende Jahr");
    hit->Preview2 = text(u"Berlin (zav) - Das Kabinett hat am Mittwoch den Entwurf verabschiedet.");
    hit->Preview3 = nullptr;
    auto* a1 = static_cast<_CTextList*>(pool.AllocZero(sizeof(_CTextList), 8));
    auto* a2 = static_cast<_CTextList*>(pool.AllocZero(sizeof(_CTextList), 8));
    a1->Text = text(u"QUELLE=ZAV");
    a2->Text = text(u"TSTAMP=20261217084500");
    a1->pNext = a2;
    hit->Attributes = a1;
    hit->HitType = 'T';
    hit->Relevance = static_cast<std::uint16_t>(i % 100);
    hit->Read = static_cast<std::uint8_t>(i & 1);
    if (last) last->pNext = hit;
    else first = hit;
    last = hit;
  }
  return first;
}

// The sealed reply of a server that returns the hit list.
std::vector<BYTE> EncodeReply(CRpcStream& s, const _CTrefferListe* hits) {
  s.Reset();
  const DWORD size = CRpcStream::ReplyHeaderSize() + WirePointerSize(s, hits);
  s.BeginMessage(size);
  UvoRpcReplyHeader header{};
  s.WriteReplyHeader(header);
  WireEncodePointer(s, hits);
  RpcSegment* chain = nullptr;
  DWORD total = 0;
  s.ScrambleMessage(&chain, &total);
  std::vector<BYTE> bytes;
  for (const RpcSegment* seg = chain; seg; seg = seg->next) bytes.insert(bytes.end(), seg->bytes, seg->bytes + seg->length);
  return bytes;
}

void BM_EncodeHitList(benchmark::State& state) {
  Stream values;
  const _CTrefferListe* hits = MakeHits(values.pool);
  Stream server;
  DWORD size = 0;
  for (auto _ : state) {
    server.pool.Reset();
    server.stream.Reset();
    size = CRpcStream::ReplyHeaderSize() + WirePointerSize(server.stream, hits);
    server.stream.BeginMessage(size);
    UvoRpcReplyHeader header{};
    server.stream.WriteReplyHeader(header);
    if (WireEncodePointer(server.stream, hits)) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(server.stream.Message());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

void BM_DecodeHitList(benchmark::State& state) {
  Stream values;
  Stream server;
  const std::vector<BYTE> sealed = EncodeReply(server.stream, MakeHits(values.pool));
  std::vector<BYTE> reply(sealed.size());
  Stream client;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(reply.data(), sealed.data(), sealed.size());
    client.pool.Reset();
    client.stream.AttachReply(reply.data(), static_cast<DWORD>(reply.size()));
    UvoRpcReplyHeader header{};
    client.stream.ReadReplyHeader(header);
    state.ResumeTiming();
    _CTrefferListe* hits = nullptr;
    if (WireDecodePointer(client.stream, &hits)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(hits);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(sealed.size()));
}

void BM_MemcpyHitListBytes(benchmark::State& state) {
  Stream values;
  Stream server;
  const std::vector<BYTE> sealed = EncodeReply(server.stream, MakeHits(values.pool));
  std::vector<BYTE> copy(sealed.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), sealed.data(), sealed.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(sealed.size()));
}

}  // namespace

BENCHMARK(BM_EncodeHitList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeHitList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyHitListBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
