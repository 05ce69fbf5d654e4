#pragma once
// Transfers that detached workers run with libcurl. libcurl is unloaded with
// the process's static objects, so the program's end first stops them (a
// progress callback aborts a running transfer within about a second) and
// waits for them, bounded; a worker asked for after that starts no transfer.
#include "platform/WinTypes.h"

#include <curl/curl.h>

#include <chrono>

namespace zav::curl {

// Taken on the thread that starts the worker, before the worker exists, and
// held by the worker until its last step (the post of its answer) is done.
class ZAV_EXPORT CWorkerTransfer {
 public:
  CWorkerTransfer();
  ~CWorkerTransfer();
  CWorkerTransfer(const CWorkerTransfer&) = delete;
  CWorkerTransfer& operator=(const CWorkerTransfer&) = delete;

  // False once the end was asked: the worker contacts nobody.
  bool Admitted() const { return m_admitted; }

  // Makes the handle's transfer fail once the end is asked.
  static void AbortAtEnd(CURL* handle);

 private:
  bool m_admitted;
};

// Asks the running transfers to stop and waits until every worker has let
// go of its CWorkerTransfer, at most limit; true when none is left.
ZAV_EXPORT bool EndWorkerTransfers(std::chrono::milliseconds limit);
// Admits workers again after an end (a test's next case).
ZAV_EXPORT void ReopenWorkerTransfers();

} // namespace zav::curl
