/*
 * Paints a vertical scroll bar once through a plain Fusion style and once through
 * zui::CStripPaintedStyle built on a second Fusion instance, then compares the two images pixel
 * for pixel. BarCase holds the inputs, BarOption turns them into a style option, and Drawn paints
 * that option on a magenta image, so pixels a style leaves alone are compared as well. The test
 * goes through heights and states, then device pixel ratios, then a clip set by the caller.
 */
#include "uikit/StripPaintedStyle.h"

#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <memory>

namespace {

struct BarCase {
  const char* name;
  int height, maximum, value;
  bool enabled;
  QStyle::SubControl active;
};

QStyleOptionSlider BarOption(const BarCase& c) {
  QStyleOptionSlider option;
  option.rect = QRect(0, 0, 16, c.height);
  option.orientation = Qt::Vertical;
  option.state = c.enabled ? QStyle::State_Enabled : QStyle::State_None;
  option.subControls = QStyle::SC_All;
  option.activeSubControls = c.active;
  option.minimum = 0;
  option.maximum = c.maximum;
  // Position and value are set alike, so the slider is drawn at rest, not dragged away from its
  // value.
  option.sliderPosition = option.sliderValue = c.value;
  option.pageStep = 100;
  option.singleStep = 20;
  return option;
}

QImage Drawn(const QStyle& style, const QStyleOptionSlider& option, const QRect& clip = {}, qreal ratio = 1) {
  // Sized in device pixels: a bar of 16 by 500 points at ratio 1.5 needs 24 by 750. The ratio is
  // set before the painter starts, so option and clip stay in points.
  QImage image((QSizeF(option.rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  // A default QRect is null and means no clip at all; passing it on would clip to an empty area.
  if (!clip.isNull()) painter.setClipRect(clip);
  style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter);
  return image;
}

// Drawn in bands, a scroll bar of any height and state has the very pixels
// the style gives it in one piece, and a clip the caller set still holds.
TEST(StripPaintedStyleTest, ATallScrollBarDrawnInBandsHasTheSamePixels) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  const zui::CStripPaintedStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
  const BarCase cases[] = {
      {"empty list, disabled", 517, 0, 0, false, QStyle::SC_None},
      {"slider at the top", 500, 900, 0, true, QStyle::SC_None},
      {"slider across a band edge, hovered", 500, 900, 170, true, QStyle::SC_ScrollBarSlider},
      {"slider at the end, arrow pressed", 361, 900, 900, true, QStyle::SC_ScrollBarAddLine},
      {"one line more than a band", zui::CStripPaintedStyle::kBandHeight + 1, 50, 10, true, QStyle::SC_None},
      {"two bands exactly", 2 * zui::CStripPaintedStyle::kBandHeight, 50, 10, true, QStyle::SC_None},
      {"short bar", 40, 50, 10, true, QStyle::SC_None},
  };
  for (const BarCase& c : cases) {
    const QStyleOptionSlider option = BarOption(c);
    EXPECT_EQ(Drawn(banded, option), Drawn(*fusion, option)) << c.name;
  }
  // On a screen of two device pixels a point, and of one and a half.
  for (const qreal ratio : {2.0, 1.5}) {
    const QStyleOptionSlider option = BarOption(cases[2]);
    EXPECT_EQ(Drawn(banded, option, {}, ratio), Drawn(*fusion, option, {}, ratio)) << ratio;
  }
  const QStyleOptionSlider tall = BarOption(cases[1]);
  const QRect upper(0, 0, 16, 200);
  const QImage clipped = Drawn(banded, tall, upper);
  EXPECT_EQ(clipped.copy(upper), Drawn(*fusion, tall).copy(upper)) << "inside the caller's clip";
  // Rows 200 to 499 of the 500-point bar lie below the clip and must still show the fill colour.
  const QImage below = clipped.copy(0, 200, 16, 300);
  QImage background(below.size(), below.format());
  background.fill(Qt::magenta);
  EXPECT_EQ(below, background) << "nothing outside it";
}

} // namespace
