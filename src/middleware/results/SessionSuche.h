#pragma once
// What a search session uses of the result object of a run, and the small
// result object that holds the server's hit count, period and first block
// of hits until the full result objects replace it.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "middleware/hits/TrefferOwner.h"
#include "middleware/hits/TrefferRecord.h"
#include "middleware/results/SucheEvents.h"
#include "middleware/session/SessionObjects.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class ISearchSessionHost;
class CRechercheCore;

class ISessionSuche {
 public:
  virtual void Init(IZavRecherche* recherche, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau,
                    SortCriteria sort) = 0;
  virtual void SetPeriod(const zav::wire::_CSuchzeit* period) = 0;
  virtual LONG HitCount() = 0;
  // The hit's fields ("NAME=value") at index, loaded with its block; empty when there is none.
  virtual std::vector<CString> Treffer(LONG index) = 0;
  virtual IZavSuchvorlage* Suchvorlage() = 0;
  virtual void SetSuchvorlage(IZavSuchvorlage* vorlage) = 0;
  // The session goes before its result: the back-pointer is cleared.
  virtual void ClearRecherche() = 0;
  // What the follow-up searches say of their result: a description (the
  // source text, a term, a hit's number and date), its kind (SuchType) and order.
  virtual void SetDescription(const CString& description) = 0;
  virtual void SetSuchtyp(LONG suchtyp) = 0;
  virtual void SetSortCriteria(SortCriteria sort) = 0;

 protected:
  ~ISessionSuche() = default;
};

// The period of a run as the server gave it: "YYYYMMDDhhmmss" texts.
struct SuchePeriod {
  CString from, to;
};

