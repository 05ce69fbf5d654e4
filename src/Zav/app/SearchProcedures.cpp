/*
 * Thread procedures that run a middleware search or query expansion and leave the result in a slot
 * supplied by the caller. Each unpacks its parameters from the block, passes the start barrier,
 * then makes its middleware calls under RunGuarded, which turns COM and standard exceptions into a
 * log line and an empty slot. The return value is 0 after such a failure too, so the slot is what
 * tells success from failure.
 */
#include "app/SearchProcedures.h"

#include "app/TraceLog.h"
#include "app/ThreadItems.h"
#include "uikit/AppMessage.h"

namespace {

using zav::com::Check;

// For DoSucheAgentur and "lock" this gives "RACE_DEBUG: PAR_FUNC(DoSucheAgentur) lock".
CString Trace(const char16_t* procedure, const char16_t* what) {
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

// Stores the search; the agency searches hold the poller's messages back
// while the first hits load.
void StoreSearch(IZavConnection* connection, CComPtr<IZavSuche>* slot, IZavSuche* found) {
  *slot = found;
  // The slot is already filled here; if either call below fails, the exception from Check makes
  // RunGuarded release it again.
  if (connection) {
    Check(connection->PollerMessagesUnLock(1));
    Check(connection->PollerMessagesUnLock(0));
  }
}

} // namespace

// Takes the semaphore and gives it straight back, so it works as a gate and guards nothing
// afterwards. With a null barrier the thread goes on at once.
void PassStartBarrier(CSemaphore* barrier, const char16_t* procedure) {
  if (!barrier) return;
  WriteTraceLog(Trace(procedure, u"lock"), kTraceLock);
  barrier->Lock();
  WriteTraceLog(Trace(procedure, u"unlock"), kTraceLock);
  barrier->Unlock();
}

DWORD DoSucheAgentur(void* block) {
  CThreadItems items(block);
  // Items come out in sequence, so types and order must match what the caller packed; even an
  // unused item has to be read to reach the ones behind it.
  auto* connection = items.Next<IZavConnection*>();
  auto* recherche = items.Next<IZavRechercheAgentur*>();
  auto* vorlage = items.Next<IZavSuchvorlageAgentur*>();
  const auto preview = items.Next<VorschauType>();
  const auto sort = items.Next<SortCriteria>();
  (void)items.Next<LONG>(); // preload last: hits are preloaded once the hit object exists
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), u"DoSucheAgentur");
  RunGuarded(u"DoSucheAgentur", slot, [&] {
    // Checked inside the guarded part, so that a missing pointer is logged like any other failure.
    if (!connection || !recherche || !slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    Check(recherche->DoSuche(vorlage, preview, sort, RTNormal, 0, &errorPos, &found));
    StoreSearch(connection, slot, found);
  });
  return 0;
}

DWORD DoSucheExtSV(void* block) {
  CThreadItems items(block);
  auto* connection = items.Next<IZavConnection*>();
  auto* recherche = items.Next<IZavRecherche*>();
  const auto preview = items.Next<VorschauType>();
  const auto sort = items.Next<SortCriteria>();
  const auto* idText = items.Next<const char16_t*>();
  const CString templateId(idText ? idText : u""); // the caller's text lives only until here
  (void)items.Next<LONG>();
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), u"DoSucheExtSV");
  RunGuarded(u"DoSucheExtSV", slot, [&] {
    if (!connection || !recherche || !slot) Check(E_POINTER);
    // A local receives the result first; the slot is touched only once the call has succeeded.
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    Check(recherche->DoSucheExtSV(CComBSTR(templateId), preview, sort, RTNormal, 0, &errorPos, &found));
    StoreSearch(connection, slot, found);
  });
  return 0;
}

DWORD GetQueryExpand(void* block) {
  CThreadItems items(block);
  auto* connection = items.Next<IZavConnection*>();
  const auto* queryText = items.Next<const char16_t*>();
  // Copied before the barrier, as in DoSucheExtSV; a null text becomes an empty query.
  const CString query(queryText ? queryText : u"");
  const auto window = items.Next<HWND>();
  const auto command = items.Next<UINT>();
  auto* slot = items.Next<CComPtr<IZavQueryExpanded>*>();
  PassStartBarrier(items.Barrier(), u"GetQueryExpand");
  RunGuarded(u"GetQueryExpand", slot, [&] {
    if (!connection || !slot) Check(E_POINTER);
    CComPtr<IZavQueryExpanded> expanded;
    Check(connection->get_m_QueryExpand(CComBSTR(query), &expanded));
    *slot = expanded;
  });
  WriteTraceLog(Trace(u"GetQueryExpand", u"PostMessage"), kTraceLock);
  // Posted after a failure as well, and only once the slot has its final state, so the window must
  // look at the slot before using a result.
  if (window) zui::postAppMessage(window, WM_SEARCH_PROCEDURE_DONE, command, 0);
  return 0;
}
