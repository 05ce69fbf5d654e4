// The search procedures of the cross and event-date sessions, the follow-up
// searches of the cross session and the display requests of every kind.
#include "app/procedures/ProcedureFrame.h"
#include "app/procedures/SearchProcedures.h"
#include "app/procedures/ThreadItems.h"
#include "platform/Mutex.h"

namespace {

using zav::com::Check;
using procframe::RunGuarded;
using procframe::StoreAndPreload;

// The owned BSTR item, freed on every way out.
CComBSTR TakeBstr(CThreadItems& items) {
  CComBSTR owned;
  owned.Attach(items.Next<BSTR>());
  return owned;
}

// The caller's text, copied while the caller still keeps it.
CString CopyText(CThreadItems& items) {
  const auto* text = items.Next<const char16_t*>();
  return text ? CString(text) : CString();
}

template <class Recherche, class Vorlage>
DWORD DoTemplateSearch(void* block, const char16_t* procedure) {
  CThreadItems items(block);
  auto* recherche = items.Next<Recherche*>();
  auto* vorlage = items.Next<Vorlage*>();
  const auto preview = items.Next<VorschauType>();
  const auto sort = items.Next<SortCriteria>();
  const bool preloadLast = items.Next<LONG>() != 0;
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), procedure);
  RunGuarded(procedure, slot, [&] {
    if (!recherche || !slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    Check(recherche->DoSuche(vorlage, preview, sort, RTNormal, 0, &errorPos, &found));
    StoreAndPreload(slot, found, preloadLast, false);
  });
  return 0;
}

template <class Recherche, class Vorlage>
DWORD DoTemplateDisplay(void* block, const char16_t* procedure) {
  CThreadItems items(block);
  auto* recherche = items.Next<Recherche*>();
  auto* vorlage = items.Next<Vorlage*>();
  auto* slot = items.Next<CComPtr<IZavDisplay>*>();
  PassStartBarrier(items.Barrier(), procedure);
  RunGuarded(procedure, slot, [&] {
    if (!recherche || !slot) Check(E_POINTER);
    CComPtr<IZavDisplay> display;
    USHORT errorPos = 0;
    Check(recherche->DoDisplay(vorlage, &errorPos, &display));
    *slot = display;
  });
  return 0;
}

} // namespace

DWORD DoSucheCross(void* block) {
  return DoTemplateSearch<IZavRechercheCross, IZavSuchvorlageCross>(block, u"DoSucheCross");
}

DWORD DoSucheTermin(void* block) {
  return DoTemplateSearch<IZavRechercheTermin, IZavSuchvorlageTermin>(block, u"DoSucheTermin");
}

DWORD DoDisplayAgentur(void* block) {
  return DoTemplateDisplay<IZavRechercheAgentur, IZavSuchvorlageAgentur>(block, u"DoDisplayAgentur");
}

DWORD DoDisplayCross(void* block) {
  return DoTemplateDisplay<IZavRechercheCross, IZavSuchvorlageCross>(block, u"DoDisplayCross");
}

DWORD DoDisplayTermin(void* block) {
  return DoTemplateDisplay<IZavRechercheTermin, IZavSuchvorlageTermin>(block, u"DoDisplayTermin");
}

DWORD DoSucheSimilar(void* block) {
  CThreadItems items(block);
  auto* recherche = items.Next<IZavRechercheCross*>();
  auto* vorlage = items.Next<IZavSuchvorlageCross*>();
  const auto preview = items.Next<VorschauType>();
  auto* source = items.Next<IZavTreffer*>();
  const CComBSTR sourceText = TakeBstr(items);
  const bool preloadLast = items.Next<LONG>() != 0;
  const bool parallel = items.Next<LONG>() != 0;
  const auto window = items.Next<HWND>();
  const auto command = items.Next<UINT>();
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), u"DoSucheSimilar");
  RunGuarded(u"DoSucheSimilar", slot, [&] {
    if (!recherche || !slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    Check(recherche->DoSucheSimilar(source, sourceText, vorlage, preview, parallel ? 1 : 0, &found));
    StoreAndPreload(slot, found, preloadLast, parallel);
  });
  if (parallel) procframe::PostCompletion(window, command);
  return 0;
}

DWORD DoSucheSemantic(void* block) {
  CThreadItems items(block);
  auto* recherche = items.Next<IZavRechercheCross*>();
  const auto preview = items.Next<VorschauType>();
  const auto sort = items.Next<SortCriteria>();
  const bool preloadLast = items.Next<LONG>() != 0;
  const CString sourceText = CopyText(items);
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), u"DoSucheSemantic");
  RunGuarded(u"DoSucheSemantic", slot, [&] {
    if (!recherche || !slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    Check(recherche->DoSucheSemantic(CComBSTR(sourceText), preview, sort, 0, &found));
    StoreAndPreload(slot, found, preloadLast, false);
  });
  return 0;
}

DWORD DoSucheTopBegriffe(void* block) {
  CThreadItems items(block);
  auto* recherche = items.Next<IZavRechercheCross*>();
  const auto preview = items.Next<VorschauType>();
  const auto sort = items.Next<SortCriteria>();
  const bool preloadLast = items.Next<LONG>() != 0;
  const CString name = CopyText(items);
  auto* templateSlot = items.Next<CComPtr<IZavSuchvorlageCross>*>();
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), u"DoSucheTopBegriffe");
  RunGuarded(u"DoSucheTopBegriffe", slot, [&] {
    if (!recherche || !slot || !templateSlot) Check(E_POINTER);
    CComPtr<IZavSuchvorlageCross> vorlage;
    CComPtr<IZavSuche> found;
    Check(recherche->DoSucheTopBegriffe(CComBSTR(name), preview, sort, 0, &vorlage, &found));
    *templateSlot = vorlage;
    StoreAndPreload(slot, found, preloadLast, false);
  });
  return 0;
}

DWORD DoSucheKette(void* block) {
  CThreadItems items(block);
  auto* mutSync = items.Next<CMutex*>();
  auto* hit = items.Next<IZavTreffer*>();
  const CComBSTR term = TakeBstr(items);
  const auto kettenTyp = items.Next<KettenTyp>();
  const auto window = items.Next<HWND>();
  const auto message = items.Next<UINT>();
  LONG count = 0;
  if (hit) {
    WriteTraceLog(procframe::Trace(u"DoSucheKette", u"mutSync lock(2000)ms"), kTraceLock);
    const bool obtained = mutSync && mutSync->Lock(2000); // the chain runs either way
    RunGuarded(u"DoSucheKette", static_cast<CComPtr<IUnknown>*>(nullptr), [&] {
      LONG found = 0;
      Check(hit->DoSucheKette(term, kettenTyp, 0, &found));
      count = found; // a failed probe counts 0
    });
    WriteTraceLog(procframe::Trace(u"DoSucheKette", u"mutSync unlock"), kTraceLock);
    if (obtained) mutSync->Unlock();
  }
  if (window) zui::postAppMessage(window, message, static_cast<WPARAM>(count < 0 ? 0 : count), 0);
  return 0;
}
