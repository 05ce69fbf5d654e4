#pragma once
// The messages between the hit-list dialog, its pane and the search-event
// sink (wParam the dialog's window unless said).
#include "Mail/HitsMailSend.h"
#include "uikit/WinDefs.h"

#include <QString>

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

// The pane's own messages of arriving and leaving hits.
constexpr UINT WM_NEWTREFFER_RECEIVED = 0xA25D;        // wParam: count; lParam: recherche id
constexpr UINT WM_NEWTREFFER_RECEIVED_POLLER = 0xA29C; // the same from another thread, with the poller GUI lock
constexpr UINT WM_REMOVETREFFER_RECEIVED = 0xA260;     // lParam 0; payload: the ranges
constexpr UINT WM_REMOVETREFFER_RECEIVED_POLLER = 0xA29B;
constexpr UINT WM_CLUSTERING_AVAILABLE = 0xA25C;       // wParam: recherche id
// To the main window: the monitoring inbox list holds lParam rows after a removal.
constexpr UINT WM_INBOX_ROWCOUNT = 0xA2F8;
// The storage folders' names read for the dialog's menus (wParam: the read's generation).
constexpr UINT WM_TL_FOLDERNAMES = 0xA2F6;
// A block of hits the pane asked for has arrived (wParam: the search's generation).
constexpr UINT WM_TL_BLOCKLOADED = 0xA2F0;
// Progress and end of a load of many hits (wParam: the load's generation; payload: TLBulkProgress).
constexpr UINT WM_TL_BULKLOADED = 0xA2FA;
// A mail to e-mail recipients has gone or failed (wParam: the send's generation; payload: TLMailSent).
constexpr UINT WM_TL_MAILSENT = 0xA2FB;
using TLMailSent = HitsMailSent;

// A send of the selection has been through the server (wParam: the send's
// generation; payload: what the send left to the list).
constexpr UINT WM_TL_SENT = 0xA2FC;

// A save into, a removal from or a move to a folder has been through the
// server (wParam: the work's generation; payload: TLFolderDone).
constexpr UINT WM_TL_FOLDERDONE = 0xA2FD;
struct TLFolderDone {
  bool failed = false;
  // The reason still to tell; empty when the connection has told the server's own.
  QString untold;
};

// The record of 0xA005 and 0xA006: {hit index, value, 0, value2, 0}. In
// 0xA005 the last value says where the action came from: 0 the user chose
// the row (Enter, a double click) or the program asks for the hit,
// kTLActionBySelection a click or key only moved the selection onto it.
struct TLTrefferAction {
  int values[5] = {0, 0, 0, 0, 0};
};
constexpr int kTLActionBySelection = 1;
