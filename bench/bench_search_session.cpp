// The middleware's main road against the zavserver program over loopback
// HTTP, as the program walks it: sign in (Connect), create the agency search
// session, search a frequent term in the 1,000,000-message store, read the
// first 100 hits from the result, sign out. Each step's wall time, the
// client's CPU time (the whole process: the calling thread, the poller and
// every other thread of the middleware) and the server's CPU time (its
// threads' run time from /proc), over repeated runs: median and p95.
//
// The server is the zavserver program in a process of its own on the store
// of bench_server: $ZAV_BENCH_STORE, built beforehand (bench_server builds it
// when it is missing). ZAV_BENCH_RUNS sets the runs (default 30, after two
// that warm the caches), ZAV_BENCH_TERM the term (default "Hamburg").
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "StoreServerBench.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/results/SessionSuche.h"
#include "middleware/session/ZavConnection.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zavbench::CServerProcess;

constexpr LONG kFirstHits = 100;

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

using zavbench::Percentile;
using zavbench::RelativeTime;

enum Step { SignIn, CreateSession, Search, FirstHits, SignOut, kSteps };
constexpr std::array<const char*, kSteps> kStepNames = {"sign in", "create agency session", "search",
                                                        "first 100 hits", "sign out"};

struct Sample {
  double wallMs = 0, clientCpuMs = 0, serverCpuMs = 0;
};

// One run of the road; false (with the reason) when a step did not do its work.
class CRoad {
 public:
  CRoad(CServerProcess& server, std::u16string term) : m_server(server), m_term(std::move(term)) {
    zav::com::MakeObject<CZavConnection>(m_connection);
  }
  ~CRoad() { m_connection.Release(); }
  CRoad(const CRoad&) = delete;
  CRoad& operator=(const CRoad&) = delete;

  bool Run(std::array<Sample, kSteps>& samples, std::string& error) {
    CComPtr<IZavUser> user;
    CComPtr<IZavRechercheAgentur> session;
    CComPtr<IZavSuche> suche;
    LONG hits = 0;
    std::size_t read = 0;
    const auto timed = [&](Step step, auto&& work) {
      const double server = m_server.ThreadsCpuMs();
      const double cpu = ProcessCpuMs();
      const auto start = Clock::now();
      work();
      samples[step].wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      samples[step].clientCpuMs = ProcessCpuMs() - cpu;
      samples[step].serverCpuMs = m_server.ThreadsCpuMs() - server;
    };
    timed(SignIn, [&] {
      zavbench::ConnectStoreUser(*m_connection, user);
    });
    ConnectionState state = NotConnected;
    m_connection->get_m_State(&state);
    if (state != Connected) {
      error = "the sign-in failed";
      return false;
    }
    timed(CreateSession, [&] { m_connection->CreateRechercheAgentur(CComBSTR(u""), &session); });
    if (!session) {
      error = "the agency session was not created";
      return false;
    }
    // The template as the user fills it in: the term over the whole store.
    CComPtr<IZavSuchvorlageAgentur> vorlage;
    session->MakeSuchvorlage(&vorlage);
    vorlage->put_m_Suchbegriff(CComBSTR(m_term.c_str()));
    vorlage->putref_m_SuchzeitVon(RelativeTime(u"BEGIN"));
    vorlage->putref_m_SuchzeitBis(RelativeTime(u"JETZT"));
    timed(Search, [&] {
      USHORT errorPos = 0;
      session->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &suche);
      if (suche) suche->get_m_NrOfTreffer(&hits);
    });
    if (!suche || hits < kFirstHits) {
      error = "the search gave " + std::to_string(hits) + " hits";
      return false;
    }
    timed(FirstHits, [&] {
      for (LONG i = 0; i < kFirstHits; ++i) {
        CComPtr<IZavTreffer> hit;
        read += SUCCEEDED(suche->get_m_Treffer(i, 0, &hit)) && hit ? 1 : 0;
      }
    });
    if (read != static_cast<std::size_t>(kFirstHits)) {
      error = "read " + std::to_string(read) + " of the first 100 hits";
      return false;
    }
    m_hits = hits;
    timed(SignOut, [&] {
      suche.Release();
      vorlage.Release();
      session.Release();
      ErrorLevel level = None;
      m_connection->DisConnect(&level);
      user.Release();
    });
    return true;
  }
  LONG Hits() const { return m_hits; }

 private:
  CServerProcess& m_server;
  std::u16string m_term;
  CComPtr<CComObject<CZavConnection>> m_connection;
  LONG m_hits = 0;
};

