// The floor of a search over HTTP: what the research port's HTTP road alone
// costs the server process for one search and its first page of 100 hits,
// beside the same search's server CPU in process.
//
// BM_SearchAndFirstPageInProcess is the peer, run after the floor: bench_server's
// BM_SearchAndFirstPageThroughTheStack/frequent_term (the whole stack in this
// process, the server's CPU counted on the calling thread), on the first of
// the server's processors. It gives the road's ratios to its figure
// (*_road_to_in_process).
//
// BM_HttpRoadAloneOfASearch first records one real search: zavserver on the
// 1,000,000-message store, a client signed in as bench_server_load's clients
// are, its research calls through a recording relay. A search is four calls
// (new search, search, page, end). Then zav_http_floor_server takes
// zavserver's place. It runs the research port's listener as zavserver sets
// it up: a thread per connection, the search pool's rule for long calls, the
// owner hook. It answers each call with the recorded answer body, copied into
// the reply's block as a handler would write it. The clients are
// bench_server_load's: the middleware's proxies over libcurl, with kept
// connections. Before measuring, the bench checks that the floor's answers
// have the recorded sizes and that a page holds 100 hits.
//
// The counters, one client searching alone and then eight at once:
//   *_server_cpu_ms_per_search   the floor process's CPU a search (/proc/<pid>/stat)
//   *_copy_ms_per_search         of it, the handler's copy of the answers
//   *_road_ms_per_search         what is left: the HTTP road alone
//   scaling                      the eight's searches per second over the one's
//   answer_bytes_*               the sizes of the recorded answers, head and body
//
// Put the server on processors of its own with ZAV_BENCH_SERVER_CPUS (a CPU
// list such as "13,14"), and start this process with taskset on others. The
// store is $ZAV_BENCH_STORE (bench_server builds it when it is missing).
// ZAV_BENCH_PHASE gives the seconds a phase lasts (6), ZAV_BENCH_SEARCHERS the
// clients of the second phase (8).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CpuList.h"
#include "InProcessStack.h"
#include "RecordingRelay.h"
#include "SearchClient.h"
#include "ServerProcess.h"

namespace {

const int kSearchers = std::getenv("ZAV_BENCH_SEARCHERS") ? std::atoi(std::getenv("ZAV_BENCH_SEARCHERS")) : 8;
const auto kPhase = std::chrono::seconds(std::getenv("ZAV_BENCH_PHASE") ? std::atoi(std::getenv("ZAV_BENCH_PHASE")) : 6);
constexpr std::size_t kCallsASearch = 4;

// The road's CPU a search (ms), one client alone and eight at once, for the
// peer's ratios; 0 until the floor has run.
double g_oneClientRoadMs = 0;
double g_roadMs = 0;

// The server's processors, or none when unset; false when the list is malformed.
bool ServerCpus(cpu_set_t& cpus, bool& set) {
  const char* list = std::getenv("ZAV_BENCH_SERVER_CPUS");
  set = list != nullptr;
  return !set || zavbench::ParseCpuList(list, cpus);
}


std::string BodyOf(const std::string& answer) {
  const std::size_t head = answer.find("\r\n\r\n");
  return head == std::string::npos ? std::string() : answer.substr(head + 4);
}

// The answers of the client's last search through a relay in front of `researchPort`.
std::vector<std::string> LastSearchsAnswers(std::uint16_t researchPort, std::uint16_t mainPort, DWORD* session) {
  zavbench::CRecordingRelay relay(researchPort);
  std::unique_ptr<zavbench::CSearchClient> client =
      mainPort ? std::make_unique<zavbench::CSearchClient>(mainPort, 0, relay.Port())
               : std::make_unique<zavbench::CSearchClient>(relay.Port(), zavbench::SessionGiven{*session});
  *session = client->Session();
  client->SearchAndFirstPage("Hamburg"); // warms the store's pages
  if (client->SearchAndFirstPage("Hamburg") != 100) return {};
  const std::vector<zavbench::RecordedRequest> requests = relay.Requests();
  if (requests.size() < kCallsASearch) return {};
  std::vector<std::string> answers;
  for (std::size_t i = requests.size() - kCallsASearch; i < requests.size(); ++i) answers.push_back(requests[i].answer);
  return answers;
}

// The handler time the floor server has taken so far (ns); -1 when it does not answer.
long long HandlerCpuNs(std::uint16_t port) {
  CURL* curl = curl_easy_init();
  if (!curl) return -1;
  std::string answer;
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/handler-cpu";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
  });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return code == CURLE_OK && !answer.empty() ? std::atoll(answer.c_str()) : -1;
}

