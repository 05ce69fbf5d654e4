// Connect → connected against a zavserver on loopback HTTP, in process: the
// client CPU time of the calling thread per login and per logout (the
// server's threads and the poller are not counted), the settings-file reads
// and the procedure calls one login makes. Beside it, in the same run, a
// plain libcurl client sends the same HTTP requests with the same bodies (as
// one sign-in and sign-out sent them through a recording relay) over one
// reused easy handle; cpu_ratio is the client's CPU over the plain one's.
// File syncs: run it under `strace -f -y -e trace=fsync,fdatasync`.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "DemoServer.h"
#include "RecordingRelay.h"
#include "middleware/rpc/message/RpcMessage.h"
#include "middleware/session/ZavConnection.h"
#include "platform/ProfileCache.h"
#include "server/ZavServer.h"
#include "server/auth/PasswordHash.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

namespace {

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

void WriteIni(const std::string& path, std::uint16_t port) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::fprintf(file, "[DEBUG]\nMEMORYLOGGING=1\nTIMESTAMP=1\n[NETWORK]\nHOST0=127.0.0.1\nPORT=%u\nLSSSL=0\n",
               static_cast<unsigned>(port));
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

// The requests of one sign-in and sign-out, as the client put them on the
// wire on both ports (the poller's calls left out).
std::vector<zavbench::RecordedRequest> RecordSignInAndOut(zav::server::CZavServer& server, const std::string& ini) {
  zavbench::CRecordingRelay login(server.MainPort());
  zavbench::CRecordingRelay research(server.ResearchPort());
  server.Core().Settings().rechePort = research.Port();
  WriteIni(ini, login.Port());
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  CComPtr<CComObject<CZavConnection>> connection;
  zav::com::MakeObject<CZavConnection>(connection);
  CComPtr<IZavUser> signedIn;
  const bool connected = zavbench::SignInDemo(*connection, signedIn);
  ErrorLevel level = None;
  connection->DisConnect(&level);
  signedIn.Release();
  connection.Release();
  server.Core().Settings().rechePort = server.ResearchPort();
  if (!connected) return {};
  std::vector<zavbench::RecordedRequest> requests = login.Requests();
  for (auto& request : research.Requests())
    if (ProcedureOf(request) != kPollingEvent) requests.push_back(std::move(request));
  return requests;
}

size_t KeepAnswer(char* data, size_t size, size_t count, void* answer) {
  static_cast<std::string*>(answer)->append(data, size * count);
  return size * count;
}

// A plain HTTP client: one easy handle, kept between requests.
class CPlainClient {
 public:
  explicit CPlainClient(const std::vector<zavbench::RecordedRequest>& requests)
      : m_easy(curl_easy_init()), m_requests(requests) {
    for (const auto& r : m_requests) {
      m_urls.push_back("http://127.0.0.1:" + std::to_string(r.port) + r.target);
      m_headers.push_back(curl_slist_append(nullptr, ("Content-Type: " + r.contentType).c_str()));
    }
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, KeepAnswer);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_answer);
    curl_easy_setopt(m_easy, CURLOPT_PROXY, "");
  }
  ~CPlainClient() {
    for (curl_slist* h : m_headers) curl_slist_free_all(h);
    curl_easy_cleanup(m_easy);
  }
  CPlainClient(const CPlainClient&) = delete;
  CPlainClient& operator=(const CPlainClient&) = delete;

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
  ServerOptions options = zavbench::DemoServerOptions(root, 100);
  // The plain client's replayed sign-out names a session that has ended: let
  // such misses cost nothing, so that they do not slow the client being measured.
  options.security.sessionMisses.freeFailures = 1 << 30;
  options.security.sessionMisses.lockAfter = 1 << 30;
  CZavServer server(options, [](const std::string&) {});
  const std::vector<zavbench::RecordedRequest> requests =
      RecordSignInAndOut(server, (root / "Relayed.ini").string());
  server.Core().Sessions().EndUsers([](const std::string&) { return true; });
  if (requests.empty()) {
    state.SkipWithError("recording the sign-in failed");
    return;
  }
  CPlainClient plain(requests);
  const std::string ini = (root / "Zav.ini").string();
  WriteIni(ini, server.MainPort());
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  CComPtr<CComObject<CZavConnection>> connection;
  zav::com::MakeObject<CZavConnection>(connection);
  double cpuMs = 0, signOutMs = 0, plainMs = 0;
  std::size_t calls = 0;
  const std::size_t loadsBefore = zav::ProfileLoadCount();
  for (auto _ : state) {
    const std::size_t logBefore = connection->m_Log.m_pMemFile ? connection->m_Log.m_pMemFile->size() : 0;
    CComPtr<IZavUser> signedIn;
    const double start = ThreadCpuMs();
    const bool connected = zavbench::SignInDemo(*connection, signedIn);
    cpuMs += ThreadCpuMs() - start;
    state.PauseTiming();
    if (!connected) state.SkipWithError("not connected");
    const std::string log = connection->m_Log.m_pMemFile ? connection->m_Log.m_pMemFile->substr(logBefore) : "";
    calls += Count(log, "TIME:  start r_") - Count(log, "TIME:  start r_PollingEvent");
    ErrorLevel level = None;
    const double signOutStart = ThreadCpuMs();
    connection->DisConnect(&level);
    signOutMs += ThreadCpuMs() - signOutStart;
    signedIn.Release();
    const double plainStart = ThreadCpuMs();
    if (!plain.SendAll()) state.SkipWithError("plain client: a request failed");
    plainMs += ThreadCpuMs() - plainStart;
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
  state.counters["plain_requests"] = benchmark::Counter(static_cast<double>(requests.size()));
  state.counters["cpu_ratio"] = benchmark::Counter(plainMs > 0 ? (cpuMs + signOutMs) / plainMs : 0);
  state.counters["round_trips"] = benchmark::Counter(static_cast<double>(calls) / static_cast<double>(state.iterations()));
  connection.Release();
  CRegistry::SetIniFile(u"Zav.ini");
}
BENCHMARK(BM_ConnectToConnected)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
