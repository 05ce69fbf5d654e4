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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/session/ZavConnection.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using zavbench::CServerProcess;

constexpr const char16_t* kPassword = u"Bench-4711";

void WriteIni(const fs::path& path, std::uint16_t port) {
  std::ofstream(path) << "[NETWORK]\nHOST0=127.0.0.1\nPORT=" << port << "\nLSSSL=0\n";
  fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(1));
}

CComPtr<IZavSuchzeit> Relative(const char16_t* keyword) {
  CComPtr<CComObject<CSuchzeit>> time;
  zav::com::MakeObject(time);
  time->InitRelativ(CComBSTR(keyword));
  return CComPtr<IZavSuchzeit>(time.get());
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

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
  const char* store = std::getenv("ZAV_BENCH_STORE");
  if (!store || !fs::exists(store)) {
    state.SkipWithError("set ZAV_BENCH_STORE to the 1,000,000-message store (bench_server builds it)");
    return;
  }
  const int runs = std::getenv("ZAV_BENCH_RUNS") ? std::max(1, std::atoi(std::getenv("ZAV_BENCH_RUNS"))) : 30;
  zavtest::TempHome home;
  CServerProcess server(home.Root(), store, {"--demo-password", "Bench-4711"});
  if (const std::string problem = server.Start(); !problem.empty()) {
    state.SkipWithError(("zavserver: " + problem).c_str());
    return;
  }
  if (server.Messages() < 1000000) {
    state.SkipWithError("the store holds fewer than 1,000,000 messages: run bench_server first");
    return;
  }
  const fs::path ini = home.Root() / "Zav.ini";
  WriteIni(ini, server.MainPort());
  CRegistry::SetIniFile(CString::FromUtf8(ini.string()));
  std::string error;
  std::vector<double> chain, image;
  LONG chainHits = 0, imageHits = 0;
  {
    CComPtr<CComObject<CZavConnection>> connection;
    zav::com::MakeObject<CZavConnection>(connection);
    CComPtr<IZavUser> user;
    CComBSTR name(u"demo"), password(kPassword), info(u""), version(u"6.8.2.0"), language(u"de");
    LONG doUpdate = 0;
    BSTR url = nullptr;
    ErrorLevel level = None;
    connection->Connect(name, password, info, 1, 0, version, language, &doUpdate, &url, &user, &level);
    SysFreeString(url);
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
      vorlage->putref_m_SuchzeitVon(Relative(u"BEGIN"));
      vorlage->putref_m_SuchzeitBis(Relative(u"JETZT"));
      USHORT errorPos = 0;
      agency->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &suche);
      cross->MakeSuchvorlage(&scope);
      scope->putref_m_SuchzeitVon(Relative(u"BEGIN"));
      scope->putref_m_SuchzeitBis(Relative(u"JETZT"));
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
