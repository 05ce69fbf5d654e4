// How long one user waits for a search and its first page while eight other
// users keep the server's search pool busy with expensive wildcard searches,
// each inside every limit (one search at a time, within the search budget).
// The light user searches a frequent term and reads its first 100 hits every
// 50 ms; the figures are its latencies with the server idle and under the
// eight heavy users, and how many heavy searches the server made meanwhile.
//
// The server runs in this process over loopback, on the 1,000,000-message
// store of bench_server: $ZAV_BENCH_STORE, built beforehand (bench_server
// builds it when it is missing). ZAV_BENCH_PHASE: seconds of each phase (10);
// ZAV_BENCH_POOL: the server's search threads (default: its own choice).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SearchClient.h"
#include "server/ZavServer.h"

using namespace zav::server;
namespace wire = zav::wire;

namespace {

constexpr int kHeavyUsers = 8;
// Every vowel as a one-letter prefix: the index has no prefix entries that
// short, so each search walks a large part of its terms.
const std::string kHeavySearch = "a* ODER e* ODER i* ODER o* ODER u*";
const std::string kLightSearch = "Hamburg";
const auto kPhase = std::chrono::seconds(std::getenv("ZAV_BENCH_PHASE") ? std::atoi(std::getenv("ZAV_BENCH_PHASE")) : 10);

std::filesystem::path StorePath() {
  const char* store = std::getenv("ZAV_BENCH_STORE");
  return store ? store : std::filesystem::temp_directory_path() / "zav-bench-news-1m.db";
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

// The light user's searches, one every 50 ms for the phase; latencies in ms.
std::vector<double> LightSearches(zavbench::CSearchClient& client) {
  constexpr auto kPace = std::chrono::milliseconds(50);
  std::vector<double> latencies;
  const auto end = std::chrono::steady_clock::now() + kPhase;
  for (auto next = std::chrono::steady_clock::now(); next < end; next += kPace) {
    std::this_thread::sleep_until(next);
    const auto start = std::chrono::steady_clock::now();
    client.SearchAndFirstPage(kLightSearch);
    const auto took = std::chrono::steady_clock::now() - start;
    latencies.push_back(std::chrono::duration<double, std::milli>(took).count());
    if (took > kPace) next = std::chrono::steady_clock::now(); // no burst to catch up
  }
  return latencies;
}

void BM_OneUserSearchesWhileEightSearchExpensively(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zav-bench-fairness-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  struct RemoveRoot {
    std::filesystem::path path;
    ~RemoveRoot() { std::filesystem::remove_all(path); }
  } removeRoot{root};
  ServerOptions options;
  options.storePath = StorePath().string();
  options.usersPath = (root / "users.txt").string();
  options.mainPort = 0;
  options.researchPort = 0;
  if (const char* threads = std::getenv("ZAV_BENCH_POOL")) options.searchThreads = static_cast<unsigned>(std::atoi(threads));
  zavbench::WriteBenchUsers(options.usersPath, kHeavyUsers);
  CZavServer server(options, [](const std::string&) {});
  if (server.Store().Count() < 1000000) {
    state.SkipWithError("the 1,000,000-message store is missing: run bench_server first or set ZAV_BENCH_STORE");
    return;
  }
  zavbench::CSearchClient light(server.MainPort(), kHeavyUsers);
  std::vector<std::unique_ptr<zavbench::CSearchClient>> heavy;
  for (int i = 0; i < kHeavyUsers; ++i) heavy.push_back(std::make_unique<zavbench::CSearchClient>(server.MainPort(), i));
  heavy.front()->SearchAndFirstPage(kHeavySearch); // warm the store's pages
  for (auto _ : state) {
    LightSearches(light); // warm-up
    const std::vector<double> idle = LightSearches(light);

    std::atomic<bool> stop{false};
    std::atomic<long> heavySearches{0};
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (auto& user : heavy)
      threads.emplace_back([&, client = user.get()] {
        while (!stop) {
          client->SearchAndFirstPage(kHeavySearch);
          ++heavySearches;
        }
      });
    const std::vector<double> loaded = LightSearches(light);
    stop = true;
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.counters["idle_p50_ms"] = Percentile(idle, 0.5);
    state.counters["idle_p99_ms"] = Percentile(idle, 0.99);
    state.counters["loaded_p50_ms"] = Percentile(loaded, 0.5);
    state.counters["loaded_p99_ms"] = Percentile(loaded, 0.99);
    state.counters["light_searches"] = static_cast<double>(loaded.size());
    state.counters["heavy_searches_per_s"] = static_cast<double>(heavySearches) / seconds;
  }
}
BENCHMARK(BM_OneUserSearchesWhileEightSearchExpensively)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
