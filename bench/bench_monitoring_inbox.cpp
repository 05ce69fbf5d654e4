// A monitoring station's inbox receiving 50 messages a second for a minute:
// the demo station signed in against zavserver in process, each message put
// into the store every 20 ms, routed by the station's profile into its inbox
// and announced to a sink on the inbox list by the monitoring connection's
// poller. Reports the delay from a message's arrival at the server to the
// event that announces it (mean, median, 99th percentile, largest), and the
// client CPU per message: the CPU of the poller's thread, on which the
// polls, the list's new hits and the events run (the server's threads are
// apart).
//
//   ZAV_BENCH_SECONDS     length of the feed, default 60
//   ZAV_BENCH_RATE        messages a second, default 50
#include "ThreadCpu.h"
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "DemoServer.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSucheEvents.h"
#include "middleware/monitoring/NevoConnectionFactory.h"
#include "server/monitoring/StationService.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the announced hits and when each arrived; the CPU of the thread the
// events come on (the poller's) at the first and the last event.
class CArrivalSink : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheEvents {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSucheEvents>>;

  HRESULT NewTreffer(NewTrefferTyp, USHORT, ULONG count, BSTR, ULONG) override {
    const Clock::time_point now = Clock::now();
    const double cpu = ThreadCpuMs();
    std::lock_guard lock(m_mutex);
    if (m_announced == 0) m_firstCpu = cpu;
    m_lastCpu = cpu;
    for (ULONG i = 0; i < count; ++i) m_arrived.push_back(now);
    m_announced += count;
    m_changed.notify_all();
    return S_OK;
  }
  HRESULT RemoveTreffer(USHORT, IZavSucheSelection*) override { return S_OK; }
  HRESULT ClusteringAvailable(USHORT) override { return S_OK; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }

  bool WaitFor(std::size_t count, std::chrono::seconds limit) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_announced >= count; });
  }
  std::vector<Clock::time_point> Arrived() {
    std::lock_guard lock(m_mutex);
    return m_arrived;
  }
  double PollerCpuMs() {
    std::lock_guard lock(m_mutex);
    return m_lastCpu - m_firstCpu;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Clock::time_point> m_arrived;
  std::size_t m_announced = 0;
  double m_firstCpu = 0, m_lastCpu = 0;
};

void WriteIni(const std::string& path, std::uint16_t port) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::fprintf(file, "[NETWORK]\nHOST0=127.0.0.1\nPORT=%u\nLSSSL=0\n", static_cast<unsigned>(port));
  std::fclose(file);
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::minutes(1));
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

void BM_StationInboxFeed(benchmark::State& state) {
  using namespace zav::server;
  const long seconds = EnvNumber("ZAV_BENCH_SECONDS", 60), rate = EnvNumber("ZAV_BENCH_RATE", 50);
  const std::size_t total = static_cast<std::size_t>(seconds * rate);
  zavtest::TempHome home;
  const auto root = home.Root();
  ServerOptions options = zavbench::DemoServerOptions(root, 100);
  options.protocol.pollingIntervalSeconds = 1;
  CZavServer server(options, [](const std::string&) {});
  AddDemoStation(server.Core(), "demo");
  const std::string ini = (root / "Zav.ini").string();
  WriteIni(ini, server.MainPort());
  CRegistry::SetIniFile(CString::FromUtf8(ini));
  for (auto _ : state) {
    CComPtr<CComObject<CZavConnection>> connection;
    zav::com::MakeObject<CZavConnection>(connection);
    InstallNevoConnections(*connection);
    CComPtr<IZavUser> user;
    if (!zavbench::SignInDemo(*connection, user)) {
      state.SkipWithError("not signed in");
      break;
    }
    CComPtr<IZavNevoConnection> nevo;
    CComPtr<IZavRechercheNevo> inbox;
    CComPtr<IZavSuche> list;
    if (connection->CreateNevoConnection(CComBSTR(u"nevo1"), CComBSTR(u"6.8.2.0"), 1, &nevo) != S_OK || !nevo ||
        nevo->get_m_RechercheNevo(0, &inbox) != S_OK || !inbox || inbox->get_m_Suche(&list) != S_OK || !list) {
      state.SkipWithError("no station inbox");
      break;
    }
    CComPtr<CComObject<CArrivalSink>> sink;
    zav::com::MakeObject(sink);
    CComPtr<IConnectionPointContainer> container;
    list->QueryInterface(iid_of<IConnectionPointContainer>(), reinterpret_cast<void**>(&container));
    CComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(iid_of<IZavSucheEvents>(), &point);
    DWORD cookie = 0;
    point->Advise(static_cast<IZavSucheEvents*>(sink.get()), &cookie);

    // The feed: one message every 1/rate seconds, each timed as it enters the store.
    std::vector<Clock::time_point> stored(total);
    const Clock::time_point start = Clock::now();
    for (std::size_t k = 0; k < total; ++k) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 * static_cast<long>(k) / rate));
      std::vector<NewsDocument> batch(1);
      batch[0].title = "Bahn Meldung " + std::to_string(k);
      batch[0].text = "Die Bahn meldet " + std::to_string(k) + ".";
      batch[0].source = "dpa";
      batch[0].section = "pol";
      batch[0].language = "de";
      batch[0].timestamp = std::time(nullptr);
      server.Store().Insert(batch);
      stored[k] = Clock::now();
    }
    if (!sink->WaitFor(total, std::chrono::seconds(30))) state.SkipWithError("not every message was announced");
    const std::vector<Clock::time_point> arrived = sink->Arrived();
    std::vector<double> delays;
    for (std::size_t k = 0; k < std::min(total, arrived.size()); ++k)
      delays.push_back(std::chrono::duration<double, std::milli>(arrived[k] - stored[k]).count());
    double sum = 0;
    for (const double d : delays) sum += d;
    state.counters["messages"] = benchmark::Counter(static_cast<double>(arrived.size()));
    state.counters["delay_mean_ms"] = benchmark::Counter(delays.empty() ? 0 : sum / static_cast<double>(delays.size()));
    state.counters["delay_p50_ms"] = benchmark::Counter(Percentile(delays, 0.5));
    state.counters["delay_p99_ms"] = benchmark::Counter(Percentile(delays, 0.99));
    state.counters["delay_max_ms"] = benchmark::Counter(Percentile(delays, 1.0));
    state.counters["client_cpu_us_per_msg"] =
        benchmark::Counter(arrived.empty() ? 0 : 1000.0 * sink->PollerCpuMs() / static_cast<double>(arrived.size()));
    point->Unadvise(cookie);
    list.Release();
    inbox.Release();
    ErrorLevel level = None;
    nevo->DisConnect(&level);
    nevo.Release();
    connection->DisConnect(&level);
  }
  CRegistry::SetIniFile(u"Zav.ini");
}
BENCHMARK(BM_StationInboxFeed)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
