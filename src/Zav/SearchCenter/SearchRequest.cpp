/*
 * Carries a search from the pane to a worker thread and its results back. The worker enters at
 * SearchRequestProcedure, RunSearchRequest picks the procedure by kind and collects its output in
 * local slots, and Deliver moves them into the record. The pane learns of the end through
 * Finished() or the posted message and then takes each result, or gives up with Abandon. The
 * flags, the waiter and the result slots are touched only under m_lock; the input fields have no
 * lock and must not change once the worker runs.
 */
#include "SearchCenter/SearchRequest.h"

#include "Dialogs/YieldDlg.h"
#include "app/procedures/AppThreads.h"
#include "app/procedures/SearchProcedures.h"
#include "app/trace/TraceLog.h"
#include "platform/Semaphore.h"

#include <memory>

namespace {

// Asks object for the interface and keeps the reference in holder; the pointer returned is
// borrowed from it, so holder has to outlive its use. Null comes back for a null object or one
// without the interface.
template <class Interface>
Interface* As(IUnknown* object, CComPtr<Interface>& holder) {
  holder = nullptr;
  if (object) object->QueryInterface(iid_of<Interface>(), reinterpret_cast<void**>(&holder));
  return holder.get();
}

} // namespace

const char16_t* ProcedureName(SearchProcedure procedure) {
  switch (procedure) {
    case SearchProcedure::Agentur: return u"DoSucheAgentur";
    case SearchProcedure::Cross: return u"DoSucheCross";
    case SearchProcedure::Termin: return u"DoSucheTermin";
    case SearchProcedure::Similar: return u"DoSucheSimilar";
    case SearchProcedure::Semantic: return u"DoSucheSemantic";
    case SearchProcedure::TopBegriffe: return u"DoSucheTopBegriffe";
    case SearchProcedure::ExtSV: return u"DoSucheExtSV";
    case SearchProcedure::DisplayAgentur: return u"DoDisplayAgentur";
    case SearchProcedure::DisplayCross: return u"DoDisplayCross";
    case SearchProcedure::DisplayTermin: return u"DoDisplayTermin";
  }
  return u"";
}

int ProcedureThreadKind(SearchProcedure procedure) {
  return procedure == SearchProcedure::Semantic ? kThreadSemanticSearch : kThreadSearch;
}

bool CSearchRequest::Finished() {
  std::lock_guard guard(m_lock);
  return m_finished;
}

bool CSearchRequest::Abandoned() {
  std::lock_guard guard(m_lock);
  return m_abandoned;
}

// The exchange under the lock leaves null behind, so a second call, or one after Abandon, gets
// null and a result has one taker.
CComPtr<IZavSuche> CSearchRequest::TakeResult() {
  std::lock_guard guard(m_lock);
  return std::exchange(m_result, nullptr);
}

CComPtr<IZavDisplay> CSearchRequest::TakeDisplay() {
  std::lock_guard guard(m_lock);
  return std::exchange(m_display, nullptr);
}

CComPtr<IZavSuchvorlageCross> CSearchRequest::TakeTopTemplate() {
  std::lock_guard guard(m_lock);
  return std::exchange(m_topTemplate, nullptr);
}

// Deliver posts its message once, to the waiter known at that moment. A waiter set after that is
// not told, so Finished() has to be asked as well.
void CSearchRequest::SetWaiter(HWND waiter) {
  std::lock_guard guard(m_lock);
  m_waiter = waiter;
}

void CSearchRequest::Abandon() {
  CComPtr<IZavSuche> result;
  CComPtr<IZavDisplay> display;
  CComPtr<IZavSuchvorlageCross> topTemplate;
  {
    std::lock_guard guard(m_lock);
    // Set under the same lock as the emptying: Deliver comes either before, and its results are
    // taken out here, or after, and then sees the flag and stores nothing.
    m_abandoned = true;
    result = std::exchange(m_result, nullptr);
    display = std::exchange(m_display, nullptr);
    topTemplate = std::exchange(m_topTemplate, nullptr);
  }
  // Released outside the lock: a release may call into the middleware.
}

void CSearchRequest::Deliver(CComPtr<IZavSuche> result, CComPtr<IZavDisplay> display,
                             CComPtr<IZavSuchvorlageCross> topTemplate) {
  {
    std::lock_guard guard(m_lock);
    // Set for an abandoned record too. Finished() needs the same lock, so it cannot report true
    // before the results are in place.
    m_finished = true;
    if (!m_abandoned) {
      m_result = std::move(result);
      m_display = std::move(display);
      m_topTemplate = std::move(topTemplate);
      // The wait ends now rather than at the dialog's next look.
      if (m_waiter) zui::postAppMessage(m_waiter, WM_YIELD_WORK_ENDED);
      return;
    }
  }
  if (result)
    WriteTraceLog(CString(ProcedureName(m_procedure)) + u": the result came after its wait had ended and is released",
                  kTraceGeneral);
}

