// Copying the cluster landscape to the clipboard as the visualisation dialog
// does (40 clusters at 800 × 600): the view painted into a picture and
// written as PNG, the same drawing recorded as SVG, and the RTF with the PNG
// as hex beside a legend of the 40 clusters; all three together as one copy
// onto the clipboard, through the dialog's own copy of a view. The peer in
// the same run: the message window's copy of one shown message of six
// paragraphs as RTF and text onto the clipboard.
// The dialog's Copy now puts a lazy copy on the clipboard: the command copies
// the landscape's drawing data, and the first paste of a format paints and
// encodes it; both are measured here beside the eager copy.
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessageServices.h"
#include "Message/ShownMessage.h"
#include "OffscreenBenchMain.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterRTF.h"
#include "SearchPanes/VisualisationCopyData.h"
#include "SearchPanes/VisualisationExport.h"
#include "Visualisation/ClusterStatePicture.h"
#include "Visualisation/ClusterLandscapeState.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/SvgPicture.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <memory>

namespace {

constexpr int kWidth = 800, kHeight = 600, kClusters = 40;

class CLandscapeView : public IGenericVisualisationWnd {
 public:
  CLandscapeView() {
    SetBackColor(0xFFFFFF);
    SetSolidColor(0xD2A078);
    SetLineColor(0x784628);
    SetFillColor(0x2878E6);
    SetForeColor(0);
  }
  void ResetData() override {}
  int GetDataState() override { return zvis::kReady; }
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect*) override {
    if (state) state->Draw(this, dc, formatter, {0, 0, kWidth, kHeight}, {}, -1, -1, false);
  }
  // As the landscape window gives it: its drawing data copied.
  std::unique_ptr<IVisualisationPicture> TakePicture(QSize size, const QString&) override {
    return state ? LandscapePicture(*state, *this, m_formatter, {0, 0, kWidth, kHeight}, size) : nullptr;
  }
  CClusterLandscapeState* state = nullptr;
};

QString ClusterName(int i) { return QStringLiteral("Thema %1 / Stichwort / Ort").arg(i); }

struct Landscape {
  Landscape() : image(kWidth, kHeight, QImage::Format_RGB32) {
    ClusterWebSource source;
    for (int i = 0; i < kClusters; ++i)
      source.clusters.push_back({static_cast<LONG>(200 - i * 4), ClusterName(i), 700, true,
                                 QStringLiteral("01.02.2026, 10:00 - 03.02.2026, 18:30")});
    QPainter painter(&image);
    zui::Dc dc(painter);
    LandscapeMetrics metrics;
    metrics.measure = [&](const QString& text) { return formatter.MeasureText(&dc, text); };
    metrics.lineHeight = metrics.measure(QStringLiteral("Äy")).cy + 1;
    metrics.rulerTextWidth = metrics.measure(QStringLiteral("200")).cx;
    metrics.rulerTextHeight = metrics.lineHeight - 3;
    state.m_valid = true;
    state.Build(source, kWidth, kHeight, metrics);
    view.state = &state;
    for (int i = 0; i < kClusters; ++i) legend += QStringLiteral("\u00BFBR %1 Artikel - %2").arg(700).arg(ClusterName(i));
  }
  void Draw(QPainter& painter) {
    zui::Dc dc(painter);
    dc.FillSolidRect({0, 0, kWidth, kHeight}, view.GetBackColor());
    state.Draw(&view, &dc, &formatter, {0, 0, kWidth, kHeight}, {}, -1, -1, false);
  }
  QByteArray Png() {
    {
      QPainter painter(&image);
      Draw(painter);
    }
    return zvisexp::EncodePng(image);
  }
  QByteArray Svg() {
    return zui::RecordSvg({kWidth, kHeight}, QStringLiteral("Landschaft"), [this](QPainter& p) { Draw(p); });
  }
  std::string Rtf(const QByteArray& png) {
    CTripStringFormatterRTF rtf;
    CTripString parsed;
    parsed.Parse(CString(legend.toStdU16String()), &rtf);
    std::u16string header, body;
    rtf.GetRtfHeader(header);
    rtf.GetRtfBody(body, parsed, nullptr, RTF_PARAGRAPHS, kTripFontProportional, CString());
    return zvisexp::ClipboardRtf(header, zvisexp::RtfPictureGroup(png, kWidth, kHeight), body);
  }

  CLandscapeView view;
  QString legend;
  CTripStringFormatter formatter;
  CClusterLandscapeState state;
  QImage image;
};

