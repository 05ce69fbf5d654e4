/*
 * Supplies control images by resource id, preferring a registered bitmap and otherwise drawing a
 * substitute with QPainter. Strips place their images side by side at a fixed width, so an image's
 * index times that width is its left edge.
 */
#include "Controls/pictures/ControlBitmaps.h"

#include "uikit/Resources.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;

// Six 16-pixel header images on magenta: alert, mail, SMS, push, full text, info.
QImage HeaderImages() {
  QImage strip(6 * 16, 16, QImage::Format_RGB32);
  strip.fill(kMagenta);
  QPainter p(&strip);
  // Smoothed edges would mix with the background into shades that no longer equal kMagenta.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QColor ink(40, 60, 110);
  // 0: bell
  p.setPen(ink);
  p.setBrush(QColor(240, 200, 60));
  p.drawRoundedRect(QRect(3, 3, 9, 9), 3, 3);
  p.drawRect(QRect(2, 10, 11, 2));
  // 1: envelope
  p.setBrush(Qt::white);
  // With a pen, drawRect covers one pixel more than the given size: 17 plus 13 reaches x 30, still
  // inside the second image's 16 to 31.
  p.drawRect(QRect(17, 4, 13, 9));
  p.drawLine(17, 4, 23, 9);
  p.drawLine(30, 4, 24, 9);
  // 2: phone
  p.setBrush(QColor(90, 90, 90));
  p.drawRect(QRect(37, 2, 7, 12));
  p.fillRect(QRect(38, 4, 5, 5), QColor(170, 210, 240));
  // 3: push (arrow into a box)
  p.setBrush(QColor(120, 180, 90));
  p.drawEllipse(QRect(50, 3, 10, 10));
  // 4: full text (page)
  p.setBrush(Qt::white);
  p.drawRect(QRect(67, 2, 10, 12));
  for (int y = 5; y < 13; y += 2) p.drawLine(69, y, 75, y);
  // 5: info
  p.setBrush(QColor(60, 110, 200));
  p.drawEllipse(QRect(82, 2, 12, 12));
  p.fillRect(QRect(87, 5, 2, 2), Qt::white);
  p.fillRect(QRect(87, 8, 2, 4), Qt::white);
  return strip;
}

// A small arrow on white (white is the transparent colour of its drawing).
QImage LeadBitmap() {
  QImage image(12, 12, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  QPainterPath path;
  path.moveTo(2, 1);
  path.lineTo(10, 6);
  path.lineTo(2, 11);
  path.closeSubpath();
  p.fillPath(path, QColor(200, 90, 20));
  return image;
}

// Nine 13-pixel expand images on magenta: blank, then collapsed and expanded
// boxes in the state order normal, hot, pushed, disabled.
QImage ExpandButtons() {
  const int side = 13;
  QImage strip(9 * side, side, QImage::Format_RGB32);
  strip.fill(kMagenta);
  QPainter p(&strip);
  for (int i = 1; i < 9; ++i) {
    const int x = i * side;
    // Images 1 to 4 are collapsed and 5 to 8 expanded, each group running through the four states.
    // Image 6 starts at x 78 and has state 1, so it is expanded with the blue hot frame.
    const int state = (i - 1) % 4;
    const bool expanded = i > 4;
    const QColor frame = state == 3 ? QColor(160, 160, 160) : state == 1 ? QColor(0, 90, 200) : QColor(90, 90, 90);
    p.setPen(frame);
    p.setBrush(state == 2 ? QColor(210, 210, 210) : QColor(255, 255, 255));
    p.drawRect(QRect(x + 2, 2, 8, 8));
    p.drawLine(x + 4, 6, x + 8, 6);
    // The extra vertical stroke turns the minus of an expanded box into the plus of a collapsed
    // one.
    if (!expanded) p.drawLine(x + 6, 4, x + 6, 8);
  }
  return strip;
}

// Unlike the strips, these icons carry real alpha instead of a background colour. Any id other
// than IDI_TREE_ITEM draws a folder, and open and closed differ only in the fill.
QImage TreeIcon(UINT id) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  if (id == IDI_TREE_ITEM) {
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(QRect(3, 1, 9, 13));
  } else {
    p.setPen(QColor(150, 110, 20));
    p.setBrush(id == IDI_TREE_FOLDER_OPEN ? QColor(250, 220, 120) : QColor(235, 190, 70));
    p.drawRect(QRect(1, 4, 13, 9));
    p.drawRect(QRect(1, 2, 5, 2));
  }
  return image;
}

} // namespace

QImage ControlBitmap(UINT id) {
  // A registered bitmap wins, so the drawings below serve as a fallback. An id known to neither
  // yields a null image.
  if (QImage registered = zui::loadBitmap(id); !registered.isNull()) return registered;
  switch (id) {
    case IDB_LIST_HEADER_IMAGES: return HeaderImages();
    case IDB_BUTTON_LEAD: return LeadBitmap();
    case IDB_EXPAND_BUTTONS: return ExpandButtons();
    case IDI_TREE_ITEM:
    case IDI_TREE_FOLDER_CLOSED:
    case IDI_TREE_FOLDER_OPEN: return TreeIcon(id);
    default: return {};
  }
}
