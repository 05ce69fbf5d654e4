#pragma once
// CRecherche: the client half of a search session on the research server.
// It holds the server's recherche id and the cost centre, the results of the
// searches it ran (in its parent's lists when it is a clone) and borrowed
// views of the connection's lists of its product. CRechercheCore holds the
// members and the common operations; CRecherche<I> makes the COM object of a
// kind interface, and each kind adds its searches.
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/query/RelativeSearchTimes.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchHostRef.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/results/SessionSuche.h"
#include "middleware/search/WatchThis.h"

#include <atomic>
#include "middleware/session/SessionObjects.h"
#include "middleware/sources/Quelle.h"
#include "middleware/sources/Thema.h"
#include "middleware/sources/ThemaSlot.h"
#include "middleware/templates/Suchvorlage.h"

#include <functional>
#include <mutex>
#include <utility>

#include <array>
#include <map>
#include <optional>
#include <vector>


// What a session borrows from its creator; a null member is left as it was.
struct RechercheInit {
  RechercheList* rechercheList = nullptr;
  const QuellenVector* quellen = nullptr;
  const SuchzeitRefs* timesFrom = nullptr;
  const SuchzeitRefs* timesTo = nullptr;
  CSuchvorlagenListe* suchvorlagen = nullptr; // the list, its default and its loaded flag
  USHORT rechercheId = 0;
  CString kostenstelle; // always taken
  ISearchSessionHost* host = nullptr;
  ThemaRef* thema = nullptr;             // the slot of the product's topic tree
  CThemaSlot* favorit = nullptr;         // the slot of the product's favourites node
  CWatchThisListe* watchThis = nullptr;  // the connection's watch items
};

// The kind's part of a display request: the conversion of its template into
// its wire record and the call of its display procedure.
struct DisplayCall {
  UINT stringId; // the message of a failed request
  // Fills the kind's record in the arena; false when the template cannot be converted.
  std::function<bool(CMemPool& arena)> convert;
  // The call with the client held: the number of terms and the error position.
  std::function<int(const zav::trace::TraceTarget& target, COvRecheClient* client, ULONG sessionId,
                    USHORT rechercheId, DWORD* count, USHORT* errorPos, zav::wire::_CErrorStatus** status)>
      call;
};

class CSucheCore;

class CRechercheCore : public IZavSessionNode, public ISucheSession {
 public:
  CRechercheCore(const CRechercheCore&) = delete;
  CRechercheCore& operator=(const CRechercheCore&) = delete;

  void Init(const RechercheInit& init);
  // What a session made from this one (a clone) borrows: the same lists and
  // slots of the connection and the cost centre, over another server session.
  RechercheInit SameLists(USHORT rechercheId) const;
  // The session whose result lists this one fills; returns it.
  CRechercheCore* SetParentRecherche(CRechercheCore* parent);
  void SetDestroyOnServer(bool destroy) { m_DestroyOnServer = destroy; }
  USHORT RechercheId() const { return m_RechercheId; }
  // The server session a search of this one runs in now: once this session is
  // spent, its searches run in clones of their own, and a cancel must reach the
  // clone's session, not this one's (read from any thread).
  USHORT RunningServerRechercheId() const {
    const USHORT clone = m_runningCloneId.load();
    return clone ? clone : m_RechercheId.load();
  }
  void SetRunningClone(USHORT rechercheId) { m_runningCloneId = rechercheId; }
  bool OnServer() const { return m_OnServer; }
  ISessionSuche* Suche() const { return m_pSuche.load(); }
  // The session's COM identity.
  IZavRecherche* Self() override = 0;

  // --- ISucheSession: what the session's result lists ask of it
  ISearchSessionHost* SucheHost() override { return m_pHost; }
  USHORT ServerRechercheId() override { return m_RechercheId; }
  CString SucheKostenstelle() override { return m_Kostenstelle; }
  CString SucheAblageName() override { return SessionName(); }
  // Kinds whose storage the server prepares first answer for it (monitoring).
  bool InitSessionAblage() override { return true; }
  // A result object that goes takes itself out of its session, so the
  // session and the poller never reach a released result.
  void ForgetSuche(ISessionSuche* suche) override;
  void LeaveSessionList() override;
  bool RenewServerRecherche() override;

