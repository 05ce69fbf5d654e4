/*
 * Paints the small pictures of the search center at run time, each into a transparent image of
 * fixed pixel size that is returned by value, so no picture has to be loaded.
 */
#include "SearchCenter/SearchCenterPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; without the fill, whatever the memory held would show
  // around the shapes.
  image.fill(Qt::transparent);
  return image;
}

} // namespace

QImage GoButtonBitmap() {
  QImage image = Blank(38, 38);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  QRadialGradient fill(QPointF(15, 13), 22);
  fill.setColorAt(0, QColor(120, 200, 110));
  fill.setColorAt(1, QColor(40, 130, 40));
  p.setPen(QPen(QColor(30, 90, 30), 1));
  p.setBrush(fill);
  // The circle spans 1.5 to 36.5 and its pen adds half a pixel on each side, so the edge ends at 1
  // and 37, inside the 38 pixels.
  p.drawEllipse(QRectF(1.5, 1.5, 35, 35));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 38, 38), Qt::AlignCenter, QStringLiteral("GO"));
  return image;
}

QImage ClearEntryIcon() {
  QImage image = Blank(12, 12);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(90, 90, 90), 1.6));
  p.drawLine(QPointF(3, 3), QPointF(9, 9));
  p.drawLine(QPointF(9, 3), QPointF(3, 9));
  return image;
}

QImage EarlierSearchesIcon() {
  QImage image = Blank(12, 12);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 70, 70));
  const QPointF arrow[] = {QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)};
  p.drawPolygon(arrow, 3);
  return image;
}
