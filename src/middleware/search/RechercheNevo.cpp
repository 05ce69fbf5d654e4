// The monitoring session: its storage record, its searches (the first one
// in the session, every later one on a clone), the storage's initialisation
// on the server, its cross session on the server and its end.
#include "middleware/search/RechercheNevo.h"
#include "middleware/results/SucheMergeNevo.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/CrossFollowUp.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchInProgress.h"
#include "middleware/search/SessionCalls.h"
#include "middleware/sources/Quelle.h"
#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateHost.h"

void CRechercheNevo::Init(const NevoAblageRecord& record) {
  {
    const std::lock_guard lock(m_AblageMutex);
    m_AblageInitialised = record.initialised;
  }
  m_FilterCount = record.filterCount;
  m_LoadUserTasks = record.loadUserTasks;
  RechercheInit init;
  init.rechercheList = record.ownerList;
  init.rechercheId = record.rechercheId;
  init.host = record.host;
  CRechercheCore::Init(init);
  m_AblageTyp = record.ablageTyp;
  m_AblageKind = record.ablageKind;
  m_Name = record.name;
  if (!record.createList) return;
  CComPtr<CComObject<CSucheMergeNevo>> list;
  if (FAILED(zav::com::MakeObject(list))) {
    if (m_pHost) ReportString(m_pHost->Templates(), 430, StopOp);
    return;
  }
  SetList(list.get(), true);
  list->InitMerge(this, nullptr, record.anzahl, Vorschau, Time, record.initialised, true, true, record.loadUserTasks,
                  true);
}

CComPtr<IZavQuelle> CRechercheNevo::FindQuelle(const CString& kuerzel) const {
  if (CComPtr<IZavQuelle> own = CRechercheCore::FindQuelle(kuerzel)) return own;
  if (kuerzel.IsEmpty() || ListsGone() || !m_pHost) return {};
  // The station's catalogue is the main connection's: its host looks the code
  // up there under the lock a sign-out on another thread empties it under,
  // in the feed's own case too.
  return m_pHost->Templates().FindQuelleByKuerzel(kuerzel);
}

LONG CRechercheNevo::NevoFolderIndex() {
  if (!IsNevoFolder()) return -1;
  if (m_AblageKind != kOtherAblage) return m_AblageKind;
  if (const LONG own = OwnIndex(); own >= 0) return own;
  return m_pOrigin ? m_pOrigin->NevoFolderIndex() : -1;
}

void CRechercheNevo::SetList(CSucheCore* list, bool held) {
  SetSuche(list, list);
  m_ListRef = held && list ? static_cast<IZavSuche*>(list) : nullptr;
}

void CRechercheNevo::ReleaseSuche() {
  CComPtr<IZavSuche> held = std::move(m_ListRef);
  SetList(nullptr, false);
  // The held list goes with no lock taken: it takes itself out of this session.
}

void CRechercheNevo::LeaveConnection() {
  const CComPtr<IZavSuche> list(MergedList());
  ReleaseSuche();
  if (CSucheCore* held = SucheOf(list)) held->ClearRecherche();
  m_pHost = nullptr;
}

LONG CRechercheNevo::RechercheIdAt(LONG index) const {
  if (!m_pHost || !m_pRechercheList || index < 0 || static_cast<size_t>(index) >= m_pRechercheList->size())
    return -1;
  const auto& entry = (*m_pRechercheList)[static_cast<size_t>(index)];
  return entry ? entry->SessionRechercheId() : -1;
}

LONG CRechercheNevo::OwnIndex() const {
  if (!m_pHost || !m_pHost->IsNevoConnection() || !m_pRechercheList) return -1;
  for (size_t i = 0; i < m_pRechercheList->size(); ++i)
    if ((*m_pRechercheList)[i].p == static_cast<const IZavSessionNode*>(this)) return static_cast<LONG>(i);
  return -1;
}

bool CRechercheNevo::IsSameOrOrigin(LONG index) const {
  const LONG own = OwnIndex();
  if (own >= 0 && index == own) return true;
  return m_pOrigin && m_pOrigin->IsSameOrOrigin(index);
}

HRESULT CRechercheNevo::get_m_Name(BSTR* val) { return zavnet::Out(val, m_Name); }

HRESULT CRechercheNevo::get_m_Suche(IZavSuche** val) {
  if (!val) return E_INVALIDARG;
  *val = MergedList();
  if (*val) (*val)->AddRef();
  return S_OK;
}

HRESULT CRechercheNevo::get_m_FilterCount(ULONG* val) { return zavnet::Out(val, m_FilterCount); }

CString CRechercheNevo::SetName(const CString& name) {
  CString old = m_Name;
  m_Name = name;
  return old;
}

void CRechercheNevo::SetOrigin(CRechercheNevo* origin) {
  m_OriginRef = origin ? origin->Self() : nullptr;
  m_pOrigin = origin;
}

