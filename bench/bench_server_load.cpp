// zavserver on loopback HTTP under eight searching clients: each client runs
// a search for a frequent term and reads its first page of 100 hits, again
// and again, while a ninth client makes small calls one after the other. One
// run measures, side by side: the small call's latency alone (p50, p99), the
// same while the eight search, the searches per second, the server's CPU per
// search and the server's memory as PSS (each database connection maps the
// store, so RSS would count the store's pages once per connection). Before
// the eight, one of them searches alone for a phase on the same processors:
// the eight's searches per second over the one's is how far the server
// scales with its clients, and the server's CPU per search in that phase
// (`one_client_server_cpu_ms_per_search`) is the figure to set beside
// bench_server's in-process one: the same calls, one at a time, over HTTP.
//
// Two ways to run the server. By default it runs in this process, beside
// the clients, on the same processors; its CPU is the process's less the
// client threads' own. With ZAV_BENCH_SERVER_CPUS (a CPU list such as "0,1")
// it is the zavserver program in a process of its own pinned to those
// processors, while the clients run wherever this process may (start it with
// taskset on other processors): the server then has its processors to
// itself, as when its clients sit on other machines, and its CPU comes from
// /proc/<pid>/stat.
//
// The store is the 1,000,000-message store of bench_server: $ZAV_BENCH_STORE,
// built beforehand (bench_server builds it when it is missing). For looking
// closer: ZAV_BENCH_SEARCHERS (clients searching, default 8), ZAV_BENCH_POOL
// (the server's search threads), ZAV_BENCH_PHASE (seconds per phase, 6) and
// ZAV_BENCH_NICE_CLIENTS (set: the searching clients run at nice 10, as if
// they were on other machines), ZAV_BENCH_SMALL_CPUS (a CPU list: the
// measuring client runs there and the searching clients on the rest) and
// ZAV_BENCH_SMALL_RT (set: the measuring client runs under SCHED_FIFO, so that
// the other work on a shared machine's processors does not delay it).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SearchClient.h"
#include "ServerProcess.h"
#include "server/ZavServer.h"

using namespace zav::server;

namespace {

const int kSearchers = std::getenv("ZAV_BENCH_SEARCHERS") ? std::atoi(std::getenv("ZAV_BENCH_SEARCHERS")) : 8;
const bool kNiceClients = std::getenv("ZAV_BENCH_NICE_CLIENTS") != nullptr;
const auto kPhase = std::chrono::seconds(std::getenv("ZAV_BENCH_PHASE") ? std::atoi(std::getenv("ZAV_BENCH_PHASE")) : 6);

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// This process's proportional set size in MB (smaps_rollup).
double PssMegabytes() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string key;
  std::string unit;
  long kilobytes = 0;
  while (rollup >> key) {
    if (key == "Pss:" && rollup >> kilobytes >> unit) return static_cast<double>(kilobytes) / 1024;
    rollup.ignore(1 << 10, '\n');
  }
  return 0;
}

std::filesystem::path StorePath() {
  const char* store = std::getenv("ZAV_BENCH_STORE");
  return store ? store : std::filesystem::temp_directory_path() / "zav-bench-news-1m.db";
}

void WriteUsers(const std::filesystem::path& path) { zavbench::WriteBenchUsers(path, kSearchers); }

// The server under test, wherever it runs.
class IBenchServer {
 public:
  virtual ~IBenchServer() = default;
  virtual std::uint16_t MainPort() const = 0;
  virtual std::int64_t Messages() const = 0;
  // The server's CPU time so far (s); `clientCpu` is what this process's
  // client threads used, for a server that shares the process with them.
  virtual double CpuSeconds(double clientCpu) const = 0;
  virtual double PssMegabytes() const = 0;
};

class CInProcessServer : public IBenchServer {
 public:
  explicit CInProcessServer(const std::filesystem::path& root) {
    ServerOptions options;
    options.storePath = StorePath().string();
    options.usersPath = (root / "users.txt").string();
    options.mainPort = 0;
    options.researchPort = 0;
    if (const char* threads = std::getenv("ZAV_BENCH_POOL")) options.searchThreads = static_cast<unsigned>(std::atoi(threads));
    WriteUsers(options.usersPath);
    m_server = std::make_unique<CZavServer>(options, [](const std::string&) {});
  }
  std::uint16_t MainPort() const override { return m_server->MainPort(); }
  std::int64_t Messages() const override { return m_server->Store().Count(); }
  double CpuSeconds(double clientCpu) const override { return ProcessCpuSeconds() - clientCpu; }
  double PssMegabytes() const override { return ::PssMegabytes(); }

