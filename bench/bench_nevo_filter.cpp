// The station's filter of its inbox page by a term through the pane, from
// Go to the moment the pane hands the page's two lists the searches it made
// on the runner (median_ms), and on to the moment the lists show the 50
// found rows and have painted them (shown_ms): the demo station signed in
// against zavserver in process with 500 messages in its inbox, 50 of them
// with the term. Its peer in the same process: the same two folders
// searched with DoSucheNevo called directly, on this thread under the
// poller's lock. The goal: the pane's search takes at most 1.1 times the
// direct calls (run both, e.g. --benchmark_filter=Filter|Suche), compared by
// the rounds' medians.
#include "MonitoringStation/DlgNevoFilter.h"

#include "NevoStationBench.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using namespace nevobench;

constexpr int kMessages = 500;
constexpr int kFound = kMessages / 10;
const QString kTerm = u"Streik"_qs;

void BM_PaneFilter(benchmark::State& state) {
  CStation station;
  if (!station.Open() || !station.Arrive(0, kMessages)) {
    state.SkipWithError("the station did not open with its messages");
    return;
  }
  CDlgNevoFilter* filter = station.frame->ShownFilter();
  if (!filter) {
    state.SkipWithError("no filter pane");
    return;
  }
  CRoundTimes rounds, shown;
  for (auto _ : state) {
    state.PauseTiming();
    filter->TermEdit()->setText(kTerm);
    state.ResumeTiming();
    rounds.Start();
    shown.Start();
    filter->GoButton()->click();
    if (!PumpUntil([&] { return !filter->Searching(); }, 60000)) {
      state.SkipWithError("the filter did not answer");
      break;
    }
    rounds.Stop();
    if (!PumpUntil([&] { return station.InboxRows() == kFound; }, 60000)) {
      state.SkipWithError("the filter did not show");
      break;
    }
    // The paints the rows asked for.
    QCoreApplication::sendPostedEvents();
    shown.Stop();
    state.PauseTiming();
    // The lists' own searches back for the next round.
    filter->CloseFilter();
    if (!PumpUntil([&] { return station.InboxRows() == kMessages; }, 60000)) {
      state.SkipWithError("the lists did not come back");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["hits"] = kFound;
  state.counters["median_ms"] = rounds.Median();
  state.counters["shown_ms"] = shown.Median();
}
BENCHMARK(BM_PaneFilter)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

// The peer: the new messages and the inbox searched as the pane asks them.
void BM_DirectSucheNevo(benchmark::State& state) {
  CStation station;
  if (!station.Open() || !station.Arrive(0, kMessages)) {
    state.SkipWithError("the station did not open with its messages");
    return;
  }
  CComPtr<IZavNevoConnection> connection = station.session.Connection();
  CRoundTimes rounds;
  for (auto _ : state) {
    rounds.Start();
    LONG found = 0;
    {
      CPollerLockScope lock(connection);
      for (LONG folder : {0, 1}) {
        CComPtr<IZavRechercheNevo> recherche;
        CComPtr<IZavSuche> result;
        USHORT errorPos = 0;
        LONG hits = 0;
        if (SUCCEEDED(connection->get_m_RechercheNevo(folder, &recherche)) && recherche &&
            SUCCEEDED(recherche->DoSucheNevo(CComBSTR(kTerm.toStdU16String().c_str()), -1, 0, SortCriteria::Time, RTNormal,
                                             1, 1, 0, &errorPos, &result)) &&
            result && SUCCEEDED(result->get_m_NrOfTreffer(&hits)))
          found += hits;
      }
    }
    if (found != kFound) {
      state.SkipWithError("the searches found another count");
      break;
    }
    rounds.Stop();
  }
  state.counters["hits"] = kFound;
  state.counters["median_ms"] = rounds.Median();
}
BENCHMARK(BM_DirectSucheNevo)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
