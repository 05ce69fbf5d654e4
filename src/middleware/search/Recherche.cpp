// What every search session has: its borrowed lists, its result lists,
// the cost centre, and its end on the server and on release.
#include "middleware/search/Recherche.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/results/SucheKinds.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"

#include <mutex>
#include <algorithm>

namespace {

// Hands out one list element with a reference for the caller. An empty entry counts as found: it
// gives null and S_OK.
template <class List, class Out>
HRESULT ElementAt(const List& list, LONG index, Out** out) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return E_FAIL;
  *out = list[static_cast<std::size_t>(index)];
  if (*out) (*out)->AddRef();
  return S_OK;
}

} // namespace

// Null pointers and a zero id leave the member as it was, so Init cannot clear a list or reset the
// id. The cost centre is overwritten even with an empty one, and without marking it changed, so it
// does not spend the server session.
void CRechercheCore::Init(const RechercheInit& init) {
  if (init.rechercheList) m_pRechercheList = init.rechercheList;
  if (init.quellen) m_pQuellen = init.quellen;
  if (init.timesFrom) m_pTimesFrom = init.timesFrom;
  if (init.timesTo) m_pTimesTo = init.timesTo;
  if (init.suchvorlagen) m_pSuchvorlagen = init.suchvorlagen;
  if (init.rechercheId) m_RechercheId = init.rechercheId;
  m_Kostenstelle = init.kostenstelle;
  if (init.host) m_pHost = init.host;
  if (init.thema) m_ppThema = init.thema;
  if (init.favorit) m_pFavoriten = init.favorit;
  if (init.watchThis) m_pWatchThis = init.watchThis;
}

// The second source list has no place in RechercheInit, so a session made from this one starts
// without it.
RechercheInit CRechercheCore::SameLists(USHORT rechercheId) const {
  // A session made from one whose connection went borrows nothing of it.
  if (ListsGone()) return RechercheInit{.rechercheId = rechercheId, .kostenstelle = m_Kostenstelle};
  RechercheInit init{m_pRechercheList, m_pQuellen, m_pTimesFrom, m_pTimesTo, m_pSuchvorlagen,
                     rechercheId,      m_Kostenstelle, m_pHost};
  init.thema = m_ppThema;
  init.favorit = m_pFavoriten;
  init.watchThis = m_pWatchThis;
  return init;
}

// The counted reference keeps the parent alive for as long as the bare m_pParent is followed to
// its result lists; Release_ drops it.
CRechercheCore* CRechercheCore::SetParentRecherche(CRechercheCore* parent) {
  m_pParentRef = parent ? parent->Self() : nullptr;
  m_pParent = parent;
  return parent;
}

// Both pointers name the same result object and change together under the message lock, so whoever
// holds that lock does not see one without the other. Without a host there is nothing to lock.
void CRechercheCore::SetSuche(ISessionSuche* suche, ISucheNotices* notices) {
  CConnection* connection = m_pHost ? &m_pHost->Connection() : nullptr;
  const bool locked = connection && connection->m_PollEventList.LockMessages(&connection->m_Log);
  m_pSuche = suche;
  m_pNotices = notices;
  // Only set here, not cleared: after ForgetSuche empties m_pSuche, this flag still keeps the
  // server session spent.
  if (suche) m_SearchRan = true;
  if (locked) connection->m_PollEventList.UnlockMessages(&connection->m_Log);
}

bool CRechercheCore::ClaimOwnSession() {
  // The exchange lets one thread win: if two searches start together, the first reads false and
  // goes on, the second reads true and has to run in a clone.
  if (OwnSessionSpent() || m_OwnSessionTaken.exchange(true)) return false;
  // A search that ended between the look and the claim may have spent it:
  // its result is set before it gives the session back.
  if (!OwnSessionSpent()) return true;
  ReleaseOwnSession();
  return false;
}

void CRechercheCore::SchedulePolling(bool takeLock) {
  if (!m_pHost) return;
  CConnection& connection = m_pHost->Connection();
  connection.m_PollEventList.AddEvent(CPollEvent(PollingEventRecherche, 1, m_PollingInterval, 0xFFFF, false),
                                      takeLock);
  connection.SignalPoller();
}

