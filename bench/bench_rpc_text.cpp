// The two text primitives of the encoder on the texts of the codec benchmark's
// hit list, in the order and at the addresses the encoder meets them: measuring
// a UTF-16 text up to its terminator, and laying a text out on the wire.
// Items are texts.
#include <benchmark/benchmark.h>

#include <vector>

#include "HitListFixture.h"
#include "middleware/rpc/stream/RpcUtf.h"

using namespace zav::wire;
using namespace zav::bench;

namespace {

struct HitTexts {
  explicit HitTexts(std::int64_t hits) {
    pool.Create(100000);
    for (const _CTrefferListe* hit = MakeHits(pool, hits); hit; hit = hit->pNext) {
      texts.push_back(hit->Title);
      texts.push_back(hit->Preview2);
      for (const _CTextList* a = hit->Attributes; a; a = a->pNext) texts.push_back(a->Text);
    }
  }
  CMemPool pool;
  std::vector<const char16_t*> texts;
};

void BM_Utf16Length(benchmark::State& state) {
  const HitTexts hits(state.range(0));
  for (auto _ : state) {
    std::size_t total = 0;
    for (const char16_t* text : hits.texts) total += Utf16Length(text);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hits.texts.size()));
}

void BM_WriteText(benchmark::State& state) {
  const HitTexts hits(state.range(0));
  std::vector<std::size_t> units;
  std::uint64_t size = 0;
  for (const char16_t* text : hits.texts) {
    units.push_back(std::char_traits<char16_t>::length(text));
    size += CRpcStream::EncodedStringSize(units.back(), true);
  }
  std::vector<std::uint64_t> message(size / 8 + 1);  // 8-aligned, as a main part
  for (auto _ : state) {
    auto* p = reinterpret_cast<BYTE*>(message.data());
    for (std::size_t i = 0; i < hits.texts.size(); ++i) p = CRpcStream::WriteText(p, hits.texts[i], units[i], true);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hits.texts.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

BENCHMARK(BM_Utf16Length)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BM_WriteText)->Arg(100)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
