// The cluster web's build and first paint against a plain peer: 15 clusters
// read, laid out (radius range, seeding, overlap passes) and painted at
// 800 × 600 with spokes, circles and labels, beside the same spokes, circles
// and label texts painted straight with QPainter at places known in advance
// (no layout). The aim is the web at most twice the peer.
#include "OffscreenBenchMain.h"
#include "Visualisation/ClusterWebState.h"
#include "Visualisation/GenericVisualisationWnd.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int kWidth = 800, kHeight = 600, kClusters = 15;

// The colours a window would give the drawing.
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
  s.hits = 2000;
  for (int i = 0; i < kClusters; ++i)
    s.clusters.push_back({static_cast<LONG>(20 + (i * 53) % 180), QStringLiteral("Thema %1 / Stichwort / Ort").arg(i), 700,
                          true, QStringLiteral("01.02.2026, 10:00 - 03.02.2026, 18:30")});
  return s;
}

void BM_ClusterWebBuildAndFirstPaint(benchmark::State& state) {
  const ClusterWebSource source = Source();
  const CColours colours;
  CTripStringFormatter formatter;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    CClusterWebState web;
    web.Build(source, kWidth, kHeight);
    QPainter painter(&image);
    zui::Dc dc(painter);
    dc.FillSolidRect({0, 0, kWidth, kHeight}, colours.GetBackColor());
    web.Draw(&colours, &dc, &formatter, {0, 0, kWidth, kHeight}, {}, -1, -1, false);
    benchmark::DoNotOptimize(web.m_circles.data());
  }
}
BENCHMARK(BM_ClusterWebBuildAndFirstPaint)->Unit(benchmark::kMillisecond);

// The peer: the same spokes, discs and labels, their places given.
void BM_PlainPeerPaint(benchmark::State& state) {
  CClusterWebState laidOut;
  laidOut.Build(Source(), kWidth, kHeight);
  struct Shape {
    QPointF centre;
    double radius;
    QString label;
  };
  std::vector<Shape> shapes;
  for (const auto& c : laidOut.m_circles) shapes.push_back({QPointF(c.x, c.y), c.radius, c.label});
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const QFont font = QApplication::font();
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.setPen(QColor(0x28, 0x46, 0x78));
    for (std::size_t i = 1; i < shapes.size(); ++i) painter.drawLine(shapes[0].centre, shapes[i].centre);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      painter.setBrush(i == 0 ? QColor(Qt::white) : QColor(0x78, 0xA0, 0xD2));
      painter.drawEllipse(shapes[i].centre, shapes[i].radius, shapes[i].radius);
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const Shape& s : shapes)
      painter.drawText(QRectF(s.centre.x() - s.radius + 2, s.centre.y() - 8, 2 * s.radius - 4, 16), Qt::AlignCenter,
                       s.label);
  }
}
BENCHMARK(BM_PlainPeerPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
