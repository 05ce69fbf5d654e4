// Costs of the date and time operations that hit lists run per row.
#include "utility/HighTime.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_SplitTicks(benchmark::State& state) {
  LARGE_INTEGER li;
  li.QuadPart = 133'604'271'301'230'000;
  CHighTime::_HighTimeFormat f{};
  for (auto _ : state) {
    CHighTime::ConvertLongLongToTime(li, f);
    benchmark::DoNotOptimize(f);
    // Gives every pass a different tick count, so the split can't be worked out once and reused.
    li.QuadPart += 36'000'000'000;
  }
}
BENCHMARK(BM_SplitTicks);

void BM_BuildFromFields(benchmark::State& state) {
  CHighTime t;
  int day = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.SetDateTime(2024, 5, day, 13, 45, 30, 123, 456, 700));
    // Cycles the day through 1 to 28, which exist in every month: 27 gives 28, and 28 gives 1.
    day = day % 28 + 1;
  }
}
BENCHMARK(BM_BuildFromFields);

void BM_FormatRowTime(benchmark::State& state) {
  const CHighTime t(2024, 5, 17, 13, 45, 30, 123, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(t.Format(u"%Y.%m.%d %H:%M"));
}
BENCHMARK(BM_FormatRowTime);

void BM_UtcToLocal(benchmark::State& state) {
  // The POSIX rule spells out both offsets and the switch dates; 17 May falls in its summer time,
  // two hours ahead of UTC. The setting outlasts this function, for the whole process.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  CHighTime keeper; // keeps the shared zone record loaded
  const CHighTime utc(2024, 5, 17, 13, 45, 30, 0, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(CHighTime::UtcToLocalTime(utc));
}
BENCHMARK(BM_UtcToLocal);

} // namespace

BENCHMARK_MAIN();
