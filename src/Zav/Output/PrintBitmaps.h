#pragma once
// The pictures printed pages carry: the banner tile along the page edge, the
// legend icon strip, one icon per attachment kind and the end and
// continuation marks under a message's text. They are drawn here, once.
#include "uikit/WinDefs.h"

#include <QImage>

constexpr UINT IDB_PRINT_LEGEND = 269;
constexpr UINT IDB_PRINT_BANNER = 687;
constexpr UINT IDB_KIND_AUDIO = 688;
constexpr UINT IDB_KIND_PICTURE = 691;
constexpr UINT IDB_KIND_PDF = 692;
constexpr UINT IDB_KIND_SHEET = 727;
constexpr UINT IDB_KIND_TEXT = 728;
constexpr UINT IDB_END_MARK = 695;
constexpr UINT IDB_MORE_MARK = 696;
// Six square icons of the title list's heads: status, priority, linking,
// report, charge and picture.
constexpr UINT IDB_LIST_HEAD_ICONS = 697;

// The picture of a resource id; a null image for an id without picture.
QImage PrintBitmap(UINT id);
