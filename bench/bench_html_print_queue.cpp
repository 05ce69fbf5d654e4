// Fifty HTML documents printed to one PDF through the print queue with the
// service's template (the filled header band on every sheet, one document
// per turn of the event loop), beside the same pages printed by
// CHtmlPagesPrintJob alone, without the template, in one loop.
#include "OffscreenBenchMain.h"

#include "Output/HtmlPrintJobs.h"
#include "Output/HtmlPrintQueue.h"
#include "Output/OutputOptions.h"
#include "Output/PrintDevice.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kDocuments = 50;

QString Document(int n) {
  QString body;
  for (int i = 0; i < 12; ++i)
    body += QStringLiteral("<p>Meldung %1, Absatz %2: Der Rat hat am Abend über den Haushalt beraten und "
                           "die Vorlage an den Ausschuss zurückverwiesen.</p>")
                .arg(n)
                .arg(i);
  return QStringLiteral("<html><body><h1>Meldung %1</h1>%2</body></html>").arg(n).arg(body);
}

void BM_QueueWithTemplate(benchmark::State& state) {
  QTemporaryDir dir;
  QImage banner(240, 40, QImage::Format_RGB32);
  banner.fill(QColor(0x20, 0x60, 0xC0));
  std::chrono::steady_clock::duration longestTurn{};
  for (auto _ : state) {
    CHtmlPrintJobs jobs(QStringLiteral("<table><tr><td><img src=\"#banner#\"></td><td>#prefix#</td><td>#count#</td></tr></table>"),
                        QStringLiteral("p { color: black; }"), banner,
                        HtmlPrintTexts{QStringLiteral("Dokument:%d/Seite:"), QStringLiteral("Nevo ausdrucken:")});
    jobs.preparePrinter = [&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(dir.filePath(QStringLiteral("queue.pdf")));
    };
    bool done = false;
    jobs.completed = [&] { done = true; };
    for (int n = 1; n <= kDocuments; ++n) jobs.AddTemplateJob(Document(n), false, n, QStringLiteral("*"));
    jobs.PrintQueued();
    // Each turn of the loop prints one document: the longest turn is how
    // long the user's window waits at most while the run goes on (aim < 50 ms).
    while (!done) {
      const auto turnStart = std::chrono::steady_clock::now();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      longestTurn = std::max(longestTurn, std::chrono::steady_clock::now() - turnStart);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
  state.counters["longest_turn_ms"] = std::chrono::duration<double, std::milli>(longestTurn).count();
}

void BM_PagesWithoutTemplate(benchmark::State& state) {
  QTemporaryDir dir;
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("peer.pdf")));
    printer.setFullPage(true);
    const PrintDeviceCaps caps = CapsOf(printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
      state.SkipWithError("the PDF printer does not start");
      return;
    }
    CPrinterDc dc(painter, caps, &printer);
    for (int n = 1; n <= kDocuments; ++n) {
      CHtmlPagesPrintJob part({HtmlPrintJob{Document(n), QStringLiteral("Meldung")}}, QStringLiteral("p { color: black; }"));
      COutputOptions options;
      CPrintInfo info;
      info.options = &options;
      CMemoryPrinterDc memory(caps);
      const int sheets = part.Paginate(memory.Get(), info);
      info.maxPage = sheets;
      for (int sheet = 1; sheet <= sheets; ++sheet) {
        dc.StartPage();
        info.currentPage = sheet;
        part.PrintPage(dc, info, sheet);
      }
    }
    painter.end();
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
}

BENCHMARK(BM_QueueWithTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PagesWithoutTemplate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
