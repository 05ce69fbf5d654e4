// The repaint a hover costs: the mouse moves from one item to the next and
// the view paints again at 800 × 600 with the new item outlined — the
// cluster web (15 clusters) all of it with its hovered circle, the time
// chart (1,000 daily slices with labels) the columns of the old and the new
// hovered bar, as the window asks. Each beside a peer that paints the same
// shapes straight with QPainter under the same clip. The aim is a p95 under
// 8 ms per repaint; the counter p95_ms gives it.
#include "OffscreenBenchMain.h"
#include "Visualisation/ClusterWebState.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "Visualisation/TimeSliceBarChart.h"

#include <QDate>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>

namespace {

// The peers reuse the geometry of the real classes: each benchmark builds its web or chart from
// the same source with the same size outside the timed part, so a pair differs in painting alone.
// The loops take their hovered index modulo these counts.
constexpr int kWidth = 800, kHeight = 600, kClusters = 15, kSlices = 1000;

class CHoverColours : public IGenericVisualisationWnd {
 public:
  // Colours are 0x00BBGGRR, red in the lowest byte: the line colour 0x784628 is the QColor(0x28,
  // 0x46, 0x78) of BM_WebHoverPeer. A change here needs the same change there, or the two no
  // longer paint alike.
  CHoverColours() {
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

ClusterWebSource HoverWebSource() {
  ClusterWebSource s;
  s.hits = 2000;
  // Hit counts run from 20 to 199: cluster 0 has 20, cluster 1 has 73, cluster 4 has 20 + 212 %
  // 180 = 52. 53 shares no factor with 180, so no two clusters are of equal size.
  for (int i = 0; i < kClusters; ++i)
    s.clusters.push_back({static_cast<LONG>(20 + (i * 53) % 180), QStringLiteral("Thema %1 / Stichwort / Ort").arg(i), 700,
                          true, QStringLiteral("01.02.2026, 10:00 - 03.02.2026, 18:30")});
  return s;
}

SliceTime HoverDay(const QDate& d, int h = 0, int m = 0) {
  SliceTime t{d.year(), d.month(), d.day(), h, m};
  // Week numbers are ISO weeks while the year stays the calendar year: 30 December 2024 gets week
  // 1 with year 2024.
  t.calendarWeek = d.weekNumber();
  // Integer division: July gives 6 / 3 + 1 = quarter 3 and 6 / 6 + 1 = half-year 2.
  t.quarter = (d.month() - 1) / 3 + 1;
  t.halfyear = (d.month() - 1) / 6 + 1;
  return t;
}

TimeSliceList HoverSlices() {
  TimeSliceList out;
  const QDate first(2024, 3, 1);
  for (int i = 0; i < kSlices; ++i) {
    const QDate d = first.addDays(i);
    // Counts run from 1 to 211, so no bar is empty; slice 6 has 1 + 222 % 211 = 12. The pattern
    // repeats after 211 slices. A slice ends at 23:59 of its own day.
    out.push_back(TimeSliceInfo{Tag, static_cast<unsigned>(1 + (i * 37) % 211), HoverDay(d), HoverDay(d, 23, 59)});
  }
  return out;
}

// The columns a move from one hovered bar to the next repaints (with their labels and outline).
QRect HoverColumns(const CTimeSliceBarChart& chart, int from, int to) {
  // One bounding rectangle, so the bars between the two are in it as well: a move from 0 to 7
  // covers columns 0 to 7. Both indexes must be valid bars.
  zui::Rect both;
  for (int i : {from, to}) {
    zui::Rect r = chart.GetColumnRect(i);
    zui::Rect label = chart.state.bars[static_cast<std::size_t>(i)].labelRect;
    if (!label.IsRectNull()) r.UnionRect(r, label);
    // Leaves room for the hovered bar's thicker outline, which would otherwise be cut at the
    // clip's edge.
    r.InflateRect(2, 2);
    both.UnionRect(both, r);
  }
  return both.toQRect();
}

// Times every repaint and gives the 95th percentile in milliseconds.
class CRepaintTimes {
 public:
  template <class Paint>
  void Time(Paint&& paint) {
    // The painter is created and destroyed inside the callable, so beginning and ending the paint
    // count too.
    const auto start = std::chrono::steady_clock::now();
    paint();
    m_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  double P95() {
    if (m_ms.empty()) return 0;
    // Sorts in place, which loses the order of the repaints. With 200 times the index is 190, the
    // 191st smallest.
    std::sort(m_ms.begin(), m_ms.end());
    return m_ms[std::min(m_ms.size() - 1, m_ms.size() * 95 / 100)];
  }

 private:
  std::vector<double> m_ms;
};

void BM_WebHoverRepaint(benchmark::State& state) {
  CClusterWebState web;
  web.Build(HoverWebSource(), kWidth, kHeight);
  const CHoverColours colours;
  CTripStringFormatter formatter;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  CRepaintTimes times;
  int hover = 0;
  for (auto _ : state) {
    hover = (hover + 1) % kClusters;
    times.Time([&] {
      QPainter painter(&image);
      zui::Dc dc(painter);
      // The image is kept between repaints, so the background must go first to wipe the previous
      // outline.
      dc.FillSolidRect({0, 0, kWidth, kHeight}, colours.GetBackColor());
      web.Draw(&colours, &dc, &formatter, {0, 0, kWidth, kHeight}, {}, hover, -1, false);
    });
  }
  state.counters["p95_ms"] = times.P95();
}
BENCHMARK(BM_WebHoverRepaint)->Unit(benchmark::kMillisecond);

void BM_WebHoverPeer(benchmark::State& state) {
  CClusterWebState laidOut;
  laidOut.Build(HoverWebSource(), kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const QFont font = QApplication::font();
  CRepaintTimes times;
  std::size_t hover = 0;
  for (auto _ : state) {
    // The modulus is the number of circles laid out, which must not be zero.
    hover = (hover + 1) % laidOut.m_circles.size();
    times.Time([&] {
      QPainter painter(&image);
      painter.fillRect(image.rect(), Qt::white);
      painter.setFont(font);
      for (std::size_t i = 0; i < laidOut.m_circles.size(); ++i) {
        const auto& c = laidOut.m_circles[i];
        painter.setPen(QPen(QColor(0x28, 0x46, 0x78), i == hover ? 2 : 1));
        painter.setBrush(QColor(0x78, 0xA0, 0xD2));
        painter.drawEllipse(QPointF(c.x, c.y), c.radius, c.radius);
        painter.setPen(Qt::black);
        // The label's box lies 2 pixels inside the circle at its middle: radius 30 at x 100 gives
        // left 72 and width 56.
        painter.drawText(QRectF(c.x - c.radius + 2, c.y - 8, 2 * c.radius - 4, 16), Qt::AlignCenter, c.label);
      }
    });
  }
  state.counters["p95_ms"] = times.P95();
}
BENCHMARK(BM_WebHoverPeer)->Unit(benchmark::kMillisecond);

void BM_ChartHoverRepaint(benchmark::State& state) {
  CTimeSliceBarChart chart;
  auto& s = chart.state;
  s.m_crBack = 0xF7F3BB;
  s.m_crSolid = 0xDBBC27;
  s.m_crLine = 0x261806;
  chart.Build(HoverSlices(), nullptr, {kWidth, kHeight}, {2, 2}, true);
  int hot = 0;
  // The chart holds the address, so the loop moves the hovered bar just by changing the variable.
  chart.hotItem = &hot;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  {
    QPainter first(&image); // laid out once, as the window's first paint does
    zui::Dc dc(first);
    const zui::Rect placement(0, 0, kWidth, kHeight);
    chart.Draw(&dc, nullptr, &placement, {}, false);
  }
  CRepaintTimes times;
  for (auto _ : state) {
    const int before = hot;
    // 7 shares no factor with 1,000, so every bar gets its turn. A wrap, such as 994 to 1, clips
    // almost the whole chart, but that is 7 moves in 1,000, fewer than the 5 percent above the
    // percentile.
    hot = (hot + 7) % kSlices;
    times.Time([&] {
      QPainter painter(&image);
      painter.setClipRect(HoverColumns(chart, before, hot));
      zui::Dc dc(painter);
      const zui::Rect placement(0, 0, kWidth, kHeight);
      dc.FillSolidRect(placement, s.m_crBack);
      chart.Draw(&dc, nullptr, &placement, {}, false);
    });
  }
  state.counters["p95_ms"] = times.P95();
}
BENCHMARK(BM_ChartHoverRepaint)->Unit(benchmark::kMillisecond);

void BM_ChartHoverPeer(benchmark::State& state) {
  CTimeSliceBarChart laidOut;
  laidOut.Build(HoverSlices(), nullptr, {kWidth, kHeight}, {2, 2}, true);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  // Draw is never called on this chart, so the placement is set by hand before HoverColumns first
  // asks for rectangles.
  laidOut.state.placement = {0, 0, kWidth, kHeight};
  CRepaintTimes times;
  int hot = 0;
  for (auto _ : state) {
    const int before = hot;
    hot = (hot + 7) % kSlices;
    times.Time([&] {
      QPainter painter(&image);
      painter.setClipRect(HoverColumns(laidOut, before, hot));
      painter.fillRect(image.rect(), QColor(0xBB, 0xF3, 0xF7));
      int i = 0;
      // All bars are handed to QPainter and the clip drops those outside. The index must advance
      // on each bar to stay in step with the hovered one.
      for (const auto& b : laidOut.state.bars) {
        const QRect bar(b.left, b.top, b.right - b.left, b.bottom - b.top);
        painter.setPen(QPen(QColor(0x06, 0x18, 0x26), i++ == hot ? 2 : 1));
        painter.fillRect(bar, QColor(0x27, 0xBC, 0xDB));
        painter.drawRect(bar);
      }
      painter.setPen(Qt::black);
      // A second pass, so that labels lie over neighbouring bars instead of being painted over by
      // them.
      for (const auto& b : laidOut.state.bars)
        if (!b.label.isEmpty())
          painter.drawText(QRect(b.labelRect.left, b.labelRect.top, b.labelRect.Width(), b.labelRect.Height()),
                           Qt::TextDontClip, b.label);
    });
  }
  state.counters["p95_ms"] = times.P95();
}
BENCHMARK(BM_ChartHoverPeer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
