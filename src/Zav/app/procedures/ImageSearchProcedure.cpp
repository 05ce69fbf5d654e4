// The picture similarity search of a result list, run for the similar- and
// nearby-documents dialogs.
#include "app/procedures/ProcedureFrame.h"
#include "app/procedures/SearchProcedures.h"

DWORD DoSucheImage(const ImageSearchArgs& args, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"DoSucheImage");
  procframe::RunGuarded(u"DoSucheImage", args.slot, [&] {
    if (!args.suche || !args.slot) zav::com::Check(E_POINTER);
    CComPtr<IZavSuche> found;
    // An attachment index out of range is a plain code, no failure: the slot stays empty.
    zav::com::Check(
        args.suche->DoSucheImage(args.source, args.anhangIndex, args.vorlage, args.parallel ? 1 : 0, &found));
    procframe::StoreAndPreload(args.slot, found, args.preloadLast, args.parallel);
  });
  if (args.parallel) procframe::PostCompletion(args.window, args.command);
  return 0;
}
