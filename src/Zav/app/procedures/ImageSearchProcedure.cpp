// The picture similarity search of a result list, run for the similar- and
// nearby-documents dialogs.
#include "app/procedures/ProcedureFrame.h"
#include "app/procedures/SearchProcedures.h"
#include "app/procedures/ThreadItems.h"

DWORD DoSucheImage(void* block) {
  CThreadItems items(block);
  auto* suche = items.Next<IZavSuche*>();
  auto* vorlage = items.Next<IZavSuchvorlageCross*>();
  auto* source = items.Next<IZavTreffer*>();
  const auto anhangIndex = items.Next<LONG>();
  const bool preloadLast = items.Next<LONG>() != 0;
  const bool parallel = items.Next<LONG>() != 0;
  const auto window = items.Next<HWND>();
  const auto command = items.Next<UINT>();
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), u"DoSucheImage");
  procframe::RunGuarded(u"DoSucheImage", slot, [&] {
    if (!suche || !slot) zav::com::Check(E_POINTER);
    CComPtr<IZavSuche> found;
    // An attachment index out of range is a plain code, no failure: the slot stays empty.
    zav::com::Check(suche->DoSucheImage(source, anhangIndex, vorlage, parallel ? 1 : 0, &found));
    procframe::StoreAndPreload(slot, found, preloadLast, parallel);
  });
  if (parallel) procframe::PostCompletion(window, command);
  return 0;
}
