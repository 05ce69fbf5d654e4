// The request and reply paths of the wire codec on a hit list of 100 to 100,000
// hits, as they really run: size pass, encoding and scrambling of the sender;
// unscrambling, reply header and decoding of the receiver. The parts alone, and
// memcpy of the same bytes as the ceiling. When libprotobuf is found the same
// executable also runs a Protocol Buffers peer on the same list.
//
// Counters: items are hits; "heap/msg" is the memory the sender took for the
// message, or the receiver for the decoded list (pool blocks), divided by the
// size of the message.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "HitListFixture.h"

using namespace zav::wire;
using namespace zav::bench;

namespace {

void Per(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * state.range(0)); }

void Encode(benchmark::State& state, bool scramble) {
  BenchStream values;
  const _CTrefferListe* hits = MakeHits(values.pool, state.range(0));
  BenchStream server;
  DWORD size = 0;
  for (auto _ : state) {
    server.pool.Reset();
    CRpcStream& s = server.stream;
    s.Reset();
    size = CRpcStream::ReplyHeaderSize() + WirePointerSize(s, hits);
    s.BeginMessageToSeal(size);
    UvoRpcReplyHeader header{};
    s.WriteReplyHeader(header);
    if (WireEncodePointer(s, hits)) state.SkipWithError("encode failed");
    if (scramble) {
      RpcSegment* chain = nullptr;
      DWORD total = 0;
      if (s.ScrambleMessage(&chain, &total)) state.SkipWithError("scramble failed");
    }
    benchmark::DoNotOptimize(s.Message());
  }
  Per(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
  state.counters["heap/msg"] = double(server.pool.Total()) / size;
}

void BM_Wire_EncodeScramble(benchmark::State& state) { Encode(state, true); }
void BM_Wire_Encode(benchmark::State& state) { Encode(state, false); }

// Each round works on a fresh copy of the sealed reply (not timed), as the
// receiver unscrambles in place. Without `unscramble` the attaching is not timed
// either: decoding alone. The rounds are timed by hand: pausing the benchmark's
// own timer costs several microseconds a round, more than a small reply takes.
void Decode(benchmark::State& state, bool unscramble) {
  const std::vector<BYTE> sealed = SealedReply(state.range(0));
  std::vector<BYTE> reply(sealed.size());
  BenchStream client;
  const auto length = static_cast<DWORD>(reply.size());
  auto attach = [&] {
    client.stream.AttachReply(reply.data(), length);
    UvoRpcReplyHeader header{};
    if (client.stream.ReadReplyHeader(header)) state.SkipWithError("bad header");
  };
  for (auto _ : state) {
    std::memcpy(reply.data(), sealed.data(), sealed.size());
    if (!unscramble) attach();
    const auto start = std::chrono::steady_clock::now();
    client.pool.Reset();
    if (unscramble) attach();
    _CTrefferListe* hits = nullptr;
    if (WireDecodePointer(client.stream, &hits)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(hits);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Per(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
  state.counters["heap/msg"] = double(client.pool.Total()) / length;
}

void BM_Wire_UnscrambleDecode(benchmark::State& state) { Decode(state, true); }
void BM_Wire_Decode(benchmark::State& state) { Decode(state, false); }

void BM_Wire_Scramble(benchmark::State& state) {
  std::vector<BYTE> message = SealedReply(state.range(0));
  for (auto _ : state) {
    RpcScrambleBytes(message.data(), static_cast<DWORD>(message.size()));
    benchmark::DoNotOptimize(message.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(message.size()));
}

void BM_Wire_MemcpyReplyBytes(benchmark::State& state) {
  const std::vector<BYTE> sealed = SealedReply(state.range(0));
  std::vector<BYTE> copy(sealed.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), sealed.data(), sealed.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(sealed.size()));
}

}  // namespace

#define ZAV_HIT_COUNTS Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Wire_EncodeScramble)->ZAV_HIT_COUNTS;
BENCHMARK(BM_Wire_Encode)->ZAV_HIT_COUNTS;
BENCHMARK(BM_Wire_UnscrambleDecode)->ZAV_HIT_COUNTS->UseManualTime();
BENCHMARK(BM_Wire_Decode)->ZAV_HIT_COUNTS->UseManualTime();
BENCHMARK(BM_Wire_Scramble)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Wire_MemcpyReplyBytes)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The heap set up as the client's start sets it up.
int main(int argc, char** argv) {
  CMemPool::PrepareProcessHeap();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
