// Connect → connected against a zavserver on loopback HTTP, in process: the
// client CPU time of the calling thread per login and per logout (the
// server's threads and the poller are not counted), the settings-file reads
// and the procedure calls one login makes. Beside it, in the same iterations,
// a plain libcurl client sends the same HTTP requests, head lines and bodies
// (as one sign-in and sign-out sent them through a recording relay) over one
// reused easy handle with its kept connections, to a server that answers each
// at once with the answer the real server gave it then: the same bytes both
// ways, and no server work that could slow the plain side. cpu_ratio is the
// client's CPU over the plain one's.
// The measured sign-ins run with a default user's settings: no call trace and
// no memory log (ZAV_BENCH_DEBUG_LOG=1 turns both on, to see what they cost).
// The recorded sign-in always keeps its log, for its count of calls and to say
// why it failed.
// File syncs: run it under `strace -f -y -e trace=fsync,fdatasync`.
#include "ThreadCpu.h"
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <ctime>
#include <sys/resource.h>
#include <filesystem>
#include <map>
#include <string>

#include "CpuList.h"
#include "DemoServer.h"
#include "FixedReplyServer.h"
#include "RecordingRelay.h"
#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/session/ZavConnection.h"
#include "platform/ProfileCache.h"
#include "server/ZavServer.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

namespace {

// The calling thread's kernel time (ms), minor page faults and waits
// (voluntary context switches) so far.
struct KernelShare {
  double systemMs = 0;
  double faults = 0;
  double waits = 0;
  static KernelShare Now() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {static_cast<double>(usage.ru_stime.tv_sec) * 1e3 + static_cast<double>(usage.ru_stime.tv_usec) / 1e3,
            static_cast<double>(usage.ru_minflt), static_cast<double>(usage.ru_nvcsw)};
  }
  KernelShare operator-(const KernelShare& o) const { return {systemMs - o.systemMs, faults - o.faults, waits - o.waits}; }
  KernelShare& operator+=(const KernelShare& o) {
    systemMs += o.systemMs;
    faults += o.faults;
    waits += o.waits;
    return *this;
  }
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// With debugLog the [DEBUG] switches of a call trace kept in memory.
void WriteIni(const std::string& path, std::uint16_t port, bool debugLog) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (debugLog) std::fputs("[DEBUG]\nMEMORYLOGGING=1\nTIMESTAMP=1\n", file);
  std::fprintf(file, "[NETWORK]\nHOST0=127.0.0.1\nPORT=%u\nLSSSL=0\n", static_cast<unsigned>(port));
  std::fclose(file);
  // A user's settings file is older than a tick of the file clock.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::minutes(1));
}

// The procedure a sealed request calls: its number in the interface, a
// little-endian word at offset 14 of the unscrambled request header.
unsigned ProcedureOf(const zavbench::RecordedRequest& request) {
  std::string message = request.body;
  if (message.size() < 16) return 0;
  RpcUnscrambleBytes(reinterpret_cast<BYTE*>(message.data()), static_cast<DWORD>(message.size()));
  return static_cast<unsigned char>(message[14]) | static_cast<unsigned>(static_cast<unsigned char>(message[15])) << 8;
}
constexpr unsigned kPollingEvent = 3; // r_PollingEvent of the research interface

std::size_t CallsIn(const std::string& log) {
  return Count(log, "TIME:  start r_") - Count(log, "TIME:  start r_PollingEvent");
}

