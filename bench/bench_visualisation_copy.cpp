// Copying the cluster landscape to the clipboard as the visualisation dialog
// does (40 clusters at 800 × 600): the view painted into a picture and
// written as PNG, the same drawing recorded as SVG, and the RTF with the PNG
// as hex beside a legend of the 40 clusters; all three together as one copy.
// The peer in the same run: one message copied as RTF (parsed, then the RTF
// document start and body), what the message pane's copy writes.
#include "OffscreenBenchMain.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterRTF.h"
#include "SearchPanes/VisualisationExport.h"
#include "Visualisation/ClusterLandscapeState.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/SvgPicture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kWidth = 800, kHeight = 600, kClusters = 40;

class CColours : public IGenericVisualisationWnd {
 public:
  CColours() {
    SetBackColor(0xFFFFFF);
    SetSolidColor(0xD2A078);
    SetLineColor(0x784628);
    SetFillColor(0x2878E6);
    SetForeColor(0);
  }
  void ResetData() override {}
  int GetDataState() override { return zvis::kReady; }
  void DrawToDC(zui::Dc*, CTripStringFormatter*, const zui::Rect*) override {}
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
  }
  void Draw(QPainter& painter) {
    zui::Dc dc(painter);
    dc.FillSolidRect({0, 0, kWidth, kHeight}, colours.GetBackColor());
    state.Draw(&colours, &dc, &formatter, {0, 0, kWidth, kHeight}, {}, -1, -1, false);
  }
  QByteArray Png() {
    {
      QPainter painter(&image);
      Draw(painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
  }
  QByteArray Svg() {
    return zui::RecordSvg({kWidth, kHeight}, QStringLiteral("Landschaft"), [this](QPainter& p) { Draw(p); });
  }
  std::string Rtf(const QByteArray& png) {
    CString legend;
    for (int i = 0; i < kClusters; ++i) legend += CString((ClusterName(i) + QStringLiteral(" (700)¿BR")).toStdU16String());
    CTripStringFormatterRTF rtf;
    CTripString parsed;
    parsed.Parse(legend, &rtf);
    std::u16string header, body;
    rtf.GetRtfHeader(header);
    rtf.GetRtfBody(body, parsed, nullptr, RTF_PARAGRAPHS, kTripFontProportional, CString());
    return zvisexp::ClipboardRtf(header, zvisexp::RtfPictureGroup(png, kWidth, kHeight), body);
  }

  const CColours colours;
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

// One copy as the dialog makes it: PNG, SVG and the RTF holding the PNG.
void BM_CopyLandscapeAll(benchmark::State& state) {
  Landscape landscape;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const QByteArray png = landscape.Png();
    bytes = static_cast<std::size_t>(png.size() + landscape.Svg().size()) + landscape.Rtf(png).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["clipboard_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_CopyLandscapeAll)->Unit(benchmark::kMillisecond);

// The peer: one message of six paragraphs copied as RTF.
void BM_PeerCopyOneMessageRtf(benchmark::State& state) {
  CString text(u"¿F1Koalition einigt sich auf Rentenpaket¿F0¿BR¿BR");
  for (int p = 0; p < 6; ++p)
    text += CString::Formatted(u"Berlin (zav) - Die ¿H1Koalition¿H0 hat sich nach langen Verhandlungen auf ein "
                               u"Rentenpaket geeinigt. Mehr unter www.zav.de/rente%d oder info@zav.de; "
                               u"Kosten: 5 € je Monat, Zürich & Wien <berichten>.¿BR",
                               p);
  for (auto _ : state) {
    CTripStringFormatterRTF rtf;
    CTripString parsed;
    parsed.Parse(text, &rtf);
    std::u16string header, body;
    rtf.GetRtfHeader(header);
    rtf.GetRtfBody(body, parsed, nullptr, RTF_PARAGRAPHS, kTripFontProportional, CString());
    benchmark::DoNotOptimize(header.size() + body.size());
  }
}
BENCHMARK(BM_PeerCopyOneMessageRtf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