 private:
  std::unique_ptr<CZavServer> m_server;
};

class CSeparateServer : public IBenchServer {
 public:
  CSeparateServer(const std::filesystem::path& root, const cpu_set_t& cpus)
      : m_process(WithUsers(root), StorePath().string(), PoolArguments(), &cpus) {
    m_problem = m_process.Start();
  }
  const std::string& Problem() const { return m_problem; }
  std::uint16_t MainPort() const override { return m_process.MainPort(); }
  std::int64_t Messages() const override { return m_process.Messages(); }
  double CpuSeconds(double) const override { return m_process.ProcessCpuSeconds(); }
  double PssMegabytes() const override { return m_process.PssMegabytes(); }

 private:
  static const std::filesystem::path& WithUsers(const std::filesystem::path& root) {
    WriteUsers(root / "users.txt");
    return root;
  }
  static std::vector<std::string> PoolArguments() {
    if (const char* threads = std::getenv("ZAV_BENCH_POOL")) return {"--search-threads", threads};
    return {};
  }
  zavbench::CServerProcess m_process;
  std::string m_problem;
};

using CBenchClient = zavbench::CSearchClient;

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

// Small calls at a steady pace (one every 2 ms, like a user's clicks and
// polls, not a load of their own) for the phase's time; their latencies in µs.
std::vector<double> SmallCalls(CBenchClient& client) {
  constexpr auto kPace = std::chrono::milliseconds(2);
  std::vector<double> latencies;
  const auto end = std::chrono::steady_clock::now() + kPhase;
  for (auto next = std::chrono::steady_clock::now(); next < end; next += kPace) {
    std::this_thread::sleep_until(next);
    const auto start = std::chrono::steady_clock::now();
    client.SmallCall();
    latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  return latencies;
}

void BM_EightClientsSearchWhileOneMakesSmallCalls(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zav-bench-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  struct RemoveRoot {
    std::filesystem::path path;
    ~RemoveRoot() { std::filesystem::remove_all(path); }
  } removeRoot{root};
  std::unique_ptr<IBenchServer> owned;
  if (const char* list = std::getenv("ZAV_BENCH_SERVER_CPUS")) {
    cpu_set_t cpus;
    if (!zavbench::ParseCpuList(list, cpus)) {
      state.SkipWithError("ZAV_BENCH_SERVER_CPUS is not a CPU list such as 0,1 or 0-1");
      return;
    }
    auto separate = std::make_unique<CSeparateServer>(root, cpus);
    if (!separate->Problem().empty()) {
      state.SkipWithError(("zavserver: " + separate->Problem()).c_str());
      return;
    }
    owned = std::move(separate);
  } else {
    owned = std::make_unique<CInProcessServer>(root);
  }
  IBenchServer& server = *owned;
  if (server.Messages() < 1000000) {
    state.SkipWithError("the 1,000,000-message store is missing: run bench_server first or set ZAV_BENCH_STORE");
    return;
  }
  CBenchClient small(server.MainPort(), kSearchers);
  std::vector<std::unique_ptr<CBenchClient>> searchers;
  for (int i = 0; i < kSearchers; ++i) searchers.push_back(std::make_unique<CBenchClient>(server.MainPort(), i));
  for (auto& searcher : searchers) searcher->SearchAndFirstPage("Hamburg"); // warm the store's pages
  // The measuring client on processors of its own, away from the searching
  // clients (which keep the rest of this process's processors).
  cpu_set_t searcherCpus;
  sched_getaffinity(0, sizeof searcherCpus, &searcherCpus);
  if (const char* list = std::getenv("ZAV_BENCH_SMALL_CPUS")) {
    cpu_set_t smallCpus;
    if (!zavbench::ParseCpuList(list, smallCpus) || sched_setaffinity(0, sizeof smallCpus, &smallCpus) != 0) {
      state.SkipWithError("ZAV_BENCH_SMALL_CPUS is not a usable CPU list");
      return;
    }
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &smallCpus)) CPU_CLR(cpu, &searcherCpus);
    if (CPU_COUNT(&searcherCpus) == 0) {
      state.SkipWithError("ZAV_BENCH_SMALL_CPUS leaves the searching clients no processor");
      return;
    }
  }
  // Other work on a shared machine's processors should not time the
  // measuring client: under the real-time policy it runs as soon as it wakes.
  if (std::getenv("ZAV_BENCH_SMALL_RT")) {
    sched_param fifo{};
    fifo.sched_priority = 1;
    if (sched_setscheduler(0, SCHED_FIFO, &fifo) != 0) {
      state.SkipWithError("ZAV_BENCH_SMALL_RT: the real-time policy was refused");
      return;
    }
  }
  for (auto _ : state) {
    SmallCalls(small); // warm-up
    const std::vector<double> idle = SmallCalls(small);

    // One client alone, on the processors the eight will share.
    long alone = 0;
    double aloneSeconds = 0;
    double aloneClientCpu = 0;
    const double serverCpuBeforeAlone = server.CpuSeconds(0);
    std::thread([&] {
      sched_setaffinity(0, sizeof searcherCpus, &searcherCpus);
      const sched_param usual{};
      sched_setscheduler(0, SCHED_OTHER, &usual);
      if (kNiceClients) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
      const double cpu = ThreadCpuSeconds();
      const auto begin = std::chrono::steady_clock::now();
      const auto end = begin + kPhase;
      while (std::chrono::steady_clock::now() < end) {
        searchers.front()->SearchAndFirstPage("Hamburg");
        ++alone;
      }
      aloneSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      aloneClientCpu = ThreadCpuSeconds() - cpu;
    }).join();
    // One search at a time, with nothing else calling: the same work as the
    // in-process figure of bench_server, plus what HTTP and the process add.
    const double aloneServerCpu = server.CpuSeconds(aloneClientCpu) - serverCpuBeforeAlone;

    std::atomic<bool> stop{false};
    std::atomic<long> searches{0};
    std::atomic<double> clientCpu{0};
    std::vector<std::thread> threads;
    const double serverCpuBefore = server.CpuSeconds(0);
    const auto start = std::chrono::steady_clock::now();
    for (auto& searcher : searchers)
      threads.emplace_back([&, client = searcher.get()] {
        // Off by default: the searching clients compete with the server as
        // other users' programs would on a shared machine.
        sched_setaffinity(0, sizeof searcherCpus, &searcherCpus);
        const sched_param usual{};
        sched_setscheduler(0, SCHED_OTHER, &usual); // not the measuring thread's policy
        if (kNiceClients) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        const double cpu = ThreadCpuSeconds();
        while (!stop) {
          client->SearchAndFirstPage("Hamburg");
          ++searches;
        }
        clientCpu.fetch_add(ThreadCpuSeconds() - cpu);
      });
    const double smallCpu = ThreadCpuSeconds();
    const std::vector<double> loaded = SmallCalls(small);
    const double smallCpuUsed = ThreadCpuSeconds() - smallCpu;
    stop = true;
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double serverCpu = server.CpuSeconds(clientCpu + smallCpuUsed) - serverCpuBefore;

    state.counters["idle_p50_us"] = Percentile(idle, 0.5);
    state.counters["idle_p99_us"] = Percentile(idle, 0.99);
    state.counters["loaded_p50_us"] = Percentile(loaded, 0.5);
    state.counters["loaded_p99_us"] = Percentile(loaded, 0.99);
    state.counters["p99_ratio"] = Percentile(loaded, 0.99) / Percentile(idle, 0.99);
    state.counters["searches_per_s"] = static_cast<double>(searches) / seconds;
    state.counters["one_client_searches_per_s"] = static_cast<double>(alone) / aloneSeconds;
    state.counters["scaling"] = (static_cast<double>(searches) / seconds) / (static_cast<double>(alone) / aloneSeconds);
    state.counters["one_client_server_cpu_ms_per_search"] =
        aloneServerCpu * 1e3 / static_cast<double>(std::max(1L, alone));
    state.counters["server_cpu_ms_per_search"] = serverCpu * 1e3 / static_cast<double>(std::max(1L, searches.load()));
    state.counters["server_pss_MB"] = server.PssMegabytes();
  }
}
BENCHMARK(BM_EightClientsSearchWhileOneMakesSmallCalls)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
