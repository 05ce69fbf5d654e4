#pragma once
// CRecherche: the client half of a search session on the research server.
// It holds the server's recherche id and the cost centre, the results of the
// searches it ran (in its parent's lists when it is a clone) and borrowed
// views of the connection's lists of its product. CRechercheCore holds the
// members and the common operations; CRecherche<I> makes the COM object of a
// kind interface, and each kind adds its searches.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/query/RelativeSearchTimes.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/search/SessionSuche.h"
#include "middleware/session/SessionObjects.h"
#include "middleware/sources/Quelle.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

// The connection's list of the sessions of a product.
using RechercheList = std::vector<CComPtr<IZavSessionNode>>;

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
};

class CRechercheCore : public IZavSessionNode {
 public:
  CRechercheCore(const CRechercheCore&) = delete;
  CRechercheCore& operator=(const CRechercheCore&) = delete;

  void Init(const RechercheInit& init);
  // The session whose result lists this one fills; returns it.
  CRechercheCore* SetParentRecherche(CRechercheCore* parent);
  void SetDestroyOnServer(bool destroy) { m_DestroyOnServer = destroy; }
  USHORT RechercheId() const { return m_RechercheId; }
  bool OnServer() const { return m_OnServer; }
  ISessionSuche* Suche() const { return m_pSuche; }
  // A result object that goes takes itself out of its session, so the
  // session and the poller never reach a released result.
  void ForgetSuche(ISessionSuche* suche);
  // The session's COM identity.
  virtual IZavRecherche* Self() = 0;

  // A new session of the kind over the given server session, with this one's
  // lists; it joins the connection's list only once a search ran in it.
  template <class Kind>
  HRESULT CloneAs(USHORT rechercheId, CComPtr<CComObject<Kind>>& clone) {
    if (FAILED(zav::com::MakeObject(clone))) return E_OUTOFMEMORY;
    clone->Init(RechercheInit{nullptr, m_pQuellen, m_pTimesFrom, m_pTimesTo, m_pSuchvorlagen, rechercheId,
                              m_Kostenstelle, m_pHost});
    return S_OK;
  }
  // A clone whose search gave a result enters this session's list.
  void AdoptIntoList(CRechercheCore& clone);

  // --- kinds ------------------------------------------------------------------------
  // Creates a new server session of the kind: its id, 0 on failure.
  virtual USHORT CreateServerRecherche(int mode) = 0;
  virtual LONG GetTrefferCount() { return m_pSuche ? m_pSuche->HitCount() : -1; }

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
  bool m_KostenstelleChanged = false;
  ISearchSessionHost* m_pHost = nullptr;
  ISessionSuche* m_pSuche = nullptr;   // the last run's result object, not counted
  ISucheNotices* m_pNotices = nullptr; // the same object as the poller tells it of new hits
  bool m_SearchRan = false;            // the server session is spent once a search ran in it
  USHORT m_PollingInterval = 0;
  bool m_OnServer = true;
  USHORT m_RechercheId = 0;
  std::vector<CComPtr<IZavSuchvorlage>> m_Suchergebnisse;
  std::vector<LONG> m_SuchergebnisAnzahl;
  CComPtr<IZavRecherche> m_pParentRef;
  CRechercheCore* m_pParent = nullptr;
  RechercheList* m_pRechercheList = nullptr;
  bool m_EraseFromList = true;
  bool m_DestroyOnServer = true;
  CSuchvorlagenListe* m_pSuchvorlagen = nullptr;
  const QuellenVector* m_pQuellen = nullptr;
  const SuchzeitRefs* m_pTimesFrom = nullptr;
  const SuchzeitRefs* m_pTimesTo = nullptr;
  std::vector<CString> m_SuchbegriffPhrases;
  bool m_KeepSuchbegriff = false;
  bool m_KeepSuchbegriffRequested = false;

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
  // The release: out of the session list first (a list that holds its
  // sessions has let it go already), then off the server.
  void Release_();
  // Appends a run's template copy and hit count to the lists of the parent, or its own.
  void AddSuchergebnis(IZavSuchvorlage* vorlage, LONG anzahl);
  // The result of a run, set where the poller reads it (under the message lock).
  void SetSuche(ISessionSuche* suche, ISucheNotices* notices);
  // The poll event of a successful run (takeLock: the caller does not hold the list lock).
  void SchedulePolling(bool takeLock);
  // A run's new result: bound to this session (its hits load through the
  // session's connection) and set as the session's result.
  void AdoptResult(CSucheAgentur& result);
  // Its template, count, view, order and period; then out to the caller with a reference.
  void HandOutResult(CSucheAgentur& result, IZavSuchvorlage* vorlage, DWORD count, VorschauType vorschau,
                     SortCriteria sort, const zav::wire::_CSuchzeit* period, IZavSuche** suche);
  // One r_GetConceptNet for the term in a context; false when it failed.
  bool FetchConceptNet(const CString& term, int context, IZavSuchzeit* zeitVon, IZavSuchzeit* zeitBis,
                       ConceptList& reply);
};

template <class I>
class CRecherche : public I, public CRechercheCore, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavRecherche, I>, zav::com::ComEntry<I>,
                                         zav::com::ComEntry<IZavSessionNode>>;
  IZavRecherche* Self() override { return static_cast<I*>(this); }
  void FinalRelease() { Release_(); }

  HRESULT DeleteSuchvorlage(LONG, ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfSuchvorlagen(LONG* v) override { return NrOfSuchvorlagen(v); }
  HRESULT get_m_Suchvorlage(LONG i, IZavSuchvorlage** v) override { return Suchvorlage(i, v); }
  HRESULT GetExtSuchvorlage(BSTR, IZavSuchvorlage**) override { return E_NOTIMPL; }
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
  HRESULT get_m_Thema(IZavThema** v) override { return NoTopic(v); }
  HRESULT get_m_Favorit(IZavThema** v) override { return NoTopic(v); }
  HRESULT get_m_NrOfVerwandteSuchbegriffe(BSTR s, IZavSuchzeit* f, IZavSuchzeit* t, ConceptContext c, LONG* n) override {
    return NrOfVerwandteSuchbegriffe(s, f, t, c, n);
  }
  HRESULT get_m_VerwandterSuchbegriff(LONG i, BSTR* v) override { return VerwandterSuchbegriff(i, v); }
  HRESULT AddFavorit(IZavThema*, ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT RemoveFavorit(LONG, ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT MakeThema(BSTR, IZavThema**) override { return E_NOTIMPL; }
  HRESULT GetLookupThema(BSTR, IZavThema**) override { return E_NOTIMPL; }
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
  HRESULT get_m_NrOfWatchThis(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_WatchThis(LONG, IZavWatchThis**) override { return E_NOTIMPL; }
  HRESULT DeleteWatchThis(BSTR) override { return E_NOTIMPL; }
  HRESULT SaveWatchThis(LONG, IZavSuchvorlageCross*) override { return E_NOTIMPL; }
  // Kinds without searches by an external template.
  HRESULT DoSucheExtSV(BSTR, VorschauType, SortCriteria, RechercheTyp, LONG, USHORT*, IZavSuche**) override {
    return static_cast<HRESULT>(-1);
  }

 private:
  static HRESULT NoTopic(IZavThema** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_OK;
  }
};
