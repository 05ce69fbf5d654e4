// The event-date session's searches: the run with a template, the re-run on
// a clone, the run of a stored external template, its server session and
// its repair.
#include "middleware/search/RechercheTermin.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SessionCalls.h"
#include "middleware/search/SessionSuche.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

HRESULT CRechercheTermin::MakeSuchvorlage(IZavSuchvorlageTermin** suchvorlage) {
  if (!suchvorlage) return E_POINTER;
  *suchvorlage = nullptr;
  auto made = ::MakeSuchvorlage<CSuchvorlageTermin>(m_pHost ? &m_pHost->Templates() : nullptr);
  if (!made) return E_OUTOFMEMORY;
  *suchvorlage = made.get();
  made->AddRef();
  return S_OK;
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
  if (!m_pHost) return S_OK;
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  bool begun = false;
  try {
    connection.BeginOperation(false);
    begun = true;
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
    int rc = 0;
    RpcErrorStatus status;
    CString suggestedQuery;
    CReplyPeriod period;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CSuchzeit* range = nullptr;
      char16_t* suggested = nullptr;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_DoRechercheTermin(templates.Trace(), templates.RecheClient(), session.sessionId,
                                                  m_RechercheId, static_cast<WORD>(rechercheTyp), 0, u"", &record,
                                                  static_cast<WORD>(sortType), u"", 0, 1, &count, &range,
                                                  &suggested, &position, &error);
      status = PlainErrorStatus(error);
      if (suggested) suggestedQuery = CString(suggested);
      period.Take(range);
    }
    connection.m_SearchInProgress = 0;
    if (errorPos) *errorPos = position;
    if (!connection.CheckError(rc, &status, 351, true, None, calledByMainThread != 0)) {
      connection.EndOperation();
      return S_OK;
    }
    if (connection.m_Canceled) {
      ReportString(templates, 350, Abort);
      connection.EndOperation();
      return S_OK;
    }
    if (!suggestedQuery.IsEmpty()) source->m_SuggestedQuery = suggestedQuery;
    CComPtr<CComObject<CSuchvorlageTermin>> copy;
    if (FAILED(zav::com::MakeObject(copy))) {
      ReportString(templates, 319, StopOp);
      connection.EndOperation();
      return S_OK;
    }
    source->LoadCompletely();
    source->CopyValuesTo(*copy);
    AddSuchergebnis(copy->Self(), ClampHitCount(count));
    CComPtr<CComObject<CSucheAgentur>> result;
    if (FAILED(zav::com::MakeObject(result))) {
      ReportString(templates, 321, StopOp);
      connection.EndOperation();
      return S_OK;
    }
    AdoptResult(*result);
    HandOutResult(*result, copy->Self(), count, wantVorschau, sortType, period.Get(), suche);
  } catch (const rpc_exception&) {
    if (suche) *suche = nullptr;
  }
  if (begun) connection.EndOperation();
  return S_OK;
}

HRESULT CRechercheTermin::DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                                       RechercheTyp, LONG calledByMainThread, USHORT*, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  const CString extId = zavnet::View(extSuchvorlageId);
  m_KeepSuchbegriff = m_KeepSuchbegriffRequested;
  if (!m_pHost) return S_OK;
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  bool begun = false, listLocked = false;
  CComPtr<CComObject<CSucheAgentur>> result;
  try {
    connection.BeginOperation(false);
    begun = true;
    m_PollingInterval = m_pHost->PollingIntervalSetting();
    connection.m_SearchInProgress = m_RechercheId;
    listLocked = connection.m_PollEventList.LockList(&connection.m_Log);
    const TemplateSession session = templates.Session();
    DWORD count = 0;
    USHORT interval = m_PollingInterval;
    int rc = 0;
    RpcErrorStatus status;
    CReplyPeriod period;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CSuchzeit* range = nullptr;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_DoRechercheExtSV(templates.Trace(), templates.RecheClient(), session.sessionId,
                                                 m_RechercheId, extId.c_str(), session.userName.c_str(),
                                                 static_cast<WORD>(sortType), u"", 0, 1, &count, &range, &interval,
                                                 &error);
      status = PlainErrorStatus(error);
      period.Take(range);
    }
    m_PollingInterval = interval;
    if (connection.CheckError(rc, &status, 514, true, None, calledByMainThread != 0)) {
      if (connection.m_Canceled) {
        ReportString(templates, 350, Abort);
      } else {
        SchedulePolling(false);
        if (FAILED(zav::com::MakeObject(result))) {
          ReportString(templates, 515, StopOp);
        } else {
          AdoptResult(*result);
          HandOutResult(*result, nullptr, count, wantVorschau, sortType, period.Get(), suche);
          // The stored template becomes the search's template, loaded from the
          // server; its load's outcome is not judged.
          if (!result->Suchvorlage()) {
            CComPtr<IZavSuchvorlage> stored;
            MakeExtSuchvorlage(stored, extId);
            if (stored) result->SetSuchvorlage(stored);
          }
        }
      }
    }
  } catch (const rpc_exception&) {
    if (result) ForgetSuche(result.get());
    if (*suche) (*suche)->Release();
    *suche = nullptr;
  }
  if (begun) connection.EndOperation();
  if (listLocked) connection.m_PollEventList.UnlockList(&connection.m_Log);
  return S_OK;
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

bool CRechercheTermin::Repair(bool permitted, const RepairNotice& inform) {
  if (!permitted || !m_pHost) return false;
  if (inform) inform(0, 512);
  m_RechercheId = CreateServerRecherche(0);
  m_OnServer = m_RechercheId != 0;
  if (inform) inform(100, 513);
  return m_RechercheId != 0;
}
