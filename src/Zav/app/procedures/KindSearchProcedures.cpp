// The search procedures of the cross and event-date sessions, the follow-up
// searches of the cross session and the display requests of every kind.
#include "app/procedures/ProcedureFrame.h"
#include "app/procedures/SearchProcedures.h"
#include "platform/Mutex.h"
#include "platform/Semaphore.h"

namespace {

using zav::com::Check;
using procframe::RunGuarded;
using procframe::StoreAndPreload;

// Shared body of the cross and event-date searches; both template types are deduced from the
// argument record. These searches have no parallel mode, hence the fixed false for the preload and
// no completion message.
template <class Recherche, class Vorlage>
DWORD DoTemplateSearch(const KindSearchArgs<Recherche, Vorlage>& args, CSemaphore* barrier,
                       const char16_t* procedure) {
  PassStartBarrier(barrier, procedure);
  RunGuarded(procedure, args.slot, [&] {
    // Check raises on E_POINTER, so the block is left before a null pointer is used.
    if (!args.recherche || !args.slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    Check(args.recherche->DoSuche(args.vorlage, args.preview, args.sort, RTNormal, 0, &errorPos, &found));
    StoreAndPreload(args.slot, found, args.preloadLast, false);
  });
  return 0;
}

// Works like the template search but yields a display, which goes straight into the slot without a
// preload. The slot is assigned only after the call has passed Check.
template <class Recherche, class Vorlage>
DWORD DoTemplateDisplay(const DisplayArgs<Recherche, Vorlage>& args, CSemaphore* barrier,
                        const char16_t* procedure) {
  PassStartBarrier(barrier, procedure);
  RunGuarded(procedure, args.slot, [&] {
    if (!args.recherche || !args.slot) Check(E_POINTER);
    CComPtr<IZavDisplay> display;
    USHORT errorPos = 0;
    Check(args.recherche->DoDisplay(args.vorlage, &errorPos, &display));
    *args.slot = display;
  });
  return 0;
}

} // namespace

DWORD DoSucheCross(const CrossSearchArgs& args, CSemaphore* barrier) {
  return DoTemplateSearch(args, barrier, u"DoSucheCross");
}

DWORD DoSucheTermin(const TerminSearchArgs& args, CSemaphore* barrier) {
  return DoTemplateSearch(args, barrier, u"DoSucheTermin");
}

DWORD DoDisplayAgentur(const AgenturDisplayArgs& args, CSemaphore* barrier) {
  return DoTemplateDisplay(args, barrier, u"DoDisplayAgentur");
}

DWORD DoDisplayCross(const CrossDisplayArgs& args, CSemaphore* barrier) {
  return DoTemplateDisplay(args, barrier, u"DoDisplayCross");
}

DWORD DoDisplayTermin(const TerminDisplayArgs& args, CSemaphore* barrier) {
  return DoTemplateDisplay(args, barrier, u"DoDisplayTermin");
}

// The parallel flag acts in three places: it goes to the search call as 1 or 0, sets the mode of
// the preload and decides whether a completion is posted.
DWORD DoSucheSimilar(const SimilarSearchArgs& args, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"DoSucheSimilar");
  RunGuarded(u"DoSucheSimilar", args.slot, [&] {
    if (!args.recherche || !args.slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    Check(args.recherche->DoSucheSimilar(args.source, args.sourceText, args.vorlage, args.preview,
                                         args.parallel ? 1 : 0, &found));
    StoreAndPreload(args.slot, found, args.preloadLast, args.parallel);
  });
  // Stands outside the guarded block, so a search that failed is reported as complete too; the
  // receiver must expect a slot without a result.
  if (args.parallel) procframe::PostCompletion(args.window, args.command);
  return 0;
}

DWORD DoSucheSemantic(const SemanticSearchArgs& args, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"DoSucheSemantic");
  RunGuarded(u"DoSucheSemantic", args.slot, [&] {
    if (!args.recherche || !args.slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    // The temporary CComBSTR lives until the whole call expression ends, long enough for the
    // search to read it.
    Check(args.recherche->DoSucheSemantic(CComBSTR(args.text), args.preview, args.sort, 0, &found));
    StoreAndPreload(args.slot, found, args.preloadLast, false);
  });
  return 0;
}

DWORD DoSucheTopBegriffe(const TopBegriffeSearchArgs& args, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"DoSucheTopBegriffe");
  RunGuarded(u"DoSucheTopBegriffe", args.slot, [&] {
    // This search has two results, the template it built and the hits, so both slots are required.
    if (!args.recherche || !args.slot || !args.templateSlot) Check(E_POINTER);
    CComPtr<IZavSuchvorlageCross> vorlage;
    CComPtr<IZavSuche> found;
    Check(args.recherche->DoSucheTopBegriffe(CComBSTR(args.name), args.preview, args.sort, 0, &vorlage, &found));
    *args.templateSlot = vorlage;
    // Comes after the template is stored, so a failure while preloading the hits does not cost the
    // caller the template.
    StoreAndPreload(args.slot, found, args.preloadLast, false);
  });
  return 0;
}

// Counts the hits of a chain and reports the number by message instead of through a slot. Without
// a hit nothing is searched, but the window still gets its message, with 0.
DWORD DoSucheKette(const ChainSearchArgs& args, CSemaphore*) {
  LONG count = 0;
  if (args.hit) {
    WriteTraceLog(procframe::Trace(u"DoSucheKette", u"mutSync lock(2000)ms"), kTraceLock);
    // Without a mutex, or when the 2 s run out, obtained is false; the unlock below depends on it,
    // so a mutex not held here is never released.
    const bool obtained = args.mutSync && args.mutSync->Lock(2000); // the chain runs either way
    // There is no result slot here; the cast gives the null pointer a type.
    RunGuarded(u"DoSucheKette", static_cast<CComPtr<IUnknown>*>(nullptr), [&] {
      LONG found = 0;
      Check(args.hit->DoSucheKette(args.term, args.kettenTyp, 0, &found));
      count = found; // a failed probe counts 0
    });
    WriteTraceLog(procframe::Trace(u"DoSucheKette", u"mutSync unlock"), kTraceLock);
    if (obtained) args.mutSync->Unlock();
  }
  // WPARAM is unsigned, so a count of -1 would arrive as a huge number; negative counts are sent
  // as 0.
  if (args.window) zui::postAppMessage(args.window, args.message, static_cast<WPARAM>(count < 0 ? 0 : count), 0);
  return 0;
}