void BM_CopyLandscapePng(benchmark::State& state) {
  Landscape landscape;
  for (auto _ : state) benchmark::DoNotOptimize(landscape.Png().size());
}
BENCHMARK(BM_CopyLandscapePng)->Unit(benchmark::kMillisecond);

void BM_CopyLandscapeSvg(benchmark::State& state) {
  Landscape landscape;
  if (landscape.Svg().isEmpty()) state.SkipWithError("the SVG module is not beside the program's libraries");
  for (auto _ : state) benchmark::DoNotOptimize(landscape.Svg().size());
}
BENCHMARK(BM_CopyLandscapeSvg)->Unit(benchmark::kMillisecond);

void BM_CopyLandscapeRtf(benchmark::State& state) {
  Landscape landscape;
  const QByteArray png = landscape.Png();
  for (auto _ : state) benchmark::DoNotOptimize(landscape.Rtf(png).size());
}
BENCHMARK(BM_CopyLandscapeRtf)->Unit(benchmark::kMillisecond);

// One copy as the dialog makes it (PNG, SVG and the RTF holding the PNG), onto the clipboard.
void BM_CopyLandscapeAll(benchmark::State& state) {
  Landscape landscape;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::unique_ptr<QMimeData> data =
        zvisexp::CopyOfView(landscape.view, {kWidth, kHeight}, QStringLiteral("Landschaft"), landscape.legend);
    bytes = 0;
    for (const QString& format : data->formats()) bytes += static_cast<std::size_t>(data->data(format).size());
    QApplication::clipboard()->setMimeData(data.release());
  }
  state.counters["clipboard_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_CopyLandscapeAll)->Unit(benchmark::kMillisecond);

// The Copy command as the dialog gives it now: the landscape's drawing data
// taken and the lazy copy put on the clipboard; nothing painted or encoded.
void BM_CopyCommandLazy(benchmark::State& state) {
  Landscape landscape;
  for (auto _ : state) {
    std::unique_ptr<QMimeData> data =
        zvisexp::LazyCopyOfView(landscape.view, {kWidth, kHeight}, QStringLiteral("Landschaft"), landscape.legend);
    if (!data) return state.SkipWithError("nothing copied");
    QApplication::clipboard()->setMimeData(data.release());
  }
}
BENCHMARK(BM_CopyCommandLazy)->Unit(benchmark::kMicrosecond);

// The same command for a view without a copy of its own drawing data (list,
// time, 3D, map): its picture painted and its SVG recorded at the copy, only
// the PNG's encode and the RTF left to the paste; here the landscape's.
void BM_CopyCommandPainted(benchmark::State& state) {
  Landscape landscape;
  for (auto _ : state) {
    std::unique_ptr<IVisualisationPicture> picture = PaintViewPicture(landscape.view, {kWidth, kHeight}, QStringLiteral("Landschaft"));
    QApplication::clipboard()->setMimeData(std::make_unique<zvisexp::CVisualisationCopyData>(
                                               std::move(picture), QStringLiteral("Landschaft"), landscape.legend)
                                               .release());
  }
}
BENCHMARK(BM_CopyCommandPainted)->Unit(benchmark::kMicrosecond);

// The first paste of one format of a fresh lazy copy (or of all its formats,
// 4), read from the clipboard: where the painting and encoding went.
// The copy command before each paste is not timed.
void BM_FirstPasteOfLazyCopy(benchmark::State& state) {
  static const QStringList kFormats{QStringLiteral("image/png"), QStringLiteral("image/svg+xml"),
                                    QStringLiteral("text/rtf"), QStringLiteral("text/plain")};
  const auto which = static_cast<int>(state.range(0));
  state.SetLabel(which < kFormats.size() ? kFormats[which].toStdString() : "all formats");
  Landscape landscape;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QApplication::clipboard()->setMimeData(
        zvisexp::LazyCopyOfView(landscape.view, {kWidth, kHeight}, QStringLiteral("Landschaft"), landscape.legend)
            .release());
    const QMimeData* pasted = QApplication::clipboard()->mimeData();
    state.ResumeTiming();
    bytes = 0;
    for (const QString& format : which < kFormats.size() ? QStringList{kFormats[which]} : pasted->formats())
      bytes += static_cast<std::size_t>(pasted->data(format).size());
    if (bytes == 0) return state.SkipWithError("the paste found no data");
  }
  state.counters["pasted_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_FirstPasteOfLazyCopy)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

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

// The peer: the message window's copy of the message it shows (six paragraphs) as RTF, onto the clipboard.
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

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
