/*
 * Draws the images of check boxes, crossed boxes and radio buttons into one horizontal strip of
 * square cells and keeps the finished sets for reuse. The three getters go through Shared, which
 * looks a set up by its parameters and calls CreateCheckImages on a miss. Whether themes are
 * active is part of the key, so a change of theming gives later callers another set, while sets
 * already handed out live on through their shared_ptr.
 */
#include "Controls/buttons/CheckImages.h"

#include "Controls/common/ThemeHelper.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <map>
#include <tuple>

namespace {

// DrawFrameControl flags of each row of the table (all flat).
UINT ClassicFlags(int row) {
  static const UINT kFlags[12] = {0,
                                  DFCS_HOT,
                                  DFCS_PUSHED,
                                  DFCS_INACTIVE,
                                  DFCS_CHECKED,
                                  DFCS_HOT | DFCS_CHECKED,
                                  DFCS_PUSHED | DFCS_CHECKED,
                                  DFCS_INACTIVE | DFCS_CHECKED,
                                  DFCS_CHECKED | DFCS_BUTTON3STATE,
                                  DFCS_HOT | DFCS_CHECKED | DFCS_BUTTON3STATE,
                                  DFCS_PUSHED | DFCS_CHECKED | DFCS_BUTTON3STATE,
                                  DFCS_INACTIVE | DFCS_CHECKED | DFCS_BUTTON3STATE};
  return kFlags[row] | DFCS_FLAT;
}

using Key = std::tuple<int, bool, int, int, bool>; // kind, twelve, blanks, min size, themed

// Entries are not removed here, so a set once shared keeps its address and IsSharedImageList goes
// on recognising it.
std::map<Key, std::shared_ptr<CImageList>>& Cache() {
  static std::map<Key, std::shared_ptr<CImageList>> cache;
  return cache;
}

std::shared_ptr<const CImageList> Shared(int kind, const QWidget* window, bool twelve, int blanks, int minSize) {
  const Key key{kind, twelve, blanks, minSize, CXThemeHelper::IsAppThemed()};
  // A miss inserts an empty pointer, and the reference lets the new set be stored without a second
  // lookup.
  auto& slot = Cache()[key];
  if (!slot) slot = CreateCheckImages(window, twelve, blanks, minSize, kind == 1, kind == 2);
  return slot;
}

} // namespace

// Without a window the default font gives the size. With side 16, one leading blank and eight
// images the strip is 144 pixels wide, and image 0 starts at x = 16.
std::shared_ptr<CImageList> CreateCheckImages(const QWidget* window, bool twelveImages, int leadingBlanks, int minSize,
                                              bool crossed, bool radio) {
  const QFont font = window ? window->font() : QFont();
  const int side = std::max(QFontMetrics(font).height(), minSize);
  const int count = twelveImages ? 12 : 8;
  QImage strip(side * (leadingBlanks + count), side, QImage::Format_RGB32);
  strip.fill(Qt::white);
  {
    // The inner block ends the painter before the strip is handed to the image list.
    QPainter painter(&strip);
    zui::Dc dc(painter);
    const bool themed = CXThemeHelper::IsAppThemed();
    for (int i = 0; i < count; ++i) {
      // Crossed sets use the unchecked rows for every image and draw the mark on top: image 5 is
      // the hot empty box of row 1 plus a cross.
      const int row = crossed ? i % 4 : i;
      const zui::Rect image((leadingBlanks + i) * side, 0, (leadingBlanks + i + 1) * side, side);
      if (themed) {
        CXThemeHelper::DrawCheckBox(painter, image, row + 1, radio);
      } else {
        // The classic box is at most 13 pixels and centred; a side of 16 puts it at 1 to 14.
        const int box = std::min(13, side);
        const zui::Rect r(image.left + (side - box) / 2, (side - box) / 2, image.left + (side - box) / 2 + box,
                          (side - box) / 2 + box);
        DrawFrameControl(dc, r, DFC_BUTTON, ClassicFlags(row) | (radio ? DFCS_BUTTONRADIO : 0));
      }
      if (crossed && i >= 8) {
        painter.fillRect(image.toQRect(), Qt::black);
      } else if (crossed && i >= 4) {
        painter.save();
        painter.setPen(QPen(Qt::black, 2));
        // Right and bottom lie just outside the cell, so the lines stop one pixel earlier and stay
        // out of the next image.
        painter.drawLine(image.left, image.top, image.right - 1, image.bottom - 1);
        painter.drawLine(image.right - 1, image.top, image.left, image.bottom - 1);
        painter.restore();
      }
    }
  }
  auto list = std::make_shared<CImageList>(side, side);
  list->Add(strip, RGB(255, 0, 255));
  return list;
}

std::shared_ptr<const CImageList> GetCheckImageList(const QWidget* window, bool twelveImages, int leadingBlanks,
                                                    int minSize) {
  return Shared(0, window, twelveImages, leadingBlanks, minSize);
}

std::shared_ptr<const CImageList> GetCrossedCheckImageList(const QWidget* window) { return Shared(1, window, false, 0, 0); }

std::shared_ptr<const CImageList> GetRadioImageList(const QWidget* window) { return Shared(2, window, false, 0, 0); }

// Compares addresses, so a set built directly with CreateCheckImages is not found even if it looks
// the same.
bool IsSharedImageList(const CImageList* list) {
  for (const auto& [key, shared] : Cache())
    if (shared.get() == list) return true;
  return false;
}