void RunSearchRequest(CSemaphore* barrier, const std::shared_ptr<CSearchRequest>& request) {
  CComPtr<IZavSuche> result;
  CComPtr<IZavDisplay> display;
  CComPtr<IZavSuchvorlageCross> topTemplate;
  CSearchRequest& r = *request;
  const bool newest = r.newest;
  IZavConnection* connection = r.connection.get();
  // These holders stand outside the try block and own their references until the function ends, so
  // the pointers borrowed through As stay valid for the whole procedure call.
  CComPtr<IZavRechercheAgentur> agentur;
  CComPtr<IZavRechercheCross> cross;
  CComPtr<IZavRechercheTermin> termin;
  CComPtr<IZavSuchvorlageAgentur> vorlageAgentur;
  CComPtr<IZavSuchvorlageCross> vorlageCross;
  CComPtr<IZavSuchvorlageTermin> vorlageTermin;
  try {
    // The procedures fill counted slots (not the raw [out] pointers that operator& gives).
    CComPtr<IZavSuche>* resultSlot = std::addressof(result);
    CComPtr<IZavDisplay>* displaySlot = std::addressof(display);
    switch (r.Procedure()) {
      case SearchProcedure::Agentur:
        DoSucheAgentur({connection, As(r.session.get(), agentur), As(r.vorlage.get(), vorlageAgentur), r.preview,
                        r.sort, newest, resultSlot},
                       barrier);
        break;
      case SearchProcedure::Cross:
        DoSucheCross({As(r.session.get(), cross), As(r.vorlage.get(), vorlageCross), r.preview, r.sort, newest,
                      resultSlot},
                     barrier);
        break;
      case SearchProcedure::Termin:
        // The preview is fixed here; r.preview is not used for this kind.
        DoSucheTermin({As(r.session.get(), termin), As(r.vorlage.get(), vorlageTermin), VorschauType::Vorschau,
                       r.sort, newest, resultSlot},
                      barrier);
        break;
      case SearchProcedure::Similar: {
        SimilarSearchArgs args;
        args.recherche = As(r.session.get(), cross);
        args.vorlage = As(r.vorlage.get(), vorlageCross);
        args.preview = r.preview;
        args.source = r.hit.get();
        args.sourceText = CComBSTR(r.text);
        args.preloadLast = newest;
        args.slot = resultSlot; // not in parallel: nobody is told
        DoSucheSimilar(args, barrier);
        break;
      }
      case SearchProcedure::Semantic:
        DoSucheSemantic({As(r.session.get(), cross), r.preview, r.sort, newest, r.text, resultSlot}, barrier);
        break;
      case SearchProcedure::TopBegriffe:
        DoSucheTopBegriffe(
            {As(r.session.get(), cross), r.preview, r.sort, newest, r.text, std::addressof(topTemplate), resultSlot},
            barrier);
        break;
      case SearchProcedure::ExtSV:
        // The session goes in as the base interface, and r.text carries the template id, so
        // r.vorlage is not read.
        DoSucheExtSV({connection, r.session.get(), r.preview, r.sort, r.text, newest, resultSlot}, barrier);
        break;
      case SearchProcedure::DisplayAgentur:
        DoDisplayAgentur({As(r.session.get(), agentur), As(r.vorlage.get(), vorlageAgentur), displaySlot}, barrier);
        break;
      case SearchProcedure::DisplayCross:
        DoDisplayCross({As(r.session.get(), cross), As(r.vorlage.get(), vorlageCross), displaySlot}, barrier);
        break;
      case SearchProcedure::DisplayTermin:
        DoDisplayTermin({As(r.session.get(), termin), As(r.vorlage.get(), vorlageTermin), displaySlot}, barrier);
        break;
    }
  } catch (...) {
    // The procedures report their own failures; the record gets what there is.
  }
  // Placed after the catch so that a failed run is delivered too; otherwise Finished() would stay
  // false and the waiter would get no message.
  r.Deliver(std::move(result), std::move(display), std::move(topTemplate));
}

DWORD SearchRequestProcedure(const std::shared_ptr<CSearchRequest>& request, CSemaphore* barrier) {
  if (request) RunSearchRequest(barrier, request);
  return 0;
}
