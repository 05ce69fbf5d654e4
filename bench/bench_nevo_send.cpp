// The station's Ctrl+1 send of 50 selected messages to the second station,
// from the key to the moment the station's list is empty again (the sends
// are in NEVO2's inbox and the sent messages have their status and are in
// the completed folder): the demo station signed in against zavserver in
// process, its window offscreen with a send button for NEVO2. Its peer in
// the same process: the same 50 messages sent by the search's bulk
// selection with DoSendNevoSelectedTL called directly, until the same
// state (median_ms), and on to the moment the list has drawn itself without
// them (shown_ms). The goal: the station's send takes at most 1.2 times the
// direct call (run both, e.g. --benchmark_filter=Send), compared by the
// rounds' medians.
#include "NevoStationBench.h"

namespace {

using namespace nevobench;

constexpr int kHits = 50;
constexpr UINT kCtrlOne = 37381;

// Sent: the window's answer in, nothing left in the list, all in NEVO2's
// inbox. The server's store is asked last: each look takes the lock its
// send and move handlers need.
bool Sent(CStation& station, long long before) {
  return PumpUntil(
      [&] {
        return station.frame->SendsInFlight() == 0 && station.session.Jobs().Pending() == 0 && station.InboxRows() == 0 &&
               station.server->InFolder("NEVO2", "INBOX") >= before + kHits;
      },
      120000);
}

// The list drawn without the sent rows: a send that ends while the event
// loop runs has often drawn them already, a direct call never has, so the
// two are compared here too.
void ShowRemoval() { QCoreApplication::sendPostedEvents(); }

void BM_CtrlDigitSend(benchmark::State& state) {
  CStation station;
  if (!station.Open()) {
    state.SkipWithError("the station did not open");
    return;
  }
  int round = 0;
  CRoundTimes rounds, shown;
  for (auto _ : state) {
    state.PauseTiming();
    if (!station.Arrivals(round++, kHits)) {
      state.SkipWithError("the arrivals did not show");
      break;
    }
    const long long before = station.server->InFolder("NEVO2", "INBOX");
    state.ResumeTiming();
    rounds.Start();
    shown.Start();
    station.frame->Router().execute(kCtrlOne);
    if (!Sent(station, before)) {
      state.SkipWithError("the send did not end");
      break;
    }
    rounds.Stop();
    ShowRemoval();
    shown.Stop();
  }
  state.counters["hits"] = kHits;
  state.counters["median_ms"] = rounds.Median();
  state.counters["shown_ms"] = shown.Median();
}
BENCHMARK(BM_CtrlDigitSend)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

// The peer: the same selection sent by the search itself, on this thread
// under the poller's lock, with the move of the sent messages the station's
// send makes.
void BM_DirectSelectedSend(benchmark::State& state) {
  CStation station;
  if (!station.Open()) {
    state.SkipWithError("the station did not open");
    return;
  }
  int round = 0;
  CRoundTimes rounds, shown;
  for (auto _ : state) {
    state.PauseTiming();
    CHitListPane* list = station.Arrivals(round++, kHits);
    CComPtr<IZavSuche> suche = list ? list->ListDialog().GetHostSuche() : nullptr;
    if (!suche) {
      state.SkipWithError("the arrivals did not show");
      break;
    }
    const long long before = station.server->InFolder("NEVO2", "INBOX");
    CComPtr<IZavNevoConnection> connection = station.session.Connection();
    state.ResumeTiming();
    rounds.Start();
    shown.Start();
    {
      CPollerLockScope lock(connection);
      suche->ClearSelectedTL();
      suche->AddSelectedTL(0, kHits - 1);
      suche->ClearNevoRecipientList();
      suche->AddNevoRecipientList(CComBSTR(u"NEVO2"));
      suche->DoSendNevoSelectedTL(ERTNevo, CComBSTR(u""), 1, 0, nullptr);
    }
    if (!Sent(station, before)) {
      state.SkipWithError("the send did not end");
      break;
    }
    rounds.Stop();
    ShowRemoval();
    shown.Stop();
  }
  state.counters["hits"] = kHits;
  state.counters["median_ms"] = rounds.Median();
  state.counters["shown_ms"] = shown.Median();
}
BENCHMARK(BM_DirectSelectedSend)->Unit(benchmark::kMillisecond)->Iterations(30)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
