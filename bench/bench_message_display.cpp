// A message shown in the message display and painted: from SetItem (what the
// full-text pane calls on a selection change) to the text control's viewport
// painted, for a 5 KB and a 200 KB message with terms, entities, links and
// search hits; the chain check is started on every show (its worker is a
// no-op here, so the figure is what the check adds to the UI thread). And a
// 50-page PDF opened in the viewer to its first page painted. And the hit
// list's hand-over to the full-text pane over loopback: from a selected row's
// hit handed to the pane (what the list does on a selection change) to its
// text painted, with the text already fetched (loaded) or fetched from a
// zavserver in process (fetched). Counters: p50 and p95 in milliseconds over
// the iterations.
#include "DemoConnection.h"
#include "HitListSearch.h"
#include "OffscreenBenchMain.h"
#include "Message/DlgText.h"
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessageServices.h"
#include "Message/RichEdit2Ctrl.h"
#include "PdfViewer/DlgPdfViewer.h"
#include "server/store/DemoPdf.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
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
    // What the event loop does after the paint: the previous message's document goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    // Read and drawn on the PDF thread: done when the page's drawing is shown.
    CPDFCtrl* page = pane.Control()->PageWindow();
    while (page->PageState() != PdfPageState::Shown && page->HoldsDocument())
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    page->viewport()->repaint();
    ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  Report(state, ms);
}
BENCHMARK(BM_PdfOpenedToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(20);

// The pane's workers on threads of their own, joined between iterations.
class ThreadServices : public BenchServices {
 public:
  ~ThreadServices() override { Join(); }
  bool RunWorker(std::function<void()> work) override {
    m_threads.emplace_back(std::move(work));
    return true;
  }
  void Join() {
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
  }

 private:
  std::vector<std::thread> m_threads;
};

// Two messages of each size, with a word of their own in the title.
std::string MessagesFile() {
  const std::string path = (std::filesystem::temp_directory_path() / "bench-message-display.json").string();
  auto text = [](int bytes) {
    const std::string sentence = "Die Stadtwerke investieren bis 2030 rund zwei Milliarden Euro in Windenergie. ";
    std::string out;
    while (static_cast<int>(out.size()) < bytes) out += out.size() % 600 < sentence.size() ? "\\n" + sentence : sentence;
    return out;
  };
  std::string json = "[";
  const struct {
    const char* title;
    int bytes;
  } messages[] = {{"Kurzmeldung eins", 5 * 1024}, {"Kurzmeldung zwei", 5 * 1024},
                  {"Langmeldung eins", 200 * 1024}, {"Langmeldung zwei", 200 * 1024}};
  for (const auto& m : messages) {
    if (json.size() > 1) json += ",";
    json += std::string("{\"source\":\"DPA\",\"title\":\"") + m.title + "\",\"text\":\"" + text(m.bytes) + "\"}";
  }
  json += "]";
  if (std::FILE* file = std::fopen(path.c_str(), "w")) {
    std::fwrite(json.data(), 1, json.size(), file);
    std::fclose(file);
  }
  return path;
}

// Made on first use and signed out before main returns: at exit the
// thread's own data that signing out uses is already gone.
std::unique_ptr<zavbench::CDemoConnection>& DemoSlot() {
  static std::unique_ptr<zavbench::CDemoConnection> demo;
  return demo;
}

zavbench::CDemoConnection& Demo() {
  if (!DemoSlot()) DemoSlot() = std::make_unique<zavbench::CDemoConnection>(200, std::vector<std::string>{MessagesFile()});
  return *DemoSlot();
}

CComPtr<IZavTreffer> HitOf(IZavSuche* suche, LONG index) {
  CComPtr<IZavTreffer> hit;
  if (suche) suche->get_m_Treffer(index, 0, &hit);
  return hit;
}

// Hands the hit to the pane as the list does and waits until the pane shows
// it and its text is painted; the time in milliseconds, -1 when it never showed.
double ShowAndPaint(CDlgText& pane, IZavTreffer* hit) {
  QElapsedTimer clock;
  clock.start();
  pane.ShowTrefferFetched([shown = HitRef(hit)] { return shown; });
  while (pane.GetTreffer().get() != static_cast<IUnknown*>(hit)) {
    if (clock.elapsed() > 10000) return -1;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  pane.Display()->TextControl()->viewport()->repaint();
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Arguments: the message's size in KB (5 or 200); 1 when its text is fetched from the server.
void BM_SelectionToTextPainted(benchmark::State& state) {
  ThreadServices services;
  SetMessageServices(&services);
  if (!Demo().Connection()) {
    state.SkipWithError("the sign-in failed");
    return;
  }
  const char16_t* term = state.range(0) == 5 ? u"Kurzmeldung" : u"Langmeldung";
  const bool fetched = state.range(1) != 0;
  CDlgText pane;
  pane.resize(900, 700);
  pane.show();
  QApplication::processEvents();
  CComPtr<IZavSuche> suche = zavbench::AgencySearch(Demo().Connection(), term);
  LONG count = 0;
  if (!suche || FAILED(suche->get_m_NrOfTreffer(&count)) || count < 2) {
    state.SkipWithError("the search found not both messages");
    return;
  }
  // Loaded: both hits have fetched their texts once before.
  if (!fetched)
    for (LONG i = 0; i < 2; ++i) ShowAndPaint(pane, HitOf(suche, i));
  std::vector<double> ms;
  LONG n = 0;
  for (auto _ : state) {
    if (fetched) {
      // A new search: its hits have not fetched their texts (the row's hit itself is loaded).
      state.PauseTiming();
      suche = zavbench::AgencySearch(Demo().Connection(), term);
      state.ResumeTiming();
    }
    state.PauseTiming();
    CComPtr<IZavTreffer> hit = HitOf(suche, n++ % 2);
    state.ResumeTiming();
    const double shown = ShowAndPaint(pane, hit);
    if (shown < 0) {
      state.SkipWithError("the pane did not show the hit");
      break;
    }
    ms.push_back(shown);
    state.PauseTiming();
    services.Join();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  Report(state, ms);
  services.Join();
  SetMessageServices(nullptr);
}
BENCHMARK(BM_SelectionToTextPainted)
    ->Args({5, 0})
    ->Args({5, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv, {.layoutFont = false, .afterRun = [] { DemoSlot().reset(); }});
}
