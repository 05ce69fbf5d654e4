// Copying the cluster landscape from the visualisation dialog, over a
// clustered search of a zavserver in process (40,000 generated messages,
// through the middleware's connection over loopback): the dialog's Copy as
// the user gives it (the legend read from the search's clusters, the
// landscape's drawing data taken, the lazy copy put on the clipboard), and
// the paste that makes its formats (PNG, SVG, RTF with the picture, text).
// The peer in the same run is the message window's Copy of a shown message
// of six paragraphs: it makes its RTF and text at the command (it holds no
// picture, and puts none into its RTF), so its paste only reads them.
#include "DemoConnection.h"
#include "HitListSearch.h"
#include "OffscreenBenchMain.h"
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessageServices.h"
#include "Message/ShownMessage.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "SearchPanes/VisualisationExport.h"
#include "Visualisation/ClusterLandscapeWnd.h"
#include "Visualisation/GenericVisualisationWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFont>
#include <QMimeData>
#include <QWidget>

#include <chrono>
#include <memory>

namespace {

constexpr int kCorpus = 40000;

zavbench::CDemoConnection& Demo() {
  static zavbench::CDemoConnection demo(kCorpus);
  return demo;
}

template <class Condition>
bool PumpUntil(Condition&& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Colours as a user's profile gives them the pane: a white view with blue
// hills and brown lines.
VisAppearance Appearance() {
  VisAppearance a;
  a.tabBack = RGB(240, 240, 240);
  a.viewBack = RGB(255, 255, 255);
  a.selBack = RGB(0, 120, 215);
  a.text = RGB(0, 0, 0);
  a.hoverLabel = RGB(255, 255, 225);
  a.selection = {RGB(255, 255, 255), RGB(0, 120, 215), RGB(0, 0, 0), RGB(240, 240, 240)};
  a.fill = 0xE67828;
  a.fillNoFocus = 0xE0B89C;
  a.line = 0x284678;
  a.solid = 0x78A0D2;
  a.hillBase = RGB(0x10, 0x80, 0x20);
  a.hillPeak = RGB(0xF0, 0xF0, 0xF0);
  a.font = QFont(QStringLiteral("DejaVu Sans"), 9);
  return a;
}

// The dialog at 800 × 640 showing the landscape of the clustered search.
struct CShownLandscape {
  CShownLandscape() {
    search = zavbench::AgencySearch(Demo().Connection(), u"Polizei ODER Police");
    ErrorLevel level = StopOp;
    if (!search || FAILED(search->StartClustering(Tag, &level))) return;
    if (!PumpUntil([&] {
          ClusterStateType state = NotClustered;
          search->get_m_ClusterState(&state);
          return state == ClusteringAvail;
        }))
      return;
    search->get_m_NrOfClusters(&clusters);
    control = std::make_unique<CZavVisualisationControlDlg>(&pane);
    pane.resize(800, 640);
    control->resize(800, 640);
    pane.show();
    control->show();
    control->SetAppearance(Appearance());
    control->SetClusterSearch(search, nullptr, Tag);
    control->SelectTabNotify(control->TabOfKind(VisTab::Landscape));
    ready = PumpUntil([&] {
      IGenericVisualisationWnd* view = control->CurrentView();
      return view && view->GetDataState() == zvis::kReady && !control->LandscapeWindow()->IsGrowing();
    });
    if (ready) viewSize = control->CurrentView()->m_pWnd->size();
  }
  void Counters(benchmark::State& state) const {
    state.counters["clusters"] = static_cast<double>(clusters);
    state.counters["width"] = viewSize.width();
    state.counters["height"] = viewSize.height();
  }
  QWidget pane;
  CComPtr<IZavSuche> search;
  LONG clusters = 0;
  std::unique_ptr<CZavVisualisationControlDlg> control;
  bool ready = false;
  QSize viewSize;
};

// Made once for every benchmark; let go while the application still exists.
std::unique_ptr<CShownLandscape>& ShownOnce() {
  static std::unique_ptr<CShownLandscape> shown;
  return shown;
}
CShownLandscape& Shown() {
  if (!ShownOnce()) ShownOnce() = std::make_unique<CShownLandscape>();
  return *ShownOnce();
}

// (a) The Copy command as the user gives it (Ctrl+C in the dialog).
void BM_CopyCommand(benchmark::State& state) {
  CShownLandscape& shown = Shown();
  if (!shown.ready) return state.SkipWithError("the landscape was not shown");
  for (auto _ : state)
    if (!shown.control->CopyToClipboard()) return state.SkipWithError("nothing copied");
  shown.Counters(state);
}
BENCHMARK(BM_CopyCommand)->Unit(benchmark::kMicrosecond);

// The same command on the list tab (the clusters' rows with their time charts).
void BM_CopyCommandOfTheList(benchmark::State& state) {
  CShownLandscape& shown = Shown();
  if (!shown.ready) return state.SkipWithError("the landscape was not shown");
  CZavVisualisationControlDlg& control = *shown.control;
  control.SelectTabNotify(control.TabOfKind(VisTab::ClusterList));
  if (!PumpUntil([&] { return control.CurrentView() && control.CurrentView()->GetDataState() == zvis::kReady; }))
    return state.SkipWithError("the list was not shown");
  for (auto _ : state)
    if (!control.CopyToClipboard()) return state.SkipWithError("nothing copied");
  control.SelectTabNotify(control.TabOfKind(VisTab::Landscape));
  PumpUntil([&] { return control.CurrentView() && control.CurrentView()->GetDataState() == zvis::kReady; });
}
BENCHMARK(BM_CopyCommandOfTheList)->Unit(benchmark::kMicrosecond);

// (b) The paste of a fresh copy: one format (0 PNG, 1 SVG, 2 RTF, 3 text) or
// every format (4), read from the clipboard. The command before is not timed.
void BM_PasteOfTheCopy(benchmark::State& state) {
  static const QStringList kFormats{QStringLiteral("image/png"), QStringLiteral("image/svg+xml"),
                                    QStringLiteral("text/rtf"), QStringLiteral("text/plain")};
  const auto which = static_cast<int>(state.range(0));
  state.SetLabel(which < kFormats.size() ? kFormats[which].toStdString() : "all formats");
  CShownLandscape& shown = Shown();
  if (!shown.ready) return state.SkipWithError("the landscape was not shown");
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    shown.control->CopyToClipboard();
    const QMimeData* pasted = QApplication::clipboard()->mimeData();
    state.ResumeTiming();
    bytes = 0;
    for (const QString& format : which < kFormats.size() ? QStringList{kFormats[which]} : pasted->formats())
      bytes += static_cast<std::size_t>(pasted->data(format).size());
    if (bytes == 0) return state.SkipWithError("the paste found no data");
  }
  state.counters["pasted_kb"] = static_cast<double>(bytes) / 1024.0;
  shown.Counters(state);
}
BENCHMARK(BM_PasteOfTheCopy)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Beside them: the dialog's view copied with every format made at once, as the
// copy did before it became lazy (the legend read as the command reads it).
void BM_EagerCopyOfTheView(benchmark::State& state) {
  CShownLandscape& shown = Shown();
  if (!shown.ready) return state.SkipWithError("the landscape was not shown");
  IGenericVisualisationWnd& view = *shown.control->CurrentView();
  for (auto _ : state) {
    std::unique_ptr<QMimeData> data = zvisexp::CopyOfView(
        view, shown.viewSize, shown.control->TabCaption(shown.control->GetCurSel()),
        zvisexp::BuildVisualisationText(shown.search, zvisexp::kClusterForm));
    QApplication::clipboard()->setMimeData(data.release());
  }
  shown.Counters(state);
}
BENCHMARK(BM_EagerCopyOfTheView)->Unit(benchmark::kMillisecond);

class CCopyServices : public IMessageServices {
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

// The peer of both: the message window's Copy of the message it shows (six
// paragraphs), its RTF and text made at once, and its RTF read from the clipboard.
void BM_PeerCopyOneMessageRtf(benchmark::State& state) {
  CCopyServices services;
  SetMessageServices(&services);
  QWidget pane;
  pane.resize(900, 700);
  auto* display = new CMeldungsAnzeigeDlg(&pane);
  display->setGeometry(pane.rect());
  pane.show();
  QApplication::processEvents();
  auto hit = std::make_shared<CShownMessage>();
  hit->key = CString(u"k1");
  hit->text = CString(u"¿F1Koalition einigt sich auf Rentenpaket¿F0¿BR¿BR");
  for (int p = 0; p < 6; ++p)
    hit->text += CString::Formatted(u"Berlin (zav) - Die ¿H1Koalition¿H0 hat sich nach langen Verhandlungen auf ein "
                                    u"Rentenpaket geeinigt. Mehr unter www.zav.de/rente%d oder info@zav.de; "
                                    u"Kosten: 5 € je Monat, Zürich & Wien <berichten>.¿BR",
                                    p);
  hit->countChain = [] { return 1L; };
  display->SetItem(hit);
  QApplication::processEvents();
  std::size_t bytes = 0;
  for (auto _ : state) {
    display->CopyToClipboard(true);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    bytes = copied ? static_cast<std::size_t>(copied->data(QStringLiteral("text/rtf")).size()) : 0;
    if (bytes == 0) return state.SkipWithError("the message window copied no RTF");
  }
  state.counters["clipboard_kb"] = static_cast<double>(bytes) / 1024.0;
  SetMessageServices(nullptr);
}
BENCHMARK(BM_PeerCopyOneMessageRtf)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  OffscreenBenchOptions options;
  options.afterRun = [] { ShownOnce().reset(); };
  return RunOffscreenBenchmarks(argc, argv, options);
}
