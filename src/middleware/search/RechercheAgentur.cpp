// The agency session's searches: the run on the server, the re-run on a
// clone and the server session it creates.
#include "middleware/search/RechercheAgentur.h"
#include "middleware/results/SucheKinds.h"
#include "middleware/search/SessionCalls.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/DisplayCalls.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/templates/CallArena.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

HRESULT CRechercheAgentur::MakeSuchvorlage(IZavSuchvorlageAgentur** suchvorlage) {
  if (!suchvorlage) return E_POINTER;
  *suchvorlage = nullptr;
  CComPtr<IZavSuchvorlage> made;
  if (FAILED(CRechercheCore::MakeSuchvorlage(made))) return E_FAIL;
  *suchvorlage = static_cast<CSuchvorlageAgentur*>(CoreOf(made));
  (*suchvorlage)->AddRef();
  return S_OK;
}

HRESULT CRechercheAgentur::DoDisplay(IZavSuchvorlageAgentur* suchvorlage, USHORT* errorPos, IZavDisplay** display) {
  zav::wire::_CSuchvorlageAgentur record{};
  auto* vorlage = dynamic_cast<CSuchvorlageAgentur*>(suchvorlage);
  return RunDisplay(AgenturDisplayCall(vorlage, record), suchvorlage != nullptr, errorPos, display);
}

HRESULT CRechercheAgentur::get_m_MetaressortGruppenName(BSTR* pVal) { return zavnet::Out(pVal, m_MetaressortGruppenName); }

HRESULT CRechercheAgentur::get_m_ServiceMeldungGruppenName(BSTR* pVal) {
  return zavnet::Out(pVal, m_ServiceMeldungGruppenName);
}

void CRechercheAgentur::SetGruppenNamen(const CString& metaressort, const CString& serviceMeldung) {
  m_MetaressortGruppenName = metaressort;
  m_ServiceMeldungGruppenName = serviceMeldung;
}

HRESULT CRechercheAgentur::DoSuche(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                                   RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                                   IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  // The server session of this one is spent on its first search.
  if (m_pSuche || m_SearchRan || m_KostenstelleChanged)
    return RunOnClone(vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche);
  return Run(vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche);
}

// A stored template runs in this session whatever its state, and records no result template.
HRESULT CRechercheAgentur::DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                                       RechercheTyp, LONG calledByMainThread, USHORT*, IZavSuche** suche) {
  return RunExtSV<CSucheAgentur>(extSuchvorlageId, wantVorschau, sortType, calledByMainThread, suche);
}

HRESULT CRechercheAgentur::RunOnClone(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau,
                                      SortCriteria sortType, RechercheTyp rechercheTyp, LONG calledByMainThread,
                                      USHORT* errorPos, IZavSuche** suche) {
  return RunOnNewClone(*this, 0, suche, [&](CRechercheAgentur& clone) {
    return clone.DoSuche(vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche);
  });
}

HRESULT CRechercheAgentur::Run(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                               RechercheTyp rechercheTyp, LONG, USHORT* errorPos, IZavSuche** suche) {
  m_KeepSuchbegriff = m_KeepSuchbegriffRequested;
  if (!m_pHost) return NoHostResult();
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  try {
    const COperationScope operation(connection);
    auto* source = dynamic_cast<CSuchvorlageAgentur*>(vorlage);
    if (!source) throw pre_exception();
    CCallArena arena;
    const TemplateSession session = templates.Session();
    zav::wire::_CSuchvorlageAgentur record{};
    if (!SuchvorlageAgenturToWire(source, &record, arena, session.sessionPrefix, session.syntax, true))
      ReportString(templates, 316, StopOp);
    m_PollingInterval = m_pHost->PollingIntervalSetting();
    connection.m_SearchInProgress = m_RechercheId;
    const CPollListScope listLock(connection);
    connection.m_Canceled = 0;

    DWORD count = 0;
    USHORT position = 0;
    USHORT interval = m_PollingInterval;
    CString suggestedQuery;
    CReplyPeriod period;
    const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* range = nullptr;
      char16_t* suggested = nullptr;
      const int called = zav::trace::Traced_r_DoRechercheAgentur(
          target, client, session.sessionId, m_RechercheId, static_cast<USHORT>(rechercheTyp), 0, u"", &record,
          static_cast<USHORT>(sortType), u"", 0, 1, &count, &range, &suggested, &position, &interval, error);
      if (suggested) suggestedQuery = CString(suggested);
      period.Take(range);
      return called;
    });
    if (errorPos) *errorPos = position;
    m_PollingInterval = interval;
    // The connection's error events carry no thread flag here: calledByMainThread changes nothing.
    if (!templates.CheckError(rc, status, 339, None)) return S_OK;
    if (RunCancelled(templates, connection)) return S_OK;
    SchedulePolling(false);
    if (!suggestedQuery.IsEmpty()) source->m_SuggestedQuery = suggestedQuery;
    CComPtr<CComObject<CSucheAgentur>> result;
    if (FAILED(zav::com::MakeObject(result))) {
      ReportString(templates, 301, StopOp);
      return S_OK;
    }
    AdoptResult(*result);
    CComPtr<CComObject<CSuchvorlageAgentur>> copy;
    if (FAILED(zav::com::MakeObject(copy))) {
      ReportString(templates, 319, StopOp);
      return S_OK;
    }
    source->CopyTo(*copy);
    AddSuchergebnis(copy->Self(), ClampHitCount(count));
    HandOutResult(*result, copy->Self(), count, wantVorschau, sortType, period.Get(), suche);
  } catch (const rpc_exception&) {
    ForgetSuche(m_pSuche);
    *suche = nullptr;
  }
  return S_OK;
}

USHORT CRechercheAgentur::CreateServerRecherche(int) {
  const ServerRechercheCall call =
      CreateServerRechercheCall(m_pHost, m_Kostenstelle, 339, &zav::trace::Traced_r_CreateRechercheAgentur);
  if (!call.judged) return 0;
  SetGruppenNamen(m_pHost->MetaressortGruppenName(), m_pHost->ServiceMeldungGruppenName());
  return call.id;
}

HRESULT CRechercheAgentur::Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheAgentur>>& clone) {
  return CloneAs(rechercheId, clone);
}
