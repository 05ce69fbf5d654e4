#pragma once
// The worker procedures that run a middleware search off the user-interface
// thread, started through the application's search thread table
// (AddThread(procedure, true, key, arguments)): each takes its own argument
// record and the start barrier, passes the barrier (the table's mutex, taken
// and given back at once), calls the middleware, leaves the result in the
// caller's slot and, where it has one, posts its completion to the caller's
// window. The search center's request runs the same procedures on its own
// worker, calling them directly with the barrier it was handed.
//
// A failure inside a procedure is caught and logged; the slot is left empty
// and the completion is still posted, so a caller waiting for it is never
// left hanging. Interfaces in a record are borrowed: the caller keeps them and
// its slot alive until the thread has ended (WaitForAll, WaitForOne or the
// completion). Texts are the record's own. A search's first hit (the last
// with preloadLast) is loaded on the worker before it ends.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavQueryExpanded.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "uikit/WinDefs.h"

class CMutex;
class CSemaphore;

// Posted to the caller's window on completion (wParam: its command id).
constexpr UINT WM_SEARCH_PROCEDURE_DONE = 0x0111; // the window system's command message

// The agency search: the connection's poller messages wait while the first hits load.
struct AgenturSearchArgs {
  IZavConnection* connection = nullptr;
  IZavRechercheAgentur* recherche = nullptr;
  IZavSuchvorlageAgentur* vorlage = nullptr;
  VorschauType preview = TrefferUmgebung;
  SortCriteria sort = Time;
  bool preloadLast = false;
  CComPtr<IZavSuche>* slot = nullptr;
};
DWORD DoSucheAgentur(const AgenturSearchArgs& args, CSemaphore* barrier);

// The cross and event-date searches.
template <class Recherche, class Vorlage>
struct KindSearchArgs {
  Recherche* recherche = nullptr;
  Vorlage* vorlage = nullptr;
  VorschauType preview = TrefferUmgebung;
  SortCriteria sort = Time;
  bool preloadLast = false;
  CComPtr<IZavSuche>* slot = nullptr;
};
using CrossSearchArgs = KindSearchArgs<IZavRechercheCross, IZavSuchvorlageCross>;
using TerminSearchArgs = KindSearchArgs<IZavRechercheTermin, IZavSuchvorlageTermin>;
DWORD DoSucheCross(const CrossSearchArgs& args, CSemaphore* barrier);
DWORD DoSucheTermin(const TerminSearchArgs& args, CSemaphore* barrier);

// Documents similar to a hit. With parallel set and a window, the window gets the completion.
struct SimilarSearchArgs {
  IZavRechercheCross* recherche = nullptr;
  IZavSuchvorlageCross* vorlage = nullptr;
  VorschauType preview = TrefferUmgebung;
  IZavTreffer* source = nullptr;
  CComBSTR sourceText;
  bool preloadLast = false;
  bool parallel = false;
  HWND window = 0;
  UINT command = 0;
  CComPtr<IZavSuche>* slot = nullptr;
};
DWORD DoSucheSimilar(const SimilarSearchArgs& args, CSemaphore* barrier);

// The picture similarity search of a hit of the current search. With parallel
// set and a window, the window gets the completion.
struct ImageSearchArgs {
  IZavSuche* suche = nullptr;
  IZavSuchvorlageCross* vorlage = nullptr;
  IZavTreffer* source = nullptr;
  LONG anhangIndex = 0;
  bool preloadLast = false;
  bool parallel = false;
  HWND window = 0;
  UINT command = 0;
  CComPtr<IZavSuche>* slot = nullptr;
};
DWORD DoSucheImage(const ImageSearchArgs& args, CSemaphore* barrier);

// The semantic search of a text.
struct SemanticSearchArgs {
  IZavRechercheCross* recherche = nullptr;
  VorschauType preview = TrefferUmgebung;
  SortCriteria sort = Time;
  bool preloadLast = false;
  CString text;
  CComPtr<IZavSuche>* slot = nullptr;
};
DWORD DoSucheSemantic(const SemanticSearchArgs& args, CSemaphore* barrier);

// A top term by name: the template the server built comes back in templateSlot.
struct TopBegriffeSearchArgs {
  IZavRechercheCross* recherche = nullptr;
  VorschauType preview = TrefferUmgebung;
  SortCriteria sort = Time;
  bool preloadLast = false;
  CString name;
  CComPtr<IZavSuchvorlageCross>* templateSlot = nullptr;
  CComPtr<IZavSuche>* slot = nullptr;
};
DWORD DoSucheTopBegriffe(const TopBegriffeSearchArgs& args, CSemaphore* barrier);

// The index terms of a template's term, per kind.
template <class Recherche, class Vorlage>
struct DisplayArgs {
  Recherche* recherche = nullptr;
  Vorlage* vorlage = nullptr;
  CComPtr<IZavDisplay>* slot = nullptr;
};
using AgenturDisplayArgs = DisplayArgs<IZavRechercheAgentur, IZavSuchvorlageAgentur>;
using CrossDisplayArgs = DisplayArgs<IZavRechercheCross, IZavSuchvorlageCross>;
using TerminDisplayArgs = DisplayArgs<IZavRechercheTermin, IZavSuchvorlageTermin>;
DWORD DoDisplayAgentur(const AgenturDisplayArgs& args, CSemaphore* barrier);
DWORD DoDisplayCross(const CrossDisplayArgs& args, CSemaphore* barrier);
DWORD DoDisplayTermin(const TerminDisplayArgs& args, CSemaphore* barrier);

// The chain check of a hit, started without a barrier: waits up to 2 s for
// the application's sync mutex and probes the chain whether or not it got it,
// releasing only what it got; posts the message with wParam = the chain's hits
// (0 without a hit or on failure) while the window exists. A null term: the
// hit's own chain.
struct ChainSearchArgs {
  CMutex* mutSync = nullptr;
  IZavTreffer* hit = nullptr;
  CComBSTR term;
  KettenTyp kettenTyp = KTMeldung;
  HWND window = 0;
  UINT message = 0;
};
DWORD DoSucheKette(const ChainSearchArgs& args, CSemaphore* barrier);

// The search of the template the server keeps under templateId.
struct ExtSVSearchArgs {
  IZavConnection* connection = nullptr;
  IZavRecherche* recherche = nullptr;
  VorschauType preview = TrefferUmgebung;
  SortCriteria sort = Time;
  CString templateId;
  bool preloadLast = false;
  CComPtr<IZavSuche>* slot = nullptr;
};
DWORD DoSucheExtSV(const ExtSVSearchArgs& args, CSemaphore* barrier);

// The expansions of a query; the window gets the completion.
struct QueryExpandArgs {
  IZavConnection* connection = nullptr;
  CString query;
  HWND window = 0;
  UINT command = 0;
  CComPtr<IZavQueryExpanded>* slot = nullptr;
};
DWORD GetQueryExpand(const QueryExpandArgs& args, CSemaphore* barrier);

// Takes the start barrier (no time-out) and gives it back at once, with the
// lock trace lines of the procedure's name. No barrier: nothing to pass.
void PassStartBarrier(CSemaphore* barrier, const char16_t* procedure);