  // A new session of the kind over the given server session, with this one's
  // lists; it joins the connection's list only once a search ran in it.
  template <class Kind>
  HRESULT CloneAs(USHORT rechercheId, CComPtr<CComObject<Kind>>& clone) {
    if (FAILED(zav::com::MakeObject(clone))) return E_OUTOFMEMORY;
    RechercheInit init = SameLists(rechercheId);
    init.rechercheList = nullptr;
    clone->Init(init);
    return S_OK;
  }
  // A clone whose search gave a result enters this session's list.
  void AdoptIntoList(CRechercheCore& clone);
  // A follow-up search's new list, run in this session: bound to it and handed out.
  void HandOutFollowUp(CSucheCore& result, IZavSuchvorlage* vorlage, DWORD count, VorschauType vorschau,
                       SortCriteria sort, const zav::wire::_CSuchzeit* period, IZavSuche** suche) {
    AdoptResult(result);
    HandOutResult(result, vorlage, count, vorschau, sort, period, suche);
  }
  // A run's new result: set as the session's result, where the poller finds it.
  void AdoptResult(CSucheCore& result);
  // Binds the result to this session with its template, count, view, order
  // and period; then out to the caller with a reference.
  void HandOutResult(CSucheCore& result, IZavSuchvorlage* vorlage, DWORD count, VorschauType vorschau,
                     SortCriteria sort, const zav::wire::_CSuchzeit* period, IZavSuche** suche);

  // --- kinds ------------------------------------------------------------------------
  // Creates a new server session of the kind: its id, 0 on failure. Mode 1:
  // a parallel search's; kRenewedForList: the one a plain list that goes
  // leaves its session (on the main client, as any other but mode 1).
  static constexpr int kRenewedForList = 2;
  virtual USHORT CreateServerRecherche(int mode) = 0;
  virtual LONG GetTrefferCount() {
    ISessionSuche* suche = m_pSuche.load();
    return suche ? suche->HitCount() : -1;
  }
  // The current search's hit at index, loaded; null without one.
  virtual CComPtr<IZavTreffer> GetTreffer(LONG index) {
    ISessionSuche* suche = m_pSuche.load();
    return suche ? suche->TrefferAt(index) : nullptr;
  }
  // A bare template object of the kind's family (not loaded, no connection).
  // Kinds without templates of their own answer E_NOTIMPL.
  virtual HRESULT NewKindSuchvorlage(CComPtr<IZavSuchvorlage>& made) {
    made.Release();
    return E_NOTIMPL;
  }
  void SetSecondSources(const QuellenVector* quellen) { m_pQuellen2 = quellen; }
  // The source of the session's product with the Kuerzel (exact), else of the
  // second list; a session without sources asks the alarm-definition session. Not counted.
  CComPtr<IZavQuelle> FindQuelle(const CString& kuerzel) const override;

  // --- templates of the product (RechercheTemplates.cpp) --------------------------
  // Loads the product's template names (favourites: its favourite topics) once per login.
  HRESULT ReceiveSuchvorlage(bool favourites, RpcCallOutcome& outcome);
  // A new template of the family for the signed-in user, marked loaded.
  HRESULT MakeSuchvorlage(CComPtr<IZavSuchvorlage>& made);
  // Fills an empty slot with the external template of that id, loaded from the server.
  HRESULT MakeExtSuchvorlage(CComPtr<IZavSuchvorlage>& slot, const CString& extId);
  HRESULT DeleteSuchvorlageAt(LONG index, ErrorLevel* retVal);
  // Whether the server still lists the template of the name and owner (asked
  // after a delete it refused); true when it cannot say.
  bool ServerStillLists(const CString& name, const CString& owner);
  HRESULT GetExtSuchvorlageOf(BSTR extSvId, IZavSuchvorlage** extSuchvorlage);

  // --- topics and favourites (RechercheTopics.cpp) ---------------------------------
  HRESULT TopicOf(ThemaRef* slot, IZavThema** out) const;
  HRESULT TopicOf(CThemaSlot* slot, IZavThema** out) const;
  // The favourites node as it is now (null without one), held for the call.
  ThemaRef Favoriten() const { return m_pFavoriten ? m_pFavoriten->Get() : ThemaRef(); }
  HRESULT AddFavoritThema(IZavThema* newFavorit, ErrorLevel* retVal);
  HRESULT RemoveFavoritThema(LONG index, ErrorLevel* retVal);
  HRESULT MakeNewThema(BSTR name, IZavThema** pVal);
  HRESULT LookupThema(IZavThema** pVal);