struct Phase {
  double searchesPerSecond = 0;
  double serverCpuMs = 0; // a search
  double copyMs = 0;      // a search
};

// The clients search again and again for a phase, at once, each on its own thread.
Phase Searching(std::vector<std::unique_ptr<zavbench::CSearchClient>>& clients, const zavbench::CServerProcess& server,
                std::uint16_t port) {
  std::atomic<bool> stop{false};
  std::atomic<long> searches{0};
  const double cpuBefore = server.ProcessCpuSeconds();
  const long long copyBefore = HandlerCpuNs(port);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (auto& client : clients)
    threads.emplace_back([&, c = client.get()] {
      while (!stop) {
        c->SearchAndFirstPage("Hamburg");
        ++searches;
      }
    });
  std::this_thread::sleep_for(kPhase);
  stop = true;
  for (auto& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double n = static_cast<double>(std::max(1L, searches.load()));
  Phase phase;
  phase.searchesPerSecond = static_cast<double>(searches) / seconds;
  phase.serverCpuMs = (server.ProcessCpuSeconds() - cpuBefore) * 1e3 / n;
  phase.copyMs = static_cast<double>(HandlerCpuNs(port) - copyBefore) / 1e6 / n;
  return phase;
}

void BM_HttpRoadAloneOfASearch(benchmark::State& state) {
  cpu_set_t cpus;
  bool pinned = false;
  if (!ServerCpus(cpus, pinned)) {
    state.SkipWithError("ZAV_BENCH_SERVER_CPUS is not a CPU list such as 13,14");
    return;
  }
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zav-bench-floor-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "floor");
  struct RemoveRoot {
    std::filesystem::path path;
    ~RemoveRoot() { std::filesystem::remove_all(path); }
  } removeRoot{root};

  // One real search's answers.
  std::vector<std::string> recorded;
  DWORD session = 0;
  {
    zavbench::WriteBenchUsers(root / "users.txt", 0);
    zavbench::CServerProcess real(root, benchstack::StorePath(), {}, pinned ? &cpus : nullptr);
    if (const std::string problem = real.Start(); !problem.empty()) {
      state.SkipWithError(("zavserver: " + problem).c_str());
      return;
    }
    if (real.Messages() < benchstack::kMessages) {
      state.SkipWithError("the 1,000,000-message store is missing: run bench_server first or set ZAV_BENCH_STORE");
      return;
    }
    recorded = LastSearchsAnswers(real.ResearchPort(), real.MainPort(), &session);
  }
  if (recorded.size() != kCallsASearch) {
    state.SkipWithError("the real search was not recorded");
    return;
  }
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    const std::filesystem::path file = root / ("answer" + std::to_string(i) + ".bin");
    std::ofstream(file, std::ios::binary) << BodyOf(recorded[i]);
    arguments.push_back(file.string());
  }

  zavbench::CServerProcess floor(ZAV_HTTP_FLOOR_SERVER_PATH, root / "floor", arguments, pinned ? &cpus : nullptr);
  if (const std::string problem = floor.Start(); !problem.empty()) {
    state.SkipWithError(("zav_http_floor_server: " + problem).c_str());
    return;
  }
  const std::uint16_t port = floor.ResearchPort();
  // The same bytes as the real server's, heads included (a Date is as long as another).
  DWORD checkSession = session;
  const std::vector<std::string> floorAnswers = LastSearchsAnswers(port, 0, &checkSession);
  for (std::size_t i = 0; i < recorded.size(); ++i)
    if (floorAnswers.size() != recorded.size() || floorAnswers[i].size() != recorded[i].size()) {
      state.SkipWithError("the floor's answers differ in size from the real server's (or its page is not 100 hits)");
      return;
    }

  // Sessions of their own, as different users have: the pool runs one call of a session at a time.
  std::vector<std::unique_ptr<zavbench::CSearchClient>> clients;
  for (int i = 0; i < kSearchers; ++i)
    clients.push_back(std::make_unique<zavbench::CSearchClient>(port, zavbench::SessionGiven{session + 1 + static_cast<DWORD>(i)}));
  for (auto& client : clients)
    if (client->SearchAndFirstPage("Hamburg") != 100) {
      state.SkipWithError("a floor client's page is not 100 hits");
      return;
    }
  for (auto _ : state) {
    std::vector<std::unique_ptr<zavbench::CSearchClient>> one;
    one.push_back(std::move(clients.front()));
    const Phase alone = Searching(one, floor, port);
    clients.front() = std::move(one.front());
    const Phase all = Searching(clients, floor, port);

    const auto road = [](const Phase& p) { return p.serverCpuMs - p.copyMs; };
    state.counters["one_client_server_cpu_ms_per_search"] = alone.serverCpuMs;
    state.counters["one_client_copy_ms_per_search"] = alone.copyMs;
    state.counters["one_client_road_ms_per_search"] = road(alone);
    state.counters["one_client_searches_per_s"] = alone.searchesPerSecond;
    state.counters["server_cpu_ms_per_search"] = all.serverCpuMs;
    state.counters["copy_ms_per_search"] = all.copyMs;
    state.counters["road_ms_per_search"] = road(all);
    state.counters["searches_per_s"] = all.searchesPerSecond;
    state.counters["scaling"] = all.searchesPerSecond / alone.searchesPerSecond;
    g_oneClientRoadMs = road(alone);
    g_roadMs = road(all);
  }
  for (std::size_t i = 0; i < recorded.size(); ++i)
    state.counters["answer_bytes_" + std::to_string(i)] = static_cast<double>(recorded[i].size());
}
BENCHMARK(BM_HttpRoadAloneOfASearch)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// After the floor: it holds the store open, which zavserver would refuse to share.
void BM_SearchAndFirstPageInProcess(benchmark::State& state) {
  cpu_set_t cpus;
  bool pinned = false;
  if (!ServerCpus(cpus, pinned)) {
    state.SkipWithError("ZAV_BENCH_SERVER_CPUS is not a CPU list such as 13,14");
    return;
  }
  cpu_set_t own;
  sched_getaffinity(0, sizeof own, &own);
  if (pinned) {
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &cpus)) {
        CPU_SET(cpu, &first);
        break;
      }
    sched_setaffinity(0, sizeof first, &first);
  }
  {
    benchstack::CStack stack;
    std::size_t page = 0;
    const double server = stack.ServerSeconds();
    for (auto _ : state) {
      const WORD id = stack.Search("Hamburg");
      page = stack.FirstPage(id);
      stack.Destroy(id);
    }
    const double inProcessMs = (stack.ServerSeconds() - server) * 1e3 / static_cast<double>(state.iterations());
    state.counters["hits"] = stack.LastCount();
    state.counters["page"] = static_cast<double>(page);
    state.counters["server_cpu_ms"] = inProcessMs;
    if (g_roadMs > 0) {
      state.counters["one_client_road_to_in_process"] = g_oneClientRoadMs / inProcessMs;
      state.counters["road_to_in_process"] = g_roadMs / inProcessMs;
    }
  }
  sched_setaffinity(0, sizeof own, &own);
}
BENCHMARK(BM_SearchAndFirstPageInProcess)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
