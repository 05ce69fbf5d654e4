/*
 * Paints four 16 by 32 pixel button faces into one image, each with a triangle pointing the same
 * way; a face's place in the strip is its index into both colour tables, whose orders must
 * therefore match.
 */
#include "SearchPanes/Related/EntityPageButtons.h"

#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kWidth = 16, kHeight = 32;

} // namespace

QImage EntityPageStrip(bool forward) {
  QImage strip(kWidth * 4, kHeight, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor faces[4] = {QColor(0xE8, 0xE8, 0xE8), QColor(0xD0, 0xDC, 0xF0), QColor(0xB0, 0xC0, 0xE0),
                           QColor(0xF4, 0xF4, 0xF4)};
  const QColor arrows[4] = {QColor(0x40, 0x40, 0x40), QColor(0x20, 0x40, 0x80), QColor(0x10, 0x20, 0x60),
                            QColor(0xB0, 0xB0, 0xB0)};
  for (int state = 0; state < 4; ++state) {
    const int left = state * kWidth;
    painter.fillRect(left, 0, kWidth, kHeight, faces[state]);
    // For the second face left is 16: forward puts the tip at 27 and the base at 21, backward the
    // tip at 20 and the base at 26.
    const int mid = kHeight / 2, tip = forward ? left + 11 : left + 4, base = forward ? left + 5 : left + 10;
    painter.setPen(Qt::NoPen);
    painter.setBrush(arrows[state]);
    painter.drawPolygon(QPolygon({QPoint(base, mid - 5), QPoint(tip, mid), QPoint(base, mid + 5)}));
  }
  return strip;
}
