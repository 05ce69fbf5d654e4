#pragma once
// The controls' own bitmaps: the header images (903), the lead bitmap of the
// highlighted button (709), the expand-button strip (855) and the tree icons
// (216-218). A registered image of the id wins; otherwise the built-in
// artwork is drawn.
#include "uikit/WinDefs.h"

#include <QImage>

constexpr UINT IDB_LIST_HEADER_IMAGES = 903;
constexpr UINT IDB_BUTTON_LEAD = 709;
constexpr UINT IDB_EXPAND_BUTTONS = 855;
constexpr UINT IDI_TREE_ITEM = 216;
constexpr UINT IDI_TREE_FOLDER_CLOSED = 217;
constexpr UINT IDI_TREE_FOLDER_OPEN = 218;

QImage ControlBitmap(UINT id);
