/*
 * Supplies the gallery's pictures by id, drawing with QPainter those for which no image is
 * registered. The drawing helpers start from a canvas filled with one colour, and that colour
 * later stands for transparency in the icons, the strip and the play mark. The hint is a finished
 * picture on white. The built-in drawings are made anew on each call and none is kept here, so a
 * caller that paints often does well to hold on to the result.
 */
#include "HitList/Shared/PictureList/PictureListBitmaps.h"

#include "uikit/Resources.h"
#include "uikit/Strings.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;
const QColor kInk(40, 55, 90);

// RGB32 carries no alpha, so what should be transparent can only be marked by the fill colour.
QImage Canvas(int width, int height, QRgb fill = kMagenta) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// A page with a folded corner and a label: the icons of files without a picture.
QImage PageIcon(const QString& label, QColor accent, int lines) {
  QImage image = Canvas(64, 64);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath page;
  page.moveTo(12, 4);
  page.lineTo(42, 4);
  page.lineTo(52, 14);
  page.lineTo(52, 60);
  page.lineTo(12, 60);
  page.closeSubpath();
  p.setPen(QPen(kInk, 2));
  p.setBrush(Qt::white);
  p.drawPath(page);
  p.drawLine(42, 4, 42, 14);
  p.drawLine(42, 14, 52, 14);
  p.setPen(QPen(QColor(150, 160, 180), 2));
  // The lines lie 6 pixels apart from y = 22. Three of them end at 34, above the label that starts
  // at 40; six reach 52 and suit only a page without a label.
  for (int i = 0; i < lines; ++i) p.drawLine(18, 22 + i * 6, 46, 22 + i * 6);
  if (!label.isEmpty()) {
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRect(8, 40, 40, 14);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 40, 40, 14), Qt::AlignCenter, label);
  }
  return image;
}

QImage Loudspeaker() {
  QImage image = Canvas(64, 64);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 2));
  p.setBrush(QColor(90, 110, 150));
  p.drawPolygon(QPolygon({{10, 24}, {22, 24}, {36, 10}, {36, 54}, {22, 40}, {10, 40}}));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree: from -60 for a span of 120 degrees the sound
  // waves open to the right.
  p.drawArc(QRect(30, 20, 16, 24), -60 * 16, 120 * 16);
  p.drawArc(QRect(28, 12, 28, 40), -60 * 16, 120 * 16);
  return image;
}

QImage PlayMark() {
  QImage image = Canvas(40, 40, 0xFF000000);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygon({{13, 9}, {32, 20}, {13, 31}}));
  return image;
}

// Eight frames of a ring of dots whose bright dot moves on by one place per frame.
QImage AnimationStrip() {
  constexpr int kPlaces = 10;
  // The canvas has ten places but the loop fills eight; the last two stay plain magenta.
  QImage image = Canvas(kPlaces * kAnimationFrameSize, kAnimationFrameSize);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int frame = 0; frame < kAnimationFrames; ++frame) {
    const QPointF centre(frame * kAnimationFrameSize + kAnimationFrameSize / 2.0, kAnimationFrameSize / 2.0);
    for (int dot = 0; dot < kAnimationFrames; ++dot) {
      // Dot 0 stands at the top and the others follow clockwise, since x takes the sine and y,
      // which grows downwards, the negative cosine.
      const double angle = 2 * M_PI * dot / kAnimationFrames;
      // Adding the frame count keeps the remainder from going negative: in frame 0, dot 7 gets age
      // 1 (brightness 208, radius 4.6) and dot 1 gets age 7 (brightness 76, radius 2.2).
      const int age = (frame - dot + kAnimationFrames) % kAnimationFrames;
      p.setBrush(QColor::fromHsv(215, 180, 230 - age * 22));
      p.drawEllipse(centre + QPointF(16 * std::sin(angle), -16 * std::cos(angle)), 5 - age * 0.4, 5 - age * 0.4);
    }
  }
  return image;
}

// The hint of an empty gallery: what the view is and where the other views are.
QImage Hint() {
  QImage image = Canvas(510, 287, 0xFFFFFFFF);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(200, 205, 215), 1));
  p.setBrush(QColor(248, 249, 252));
  // The half-pixel offset puts the one-pixel border on the middle of the pixels, so that
  // antialiasing does not smear it over two rows.
  p.drawRoundedRect(QRectF(0.5, 0.5, 509, 286), 8, 8);
  QFont font = p.font();
  font.setPixelSize(15);
  p.setFont(font);
  p.setPen(kInk);
  // The text ends at x = 319, which leaves a gap before the drawn tool bar at 340.
  p.drawText(QRect(20, 20, 300, 247), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
             zui::loadString(34140));
  // The toolbar's two view buttons, circled.
  const QRect bar(340, 108, 150, 70);
  p.setPen(QPen(QColor(160, 165, 175), 1));
  p.setBrush(QColor(236, 238, 242));
  p.drawRect(bar);
  for (int i = 0; i < 3; ++i) {
    // The three buttons start at x = 352, 397 and 442, each 36 wide, so the last ends at 477,
    // inside the bar's right edge at 489.
    const QRect button(bar.x() + 12 + i * 45, bar.y() + 17, 36, 36);
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(button);
    for (int line = 0; line < 3; ++line) p.drawLine(button.x() + 6, button.y() + 9 + line * 9, button.right() - 6, button.y() + 9 + line * 9);
    if (i < 2) {
      // The red pen is set after the button's own lines are drawn, and each pass sets pen and
      // brush again, so the red does not reach the next button.
      p.setPen(QPen(QColor(210, 40, 40), 3));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(button.adjusted(-6, -6, 6, 6));
    }
  }
  return image;
}

} // namespace

QImage PictureFallbackIcon() {
  QImage image = Canvas(64, 52);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kInk, 2));
  p.setBrush(QColor(200, 225, 245));
  p.drawRect(4, 4, 56, 44);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 160, 70));
  // The hills go over the framed sky and reach down to its lower border; the painting order
  // decides what covers what.
  p.drawPolygon(QPolygon({{6, 46}, {24, 22}, {36, 36}, {44, 28}, {58, 46}}));
  p.setBrush(QColor(250, 200, 60));
  p.drawEllipse(QPoint(46, 15), 5, 5);
  return image;
}

QImage PictureListBitmap(UINT id) {
  // A registered image replaces the drawing for its id. An id that is neither registered nor
  // listed below gives a null image, which the caller has to expect.
  if (QImage registered = zui::loadBitmap(id); !registered.isNull()) return registered;
  switch (id) {
    case IDB_PL_PLAY_MARK: return PlayMark();
    case IDB_PL_HINT: return Hint();
    case IDB_PL_ANIMATION: return AnimationStrip();
    case IDB_PL_ARTICLE: return PageIcon({}, kInk, 6);
    case IDB_PL_AUDIO: return Loudspeaker();
    case IDB_PL_PDF: return PageIcon(u"PDF"_qs, QColor(200, 30, 30), 3);
    case IDB_PL_TEXT: return PageIcon(u"TXT"_qs, QColor(80, 90, 110), 3);
    case IDB_PL_WRI: return PageIcon(u"WRI"_qs, QColor(40, 90, 180), 3);
    case IDB_PL_XLS: return PageIcon(u"XLS"_qs, QColor(30, 130, 60), 3);
    case IDB_PL_HTML: return PageIcon(u"HTML"_qs, QColor(220, 120, 20), 3);
    default: return {};
  }
}
