#pragma once
// The window messages the controls send or post to their owners, with
// wParam and lParam as each control documents them.
#include "uikit/WinDefs.h"

// A command of a control (wParam: command or control id, lParam: 0).
constexpr UINT WM_COMMAND = 0x0111;
// A numbered link of an HTML label was activated (wParam: the number,
// lParam: the label).
constexpr UINT WM_HTMLLINK = 0x803E;
// A check list or check tree changed an item (wParam: control id and new
// check, lParam: the item).
constexpr UINT WM_CHECKLIST_CHANGED = 0xA080;
constexpr UINT WM_CHECKSTATE_CHANGED = 0xA080;
constexpr UINT WM_CHECKITEM_DELETE = 0xA081;
// A cell of the typed-cell list changed or was activated (wParam: the cell).
constexpr UINT WM_LISTCELL_CHANGED = 0xA082;
// The mouse entered (lParam 1) or left (lParam 0) a cell with a hover colour.
constexpr UINT WM_LISTCELL_HOVER = 0xA08E;
// A colour tree asks its parent for an item's text colour (wParam: the item's
// data, lParam: the address of a COLORREF holding the default).
constexpr UINT WM_GET_ITEM_TEXTCOLOR = 0xA294;

// MAKEWPARAM of two 16-bit halves.
constexpr WPARAM MakeWParam(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
