#pragma once
// The worker procedures that run a middleware search off the user-interface
// thread, started through the application's search thread table
// (AddThread(procedure, true, key, items...)): each copies its items, passes
// the start barrier (the table's mutex, taken and given back at once), calls
// the middleware, leaves the result in the caller's slot and, where it has
// one, posts its completion to the caller's window.
//
// A failure inside a procedure is caught and logged; the slot is left empty
// and the completion is still posted, so a caller waiting for it is never
// left hanging. The caller keeps its interfaces and its slot alive until the
// thread has ended (WaitForAll, WaitForOne or the completion).
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavQueryExpanded.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "uikit/WinDefs.h"

// Posted to the caller's window on completion (wParam: its command id).
constexpr UINT WM_SEARCH_PROCEDURE_DONE = 0x0111; // the window system's command message

// Items after the block's header, in this order. Interfaces are borrowed;
// a BSTR item is owned by the procedure, which frees it; a char16_t text is
// the caller's and copied before the barrier. A search's first hit (the last
// with preloadLast) is loaded on the worker before it ends.
// DoSucheAgentur: IZavConnection*, IZavRechercheAgentur*, IZavSuchvorlageAgentur*, VorschauType,
//   SortCriteria, LONG preloadLast, CComPtr<IZavSuche>* slot. The connection's
//   poller messages wait while the first hits load.
DWORD DoSucheAgentur(void* block);
// DoSucheCross, DoSucheTermin: IZavRechercheCross* / IZavRechercheTermin*, the kind's template,
//   VorschauType, SortCriteria, LONG preloadLast, CComPtr<IZavSuche>* slot.
DWORD DoSucheCross(void* block);
DWORD DoSucheTermin(void* block);
// DoSucheSimilar: IZavRechercheCross*, IZavSuchvorlageCross*, VorschauType, IZavTreffer* source hit,
//   BSTR source text (owned), LONG preloadLast, LONG parallel, HWND window, UINT command id,
//   CComPtr<IZavSuche>* slot. With parallel set and a window, the window gets the completion.
DWORD DoSucheSimilar(void* block);
// DoSucheImage: IZavSuche* current search, IZavSuchvorlageCross*, IZavTreffer* source hit (of that
//   search), LONG attachment index, LONG preloadLast, LONG parallel, HWND window, UINT command id,
//   CComPtr<IZavSuche>* slot. With parallel set and a window, the window gets the completion.
DWORD DoSucheImage(void* block);
// DoSucheSemantic: IZavRechercheCross*, VorschauType, SortCriteria, LONG preloadLast,
//   const char16_t* source text, CComPtr<IZavSuche>* slot.
DWORD DoSucheSemantic(void* block);
// DoSucheTopBegriffe: IZavRechercheCross*, VorschauType, SortCriteria, LONG preloadLast,
//   const char16_t* name, CComPtr<IZavSuchvorlageCross>* template slot, CComPtr<IZavSuche>* slot.
DWORD DoSucheTopBegriffe(void* block);
// DoDisplayAgentur, DoDisplayCross, DoDisplayTermin: the kind's session, its template,
//   CComPtr<IZavDisplay>* slot.
DWORD DoDisplayAgentur(void* block);
DWORD DoDisplayCross(void* block);
DWORD DoDisplayTermin(void* block);
// DoSucheKette (no start barrier): CMutex* the application's sync mutex, IZavTreffer* hit,
//   BSTR term (owned, may be null), KettenTyp, HWND window, UINT message. Waits up to
//   2 s for the mutex and probes the chain whether or not it got it, releasing only
//   what it got; posts the message with wParam = the chain's hits (0 without a hit or
//   on failure) while the window exists.
DWORD DoSucheKette(void* block);
// DoSucheExtSV: IZavConnection*, IZavRecherche*, VorschauType, SortCriteria,
//   const char16_t* template id (copied at once), LONG preloadLast, CComPtr<IZavSuche>* slot.
DWORD DoSucheExtSV(void* block);
// GetQueryExpand: IZavConnection*, const char16_t* query (copied at once),
//   HWND window, UINT command id, CComPtr<IZavQueryExpanded>* slot.
DWORD GetQueryExpand(void* block);
// TavexRecall: LPARAM the recall argument of the plug-in's request; passes the
//   start barrier and has the export plug-in repeat its export without hits.
DWORD TavexRecall(void* block);

// Takes the start barrier (no time-out) and gives it back at once, with the
// lock trace lines of the procedure's name. No barrier: nothing to pass.
class CSemaphore;
void PassStartBarrier(CSemaphore* barrier, const char16_t* procedure);
