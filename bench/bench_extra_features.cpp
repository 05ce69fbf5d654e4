// The extra-features pane against a zavserver in process (through the
// middleware's connection over loopback), two measures each beside its peer
// in the same run:
// - the clusters of a grouped search reported available to the pane, until
//   every cluster's time distribution is in the interval of the views (one
//   server call per cluster on a search thread, the answer posted back) and
//   the pane is drawn; the peer makes the same distribution calls in a plain
//   loop on the calling thread. The aim is at most 1.2 times the peer. A
//   search keeps the distributions it fetched: on both sides the first round
//   of a search goes to the server for the week, the later ones are answered
//   from what it keeps, so those rounds measure the pane's own work.
// - a switch of the pane's tabs until the pane is drawn; the peer is a plain
//   QTabWidget switching the same pages of a second pane. The aim is at most
//   twice the peer.
#include "DemoConnection.h"
#include "HitListSearch.h"
#include "OffscreenBenchMain.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "SearchPanes/ExtraFeaturesRules.h"
#include "SearchPanes/ExtraFeaturesWindows.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "Zav/SearchPanes/ServerPaneSettings.h"
#include "Controls/dialogs/EFXTPTabControl.h"
#include "app/bridges/AppWorkers.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <memory>
#include <vector>

namespace {

namespace ef = extrafeatures;

constexpr int kCorpus = 40000;
// The tabs every search offers (the picture properties only for picture sources).
constexpr int kTabs = 6;

std::unique_ptr<zavbench::CDemoConnection>& DemoSlot() {
  static std::unique_ptr<zavbench::CDemoConnection> demo;
  return demo;
}

zavbench::CDemoConnection& Demo() {
  if (!DemoSlot()) DemoSlot() = std::make_unique<zavbench::CDemoConnection>(kCorpus);
  return *DemoSlot();
}

// Waits for events as the program's loop does, instead of spinning beside the
// search thread; the timer wakes it for the deadline and for states no event brings.
template <class Condition>
bool PumpUntil(Condition&& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  QTimer wake;
  wake.start(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The program's search threads, on which the pane fetches the distributions.
class CSearchWorkers : public IAppWorkers {
 public:
  CSearchWorkers() { SetAppWorkers(this); }
  ~CSearchWorkers() override {
    m_search.WaitForAll();
    SetAppWorkers(nullptr);
  }
  void WaitForAll() { m_search.WaitForAll(); }
  CAppThreadHandler& SearchThreads() override { return m_search; }
  CAppThreadHandler& AttachmentThreads() override { return m_attachments; }
  CSemaphore& YieldMutex() override { return m_yield; }
  CMutex& SyncMutex() override { return m_sync; }
  void SetWorkerPhaseHook(std::function<void(WorkerPhase)>) override {}
  void CancelViewOperation() override {}

 private:
  CSemaphore m_barrier{1, 1};
  CAppThreadHandler m_search{&m_barrier, nullptr};
  CAppThreadHandler m_attachments{&m_barrier, nullptr};
  CSemaphore m_yield{1, 1};
  CMutex m_sync;
};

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

LONG ClustersOf(IZavSuche* search) {
  LONG count = 0;
  search->get_m_NrOfClusters(&count);
  return count;
}

// Each round asks the other interval, so that every cluster's distribution changes on both sides.
TimeInterval RoundInterval(int round) { return round % 2 ? Tag : Woche; }

// A pane of the search's tab as the program makes it, shown on the clusters tab.
std::unique_ptr<CDlgExtraFeatures> ShownPane(IZavSuche* search) {
  auto pane = std::make_unique<CDlgExtraFeatures>();
  pane->resize(1000, 320);
  pane->CreateDlg(nullptr);
  pane->show();
  pane->SetDisplayMode(1);
  pane->SetSuche(search, nullptr, 0, nullptr);
  pane->Windows()->SelectTab(ef::kCluster, -1);
  // Drawn once as shown before any round: its first paint is no part of a clustering's.
  QCoreApplication::processEvents();
  pane->repaint();
  return pane;
}

void BM_ClusteringAvailableToAllViewsDrawn(benchmark::State& state) {
  CSearchWorkers workers;
  ServerPaneSettings settings(Demo().Connection());
  CComPtr<IZavSuche> search = ClusteredSearch();
  if (!search) return state.SkipWithError("the search did not cluster");
  std::unique_ptr<CDlgExtraFeatures> pane = ShownPane(search);
  // What the pane's opening started on the search threads (its other tabs'
  // searches) ends before the rounds: it is no part of a clustering's.
  workers.WaitForAll();
  QCoreApplication::processEvents();
  CZavVisualisationControlDlg* views = pane->Windows()->Clusters();
  int round = 0;
  for (auto _ : state) {
    views->SetClusterInterval(RoundInterval(round++));
    const int applied = views->AppliedClusterTimes();
    pane->OnClusteringAvailable(search);
    if (!PumpUntil([&] { return views->AppliedClusterTimes() > applied; }))
      return state.SkipWithError("the distributions did not come");
    pane->repaint();
  }
  state.counters["clusters"] = static_cast<double>(ClustersOf(search));
}
BENCHMARK(BM_ClusteringAvailableToAllViewsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);

void BM_PeerDistributionCallsInALoop(benchmark::State& state) {
  CComPtr<IZavSuche> search = ClusteredSearch();
  if (!search) return state.SkipWithError("the search did not cluster");
  const LONG count = ClustersOf(search);
  int round = 0;
  for (auto _ : state) {
    const TimeInterval wanted = RoundInterval(round++);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavSuche> cluster;
      if (FAILED(search->get_m_Cluster(i, &cluster)) || !cluster) return state.SkipWithError("a cluster went");
      ULONG slices = 0;
      ErrorLevel level = None;
      if (FAILED(cluster->FetchTimeDistribution(wanted, &slices, &level))) return state.SkipWithError("a call failed");
    }
  }
  state.counters["clusters"] = static_cast<double>(count);
}
BENCHMARK(BM_PeerDistributionCallsInALoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);

// A switch to the next tab, then what the switch posted, then the pane drawn.
template <class Switch>
void SwitchRound(benchmark::State& state, QWidget& drawn, Switch&& switchTo) {
  int tab = 0;
  for (auto _ : state) {
    tab = (tab + 1) % kTabs;
    switchTo(tab);
    QCoreApplication::processEvents();
    drawn.repaint();
  }
}

void BM_ExtraFeaturesTabSwitch(benchmark::State& state) {
  CSearchWorkers workers;
  ServerPaneSettings settings(Demo().Connection());
  CComPtr<IZavSuche> search = ClusteredSearch();
  if (!search) return state.SkipWithError("the search did not cluster");
  std::unique_ptr<CDlgExtraFeatures> pane = ShownPane(search);
  QTabWidget* tabs = pane->Control()->Tabs();
  SwitchRound(state, *pane, [&](int tab) { tabs->setCurrentIndex(tab); });
  state.counters["tabs"] = kTabs;
}
BENCHMARK(BM_ExtraFeaturesTabSwitch)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(300)->Repetitions(3);

void BM_PeerPlainTabWidgetSwitch(benchmark::State& state) {
  CSearchWorkers workers;
  ServerPaneSettings settings(Demo().Connection());
  CComPtr<IZavSuche> search = ClusteredSearch();
  if (!search) return state.SkipWithError("the search did not cluster");
  std::unique_ptr<CDlgExtraFeatures> pane = ShownPane(search);
  // The pane's own pages, moved into a plain strip of the same size.
  QTabWidget* own = pane->Control()->Tabs();
  std::vector<QString> titles;
  for (int tab = 0; tab < kTabs; ++tab) titles.push_back(own->tabText(tab));
  QTabWidget plain;
  plain.resize(pane->size());
  for (int tab = 0; tab < kTabs; ++tab) plain.addTab(pane->Windows()->Page(tab), titles[static_cast<std::size_t>(tab)]);
  pane->hide();
  plain.show();
  PumpUntil([] { return true; });
  SwitchRound(state, plain, [&](int tab) { plain.setCurrentIndex(tab); });
  state.counters["tabs"] = kTabs;
  // The pages go back to the pane, which tears them down with its windows.
  for (int tab = 0; tab < kTabs; ++tab) own->insertTab(tab, pane->Windows()->Page(tab), titles[static_cast<std::size_t>(tab)]);
}
BENCHMARK(BM_PeerPlainTabWidgetSwitch)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(300)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv, {.layoutFont = true, .afterRun = [] { DemoSlot().reset(); }});
}
