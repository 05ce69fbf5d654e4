#pragma once
// The names of the user's storage folders as a window's menus and command
// states read them. The connection may have to ask the server for them, so
// they are read on a worker and kept here for the window's thread, which never
// waits for them. A window reads them as it is made and again whenever a menu
// opens (the connection answers from its own store unless a folder changed
// since) and after it changed a folder itself. Until the first answer has come
// they are not known: a menu then shows a placeholder and is filled when the
// answer arrives. A failed read keeps what was known and is tried again at the
// next opening; a command's update (which runs after every answer) tries it
// again only after a back-off that doubles with each failure, so a connection
// that keeps failing is not asked again and again without pause.
#include "app/helpers/MiddlewareInterfaces.h"
#include "uikit/AppMessage.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class CFolderNameCache {
 public:
  // Runs a job on a worker that logout waits for; false when none can be had.
  using RunWorker = std::function<bool(std::function<void()> job)>;
  // Reads the names on the worker: none when the read failed (a refusal may
  // raise _com_error with the server's text).
  using Reader = std::function<std::optional<QStringList>()>;
  // The answers come to window as message (wParam: the read's generation).
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  CFolderNameCache(HWND window, UINT message, RunWorker run, Clock clock = {});
  static constexpr std::chrono::milliseconds kFirstBackOff{1000}, kLongestBackOff{60000};

  // A reader that holds the connection and asks it on the worker.
  static Reader ReaderOf(IZavConnection* connection);

  // The names as last read, in the server's order; none before the first answer.
  const std::optional<QStringList>& Names() const { return m_names; }
  // Reads the names again on a worker; a refresh asked while one read is
  // under way reads once more after it, so a change made meanwhile is seen.
  void Refresh(Reader reader);
  void Refresh(IZavConnection* connection);
  // Reads them when they are not known and no read is under way; after a
  // failed read only once its back-off has passed.
  void Prefetch(IZavConnection* connection);
  void Prefetch(Reader reader);
  // The window's message of this cache: true when it was one. `changed` says
  // whether it brought names other than those known (a menu open then is refilled).
  bool Take(zui::AppMessage& message, bool* changed = nullptr);
  // Another connection or user: the names are unknown again, reads under way unheeded.
  void Forget();
  bool IsReading() const { return m_reading; }
  bool LastReadFailed() const { return m_failed; }
  // The server's text of the last read's refusal, when it gave one.
  const QString& LastRefusal() const { return m_refusal; }

 private:
  void Failed();
  bool PrefetchDue() const;

  HWND m_window;
  UINT m_message;
  RunWorker m_run;
  std::optional<QStringList> m_names;
  unsigned m_generation = 0;
  bool m_reading = false;
  bool m_failed = false;
  QString m_refusal;
  Reader m_again; // asked while reading: read once more with it
  Clock m_clock;
  std::chrono::milliseconds m_backOff{0};          // none before a failure
  std::chrono::steady_clock::time_point m_retryAt; // a prefetch reads again from then
};
