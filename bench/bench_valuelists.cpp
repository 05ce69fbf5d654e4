// The value lists of a login from a store of 5,000 agency sources in 200
// groups: cold (every list from the server, the cache files written) and warm
// (the lists from the cache files, the server asked only for what changes per
// login: permissions, availability and the group document). Client CPU time
// of the calling thread per load (the release of the lists at logout is not
// counted); the server answers over loopback HTTP on threads of its own.
#include "ThreadCpu.h"
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "DemoServer.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/valuelists/ValueLists.h"
#include "server/ZavServer.h"
#include "server/auth/PasswordHash.h"
#include "server/store/ValueListCatalogue.h"
#include "support/TempHome.h"
#include "utility/MemPool.h"
#include "utility/Registry.h"

namespace {

class CBenchHost : public IValueListHost {
 public:
  CBenchHost(std::uint16_t port, const std::string& folder) : m_folder(folder) {
    HttpParams params;
    params.host = u"127.0.0.1";
    params.port = port;
    params.path = u"/cgi-bin/zav_globals_6.8.2.cgi";
    m_globals.OpenUtf16(params);
    identity.appKey = u"KEY";
    identity.clientName = u"WIN";
    identity.language = u"de";
    identity.sessionType = u"ZAV";
  }
  void OpenResearch(std::uint16_t port, ULONG session) {
    HttpParams params;
    params.host = u"127.0.0.1";
    params.port = port;
    params.path = u"/cgi-bin/zav_login_6.8.2.cgi";
    m_reche.OpenUtf16(params);
    identity.sessionId = session;
  }
  ValueListIdentity Identity() override { return identity; }
  COvGlobalsClient* GlobalsClient() override { return &m_globals; }
  COvRecheClient* RecheClient() override { return &m_reche; }
  std::unique_lock<std::mutex> HoldClient(const COvClient* client) override {
    return std::unique_lock(client == &m_globals ? m_globalsLock : m_recheLock);
  }
  zav::trace::TraceTarget TraceOf(bool research, zav::trace::TraceEndWord end) override {
    return {nullptr, m_log, static_cast<DWORD>(research ? 2 : 1), end};
  }
  CFuncPtr& Log() override { return m_log; }
  bool CheckError(int rc, const RpcErrorStatus& status, UINT, bool) override {
    return rc == 0 && (status.missing || status.code == 0);
  }
  void ReportError(const CString&, ErrorLevel) override {}
  void FireInformation(LONG, const CString&) override {}
  std::string CacheFolder() override { return m_folder; }

  ValueListIdentity identity;

 private:
  COvGlobalsClient m_globals;
  COvRecheClient m_reche;
  std::mutex m_globalsLock, m_recheLock;
  CFuncPtr m_log;
  std::string m_folder;
};

struct CBenchServer {
  CBenchServer() {
    using namespace zav::server;
    CMemPool::PrepareProcessHeap();  // as the middleware does when it is loaded
    const auto root = home.Root();
    server = std::make_unique<CZavServer>(zavbench::DemoServerOptions(root, 100), [](const std::string&) {});
    server->Catalogue().Replace(BulkCatalogue(5000, 200));
    session = server->Core().Sessions().Create(*server->Core().Users()->users.Find("demo"), server->Core().Now())->id;
    CRegistry::SetIniFile(CString::FromUtf8((root / "Zav.ini").string()));
  }
  ~CBenchServer() { CRegistry::SetIniFile(u"Zav.ini"); }

  // One login's value lists, as the all-sources and the agency session creations load them.
  double Load() {
    CBenchHost host(server->MainPort(), folder());
    host.OpenResearch(server->ResearchPort(), session);
    const double start = ThreadCpuMs();
    auto lists = std::make_unique<CValueLists>(host);
    lists->PrepareCross({true, true, true, true}, 347);
    lists->PrepareAgentur(339);
    const double spent = ThreadCpuMs() - start;
    if (lists->Store().m_AgenturQuellen.size() != 5000) throw std::runtime_error("lists incomplete");
    lists.reset();  // the logout's work, not the load's
    return spent;
  }
  std::string folder() const { return (home.Root() / "cache").string(); }

  zavtest::TempHome home;
  std::unique_ptr<zav::server::CZavServer> server;
  std::uint32_t session = 0;
};

void BM_ValueListsCold(benchmark::State& state) {
  CBenchServer bench;
  double cpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(bench.folder());
    state.ResumeTiming();
    cpuMs += bench.Load();
  }
  state.counters["client_cpu_ms"] = benchmark::Counter(cpuMs / static_cast<double>(state.iterations()));
}

void BM_ValueListsWarm(benchmark::State& state) {
  CBenchServer bench;
  bench.Load();  // writes the cache files
  double cpuMs = 0;
  for (auto _ : state) cpuMs += bench.Load();
  state.counters["client_cpu_ms"] = benchmark::Counter(cpuMs / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(BM_ValueListsCold)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ValueListsWarm)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_MAIN();