HRESULT CRechercheNevo::DoSucheNevo(BSTR suchbegriff, SHORT category, LONG stemming, SortCriteria sortType,
                                    RechercheTyp rechercheTyp, LONG displayZorbTasks, LONG fetchUserTasks,
                                    LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche) {
  if (!suche) return E_INVALIDARG;
  *suche = nullptr;
  if (!m_pSuche)
    return Run(zavnet::View(suchbegriff), category, stemming, sortType, displayZorbTasks, fetchUserTasks,
               calledByMainThread, errorPos, suche);
  // The session keeps its list; a clone under the same id runs the new search.
  CRechercheNevo* origin = this;
  return RunOnNewClone(
      *this, 0, suche,
      [&](CRechercheNevo& clone) {
        const HRESULT hr = clone.DoSucheNevo(suchbegriff, category, stemming, sortType, rechercheTyp,
                                             displayZorbTasks, fetchUserTasks, calledByMainThread, errorPos, suche);
        clone.SetOrigin(origin);
        return hr;
      },
      false);
}

HRESULT CRechercheNevo::Run(const CString& term, SHORT category, LONG stemming, SortCriteria sortType,
                            LONG displayZorbTasks, LONG fetchUserTasks, LONG calledByMainThread, USHORT* errorPos,
                            IZavSuche** suche) {
  if (!m_pHost) return E_FAIL;
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  // A call from a worker thread runs outside the connection's operations, on
  // the connection's client for calls from other threads.
  const bool foreground = calledByMainThread != 0;
  try {
    const COperationScope operation(connection, foreground);
    // A storage the server did not initialise is not searched (the failure was
    // shown): initialised later, under the search's id, it would hand the
    // search's list the whole storage.
    if (!InitAblage(false)) return S_OK;
    // Named to a Cancel until the run ends.
    const CSearchInProgress named(connection, m_RechercheId);
    const TemplateSession session = templates.Session();
    USHORT newId = 0, position = 0, interval = m_PollingInterval;
    DWORD count = 0;
    CReplyPeriod period;
    HeldClient held = foreground ? HoldMainClient(templates) : HoldOtherThreadsClient(*m_pHost);
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* range = nullptr;
      const int called = zav::trace::Traced_r_DoRechercheNevo(
          target, client, session.sessionId, m_RechercheId, category, term.c_str(),
          static_cast<WORD>(stemming != 0 ? 1 : 0), static_cast<WORD>(sortType), u"", 0, 1, &newId, &count, &range,
          &position, &interval, error);
      period.Take(range);
      return called;
    });
    if (errorPos) *errorPos = position;
    if (!connection.CheckError(rc, &status, 421, true, None, foreground)) return S_OK;
    m_PollingInterval = interval;
    m_RechercheId = newId;
    if (RunCancelled(templates, connection)) return S_OK;
    CComPtr<CComObject<CSuchvorlageCross>> vorlage;
    if (FAILED(zav::com::MakeObject(vorlage))) {
      ReportString(templates, 331, StopOp);
      return S_OK;
    }
    // The result's template is complete as it is: it never loads from the server.
    vorlage->MarkLoaded();
    AddSuchergebnis(vorlage->Self(), ClampHitCount(count));
    CComPtr<CComObject<CSucheMergeNevo>> list;
    if (FAILED(zav::com::MakeObject(list))) {
      ReportString(templates, 430, StopOp);
      return S_OK;
    }
    // The session's list at once, so that initialising the storage hands it the count.
    // The creation's reference goes to the caller; the session keeps a pointer.
    SetList(list.get(), false);
    list->InitMerge(this, vorlage->Self(), ClampHitCount(count), Vorschau, sortType, true, true,
                    displayZorbTasks != 0, fetchUserTasks != 0, true);
    list->SetTrefferPeriode(period.Get());
    *suche = static_cast<IZavSuche*>(list.get());
    list->AddRef();
  } catch (const pre_exception&) {
    return E_FAIL;
  } catch (const rpc_exception&) {
    *suche = nullptr;
  }
  return S_OK;
}

bool CRechercheNevo::AblageInitialised() const {
  const std::lock_guard lock(m_AblageMutex);
  return m_AblageInitialised;
}

std::optional<bool> CRechercheNevo::AblageInitBusy(bool force) {
  // The running call does what a forced one asks, once more when it is through.
  if (force) {
    m_AblageAgain = true;
    return m_AblageInitialised;
  }
  // Its own thread again (its error report or list reading the folder) would wait for itself.
  if (m_AblageOwner == std::this_thread::get_id()) return m_AblageInitialised;
  // The poller holds its event list's lock, which the running call may need:
  // it goes on, and the folder's next read asks again.
  if (m_pHost && m_pHost->Connection().m_PollerThreadId.load() == GetCurrentThreadId()) return m_AblageInitialised;
  return std::nullopt;
}

