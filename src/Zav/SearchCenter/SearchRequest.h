#pragma once
// The request record of one search, display or digest run of the search
// center: what the worker reads (session, template, hit, text, options) and
// the slots it fills. Pane and worker both hold the record. The worker's
// procedure writes into slots of its own; only when it has ended are they
// moved into the record, under its lock, and only while the pane still
// waits. A pane that stopped waiting (its wait dialog closed by the
// connection, or the pane itself gone) gives the record up, and whatever
// arrives afterwards is released with it, never handed to a finished run.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "uikit/WinDefs.h"

#include <memory>
#include <mutex>

class CSemaphore;

// Which worker procedure runs the request.
enum class SearchProcedure {
  Agentur,        // display mode 0
  Cross,          // display mode 1
  Termin,         // display mode 2 (the preview is always 2)
  Similar,        // documents similar to the hit (the cross session of similar searches)
  Semantic,       // the semantic description of the text
  TopBegriffe,    // a top term by name; the template comes back
  ExtSV,          // the template the server keeps under the id in text
  DisplayAgentur, // the index terms of the template's term, per kind
  DisplayCross,
  DisplayTermin,
};

// The name its trace lines carry.
const char16_t* ProcedureName(SearchProcedure procedure);
// The thread kind of the application's table it runs under.
int ProcedureThreadKind(SearchProcedure procedure);

class CSearchRequest {
 public:
  explicit CSearchRequest(SearchProcedure procedure) : m_procedure(procedure) {}
  SearchProcedure Procedure() const { return m_procedure; }

  // ----- what the worker reads (set before it starts) -----
  CComPtr<IZavConnection> connection;
  CComPtr<IZavRecherche> session;
  CComPtr<IZavSuchvorlage> vorlage;
  CComPtr<IZavTreffer> hit;
  CString text; // similar: the hit's plain text; semantic: the text; top terms: the name; digest: the template id
  VorschauType preview = TrefferUmgebung;
  SortCriteria sort = Time;
  bool newest = true;

  // ----- the pane's side -----
  // The worker has ended (its results, if any, are in the record).
  bool Finished();
  // What the worker left; each taken once (null when nothing came or the
  // record was given up).
  CComPtr<IZavSuche> TakeResult();
  CComPtr<IZavDisplay> TakeDisplay();
  CComPtr<IZavSuchvorlageCross> TakeTopTemplate();
  // The pane waits no longer: what came is released, what comes later too.
  void Abandon();
  bool Abandoned();
  // The window that waits for the worker (told at once when it ends).
  void SetWaiter(HWND waiter);

  // ----- the worker's side -----
  // Hands over what the procedure produced; released instead when the pane
  // gave the record up. Marks the record finished either way.
  void Deliver(CComPtr<IZavSuche> result, CComPtr<IZavDisplay> display, CComPtr<IZavSuchvorlageCross> topTemplate);

 private:
  const SearchProcedure m_procedure;
  std::mutex m_lock;
  bool m_finished = false;
  bool m_abandoned = false;
  HWND m_waiter = 0;
  CComPtr<IZavSuche> m_result;
  CComPtr<IZavDisplay> m_display;
  CComPtr<IZavSuchvorlageCross> m_topTemplate;
};

// Runs the request on the calling (worker) thread: the kind's procedure
// passes the barrier with its own trace lines, calls the session and fills
// its own slots, which are then delivered to the record. Never throws.
void RunSearchRequest(CSemaphore* barrier, const std::shared_ptr<CSearchRequest>& request);

// The thread procedure for the application's table: the thread's share of
// the record is its argument.
DWORD SearchRequestProcedure(const std::shared_ptr<CSearchRequest>& request, CSemaphore* barrier);
