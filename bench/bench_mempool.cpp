// Allocations per second of the memory pool against malloc of the same sizes.
// One round takes a batch of pieces and frees them all: the pool with Reset,
// malloc with one free per piece, as an RPC call or an XML tree would.
#include "utility/MemPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Sizes like those of decoded records and strings: mostly small, a few large.
std::vector<std::size_t> Sizes(std::size_t count, std::size_t maxSize) {
  std::mt19937 rng(42);
  std::vector<std::size_t> sizes(count);
  for (std::size_t& n : sizes) n = 1 + rng() % (rng() % 16 == 0 ? maxSize : 64);
  return sizes;
}

void BM_PoolAlloc(benchmark::State& state) {
  const auto sizes = Sizes(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  CMemPool pool;
  pool.Create(100000);
  for (auto _ : state) {
    for (std::size_t n : sizes) benchmark::DoNotOptimize(pool.Alloc(n));
    pool.Reset();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sizes.size()));
}

void BM_Malloc(benchmark::State& state) {
  const auto sizes = Sizes(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
  std::vector<void*> pieces(sizes.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      pieces[i] = std::malloc(sizes[i]);
      benchmark::DoNotOptimize(pieces[i]);
    }
    for (void* p : pieces) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sizes.size()));
}

void BM_PoolStrDup(benchmark::State& state) {
  CMemPool pool;
  pool.Create(100000);
  const char* text = "Meldung der Agentur zum Thema";
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(pool.StrDup(text));
    pool.Reset();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

// {pieces per round, largest size}. The first fits in the pool's first block, as
// most calls do; the second spills into about 30 further blocks, which Reset
// returns to the heap, so it also measures the heap handing them back again.
BENCHMARK(BM_PoolAlloc)->Args({1000, 1024})->Args({10000, 8192});
BENCHMARK(BM_Malloc)->Args({1000, 1024})->Args({10000, 8192});
BENCHMARK(BM_PoolStrDup);

BENCHMARK_MAIN();
