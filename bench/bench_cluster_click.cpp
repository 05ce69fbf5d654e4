// From a click on a cluster to the hit list showing the cluster's hits, over
// a clustered search of a zavserver in process (through the middleware's
// connection over loopback): the visualisation dialog takes the click (its
// selection timer, then its request to the pane), the pane asks the server
// for the cluster's hits and the hit-list pane shows them until its first
// page has its hits. The peer in the same run is the same click in the
// extra-features pane's cluster list: its control hands the choice over
// after the same 5 ms and its request shows the hits in the same list.
// The aim is at most 1.2 times the peer. Both clicks enter where a view
// reports the user's click to its host.
#include "DemoConnection.h"
#include "HitListSearch.h"
#include "OffscreenBenchMain.h"
#include "ShownHitList.h"
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "SearchPanes/ExtraFeaturesMessages.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "uikit/AppMessage.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using zavbench::CShownList;
using zavbench::PumpUntil;

constexpr int kCorpus = 40000;

// Let go at the end of main (afterRun): as a function's static it would be torn
// down after the main thread's thread-local storage, which signing out still uses.
std::unique_ptr<zavbench::CDemoConnection>& DemoSlot() {
  static std::unique_ptr<zavbench::CDemoConnection> demo;
  return demo;
}

zavbench::CDemoConnection& Demo() {
  if (!DemoSlot()) DemoSlot() = std::make_unique<zavbench::CDemoConnection>(kCorpus);
  return *DemoSlot();
}

CComPtr<IZavSuche> ClusteredSearch() {
  CComPtr<IZavSuche> search = zavbench::AgencySearch(Demo().Connection(), u"Polizei ODER Police");
  ErrorLevel level = StopOp;
  if (!search || FAILED(search->StartClustering(Tag, &level))) return nullptr;
  const bool ready = PumpUntil([&] {
    ClusterStateType state = NotClustered;
    search->get_m_ClusterState(&state);
    return state == ClusteringAvail;
  });
  return ready ? search : nullptr;
}

// What a pane does with a cluster choice: the server's search of the chosen
// clusters, shown in the hit list.
long ShowChosenClusters(CShownList& list, IZavSuche* search, const std::vector<int32_t>& indices) {
  search->ClearClusterSelection();
  for (int32_t index : indices) search->AddClusterSelection(index);
  CComPtr<IZavSuche> chosen;
  if (FAILED(search->DoClusterSelection(&chosen)) || !chosen) return -1;
  return list.Show(chosen);
}

// The visualisation pane's side: the dialog's request shows the clusters' hits.
class CShowingPane : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != WM_VIS_CLUSTERSELECTION) return 0;
    const auto* choice = reinterpret_cast<const ClusterChoice*>(message.lParam);
    if (choice && choice->search) shown = ShowChosenClusters(list, choice->search, choice->indices);
    return 1;
  }
  CShownList list;
  long shown = -1;
};

void BM_ClusterClickThroughTheDialog(benchmark::State& state) {
  CComPtr<IZavSuche> search = ClusteredSearch();
  if (!search) return state.SkipWithError("the search did not cluster");
  CShowingPane pane;
  CZavVisualisationControlDlg control(&pane);
  control.resize(700, 400);
  control.SetClusterSearch(search, nullptr, Tag);
  int cluster = 0;
  for (auto _ : state) {
    pane.shown = -1;
    // A click on a cluster other than the last one, so that every click is a new selection.
    control.OnClusterSelection({cluster}, cluster, true, false);
    if (!PumpUntil([&] { return pane.shown >= 0; })) return state.SkipWithError("no request reached the pane");
    cluster = 1 - cluster;
  }
  state.counters["rows"] = static_cast<double>(pane.shown);
}
BENCHMARK(BM_ClusterClickThroughTheDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(3);

void BM_PeerClusterClickInTheExtraFeatures(benchmark::State& state) {
  CComPtr<IZavSuche> search = ClusteredSearch();
  if (!search) return state.SkipWithError("the search did not cluster");
  CShowingPane pane;
  CZavExtraFeaturesControlDlg control(&pane);
  control.resize(700, 400);
  control.SetClusterSuche(search, nullptr, Tag, false);
  int cluster = 0;
  for (auto _ : state) {
    pane.shown = -1;
    control.Selections().OnClusterSelectionChanged({cluster}, cluster, true, false, -1);
    if (!PumpUntil([&] { return pane.shown >= 0; })) return state.SkipWithError("no request reached the pane");
    cluster = 1 - cluster;
  }
  state.counters["rows"] = static_cast<double>(pane.shown);
}
BENCHMARK(BM_PeerClusterClickInTheExtraFeatures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv, {.layoutFont = true, .afterRun = [] { DemoSlot().reset(); }});
}
