#pragma once
// Changes of the user's storage folders on the server (a deletion, a rename)
// made for a window. The server may take its time, so each change runs on a
// worker while the window goes on; its outcome comes back to the window as
// a message with the change's generation and is handed to the continuation
// given with it, once, on the window's thread. A window that is gone drops
// the message, and with it the continuation.
#include "app/procedures/FolderNameCache.h"
#include "uikit/AppMessage.h"

#include <QString>

#include <functional>
#include <map>

class _com_error;

// The words of a refused folder call: the server's text where it gave one, else the system's.
QString FolderRefusalText(const _com_error& error);

// Thrown by a change the server refused where the connection has shown the
// user why already (its error box): not told a second time.
struct FolderRefusalTold {};

class CFolderChanges {
 public:
  using RunWorker = CFolderNameCache::RunWorker;
  // Called with whether the server made the change, and else with the words
  // to tell of its refusal (empty when the connection has told it already).
  using Done = std::function<void(bool made, const QString& refusal)>;
  // The outcomes come to window as message.
  CFolderChanges(HWND window, UINT message, RunWorker run);

  // Runs the change on a worker (a refusal raises _com_error); false, with
  // nothing run and done never called, when there is no change or no worker.
  bool Start(std::function<void()> change, Done done);
  // The window's message of these changes: true when it was one.
  bool Take(zui::AppMessage& message);
  bool IsBusy() const { return !m_pending.empty(); }

 private:
  HWND m_window;
  UINT m_message;
  RunWorker m_run;
  unsigned m_generation = 0;
  std::map<unsigned, Done> m_pending;
};
