// The hit-list pane over a search of 100,000 hits of a zavserver in process
// (220,000 generated messages, through the middleware's connection over
// loopback):
// - Go to the first page: the search itself, then from binding the search to
//   the pane until its first page is painted with its hits (the figure the
//   list adds to the search), and the pane's memory a row of the search
//   beyond the first page (counter "bytes_per_row").
// - Scrolling from the first to the last row page by page, each page's hits
//   loaded off the user-interface thread: every handling of the user-interface
//   thread (the page step with its paint, each announced block with its
//   paint) is a frame; the worst and the 99th percentile frame, and the worst
//   frame's processor time of the thread (what the frame cost without the
//   waits a busy machine adds).
// Argument: the recherche type of the pane (0 news: title list with header,
// 1 archive: block rows).
// - The hit-list dialog alone (no server): removing 1,000 ranges from
//   100,000 rows in one step, 1,000 hits arriving in one poll into 100,000
//   rows, and the switches from the title list to the film view or the
//   gallery and back with 10,000 rows (the refill keeping the position).
// - A column sort of the monitoring list (recherche type 6) over the 100,000
//   hits by title. Argument 0: 90 % of the hits not loaded yet; they load on
//   a worker behind the progress window while the window's event loop runs a
//   1 ms timer; the largest gap between two answered timer events (from the
//   header's click to the sorted rows) is the window's longest freeze.
//   Argument 1, its peer in the same run: every hit loaded, the sort at once.
#include "ThreadCpu.h"
#include "OffscreenBenchMain.h"
#include "DemoConnection.h"
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLControl.h"
#include "HitListSearch.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTimer>

#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCorpus = 220000;
constexpr const char16_t* kEveryMessage = u"Die ODER The";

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

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The user-interface thread's own processor time: a frame's work without the
// time a busy machine keeps the thread waiting.
// A frame: its time on the clock and its processor time.
struct Frames {
  std::vector<double> wall, cpu;
  void Add(double wallMs, double cpuMs) {
    wall.push_back(wallMs);
    cpu.push_back(cpuMs);
  }
};

class CBenchPane {
 public:
  explicit CBenchPane(int rechercheType) {
    SetHitListSettings(&m_settings);
    m_pane = std::make_unique<CDlgList>();
    m_pane->SetDisplayMode(rechercheType);
    m_pane->CreateDlg(nullptr);
    m_pane->resize(900, 700);
    m_pane->show();
    QCoreApplication::processEvents();
  }
  ~CBenchPane() {
    m_pane.reset();
    QCoreApplication::processEvents();
    SetHitListSettings(nullptr);
  }
  CDlgList& Pane() { return *m_pane; }
  CTLControl* List() { return m_pane->ListDialog().ActiveList(); }
  bool PageLoaded() {
    CTLControl* list = List();
    if (!list || list->GetTrefferCount() == 0) return false;
    for (int row = std::max(0, list->GetTopIndex()); row <= list->LastVisibleIndex(); ++row)
      if (!list->Rows().Has(row, kRowLoaded)) return false;
    return true;
  }
  // Handles the user-interface thread's events until the page in view shows
  // its hits; each handling that did work is a frame (waiting is not).
  bool WaitForPage(Frames* frames) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!PageLoaded()) {
      if (Clock::now() > deadline) return false;
      const auto start = Clock::now();
      const double cpu = ThreadCpuMs();
      QCoreApplication::processEvents();
      const double ms = Ms(Clock::now() - start);
      if (frames && ms > 0.05) frames->Add(ms, ThreadCpuMs() - cpu);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }

 private:
  CDefaultHitListSettings m_settings;
  std::unique_ptr<CDlgList> m_pane;
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[rank];
}

