// Cost of reading a settings hive: every registry change re-reads it under
// the file lock, so parsing must stay linear in the number of keys.
#include "platform/RegistryTree.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_ParseHiveSiblings(benchmark::State& state) {
  std::string text = "ZAV-REGISTRY 1\n";
  for (int i = 0; i < state.range(0); ++i) text += "K\tKey" + std::to_string(i) + "\nV\tv\tdword\t1\n";
  for (auto _ : state) benchmark::DoNotOptimize(zav::ParseHive(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseHiveSiblings)->RangeMultiplier(4)->Range(2500, 40000)->Complexity();

} // namespace

BENCHMARK_MAIN();
