#pragma once
// Where the suggestion box gets its expansions of a typed text: a request
// runs off the user-interface thread and its result travels as the payload
// of a posted message to the box's window id, tagged with the request's
// generation, so a box that is gone (its tab closed) is never written into.
#include "uikit/AppMessage.h"

#include <QString>

#include <vector>

// The expansions of one request, in the order the middleware gave them.
struct QueryExpansionResult {
  bool ok = false; // false: the request or reading its answer failed
  std::vector<QString> texts;
};

class IQueryExpansion {
 public:
  virtual ~IQueryExpansion() = default;
  // Whether the connection is connected in some way.
  virtual bool IsConnected() = 0;
  // Starts a request for the text; its result arrives as WM_COMMAND with
  // wParam ID_SB_EXPANSION_READY, lParam the generation and a
  // QueryExpansionResult payload. False when no request started.
  virtual bool Start(const QString& text, HWND box, LPARAM generation) = 0;
  // Lets go of finished requests (called when a result is handled).
  virtual void Reap() {}
};

// The work of one request, done off the user-interface thread: the
// connection's expansions of the text, read at once.
struct IZavConnection;
QueryExpansionResult ExpandQueryText(IZavConnection& connection, const QString& text);

// Delivers a result to the box (any thread); dropped when the box is gone.
void PostQueryExpansionResult(HWND box, LPARAM generation, QueryExpansionResult result);

// The application's: its connection, its search thread table (key
// kThreadQueryExpand) and the table's start barrier.
IQueryExpansion& AppQueryExpansion();
