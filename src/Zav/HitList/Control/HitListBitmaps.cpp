/*
 * Supplies the list's image strips by id, preferring a registered bitmap and otherwise painting
 * one from code. The table gives each id its image count and cell size, Draw picks the painter for
 * the id, and Strip runs that painter once per cell on a magenta ground. The shape helpers leave
 * pen and brush changed, which Strip undoes between cells. A new built-in image therefore needs
 * both a table row and a case in Draw.
 */
#include "HitList/Control/HitListBitmaps.h"

#include "uikit/Resources.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;

// Each row is id, image count, cell width and cell height: {238, 11, 20, 17} makes a strip of 220
// by 17 pixels. An id that is listed here but has no case in Draw gives a null image.
constexpr TLBitmapInfo kBitmaps[] = {
    {272, 8, 15, 16}, {256, 8, 12, 12}, {257, 4, 16, 16}, {258, 4, 16, 16}, {259, 4, 16, 16}, {260, 4, 16, 16},
    {268, 4, 16, 16}, {264, 4, 16, 16}, {261, 4, 16, 16}, {1842, 4, 16, 16}, {262, 4, 16, 16}, {263, 2, 16, 16},
    {248, 2, 17, 15}, {238, 11, 20, 17}, {703, 4, 16, 16}, {702, 4, 16, 16}, {1718, 3, 16, 16},
    {1672, 2, 16, 16}, {1689, 10, 16, 16},
    {IDB_TL_COLUMN_ICONS, 8, 16, 16}, {IDB_TL_SORT_ARROWS, 2, 9, 5}};

const QColor kInk(40, 55, 90);
// Takes the place of the ink in state 3, and also draws image 0 of the read tick and of the
// monitoring note.
const QColor kDisabled(160, 160, 160);

using Painter = std::function<void(QPainter&, int index, const QRect& cell)>;

// The format carries no alpha, so whatever a painter leaves untouched stays magenta. The cell is
// passed but not set as a clip: a shape wider than its cell would run into the next image. With
// 20-pixel cells, image 3 gets x from 60 to 79.
QImage Strip(const TLBitmapInfo& info, const Painter& draw) {
  QImage strip(info.images * info.width, info.height, QImage::Format_RGB32);
  strip.fill(kMagenta);
  QPainter p(&strip);
  for (int i = 0; i < info.images; ++i) {
    // Without save and restore the pressed state's shift, the antialiasing hint and the fonts
    // would carry over into the following cells.
    p.save();
    draw(p, i, QRect(i * info.width, 0, info.width, info.height));
    p.restore();
  }
  return strip;
}

// The four states of a button image: normal, hot (a light frame), pressed (a
// darker face, moved by a pixel), disabled (grey).
void ButtonFace(QPainter& p, int state, const QRect& cell) {
  if (state == 1 || state == 2) {
    p.setPen(QColor(120, 150, 200));
    p.setBrush(state == 2 ? QColor(190, 205, 230) : QColor(225, 235, 250));
    // An outline covers one pixel more than the rectangle's width and height, so the last column
    // and row are taken off to keep the frame inside the cell.
    p.drawRect(cell.adjusted(0, 0, -1, -1));
  }
  // The shift acts on what is drawn afterwards, so callers draw the face first and their symbol
  // second; Strip's restore ends it.
  if (state == 2) p.translate(1, 1);
}
QColor StateInk(int state, QColor ink = kInk) { return state == 3 ? kDisabled : ink; }

// In a 16 by 16 cell the outline runs from x 3 to 12 and from y 1 to 14. The pen stays on the ink,
// and TextPage draws its lines with it.
void Page(QPainter& p, const QRect& r, QColor ink, QColor fill = Qt::white) {
  p.setPen(ink);
  p.setBrush(fill);
  p.drawRect(r.adjusted(3, 1, -4, -2));
}

void Picture(QPainter& p, const QRect& c, QColor ink) {
  p.setPen(ink);
  p.setBrush(QColor(180, 215, 245));
  p.drawRect(c.x() + 1, c.y() + 3, 13, 10);
  p.setBrush(QColor(90, 160, 70));
  QPolygon hill;
  hill << QPoint(c.x() + 2, c.y() + 12) << QPoint(c.x() + 6, c.y() + 7) << QPoint(c.x() + 9, c.y() + 10)
       << QPoint(c.x() + 11, c.y() + 8) << QPoint(c.x() + 13, c.y() + 12);
  p.drawPolygon(hill);
}

