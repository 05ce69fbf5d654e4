#pragma once
// What the search runs of every kind share: hit counts from the wire, the
// failures a run finds itself, the reply's period kept beyond the client's
// next call, and the re-run on a clone over a new server session.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/OperationScope.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/SearchKinds.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SearchInProgress.h"
#include "middleware/templates/Suchvorlage.h"
#include "middleware/templates/CallArena.h"
#include "middleware/templates/SuchvorlageKinds.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <utility>

// The hit count is unsigned on the wire; the sessions count signed.
inline LONG ClampHitCount(DWORD count) { return static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF)); }

// A failure the session found itself, by its string id.
inline void ReportString(ITemplateHost& host, UINT stringId, ErrorLevel level) {
  host.ReportError(zavnet::LoadResString(stringId), level);
}

// The poll-event list held from before a search's call to its end; a lock
// not granted in time is neither held nor given back, nor one not asked for.
class CPollListScope {
 public:
  explicit CPollListScope(CConnection& connection, bool take = true)
      : m_Connection(connection), m_Locked(take && connection.m_PollEventList.LockList(&connection.m_Log)) {}
  ~CPollListScope() {
    if (m_Locked) m_Connection.m_PollEventList.UnlockList(&m_Connection.m_Log);
  }
  bool Locked() const { return m_Locked; }
  CPollListScope(const CPollListScope&) = delete;
  CPollListScope& operator=(const CPollListScope&) = delete;

 private:
  CConnection& m_Connection;
  bool m_Locked;
};

// True (and reported at level Abort) when the user cancelled while the call ran.
inline bool RunCancelled(ITemplateHost& templates, CConnection& connection) {
  if (!connection.m_Canceled) return false;
  ReportString(templates, 350, Abort);
  return true;
}

// A reply's period: the reply is the client's only until its next call, so
// its texts are copied into an arena of the holder's own.
class CReplyPeriod {
 public:
  void Take(const zav::wire::_CSuchzeit* period);
  // Null when the reply had none.
  const zav::wire::_CSuchzeit* Get() const { return m_Present ? &m_Period : nullptr; }

 private:
  zav::wire::_CDateTime Copy(const zav::wire::_CDateTime& t);
  char16_t* Copy(const char16_t* text);

  CCallArena m_Arena;
  zav::wire::_CSuchzeit m_Period{};
  bool m_Present = false;
};

// The server session of a session is spent on its first search: a further
// run goes on a clone over a new server session (made in `mode`), which hangs
// off the chain's first session and joins the connection's list once its
// search gave a result; one without a result ends its server session when
// it goes. `run` runs the search in the clone. With
// newServerSession false the clone searches under the session's own id (the
// monitoring storages keep theirs).
// A new template of the session's kind, handed out with one reference;
// E_FAIL when none can be made.
template <class Kind, class Interface>
HRESULT MakeKindSuchvorlage(ISearchSessionHost* host, Interface** suchvorlage) {
  if (!suchvorlage) return E_POINTER;
  *suchvorlage = nullptr;
  auto made = ::MakeSuchvorlage<Kind>(host ? &host->Templates() : nullptr);
  if (!made) return E_FAIL;
  *suchvorlage = made.Detach();
  return S_OK;
}

template <class Kind, class Run>
HRESULT RunOnNewClone(Kind& self, int mode, IZavSuche** suche, Run&& run, bool newServerSession = true) {
  if (self.ListsGone()) return E_FAIL;
  try {
    const USHORT id = newServerSession ? self.CreateServerRecherche(mode) : self.m_RechercheId.load();
    self.m_KostenstelleChanged = false;
    if (id == 0) return S_OK;
    CComPtr<CComObject<Kind>> clone;
    if (FAILED(self.Clone(id, clone))) {
      if (self.m_pHost) ReportString(self.m_pHost->Templates(), 318, StopOp);
      return S_OK;
    }
    clone->SetParentRecherche(self.m_pParent ? self.m_pParent : &self);
    struct RunningClone {
      Kind& session;
      ~RunningClone() { session.SetRunningClone(0); }
    } running{self};
    self.SetRunningClone(id);
    const HRESULT hr = run(static_cast<Kind&>(*clone));
    // The result object keeps the clone alive; the list knows it while it lives.
    if (clone->m_pSuche) self.AdoptIntoList(*clone);
    // A clone without a result goes with its release, and its server session
    // with it, unless that is still the one it shares with this session.
    else if (clone->m_RechercheId == self.m_RechercheId) clone->m_OnServer = false;
    return hr;
  } catch (const std::exception&) {
    if (*suche) (*suche)->Release();
    *suche = nullptr;
    return S_OK;
  }
}

// A kind's poll-event list lock: held from before the call when the kind says so.
class CKindPollList {
 public:
  CKindPollList(CConnection& connection, bool hold) : m_Held(hold), m_Scope(connection, hold) {}
  // The poll event takes the lock itself unless this scope holds it.
  bool TakeLock() const { return !m_Held || !m_Scope.Locked(); }

 private:
  bool m_Held;
  CPollListScope m_Scope;
};