void BM_SignInSearchAndFirstHits(benchmark::State& state) {
  const int runs = zavbench::BenchRuns(30);
  const std::string termText = std::getenv("ZAV_BENCH_TERM") ? std::getenv("ZAV_BENCH_TERM") : "Hamburg";
  zavtest::TempHome home;
  const auto server = zavbench::StartOnMillionStore(state, home.Root());
  if (!server) return;

  std::vector<std::array<Sample, kSteps>> kept;
  std::string error;
  LONG hits = 0;
  {
    CRoad road(*server, std::u16string(termText.begin(), termText.end()));
    for (auto _ : state) {
      for (int run = -2; run < runs && error.empty(); ++run) {
        std::array<Sample, kSteps> samples{};
        if (road.Run(samples, error) && run >= 0) kept.push_back(samples);
      }
    }
    hits = road.Hits();
  }
  CRegistry::SetIniFile(u"Zav.ini");
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }

  // Per step and for search plus first hits, and for the whole road.
  struct Row {
    std::string name;
    std::vector<double> wall, cpu, server;
  };
  std::vector<Row> rows;
  for (int step = 0; step < kSteps; ++step) rows.push_back({kStepNames[static_cast<std::size_t>(step)], {}, {}, {}});
  rows.push_back({"search + first 100 hits", {}, {}, {}});
  rows.push_back({"all steps", {}, {}, {}});
  for (const auto& samples : kept) {
    Sample pair, all;
    for (int step = 0; step < kSteps; ++step) {
      const Sample& s = samples[static_cast<std::size_t>(step)];
      rows[static_cast<std::size_t>(step)].wall.push_back(s.wallMs);
      rows[static_cast<std::size_t>(step)].cpu.push_back(s.clientCpuMs);
      rows[static_cast<std::size_t>(step)].server.push_back(s.serverCpuMs);
      for (Sample* sum : {&pair, &all}) {
        if (sum == &pair && step != Search && step != FirstHits) continue;
        sum->wallMs += s.wallMs;
        sum->clientCpuMs += s.clientCpuMs;
        sum->serverCpuMs += s.serverCpuMs;
      }
    }
    for (auto [row, sum] : {std::pair{&rows[kSteps], &pair}, std::pair{&rows[kSteps + 1], &all}}) {
      row->wall.push_back(sum->wallMs);
      row->cpu.push_back(sum->clientCpuMs);
      row->server.push_back(sum->serverCpuMs);
    }
  }
  std::printf("\n%zu runs, \"%s\": %ld hits; times in ms, median / p95\n", kept.size(), termText.c_str(),
              static_cast<long>(hits));
  std::printf("%-26s %18s %18s %18s\n", "step", "wall", "client CPU", "server CPU");
  for (const Row& row : rows)
    std::printf("%-26s %8.2f / %7.2f %8.2f / %7.2f %8.2f / %7.2f\n", row.name.c_str(), Percentile(row.wall, 0.5),
                Percentile(row.wall, 0.95), Percentile(row.cpu, 0.5), Percentile(row.cpu, 0.95),
                Percentile(row.server, 0.5), Percentile(row.server, 0.95));
  std::printf("\n");
  const Row& pair = rows[kSteps];
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["search_hits_wall_p50_ms"] = Percentile(pair.wall, 0.5);
  state.counters["search_hits_wall_p95_ms"] = Percentile(pair.wall, 0.95);
  state.counters["search_hits_client_cpu_p50_ms"] = Percentile(pair.cpu, 0.5);
  state.counters["all_wall_p50_ms"] = Percentile(rows.back().wall, 0.5);
}
BENCHMARK(BM_SignInSearchAndFirstHits)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