class CSucheAgentur : public IZavSuche,
                      public ISessionSuche,
                      public ITrefferOwner,
                      public ISucheNotices,
                      public CComObjectRootEx<CComMultiThreadModel>,
                      public IConnectionPointContainerImpl<CSucheAgentur>,
                      public CSucheEventPoints<CSucheAgentur> {
 public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavSuche>, zav::com::ComEntry<IConnectionPointContainer>>;

  // The host loads the blocks of hits (the session's research id).
  void SetHost(ISearchSessionHost* host, USHORT rechercheId);
  ~CSucheAgentur();

  // --- IZavSuche
  HRESULT get_m_NrOfTreffer(LONG* count) override;
  HRESULT get_m_Treffer(LONG index, LONG indexMutation, IZavTreffer** treffer) override;
  HRESULT get_m_ParallelMode(LONG* mode) override;
  HRESULT put_m_ParallelMode(LONG mode) override;
  // Clustering is not built: a list is not clustered and has no clusters.
  HRESULT get_m_NrOfClusters(LONG* anzahl) override;
  HRESULT get_m_ClusterState(ClusterStateType* state) override;
  HRESULT DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) override;
  HRESULT DoSucheImage(IZavTreffer* srcTreffer, LONG anhangIndex, IZavSuchvorlageCross* suchvorlage,
                       LONG parallelCall, IZavSuche** val) override;
  // The index of the hit object in this list; -1 when it is none of its own.
  LONG FindTrefferIndex(IZavTreffer* treffer);

  // --- ISessionSuche
  void Init(IZavRecherche* recherche, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau,
            SortCriteria sort) override;
  void SetPeriod(const zav::wire::_CSuchzeit* period) override;
  LONG HitCount() override;
  std::vector<CString> Treffer(LONG index) override;
  IZavSuchvorlage* Suchvorlage() override { return m_Suchvorlage; }
  void SetSuchvorlage(IZavSuchvorlage* vorlage) override { m_Suchvorlage = vorlage; }
  void ClearRecherche() override;
  void SetDescription(const CString& description) override;
  void SetSuchtyp(LONG suchtyp) override;
  void SetSortCriteria(SortCriteria sort) override;
  CString Description() const;
  LONG Suchtyp() const;

  // --- ITrefferOwner: what the list's hits ask of it
  CConnection* Connection() override;
  ITrefferHost* MainConnection() override;
  VorschauType WantVorschau() override;
  SortCriteria GetSortCriteria() override;
  LONG GetSuchtyp() override { return Suchtyp(); }
  HRESULT GetTreffer(ULONG index, bool load) override;
  LONG MapTrefferIndex(LONG index) override { return index; }
  IZavQuelle* FindQuelle(const CString& kuerzel) override;
  bool CanFindQuelle() override;
  IZavSuche* Suche() override { return this; }
  CComPtr<IZavSuchvorlage> SucheVorlage() override { return Suchvorlage(); }
  CComPtr<IZavRecherche> Recherche() override;
  bool NrOfMutations(LONG index, LONG& anzahl) override;
  CComPtr<IZavTreffer> MutationAt(LONG index, LONG variant) override;
  LONG GetMutationIndex(LONG index, IZavTreffer* hit) override;
  // Runs the hit's chain on the server and destroys it again.
  HRESULT ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) override;
  HRESULT GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText, char16_t recordKind,
                     const CString& uniKey, CString& text) override;
  std::optional<std::vector<AnhangRecord>> ExtAttachmentInfo(LONG index, const CString& mutation) override;
  bool IsImageChainSource(const CString& kuerzel) override;
  HRESULT PictureChain(LONG index, LONG calledByMainThread, IZavSuche** suche) override {
    return DoSucheBilderKette(index, calledByMainThread, suche);
  }

  // --- ISucheNotices: the poller's new hits raise the count and are announced
  void NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) override;
  void NotifyClusteringAvailable() override;
  ULONG TrefferCount() override { return static_cast<ULONG>(HitCount()); }

  SuchePeriod Period() const;
  VorschauType m_Vorschau = TitleOnly;
  SortCriteria m_Sort = Time;

 private:
  bool LoadBlock(LONG first);
  // The record at index from the loaded block (loading it when needed); none
  // when the server sent none.
  std::optional<TrefferRecord> HitAt(LONG index);
  // The host that carries the list's calls and the session's research id,
  // read together (no host once the session has gone).
  struct HostRef {
    ISearchSessionHost* host = nullptr;
    USHORT rechercheId = 0;
  };
  HostRef CurrentHost() const;
  // The session whose sources the hits take: the list's, else the alarm definition's.
  CRechercheCore* SourceSession();
  // What a follow-up search takes of its parent list, read together.
  struct ParentRun {
    ISearchSessionHost* host = nullptr;
    USHORT rechercheId = 0;
    CComPtr<IZavRecherche> recherche;
    VorschauType vorschau = TitleOnly;
    SortCriteria sort = Time;
    CString description;
  };
  ParentRun CurrentRun() const;

  mutable std::mutex m_Mutex;
  CComPtr<IZavRecherche> m_Recherche; // the result keeps its session alive
  CComPtr<IZavSuchvorlage> m_Suchvorlage;
  ISearchSessionHost* m_Host = nullptr;
  USHORT m_RechercheId = 0;
  ULONG m_SessionStamp = 0; // the sign-in its server search belongs to
  ULONG SessionStamp() const;
  ULONG m_EventId = 0;
  LONG m_Anzahl = 0;
  CString m_Description;
  LONG m_Suchtyp = 1; // a plain search
  SuchePeriod m_Period;
  LONG m_BlockStart = -1;
  std::vector<TrefferRecord> m_Block; // the records of the block loaded last
  ClusterStateType m_ClusterState = NotClustered;
  // The hit objects handed out, by hit index: a hit stays one object for the life of the run.
  std::vector<CComPtr<IZavTreffer>> m_Hits;
  // Lets the hits go (they no longer reach the list), outside the list's lock.
  static void DetachAll(const std::vector<CComPtr<IZavTreffer>>& hits);
  LONG m_ParallelMode = 0;
};

// The cross searches hand out the same small result until the result objects replace it.
using CSucheCross = CSucheAgentur;