void Graphic(QPainter& p, const QRect& c, QColor ink) {
  p.setPen(ink);
  p.setBrush(Qt::white);
  p.drawRect(c.x() + 1, c.y() + 2, 13, 12);
  p.fillRect(c.x() + 3, c.y() + 9, 2, 4, QColor(200, 80, 60));
  p.fillRect(c.x() + 6, c.y() + 6, 2, 7, QColor(60, 130, 200));
  p.fillRect(c.x() + 9, c.y() + 4, 2, 9, QColor(90, 170, 70));
}

void Speaker(QPainter& p, const QRect& c, QColor ink) {
  p.setPen(ink);
  p.setBrush(ink);
  QPolygon cone;
  cone << QPoint(c.x() + 2, c.y() + 6) << QPoint(c.x() + 5, c.y() + 6) << QPoint(c.x() + 9, c.y() + 2)
       << QPoint(c.x() + 9, c.y() + 13) << QPoint(c.x() + 5, c.y() + 9) << QPoint(c.x() + 2, c.y() + 9);
  p.drawPolygon(cone);
  p.setBrush(Qt::NoBrush);
  // Qt counts arcs in sixteenths of a degree from three o'clock, so this runs from -60 to +60
  // degrees, a wave open towards the cone.
  p.drawArc(QRect(c.x() + 8, c.y() + 4, 5, 7), -60 * 16, 120 * 16);
}

void Film(QPainter& p, const QRect& c, QColor ink) {
  p.setPen(ink);
  p.setBrush(QColor(60, 60, 70));
  p.drawRect(c.x() + 1, c.y() + 3, 13, 10);
  for (int x = c.x() + 2; x < c.x() + 14; x += 3) {
    p.fillRect(x, c.y() + 4, 1, 1, Qt::white);
    p.fillRect(x, c.y() + 11, 1, 1, Qt::white);
  }
  p.setBrush(QColor(240, 200, 60));
  QPolygon play;
  play << QPoint(c.x() + 6, c.y() + 6) << QPoint(c.x() + 10, c.y() + 8) << QPoint(c.x() + 6, c.y() + 10);
  p.drawPolygon(play);
}

void Envelope(QPainter& p, const QRect& c, QColor ink) {
  p.setPen(ink);
  p.setBrush(Qt::white);
  p.drawRect(c.x() + 1, c.y() + 4, 13, 9);
  p.drawLine(c.x() + 1, c.y() + 4, c.x() + 7, c.y() + 9);
  p.drawLine(c.x() + 14, c.y() + 4, c.x() + 8, c.y() + 9);
}

void TextPage(QPainter& p, const QRect& c, QColor ink, bool extra) {
  Page(p, c, ink);
  for (int y = c.y() + 4; y < c.y() + 13; y += 2) p.drawLine(c.x() + 5, y, c.x() + 10, y);
  if (extra) p.fillRect(c.x() + 10, c.y() + 10, 4, 4, QColor(230, 140, 30));
}

void Pdf(QPainter& p, const QRect& c, QColor ink) {
  Page(p, c, ink);
  p.fillRect(c.x() + 3, c.y() + 8, 10, 5, QColor(200, 40, 40));
  p.setPen(Qt::white);
  QFont f = p.font();
  // Sized in pixels, not points, so that the label's height does not follow the screen's
  // resolution and stays matched to the five-pixel band.
  f.setPixelSize(5);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(c.x() + 3, c.y() + 8, 10, 5), Qt::AlignCenter, QStringLiteral("PDF"));
}

void Tick(QPainter& p, const QRect& c, QColor ink) {
  QPen pen(ink, 2);
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawLine(QPointF(c.x() + 3.5, c.y() + 8.5), QPointF(c.x() + 6.5, c.y() + 11.5));
  p.drawLine(QPointF(c.x() + 6.5, c.y() + 11.5), QPointF(c.x() + 12.5, c.y() + 4.5));
}

void Star(QPainter& p, const QRect& c, QColor fill) {
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath star;
  const QPointF centre = QRectF(c).center();
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, starting at the top because y grows downwards: even ones lie
    // at radius 6.5 and odd ones at 2.8, which gives five points.
    const double angle = -M_PI / 2 + i * M_PI / 5;
    const double radius = i % 2 ? 2.8 : 6.5;
    const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    if (i == 0) star.moveTo(point);
    else star.lineTo(point);
  }
  star.closeSubpath();
  p.setPen(QColor(150, 100, 0));
  p.setBrush(fill);
  p.drawPath(star);
}

