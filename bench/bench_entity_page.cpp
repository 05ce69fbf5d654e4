// Refreshing a page of 1,000 entities in the entity lists (ten lists of a
// hundred rows: the names and hit counts read from the search, the rows made,
// the chosen ones selected, the lists coloured) and the window painted,
// against the hit list refreshing 1,000 rows in view and painting them in the
// same run. The entities come from a search holding 5,000 of them, as the
// clustered search holds its entities once the server has sent them; the hit
// list shows a demo search of a zavserver in process whose hits are loaded
// already, so both sides read only what the client holds. The aim is at most
// the peer's time.
#include "DemoConnection.h"
#include "FakeSucheBase.h"
#include "HitListSearch.h"
#include "OffscreenBenchMain.h"
#include "ShownHitList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Control/TLControl.h"
#include "HitList/DlgList.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "Visualisation/LineColorListCtrl.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "platform/com/ComObject.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using zavbench::PumpUntil;

constexpr int kPageRows = 1000;
constexpr int kEntities = 5000;

// A clustered search holding its entities: names and hit counts in memory.
class CHeldEntities : public CComObjectRootEx<CComMultiThreadModel>, public CFakeSucheBase {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuche>>;
  CHeldEntities() {
    for (int i = 0; i < kEntities; ++i)
      m_names.emplace_back(QStringLiteral("Person %1 Beispielname").arg(i).toStdU16String().c_str());
  }
  HRESULT get_m_NrOfTreffer(LONG* n) override { return *n = 20000, S_OK; }
  HRESULT get_m_ClusterState(ClusterStateType* s) override { return *s = ClusteringAvail, S_OK; }
  HRESULT get_m_RechercheId(USHORT* id) override { return *id = 1, S_OK; }
  HRESULT get_m_NrOfClusters(LONG* n) override { return *n = 0, S_OK; }
  HRESULT get_m_NrOfEntities(BSTR, LONG* n) override { return *n = kEntities, S_OK; }
  HRESULT get_m_EntityName(BSTR, LONG i, BSTR* name) override {
    if (i < 0 || i >= kEntities) return E_FAIL;
    *name = m_names[static_cast<std::size_t>(i)].Copy();
    return S_OK;
  }
  HRESULT get_m_EntityCardinality(BSTR, LONG i, LONG* n) override { return *n = kEntities - i, S_OK; }
  HRESULT get_m_ParallelMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_ParallelMode(LONG) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheImage(IZavTreffer*, LONG, IZavSuchvorlageCross*, LONG, IZavSuche**) override { return E_NOTIMPL; }

 private:
  std::vector<CComBSTR> m_names;
};

class CQuietHost : public CZavVisualisationAbstractDlg {
 public:
  void OnClusterSelectionChanged(std::vector<int>, int, bool, bool, int) override {}
  void OnTimeSliceSelectionChanged(std::vector<int>, int, bool, bool, bool) override {}
  void DoClusterSelection(std::vector<int>) override {}
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int, int, bool) override {}
  void OnListLayoutChanged(QString) override {}
  void OnEntitySelectionChanged(const CEntityListState&, bool, bool) override {}
  TimeInterval GetCurrentInterval() override { return Tag; }
  QMenu* CreateContextMenu() override { return nullptr; }
};

int PageEntities(const CEntityListDlg& lists) {
  int shown = 0;
  for (int slot = 0; slot < lists.ListsInUse(); ++slot) shown += lists.List(slot)->model()->rowCount();
  return shown;
}

void BM_EntityPageRefresh(benchmark::State& state) {
  CComPtr<CComObject<CHeldEntities>> search;
  if (FAILED(zav::com::MakeObject(search))) return state.SkipWithError("no search");
  CQuietHost host;
  CEntityListDlg lists(nullptr, 0, &host);
  // Ten lists as wide as the window allows, then as high as a hundred rows need.
  int height = 1900;
  lists.resize(2600, height);
  lists.show();
  lists.Activate(true);
  lists.SetSuche(search);
  lists.UpdateClusters(true);
  const int rowHeight = QFontMetrics(lists.font()).height() + 4;
  for (int guard = 0; guard < 20 && lists.RowsPerPage() != kPageRows / CEntityListDlg::kMaxLists; ++guard) {
    height += (kPageRows / CEntityListDlg::kMaxLists - lists.RowsPerPage()) * rowHeight;
    lists.resize(2600, height);
    QCoreApplication::processEvents();
  }
  lists.Refresh();
  if (PageEntities(lists) != kPageRows) return state.SkipWithError("the page does not hold 1,000 entities");
  QImage canvas(lists.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    lists.Refresh();
    lists.render(&canvas);
  }
  state.counters["entities"] = PageEntities(lists);
  state.counters["lists"] = lists.ListsInUse();
}
BENCHMARK(BM_EntityPageRefresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30)->Repetitions(3);

// The peer: the hit list pane with 1,000 rows in view of a demo search whose hits it has loaded.
void BM_PeerHitListRefreshesAThousandRows(benchmark::State& state) {
  static zavbench::CDemoConnection demo(40000);
  CComPtr<IZavSuche> search = zavbench::AgencySearch(demo.Connection(), u"Meldung ODER Message");
  LONG hits = 0;
  if (!search || FAILED(search->get_m_NrOfTreffer(&hits)) || hits < kPageRows)
    return state.SkipWithError("the demo search has too few hits");
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  {
    auto pane = std::make_unique<CDlgList>();
    pane->SetDisplayMode(0);
    pane->CreateDlg(nullptr);
    pane->show();
    CTLControl* list = nullptr;
    auto loaded = [&] {
      list = pane->ListDialog().ActiveList();
      if (!list || list->GetTrefferCount() == 0) return false;
      for (int row = std::max(0, list->GetTopIndex()); row <= list->LastVisibleIndex(); ++row)
        if (!list->Rows().Has(row, kRowLoaded)) return false;
      return true;
    };
    auto show = [&] {
      pane->SetSuche(CComPtr<IZavSuche>(search.get()), nullptr, 0, nullptr, QString());
      if ((list = pane->ListDialog().ActiveList())) list->viewport()->repaint();
      return PumpUntil(loaded);
    };
    // As high as 1,000 rows need; the first show loads the hits from the server.
    int height = 20000;
    pane->resize(900, height);
    if (!show()) return state.SkipWithError("the first page did not load");
    for (int guard = 0; guard < 20 && list->LastVisibleIndex() + 1 != kPageRows; ++guard) {
      const int rows = list->LastVisibleIndex() + 1;
      height = height * kPageRows / std::max(1, rows) + (rows > kPageRows ? -1 : 1);
      pane->resize(900, height);
      if (!show()) return state.SkipWithError("a page did not load");
    }
    if (list->LastVisibleIndex() + 1 != kPageRows) return state.SkipWithError("the list does not show 1,000 rows");
    const long long fetches = demo.ServerCalls("r_GetTreffer");
    for (auto _ : state) {
      if (!show()) return state.SkipWithError("a page did not load");
    }
    state.counters["rows"] = list->LastVisibleIndex() + 1;
    // Hit blocks asked of the server an iteration: none when the refresh reads what the client holds.
    state.counters["hit_fetches"] =
        static_cast<double>(demo.ServerCalls("r_GetTreffer") - fetches) / static_cast<double>(state.iterations());
    pane.reset();
    QCoreApplication::processEvents();
  }
  SetHitListSettings(nullptr);
}
BENCHMARK(BM_PeerHitListRefreshesAThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30)->Repetitions(3);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