bool CRechercheNevo::InitAblage(bool force) {
  {
    std::unique_lock lock(m_AblageMutex);
    if (m_AblageInitialised && !force) return true;
    if (!m_pHost || (m_AblageTyp != kUserAblage && m_AblageTyp != kNevoAblage)) return m_AblageInitialised;
    if (m_AblageInFlight) {
      if (const std::optional<bool> answer = AblageInitBusy(force)) return *answer;
      // No lock is held while waiting: the running call takes whatever it needs.
      m_AblageSettled.wait(lock, [this] { return !m_AblageInFlight; });
      return m_AblageInitialised;
    }
    m_AblageInFlight = true;
    m_AblageOwner = std::this_thread::get_id();
  }
  // Whatever way the run ends, the waiting callers are let go.
  struct Settle {
    CRechercheNevo& self;
    ~Settle() {
      {
        const std::lock_guard lock(self.m_AblageMutex);
        // Ended already unless the run threw; a later run is another thread's.
        if (self.m_AblageInFlight && self.m_AblageOwner == std::this_thread::get_id()) self.EndAblageInit();
      }
      self.m_AblageSettled.notify_all();
    }
  } settle{*this};
  for (;;) {
    RunAblageInit();
    const std::lock_guard lock(m_AblageMutex);
    // Ended under the same lock a forced caller takes, so that no request to go again is lost.
    if (!m_AblageAgain) {
      EndAblageInit();
      return m_AblageInitialised;
    }
    m_AblageAgain = false;
  }
}

void CRechercheNevo::EndAblageInit() {
  m_AblageInFlight = false;
  m_AblageAgain = false;
  m_AblageOwner = {};
}

void CRechercheNevo::RunAblageInit() {
  try {
    ITemplateHost& templates = m_pHost->Templates();
    CConnection& connection = m_pHost->Connection();
    const TemplateSession session = templates.Session();
    const bool user = m_AblageTyp == kUserAblage;
    const char16_t* name = user ? u"r_InitUserAblage" : u"r_InitNevoAblage";
    const std::u16string endText = std::u16string(name) + u"\n";
    // The poller reads its lists on a research client of its own.
    const bool poller = connection.m_PollerThreadId.load() == GetCurrentThreadId();
    HeldClient held = poller ? HoldResearchClient(*m_pHost, 4, RpcClientPoller) : HoldMainClient(templates);
    held.target.end = zav::trace::TraceEndWord::StopCapital;
    held.target.endText = endText.c_str();
    DWORD count = 0;
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      const auto procedure = user ? &zav::trace::Traced_r_InitUserAblage : &zav::trace::Traced_r_InitNevoAblage;
      return procedure(target, client, session.sessionId, m_RechercheId, &count, error);
    });
    if (connection.CheckError(rc, &status, user ? 447 : 448, true, None, TRUE)) {
      {
        const std::lock_guard lock(m_AblageMutex);
        m_AblageInitialised = true;
      }
      // The folder's messages counted anew.
      if (CSucheCore* list = MergedList()) list->SetNrOfTreffer(ClampHitCount(count));
    }
  } catch (const rpc_exception&) {
    // Not initialised: the next read tries again.
  }
}

// Mode 1 is a call from another thread, on the connection's client for such calls.
USHORT CRechercheNevo::CreateServerRecherche(int mode) {
  const ServerRechercheCall call =
      CreateServerRechercheCall(m_pHost, m_Kostenstelle, 347, &zav::trace::Traced_r_CreateRechercheCrossRe,
                                u"r_CreateRechercheCrossRe ", mode == 1);
  return call.judged ? call.id : 0;
}

HRESULT CRechercheNevo::MakeCrossRecherche(USHORT rechercheId, IZavRecherche** out) {
  return MakeCrossFollowUp(*this, rechercheId, out);
}

HRESULT CRechercheNevo::Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheNevo>>& clone) {
  if (FAILED(zav::com::MakeObject(clone))) return E_OUTOFMEMORY;
  NevoAblageRecord record;
  record.ownerList = nullptr; // a clone enters the list only when its search gave a list
  record.rechercheId = rechercheId;
  record.name = m_Name;
  ISessionSuche* suche = m_pSuche.load();
  record.anzahl = suche ? suche->HitCount() : 0;
  record.loadUserTasks = m_LoadUserTasks;
  record.host = m_pHost;
  record.createList = false;
  record.ablageTyp = m_AblageTyp;
  record.initialised = AblageInitialised();
  clone->Init(record);
  clone->m_AblageKind = m_AblageKind;
  return S_OK;
}

void CRechercheNevo::FinalRelease() {
  // A clone's searches moved its origin's storage on the server: it is
  // initialised again, while there is a session to do it in.
  if (m_pOrigin && m_pHost && m_pHost->Connection().m_Connected && m_pHost->Templates().Session().sessionId)
    m_pOrigin->InitAblage(true);
  m_pOrigin = nullptr;
  m_OriginRef.Release();
  ReleaseSuche();
  CRecherche<IZavRechercheNevo>::FinalRelease();
}
