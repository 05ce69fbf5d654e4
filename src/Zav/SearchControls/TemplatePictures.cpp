/*
 * Draws each numbered picture as a row of glyphs with QPainter instead of loading it. The glyph
 * functions share one signature, a painter and a left edge, so Glyphs can call them in turn and
 * move on by one cell after each. TemplatePicture makes the whole set at its first call and from
 * then on hands out shared, read-only images.
 */
#include "SearchControls/TemplatePictures.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

constexpr int kGlyph = 12;  // one alert kind's glyph
// Taller than the glyph square, because the outline of the digest's front sheet reaches down to
// 12.5.
constexpr int kPictureHeight = 14;

QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before anything is drawn on it.
  image.fill(Qt::transparent);
  return image;
}

// The glyphs of the alert kinds, drawn into a kGlyph square at x.
void DrawBell(QPainter& p, int x) { // program alarm
  QPainterPath bell;
  bell.moveTo(x + 2, 9);
  bell.cubicTo(x + 3, 8, x + 3, 2, x + 6, 2);
  bell.cubicTo(x + 9, 2, x + 9, 8, x + 10, 9);
  bell.closeSubpath();
  p.setPen(QPen(QColor(150, 100, 0), 1));
  p.setBrush(QColor(250, 200, 40));
  p.drawPath(bell);
  p.drawEllipse(QPointF(x + 6, 10.5), 1.3, 1.3);
}
void DrawEnvelope(QPainter& p, int x) { // e-mail
  p.setPen(QPen(QColor(40, 70, 140), 1));
  p.setBrush(QColor(235, 240, 255));
  p.drawRect(QRectF(x + 0.5, 2.5, 11, 8));
  p.drawLine(QPointF(x + 0.5, 2.5), QPointF(x + 6, 7));
  p.drawLine(QPointF(x + 11.5, 2.5), QPointF(x + 6, 7));
}
void DrawPhone(QPainter& p, int x) { // SMS
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(QColor(90, 160, 90));
  p.drawRoundedRect(QRectF(x + 3.5, 0.5, 5, 11), 1, 1);
  p.setBrush(QColor(220, 255, 220));
  p.drawRect(QRectF(x + 4.5, 2, 3, 4));
}
void DrawDigest(QPainter& p, int x) { // e-mail digest
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(QRectF(x + 2.5, 0.5, 8, 10));
  // Drawn second and filled, so this sheet covers part of the one behind it.
  p.drawRect(QRectF(x + 0.5, 2.5, 8, 10));
  // Three lines of writing, at 5, 7 and 9.
  for (int y = 5; y <= 10; y += 2) p.drawLine(x + 2, y, x + 7, y);
}
void DrawPush(QPainter& p, int x) { // push message
  p.setPen(QPen(QColor(160, 40, 40), 1));
  p.setBrush(QColor(230, 70, 60));
  p.drawEllipse(QRectF(x + 1.5, 1.5, 9, 9));
  p.setPen(QPen(Qt::white, 1.5));
  p.drawLine(QPointF(x + 6, 3.5), QPointF(x + 6, 7));
  p.drawPoint(QPointF(x + 6, 9));
}
void DrawGeneral(QPainter& p, int x) { // a general (shared) template: two people
  p.setPen(QPen(QColor(60, 60, 120), 1));
  p.setBrush(QColor(140, 160, 220));
  p.drawEllipse(QRectF(x + 1, 1, 4, 4));
  p.drawEllipse(QRectF(x + 6.5, 1, 4, 4));
  // Qt counts angles in sixteenths of a degree. From 0 over 180 degrees gives the upper half of
  // the ellipse, the shoulders below the head.
  p.drawChord(QRectF(x, 6, 6, 8), 0, 180 * 16);
  p.drawChord(QRectF(x + 5.5, 6, 6, 8), 0, 180 * 16);
}
void DrawGroup(QPainter& p, int x) { // a group entry: a folder
  p.setPen(QPen(QColor(150, 110, 20), 1));
  p.setBrush(QColor(250, 215, 110));
  p.drawRect(QRectF(x + 0.5, 3.5, 11, 8));
  p.drawRect(QRectF(x + 0.5, 1.5, 5, 2));
}

using Glyph = void (*)(QPainter&, int);

// Each glyph takes 13 pixels, its square and one free column. Three glyphs make an image 39 wide,
// with left edges at 0, 13 and 26. The list must not be empty, as an image of width 0 is a null
// image that cannot be painted on.
QImage Glyphs(std::initializer_list<Glyph> glyphs) {
  QImage image = Blank(static_cast<int>(glyphs.size()) * (kGlyph + 1), kPictureHeight);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  int x = 0;
  for (Glyph glyph : glyphs) {
    glyph(p, x);
    x += kGlyph + 1;
  }
  return image;
}

// A further number needs a case here and a larger array and loop limit in TemplatePicture. Numbers
// 4 and 9 give the same picture.
QImage MakeTemplatePicture(int number) {
  switch (number) {
    case 0: return Glyphs({DrawBell});
    case 1: return Glyphs({DrawBell, DrawBell});
    case 2: return Glyphs({DrawEnvelope});
    case 3: return Glyphs({DrawEnvelope, DrawEnvelope});
    case 4: return Glyphs({DrawBell, DrawEnvelope});
    case 5: return Glyphs({DrawPhone, DrawPhone});
    case 6: return Glyphs({DrawGeneral});
    case 7: return Glyphs({DrawDigest});
    case 8: return Glyphs({DrawBell, DrawPhone});
    case 9: return Glyphs({DrawBell, DrawEnvelope});
    case 10: return Glyphs({DrawPhone});
    case 11: return Glyphs({DrawEnvelope, DrawPhone});
    case 12: return Glyphs({DrawBell, DrawEnvelope, DrawPhone});
    case 13: return Glyphs({DrawBell, DrawDigest});
    case 14: return Glyphs({DrawBell, DrawPhone, DrawDigest});
    case 15: return Glyphs({DrawBell, DrawEnvelope, DrawDigest});
    case 16: return Glyphs({DrawEnvelope, DrawDigest});
    case 17: return Glyphs({DrawPhone, DrawDigest});
    case 18: return Glyphs({DrawEnvelope, DrawPhone, DrawDigest});
    case 19: return Glyphs({DrawBell, DrawEnvelope, DrawPhone, DrawDigest});
    case 20: return Glyphs({DrawGroup});
    case 21: return Glyphs({DrawPush});
    default: return {};
  }
}

} // namespace

std::shared_ptr<const QImage> TemplatePicture(int number) {
  // Filled once, at the first call, also when several threads call at the same time. Later calls
  // only copy a shared pointer.
  static const std::array<std::shared_ptr<const QImage>, 22> pictures = [] {
    std::array<std::shared_ptr<const QImage>, 22> made;
    for (int i = 0; i < 22; ++i) made[static_cast<std::size_t>(i)] = std::make_shared<const QImage>(MakeTemplatePicture(i));
    return made;
  }();
  if (number < 0 || number >= static_cast<int>(pictures.size())) return nullptr;
  return pictures[static_cast<std::size_t>(number)];
}
