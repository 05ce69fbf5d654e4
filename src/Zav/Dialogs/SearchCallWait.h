#pragma once
// A search's server work run on a worker of the search threads while the
// wait dialog turns, as Go runs its search: the user-interface thread calls
// nothing on the server and waits on no lock a worker holds. The caller
// holds the start barrier while the dialog opens, the dialog gives it back
// once it is on the screen, and the worker tells the dialog's window id when
// it has ended. The wait is one record per run: a caller that stopped
// waiting (its dialog closed by the connection, or the caller itself gone)
// gives the record up, and what the worker brings later is released with it.
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <functional>

class CSemaphore;
class QWidget;

// What the wait works with: the search threads' start barrier (null: none),
// the start of work on a search worker (false when none could start), the
// cancel of the running operation (the dialog's Cancel) and the connection
// whose error text a failure shows.
struct SearchWaitEnvironment {
  CSemaphore* barrier = nullptr;
  std::function<bool(std::function<void()>)> runWorker;
  std::function<void()> cancel;
  CComPtr<IZavConnection> connection;
};

// Opens the wait dialog over owner's window while work started by start
// runs (start gets nothing yet; it returns false when nothing started).
// waiter is handed the dialog's window id (the work posts
// WM_YIELD_WORK_ENDED there when it ends); finished tells whether it has.
// True when the work ended while the caller still waited; false when it did
// not start, another wait is open (the user is told so once that wait has
// ended and handed its search over), or the wait ended before the work did
// (abandon is then called: the work's later result is the record's to
// release). trace names the run in the log.
bool WaitForSearchWork(QWidget* owner, const SearchWaitEnvironment& environment, const QString& trace,
                       const std::function<bool()>& start, const std::function<void(HWND)>& waiter,
                       std::function<bool()> finished, const std::function<void()>& abandon);

// The text to show for a failed middleware call: the connection's error
// text when it has one, else the failure's own.
QString SearchCallErrorText(IZavConnection* connection, const _com_error& error);

// What one search call brought: the search (null when none came) and, when
// the call failed, its text.
struct SearchCallOutcome {
  CComPtr<IZavSuche> search;
  QString error;
  // The call ran to its end while the caller waited (false: it did not
  // start or was given up; then neither search nor error is set).
  bool ended = false;
};

// Runs call on a search worker behind the wait dialog and gives what it
// brought. call runs on the worker only; a _com_error it throws becomes the
// outcome's error (read there, with the connection's text).
SearchCallOutcome RunSearchCall(QWidget* owner, const SearchWaitEnvironment& environment, const QString& trace,
                                std::function<CComPtr<IZavSuche>()> call);