  // --- watch items (RechercheWatchThis.cpp) -----------------------------------------
  HRESULT ReceiveWatchThis();
  HRESULT NrOfWatchThis(LONG* retVal);
  HRESULT WatchThisAt(LONG index, IZavWatchThis** watchThis);
  HRESULT DeleteWatchThisKey(BSTR meldungsKey);
  HRESULT SaveWatchThisHit(LONG trefferIndex, IZavSuchvorlageCross* svCross);

  // --- display requests (RechercheDisplay.cpp) --------------------------------------
  // The request with the kind's record and procedure; S_OK, the display list or none.
  HRESULT RunDisplay(const DisplayCall& kind, bool haveVorlage, USHORT* errorPos, IZavDisplay** display);
  // Fetches the n terms of the server's display list block by block; true when every block arrived.
  bool ReceiveDisplay(USHORT n, IZavDisplay** display);

  // --- IZavSessionNode
  LONG SessionRechercheId() override { return m_RechercheId; }
  CString SessionName() override { return CString(); }
  ISucheNotices* SessionSuche() override { return m_pNotices; }
  // The right it needs, then a new server session of the kind between the
  // kind's two progress texts.
  bool RepairSession() override;

  // --- members of IZavRecherche built here
  HRESULT NrOfSuchvorlagen(LONG* retVal);
  HRESULT Suchvorlage(LONG index, IZavSuchvorlage** suchvorlage);
  HRESULT NrOfSuchergebnisse(LONG* retVal);
  HRESULT Suchergebnis(LONG index, LONG* anzahl, IZavSuchvorlage** val);
  HRESULT NrOfQuellen(LONG* retVal);
  HRESULT Quelle(LONG index, IZavQuelle** quelle);
  HRESULT NrOfTimes(bool from, LONG* retVal);
  HRESULT TimeAt(bool from, LONG index, IZavSuchzeit** zeit);
  HRESULT GetKostenstelle(BSTR* pVal);
  HRESULT PutKostenstelle(BSTR newVal);
  HRESULT NrOfSuchbegriffPhrases(LONG* anzahl);
  HRESULT SuchbegriffPhrase(LONG index, BSTR* val);
  HRESULT Destroy(ErrorLevel* retVal);
  HRESULT GetRechercheId(USHORT* retVal);
  // The search-term analysis (TermAnalysis.cpp).
  HRESULT CalculateFieldValues(BSTR suchbegriff, LONG insertFuzzyOperator, IZavExpertenTyp* pExperten,
                               LONG* restFuzzyOperator, ULONG* size, IZavExpertValue*** fieldvalue,
                               BSTR* restsuchbegriff);
  HRESULT ClearExpertValues();
  HRESULT AddExpertValue(BSTR feldName, BSTR op, BSTR value, LONG bFuzzy);
  HRESULT ClearPhraseInputItems();
  HRESULT AddPhraseInputItems(BSTR phrase, BSTR item);
  HRESULT GetServerSuchbegriff(BSTR* suchbegriff, LONG* bFuzzy);
  // Related terms and synonyms (ConceptNet.cpp).
  HRESULT NrOfVerwandteSuchbegriffe(BSTR src, IZavSuchzeit* zeitVon, IZavSuchzeit* zeitBis, ConceptContext context,
                                    LONG* anzahl);
  HRESULT VerwandterSuchbegriff(LONG index, BSTR* val);
  HRESULT LoadSynRelData(BSTR suchbegriff, LONG bSynonyms, LONG bRelated, IZavSuchzeit* zeitVon,
                         IZavSuchzeit* zeitBis);

