/*
 * Paints the small pictures of a printout with QPainter and keeps each one for later requests.
 * PrintBitmap looks the id up in a map and calls Draw when it is missing. Draw picks the picture
 * by id, starting from a white canvas made by Blank and leaving the lettered tiles to KindIcon.
 */
#include "Output/PrintBitmaps.h"

#include <QFont>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

// A new QImage has undefined pixels, so it is filled before anything is painted. The format has no
// alpha channel: the white around a drawing is printed as part of it.
QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// A square kind icon with its letters.
QImage KindIcon(const QColor& colour, const QString& letters) {
  QImage image = Blank(48, 48);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colour);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(3, 3, 42, 42), 6, 6);
  QFont font(QStringLiteral("DejaVu Sans"));
  // Three letters such as "PDF" take the smaller size to suit the 42-pixel tile; one or two
  // letters take 18 pixels.
  font.setPixelSize(letters.size() > 2 ? 14 : 18);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, letters);
  return image;
}

// Paints anew on each call; keeping the result is left to PrintBitmap. An id without a case gives
// a null image.
QImage Draw(UINT id) {
  switch (id) {
    case IDB_PRINT_BANNER: {
      QImage image = Blank(234, 24);
      QPainter p(&image);
      QLinearGradient gradient(0, 0, 0, 24);
      gradient.setColorAt(0, QColor(0, 59, 120));
      gradient.setColorAt(1, QColor(0, 105, 180));
      p.fillRect(image.rect(), gradient);
      p.fillRect(QRect(0, 20, 234, 4), QColor(230, 120, 0));
      return image;
    }
    case IDB_LIST_HEAD_ICONS: {
      // Six square cells side by side. DrawHeads uses the strip's height as the cell width and
      // cuts icons out by index, so the cells must stay square and in this order.
      QImage image = Blank(6 * 28, 28);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      static const QColor colours[6] = {QColor(0, 110, 60), QColor(200, 40, 30), QColor(40, 80, 170),
                                        QColor(130, 60, 150), QColor(200, 140, 0), QColor(0, 120, 140)};
      static const char16_t* letters[6] = {u"S", u"!", u"V", u"U", u"\u20AC", u"B"};
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setPixelSize(16);
      font.setBold(true);
      p.setFont(font);
      for (int i = 0; i < 6; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawRoundedRect(QRectF(i * 28 + 2, 2, 24, 24), 4, 4);
        p.setPen(Qt::white);
        p.drawText(QRect(i * 28, 0, 28, 28), Qt::AlignCenter, QString::fromUtf16(letters[i]));
      }
      return image;
    }
    case IDB_PRINT_LEGEND: {
      QImage image = Blank(8 * 32, 32);
      QPainter p(&image);
      static const QColor colours[8] = {Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkYellow,
                                        Qt::darkMagenta, Qt::darkCyan, Qt::darkGray, Qt::black};
      // Cell i starts at i * 32 and its square is inset by 6: square 2 covers x 70 to 89.
      for (int i = 0; i < 8; ++i) p.fillRect(QRect(i * 32 + 6, 6, 20, 20), colours[i]);
      return image;
    }
    case IDB_KIND_AUDIO: return KindIcon(QColor(120, 60, 160), QStringLiteral("\u266B"));
    case 689: case 690: return KindIcon(QColor(90, 90, 90), QStringLiteral("?"));
    case IDB_KIND_PICTURE: return KindIcon(QColor(0, 130, 80), QStringLiteral("IMG"));
    case IDB_KIND_PDF: return KindIcon(QColor(190, 30, 30), QStringLiteral("PDF"));
    case 693: case 694: return KindIcon(QColor(90, 90, 90), QStringLiteral("?"));
    case IDB_KIND_SHEET: return KindIcon(QColor(30, 120, 50), QStringLiteral("XLS"));
    case IDB_KIND_TEXT: return KindIcon(QColor(30, 70, 160), QStringLiteral("DOC"));
    case IDB_END_MARK: {
      QImage image = Blank(32, 32);
      // The temporary painter ends with this statement, so the image is no longer being painted on
      // when it is returned.
      QPainter(&image).fillRect(QRect(4, 4, 24, 24), Qt::black);
      return image;
    }
    case IDB_MORE_MARK: {
      QImage image = Blank(96, 32);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(Qt::black);
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 3; ++i) {
        QPainterPath arrow;
        // A triangle pointing right; for i = 1 its corners are (38, 6), (58, 16) and (38, 26).
        arrow.moveTo(i * 32 + 6, 6);
        arrow.lineTo(i * 32 + 26, 16);
        arrow.lineTo(i * 32 + 6, 26);
        arrow.closeSubpath();
        p.drawPath(arrow);
      }
      return image;
    }
    default: return {};
  }
}

} // namespace

QImage PrintBitmap(UINT id) {
  static QMutex mutex;
  static std::map<UINT, QImage> cache;
  // Held while drawing as well, so two threads asking for the same id get one drawing. Null images
  // of unknown ids are stored too. The returned QImage shares its pixels with the cached one until
  // somebody changes it, so a caller's changes do not reach the cache.
  QMutexLocker lock(&mutex);
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, Draw(id)).first;
  return it->second;
}
