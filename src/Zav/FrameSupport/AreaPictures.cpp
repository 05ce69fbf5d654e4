/*
 * Paints a small symbol for an output area onto a transparent pixmap. Most coordinates are
 * fractions of the width and height, so the symbols follow the requested size, while margins, dots
 * and offsets are fixed pixels. The colour pair is chosen first and then shared by all the area
 * branches.
 */
#include "FrameSupport/AreaPictures.h"

#include "Output/OutputOptions.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Dividing by lines + 1 leaves an equal gap above the first and below the last line: 6 lines in a
// height of 44 lie about 6.3 apart. The painter keeps the white brush afterwards.
void Page(QPainter& p, const QRectF& r, int lines) {
  p.setBrush(Qt::white);
  p.drawRect(r);
  const qreal step = r.height() / (lines + 1);
  for (int i = 1; i <= lines; ++i)
    p.drawLine(QPointF(r.left() + 3, r.top() + i * step), QPointF(r.right() - 3, r.top() + i * step));
}

} // namespace

QPixmap AreaPicture(DWORD area, bool alternative, QSize size) {
  // An empty size, with width or height zero or less, falls back to 70 by 48.
  QPixmap picture(size.isEmpty() ? QSize(70, 48) : size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = alternative ? QColor(0x30, 0x60, 0x90) : QColor(0x40, 0x40, 0x40);
  const QColor accent = alternative ? QColor(0xe0, 0x80, 0x20) : QColor(0x20, 0x70, 0xc0);
  p.setPen(QPen(ink, 1));
  const qreal w = picture.width(), h = picture.height();
  switch (area) {
    case kPartMessage: Page(p, QRectF(w * 0.3, 2, w * 0.4, h - 4), 6); break;
    case kPartTitleList:
      for (int i = 0; i < 5; ++i) {
        // The five rows spread over the height less 10: at 48 they lie at 6, 15.5, 25, 34.5 and
        // 44.
        p.setBrush(accent);
        p.drawEllipse(QPointF(w * 0.2, 6 + i * (h - 10) / 4), 2, 2);
        p.drawLine(QPointF(w * 0.28, 6 + i * (h - 10) / 4), QPointF(w * 0.8, 6 + i * (h - 10) / 4));
      }
      break;
    case kPartHitMessages:
      // Counts down so that the page furthest right and down is painted first and the front page
      // covers it.
      for (int i = 2; i >= 0; --i) Page(p, QRectF(w * 0.25 + i * 5, 2 + i * 4, w * 0.4, h - 14), 4);
      break;
    case kPartVisualisation:
      p.setBrush(accent);
      p.drawEllipse(QPointF(w * 0.35, h * 0.55), h * 0.22, h * 0.22);
      p.setBrush(ink);
      p.drawEllipse(QPointF(w * 0.62, h * 0.38), h * 0.14, h * 0.14);
      p.drawLine(QPointF(w * 0.35, h * 0.55), QPointF(w * 0.62, h * 0.38));
      break;
    case kPartEntities: {
      p.setBrush(accent);
      p.drawEllipse(QPointF(w * 0.35, h * 0.3), h * 0.12, h * 0.12);
      p.drawRoundedRect(QRectF(w * 0.35 - h * 0.18, h * 0.45, h * 0.36, h * 0.45), 4, 4);
      QPainterPath mark;
      mark.moveTo(w * 0.68, h * 0.85);
      // Starts at the tip, runs to the arc's lower left at 210 degrees and goes clockwise over the
      // top to the lower right; closing the path leads back to the tip.
      mark.arcTo(QRectF(w * 0.68 - h * 0.15, h * 0.2, h * 0.3, h * 0.3), 210, -240);
      mark.closeSubpath();
      p.setBrush(ink);
      p.drawPath(mark);
      break;
    }
    default:
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(ink, 1, Qt::DashLine));
      p.drawRect(QRectF(2, 2, w - 4, h - 4));
      break;
  }
  return picture;
}
