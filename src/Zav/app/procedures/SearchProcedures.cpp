/*
 * Runs two middleware searches and a query expansion on worker threads. The start barrier is
 * passed first; then, inside the guard, the arguments are checked and the middleware fills a local
 * pointer, so only a successful result reaches the caller's slot. The return value is 0 either
 * way: a failure shows as an emptied slot and a trace line.
 */
#include "app/procedures/SearchProcedures.h"

#include "app/procedures/ProcedureFrame.h"
#include "platform/Semaphore.h"

namespace {

using zav::com::Check;
using procframe::RunGuarded;
using procframe::StoreAndPreload;
using procframe::Trace;

} // namespace

void PassStartBarrier(CSemaphore* barrier, const char16_t* procedure) {
  if (!barrier) return;
  WriteTraceLog(Trace(procedure, u"lock"), kTraceLock);
  if (!barrier->Lock()) return; // nothing obtained, nothing to give back
  WriteTraceLog(Trace(procedure, u"unlock"), kTraceLock);
  barrier->Unlock();
}

DWORD DoSucheAgentur(const AgenturSearchArgs& args, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"DoSucheAgentur");
  RunGuarded(u"DoSucheAgentur", args.slot, [&] {
    // A missing argument takes the path of a failed call: Check raises, RunGuarded logs E_POINTER
    // and empties the slot if there is one.
    if (!args.connection || !args.recherche || !args.slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    Check(args.recherche->DoSuche(args.vorlage, args.preview, args.sort, RTNormal, 0, &errorPos, &found));
    StoreAndPreload(args.slot, found, args.preloadLast, false, args.connection);
  });
  return 0;
}

DWORD DoSucheExtSV(const ExtSVSearchArgs& args, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"DoSucheExtSV");
  RunGuarded(u"DoSucheExtSV", args.slot, [&] {
    if (!args.connection || !args.recherche || !args.slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    Check(args.recherche->DoSucheExtSV(CComBSTR(args.templateId), args.preview, args.sort, RTNormal, 0, &errorPos,
                                       &found));
    StoreAndPreload(args.slot, found, args.preloadLast, false, args.connection);
  });
  return 0;
}

DWORD GetQueryExpand(const QueryExpandArgs& args, CSemaphore* barrier) {
  PassStartBarrier(barrier, u"GetQueryExpand");
  RunGuarded(u"GetQueryExpand", args.slot, [&] {
    if (!args.connection || !args.slot) Check(E_POINTER);
    CComPtr<IZavQueryExpanded> expanded;
    Check(args.connection->get_m_QueryExpand(CComBSTR(args.query), &expanded));
    *args.slot = expanded;
  });
  WriteTraceLog(Trace(u"GetQueryExpand", u"PostMessage"), kTraceLock);
  // By now the slot is filled or emptied for good, so the window can read it as soon as the
  // message arrives.
  procframe::PostCompletion(args.window, args.command);
  return 0;
}