// One object is passed as both interfaces, which is what lets ForgetSuche clear both pointers
// after comparing just one.
void CRechercheCore::AdoptResult(CSucheCore& result) { SetSuche(&result, &result); }

void CRechercheCore::HandOutResult(CSucheCore& result, IZavSuchvorlage* vorlage, DWORD count,
                                   VorschauType vorschau, SortCriteria sort, const zav::wire::_CSuchzeit* period,
                                   IZavSuche** suche) {
  // The result is bound and has its period before the caller gets the pointer, so no half-filled
  // list is handed out.
  result.Init(this, vorlage, ClampHitCount(count), vorschau, sort);
  result.SetTrefferPeriode(period);
  *suche = static_cast<IZavSuche*>(&result);
  (*suche)->AddRef();
}

void CRechercheCore::AdoptIntoList(CRechercheCore& clone) {
  if (!m_pRechercheList || !m_pHost) return;
  CConnection& connection = m_pHost->Connection();
  // The clone enters the list and learns of the list under one lock. CloneAs left its list pointer
  // null; from here on its own release takes the entry out again.
  const bool locked = connection.m_PollEventList.LockMessages(&connection.m_Log);
  m_pRechercheList->emplace_back(static_cast<IZavSessionNode*>(&clone));
  clone.m_pRechercheList = m_pRechercheList;
  if (locked) connection.m_PollEventList.UnlockMessages(&connection.m_Log);
}

void CRechercheCore::AddSuchergebnis(IZavSuchvorlage* vorlage, LONG anzahl) {
  // A clone writes to its parent's lists and takes the parent's lock, so the results of all clones
  // of one session gather in one place. Both vectors grow under that lock, which keeps each
  // template and its count at the same index.
  CRechercheCore& owner = m_pParent ? *m_pParent : *this;
  const std::lock_guard lock(owner.m_SuchergebnisLock);
  owner.m_Suchergebnisse.emplace_back(vorlage);
  owner.m_SuchergebnisAnzahl.push_back(anzahl);
}

HRESULT CRechercheCore::NrOfSuchvorlagen(LONG* retVal) {
  if (!retVal) return E_POINTER;
  if (ListsGone()) return E_FAIL;
  // The product's templates load at their first use in the login.
  HRESULT hr = S_OK;
  if (m_pSuchvorlagen && !m_pSuchvorlagen->Loaded()) {
    RpcCallOutcome outcome;
    hr = ReceiveSuchvorlage(false, outcome);
    if (FAILED(hr)) return hr;
  }
  if (m_pSuchvorlagen) *retVal = static_cast<LONG>(m_pSuchvorlagen->Size());
  return hr;
}

HRESULT CRechercheCore::Suchvorlage(LONG index, IZavSuchvorlage** suchvorlage) {
  if (!suchvorlage) return E_POINTER;
  if (ListsGone()) return E_FAIL;
  // Index -1 asks for the current template and does not trigger loading the list.
  if (index == -1) {
    *suchvorlage = m_pSuchvorlagen ? m_pSuchvorlagen->Current().Detach() : nullptr;
    return S_OK;
  }
  if (!m_pSuchvorlagen) return E_FAIL;
  if (!m_pSuchvorlagen->Loaded()) {
    RpcCallOutcome outcome;
    const HRESULT hr = ReceiveSuchvorlage(false, outcome);
    if (FAILED(hr)) return hr;
  }
  // As -1 was answered above, this turns away -2 and below before the cast to an unsigned index.
  if (index < 0) return E_FAIL;
  CComPtr<IZavSuchvorlage> entry = m_pSuchvorlagen->At(static_cast<std::size_t>(index));
  if (!entry) return E_FAIL;
  *suchvorlage = entry.Detach();
  return S_OK;
}

HRESULT CRechercheCore::NrOfSuchergebnisse(LONG* retVal) {
  if (!retVal) return E_POINTER;
  const CRechercheCore& owner = m_pParent ? *m_pParent : *this;
  const std::lock_guard lock(owner.m_SuchergebnisLock);
  *retVal = static_cast<LONG>(owner.m_Suchergebnisse.size());
  return S_OK;
}

