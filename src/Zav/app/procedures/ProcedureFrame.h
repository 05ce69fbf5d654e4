#pragma once
// What every worker procedure of the search family does around its middleware
// call: the trace lines of its name, the guard that turns a failure into a log
// line and an empty slot, the poller lock held while the first hits load, and
// the completion posted to the caller's window.
#include "app/procedures/HitPreload.h"
#include "app/procedures/SearchProcedures.h"
#include "app/trace/TraceLog.h"
#include "uikit/AppMessage.h"

#include <exception>

namespace procframe {

inline CString Trace(const char16_t* procedure, const char16_t* what) {
  return CString(u"RACE_DEBUG: PAR_FUNC(") + procedure + u") " + what;
}

// Runs the middleware part; a failure is logged and leaves the slot empty.
template <class Slot, class Work>
void RunGuarded(const char16_t* procedure, Slot* slot, Work&& work) {
  try {
    work();
  } catch (const _com_error& error) {
    if (slot) slot->Release();
    WriteTraceLog(CString(procedure) + CString::Formatted(u" failed: 0x%08X", static_cast<unsigned>(error.Error())),
                  kTraceGeneral);
  } catch (const std::exception&) {
    if (slot) slot->Release();
    WriteTraceLog(CString(procedure) + u" failed", kTraceGeneral);
  }
}

// Holds the middleware's poller messages back for the scope (connection null: nothing held).
class PollerHold {
 public:
  explicit PollerHold(IZavConnection* connection) : m_Connection(connection) {
    if (m_Connection) zav::com::Check(m_Connection->PollerMessagesUnLock(1));
  }
  ~PollerHold() {
    if (m_Connection) m_Connection->PollerMessagesUnLock(0);
  }
  PollerHold(const PollerHold&) = delete;
  PollerHold& operator=(const PollerHold&) = delete;

 private:
  IZavConnection* m_Connection;
};

// Stores the new search in the caller's slot and preloads its first (or last)
// hit; with a connection its poller messages wait meanwhile. A failed preload
// keeps the search: its list loads the hits again when it shows them.
inline void StoreAndPreload(CComPtr<IZavSuche>* slot, IZavSuche* found, bool last, bool parallel,
                            IZavConnection* pollerConnection = nullptr) {
  *slot = found;
  try {
    const PollerHold hold(pollerConnection);
    PreloadTreffer(found, last, parallel);
  } catch (const _com_error& error) {
    WriteTraceLog(CString::Formatted(u"preload failed: 0x%08X", static_cast<unsigned>(error.Error())), kTraceGeneral);
  }
}

// Tells the caller's window that the procedure has ended (no window: nobody waits).
inline void PostCompletion(HWND window, UINT command) {
  if (window) zui::postAppMessage(window, WM_SEARCH_PROCEDURE_DONE, command, 0);
}

} // namespace procframe
