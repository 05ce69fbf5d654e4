#pragma once
// The hit-list pane's own messages: hits arriving and leaving, and the ends
// of its workers' loads, sends and folder work (wParam the window unless
// said). What the dialog says to whichever window hosts it is in
// FrameManager/ListDialogMessages.h.
#include "FrameManager/ListDialogMessages.h"
#include "Mail/HitsMailSend.h"
#include "uikit/WinDefs.h"

#include <QString>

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
