// The station's move of 500 selected inbox messages onto a folder's tab,
// from the drop to the moment the rows have left the inbox's list (the job
// answered, the runner idle): the demo station signed in against zavserver
// in process, its window offscreen with the folder "Sport". Its peer in the
// same process: the same 500 messages moved by the search's bulk selection
// with DoMoveNevoSelectedTLSuche called directly on the same two searches,
// until the same rows have left. The goal: the drop takes at most 1.2 times
// the direct call (run both, e.g. --benchmark_filter=Move), compared by the
// rounds' medians.
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "MonitoringStation/NevoTabGroup.h"

#include "NevoStationBench.h"

namespace {

using namespace nevobench;

constexpr int kHits = 500;
const QString kFolder = u"Sport"_qs;

CNevoTrefferListeDlg* StationList(CHitListPane* list) { return dynamic_cast<CNevoTrefferListeDlg*>(&list->ListDialog()); }

// Moved: no row left in the inbox's lists, the folder's search holds them,
// and nothing of the move is still on its way.
bool Moved(CStation& station, CNevoTrefferListeDlg* list, LONG folderHitsBefore) {
  CComPtr<IZavSuche> folder = station.FolderSearch(station.Folder(kFolder));
  return PumpUntil(
      [&] {
        LONG hits = 0;
        return station.InboxRows() == 0 && (!list || !list->JobInFlight()) && station.session.Jobs().Pending() == 0 &&
               folder && SUCCEEDED(folder->get_m_NrOfTreffer(&hits)) && hits >= folderHitsBefore + kHits;
      },
      120000);
}

LONG HitsOf(CStation& station) {
  LONG hits = 0;
  if (CComPtr<IZavSuche> folder = station.FolderSearch(station.Folder(kFolder))) folder->get_m_NrOfTreffer(&hits);
  return hits;
}

void BM_TabDropMove(benchmark::State& state) {
  CStation station;
  if (!station.Open({kFolder})) {
    state.SkipWithError("the station did not open");
    return;
  }
  const int tab = station.frame->TabOfFolder(station.Folder(kFolder));
  int round = 0;
  CRoundTimes rounds;
  for (auto _ : state) {
    state.PauseTiming();
    CHitListPane* list = station.Arrivals(round++, kHits);
    CNevoTrefferListeDlg* dragged = list ? StationList(list) : nullptr;
    if (!dragged || tab < 0) {
      state.SkipWithError("the arrivals did not show");
      break;
    }
    const LONG before = HitsOf(station);
    state.ResumeTiming();
    rounds.Start();
    // The tab's drop as a drag of the list's rows ends on it.
    station.frame->Tabs()->DropOnTab(tab, zui::windowId(dragged));
    if (!Moved(station, dragged, before)) {
      state.SkipWithError("the move did not end");
      break;
    }
    rounds.Stop();
  }
  state.counters["hits"] = kHits;
  state.counters["median_ms"] = rounds.Median();
}
BENCHMARK(BM_TabDropMove)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The peer: the same selection moved by the search itself into the same
// folder's search, on this thread under the poller's lock.
void BM_DirectSelectedMove(benchmark::State& state) {
  CStation station;
  if (!station.Open({kFolder})) {
    state.SkipWithError("the station did not open");
    return;
  }
  CComPtr<IZavSuche> target = station.FolderSearch(station.Folder(kFolder));
  int round = 0;
  CRoundTimes rounds;
  for (auto _ : state) {
    state.PauseTiming();
    CHitListPane* list = station.Arrivals(round++, kHits);
    CComPtr<IZavSuche> suche = list ? list->ListDialog().GetHostSuche() : nullptr;
    if (!suche || !target) {
      state.SkipWithError("the arrivals did not show");
      break;
    }
    const LONG before = HitsOf(station);
    CComPtr<IZavNevoConnection> connection = station.session.Connection();
    state.ResumeTiming();
    rounds.Start();
    {
      CPollerLockScope lock(connection);
      suche->ClearSelectedTL();
      suche->AddSelectedTL(0, kHits - 1);
      suche->DoMoveNevoSelectedTLSuche(target, 0);
    }
    if (!Moved(station, nullptr, before)) {
      state.SkipWithError("the move did not end");
      break;
    }
    rounds.Stop();
  }
  state.counters["hits"] = kHits;
  state.counters["median_ms"] = rounds.Median();
}
BENCHMARK(BM_DirectSelectedMove)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
