// A message shown in the message display and painted: from SetItem (what the
// full-text pane calls on a selection change) to the text control's viewport
// painted, for a 5 KB and a 200 KB message with terms, entities, links and
// search hits; the chain check is started on every show (its worker is a
// no-op here, so the figure is what the check adds to the UI thread). And a
// 50-page PDF opened in the viewer to its first page painted. Counters: p50
// and p95 in milliseconds over the iterations.
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessageServices.h"
#include "Message/RichEdit2Ctrl.h"
#include "PdfViewer/DlgPdfViewer.h"
#include "server/store/DemoPdf.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <vector>

namespace {

class BenchServices : public IMessageServices {
 public:
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int id) override { return id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat ? 5 : 1; }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()>) override { return true; }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
};

CString MessageOfSize(int bytes) {
  const std::u16string paragraph =
      u"Berlin (zav) - Die <zavmeta typ=\"AGENTUR\" value=\"Koalition\">Koalition</zavmeta> hat sich auf ein "
      u"\u00BFS1Rentenpaket\u00BFS0 geeinigt, der \u00BFH1Bundestag\u00BFH0 ber\u00E4t es im \u00BFC1Herbst\u00BFC0. "
      u"Mehr unter https://www.zav-demo.example/rente oder info@zav-demo.example.\u00BFBR";
  std::u16string text = u"\u00BFF1Koalition einigt sich auf Rentenpaket\u00BFF0\u00BFBR\u00BFBR";
  while (static_cast<int>(text.size()) < bytes) text += paragraph;
  return CString(text);
}

void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

void BM_MessageShownAndPainted(benchmark::State& state) {
  BenchServices services;
  SetMessageServices(&services);
  QWidget pane;
  pane.resize(900, 700);
  auto* display = new CMeldungsAnzeigeDlg(&pane);
  display->setGeometry(pane.rect());
  pane.show();
  QApplication::processEvents();
  const CString text = MessageOfSize(static_cast<int>(state.range(0)) * 1024);
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    auto hit = std::make_shared<CShownMessage>();
    hit->key = CString::Formatted(u"k%d", n++);
    hit->text = text;
    hit->kettenart = 'K';
    hit->countChain = [] { return 3L; };
    QElapsedTimer clock;
    clock.start();
    display->SetItem(hit);
    display->TextControl()->viewport()->repaint();
    ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  Report(state, ms);
  SetMessageServices(nullptr);
}
BENCHMARK(BM_MessageShownAndPainted)->Arg(5)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_PdfOpenedToFirstPage(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = zav::server::MakeNumberedDemoPdf("Jahrbuch", 50);
  const QByteArray pdf(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  CDlgPdfViewer pane;
  pane.resize(900, 700);
  pane.show();
  QApplication::processEvents();
  std::vector<double> ms;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    // Not a fresh open: a fresh one also reports the missing hit list, which is a box.
    pane.Control()->OpenPdf(false, pdf, 0, 0, true, false, QStringLiteral("jahrbuch.pdf"));
    pane.Control()->PageWindow()->viewport()->repaint();
    ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  Report(state, ms);
}
BENCHMARK(BM_PdfOpenedToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
