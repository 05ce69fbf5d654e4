// The server's alarms under load: 1,000 users with 10 alarm templates each
// (two common words of the store each) poll for their alarms once every
// alarm-polling interval, spread over it, while 100 new messages a second
// arrive. The users' sessions call the whole protocol stack in process (no
// sockets), and the server's CPU time for their polls is counted on the
// polling thread: alarm_cpu_share is that time over the seconds of the feed
// (aim: under 0.10, a tenth of one core). Beside them one real client (the
// middleware's connection over loopback HTTP, with its poller and alarm list)
// has an alarm on a word that only the probe messages carry; a probe arrives
// every one and a half intervals, and probe_delay is the time from its
// arrival in the store to the alarm list's announcement of it (aim: under
// one polling interval plus 100 ms).
//
//   ZAV_BENCH_ALARM_POLL     the alarm-polling interval in seconds (default 10)
//   ZAV_BENCH_FEED_SECONDS   how long messages arrive (default 60)
//   ZAV_BENCH_ALARM_USERS    users with alarms (default 1000)
//   ZAV_BENCH_ALARM_STORE    messages in the store before the feed (default 50000)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DemoServer.h"
#include "InProcessStack.h"
#include "middleware/interfaces/IZavAlarmfilter.h"
#include "middleware/interfaces/IZavDefinitionAlarm.h"
#include "middleware/interfaces/IZavSucheEvents.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/query/Suchzeit.h"
#include "server/store/RecordBlob.h"
#include "server/store/TemplateStore.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

namespace {

using namespace zav::server;
using Clock = std::chrono::steady_clock;

int Setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// Notes when the probe alarm's hits are announced.
class CProbeSink : public CComObjectRootEx<CComMultiThreadModel>, public IZavSucheEvents {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSucheEvents>>;
  HRESULT NewTreffer(NewTrefferTyp, USHORT, ULONG count, BSTR filter, ULONG) override {
    if (std::u16string_view(zav::com::BstrView(filter)) != u"Probe") return S_OK;
    std::lock_guard lock(m_mutex);
    for (ULONG i = 0; i < count; ++i) m_announced.push_back(Clock::now());
    return S_OK;
  }
  HRESULT RemoveTreffer(USHORT, IZavSucheSelection*) override { return S_OK; }
  HRESULT ClusteringAvailable(USHORT) override { return S_OK; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }
  std::vector<Clock::time_point> Announced() {
    std::lock_guard lock(m_mutex);
    return m_announced;
  }

