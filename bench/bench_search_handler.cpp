// Where a search's handlers spend more over HTTP than in process: the same
// endpoint over the same store, its handlers' own CPU time a search (the
// calling thread's clock around each call) and their minor page faults, in
// process against over HTTP, and in process with one thing of the HTTP road
// added at a time. A search is bench_server's: "Hamburg", its first page of
// 100 hits, its end.
//
//   BM_Handlers/serve            the in-process figure (bench_server's)
//   BM_Handlers/handle           through the HTTP entry (Handle) into a block
//                                of the heap, as the listener gets its answers
//   BM_Handlers/serve_loopback   in process, each answer also sent through a
//                                loopback connection to a reader on another
//                                processor between calls, as the listener does
//   BM_Handlers/serve_on_thread  in process, on a thread of its own (its own
//                                heap arena, as a connection's thread has)
//   BM_Handlers/serve_idle_gaps  in process, the processor left idle for a
//                                while after each call, as it is over HTTP
//                                while the client reads the answer (spin:
//                                busy, touching nothing; polluting: walking
//                                more memory than the core's caches hold;
//                                loopback_idle: the loopback send, then idle)
//   BM_HandlersOverHttp          the listener as the research port runs it,
//                                in this process; the client on other
//                                processors; /1 with the usage log zavserver
//                                keeps, in the store's file, /2 in a file of
//                                its own; route_ms_per_search is zavserver's
//                                research route hook
//
// The handlers run on the first of ZAV_BENCH_SERVER_CPUS (the listener's
// threads on all of them); the clients and readers on the processors this
// process was started on less those. The store is $ZAV_BENCH_STORE.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CpuList.h"
#include "HttpMessageBytes.h"
#include "InProcessStack.h"
#include "server/protocol/InProcessTransport.h"
#include "SearchClient.h"
#include "server/ZavServer.h"
#include "server/http/HttpListener.h"
#include "server/http/WorkerPool.h"
#include "server/store/UsageLog.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "utility/MemPool.h"

namespace {

using namespace zav::server;

// The client's identity as the listener gives it, for a session bound to it.
const std::string kPeer = "127.0.0.1 uid " + std::to_string(getuid());

const auto kPhase = std::chrono::seconds(std::getenv("ZAV_BENCH_PHASE") ? std::atoi(std::getenv("ZAV_BENCH_PHASE")) : 6);

struct Processors {
  cpu_set_t server;
  cpu_set_t first; // the first of the server's
  cpu_set_t clients;
};

// The server's processors from ZAV_BENCH_SERVER_CPUS; the clients' are the rest of this process's.
bool ServerAndClientCpus(Processors& cpus) {
  const char* list = std::getenv("ZAV_BENCH_SERVER_CPUS");
  if (!list || !zavbench::ParseCpuList(list, cpus.server)) return false;
  sched_getaffinity(0, sizeof cpus.clients, &cpus.clients);
  CPU_ZERO(&cpus.first);
  bool found = false;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &cpus.server)) continue;
    CPU_CLR(cpu, &cpus.clients);
    if (!found) CPU_SET(cpu, &cpus.first);
    found = true;
  }
  return CPU_COUNT(&cpus.clients) > 0;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// The handlers' CPU time and faults, summed over the threads that ran them.
struct HandlerCost {
  std::atomic<long long> ns{0};
  std::atomic<long> faults{0};
  std::atomic<long long> probeNs{0};
  std::atomic<long> probes{0};
  template <class Call>
  auto Count(Call&& call) {
    const double start = benchstack::ThreadCpuSeconds();
    const long faultsBefore = MinorFaults();
    auto result = call();
    ns += static_cast<long long>((benchstack::ThreadCpuSeconds() - start) * 1e9);
    faults += MinorFaults() - faultsBefore;
    return result;
  }
};

// What the processor does between calls, and for how long: about what it
// idles over HTTP while one client reads a search's four answers.
enum class Gap { None, Idle, Spin, Pollute };
constexpr auto kGap = std::chrono::microseconds(150);