template <class Kind, class Interface>
HRESULT CRechercheCore::RunKind(int mode, Interface* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                                RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                                IZavSuche** suche, bool rawTerm) {
  using Source = typename Kind::Source;
  using Result = typename Kind::Result;
  if (suche) *suche = nullptr;
  if (!m_pHost) return NoHostResult();
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  CComPtr<CComObject<Result>> result;
  try {
    // A parallel search runs beside another: it is no operation of its own.
    const COperationScope operation(connection, mode != kParallelSearch);
    auto* source = dynamic_cast<Source*>(vorlage);
    if (!source || !suche) throw pre_exception();
    CCallArena arena;
    const TemplateSession session = templates.Session();
    typename Kind::Record record{};
    if (!Kind::ToWire(source, record, arena, session, rawTerm)) ReportString(templates, 316, StopOp);
    if constexpr (Kind::kNamesInterval) m_PollingInterval = m_pHost->PollingIntervalSetting();
    const CKindPollList listLock(connection, Kind::kHoldsPollList);

    const KindCall call{session.sessionId, m_RechercheId, static_cast<USHORT>(rechercheTyp), false,
                        static_cast<USHORT>(sortType)};
    KindReply reply;
    reply.interval = m_PollingInterval;
    std::optional<CString> suggested;
    CReplyPeriod period;
    const auto [rc, status] = WhileInProgress(connection, m_RechercheId, [&] {
      return CallHeld(Kind::Client(*m_pHost, mode), [&](const auto& target, auto* client, auto** error) {
        const int called = Kind::Call(target, client, call, record, reply, error);
        if (reply.suggested) suggested = CString(reply.suggested);
        period.Take(reply.period);
        return called;
      });
    });
    if (errorPos) *errorPos = reply.position;
    m_PollingInterval = reply.interval;
    if (!connection.CheckError(rc, &status, Kind::kCallFailed, true, None, calledByMainThread != 0)) return S_OK;
    if (RunCancelled(templates, connection)) return S_OK;
    if constexpr (Kind::kNamesInterval) SchedulePolling(listLock.TakeLock());
    if (suggested) source->m_SuggestedQuery = *suggested;
    // Both objects first: a run that cannot make them records no result.
    CComPtr<CComObject<Source>> copy;
    if (FAILED(zav::com::MakeObject(copy))) {
      ReportString(templates, Kind::kCopyFailed, StopOp);
      return S_OK;
    }
    if (FAILED(zav::com::MakeObject(result))) {
      ReportString(templates, Kind::kResultFailed, StopOp);
      return S_OK;
    }
    Kind::Save(*source, *copy);
    AddSuchergebnis(copy->Self(), ClampHitCount(reply.count));
    AdoptResult(*result);
    HandOutResult(*result, copy->Self(), reply.count, wantVorschau, sortType, period.Get(), suche);
  } catch (const std::exception&) {
    // Reported where it arose (the operation ends all the same); no result goes out.
    if (result) ForgetSuche(result.get());
    if (suche && *suche) (*suche)->Release();
    if (suche) *suche = nullptr;
  }
  return S_OK;
}

template <class Kind, class Session, class Interface>
HRESULT CRechercheCore::SearchOrClone(int mode, Interface* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                                      RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                                      IZavSuche** suche, bool rawTerm) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  // The server session of this one is spent on its first search, and runs
  // one search at a time until then.
  if (!ClaimOwnSession())
    return RunOnNewClone(static_cast<Session&>(*this), mode, suche, [&](Session& clone) {
      return static_cast<CRechercheCore&>(clone).SearchOrClone<Kind, Session>(
          mode, vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche, rawTerm);
    });
  // Given back on every way out: a run without a result leaves it unspent.
  struct Claimed {
    CRechercheCore& session;
    ~Claimed() { session.ReleaseOwnSession(); }
  } claimed{*this};
  return RunKind<Kind>(mode, vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche,
                       rawTerm);
}

template <class Result>
HRESULT CRechercheCore::RunExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                                 LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  const CString id = zavnet::View(extSuchvorlageId);
  if (!m_pHost) return NoHostResult();
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  CComPtr<CComObject<Result>> result;
  try {
    const COperationScope operation(connection);
    m_PollingInterval = m_pHost->PollingIntervalSetting();
    const CPollListScope listLock(connection);
    const TemplateSession session = templates.Session();
    DWORD count = 0;
    USHORT interval = m_PollingInterval;
    CReplyPeriod period;
    const auto [rc, status] = WhileInProgress(connection, m_RechercheId, [&] {
      return HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* range = nullptr;
      const int called = zav::trace::Traced_r_DoRechercheExtSV(target, client, session.sessionId, m_RechercheId,
                                                               id.c_str(), session.userName.c_str(),
                                                               static_cast<USHORT>(sortType), u"", 0, 1, &count,
                                                               &range, &interval, error);
      period.Take(range);
      return called;
      });
    });
    m_PollingInterval = interval;
    if (!connection.CheckError(rc, &status, 514, true, None, calledByMainThread != 0)) return S_OK;
    if (RunCancelled(templates, connection)) return S_OK;
    // Under the list lock when it was granted; else the event takes it itself.
    SchedulePolling(!listLock.Locked());
    if (FAILED(zav::com::MakeObject(result))) {
      ReportString(templates, 515, StopOp);
      return S_OK;
    }
    AdoptResult(*result);
    HandOutResult(*result, nullptr, count, wantVorschau, sortType, period.Get(), suche);
    // The stored template joins the result, loaded from the server; its load's outcome is not judged.
    if (!result->Suchvorlage()) {
      CComPtr<IZavSuchvorlage> stored;
      MakeExtSuchvorlage(stored, id);
      if (stored) result->SetSuchvorlage(stored);
    }
  } catch (const std::exception&) {
    if (result) ForgetSuche(result.get());
    if (*suche) (*suche)->Release();
    *suche = nullptr;
  }
  return S_OK;
}
