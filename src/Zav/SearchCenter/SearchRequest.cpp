#include "SearchCenter/SearchRequest.h"

#include "Dialogs/YieldDlg.h"
#include "app/procedures/AppThreads.h"
#include "app/procedures/SearchProcedures.h"
#include "app/procedures/ThreadItems.h"
#include "app/trace/TraceLog.h"
#include "platform/Semaphore.h"
#include "platform/ThreadArguments.h"

#include <memory>

namespace {

// Runs a procedure on a block of the given items, with the barrier in the
// block's header where the procedure looks for it.
template <class... Items>
void RunProcedure(DWORD (*procedure)(void*), CSemaphore* barrier, const Items&... items) {
  const ThreadArgument arguments[] = {ArgumentOf(items)...};
  ThreadBlock block =
      PackThreadArguments(reinterpret_cast<std::uintptr_t>(barrier), 0, std::span(arguments, sizeof...(Items)));
  if (!block) return; // nothing could run: the record gets nothing
  procedure(block.get());
}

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
  const LONG newest = r.newest ? 1 : 0;
  IZavConnection* connection = r.connection.get();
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
        RunProcedure(&DoSucheAgentur, barrier, connection, As(r.session.get(), agentur),
                     As(r.vorlage.get(), vorlageAgentur), r.preview, r.sort, newest, resultSlot);
        break;
      case SearchProcedure::Cross:
        RunProcedure(&DoSucheCross, barrier, As(r.session.get(), cross), As(r.vorlage.get(), vorlageCross), r.preview,
                     r.sort, newest, resultSlot);
        break;
      case SearchProcedure::Termin:
        RunProcedure(&DoSucheTermin, barrier, As(r.session.get(), termin), As(r.vorlage.get(), vorlageTermin),
                     VorschauType::Vorschau, r.sort, newest, resultSlot);
        break;
      case SearchProcedure::Similar: {
        const BSTR text = CComBSTR(r.text).Detach(); // the procedure's to free
        const LONG parallel = 0;
        const HWND window = 0;
        const UINT command = 0;
        RunProcedure(&DoSucheSimilar, barrier, As(r.session.get(), cross), As(r.vorlage.get(), vorlageCross),
                     r.preview, r.hit.get(), text, newest, parallel, window, command, resultSlot);
        break;
      }
      case SearchProcedure::Semantic:
        RunProcedure(&DoSucheSemantic, barrier, As(r.session.get(), cross), r.preview, r.sort, newest,
                     r.text.c_str(), resultSlot);
        break;
      case SearchProcedure::TopBegriffe: {
        CComPtr<IZavSuchvorlageCross>* templateSlot = std::addressof(topTemplate);
        RunProcedure(&DoSucheTopBegriffe, barrier, As(r.session.get(), cross), r.preview, r.sort, newest,
                     r.text.c_str(), templateSlot, resultSlot);
        break;
      }
      case SearchProcedure::ExtSV:
        RunProcedure(&DoSucheExtSV, barrier, connection, r.session.get(), r.preview, r.sort, r.text.c_str(), newest,
                     resultSlot);
        break;
      case SearchProcedure::DisplayAgentur:
        RunProcedure(&DoDisplayAgentur, barrier, As(r.session.get(), agentur), As(r.vorlage.get(), vorlageAgentur),
                     displaySlot);
        break;
      case SearchProcedure::DisplayCross:
        RunProcedure(&DoDisplayCross, barrier, As(r.session.get(), cross), As(r.vorlage.get(), vorlageCross),
                     displaySlot);
        break;
      case SearchProcedure::DisplayTermin:
        RunProcedure(&DoDisplayTermin, barrier, As(r.session.get(), termin), As(r.vorlage.get(), vorlageTermin),
                     displaySlot);
        break;
    }
  } catch (...) {
    // The procedures report their own failures; the record gets what there is.
  }
  r.Deliver(std::move(result), std::move(display), std::move(topTemplate));
}

DWORD SearchRequestProcedure(void* block) {
  CThreadItems items(block);
  std::unique_ptr<std::shared_ptr<CSearchRequest>> request(items.Next<std::shared_ptr<CSearchRequest>*>());
  if (request && *request) RunSearchRequest(items.Barrier(), *request);
  return 0;
}