  CString m_Kostenstelle;
  // The searches of a session shared by several windows start on their
  // threads at once: what decides where a search runs is read by all of them.
  std::atomic<bool> m_KostenstelleChanged{false};
  SearchHostRef m_pHost;
  std::atomic<ISessionSuche*> m_pSuche{nullptr}; // the last run's result object, not counted
  ISucheNotices* m_pNotices = nullptr;           // the same object as the poller tells it of new hits
  std::atomic<bool> m_SearchRan{false};          // the server session is spent once a search ran in it
  // A search runs in the session's own server session now: a search that
  // starts meanwhile goes on a clone, or both would share one server session
  // (its hits and its cancel).
  std::atomic<bool> m_OwnSessionTaken{false};
  USHORT m_PollingInterval = 0;
  // A repair or a renewal writes these while the session's other windows
  // read them on their search threads.
  std::atomic<bool> m_OnServer{true};
  std::atomic<USHORT> m_RechercheId{0};
  std::atomic<USHORT> m_runningCloneId{0}; // the clone's session while its search runs
  // The result lists: clones of a session shared by several windows add to
  // them from their searches' threads at once.
  mutable std::mutex m_SuchergebnisLock;
  std::vector<CComPtr<IZavSuchvorlage>> m_Suchergebnisse;
  std::vector<LONG> m_SuchergebnisAnzahl;
  CComPtr<IZavRecherche> m_pParentRef;
  CRechercheCore* m_pParent = nullptr;
  RechercheList* m_pRechercheList = nullptr;
  bool m_EraseFromList = true;
  bool m_DestroyOnServer = true;
  // Destroy's work; quiet: a failure is logged and reported to no one (the
  // last release's clean-up, which may run long after the session ended).
  HRESULT DestroySearch(ErrorLevel* retVal, bool quiet);
  // Borrowed views of the connection's lists (and the slots of its topic
  // trees and watch items below): they go with the connection, so every call
  // that reads them asks ListsGone() first, once.
  CSuchvorlagenListe* m_pSuchvorlagen = nullptr;
  const QuellenVector* m_pQuellen = nullptr;
  const SuchzeitRefs* m_pTimesFrom = nullptr;
  const SuchzeitRefs* m_pTimesTo = nullptr;
  const QuellenVector* m_pQuellen2 = nullptr;
  ThemaRef* m_ppThema = nullptr;
  CThemaSlot* m_pFavoriten = nullptr;
  CWatchThisListe* m_pWatchThis = nullptr;
  // The connection the views belong to has gone: a call that would read
  // them answers E_FAIL, as any call does that needs the sign-in.
  bool ListsGone() const { return m_pHost.Gone(); }
  // What a search answers when it finds no host:
  // E_FAIL once the connection went, nothing run for a session never given one.
  HRESULT NoHostResult() const { return ListsGone() ? E_FAIL : S_OK; }
  std::vector<CString> m_SuchbegriffPhrases;

  // The expert conditions the user entered, and the items chosen per phrase
  // of the term (phrases in ordinal order).
  struct ExpertValue {
    CString feldName, op, value;
    bool fuzzy = false;
  };
  std::vector<ExpertValue> m_ExpertValues;
  std::map<CString, std::vector<CString>> m_PhraseInputItems;
  // The concept net: the last reply per context (related terms, synonyms),
  // and the terms of the phrase asked last.
  struct ConceptEntry {
    CString term;
    std::vector<CString> texts;
  };
  using ConceptList = std::vector<ConceptEntry>;
  std::array<ConceptList, 2> m_ConceptStore;
  std::vector<CString> m_VerwandteSuchbegriffe;

 protected:
  CRechercheCore() = default;
  virtual ~CRechercheCore() = default;
  // What a kind's repair needs: the right (none: every user may) and the
  // string ids of its progress texts (0: no text).
  struct RepairPlan {
    std::optional<PermissionFlag> right;
    UINT startText = 0, endText = 0;
  };
  virtual RepairPlan Repairing() const { return {}; }
  // Whether the signed-in user may have the session repaired: the plan's right (none: everyone).
  virtual bool RepairPermitted(const RepairPlan& plan) { return !plan.right || m_pHost->Permitted(*plan.right); }
  // The release: out of the session list first (the list does not count
  // its sessions), then off the server.
  void Release_();
  // Appends a run's template copy and hit count to the lists of the parent, or its own.
  void AddSuchergebnis(IZavSuchvorlage* vorlage, LONG anzahl);
  // A bare template of the kind's class, for NewKindSuchvorlage.
  template <class Kind>
  static HRESULT NewSuchvorlageOf(CComPtr<IZavSuchvorlage>& made) {
    made.Release();
    CComPtr<CComObject<Kind>> object;
    if (FAILED(zav::com::MakeObject(object))) return E_OUTOFMEMORY;
    made = object->Self();
    return S_OK;
  }
  // After a watch item was saved or deleted: an alarm poll, and the list loads again.
  void WatchThisChanged();