void BM_GoToFirstPage(benchmark::State& state) {
  IZavConnection* connection = Demo().Connection();
  if (!connection) return state.SkipWithError("the sign-in failed");
  double searchMs = 0, bytesPerRow = 0;
  LONG hits = 0;
  for (auto _ : state) {
    const auto searchStart = Clock::now();
    CComPtr<IZavSuche> suche = zavbench::AgencySearch(connection, kEveryMessage);
    if (!suche || FAILED(suche->get_m_NrOfTreffer(&hits)) || hits < 100000)
      return state.SkipWithError("the search gave no 100,000 hits");
    searchMs = Ms(Clock::now() - searchStart);
    CBenchPane bench(static_cast<int>(state.range(0)));
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    const auto start = Clock::now();
    bench.Pane().SetSuche(suche, nullptr, 0, nullptr, QString());
    bench.List()->viewport()->repaint();
    if (!bench.WaitForPage(nullptr)) return state.SkipWithError("the first page did not load");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    bytesPerRow = static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(hits);
  }
  state.counters["search_ms"] = searchMs;
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_GoToFirstPage)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScrollFirstToLast(benchmark::State& state) {
  IZavConnection* connection = Demo().Connection();
  if (!connection) return state.SkipWithError("the sign-in failed");
  for (auto _ : state) {
    CComPtr<IZavSuche> suche = zavbench::AgencySearch(connection, kEveryMessage);
    if (!suche) return state.SkipWithError("the search failed");
    CBenchPane bench(static_cast<int>(state.range(0)));
    bench.Pane().SetSuche(suche, nullptr, 0, nullptr, QString());
    CTLControl* list = bench.List();
    list->onCommand(ID_TL_SCROLL_TOP);
    list->viewport()->repaint();
    if (!bench.WaitForPage(nullptr)) return state.SkipWithError("the first page did not load");
    Frames frames, steps;
    int pages = 0;
    const auto start = Clock::now();
    while (list->GetTopIndex() < list->LargestTopIndex()) {
      const auto step = Clock::now();
      const double cpu = ThreadCpuMs();
      list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
      list->viewport()->repaint();
      const double wallMs = Ms(Clock::now() - step), cpuMs = ThreadCpuMs() - cpu;
      frames.Add(wallMs, cpuMs);
      steps.Add(wallMs, cpuMs);
      ++pages;
      if (!bench.WaitForPage(&frames)) return state.SkipWithError("a page did not load");
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["pages"] = pages;
    state.counters["frames"] = static_cast<double>(frames.wall.size());
    state.counters["worst_frame_ms"] = *std::max_element(frames.wall.begin(), frames.wall.end());
    state.counters["worst_frame_cpu_ms"] = *std::max_element(frames.cpu.begin(), frames.cpu.end());
    state.counters["p99_frame_ms"] = Percentile(frames.wall, 0.99);
    state.counters["median_frame_ms"] = Percentile(frames.wall, 0.5);
    state.counters["median_step_ms"] = Percentile(steps.wall, 0.5);
    state.counters["worst_step_ms"] = *std::max_element(steps.wall.begin(), steps.wall.end());
    state.counters["live_rows"] = static_cast<double>(list->LiveRowCount());
    state.counters["last_row"] = list->LastVisibleIndex();
  }
}
BENCHMARK(BM_ScrollFirstToLast)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A dialog of the list without header and rows of no hit yet, as a pane sets it up.
struct CBenchDialog {
  explicit CBenchDialog(int rows) {
    SetHitListSettings(&settings);
    host.resize(900, 700);
    dialog = std::make_unique<CZavTrefferListeDlg>(&host);
    dialog->resize(900, 700);
    host.show();
    dialog->SwitchTrefferListenView(2, 1);
    dialog->SetTrefferCount(rows);
    QCoreApplication::processEvents();
  }
  ~CBenchDialog() {
    dialog.reset();
    SetHitListSettings(nullptr);
  }
  CDefaultHitListSettings settings;
  QWidget host;
  std::unique_ptr<CZavTrefferListeDlg> dialog;
};

void BM_RemoveRanges(benchmark::State& state) {
  std::vector<std::pair<int, int>> ranges;
  for (int i = 0; i < 1000; ++i) ranges.emplace_back(i * 100 + 10, i * 100 + 12); // 1,000 ranges of 3 hits
  for (auto _ : state) {
    state.PauseTiming();
    CBenchDialog bench(100000);
    bench.dialog->SelectTreffer(50000, true);
    state.ResumeTiming();
    const auto start = Clock::now();
    bench.dialog->RemoveTreffer(ranges);
    bench.dialog->ActiveList()->viewport()->repaint();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (bench.dialog->GetTrefferCount() != 97000) return state.SkipWithError("the rows did not go");
  }
}
BENCHMARK(BM_RemoveRanges)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListFilmSwitch(benchmark::State& state) {
  CBenchDialog bench(10000);
  bench.dialog->SelectTreffer(5000, true);
  int mode = 1;
  for (auto _ : state) {
    mode = mode == 1 ? 2 : 1;
    const auto start = Clock::now();
    bench.dialog->SwitchTrefferListenView(2, mode);
    bench.dialog->ActiveList()->viewport()->repaint();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (bench.dialog->GetCurTrefferIndex() != 5000) return state.SkipWithError("the switch lost the position");
  }
}
BENCHMARK(BM_ListFilmSwitch)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 new hits of one poll into 100,000 rows, as the pane adds them (newest
// first, the selection kept), with the repaint: the stall the user sees.
void BM_ThousandArriveInOnePoll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CBenchDialog bench(100000);
    bench.dialog->SetNewestFirst(true);
    bench.dialog->SelectTreffer(50000, true);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    const auto start = Clock::now();
    bench.dialog->AddNewTreffers(1000, true);
    bench.dialog->ActiveList()->viewport()->repaint();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (bench.dialog->GetTrefferCount() != 101000) return state.SkipWithError("the rows did not arrive");
  }
}
BENCHMARK(BM_ThousandArriveInOnePoll)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ListGallerySwitch(benchmark::State& state) {
  CBenchDialog bench(10000);
  bench.dialog->SelectTreffer(5000, true);
  int mode = 1;
  for (auto _ : state) {
    mode = mode == 1 ? 4 : 1;
    const auto start = Clock::now();
    bench.dialog->SwitchTrefferListenView(2, mode);
    bench.dialog->Active()->GetWnd()->repaint();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (mode == 1 && bench.dialog->GetCurTrefferIndex() != 5000) return state.SkipWithError("the switch lost the position");
  }
}
BENCHMARK(BM_ListGallerySwitch)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The hits of [0, count) loaded, before the sort's clock starts.
bool LoadFirst(IZavSuche* suche, LONG count) {
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavTreffer> hit;
    if (FAILED(suche->get_m_Treffer(i, 0, &hit)) || !hit) return false;
  }
  return true;
}

