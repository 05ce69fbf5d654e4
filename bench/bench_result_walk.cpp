// Walking every hit of a 100,000-hit search in blocks, as a hit list does
// that the user scrolls to its end: the middleware's result list against the
// zavserver program in a process of its own over loopback. Reports the hits
// per second of the walk, the client memory each loaded hit takes (heap in
// use after the walk less before it) and the wire size of a hit record (the
// reply bytes of the walk per hit).
//
//   ZAV_BENCH_WALK_STORE  a store of at least 100,000 messages (else one is generated)
//   ZAV_BENCH_RUNS        walks (each a new search), default 3
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StoreServerBench.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/session/ZavConnection.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zavbench::CServerProcess;

constexpr LONG kHits = 100000;

using zavbench::RelativeTime;

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct Walk {
  double seconds = 0;
  double bytesPerHit = 0;    // client heap per loaded hit
  double wirePerHit = 0;     // reply bytes per hit
  std::int64_t blocks = 0;   // r_GetTreffer calls
  std::int64_t objects = 0;  // hit objects loaded (a story's editions are hits of their own)
  double serverCpu = 0;      // the server's CPU time of the walk (s)
  double clientCpu = 0;      // this process's
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_WalkAHundredThousandHits(benchmark::State& state) {
  zavtest::TempHome home;
  std::string store;
  std::vector<std::string> arguments{"--demo-password", zavbench::kStorePassword};
  if (const char* given = std::getenv("ZAV_BENCH_WALK_STORE"); given && fs::exists(given)) {
    store = given;
  } else {
    store = (home.Root() / "walk.db").string();
    arguments.insert(arguments.end(), {"--generate", std::to_string(kHits)});
  }
  const int runs = zavbench::BenchRuns(3);
  CServerProcess server(home.Root(), store, arguments);
  if (const std::string problem = server.Start(); !problem.empty()) {
    state.SkipWithError(("zavserver: " + problem).c_str());
    return;
  }
  zavbench::PointClientAt(home.Root(), server.MainPort());

  std::vector<Walk> walks;
  std::string error;
  {
    CComPtr<CComObject<CZavConnection>> connection;
    zav::com::MakeObject<CZavConnection>(connection);
    CComPtr<IZavUser> user;
    zavbench::ConnectStoreUser(*connection, user);
    CComPtr<IZavRechercheAgentur> session;
    connection->CreateRechercheAgentur(CComBSTR(u""), &session);
    for (auto _ : state) {
      for (int run = 0; run < runs && error.empty() && session; ++run) {
        CComPtr<IZavSuchvorlageAgentur> vorlage;
        session->MakeSuchvorlage(&vorlage);
        vorlage->putref_m_SuchzeitVon(RelativeTime(u"BEGIN"));
        vorlage->putref_m_SuchzeitBis(RelativeTime(u"JETZT"));
        CComPtr<IZavSuche> suche;
        USHORT errorPos = 0;
        session->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &suche);
        LONG hits = 0;
        if (suche) suche->get_m_NrOfTreffer(&hits);
        if (hits < kHits) {
          error = "the search gave " + std::to_string(hits) + " hits";
          break;
        }
        COvRecheClient* client = connection->TemplateHost()->RecheClient();
        const LONG bytesBefore = client->BytesReceived();
        const LONG callsBefore = client->CallCount();
        const std::size_t heapBefore = HeapInUse();
        const double serverBefore = server.ProcessCpuSeconds(), clientBefore = ProcessCpuSeconds();
        const auto start = Clock::now();
        LONG read = 0;
        for (LONG i = 0; i < hits; ++i) {
          CComPtr<IZavTreffer> hit;
          read += SUCCEEDED(suche->get_m_Treffer(i, 0, &hit)) && hit ? 1 : 0;
        }
        Walk walk;
        walk.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        walk.bytesPerHit = static_cast<double>(HeapInUse() - heapBefore) / read;
        walk.wirePerHit = static_cast<double>(client->BytesReceived() - bytesBefore) / read;
        walk.blocks = client->CallCount() - callsBefore;
        walk.serverCpu = server.ProcessCpuSeconds() - serverBefore;
        walk.clientCpu = ProcessCpuSeconds() - clientBefore;
        for (LONG i = 0; i < hits; ++i) {
          LONG editions = 0;
          if (SUCCEEDED(suche->get_m_NrOfMutations(i, &editions))) walk.objects += editions;
        }
        if (read != hits) error = "read " + std::to_string(read) + " of " + std::to_string(hits) + " hits";
        walks.push_back(walk);
      }
    }
    ErrorLevel ignored = None;
    session.Release();
    connection->DisConnect(&ignored);
  }
  CRegistry::SetIniFile(u"Zav.ini");
  if (!error.empty() || walks.empty()) {
    state.SkipWithError(error.empty() ? "no walk ran" : error.c_str());
    return;
  }
  std::sort(walks.begin(), walks.end(), [](const Walk& a, const Walk& b) { return a.seconds < b.seconds; });
  const Walk& median = walks[walks.size() / 2];
  std::printf("\n%zu walks of %ld hits in blocks of 35 (median): %.2f s, %.0f hits/s, %ld calls\n", walks.size(),
              static_cast<long>(kHits), median.seconds, kHits / median.seconds, static_cast<long>(median.blocks));
  std::printf("CPU of the walk: client %.2f s, server %.2f s\n", median.clientCpu, median.serverCpu);
  std::printf("client memory per loaded hit %.0f bytes, wire size of a hit record %.0f bytes, ratio %.2f\n",
              median.bytesPerHit, median.wirePerHit, median.bytesPerHit / median.wirePerHit);
  std::printf("%lld hit objects for the %ld hits (editions included)\n\n", static_cast<long long>(median.objects),
              static_cast<long>(kHits));
  state.counters["walk_s"] = median.seconds;
  state.counters["hits_per_s"] = kHits / median.seconds;
  state.counters["client_bytes_per_hit"] = median.bytesPerHit;
  state.counters["wire_bytes_per_hit"] = median.wirePerHit;
  state.counters["memory_to_wire"] = median.bytesPerHit / median.wirePerHit;
}
BENCHMARK(BM_WalkAHundredThousandHits)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
