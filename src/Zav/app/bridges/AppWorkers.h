#pragma once
// The application's worker threads as the feature panes start and stop
// them: the search table (searches, downloads, outputs) with the searches'
// start barrier, the attachment table with the sync mutex that keeps a chain
// search and the attachment fetch apart, and the hook through which work that
// waits on something other than the server (a mail server) hears of logout
// and the program's end. Installed by the application object for its
// lifetime: AppWorkers() is null before and after.
#include "app/procedures/AppThreads.h"

#include <functional>

// Told to the hook: stop before logout or the end waits for the workers;
// after the wait, go on (logout) or the program ends.
enum class WorkerPhase { Stopping, Resumed, Ended };

class IAppWorkers {
 public:
  virtual ~IAppWorkers() = default;
  virtual CAppThreadHandler& SearchThreads() = 0;
  virtual CAppThreadHandler& AttachmentThreads() = 0;
  virtual CSemaphore& YieldMutex() = 0;
  virtual CMutex& SyncMutex() = 0;
  virtual void SetWorkerPhaseHook(std::function<void(WorkerPhase)> hook) = 0;
  // The main view stops the operation it runs itself (the part of a cancel
  // that needs no connection, for callers that interrupt the middleware off
  // the user-interface thread).
  virtual void CancelViewOperation() = 0;
};

IAppWorkers* AppWorkers();
void SetAppWorkers(IAppWorkers* workers);
