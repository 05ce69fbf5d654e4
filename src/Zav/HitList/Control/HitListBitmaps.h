#pragma once
// The hit list's bitmaps: strips of equally wide images on magenta (the
// transparent colour), by resource id. A registered image of the id wins;
// otherwise the built-in artwork is drawn.
#include "uikit/WinDefs.h"

#include <QImage>

// The column icons of the header (eight) and its two sort arrows.
constexpr UINT IDB_TL_COLUMN_ICONS = 269;
constexpr UINT IDB_TL_SORT_ARROWS = 856;

struct TLBitmapInfo {
  UINT id;
  int images;
  int width;  // of one image
  int height;
};
// The bitmaps of the paint managers' image lists and the header, in the order of the paint manager's lists.
const TLBitmapInfo* HitListBitmapInfo(UINT id);

QImage HitListBitmap(UINT id);
