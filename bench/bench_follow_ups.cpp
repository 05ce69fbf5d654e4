// The follow-up searches from a hit against the zavserver program over
// loopback HTTP on the 1,000,000-message store of bench_server
// ($ZAV_BENCH_STORE): the chain of the newest hit of a search, and the
// pictures like the picture of a hit that has one (every tenth message of
// the store has the same picture, so the similarity search finds the most:
// the worst case). Each is timed from the call to its list's first block of
// hits read: median and p95 over ZAV_BENCH_RUNS runs (default 30, after two
// that warm the caches).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "StoreServerBench.h"
#include "utility/Registry.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "support/TempHome.h"

namespace {

using Clock = std::chrono::steady_clock;
using zavbench::Percentile;
using zavbench::RelativeTime;

// Wall times of `runs` runs of a follow-up search and its first hit read; empty when one gave no list.
std::vector<double> TimeRuns(int runs, const std::function<CComPtr<IZavSuche>()>& search, LONG& hits) {
  std::vector<double> times;
  for (int run = -2; run < runs; ++run) {
    const auto start = Clock::now();
    CComPtr<IZavSuche> child = search();
    if (!child) return {};
    CComPtr<IZavTreffer> first;
    child->get_m_Treffer(0, 0, &first);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!first) return {};
    child->get_m_NrOfTreffer(&hits);
    if (run >= 0) times.push_back(ms);
  }
  return times;
}

void BM_FollowUpsFromAHit(benchmark::State& state) {
  const int runs = zavbench::BenchRuns(30);
  zavtest::TempHome home;
  const auto server = zavbench::StartOnMillionStore(state, home.Root());
  if (!server) return;
  std::string error;
  std::vector<double> chain, image;
  LONG chainHits = 0, imageHits = 0;
  {
    CComPtr<CComObject<CZavConnection>> connection;
    zav::com::MakeObject<CZavConnection>(connection);
    CComPtr<IZavUser> user;
    zavbench::ConnectStoreUser(*connection, user);
    CComPtr<IZavRechercheAgentur> agency;
    CComPtr<IZavRechercheCross> cross;
    connection->CreateRechercheAgentur(CComBSTR(u""), &agency);
    connection->CreateRechercheCross(CComBSTR(u""), &cross);
    CComPtr<IZavSuche> suche;
    CComPtr<IZavSuchvorlageCross> scope;
    if (agency && cross) {
      CComPtr<IZavSuchvorlageAgentur> vorlage;
      agency->MakeSuchvorlage(&vorlage);
      vorlage->put_m_Suchbegriff(CComBSTR(u"Hamburg"));
      vorlage->putref_m_SuchzeitVon(RelativeTime(u"BEGIN"));
      vorlage->putref_m_SuchzeitBis(RelativeTime(u"JETZT"));
      USHORT errorPos = 0;
      agency->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &suche);
      cross->MakeSuchvorlage(&scope);
      scope->putref_m_SuchzeitVon(RelativeTime(u"BEGIN"));
      scope->putref_m_SuchzeitBis(RelativeTime(u"JETZT"));
    }
    CComPtr<IZavTreffer> newest, pictured;
    if (suche) suche->get_m_Treffer(0, 0, &newest);
    for (LONG i = 0; suche && i < 200 && !pictured; ++i) {
      CComPtr<IZavTreffer> hit;
      LONG pictures = 0;
      if (SUCCEEDED(suche->get_m_Treffer(i, 0, &hit)) && hit && SUCCEEDED(hit->get_m_NrOfAttachments(&pictures)) &&
          pictures > 0)
        pictured = hit;
    }
    if (!newest || !pictured) {
      error = "the search gave no hit with a picture among its first 200";
    } else {
      chain = TimeRuns(runs, [&] {
        CComPtr<IZavSuche> child;
        suche->DoSucheKette(newest, nullptr, KTMeldung, 1, &child);
        return child;
      }, chainHits);
      image = TimeRuns(runs, [&] {
        CComPtr<IZavSuche> child;
        suche->DoSucheImage(pictured, 0, scope, 0, &child);
        return child;
      }, imageHits);
      if (chain.empty() || image.empty()) error = "a follow-up search gave no list or no first hit";
    }
    suche.Release();
    scope.Release();
    agency.Release();
    cross.Release();
    ErrorLevel level = None;
    connection->DisConnect(&level);
  }
  CRegistry::SetIniFile(u"Zav.ini");
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
  }
  std::printf("\n%d runs; from the call to the child's first block, ms (median / p95)\n", runs);
  std::printf("chain search       %8.2f / %8.2f  (%ld hits)\n", Percentile(chain, 0.5), Percentile(chain, 0.95),
              static_cast<long>(chainHits));
  std::printf("picture similarity %8.2f / %8.2f  (%ld hits)\n\n", Percentile(image, 0.5), Percentile(image, 0.95),
              static_cast<long>(imageHits));
  state.counters["chain_p50_ms"] = Percentile(chain, 0.5);
  state.counters["chain_p95_ms"] = Percentile(chain, 0.95);
  state.counters["image_p50_ms"] = Percentile(image, 0.5);
  state.counters["image_p95_ms"] = Percentile(image, 0.95);
}
BENCHMARK(BM_FollowUpsFromAHit)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