void BM_MonitoringSortByTitle(benchmark::State& state) {
  IZavConnection* connection = Demo().Connection();
  if (!connection) return state.SkipWithError("the sign-in failed");
  const bool allLoaded = state.range(0) == 1;
  double worstGap = 0, sortGap = 0, ticks = 0, notLoaded = 0;
  for (auto _ : state) {
    CComPtr<IZavSuche> suche = zavbench::AgencySearch(connection, kEveryMessage);
    LONG hits = 0;
    if (!suche || FAILED(suche->get_m_NrOfTreffer(&hits)) || hits < 100000)
      return state.SkipWithError("the search gave no 100,000 hits");
    CBenchPane bench(6);
    bench.Pane().SetSuche(suche, nullptr, 0, nullptr, QString());
    CZavTrefferListeDlg& dialog = bench.Pane().ListDialog();
    dialog.SetConnection(connection);
    if (!bench.WaitForPage(nullptr)) return state.SkipWithError("the first page did not load");
    if (!LoadFirst(suche, allLoaded ? hits : hits / 10)) return state.SkipWithError("the hits did not load");
    LONG missing = 0;
    suche->get_m_NrOfTrefferNotInitialised(&missing);
    notLoaded = static_cast<double>(missing);

    // The window's loop answers a 1 ms timer; each answer's time is kept.
    std::vector<Clock::time_point> answered;
    answered.reserve(200000);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { answered.push_back(Clock::now()); });
    timer.start();
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    answered.push_back(start);
    const bool atOnce = dialog.TL_ColumnSort(u"Titel"_qs, 1) == 1;
    const auto afterClick = Clock::now();
    const auto deadline = start + std::chrono::seconds(120);
    while (!atOnce && dialog.TrefferLoadPending() && Clock::now() < deadline)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto end = Clock::now();
    timer.stop();
    if (dialog.TrefferLoadPending()) return state.SkipWithError("the load did not end");
    if (dialog.ActiveList()->GetHeader()->SortKey().isEmpty() && !atOnce)
      return state.SkipWithError("the rows were not sorted");
    answered.push_back(end);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    double gap = 0;
    for (std::size_t i = 1; i < answered.size(); ++i) gap = std::max(gap, Ms(answered[i] - answered[i - 1]));
    worstGap = std::max(worstGap, gap);
    // The sort's own run on the window's thread: the last stretch, from the last answered tick before the end.
    sortGap = std::max(sortGap, atOnce ? Ms(afterClick - start) : Ms(end - answered[answered.size() - 2]));
    ticks = static_cast<double>(answered.size() - 2);
  }
  state.counters["not_loaded"] = notLoaded;
  state.counters["largest_gap_ms"] = worstGap;
  state.counters["sort_step_ms"] = sortGap;
  state.counters["timer_answers"] = ticks;
}
BENCHMARK(BM_MonitoringSortByTitle)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv, {.layoutFont = true, .afterRun = [] { DemoSlot().reset(); }});
}
