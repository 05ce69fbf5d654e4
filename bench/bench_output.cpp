// The output of 1,000 messages: parsed and formatted as one RTF document and
// as HTML fragments, and 1,000 titles printed to a PDF file (paginated once,
// then every page drawn). Counters: the bytes written and, for the PDF, the
// page count and the process's peak resident memory ("peak_rss_mb").
#include "Output/OutputHit.h"
#include "Output/PrintJob.h"
#include "Output/TripStringFormatterHTML.h"
#include "Output/TripStringFormatterRTF.h"
#include "OffscreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

// Times two text formatters and the print path over the same number of generated messages or
// titles. For RTF and HTML each round parses the texts afresh and then formats them, so parsing is
// part of the time; the PDF round starts from hits built before the loop. The counters are set
// after the loop and describe the output of a single round, apart from the memory peak, which
// belongs to the whole process.
constexpr int kMessages = 1000;

// One heading and six paragraphs; the heading varies with i, the paragraphs' link with p, from
// rente0 to rente5. The text mixes inline marks, an address, a mail address, umlauts, the euro
// sign and the characters & < >, so the formatters meet what HTML and RTF have to escape as well
// as plain words.
CString MessageText(int i) {
  CString text = CString::Formatted(u"¿F1Meldung %d: Koalition einigt sich auf Rentenpaket¿F0¿BR¿BR", i);
  for (int p = 0; p < 6; ++p)
    text += CString::Formatted(u"Berlin (zav) - Die ¿H1Koalition¿H0 hat sich nach langen Verhandlungen auf ein "
                               u"Rentenpaket geeinigt. Mehr unter www.zav.de/rente%d oder info@zav.de; "
                               u"Kosten: 5 € je Monat, Zürich & Wien <berichten>.¿BR",
                               p);
  return text;
}

std::vector<CTripString> ParsedMessages(CTripStringFormatter& formatter) {
  std::vector<CTripString> texts(kMessages);
  for (int i = 0; i < kMessages; ++i) texts[static_cast<std::size_t>(i)].Parse(MessageText(i), &formatter);
  return texts;
}

// On Linux ru_maxrss is in kilobytes, so 204800 gives 200 MB. It is a high-water mark that never
// falls: benchmarks run earlier in the same process count too, so run the PDF benchmark alone to
// compare its figure.
double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RtfOf1000Messages(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Declared before the texts parsed with it, so it is destroyed after them.
    CTripStringFormatterRTF rtf;
    const std::vector<CTripString> texts = ParsedMessages(rtf);
    std::u16string document, body;
    rtf.GetRtfHeader(document);
    for (const CTripString& text : texts) {
      rtf.GetRtfBody(body, text, nullptr, RTF_PARAGRAPHS | RTF_SEPARATOR, kTripFontProportional, CString());
      document += body;
    }
    // Closes the RTF group that the header opened; without it the document would be incomplete.
    document += u"}";
    bytes = document.size();
    benchmark::DoNotOptimize(document.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RtfOf1000Messages)->Unit(benchmark::kMillisecond);

void BM_HtmlOf1000Messages(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    CTripStringFormatterHTML html;
    const std::vector<CTripString> texts = ParsedMessages(html);
    // Reset in each round, so the counter holds the total of one pass and does not grow with the
    // number of iterations.
    bytes = 0;
    std::u16string fragment;
    for (const CTripString& text : texts) {
      html.GetHtmlBody(fragment, text, true, false);
      bytes += fragment.size();
    }
    benchmark::DoNotOptimize(fragment.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HtmlOf1000Messages)->Unit(benchmark::kMillisecond);

void BM_Print1000TitlesToPdf(benchmark::State& state) {
  QTemporaryDir folder;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  for (int i = 0; i < kMessages; ++i) {
    auto hit = std::make_shared<COutputHitRecord>();
    hit->titel = CString::Formatted(u"Meldung %d: Koalition einigt sich auf ¿H1Rentenpaket¿H0", i);
    hit->source = u"zav";
    // The minute wraps after 59: hit 75 gets 9:15, the same time as hit 15.
    hit->time = OutputTime{2024, 3, 5, 9, i % 60};
    hits.push_back(hit);
  }
  COutputOptions options;
  options.printRun = 1;
  options.headerTemplate.value = u"Uvo-Zavdesk&b&d";
  options.footerTemplate.value = u"&s&bSeite &p von &P";
  int pages = 0;
  qint64 size = 0;
  for (auto _ : state) {
    // The same path in each round, so the file is overwritten and the folder never holds more than
    // one PDF; the temporary folder is removed when the benchmark returns.
    const QString path = folder.path() + QStringLiteral("/titles.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    CPrintJob job(options, {std::make_shared<CTitleListPrintJob>(hits)});
    if (job.Print(printer) != PrintResult::Printed) state.SkipWithError("printing failed");
    pages = job.PageCount();
    size = QFileInfo(path).size();
  }
  state.counters["pages"] = pages;
  state.counters["pdf_bytes"] = static_cast<double>(size);
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_Print1000TitlesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv, {.layoutFont = false, .afterRun = {}}); }
