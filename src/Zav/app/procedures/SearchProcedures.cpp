#include "app/procedures/SearchProcedures.h"

#include "app/procedures/ProcedureFrame.h"
#include "app/procedures/ThreadItems.h"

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

DWORD DoSucheAgentur(void* block) {
  CThreadItems items(block);
  auto* connection = items.Next<IZavConnection*>();
  auto* recherche = items.Next<IZavRechercheAgentur*>();
  auto* vorlage = items.Next<IZavSuchvorlageAgentur*>();
  const auto preview = items.Next<VorschauType>();
  const auto sort = items.Next<SortCriteria>();
  const bool preloadLast = items.Next<LONG>() != 0;
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), u"DoSucheAgentur");
  RunGuarded(u"DoSucheAgentur", slot, [&] {
    if (!connection || !recherche || !slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    Check(recherche->DoSuche(vorlage, preview, sort, RTNormal, 0, &errorPos, &found));
    StoreAndPreload(slot, found, preloadLast, false, connection);
  });
  return 0;
}

DWORD DoSucheExtSV(void* block) {
  CThreadItems items(block);
  auto* connection = items.Next<IZavConnection*>();
  auto* recherche = items.Next<IZavRecherche*>();
  const auto preview = items.Next<VorschauType>();
  const auto sort = items.Next<SortCriteria>();
  const auto* idText = items.Next<const char16_t*>();
  const CString templateId(idText ? idText : u""); // the caller's text lives only until here
  const bool preloadLast = items.Next<LONG>() != 0;
  auto* slot = items.Next<CComPtr<IZavSuche>*>();
  PassStartBarrier(items.Barrier(), u"DoSucheExtSV");
  RunGuarded(u"DoSucheExtSV", slot, [&] {
    if (!connection || !recherche || !slot) Check(E_POINTER);
    CComPtr<IZavSuche> found;
    USHORT errorPos = 0;
    Check(recherche->DoSucheExtSV(CComBSTR(templateId), preview, sort, RTNormal, 0, &errorPos, &found));
    StoreAndPreload(slot, found, preloadLast, false, connection);
  });
  return 0;
}

DWORD GetQueryExpand(void* block) {
  CThreadItems items(block);
  auto* connection = items.Next<IZavConnection*>();
  const auto* queryText = items.Next<const char16_t*>();
  const CString query(queryText ? queryText : u"");
  const auto window = items.Next<HWND>();
  const auto command = items.Next<UINT>();
  auto* slot = items.Next<CComPtr<IZavQueryExpanded>*>();
  PassStartBarrier(items.Barrier(), u"GetQueryExpand");
  RunGuarded(u"GetQueryExpand", slot, [&] {
    if (!connection || !slot) Check(E_POINTER);
    CComPtr<IZavQueryExpanded> expanded;
    Check(connection->get_m_QueryExpand(CComBSTR(query), &expanded));
    *slot = expanded;
  });
  WriteTraceLog(Trace(u"GetQueryExpand", u"PostMessage"), kTraceLock);
  procframe::PostCompletion(window, command);
  return 0;
}
