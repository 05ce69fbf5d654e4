/*
 * Paints the time band's images in code with QPainter and keeps them for reuse. A request enters
 * at ZeitbandImage, which calls Draw only when its map has no entry for the picture; Draw then
 * picks the shape function and its variant. The shape functions share at most the colours and
 * Blank, so one can be changed without touching the others, provided its size still matches the
 * header.
 */
#include "SearchControls/ZeitbandPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

const QColor kTrack(193, 183, 157);
const QColor kTrackDark(140, 128, 98);
const QColor kValid(46, 125, 50);
const QColor kInvalid(198, 40, 40);

// The fill is needed because a QImage built from a size starts with uninitialised pixels, which
// would show wherever a shape leaves them uncovered.
QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A pennant pointing into the period: right for the from handle, left for the to handle.
QImage Handle(bool from, bool valid) {
  QImage image = Blank(15, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colour = valid ? kValid : kInvalid;
  QPainterPath shape;
  // The two shapes mirror each other across the 15 pixel width, x becoming 15 - x: 3 and 12, 13
  // and 2, and also 6 and 9 for the mark below.
  if (from) {
    shape.moveTo(3, 2);
    shape.lineTo(13, 10);
    shape.lineTo(3, 18);
  } else {
    shape.moveTo(12, 2);
    shape.lineTo(2, 10);
    shape.lineTo(12, 18);
  }
  shape.closeSubpath();
  p.fillPath(shape, colour);
  p.setPen(QPen(colour.darker(140), 1));
  p.drawPath(shape);
  // An exclamation mark in the wide half of the pennant, so the state can be read without telling
  // the colours apart.
  if (!valid) {
    p.setPen(QPen(Qt::white, 1.6));
    const int cx = from ? 6 : 9;
    p.drawLine(QPointF(cx, 7), QPointF(cx, 11.5));
    p.drawPoint(QPointF(cx, 14));
  }
  return image;
}

QImage Band() {
  // Needs no transparent fill, as the gradient covers the whole image.
  QImage image(72, 19, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient fill(0, 0, 0, 19);
  fill.setColorAt(0, QColor(126, 170, 222));
  fill.setColorAt(0.5, QColor(66, 120, 190));
  fill.setColorAt(1, QColor(40, 88, 156));
  p.fillRect(image.rect(), fill);
  return image;
}

QImage Cap(bool left) {
  QImage image = Blank(18, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // The body is 30 wide and runs past the 18 pixel image on its inner side, so clipping leaves
  // round corners outside and a straight edge towards the track.
  const QRectF body = left ? QRectF(2, 1, 30, 18) : QRectF(-14, 1, 30, 18);
  shape.addRoundedRect(body, 8, 8);
  QPainterPath clip;
  clip.addRect(0, 0, 18, 20);
  p.fillPath(shape.intersected(clip), kTrack);
  p.setPen(QPen(kTrackDark, 1));
  p.drawPath(shape.intersected(clip));
  return image;
}

// Two arrows chasing each other: the to time follows new hits.
QImage ZuletEnd() {
  QImage image = Blank(18, 18);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRectF(0, 1, 18, 16), kTrack);
  p.setPen(QPen(QColor(60, 60, 60), 1.6));
  // Qt counts angles in sixteenths of a degree, counter-clockwise: the arcs run from 30 to 180 and
  // from 210 to 360, leaving gaps for the arrowheads.
  p.drawArc(QRectF(4, 4, 10, 10), 30 * 16, 150 * 16);
  p.drawArc(QRectF(4, 4, 10, 10), 210 * 16, 150 * 16);
  p.setBrush(QColor(60, 60, 60));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(13.5, 2.5), QPointF(15.5, 7.5), QPointF(10.5, 7)}));
  p.drawPolygon(QPolygonF({QPointF(4.5, 15.5), QPointF(2.5, 10.5), QPointF(7.5, 11)}));
  return image;
}

QImage Calendar() {
  QImage image = Blank(16, 16);
  QPainter p(&image);
  p.fillRect(QRect(1, 2, 14, 13), Qt::white);
  p.fillRect(QRect(1, 2, 14, 4), QColor(198, 40, 40));
  p.setPen(QColor(90, 90, 90));
  // A one pixel outline reaches one pixel beyond the rectangle's size, so 13 x 12 here frames the
  // 14 x 13 area filled above.
  p.drawRect(QRect(1, 2, 13, 12));
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col) p.fillRect(QRect(3 + col * 3, 8 + row * 3, 2, 2), QColor(90, 90, 90));
  return image;
}

QImage Draw(ZeitbandPicture picture) {
  switch (picture) {
    case ZeitbandPicture::FromHandle: return Handle(true, true);
    case ZeitbandPicture::FromHandleInconsistent: return Handle(true, false);
    case ZeitbandPicture::ToHandle: return Handle(false, true);
    case ZeitbandPicture::ToHandleInconsistent: return Handle(false, false);
    case ZeitbandPicture::Band: return Band();
    case ZeitbandPicture::LeftCap: return Cap(true);
    case ZeitbandPicture::RightCap: return Cap(false);
    case ZeitbandPicture::ZuletEnd: return ZuletEnd();
    case ZeitbandPicture::Calendar: return Calendar();
  }
  return {};
}

} // namespace

const QImage& ZeitbandImage(ZeitbandPicture picture) {
  // Callers hold references into this map; they stay valid because std::map does not move its
  // entries on insertion and none is erased.
  static std::map<ZeitbandPicture, QImage> drawn; // drawn once on the user-interface thread
  auto found = drawn.find(picture);
  if (found == drawn.end()) found = drawn.emplace(picture, Draw(picture)).first;
  return found->second;
}