// The processor's clock as a fixed chain of dependent multiplications takes it (ns).
long long ProbeNs() {
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t x = 1;
  for (int i = 0; i < 5000; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
  benchmark::DoNotOptimize(x);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

// Fills the gap after a call, then probes the clock; the probe's ns.
long long BetweenCalls(Gap gap) {
  static std::vector<char> other(4 << 20); // more than a core's caches hold
  const auto end = std::chrono::steady_clock::now() + kGap;
  switch (gap) {
    case Gap::None: break;
    case Gap::Idle: std::this_thread::sleep_until(end); break;
    case Gap::Spin:
      while (std::chrono::steady_clock::now() < end) {
      }
      break;
    case Gap::Pollute:
      for (char fill = 1; std::chrono::steady_clock::now() < end; ++fill)
        for (std::size_t at = 0; at < other.size(); at += 64) other[at] = fill;
      break;
  }
  return ProbeNs();
}

// A reader on another processor that drains one loopback connection, the other end of which is kept.
class CLoopbackSink {
 public:
  explicit CLoopbackSink(const cpu_set_t& readerCpus) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_send = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(m_send, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int receive = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    const int on = 1;
    ::setsockopt(m_send, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_reader = std::thread([receive, readerCpus] {
      sched_setaffinity(0, sizeof readerCpus, &readerCpus);
      std::unique_ptr<char[]> buffer(new char[1 << 16]);
      while (::recv(receive, buffer.get(), 1 << 16, 0) > 0) {
      }
      ::close(receive);
    });
  }
  ~CLoopbackSink() {
    ::shutdown(m_send, SHUT_WR);
    m_reader.join();
    ::close(m_send);
  }
  void Send(const BYTE* bytes, std::size_t size) {
    (void)zavbench::SendAll(m_send, reinterpret_cast<const char*>(bytes), size);
  }

 private:
  int m_send = -1;
  std::thread m_reader;
};

// The client's calls straight to the endpoint, counted; through Handle (as
// the listener calls it) when `entry`, and each answer then also through the
// loopback when there is a sink.
class CCountedTransport : public CRpcTransport {
 public:
  CCountedTransport(CProtocolEndpoint& endpoint, HandlerCost& cost, bool entry, CLoopbackSink* sink, Gap gap)
      : m_endpoint(endpoint), m_cost(cost), m_entry(entry), m_sink(sink), m_gap(gap) {}
  int Open(CMemPool* pool, const HttpParams&) override {
    m_pool = pool;
    return RPC_OK;
  }
  int Post(RpcProgress&, const RpcSegment* chain, DWORD totalLength, BYTE** body, DWORD* bodyLength) override {
    std::string request;
    request.reserve(totalLength);
    for (const RpcSegment* s = chain; s; s = s->next) request.append(reinterpret_cast<const char*>(s->bytes), s->length);
    if (m_entry) {
      HttpRequest in{"POST", "/cgi-bin/zav_login_6.8.2.cgi", std::move(request), false, kPeer};
      HttpResponse out = m_cost.Count([&] { return m_endpoint.Handle(Port::Research, "127.0.0.1", in); });
      if (out.block.Empty()) return RPC_ERR_NO_MEMORY;
      return Answer(reinterpret_cast<const BYTE*>(out.block.Data()), out.block.Size(), body, bodyLength);
    }
    zav::server::CPoolReplyMemory memory(*m_pool);
    const std::size_t length =
        m_cost.Count([&] { return m_endpoint.Serve(zav::rpc::RpcInterface::Reche, "127.0.0.1", request, memory); });
    if (length == 0) return RPC_ERR_NO_MEMORY;
    if (m_sink) m_sink->Send(memory.Bytes(), length);
    m_cost.probeNs += BetweenCalls(m_gap);
    ++m_cost.probes;
    *body = memory.Bytes();
    *bodyLength = static_cast<DWORD>(length);
    return RPC_OK;
  }
  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return u""; }

 private:
  int Answer(const BYTE* bytes, std::size_t size, BYTE** body, DWORD* bodyLength) {
    auto* copy = static_cast<BYTE*>(m_pool->Alloc(size ? size : 1, 8));
    if (!copy) return RPC_ERR_NO_MEMORY;
    std::memcpy(copy, bytes, size);
    *body = copy;
    *bodyLength = static_cast<DWORD>(size);
    return RPC_OK;
  }

  CProtocolEndpoint& m_endpoint;
  HandlerCost& m_cost;
  bool m_entry;
  CLoopbackSink* m_sink;
  Gap m_gap;
  CMemPool* m_pool = nullptr;
};

enum class Way { Serve, Handle, ServeLoopback, ServeOnThread, ServeIdleGaps, ServeSpinGaps, ServePollutingGaps, ServeLoopbackIdleGaps };


void Report(benchmark::State& state, const HandlerCost& cost, double searches) {
  state.counters["handler_ms_per_search"] = static_cast<double>(cost.ns) / 1e6 / searches;
  state.counters["faults_per_search"] = static_cast<double>(cost.faults) / searches;
  if (cost.probes > 0) state.counters["probe_ns"] = static_cast<double>(cost.probeNs) / static_cast<double>(cost.probes);
}

void BM_Handlers(benchmark::State& state, Way way) {
  Processors cpus;
  if (!ServerAndClientCpus(cpus)) {
    state.SkipWithError("set ZAV_BENCH_SERVER_CPUS to processors of this process, leaving others to the clients");
    return;
  }
  cpu_set_t own;
  sched_getaffinity(0, sizeof own, &own);
  sched_setaffinity(0, sizeof cpus.first, &cpus.first);
  const auto run = [&](benchmark::State* loop) {
    HandlerCost cost;
    std::unique_ptr<CLoopbackSink> sink = way == Way::ServeLoopback || way == Way::ServeLoopbackIdleGaps
                                                   ? std::make_unique<CLoopbackSink>(cpus.clients)
                                                   : nullptr;
    benchstack::CStack stack(
        [&](CProtocolEndpoint& endpoint, double&) {
          return std::make_unique<CCountedTransport>(endpoint, cost, way == Way::Handle, sink.get(),
                                                     way == Way::ServeIdleGaps || way == Way::ServeLoopbackIdleGaps ? Gap::Idle
                                                     : way == Way::ServeSpinGaps ? Gap::Spin
                                                     : way == Way::ServePollutingGaps ? Gap::Pollute
                                                                                      : Gap::None);
        },
        way == Way::Handle ? kPeer : std::string());
    std::size_t page = 0;
    long searches = 0;
    const auto search = [&] {
      const WORD id = stack.Search("Hamburg");
      page = stack.FirstPage(id);
      stack.Destroy(id);
      ++searches;
    };
    if (loop) {
      for (auto _ : *loop) search();
    } else {
      search(); // the thread's arena and the store's pages
      cost.ns = 0;
      cost.faults = 0;
      cost.probeNs = 0;
      cost.probes = 0;
      searches = 0;
      for (const auto end = std::chrono::steady_clock::now() + kPhase; std::chrono::steady_clock::now() < end;) search();
    }
    if (page != 100) state.SkipWithError("the page is not 100 hits");
    Report(state, cost, static_cast<double>(std::max(1L, searches)));
  };
  if (way == Way::ServeOnThread) {
    for (auto _ : state) std::thread([&] {
        sched_setaffinity(0, sizeof cpus.first, &cpus.first);
        run(nullptr);
      }).join();
  } else {
    run(&state);
  }
  sched_setaffinity(0, sizeof own, &own);
}
BENCHMARK_CAPTURE(BM_Handlers, serve, Way::Serve)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Handlers, handle, Way::Handle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Handlers, serve_loopback, Way::ServeLoopback)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Handlers, serve_on_thread, Way::ServeOnThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Handlers, serve_idle_gaps, Way::ServeIdleGaps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Handlers, serve_spin_gaps, Way::ServeSpinGaps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Handlers, serve_polluting_gaps, Way::ServePollutingGaps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Handlers, serve_loopback_idle_gaps, Way::ServeLoopbackIdleGaps)->Unit(benchmark::kMillisecond);

