#pragma once
// The names of the user's storage folders as a window's menus and command
// states read them. The connection may ask the server for them, so they are
// read on a worker and kept here for the window's thread, which never waits
// for them; the window asks for a fresh read when a menu opens and after it
// changed a folder itself. Before the first answer they are not known, and
// what needs them stays off.
#include "app/helpers/MiddlewareInterfaces.h"
#include "uikit/AppMessage.h"

#include <QStringList>

#include <functional>
#include <optional>

class CFolderNameCache {
 public:
  // Runs a job on a worker that logout waits for; false when none can be had.
  using RunWorker = std::function<bool(std::function<void()> job)>;
  // The answers come to window as message (wParam: the read's generation).
  CFolderNameCache(HWND window, UINT message, RunWorker run);

  // The names as last read, in the server's order; none before the first answer.
  const std::optional<QStringList>& Names() const { return m_names; }
  // Reads the names again on a worker; a refresh asked while one read is
  // under way reads once more after it, so a change made meanwhile is seen.
  void Refresh(IZavConnection* connection);
  // Reads them when they are not known yet and no read is under way.
  void Prefetch(IZavConnection* connection);
  // The window's message of this cache: true when it was one (its names are then kept).
  bool Take(zui::AppMessage& message);
  // Another connection or user: the names are unknown again, reads under way unheeded.
  void Forget();
  bool IsReading() const { return m_reading; }

 private:
  HWND m_window;
  UINT m_message;
  RunWorker m_run;
  std::optional<QStringList> m_names;
  unsigned m_generation = 0;
  bool m_reading = false;
  CComPtr<IZavConnection> m_again; // asked while reading: read once more with it
};
