// The agency session's searches: the run on the server, the re-run on a
// clone and the server session it creates.
#include "middleware/search/RechercheAgentur.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

HRESULT CRechercheAgentur::MakeSuchvorlage(IZavSuchvorlageAgentur** suchvorlage) {
  if (!suchvorlage) return E_POINTER;
  *suchvorlage = nullptr;
  CComPtr<CComObject<CSuchvorlageAgentur>> made;
  if (FAILED(zav::com::MakeObject(made))) return E_OUTOFMEMORY;
  if (m_pHost) made->InitForUser(&m_pHost->Templates());
  *suchvorlage = made.get();
  made->AddRef();
  return S_OK;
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

HRESULT CRechercheAgentur::RunOnClone(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau,
                                      SortCriteria sortType, RechercheTyp rechercheTyp, LONG calledByMainThread,
                                      USHORT* errorPos, IZavSuche** suche) {
  return RunOnNewClone(*this, 0, suche, [&](CRechercheAgentur& clone) {
    return clone.DoSuche(vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche);
  });
}

HRESULT CRechercheAgentur::Run(IZavSuchvorlageAgentur* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                               RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                               IZavSuche** suche) {
  m_KeepSuchbegriff = m_KeepSuchbegriffRequested;
  if (!m_pHost) return S_OK;
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  CComPtr<CComObject<CSucheAgentur>> result;
  bool begun = false, listLocked = false;
  auto cleanUp = [&] {
    if (begun) connection.EndOperation();
    if (listLocked) connection.m_PollEventList.UnlockList(&connection.m_Log);
  };
  try {
    connection.BeginOperation(false);
    begun = true;
    auto* source = dynamic_cast<CSuchvorlageAgentur*>(vorlage);
    if (!source) throw pre_exception();
    CCallArena arena;
    const TemplateSession session = templates.Session();
    zav::wire::_CSuchvorlageAgentur record{};
    if (!SuchvorlageAgenturToWire(source, &record, arena, session.sessionPrefix, session.syntax, true))
      ReportString(templates, 316, StopOp);
    m_PollingInterval = m_pHost->PollingIntervalSetting();
    connection.m_SearchInProgress = m_RechercheId;
    listLocked = connection.m_PollEventList.LockList(&connection.m_Log);
    connection.m_Canceled = 0;

    DWORD count = 0;
    zav::wire::_CSuchzeit* period = nullptr;
    char16_t* suggested = nullptr;
    USHORT position = 0;
    USHORT interval = m_PollingInterval;
    int rc = 0;
    RpcErrorStatus status;
    CString suggestedQuery;
    zav::wire::_CSuchzeit periodCopy{};
    const zav::wire::_CSuchzeit* keptPeriod = nullptr;
    CCallArena replyArena;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_DoRechercheAgentur(templates.Trace(), templates.RecheClient(), session.sessionId,
                                                   m_RechercheId, static_cast<USHORT>(rechercheTyp), 0, u"", &record,
                                                   static_cast<USHORT>(sortType), u"", 0, 1, &count, &period,
                                                   &suggested, &position, &interval, &error);
      status = PlainErrorStatus(error);
      if (suggested) suggestedQuery = CString(suggested);
      keptPeriod = CopyReplyPeriod(period, replyArena, periodCopy);
    }
    if (errorPos) *errorPos = position;
    m_PollingInterval = interval;
    (void)calledByMainThread; // the connection's error events carry no thread flag here
    if (!templates.CheckError(rc, status, 339, None)) {
      cleanUp();
      return S_OK;
    }
    if (connection.m_Canceled) {
      ReportString(templates, 350, Abort);
      cleanUp();
      return S_OK;
    }
    SchedulePolling(false);
    if (!suggestedQuery.IsEmpty()) source->m_SuggestedQuery = suggestedQuery;
    if (FAILED(zav::com::MakeObject(result))) {
      ReportString(templates, 301, StopOp);
      cleanUp();
      return S_OK;
    }
    AdoptResult(*result);
    CComPtr<CComObject<CSuchvorlageAgentur>> copy;
    if (FAILED(zav::com::MakeObject(copy))) {
      ReportString(templates, 319, StopOp);
      cleanUp();
      return S_OK;
    }
    source->CopyTo(*copy);
    AddSuchergebnis(copy->Self(), ClampHitCount(count));
    HandOutResult(*result, copy->Self(), count, wantVorschau, sortType, keptPeriod, suche);
  } catch (const rpc_exception&) {
    ForgetSuche(m_pSuche);
    *suche = nullptr;
  }
  cleanUp();
  return S_OK;
}

USHORT CRechercheAgentur::CreateServerRecherche(int) {
  if (!m_pHost) return 0;
  try {
    ITemplateHost& templates = m_pHost->Templates();
    const TemplateSession session = templates.Session();
    USHORT id = 0;
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_CreateRechercheAgentur(templates.Trace(), templates.RecheClient(), session.sessionId,
                                                       m_Kostenstelle.c_str(), &id, &error);
      status = PlainErrorStatus(error);
    }
    if (!templates.CheckError(rc, status, 339, None)) return 0;
    SetGruppenNamen(m_pHost->MetaressortGruppenName(), m_pHost->ServiceMeldungGruppenName());
    return id;
  } catch (const std::exception&) {
    return 0;
  }
}

HRESULT CRechercheAgentur::Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheAgentur>>& clone) {
  return CloneAs(rechercheId, clone);
}