 private:
  std::mutex m_mutex;
  std::vector<Clock::time_point> m_announced;
};

char16_t* W(const std::u16string& text, std::vector<std::u16string>& keep) { return keep.emplace_back(text).data(); }

// An agency template of the user with an active alarm over the term, valid from now on.
StoredTemplate AlarmTemplate(const std::string& user, int index, const std::string& term, CNewsStore& store,
                             std::int64_t now) {
  std::vector<std::u16string> keep;
  keep.reserve(4);
  zav::wire::_CSuchvorlageAgentur body{};
  body.Text1 = W(CString::FromUtf8(term).str(), keep);
  zav::wire::_CAlarmfilter alarm{};
  alarm.Gueltigkeit.From = {'R', W(u"JETZT", keep), nullptr};
  alarm.Gueltigkeit.To = {'R', W(u"ENDEB", keep), nullptr};
  alarm.Aktiv = 1;
  StoredTemplate stored;
  stored.product = 'A';
  stored.name = "Alarm " + std::to_string(index);
  stored.owner = user;
  stored.body = RecordToBlob(body);
  stored.alarm = RecordToBlob(alarm);
  stored.alarmActive = true;
  stored.alarmSaved = now;
  stored.alarmSince = store.MaxNumber();
  return stored;
}

CComPtr<IZavSuchzeit> Relative(const char16_t* keyword) {
  CComPtr<CComObject<CSuchzeit>> time;
  zav::com::MakeObject(time);
  time->InitRelativ(CComBSTR(keyword));
  return CComPtr<IZavSuchzeit>(time.get());
}

// The real client: demo signed in with alarms and an alarm on the probes' word.
bool SignInWithProbeAlarm(CZavConnection& connection, CComPtr<IZavUser>& user) {
  CComBSTR name(u"demo"), password(u"geheim"), info(u""), version(u"6.8.2.0"), language(u"de");
  LONG doUpdate = 0;
  BSTR url = nullptr;
  ErrorLevel level = None;
  connection.Connect(name, password, info, 1, 1, version, language, &doUpdate, &url, &user, &level);
  SysFreeString(url);
  CComPtr<IZavDefinitionAlarm> definition;
  if (FAILED(connection.CreateDefinitionAlarm(&definition)) || !definition) return false;
  CComPtr<IZavSuchvorlageCross> made;
  if (FAILED(definition->MakeSuchvorlage(&made)) || !made) return false;
  auto* vorlage = dynamic_cast<CSuchvorlageCross*>(made.get());
  vorlage->GetInfo()->m_Name = u"Probe";
  vorlage->m_Suchbegriff = u"Probeklang";
  vorlage->putref_m_SuchzeitVon(Relative(u"BEGIN"));
  vorlage->putref_m_SuchzeitBis(Relative(u"JETZT"));
  CComPtr<IZavAlarmfilter> alarm;
  made->MakeAlarmfilter(&alarm);
  alarm->put_m_Aktiv(1);
  made->putref_m_Alarmfilter(alarm);
  level = Abort;
  return SUCCEEDED(made->Save(0, &level)) && level == None;
}

void BM_AlarmsOfAThousandUsersWhileMessagesArrive(benchmark::State& state) {
  const int poll = Setting("ZAV_BENCH_ALARM_POLL", 10);
  const int seconds = Setting("ZAV_BENCH_FEED_SECONDS", 60);
  const int users = Setting("ZAV_BENCH_ALARM_USERS", 1000);
  constexpr int kAlarmsPerUser = 10;
  constexpr int kMessagesPerSecond = 100;
  zavtest::TempHome home;
  ServerOptions options = zavbench::DemoServerOptions(home.Root(), Setting("ZAV_BENCH_ALARM_STORE", 50000));
  options.protocol.alarmPollingSeconds = poll;
  options.sessions.maxSessions = static_cast<std::size_t>(users) + 10;
  CZavServer server(options, [](const std::string&) {});
  const std::string ini = (home.Root() / "Zav.ini").string();
  if (std::FILE* file = std::fopen(ini.c_str(), "w")) {
    std::fprintf(file, "[NETWORK]\nHOST0=127.0.0.1\nPORT=%u\nLSSSL=0\n", static_cast<unsigned>(server.MainPort()));
    std::fclose(file);
  }
  CRegistry::SetIniFile(CString::FromUtf8(ini));

  // The users' alarms: ten each, every one two words (both must be in a
  // message) among the store's words that a message in every 20 to every
  // 1,000 holds (common words, not the commonest).
  const std::int64_t stored = server.Store().Count();
  std::vector<std::string> terms;
  for (const auto& [term, count] : server.Store().FrequentTerms(5000, 4))
    if (count * 20 <= stored && count * 1000 >= stored) terms.push_back(term);
  if (terms.size() < 10) {
    state.SkipWithError("the store has too few common words");
    return;
  }
  std::mt19937 random(4711);
  std::uniform_int_distribution<std::size_t> pick(0, terms.size() - 1);
  const std::int64_t now = server.Core().Now();
  double serverSeconds = 0;
  COvRecheClient reche(std::make_unique<benchstack::CTimedTransport>(server.Endpoint(), serverSeconds), [](DWORD) {});
  HttpParams params;
  params.host = u"127.0.0.1";
  reche.OpenUtf16(params);
  std::vector<std::uint32_t> sessions;
  for (int u = 0; u < users; ++u) {
    char name[16];
    std::snprintf(name, sizeof name, "u%04d", u);
    for (int a = 0; a < kAlarmsPerUser; ++a)
      server.Templates().Put(name, AlarmTemplate(name, a, terms[pick(random)] + " " + terms[pick(random)],
                                                 server.Store(), now));
    const auto session =
        server.Core().Sessions().Create(UserRecord{name, "", "", name, "4711", "Bench"}, now);
    if (!session) {
      state.SkipWithError("the server took no more sessions");
      return;
    }
    USHORT alarmId = 0, interval = 0;
    zav::wire::_CErrorStatus* status = nullptr;
    if (reche.r_CreateRechercheAlarm(session->id, &alarmId, &interval, &status) != 0 || alarmId == 0 ||
        (status && status->Code != 0)) {
      state.SkipWithError("a user's alarm search was not made");
      return;
    }
    sessions.push_back(session->id);
  }
  CComPtr<CComObject<CZavConnection>> connection;
  CComPtr<IZavUser> demo;
  zav::com::MakeObject<CZavConnection>(connection);
  if (!connection || !SignInWithProbeAlarm(*connection, demo)) {
    state.SkipWithError("the real client could not sign in with its alarm");
    return;
  }
  CComPtr<IZavSuche> alarmList;
  connection->get_m_SucheAlarm(&alarmList);
  CComPtr<CComObject<CProbeSink>> sink;
  zav::com::MakeObject(sink);
  CComPtr<IConnectionPointContainer> container;
  CComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
  if (!alarmList || FAILED(alarmList->QueryInterface(&container)) ||
      FAILED(container->FindConnectionPoint(iid_of<IZavSucheEvents>(), &point)) ||
      FAILED(point->Advise(static_cast<IZavSucheEvents*>(sink.get()), &cookie))) {
    state.SkipWithError("no alarm list to listen to");
    return;
  }

  for (auto _ : state) {
    std::atomic<bool> stop{false};
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    // Ten messages every tenth of a second.
    std::thread feed([&] {
      for (auto next = start; next < end && !stop; next += std::chrono::milliseconds(100)) {
        std::this_thread::sleep_until(next);
        server.Feed().AddNow(kMessagesPerSecond / 10);
      }
    });
    // A probe every one and a half intervals, away from the interval's edges.
    std::vector<Clock::time_point> probes;
    std::thread probe([&] {
      const auto every = std::chrono::milliseconds(poll * 1500);
      for (auto next = start + every / 3; next + std::chrono::seconds(poll) < end && !stop; next += every) {
        std::this_thread::sleep_until(next);
        std::vector<NewsDocument> documents(1);
        documents[0].timestamp = server.Core().Now();
        documents[0].source = "DPA";
        documents[0].title = "Probeklang";
        documents[0].text = "Probeklang";
        server.Store().Insert(documents);
        probes.push_back(Clock::now());
      }
    });
    // Each user polls once an interval, the users spread over it.
    double polled = 0;
    std::int64_t polls = 0, reported = 0;
    const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(poll)) / users;
    for (auto next = start; next < end; next += gap) {
      std::this_thread::sleep_until(next);
      const std::uint32_t session = sessions[static_cast<std::size_t>(polls % users)];
      zav::wire::_CPollingAlarmResult* result = nullptr;
      zav::wire::_CErrorStatus* status = nullptr;
      const double before = serverSeconds;
      reche.r_PollingAlarm(session, &result, &status);
      polled += serverSeconds - before;
      for (const auto* r = result; r; r = r->pNext) reported += r->Number2 - r->Number1 + 1;
      ++polls;
    }
    stop = true;
    feed.join();
    probe.join();
    // The last probe's poll comes within an interval of the feed's end.
    const auto waitUntil = Clock::now() + std::chrono::seconds(poll + 5);
    while (sink->Announced().size() < probes.size() && Clock::now() < waitUntil)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<Clock::time_point> announced = sink->Announced();
    double worst = 0, total = 0;
    const std::size_t seen = std::min(announced.size(), probes.size());
    for (std::size_t i = 0; i < seen; ++i) {
      const double delay = std::chrono::duration<double>(announced[i] - probes[i]).count();
      worst = std::max(worst, delay);
      total += delay;
    }
    state.counters["alarm_cpu_share"] = polled / seconds;
    state.counters["polls_per_s"] = static_cast<double>(polls) / seconds;
    state.counters["alarm_hits_per_s"] = static_cast<double>(reported) / seconds;
    state.counters["poll_interval_s"] = poll;
    state.counters["alarm_terms"] = static_cast<double>(terms.size());
    state.counters["probes"] = static_cast<double>(probes.size());
    state.counters["probes_announced"] = static_cast<double>(announced.size());
    state.counters["probe_delay_mean_s"] = seen ? total / static_cast<double>(seen) : 0;
    state.counters["probe_delay_max_s"] = worst;
  }
  point->Unadvise(cookie);
  ErrorLevel level = None;
  connection->DisConnect(&level);
  CRegistry::SetIniFile(u"Zav.ini");
}

BENCHMARK(BM_AlarmsOfAThousandUsersWhileMessagesArrive)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