void BM_HandlersOverHttp(benchmark::State& state) {
  Processors cpus;
  if (!ServerAndClientCpus(cpus)) {
    state.SkipWithError("set ZAV_BENCH_SERVER_CPUS to processors of this process, leaving others to the clients");
    return;
  }
  HandlerCost cost;
  HandlerCost routing;
  benchstack::CStack stack(benchstack::TimedCarriage, kPeer);
  // 1: the usage log in the store's file, 2: in a file of its own.
  const std::string usageFile = benchstack::StorePath() + "-bench-usage";
  std::unique_ptr<CUsageLog> usage;
  if (state.range(0) > 0) {
    usage = std::make_unique<CUsageLog>(state.range(0) == 1 ? benchstack::StorePath() : usageFile);
    stack.Core().AttachUsage(usage.get());
  }
  // The listener's threads and the pool's take the processors of the thread that starts them.
  std::unique_ptr<CWorkerPool> pool;
  std::unique_ptr<CHttpListener> listener;
  std::thread([&] {
    sched_setaffinity(0, sizeof cpus.server, &cpus.server);
    CMemPool::PrepareProcessHeap();
    const unsigned threads = DefaultSearchThreads();
    pool = std::make_unique<CWorkerPool>(threads, MaxSearchThreads(threads));
    HttpLimits limits;
    limits.threadPerConnection = true;
    HttpHooks hooks;
    // zavserver's research route, timed apart from the handlers.
    hooks.route = [&](const HttpRequest& r) {
      return routing.Count([&] {
        if (CProtocolEndpoint::WaitsForCancel(Port::Research, r) || stack.Endpoint().IsHeldBack(Port::Research, r)) {
          static std::atomic<std::uint64_t> next{0};
          return HttpRoute{pool.get(), (std::uint64_t{1} << 63) | next++};
        }
        return CProtocolEndpoint::IsLongWork(Port::Research, r) ? HttpRoute{pool.get(), CProtocolEndpoint::WorkKey(r)}
                                                                : HttpRoute{};
      });
    };
    hooks.owner = [](const HttpRequest& r) { return CProtocolEndpoint::WorkKey(r); };
    listener = std::make_unique<CHttpListener>(
        "127.0.0.1", 0, limits, HttpTls{},
        [&](const HttpRequest& r) {
          cost.probeNs += ProbeNs();
          ++cost.probes;
          return cost.Count([&] { return stack.Endpoint().Handle(Port::Research, "127.0.0.1", r); });
        },
        hooks);
  }).join();
  long searches = 0;
  std::size_t page = 0;
  for (auto _ : state) {
    std::thread([&] {
      sched_setaffinity(0, sizeof cpus.clients, &cpus.clients);
      zavbench::CSearchClient client(listener->Port(), zavbench::SessionGiven{stack.SessionId()});
      page = client.SearchAndFirstPage("Hamburg"); // its connection, and the store's pages
      cost.ns = 0;
      cost.faults = 0;
      cost.probeNs = 0;
      cost.probes = 0;
      routing.ns = 0;
      const auto end = std::chrono::steady_clock::now() + kPhase;
      while (std::chrono::steady_clock::now() < end) {
        page = client.SearchAndFirstPage("Hamburg");
        ++searches;
      }
    }).join();
  }
  listener.reset();
  pool.reset();
  stack.Core().AttachUsage(nullptr);
  usage.reset();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(usageFile + suffix);
  if (page != 100) state.SkipWithError("the page is not 100 hits");
  Report(state, cost, static_cast<double>(std::max(1L, searches)));
  state.counters["route_ms_per_search"] = static_cast<double>(routing.ns) / 1e6 / static_cast<double>(std::max(1L, searches));
}
BENCHMARK(BM_HandlersOverHttp)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
