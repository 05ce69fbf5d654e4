#include "uikit/StripPaintedStyle.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace zui {

void CStripPaintedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                            const QWidget* widget) const {
  // A fractional pixel ratio would leave the bands' edges between two device
  // lines: such a bar is drawn in one piece.
  const qreal ratio = painter && painter->device() ? painter->device()->devicePixelRatioF() : 1;
  if (control != CC_ScrollBar || !option || !painter || !painter->device() || option->rect.height() <= kBandHeight ||
      ratio != std::floor(ratio)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // Each band is drawn whole into an image of its own height (the style
  // sets clips of its own, so a clip on the caller's painter would not
  // hold), then laid onto the caller's painter.
  const QRect whole = option->rect;
  for (int top = whole.top(); top <= whole.bottom(); top += kBandHeight) {
    const QRect band(whole.left(), top, whole.width(), std::min(kBandHeight, whole.bottom() - top + 1));
    QImage image((QSizeF(band.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
      QPainter bandPainter(&image);
      bandPainter.translate(-band.topLeft());
      QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
    }
    painter->drawImage(band.topLeft(), image);
  }
}

QStyle* StripPaintedStyle() {
  // Made again for a later application (the tests make one after another).
  static QPointer<CStripPaintedStyle> style;
  if (!style) {
    style = new CStripPaintedStyle;
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

} // namespace zui
