// The event-date session's searches: the run with a template, the re-run on
// a clone, the run of a stored external template, its server session and
// its repair.
#include "middleware/search/RechercheTermin.h"
#include "middleware/results/SucheKinds.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/DisplayCalls.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SessionCalls.h"
#include "middleware/results/SessionSuche.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

HRESULT CRechercheTermin::MakeSuchvorlage(IZavSuchvorlageTermin** suchvorlage) {
  return MakeKindSuchvorlage<CSuchvorlageTermin>(m_pHost, suchvorlage);
}

HRESULT CRechercheTermin::DoDisplay(IZavSuchvorlageTermin* suchvorlage, USHORT* errorPos, IZavDisplay** display) {
  zav::wire::_CSuchvorlageTermin record{};
  auto* vorlage = dynamic_cast<CSuchvorlageTermin*>(suchvorlage);
  return RunDisplay(TerminDisplayCall(vorlage, record), suchvorlage != nullptr, errorPos, display);
}

HRESULT CRechercheTermin::DoSuche(IZavSuchvorlageTermin* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                                  RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                                  IZavSuche** suche) {
  if (suche) *suche = nullptr;
  // The server session of this one is spent on its first search.
  if (m_pSuche || m_SearchRan || m_KostenstelleChanged) {
    if (!suche) return S_OK;
    return RunOnNewClone(*this, 0, suche, [&](CRechercheTermin& clone) {
      return clone.DoSuche(vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche);
    });
  }
  return Run(vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche);
}

HRESULT CRechercheTermin::Run(IZavSuchvorlageTermin* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                              RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                              IZavSuche** suche) {
  m_KeepSuchbegriff = m_KeepSuchbegriffRequested;
  if (!m_pHost) return NoHostResult();
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  try {
    const COperationScope operation(connection);
    auto* source = dynamic_cast<CSuchvorlageTermin*>(vorlage);
    if (!source || !suche) throw pre_exception();
    CCallArena arena;
    const TemplateSession session = templates.Session();
    zav::wire::_CSuchvorlageTermin record{};
    if (!SuchvorlageTerminToWire(source, &record, arena, session.sessionPrefix, session.syntax, true))
      ReportString(templates, 316, StopOp);
    connection.m_SearchInProgress = m_RechercheId;
    DWORD count = 0;
    USHORT position = 0;
    CString suggestedQuery;
    CReplyPeriod period;
    const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* range = nullptr;
      char16_t* suggested = nullptr;
      const int called = zav::trace::Traced_r_DoRechercheTermin(
          target, client, session.sessionId, m_RechercheId, static_cast<WORD>(rechercheTyp), 0, u"", &record,
          static_cast<WORD>(sortType), u"", 0, 1, &count, &range, &suggested, &position, error);
      if (suggested) suggestedQuery = CString(suggested);
      period.Take(range);
      return called;
    });
    connection.m_SearchInProgress = 0;
    if (errorPos) *errorPos = position;
    if (!connection.CheckError(rc, &status, 351, true, None, calledByMainThread != 0)) return S_OK;
    if (RunCancelled(templates, connection)) return S_OK;
    if (!suggestedQuery.IsEmpty()) source->m_SuggestedQuery = suggestedQuery;
    CComPtr<CComObject<CSuchvorlageTermin>> copy;
    if (FAILED(zav::com::MakeObject(copy))) {
      ReportString(templates, 319, StopOp);
      return S_OK;
    }
    source->LoadCompletely();
    source->CopyValuesTo(*copy);
    AddSuchergebnis(copy->Self(), ClampHitCount(count));
    CComPtr<CComObject<CSucheTermin>> result;
    if (FAILED(zav::com::MakeObject(result))) {
      ReportString(templates, 321, StopOp);
      return S_OK;
    }
    AdoptResult(*result);
    HandOutResult(*result, copy->Self(), count, wantVorschau, sortType, period.Get(), suche);
  } catch (const rpc_exception&) {
    if (suche) *suche = nullptr;
  }
  return S_OK;
}

HRESULT CRechercheTermin::DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                                       RechercheTyp, LONG calledByMainThread, USHORT*, IZavSuche** suche) {
  return RunExtSV<CSucheTermin>(extSuchvorlageId, wantVorschau, sortType, calledByMainThread, suche);
}

USHORT CRechercheTermin::CreateServerRecherche(int) {
  const ServerRechercheCall call =
      CreateServerRechercheCall(m_pHost, m_Kostenstelle, 351, &zav::trace::Traced_r_CreateRechercheTermin);
  return call.judged ? call.id : 0;
}

HRESULT CRechercheTermin::Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheTermin>>& clone) {
  return CloneAs(rechercheId, clone);
}

HRESULT CRechercheTermin::MakeCrossRecherche(USHORT, IZavRecherche** out) { return out ? S_OK : E_POINTER; }