// The type icons 0 … 10 (text, picture, graphic, audio, text with more,
// video, e-mail, then the editorial tasks owned and not owned).
void TypeIcon(QPainter& p, int index, const QRect& cell) {
  // Two pixels off each side make the 20-pixel cell 16 wide, the width the shapes are laid out
  // for.
  const QRect c = cell.adjusted(2, 0, -2, 0);
  switch (index) {
    case 0: TextPage(p, c, kInk, false); break;
    case 1: Picture(p, c, kInk); break;
    case 2: Graphic(p, c, kInk); break;
    case 3: Speaker(p, c, kInk); break;
    case 4: TextPage(p, c, kInk, true); break;
    case 5: Film(p, c, kInk); break;
    case 6: Envelope(p, c, kInk); break;
    default: {
      const bool owned = index == 7 || index == 8;
      const bool responsible = index == 7 || index == 9;
      Page(p, c, kInk, owned ? QColor(255, 240, 200) : QColor(235, 235, 235));
      p.setPen(responsible ? QColor(180, 60, 30) : QColor(40, 110, 180));
      p.drawText(c, Qt::AlignCenter, responsible ? QStringLiteral("R") : QStringLiteral("I"));
    }
  }
}

// In the four-image strips the image index is the button state itself; the strips for 272 and 256
// take the state from i % 4 and the second setting from i >= 4. Only 257 and 703 draw a button
// face and shift when pressed. An id without a case gives a null image.
QImage Draw(const TLBitmapInfo& info) {
  switch (info.id) {
    case 272: // the pin box: unchecked 0 … 3, checked 4 … 7
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        const int state = i % 4;
        p.setPen(StateInk(state));
        p.setBrush(state == 2 ? QColor(210, 210, 210) : state == 1 ? QColor(230, 240, 255) : Qt::white);
        p.drawRect(c.x() + 1, c.y() + 2, 12, 12);
        if (i >= 4) {
          p.setBrush(StateInk(state, QColor(200, 50, 50)));
          p.drawEllipse(QRect(c.x() + 4, c.y() + 4, 6, 6));
          p.drawLine(c.x() + 7, c.y() + 10, c.x() + 7, c.y() + 13);
        }
      });
    case 256: // expand: collapsed 0 … 3, expanded 4 … 7
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        const int state = i % 4;
        p.setPen(StateInk(state));
        p.setBrush(state == 1 ? QColor(225, 235, 250) : state == 2 ? QColor(200, 200, 200) : Qt::white);
        p.drawRect(c.x() + 1, c.y() + 1, 9, 9);
        p.drawLine(c.x() + 3, c.y() + 5, c.x() + 8, c.y() + 5);
        // The upright stroke turns the minus into a plus, so the collapsed images show a plus.
        if (i < 4) p.drawLine(c.x() + 5, c.y() + 3, c.x() + 5, c.y() + 8);
      });
    case 257: // properties
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        ButtonFace(p, i, c);
        p.setPen(StateInk(i));
        p.setBrush(i == 3 ? QColor(220, 220, 220) : QColor(60, 110, 200));
        p.drawEllipse(QRect(c.x() + 2, c.y() + 2, 11, 11));
        p.fillRect(c.x() + 7, c.y() + 4, 2, 2, Qt::white);
        p.fillRect(c.x() + 7, c.y() + 7, 2, 5, Qt::white);
      });
    case 703: // editions: stacked pages
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        ButtonFace(p, i, c);
        p.setPen(StateInk(i));
        p.setBrush(Qt::white);
        // Drawn from the back forward: the white fill of each later page hides the one behind it
        // except along the top and right.
        p.drawRect(c.x() + 5, c.y() + 1, 8, 10);
        p.drawRect(c.x() + 3, c.y() + 3, 8, 10);
        p.drawRect(c.x() + 1, c.y() + 5, 8, 10);
      });
    case 238: return Strip(info, TypeIcon);
    case 1718: // cost: none, charged, free
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        // Image 0 stays bare magenta, so a hit without a cost shows nothing.
        if (i == 0) return;
        p.setPen(i == 1 ? QColor(170, 120, 0) : QColor(40, 140, 60));
        QFont f = p.font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(c, Qt::AlignCenter, i == 1 ? QStringLiteral("€") : QStringLiteral("0"));
      });
    case 258: return Strip(info, [](QPainter& p, int i, const QRect& c) { Pdf(p, c, StateInk(i)); });
    case 260: return Strip(info, [](QPainter& p, int i, const QRect& c) { Picture(p, c, StateInk(i)); });
    case 264: return Strip(info, [](QPainter& p, int i, const QRect& c) { Graphic(p, c, StateInk(i)); });
    case 261: return Strip(info, [](QPainter& p, int i, const QRect& c) { Speaker(p, c, StateInk(i)); });
    case 702: return Strip(info, [](QPainter& p, int i, const QRect& c) { Film(p, c, StateInk(i)); });
    case 1842: return Strip(info, [](QPainter& p, int i, const QRect& c) { Envelope(p, c, StateInk(i)); });
    case 268: return Strip(info, [](QPainter& p, int i, const QRect& c) { TextPage(p, c, StateInk(i), true); });
    case 259:
    case 262: return Strip(info, [](QPainter& p, int i, const QRect& c) { TextPage(p, c, StateInk(i), false); });
    case 263: // the read tick (image 1)
      return Strip(info, [](QPainter& p, int i, const QRect& c) { Tick(p, c, i == 1 ? QColor(40, 140, 60) : kDisabled); });
    case 248: // the new-hit mark (image 1)
      return Strip(info, [](QPainter& p, int i, const QRect& c) { Star(p, c, i == 1 ? QColor(250, 200, 40) : QColor(230, 230, 230)); });
    case IDB_TL_COLUMN_ICONS: // Status, priority, chain, report, cost, picture, graphic and video reports
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        switch (i) {
          case 0: Tick(p, c, QColor(40, 140, 60)); break;
          case 1:
            p.setPen(QColor(200, 40, 40));
            p.setFont([&] { QFont f = p.font(); f.setPixelSize(13); f.setBold(true); return f; }());
            p.drawText(c, Qt::AlignCenter, QStringLiteral("!"));
            break;
          case 2:
            p.setPen(QPen(kInk, 2));
            p.drawLine(c.x() + 4, c.y() + 8, c.x() + 12, c.y() + 8);
            p.drawLine(c.x() + 8, c.y() + 4, c.x() + 8, c.y() + 12);
            break;
          case 3: TextPage(p, c, kInk, false); break;
          case 4:
            p.setPen(QColor(170, 120, 0));
            p.setFont([&] { QFont f = p.font(); f.setPixelSize(12); f.setBold(true); return f; }());
            p.drawText(c, Qt::AlignCenter, QStringLiteral("€"));
            break;
          case 5: Picture(p, c, kInk); break;
          case 6: Graphic(p, c, kInk); break;
          default: Film(p, c, kInk); break;
        }
      });
    case 1672: // the monitoring note (image 1)
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        const QColor ink = i == 1 ? kInk : kDisabled;
        p.setPen(ink);
        p.setBrush(i == 1 ? QColor(255, 235, 130) : QColor(235, 235, 235));
        p.drawRect(c.x() + 2, c.y() + 2, 11, 12);
        for (int y = 5; y <= 11; y += 3) p.drawLine(c.x() + 4, c.y() + y, c.x() + 11, c.y() + y);
      });
    case 1689: // monitoring categories as coloured tags; 0 none
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        // 1 red, 2 green, 3 blue, 4 yellow, 5 grey, 6 orange, 7 light blue, 8 brown: the
        // order of the category commands and of the filter's category choice.
        static const QColor kTags[] = {{0, 0, 0},      {210, 60, 50},   {80, 170, 70},  {60, 90, 200},
                                       {230, 200, 40}, {130, 130, 130}, {240, 150, 40}, {120, 190, 235},
                                       {140, 90, 50},  {200, 90, 160}};
        // Entry 0 of the tags is only a placeholder that lets i index the table directly; the ten
        // entries have to cover the image count of 10 given in kBitmaps.
        if (i == 0) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(kTags[i].darker(140));
        p.setBrush(kTags[i]);
        p.drawEllipse(QRectF(c.x() + 3.5, c.y() + 3.5, 9, 9));
      });
    case IDB_TL_SORT_ARROWS: // 0 points down, 1 up
      return Strip(info, [](QPainter& p, int i, const QRect& c) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 90, 90));
        QPolygon arrow;
        if (i == 0) arrow << QPoint(c.x() + 1, c.y()) << QPoint(c.x() + 8, c.y()) << QPoint(c.x() + 4, c.y() + 4);
        else arrow << QPoint(c.x() + 1, c.y() + 4) << QPoint(c.x() + 8, c.y() + 4) << QPoint(c.x() + 4, c.y());
        p.drawPolygon(arrow);
      });
    default: return {};
  }
}

} // namespace

// The pointer leads into the constant table, so it stays valid and is not the caller's to free; an
// id outside the table gives null.
const TLBitmapInfo* HitListBitmapInfo(UINT id) {
  for (const TLBitmapInfo& info : kBitmaps)
    if (info.id == id) return &info;
  return nullptr;
}

// A registered image comes back as loaded, with no comparison against the table, so code that cuts
// it by HitListBitmapInfo relies on its having the same cells. Built-in strips are painted anew at
// each call, and an unknown id gives a null image.
QImage HitListBitmap(UINT id) {
  if (QImage registered = zui::loadBitmap(id); !registered.isNull()) return registered;
  const TLBitmapInfo* info = HitListBitmapInfo(id);
  return info ? Draw(*info) : QImage();
}