// The requests of one sign-in and sign-out, as the client put them on the
// wire on both ports (the poller's calls left out), and the procedure calls
// of the sign-in.
std::vector<zavbench::RecordedRequest> RecordSignInAndOut(zav::server::CZavServer& server, const std::string& ini,
                                                          std::size_t& calls) {
  zavbench::CRecordingRelay login(server.MainPort());
  zavbench::CRecordingRelay research(server.ResearchPort());
  server.Core().Settings().rechePort = research.Port();
  WriteIni(ini, login.Port(), true);
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  CComPtr<CComObject<CZavConnection>> connection;
  zav::com::MakeObject<CZavConnection>(connection);
  CComPtr<IZavUser> signedIn;
  const bool connected = zavbench::SignInDemo(*connection, signedIn);
  const std::string log = connection->m_Log.m_pMemFile ? *connection->m_Log.m_pMemFile : "";
  calls = CallsIn(log);
  ErrorLevel level = None;
  connection->DisConnect(&level);
  signedIn.Release();
  connection.Release();
  server.Core().Settings().rechePort = server.ResearchPort();
  if (!connected) {
    std::fprintf(stderr, "the recorded sign-in failed; its log:\n%s\n",
                 log.substr(log.size() > 4000 ? log.size() - 4000 : 0).c_str());
    return {};
  }
  std::vector<zavbench::RecordedRequest> requests = login.Requests();
  for (auto& request : research.Requests())
    if (ProcedureOf(request) != kPollingEvent) requests.push_back(std::move(request));
  return requests;
}

size_t KeepAnswer(char* data, size_t size, size_t count, void* answer) {
  static_cast<std::string*>(answer)->append(data, size * count);
  return size * count;
}

// A plain HTTP client: one easy handle, kept between requests. The requests
// go to the fixed-reply server's port standing in for the port each was sent to.
class CPlainClient {
  // The recorded header lines as custom headers; libcurl writes Host and
  // Content-Length itself, and each header libcurl would add of its own that
  // the client did not send is switched off ("Name:").
  static curl_slist* HeadersOf(const zavbench::RecordedRequest& request) {
    curl_slist* list = nullptr;
    for (const std::string& line : request.headers)
      if (!zavbench::HttpHeaderIs(line, "Host") && !zavbench::HttpHeaderIs(line, "Content-Length"))
        list = curl_slist_append(list, line.c_str());
    for (const char* own : {"Accept", "Content-Type", "Expect", "User-Agent"}) {
      bool sent = false;
      for (const std::string& line : request.headers) sent = sent || zavbench::HttpHeaderIs(line, own);
      if (!sent) list = curl_slist_append(list, (std::string(own) + ":").c_str());
    }
    return list;
  }

  static std::vector<std::string> WithoutHost(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return zavbench::HttpHeaderIs(line, "Host"); });
    return lines;
  }

  static int KeepHead(CURL*, curl_infotype type, char* data, size_t size, void* heads) {
    if (type == CURLINFO_HEADER_OUT) static_cast<std::vector<std::string>*>(heads)->emplace_back(data, size);
    return 0;
  }

 public:
  CPlainClient(const std::vector<zavbench::RecordedRequest>& requests, const std::map<std::uint16_t, std::uint16_t>& ports)
      : m_easy(curl_easy_init()), m_requests(requests) {
    for (const auto& r : m_requests) {
      m_urls.push_back("http://127.0.0.1:" + std::to_string(ports.at(r.port)) + r.target);
      m_headers.push_back(HeadersOf(r));
    }
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, KeepAnswer);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_answer);
    curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
    // As the client's transport does: no signal handlers around each transfer.
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
  }
  ~CPlainClient() {
    for (curl_slist* h : m_headers) curl_slist_free_all(h);
    curl_easy_cleanup(m_easy);
  }
  CPlainClient(const CPlainClient&) = delete;
  CPlainClient& operator=(const CPlainClient&) = delete;

  // Sends every request once and compares the header lines that went out
  // with the recorded ones (the host's port aside); "" when all are the same.
  std::string DifferenceFromTheRecordedHeads() {
    std::vector<std::string> heads;
    curl_easy_setopt(m_easy, CURLOPT_DEBUGFUNCTION, KeepHead);
    curl_easy_setopt(m_easy, CURLOPT_DEBUGDATA, &heads);
    curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 1L);
    const bool sent = SendAll();
    curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(m_easy, CURLOPT_DEBUGFUNCTION, nullptr);
    if (!sent) return "a request failed";
    if (heads.size() != m_requests.size()) return "a request head was not seen";
    for (std::size_t i = 0; i < heads.size(); ++i) {
      const std::vector<std::string> plain = WithoutHost(zavbench::HttpHeaderLines(heads[i]));
      const std::vector<std::string> recorded = WithoutHost(m_requests[i].headers);
      if (plain != recorded) {
        std::string text = "request " + std::to_string(i) + " sent:";
        for (const auto& line : plain) text += " [" + line + "]";
        text += " recorded:";
        for (const auto& line : recorded) text += " [" + line + "]";
        return text;
      }
    }
    return {};
  }

  // Sends every request once; false when one did not get a 200 answer.
  bool SendAll() {
    for (std::size_t i = 0; i < m_requests.size(); ++i) {
      m_answer.clear();
      curl_easy_setopt(m_easy, CURLOPT_URL, m_urls[i].c_str());
      curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers[i]);
      curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_requests[i].body.data());
      curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_requests[i].body.size()));
      long status = 0;
      const CURLcode rc = curl_easy_perform(m_easy);
      if (rc != CURLE_OK || curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
          status != 200) {
        std::fprintf(stderr, "plain request %zu (%s) answered %ld: %s\n", i, m_urls[i].c_str(), status, curl_easy_strerror(rc));
        return false;
      }
    }
    return true;
  }

 private:
  CURL* m_easy;
  const std::vector<zavbench::RecordedRequest>& m_requests;
  std::vector<std::string> m_urls;
  std::vector<curl_slist*> m_headers;
  std::string m_answer;
};

