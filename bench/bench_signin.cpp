// Connect → connected against a zavserver on loopback HTTP, in process: the
// client CPU time of the calling thread per login and per logout (the
// server's threads and the poller are not counted), the settings-file reads
// and the procedure calls one login makes. File syncs: run it under
// `strace -f -y -e trace=fsync,fdatasync`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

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

void BM_ConnectToConnected(benchmark::State& state) {
  using namespace zav::server;
  zavtest::TempHome home;
  const auto root = home.Root();
  ServerOptions options;
  options.storePath = (root / "news.db").string();
  options.usersPath = (root / "users.txt").string();
  options.mainPort = 0;
  options.researchPort = 0;
  options.generate = 100;
  CUserDirectory users;
  users.Put(UserRecord{"demo", HashPassword("geheim", 1000), "", "Demo", "4711", "Redaktion"});
  users.Save(options.usersPath);
  CZavServer server(options, [](const std::string&) {});
  const std::string ini = (root / "Zav.ini").string();
  {
    std::FILE* file = std::fopen(ini.c_str(), "w");
    std::fprintf(file, "[DEBUG]\nMEMORYLOGGING=1\nTIMESTAMP=1\n[NETWORK]\nHOST0=127.0.0.1\nPORT=%u\nLSSSL=0\n",
                 static_cast<unsigned>(server.MainPort()));
    std::fclose(file);
  }
  // A user's settings file is older than a tick of the file clock.
  std::filesystem::last_write_time(ini, std::filesystem::last_write_time(ini) - std::chrono::minutes(1));
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  CComPtr<CComObject<CZavConnection>> connection;
  zav::com::MakeObject<CZavConnection>(connection);
  CComBSTR user(u"demo"), password(u"geheim"), info(u""), version(u"6.8.2.0"), language(u"de");
  double cpuMs = 0, signOutMs = 0;
  std::size_t calls = 0;
  const std::size_t loadsBefore = zav::ProfileLoadCount();
  for (auto _ : state) {
    const std::size_t logBefore = connection->m_Log.m_pMemFile ? connection->m_Log.m_pMemFile->size() : 0;
    LONG doUpdate = 0;
    BSTR url = nullptr;
    CComPtr<IZavUser> signedIn;
    ErrorLevel level = None;
    const double start = ThreadCpuMs();
    connection->Connect(user, password, info, 1, 0, version, language, &doUpdate, &url, &signedIn, &level);
    cpuMs += ThreadCpuMs() - start;
    state.PauseTiming();
    SysFreeString(url);
    ConnectionState s = NotConnected;
    connection->get_m_State(&s);
    if (s != Connected) state.SkipWithError("not connected");
    const std::string log = connection->m_Log.m_pMemFile ? connection->m_Log.m_pMemFile->substr(logBefore) : "";
    calls += Count(log, "TIME:  start r_") - Count(log, "TIME:  start r_PollingEvent");
    const double signOutStart = ThreadCpuMs();
    connection->DisConnect(&level);
    signOutMs += ThreadCpuMs() - signOutStart;
    if (connection->m_Log.m_pMemFile) connection->m_Log.m_pMemFile->clear();
    state.ResumeTiming();
  }
  state.counters["client_cpu_ms"] = benchmark::Counter(cpuMs / static_cast<double>(state.iterations()));
  state.counters["signout_cpu_ms"] = benchmark::Counter(signOutMs / static_cast<double>(state.iterations()));
  // Reads and parses of a settings file per sign-in and sign-out.
  state.counters["settings_loads"] =
      benchmark::Counter(static_cast<double>(zav::ProfileLoadCount() - loadsBefore) / static_cast<double>(state.iterations()));
  state.counters["round_trips"] = benchmark::Counter(static_cast<double>(calls) / static_cast<double>(state.iterations()));
  connection.Release();
  CRegistry::SetIniFile(u"Zav.ini");
}
BENCHMARK(BM_ConnectToConnected)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