HRESULT CRechercheCore::Suchergebnis(LONG index, LONG* anzahl, IZavSuchvorlage** val) {
  if (!anzahl || !val) return E_POINTER;
  if (index < 0) return E_FAIL;
  const CRechercheCore& owner = m_pParent ? *m_pParent : *this;
  const std::lock_guard lock(owner.m_SuchergebnisLock);
  // Past the end is no error, unlike a negative index: with two results, index 2 gives S_OK with
  // count 0 and null, while -1 gives E_FAIL.
  if (static_cast<std::size_t>(index) >= owner.m_SuchergebnisAnzahl.size()) {
    *anzahl = 0;
    *val = nullptr;
    return S_OK;
  }
  *anzahl = owner.m_SuchergebnisAnzahl[static_cast<std::size_t>(index)];
  return ElementAt(owner.m_Suchergebnisse, index, val);
}

HRESULT CRechercheCore::NrOfQuellen(LONG* retVal) {
  if (!retVal) return E_POINTER;
  if (ListsGone()) return E_FAIL;
  *retVal = m_pQuellen ? static_cast<LONG>(m_pQuellen->size()) : 0;
  return S_OK;
}

HRESULT CRechercheCore::Quelle(LONG index, IZavQuelle** quelle) {
  if (!quelle) return E_POINTER;
  if (ListsGone()) return E_FAIL;
  // A session without sources answers null and S_OK for any index; only an existing list fails an
  // index outside it.
  if (!m_pQuellen) {
    *quelle = nullptr;
    return S_OK;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= m_pQuellen->size()) return E_FAIL;
  *quelle = (*m_pQuellen)[static_cast<std::size_t>(index)].get();
  if (*quelle) (*quelle)->AddRef();
  return S_OK;
}

HRESULT CRechercheCore::NrOfTimes(bool from, LONG* retVal) {
  if (!retVal) return E_POINTER;
  if (ListsGone()) return E_FAIL;
  const SuchzeitRefs* list = from ? m_pTimesFrom : m_pTimesTo;
  *retVal = list ? static_cast<LONG>(list->size()) : 0;
  return S_OK;
}

HRESULT CRechercheCore::TimeAt(bool from, LONG index, IZavSuchzeit** zeit) {
  if (!zeit) return E_POINTER;
  if (ListsGone()) return E_FAIL;
  // The flag picks the list: true for the start times, false for the end times.
  const SuchzeitRefs* list = from ? m_pTimesFrom : m_pTimesTo;
  if (!list) {
    *zeit = nullptr;
    return S_OK;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= list->size()) return E_FAIL;
  *zeit = (*list)[static_cast<std::size_t>(index)].get();
  if (*zeit) (*zeit)->AddRef();
  return S_OK;
}

HRESULT CRechercheCore::GetKostenstelle(BSTR* pVal) { return zavnet::Out(pVal, m_Kostenstelle); }

HRESULT CRechercheCore::PutKostenstelle(BSTR newVal) {
  const CString text = zavnet::View(newVal);
  // Only a real change spends the server session, which sends the next search of SearchOrClone to
  // a clone with the new cost centre. Changing A to B and back to A leaves the flag set.
  if (text != m_Kostenstelle) {
    m_Kostenstelle = text;
    m_KostenstelleChanged = true;
  }
  return S_OK;
}

HRESULT CRechercheCore::NrOfSuchbegriffPhrases(LONG* anzahl) {
  return zavnet::Out(anzahl, static_cast<LONG>(m_SuchbegriffPhrases.size()));
}

HRESULT CRechercheCore::SuchbegriffPhrase(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  // A bad index answers E_HANDLE here, not the E_FAIL of the other lists.
  if (index < 0 || static_cast<std::size_t>(index) >= m_SuchbegriffPhrases.size()) return E_HANDLE;
  return zavnet::Out(val, m_SuchbegriffPhrases[static_cast<std::size_t>(index)]);
}

HRESULT CRechercheCore::GetRechercheId(USHORT* retVal) { return zavnet::Out(retVal, m_RechercheId.load()); }