  // One call on the research client, held for the call and the copying of
  // its reply (inside `call`); the transport status and the error record.
  template <class Call>
  static std::pair<int, RpcErrorStatus> HeldRecheCall(ITemplateHost& templates, Call&& call) {
    return CallHeld(HoldMainClient(templates), std::forward<Call>(call));
  }
  // A search of a kind's template (SearchKinds.h; RechercheRuns.h) in this
  // session: the search in progress named while the call runs, a result
  // list with a copy of the template handed out when it passed. In mode
  // kParallelSearch it runs beside another search. With rawTerm the term goes
  // out as it stands (a similarity search's document): a flag of the call, not
  // of the session, whose other searches run meanwhile. S_OK but for a missing host.
  template <class Kind, class Interface>
  HRESULT RunKind(int mode, Interface* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                  RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche,
                  bool rawTerm);
  // The search of a template of the session's kind: RunKind here while the
  // session's server session is unspent and no other search runs in it,
  // else on a new clone of the session (class Session). E_POINTER for a null suche.
  template <class Kind, class Session, class Interface>
  HRESULT SearchOrClone(int mode, Interface* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                        RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos, IZavSuche** suche,
                        bool rawTerm = false);
  // The search by a stored template of the user (RechercheRuns.h): run in
  // this session whatever its state, with a result object of class Result
  // that takes the stored template; S_OK but for a null suche.
  template <class Result>
  HRESULT RunExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType, LONG calledByMainThread,
                   IZavSuche** suche);
  // body(templates, session) inside a connection operation: E_FAIL without a
  // host or when nobody is signed in; a failure reported (and raised) inside
  // ends it with S_OK, after onFailure.
  template <class Body, class OnFailure>
  HRESULT InOperation(Body&& body, OnFailure&& onFailure);
  template <class Body>
  HRESULT InOperation(Body&& body) {
    return InOperation(std::forward<Body>(body), [] {});
  }
  // Whether this session's own server session is spent: a search ran in it,
  // or the cost centre changed since it was made.
  bool OwnSessionSpent() const { return m_pSuche.load() || m_SearchRan || m_KostenstelleChanged; }
  // Takes the own server session for one search: false when it is spent or
  // another search has it. Given back by ReleaseOwnSession when that run ends.
  bool ClaimOwnSession();
  void ReleaseOwnSession() { m_OwnSessionTaken = false; }
  // The result of a run, set where the poller reads it (under the message lock).
  void SetSuche(ISessionSuche* suche, ISucheNotices* notices);
  // The poll event of a successful run (takeLock: the caller does not hold the list lock).
  void SchedulePolling(bool takeLock);
  // One r_GetConceptNet for the term in a context; false when it failed.
  bool FetchConceptNet(const CString& term, int context, IZavSuchzeit* zeitVon, IZavSuchzeit* zeitBis,
                       ConceptList& reply);
};

template <class Body, class OnFailure>
HRESULT CRechercheCore::InOperation(Body&& body, OnFailure&& onFailure) {
  if (!m_pHost) return E_FAIL;
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  bool begun = false;
  HRESULT result = S_OK;
  try {
    connection.BeginOperation(false);
    begun = true;
    body(templates, templates.Session());
  } catch (const pre_exception&) {
    result = E_FAIL;
  } catch (const rpc_exception&) {
    onFailure();
  }
  if (begun) connection.EndOperation();
  return result;
}

