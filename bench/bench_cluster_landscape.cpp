// The cluster landscape's build and first paint against a plain peer: 40
// clusters read, their hills and ruler built and the labels placed clear of
// each other, then painted at 800 × 600, beside the same hills, ruler lines
// and label texts painted straight with QPainter at places known in advance
// (no placement). A frame of the growth animation (interpolate and paint)
// must leave most of its 20 ms.
#include "OffscreenBenchMain.h"
#include "Visualisation/ClusterLandscapeState.h"
#include "Visualisation/GenericVisualisationWnd.h"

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

ClusterWebSource Source() {
  ClusterWebSource s;
  for (int i = 0; i < kClusters; ++i)
    s.clusters.push_back({static_cast<LONG>(200 - i * 4), QStringLiteral("Thema %1 / Stichwort / Ort").arg(i), 700, true,
                          QStringLiteral("01.02.2026, 10:00 - 03.02.2026, 18:30")});
  return s;
}

CClusterLandscapeState Built(QImage& image, CTripStringFormatter& formatter) {
  CClusterLandscapeState state;
  state.m_valid = true;
  QPainter painter(&image);
  zui::Dc dc(painter);
  // What a window does: read the clusters, measure with the formatter, build.
  ClusterWebSource source = Source();
  LandscapeMetrics metrics;
  metrics.measure = [&](const QString& text) { return formatter.MeasureText(&dc, text); };
  metrics.lineHeight = metrics.measure(QStringLiteral("Äy")).cy + 1;
  metrics.rulerTextWidth = metrics.measure(QStringLiteral("200")).cx;
  metrics.rulerTextHeight = metrics.lineHeight - 3;
  state.Build(source, kWidth, kHeight, metrics);
  return state;
}

void BM_LandscapeBuildAndFirstPaint(benchmark::State& state) {
  const CColours colours;
  CTripStringFormatter formatter;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    CClusterLandscapeState landscape = Built(image, formatter);
    QPainter painter(&image);
    zui::Dc dc(painter);
    dc.FillSolidRect({0, 0, kWidth, kHeight}, colours.GetBackColor());
    landscape.Draw(&colours, &dc, &formatter, {0, 0, kWidth, kHeight}, {}, -1, -1, false);
    benchmark::DoNotOptimize(landscape.m_regions.data());
  }
}
BENCHMARK(BM_LandscapeBuildAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_LandscapeGrowthFrame(benchmark::State& state) {
  const CColours colours;
  CTripStringFormatter formatter;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const CClusterLandscapeState to = Built(image, formatter);
  const CClusterLandscapeState from = to.Flattened(kHeight);
  CClusterLandscapeState frame = from;
  int step = 0;
  for (auto _ : state) {
    frame.Interpolate(from, to, step++ % 30, 30);
    QPainter painter(&image);
    zui::Dc dc(painter);
    dc.FillSolidRect({0, 0, kWidth, kHeight}, colours.GetBackColor());
    frame.Draw(&colours, &dc, &formatter, {0, 0, kWidth, kHeight}, {}, -1, -1, false);
  }
}
BENCHMARK(BM_LandscapeGrowthFrame)->Unit(benchmark::kMillisecond);

// The peer: the same hill polygons, ruler lines and labels, their places given.
void BM_PlainPeerPaint(benchmark::State& state) {
  CTripStringFormatter formatter;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const CClusterLandscapeState laidOut = Built(image, formatter);
  struct Shape {
    QPolygon hill;
    QRect label;
    QString text;
  };
  std::vector<Shape> shapes;
  for (const auto& h : laidOut.m_regions) {
    Shape s;
    for (const zui::Point& p : h.points) s.hill << QPoint(p.x, p.y);
    s.label = h.labelRect.toQRect();
    s.text = h.label;
    shapes.push_back(std::move(s));
  }
  std::vector<QLine> ticks;
  for (const auto& t : laidOut.m_ruler.Ticks()) ticks.emplace_back(t.x1, t.y1, t.x2, t.y2);
  const QFont font = QApplication::font();
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.setPen(QColor(0x28, 0x46, 0x78));
    for (const QLine& line : ticks) painter.drawLine(line);
    painter.setBrush(QColor(0x78, 0xA0, 0xD2));
    for (const Shape& s : shapes) painter.drawPolygon(s.hill);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const Shape& s : shapes)
      if (!s.text.isEmpty()) painter.drawText(s.label, Qt::AlignLeft, s.text);
  }
}
BENCHMARK(BM_PlainPeerPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