HRESULT CRechercheCore::Destroy(ErrorLevel* retVal) { return DestroySearch(retVal, false); }

// Ends the server session inside a connection operation and then forgets its id. When
// m_DestroyOnServer is off, no request goes out but the session is still forgotten locally. If an
// rpc_exception breaks it off, the id and m_OnServer stay, so the last release tries again.
HRESULT CRechercheCore::DestroySearch(ErrorLevel* retVal, bool quiet) {
  if (retVal) *retVal = None;
  if (!m_pHost) return E_POINTER;
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  // Ends the operation on every way out, returns and exceptions alike. It acts only once
  // BeginOperation has returned, so a begin that throws is not matched by an end.
  struct Bracket {
    CConnection& c;
    bool begun = false;
    ~Bracket() {
      if (begun) c.EndOperation();
    }
  } bracket{connection};
  try {
    connection.BeginOperation(false);
    bracket.begun = true;
    // A second Destroy stops here, because the first success cleared m_OnServer.
    if (!retVal || !m_OnServer) return E_POINTER;
    // The poll events are found by the id, so they go before it is set to 0 below.
    connection.m_PollEventList.RemoveRechercheEvents(m_RechercheId);
    if (m_DestroyOnServer) {
      const TemplateSession session = templates.Session();
      USHORT searchInterval = 0, alarmInterval = 0;
      const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
        return zav::trace::Traced_r_DestroyRecherche(target, client, session.sessionId, m_RechercheId,
                                                     &searchInterval, &alarmInterval, error);
      });
      if (quiet) {
        // With no CheckError in the quiet case, success is judged here: transport status 0, an
        // error record present, code 0 and no text. The polling intervals are taken over only
        // then, as a failed call may not have filled them.
        if (rc == 0 && !status.missing && status.code == 0 && status.text.IsEmpty()) {
          connection.SetRecherchePolling(searchInterval);
          connection.SetAlarmPolling(alarmInterval);
        } else {
          connection.m_Log.Log(u"zavnet: search %d not destroyed on the server (%d, %d): %s", int(m_RechercheId),
                               int(rc), int(status.code), status.text.str());
        }
      } else if (templates.CheckError(rc, status, 345, None)) {
        connection.SetRecherchePolling(searchInterval);
        connection.SetAlarmPolling(alarmInterval);
      }
    }
    m_OnServer = false;
    m_RechercheId = 0;
  } catch (const pre_exception&) {
    return E_POINTER;
  } catch (const rpc_exception&) {
    *retVal = templates.CurrentErrorLevel();
  }
  return S_OK;
}

CComPtr<IZavQuelle> CRechercheCore::FindQuelle(const CString& kuerzel) const {
  if (kuerzel.IsEmpty() || ListsGone()) return {};
  if (!m_pQuellen) {
    // The alarm definition is asked in place of a session without sources. The comparison with
    // this stops a definition that has no sources itself from asking itself without end.
    const HeldDefinition alarm = m_pHost ? m_pHost->DefinitionAlarm() : HeldDefinition{};
    return alarm.core && alarm.core != this ? alarm.core->FindQuelle(kuerzel) : CComPtr<IZavQuelle>();
  }
  // The lists are the connection's, which a sign-out on another thread
  // empties: they are walked under their lock, and the source found is
  // counted before it is let go.
  const std::unique_lock held = m_pHost ? m_pHost->HoldValueLists() : std::unique_lock<std::recursive_mutex>();
  // The first list wins: a Kuerzel found in both gives the source of m_pQuellen.
  for (const QuellenVector* list : {m_pQuellen, m_pQuellen2}) {
    if (!list) continue;
    for (const auto& quelle : *list)
      if (quelle && quelle->m_Kuerzel == kuerzel) return CComPtr<IZavQuelle>(quelle.get());
  }
  return {};
}

void CRechercheCore::ForgetSuche(ISessionSuche* suche) {
  CConnection* connection = m_pHost ? &m_pHost->Connection() : nullptr;
  const bool locked = connection && connection->m_PollEventList.LockMessages(&connection->m_Log);
  // A result that goes late must not clear its successor: if A was replaced by B, A's farewell
  // finds B here and changes nothing.
  if (m_pSuche == suche) {
    m_pSuche = nullptr;
    m_pNotices = nullptr;
  }
  if (locked) connection->m_PollEventList.UnlockMessages(&connection->m_Log);
}