void BM_ConnectToConnected(benchmark::State& state) {
  using namespace zav::server;
  zavtest::TempHome home;
  const auto root = home.Root();
  const ServerOptions options = zavbench::DemoServerOptions(root, 100);
  // With ZAV_BENCH_SERVER_CPUS (a list such as "2,3") the server's threads run
  // on those processors: they take it from the thread that starts them, and
  // every later one from a server thread.
  cpu_set_t own;
  cpu_set_t serverCpus;
  const char* serverList = std::getenv("ZAV_BENCH_SERVER_CPUS");
  if (serverList && !zavbench::ParseCpuList(serverList, serverCpus)) {
    state.SkipWithError("ZAV_BENCH_SERVER_CPUS is not a CPU list such as 2,3 or 2-3");
    return;
  }
  const bool pinned = serverList && sched_getaffinity(0, sizeof own, &own) == 0 &&
                      sched_setaffinity(0, sizeof serverCpus, &serverCpus) == 0;
  CZavServer server(options, [](const std::string&) {});
  if (pinned) sched_setaffinity(0, sizeof own, &own);
  std::size_t calls = 0;
  const std::vector<zavbench::RecordedRequest> requests =
      RecordSignInAndOut(server, (root / "Relayed.ini").string(), calls);
  server.Core().Sessions().EndUsers([](const std::string&) { return true; });
  if (requests.empty()) {
    state.SkipWithError("recording the sign-in failed");
    return;
  }
  // Each port the sign-in spoke to, answered by a fixed-reply port of its own.
  std::map<std::uint16_t, std::vector<std::string>> answers;
  for (const auto& r : requests) {
    if (r.answer.empty()) {
      std::fprintf(stderr, "recorded request to port %u, %s, has no answer\n", static_cast<unsigned>(r.port), r.target.c_str());
      state.SkipWithError("a recorded request has no answer");
      return;
    }
    answers[r.port].push_back(r.answer);
  }
  zavbench::CFixedReplyServer fixed;
  std::map<std::uint16_t, std::uint16_t> ports;
  for (auto& [port, list] : answers) ports[port] = fixed.Serve(std::move(list));
  CPlainClient plain(requests, ports);
  if (const std::string difference = plain.DifferenceFromTheRecordedHeads(); !difference.empty()) {
    std::fprintf(stderr, "the plain client's requests differ from the recorded ones: %s\n", difference.c_str());
    state.SkipWithError("the plain client does not send the recorded requests");
    return;
  }
  const std::string ini = (root / "Zav.ini").string();
  const char* debugLog = std::getenv("ZAV_BENCH_DEBUG_LOG");
  const bool logged = debugLog && std::string(debugLog) == "1";
  WriteIni(ini, server.MainPort(), logged);
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  CComPtr<CComObject<CZavConnection>> connection;
  zav::com::MakeObject<CZavConnection>(connection);
  double cpuMs = 0, signOutMs = 0, plainMs = 0;
  KernelShare clientKernel, plainKernel;
  std::size_t loggedCalls = 0;
  const std::size_t loadsBefore = zav::ProfileLoadCount();
  for (auto _ : state) {
    const std::size_t logBefore = connection->m_Log.m_pMemFile ? connection->m_Log.m_pMemFile->size() : 0;
    CComPtr<IZavUser> signedIn;
    const KernelShare kernelStart = KernelShare::Now();
    const double start = ThreadCpuMs();
    const bool connected = zavbench::SignInDemo(*connection, signedIn);
    cpuMs += ThreadCpuMs() - start;
    state.PauseTiming();
    const std::string log = connection->m_Log.m_pMemFile ? connection->m_Log.m_pMemFile->substr(logBefore) : "";
    if (!connected) {
      // What went wrong, from the connection's own log of this sign-in (kept with ZAV_BENCH_DEBUG_LOG=1).
      std::fprintf(stderr, "sign-in failed; its log:\n%s\n%s\n", log.substr(log.size() > 4000 ? log.size() - 4000 : 0).c_str(),
                   connection->m_Log.GetLastRPCError().ToUtf8().c_str());
      state.SkipWithError("not connected");
    }
    loggedCalls += CallsIn(log);
    ErrorLevel level = None;
    const double signOutStart = ThreadCpuMs();
    connection->DisConnect(&level);
    signOutMs += ThreadCpuMs() - signOutStart;
    clientKernel += KernelShare::Now() - kernelStart;
    signedIn.Release();
    const KernelShare plainKernelStart = KernelShare::Now();
    const double plainStart = ThreadCpuMs();
    if (!plain.SendAll()) state.SkipWithError("plain client: a request failed");
    plainMs += ThreadCpuMs() - plainStart;
    plainKernel += KernelShare::Now() - plainKernelStart;
    server.Core().Sessions().EndUsers([](const std::string&) { return true; });
    if (connection->m_Log.m_pMemFile) connection->m_Log.m_pMemFile->clear();
    state.ResumeTiming();
  }
  state.counters["client_cpu_ms"] = benchmark::Counter(cpuMs / static_cast<double>(state.iterations()));
  state.counters["signout_cpu_ms"] = benchmark::Counter(signOutMs / static_cast<double>(state.iterations()));
  // Reads and parses of a settings file per sign-in and sign-out.
  state.counters["settings_loads"] =
      benchmark::Counter(static_cast<double>(zav::ProfileLoadCount() - loadsBefore) / static_cast<double>(state.iterations()));
  state.counters["plain_curl_cpu_ms"] = benchmark::Counter(plainMs / static_cast<double>(state.iterations()));
  // Of those, the kernel's part (ms, in the kernel's 4 ms ticks or finer) and the page faults, for both sides.
  const double rounds = static_cast<double>(state.iterations());
  state.counters["client_sys_ms"] = benchmark::Counter(clientKernel.systemMs / rounds);
  state.counters["plain_sys_ms"] = benchmark::Counter(plainKernel.systemMs / rounds);
  state.counters["client_faults"] = benchmark::Counter(clientKernel.faults / rounds);
  state.counters["plain_faults"] = benchmark::Counter(plainKernel.faults / rounds);
  state.counters["client_waits"] = benchmark::Counter(clientKernel.waits / rounds);
  state.counters["plain_waits"] = benchmark::Counter(plainKernel.waits / rounds);
  state.counters["plain_requests"] = benchmark::Counter(static_cast<double>(requests.size()));
  state.counters["cpu_ratio"] = benchmark::Counter(plainMs > 0 ? (cpuMs + signOutMs) / plainMs : 0);
  // The calls of a sign-in, from the log of each when it is kept, else from the recorded one's.
  state.counters["round_trips"] = benchmark::Counter(
      logged ? static_cast<double>(loggedCalls) / static_cast<double>(state.iterations()) : static_cast<double>(calls));
  connection.Release();
  CRegistry::SetIniFile(u"Zav.ini");
}
BENCHMARK(BM_ConnectToConnected)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
