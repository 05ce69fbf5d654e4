// The hit list's outputs of 1,000 selected hits of a zavserver in process
// (through the middleware's connection over loopback), each from a fresh
// pane whose selection is loaded by the output itself:
// - saving them as one RTF file,
// - copying their titles to the clipboard,
// - printing them as titles and as messages to PDF.
// Counters: the peak resident size of the process and, for printing, the
// longest time between two looks at Cancel (while the pages are laid out and
// between printed pages): how long a cancel may wait.
#include "DemoConnection.h"
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TLControl.h"
#include "HitListSearch.h"
#include "OffscreenBenchMain.h"
#include "Output/OutputOptions.h"
#include "Output/PrintJob.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMimeData>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCorpus = 20000;
constexpr int kSelected = 1000;

// Released before the application ends: the connection's objects go while Qt is still there.
std::unique_ptr<zavbench::CDemoConnection>& DemoSlot() {
  static std::unique_ptr<zavbench::CDemoConnection> demo;
  return demo;
}

zavbench::CDemoConnection& Demo() {
  if (!DemoSlot()) DemoSlot() = std::make_unique<zavbench::CDemoConnection>(kCorpus);
  return *DemoSlot();
}

double PeakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

class CBenchPane {
 public:
  explicit CBenchPane(IZavSuche* suche) {
    SetHitListSettings(&m_settings);
    m_settings.SetOption(kOptionEditionChoice, 0);
    m_pane = std::make_unique<CDlgList>();
    m_pane->SetDisplayMode(0);
    m_pane->CreateDlg(nullptr);
    m_pane->resize(900, 700);
    m_pane->show();
    m_pane->SetSuche(suche, nullptr, 0, nullptr, QString());
    QCoreApplication::processEvents();
    CTLControl* list = m_pane->ListDialog().ActiveList();
    for (int row = 0; list && row < kSelected && row < list->GetTrefferCount(); ++row) list->SetSelected(row, true);
  }
  ~CBenchPane() {
    m_pane.reset();
    QCoreApplication::processEvents();
    SetHitListSettings(nullptr);
  }
  CDlgList& Pane() { return *m_pane; }

 private:
  CDefaultHitListSettings m_settings;
  std::unique_ptr<CDlgList> m_pane;
};

CComPtr<IZavSuche> Search(benchmark::State& state) {
  IZavConnection* connection = Demo().Connection();
  if (!connection) {
    state.SkipWithError("the sign-in failed");
    return nullptr;
  }
  CComPtr<IZavSuche> suche = zavbench::AgencySearch(connection, u"Die ODER Der ODER Das");
  LONG hits = 0;
  if (!suche || FAILED(suche->get_m_NrOfTreffer(&hits)) || hits < kSelected) {
    state.SkipWithError("the search gave fewer than 1,000 hits");
    return nullptr;
  }
  return suche;
}

void Finish(benchmark::State& state) { state.counters["peak_rss_mb"] = PeakMb(); }

void BM_SaveOneRtfFile(benchmark::State& state) {
  CComPtr<IZavSuche> suche = Search(state);
  if (!suche) return;
  QTemporaryDir dir;
  COutputOptions run;
  run.TLSelection = 1;
  for (auto _ : state) {
    CBenchPane bench(suche);
    const QString path = dir.filePath(QStringLiteral("Meldungen.rtf"));
    QFile::remove(path);
    const auto start = Clock::now();
    if (bench.Pane().WriteOutputRun(kPartHitMessages, path, run) != 0) return state.SkipWithError("the save failed");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["file_mb"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
  }
  Finish(state);
}
BENCHMARK(BM_SaveOneRtfFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CopyTitles(benchmark::State& state) {
  CComPtr<IZavSuche> suche = Search(state);
  if (!suche) return;
  for (auto _ : state) {
    CBenchPane bench(suche);
    std::size_t bytes = 0;
    bench.Pane().ListDialog().clipboardSink = [&](std::unique_ptr<QMimeData> data) { bytes = data->text().size(); };
    const auto start = Clock::now();
    bench.Pane().ListDialog().onCommand(tlcmd::Copy);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (bytes == 0) return state.SkipWithError("nothing was copied");
  }
  Finish(state);
}
BENCHMARK(BM_CopyTitles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Argument: the printed part (2 titles, 4 messages in full).
void BM_PrintToPdf(benchmark::State& state) {
  CComPtr<IZavSuche> suche = Search(state);
  if (!suche) return;
  QTemporaryDir dir;
  COutputOptions options;
  options.TLSelection = 1;
  options.printRun = 1;
  int pages = 0;
  double longestPageMs = 0; // the longest time between two looks at Cancel
  for (auto _ : state) {
    CBenchPane bench(suche);
    const auto start = Clock::now();
    std::shared_ptr<IPrintable> part = bench.Pane().GetPrintJob(static_cast<DWORD>(state.range(0)), options);
    if (!part) return state.SkipWithError("nothing to print");
    CPrintJob job(options, {part});
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    auto last = Clock::now();
    // Between hits of the layout and between pages the print run hands the
    // progress window its events: the longest gap is how long a cancel may wait.
    auto step = [&] {
      const auto now = Clock::now();
      longestPageMs = std::max(longestPageMs, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      QCoreApplication::processEvents();
      return false;
    };
    job.SetLayoutCancel(step);
    const PrintResult result = job.Print(printer, [&](int page, int) {
      pages = page;
      return step();
    });
    if (result != PrintResult::Printed) return state.SkipWithError("the print failed");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["pages"] = pages;
  state.counters["longest_gap_ms"] = longestPageMs;
  Finish(state);
}
BENCHMARK(BM_PrintToPdf)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv, {.layoutFont = true, .afterRun = [] { DemoSlot().reset(); }});
}
