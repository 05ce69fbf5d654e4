// What a result shows of itself before it is read, on the 1,000,000-message
// store: a search of about 100,000 hits ("Hamburg ODER Oslo"), then the
// clustering of its first 2,000 hits, its source statistic and its time
// distribution by day, each through the whole stack in process, with the
// server's CPU time per call counted apart.
#include <benchmark/benchmark.h>

#include "InProcessStack.h"

namespace {

using namespace benchstack;

constexpr const char* kExpression = "Hamburg ODER Oslo";

template <class Call>
void Measure(benchmark::State& state, Call&& call) {
  CStack stack;
  const WORD id = stack.Search(kExpression);
  const double before = stack.ServerSeconds();
  std::size_t items = 0;
  for (auto _ : state) items = call(stack, id);
  state.counters["hits"] = stack.LastCount();
  state.counters["items"] = static_cast<double>(items);
  state.counters["server_cpu_ms"] = (stack.ServerSeconds() - before) * 1e3 / static_cast<double>(state.iterations());
}

template <class Node>
std::size_t Length(const Node* node) {
  std::size_t n = 0;
  for (; node; node = node->pNext) ++n;
  return n;
}

void BM_ClusteringOfTheFirst2000Hits(benchmark::State& state) {
  Measure(state, [](CStack& stack, WORD id) {
    wire::_CErrorStatus* status = nullptr;
    WORD wait = 0;
    stack.Reche().r_StartThemenClustering(stack.SessionId(), id, &wait, &status);
    wire::_CClusterList* clusters = nullptr;
    wire::_CEntityList* entities = nullptr;
    stack.Reche().r_GetThemenCluster(stack.SessionId(), id, u"TAG", 0, 1, &clusters, &entities, &status);
    return Length(clusters);
  });
}

void BM_SourceStatistic(benchmark::State& state) {
  Measure(state, [](CStack& stack, WORD id) {
    wire::_CErrorStatus* status = nullptr;
    wire::_CQuellenStatistic* groups = nullptr;
    stack.Reche().r_GetQuellenStatistic(stack.SessionId(), id, &groups, &status);
    return Length(groups);
  });
}

void BM_TimeDistributionByDay(benchmark::State& state) {
  Measure(state, [](CStack& stack, WORD id) {
    wire::_CErrorStatus* status = nullptr;
    wire::_CTrefferTimeSlices* slices = nullptr;
    stack.Reche().r_GetTimeSlices(stack.SessionId(), id, u"TAG", &slices, &status);
    return Length(slices);
  });
}

BENCHMARK(BM_ClusteringOfTheFirst2000Hits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceStatistic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeDistributionByDay)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
