// The request and reply paths of the wire codec on a hit list of 100 to 100,000
// hits, as they really run: encoding in one pass and scrambling of the sender;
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
  RequestPathRound round(state.range(0));
  for (auto _ : state) {
    if (round.Run(scramble)) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(round.Message());
  }
  Per(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * round.Size());
  state.counters["heap/msg"] = double(round.PoolBytes()) / round.Size();
}

void BM_Wire_EncodeScramble(benchmark::State& state) { Encode(state, true); }
// Without the message's last scrambling step; the full 32 KiB blocks the pass
// hands over between list nodes are still scrambled inside it.
void BM_Wire_Encode(benchmark::State& state) { Encode(state, false); }

// Each round works on a fresh copy of the sealed reply (not timed), as the
// receiver unscrambles in place. Without `unscramble` the attaching is not timed
// either: decoding alone. The rounds are timed by hand: pausing the benchmark's
// own timer costs several microseconds a round, more than a small reply takes.
void Decode(benchmark::State& state, bool unscramble) {
  ReplyPathRound round(state.range(0));
  for (auto _ : state) {
    round.Refill();
    if (!unscramble && round.Attach()) state.SkipWithError("bad header");
    const auto start = std::chrono::steady_clock::now();
    if (round.Run(unscramble)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(round.Hits());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Per(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * round.Length());
  state.counters["heap/msg"] = double(round.PoolBytes()) / round.Length();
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
