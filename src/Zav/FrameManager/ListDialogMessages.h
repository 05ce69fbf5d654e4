#pragma once
// The messages between the hit-list dialog and the window that hosts it (a
// list pane, the alarm window, the full-text pane's attachment list), and
// the search-event sink's to the pane (wParam the dialog's window unless
// said). A host outside the hit-list area answers them without knowing the
// dialog's class.
#include "uikit/WinDefs.h"

constexpr UINT WM_TL_NEEDDATA = 0xA001;            // lParam: the search index of a hit a row needs
constexpr UINT WM_TL_PROPERTIES = 0xA002;          // lParam: the search index
constexpr UINT WM_TL_CHAINSEARCH = 0xA003;         // lParam: the search index of the hit whose chain is searched
constexpr UINT WM_TL_TREFFERACTION = 0xA005;       // lParam: TLTrefferAction*
constexpr UINT WM_TL_OPENATTACHMENT = 0xA006;      // lParam: TLTrefferAction* {hit, 0, attachment, 0, flag}
constexpr UINT WM_TL_COLUMNSCHANGED = 0xA008;      // lParam: 0 reordered, 1 fitted
constexpr UINT WM_TL_SAVERESULT = 0xA009;          // save the search result
constexpr UINT WM_TL_PRINTRESULT = 0xA00A;         // print the search result
constexpr UINT WM_TL_OPTIONSCHANGED = 0xA00B;      // read ticks, new-hit marks or the jump to new hits toggled
constexpr UINT WM_TL_GOBACK = 0xA00C;              // back in the tab's history
constexpr UINT WM_TL_LISTSTATE = 0xA00E;           // lParam: 0 selection, 1 pins
constexpr UINT WM_TL_ACTIVATED = 0xA010;           // lParam: 1
constexpr UINT WM_TL_ATTACHMENTRESET = 0xA011;     // the picture shown large was removed
constexpr UINT WM_TL_ESCAPE = 0xA00D;
constexpr UINT WM_TL_SHOWSIMILAR = 0xA034;         // lParam: IZavTreffer* whose similar documents are searched
constexpr UINT WM_TL_CANSHOWSIMILAR = 0xA03C;      // wParam: int* set to 0 where no similar search can run or be explained
constexpr UINT WM_TL_RECHERCHETYPE = 0xA261;       // wParam: int* that receives the pane's recherche type
constexpr UINT WM_TL_LISTFOCUS = 0xA275;           // to the frame: the list took the focus
constexpr UINT WM_TL_DOUBLECLICK = 0xA28B;
constexpr UINT WM_TL_CONFIRMSHOW = 0xA293;         // wParam: hit index; lParam: int* set when the hit is shown
constexpr UINT WM_TL_SELECTIONSTATE = 0xA29E;      // wParam, lParam: the picture list's focus hit and attachment
constexpr UINT WM_TL_TABFOLDER = 0xA2F3;           // wParam: QString* that receives the folder of the pane's storage tab

// The record of 0xA005 and 0xA006: {hit index, value, 0, value2, 0}. In
// 0xA005 the last value says where the action came from: 0 the user chose
// the row (Enter, a double click) or the program asks for the hit,
// kTLActionBySelection a click or key only moved the selection onto it.
struct TLTrefferAction {
  int values[5] = {0, 0, 0, 0, 0};
};
constexpr int kTLActionBySelection = 1;