void CRechercheCore::LeaveSessionList() {
  // The connection's lists went with the connection.
  if (!m_pRechercheList || m_pHost.Gone()) return;
  CConnection* connection = m_pHost ? &m_pHost->Connection() : nullptr;
  const bool locked = connection && connection->m_PollEventList.LockMessages(&connection->m_Log);
  auto& list = *m_pRechercheList;
  // Entries are compared as IZavSessionNode pointers, the type under which AdoptIntoList stores
  // them.
  const auto self = [this](const SessionEntry& entry) { return entry.get() == static_cast<IZavSessionNode*>(this); };
  // A list whose places mean something keeps the place, empty.
  if (m_EraseFromList) std::erase_if(list, self);
  else std::ranges::replace_if(list, self, SessionEntry());
  if (locked) connection->m_PollEventList.UnlockMessages(&connection->m_Log);
}

bool CRechercheCore::RenewServerRecherche() {
  const USHORT id = CreateServerRecherche(kRenewedForList);
  if (id == 0) {
    // The old search is gone on the server: there is nothing left to end.
    m_OnServer = false;
    // With the id at 0 and m_OnServer false, the release sends no request for this session.
    m_RechercheId = 0;
    return false;
  }
  m_RechercheId = id;
  m_OnServer = true;
  // A search may run in the new server session. The session still counts as spent while m_pSuche
  // is set or the cost centre was changed.
  m_SearchRan = false;
  return true;
}

void CRechercheCore::Release_() {
  // Does the work of LeaveSessionList again, for sessions that did not leave earlier; one that
  // already left has no entry to find. The lock covers just the list change and is let go before
  // the server call below.
  if (m_pRechercheList && !m_pHost.Gone()) {
    CConnection* connection = m_pHost ? &m_pHost->Connection() : nullptr;
    const bool locked = connection && connection->m_PollEventList.LockMessages(&connection->m_Log);
    auto& list = *m_pRechercheList;
    const auto self = [this](const SessionEntry& entry) { return entry.get() == static_cast<IZavSessionNode*>(this); };
    // A list whose places mean something keeps the place, empty.
    if (m_EraseFromList) std::erase_if(list, self);
    else std::ranges::replace_if(list, self, SessionEntry());
    if (locked) connection->m_PollEventList.UnlockMessages(&connection->m_Log);
  }
  // Listed or not (a clone whose search gave no result, a creation that
  // failed after its server session was opened), a session that holds a
  // server session ends it there; without a signed-in user Destroy sends nothing.
  if (m_pHost && m_OnServer && m_RechercheId != 0) {
    // A search of a session that ended meanwhile (a sign-out, a repair) is
    // gone with it on the server: its failure here says nothing of the
    // session signed in now, so it is logged, not reported.
    ErrorLevel ignored = None;
    try {
      DestroySearch(&ignored, true);
    } catch (...) {
      // The release goes on whatever the server answered.
    }
  }
  {
    // Clears only this session's own lists. What a clone found is kept in its parent's lists and
    // outlives the clone.
    const std::lock_guard lock(m_SuchergebnisLock);
    m_Suchergebnisse.clear();
    m_SuchergebnisAnzahl.clear();
  }
  // Comes last because it may be the parent's final reference; m_pParent must not be followed
  // afterwards.
  m_pParentRef.Release();
}

bool CRechercheCore::RepairSession() {
  const RepairPlan plan = Repairing();
  // The host is tested first because RepairPermitted reads it when the plan names a right. Without
  // a right in the plan, every user passes.
  if (!m_pHost || !RepairPermitted(plan)) return false;
  if (plan.startText) m_pHost->Information(0, plan.startText);
  m_RechercheId = CreateServerRecherche(0);
  // A failed creation returns id 0, which also marks the session as not on the server, so a later
  // release has nothing to end there.
  m_OnServer = m_RechercheId != 0;
  if (plan.endText) m_pHost->Information(100, plan.endText);
  return m_RechercheId != 0;
}