template <class I>
class CRecherche : public I, public CRechercheCore, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavRecherche, I>, zav::com::ComEntry<I>,
                                         zav::com::ComEntry<IZavSessionNode>>;
  IZavRecherche* Self() override { return static_cast<I*>(this); }
  bool HoldIfAlive() override { return this->InternalAddRefIfAlive(); }
  void FinalRelease() { Release_(); }

  HRESULT DeleteSuchvorlage(LONG i, ErrorLevel* v) override { return DeleteSuchvorlageAt(i, v); }
  HRESULT get_m_NrOfSuchvorlagen(LONG* v) override { return NrOfSuchvorlagen(v); }
  HRESULT get_m_Suchvorlage(LONG i, IZavSuchvorlage** v) override { return Suchvorlage(i, v); }
  HRESULT GetExtSuchvorlage(BSTR id, IZavSuchvorlage** v) override { return GetExtSuchvorlageOf(id, v); }
  HRESULT get_m_NrOfSuchergebnisse(LONG* v) override { return NrOfSuchergebnisse(v); }
  HRESULT get_m_Suchergebnis(LONG i, LONG* n, IZavSuchvorlage** v) override { return Suchergebnis(i, n, v); }
  HRESULT get_m_NrOfQuellen(LONG* v) override { return NrOfQuellen(v); }
  HRESULT get_m_Quelle(LONG i, IZavQuelle** v) override { return Quelle(i, v); }
  HRESULT get_m_NrOfTimesFrom(LONG* v) override { return NrOfTimes(true, v); }
  HRESULT get_m_TimeFrom(LONG i, IZavSuchzeit** v) override { return TimeAt(true, i, v); }
  HRESULT get_m_NrOfTimesTo(LONG* v) override { return NrOfTimes(false, v); }
  HRESULT get_m_TimeTo(LONG i, IZavSuchzeit** v) override { return TimeAt(false, i, v); }
  HRESULT get_m_Kostenstelle(BSTR* v) override { return GetKostenstelle(v); }
  HRESULT put_m_Kostenstelle(BSTR v) override { return PutKostenstelle(v); }
  HRESULT get_m_Thema(IZavThema** v) override { return TopicOf(m_ppThema, v); }
  HRESULT get_m_Favorit(IZavThema** v) override { return TopicOf(m_pFavoriten, v); }
  HRESULT get_m_NrOfVerwandteSuchbegriffe(BSTR s, IZavSuchzeit* f, IZavSuchzeit* t, ConceptContext c, LONG* n) override {
    return NrOfVerwandteSuchbegriffe(s, f, t, c, n);
  }
  HRESULT get_m_VerwandterSuchbegriff(LONG i, BSTR* v) override { return VerwandterSuchbegriff(i, v); }
  HRESULT AddFavorit(IZavThema* t, ErrorLevel* v) override { return AddFavoritThema(t, v); }
  HRESULT RemoveFavorit(LONG i, ErrorLevel* v) override { return RemoveFavoritThema(i, v); }
  HRESULT MakeThema(BSTR name, IZavThema** v) override { return MakeNewThema(name, v); }
  // The name is not used: there is one lookup topic.
  HRESULT GetLookupThema(BSTR, IZavThema** v) override { return LookupThema(v); }
  // doOptimization is accepted and not used.
  HRESULT CalculateFieldValues(BSTR term, LONG, LONG fuzzy, IZavExpertenTyp* experten, LONG* restFuzzy, ULONG* size,
                               IZavExpertValue*** values, BSTR* rest) override {
    return CRechercheCore::CalculateFieldValues(term, fuzzy, experten, restFuzzy, size, values, rest);
  }
  HRESULT LoadSynRelData(BSTR s, LONG syn, LONG rel, IZavSuchzeit* f, IZavSuchzeit* t) override {
    return CRechercheCore::LoadSynRelData(s, syn, rel, f, t);
  }
  HRESULT get_m_NrOfSuchbegriffPhrases(LONG* v) override { return NrOfSuchbegriffPhrases(v); }
  HRESULT get_m_SuchbegriffPhrase(LONG i, BSTR* v) override { return SuchbegriffPhrase(i, v); }
  HRESULT Destroy(ErrorLevel* v) override { return CRechercheCore::Destroy(v); }
  HRESULT get_m_RechercheId(USHORT* v) override { return GetRechercheId(v); }
  HRESULT ClearExpertValues() override { return CRechercheCore::ClearExpertValues(); }
  HRESULT AddExpertValue(BSTR f, BSTR o, BSTR v, LONG z) override { return CRechercheCore::AddExpertValue(f, o, v, z); }
  HRESULT ClearPhraseInputItems() override { return CRechercheCore::ClearPhraseInputItems(); }
  HRESULT AddPhraseInputItems(BSTR p, BSTR i) override { return CRechercheCore::AddPhraseInputItems(p, i); }
  HRESULT GetServerSuchbegriff(BSTR* s, LONG* f) override { return CRechercheCore::GetServerSuchbegriff(s, f); }
  HRESULT get_m_NrOfWatchThis(LONG* v) override { return NrOfWatchThis(v); }
  HRESULT get_m_WatchThis(LONG i, IZavWatchThis** v) override { return WatchThisAt(i, v); }
  HRESULT DeleteWatchThis(BSTR key) override { return DeleteWatchThisKey(key); }
  HRESULT SaveWatchThis(LONG i, IZavSuchvorlageCross* sv) override { return SaveWatchThisHit(i, sv); }
  // Kinds without searches by an external template.
  HRESULT DoSucheExtSV(BSTR, VorschauType, SortCriteria, RechercheTyp, LONG, USHORT*, IZavSuche**) override {
    return static_cast<HRESULT>(-1);
  }
};
