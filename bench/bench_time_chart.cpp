// The time chart's build and first paint against a plain peer: 1,000 daily
// slices with their labels laid out and painted at 800 × 600, beside the
// same bars and label texts painted straight with QPainter at positions
// known in advance (no layout, no label placement). The aim is the chart
// at most three times the peer.
#include "OffscreenBenchMain.h"
#include "Visualisation/TimeSliceBarChart.h"

#include <QDate>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kWidth = 800, kHeight = 600, kSlices = 1000;

SliceTime At(const QDate& d, int h = 0, int m = 0) {
  SliceTime t{d.year(), d.month(), d.day(), h, m};
  t.calendarWeek = d.weekNumber();
  t.quarter = (d.month() - 1) / 3 + 1;
  t.halfyear = (d.month() - 1) / 6 + 1;
  return t;
}

TimeSliceList Slices() {
  TimeSliceList out;
  const QDate first(2024, 3, 1);
  for (int i = 0; i < kSlices; ++i) {
    const QDate d = first.addDays(i);
    out.push_back(TimeSliceInfo{Tag, static_cast<unsigned>(1 + (i * 37) % 211), At(d), At(d, 23, 59)});
  }
  return out;
}

void Colours(CTimeSliceBarChart& chart) {
  auto& s = chart.state;
  s.m_crBack = 0xF7F3BB;
  s.m_crSolid = 0xDBBC27;
  s.m_crLine = 0x261806;
  s.m_crFore = 0;
}

void BM_TimeChartBuildAndFirstPaint(benchmark::State& state) {
  const TimeSliceList slices = Slices();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  int labels = 0;
  for (auto _ : state) {
    CTimeSliceBarChart chart;
    Colours(chart);
    chart.Build(slices, nullptr, {kWidth, kHeight}, {2, 2}, true);
    QPainter painter(&image);
    zui::Dc dc(painter);
    const zui::Rect placement(0, 0, kWidth, kHeight);
    chart.Draw(&dc, nullptr, &placement, {}, false);
    labels = 0;
    for (const auto& bar : chart.state.bars) labels += !bar.label.isEmpty();
  }
  state.counters["labels"] = labels;
}
BENCHMARK(BM_TimeChartBuildAndFirstPaint)->Unit(benchmark::kMillisecond);

// The peer: the same bars, outlines and label texts, their places given.
void BM_PlainPeerPaint(benchmark::State& state) {
  CTimeSliceBarChart laidOut;
  laidOut.Build(Slices(), nullptr, {kWidth, kHeight}, {2, 2}, true);
  struct Shape {
    QRect bar;
    QRect label;
    QString text;
    bool bold;
  };
  std::vector<Shape> shapes;
  for (const auto& b : laidOut.state.bars)
    shapes.push_back({QRect(b.left, b.top, b.right - b.left, b.bottom - b.top),
                      QRect(b.labelRect.left, b.labelRect.top, b.labelRect.Width(), b.labelRect.Height()), b.label,
                      b.level >= 3});
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QFont plain = QApplication::font(), bold = plain;
  bold.setBold(true);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(0xBB, 0xF3, 0xF7));
    painter.setPen(QColor(0x06, 0x18, 0x26));
    for (const Shape& s : shapes) {
      painter.fillRect(s.bar, QColor(0x27, 0xBC, 0xDB));
      painter.drawRect(s.bar);
    }
    for (const Shape& s : shapes) {
      if (s.text.isEmpty()) continue;
      painter.setFont(s.bold ? bold : plain);
      painter.drawText(s.label, Qt::TextDontClip, s.text);
    }
  }
}
BENCHMARK(BM_PlainPeerPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
