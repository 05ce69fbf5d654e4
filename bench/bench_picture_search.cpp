// The picture similarity search of the store on the 1,000,000-message store
// of bench_server ($ZAV_BENCH_STORE; every tenth message has a picture, all
// of them the same, so every search finds all 100,000: the worst case). The
// first search of a store reads every fingerprint into memory (and, in a
// store written before fingerprints, computes the missing ones once); each
// later one compares them all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "server/store/NewsStore.h"

using namespace zav::server;

namespace {

std::unique_ptr<CNewsStore> OpenStore(benchmark::State& state) {
  const char* path = std::getenv("ZAV_BENCH_STORE");
  if (!path) {
    state.SkipWithError("set ZAV_BENCH_STORE to the 1,000,000-message store (bench_server builds it)");
    return nullptr;
  }
  return std::make_unique<CNewsStore>(path, false);
}

std::unique_ptr<CNewsStore>& Kept() {
  static std::unique_ptr<CNewsStore> store;
  return store;
}

CNewsStore* Store(benchmark::State& state) {
  if (!Kept()) Kept() = OpenStore(state);
  return Kept().get();
}

// The first search of an opened store: every fingerprint read into memory
// (with those a store lacks computed first).
void BM_FirstSearch(benchmark::State& state) {
  for (auto _ : state) {
    Kept().reset(); // one store on a file at a time
    Kept() = OpenStore(state);
    if (!Kept()) return;
    PictureQuery first;
    first.number = 1;
    benchmark::DoNotOptimize(Kept()->SimilarPictures(first));
  }
}
BENCHMARK(BM_FirstSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

// All pictures alike: the 1,000 newest of 100,000 come back.
void BM_AllAlike(benchmark::State& state) {
  CNewsStore* store = Store(state);
  if (!store) return;
  PictureQuery query;
  query.number = 1;
  std::size_t hits = 0;
  for (auto _ : state) hits = store->SimilarPictures(query).numbers.size();
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_AllAlike)->Unit(benchmark::kMillisecond);

// One source's pictures of one day: the scope narrows before anything is sorted.
void BM_OneSourceOneDay(benchmark::State& state) {
  CNewsStore* store = Store(state);
  if (!store) return;
  const auto newest = store->Get(store->Count());
  if (!newest) {
    state.SkipWithError("the store has no newest message by number");
    return;
  }
  PictureQuery query;
  query.number = 1;
  query.sources = {newest->source};
  query.to = newest->timestamp;
  query.from = newest->timestamp - 86400;
  std::size_t hits = 0;
  for (auto _ : state) hits = store->SimilarPictures(query).numbers.size();
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_OneSourceOneDay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
