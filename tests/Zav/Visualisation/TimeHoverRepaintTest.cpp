// A hover over the time chart repaints only the columns of the old and the
// new hovered bar: everything a hover changes lies inside what the window
// repaints for it, and a chart drawn under such a clip paints inside it
// exactly what the whole picture has there.
#include "SliceFixtures.h"
#include "TimeHost.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

QImage HoverPicture(CTimeSliceBarChart& chart, int hot, const QRect* clip = nullptr) {
  QImage image(800, 300, QImage::Format_RGB32);
  image.fill(Qt::magenta); // what a clipped paint leaves alone
  QPainter painter(&image);
  if (clip) painter.setClipRect(*clip);
  zui::Dc dc(painter);
  const zui::Rect placement(0, 0, 800, 300);
  dc.FillSolidRect(placement, RGB(255, 255, 255)); // as the window's paint does, inside the clip only
  chart.hotItem = &hot;
  chart.Draw(&dc, nullptr, &placement, {3}, true);
  chart.hotItem = nullptr;
  return image;
}

TEST(TimeHoverRepaintTest, AHoverChangesOnlyWhatTheWindowRepaintsAndAClippedPaintMatchesTheWhole) {
  CTimeHost host;
  CTimeSliceBarChart& chart = host.wnd->Chart();
  chart.SetMeasure(FixedMeasure);
  chart.state.m_crBack = RGB(255, 255, 255);
  chart.state.m_crSolid = RGB(120, 160, 210);
  chart.state.m_crLine = RGB(40, 70, 120);
  chart.state.m_crHoverLabel = RGB(200, 0, 0);
  chart.state.m_crMixedBack = RGB(230, 230, 240);
  chart.Build(Days(QDate(2026, 1, 1), 60), nullptr, {800, 300}, {2, 2}, true);
  const QImage still = HoverPicture(chart, -1);
  for (int hot : {0, 1, 30, 59}) {
    const QImage hovered = HoverPicture(chart, hot);
    const QRect repainted = host.wnd->GetHoverRepaintRect(hot).toQRect();
    ASSERT_FALSE(repainted.isEmpty()) << hot;
    int changed = 0;
    for (int y = 0; y < still.height(); ++y)
      for (int x = 0; x < still.width(); ++x) {
        if (still.pixel(x, y) == hovered.pixel(x, y)) continue;
        ++changed;
        ASSERT_TRUE(repainted.contains(x, y)) << "bar " << hot << " changed " << x << "," << y << " outside";
      }
    EXPECT_GT(changed, 0) << hot;

    const QRect clip = repainted.united(host.wnd->GetHoverRepaintRect(hot == 59 ? 58 : hot + 1).toQRect());
    const QImage clipped = HoverPicture(chart, hot, &clip);
    for (int y = std::max(0, clip.top()); y <= clip.bottom() && y < 300; ++y)
      for (int x = std::max(0, clip.left()); x <= clip.right() && x < 800; ++x) {
        ASSERT_EQ(clipped.pixel(x, y), hovered.pixel(x, y)) << "bar " << hot << " at " << x << "," << y;
      }
  }
  EXPECT_TRUE(host.wnd->GetHoverRepaintRect(-1).IsRectEmpty()) << "no bar: nothing of its own";
  EXPECT_TRUE(host.wnd->GetHoverRepaintRect(60).IsRectEmpty());
}

} // namespace
