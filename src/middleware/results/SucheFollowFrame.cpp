// The frame every follow-up search of a list shares after its server search
// answered (the child over a clone of the session, handed out and listed for
// the poller), and the chain search of a hit.
#include "middleware/results/FollowUpParts.h"
#include "middleware/results/Suche.h"

#include "middleware/connection/OperationScope.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchSessionHost.h"

CSucheCore* CSucheCore::HandOutFollowUpChild(CRechercheCore& parent, USHORT newId, SuchType suchtyp,
                                             IZavSuchvorlage* vorlage, DWORD count,
                                             const zav::wire::_CSuchzeit* period, IZavSuche** out) {
  CComPtr<IZavRecherche> held;
  CRechercheCore* clone = zavnet::FollowUpSession(parent, newId, held);
  if (!clone) ReportString(318, StopOp);
  CComPtr<IZavSuche> childRef;
  CSucheCore* child = NewChild();
  childRef.Attach(child);
  if (!clone || !child) return nullptr;
  CRechercheCore& owner = parent.m_pParent ? *parent.m_pParent : parent;
  clone->SetParentRecherche(&owner);
  child->SetSuchtyp(suchtyp);
  clone->HandOutFollowUp(*child, vorlage, count, Vorschau(), Sort(), period, out);
  // Without a template the child keeps the text its parent was described by.
  if (!vorlage) child->SetDescription(Description());
  // Listed, the poller brings the new hits of its server search to the child.
  owner.AdoptIntoList(*clone);
  return child;
}

HRESULT CSucheCore::DoSucheKette(IZavTreffer* treffer, BSTR suchbegriff, KettenTyp kettenTyp,
                                 LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  return RunFollowUp<rpc_exception>(suche, [&](const Binding& binding, CRechercheCore* parent, ISearchSessionHost* host,
                                               CConnection& connection, ITemplateHost& templates) -> HRESULT {
    const CString term = zavnet::View(suchbegriff);
    const COperationScope operation(connection);
    InitAblage();
    // A hit of another list (or none) goes as -1: the server decides.
    const LONG index = treffer ? FindTrefferIndex(treffer) : -1;
    const TemplateSession call = templates.Session();
    WORD chain = 0;
    DWORD count = 0;
    CReplyPeriod period;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* range = nullptr;
      const int called = zav::trace::Traced_r_DoRechercheKette(
          target, client, call.sessionId, binding.rechercheId, static_cast<DWORD>(index),
          static_cast<WORD>(kettenTyp), term.c_str(), 0, 1, &chain, &count, &range, error);
      period.Take(range);
      return called;
    });
    if (!connection.CheckError(rc, &status, 222, true, None, calledByMainThread != 0)) return S_OK;
    host->CrossQuellen(parent->SucheKostenstelle());
    const CComPtr<IZavSuchvorlage> vorlage = zavnet::FollowUpTemplate(Suchvorlage(), period.Get());
    HandOutFollowUpChild(*parent, chain, SuchType::Kette, vorlage, count, period.Get(), suche);
    return S_OK;
  });
}
