#pragma once
// CSuche: the result list of one search (IZavSuche). It holds the hits the
// server reported (loaded a block at a time on demand), takes the hits that
// arrive later, announces new and removed hits on its two event interfaces
// and derives child lists from itself. CSucheCore holds the members and the
// operations every kind shares; CSuche<T> gives a kind its COM identity and
// connection points (SucheKinds.h has the kinds).
//
// Threads: the list is called by the program's threads, its own loading
// thread and the connection's poller. Its members are guarded by its lock
// (m_Mutex), which is never held while a hit, a session, the server or an
// event sink is called; changes of its hit list that renumber or fill hits
// are serialised by m_ChangeMutex, which is never held across a server call.
#include "middleware/common/LiveObjects.h"
#include "middleware/hits/TrefferOwner.h"
#include "middleware/query/TimeSlice.h"
#include "middleware/results/SessionSuche.h"
#include "middleware/results/SucheNevoMembers.h"
#include "middleware/search/SearchHostRef.h"
#include "middleware/results/TrefferEntry.h"
#include "middleware/results/UrlBytesBudget.h"
#include "middleware/session/SessionObjects.h"

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class CCallArena;
class CConnection;
class CMemPool;
class ITemplateHost;
struct HeldDefinition;
class CRechercheCore;
class CSucheSelection;
class CTrefferBlockLoader;
struct RpcErrorStatus;

// The records of one hit index: its first variant, then its further variants.
using TrefferRecords = std::vector<TrefferRecord>;

// What a list keeps of the server's answers about its hits, copied out of
// the reply before the client is let go.
struct TimeSliceRecord {
  CString begin;
  ULONG count = 0;
};
using TimeSliceRecords = std::optional<std::vector<TimeSliceRecord>>; // none: the reply had no list
struct ClusterRecord {
  CString name;
  LONG count = 0;
  USHORT cohesion = 0;
  TimeSliceRecords slices;
};
struct EntityRecord {
  CString name;
  CString type;
  LONG count = 0;
};
struct StatistikRecord {
  CString name;
  LONG count = 0;
  std::vector<CString> sources;
  std::vector<StatistikRecord> children;
};

class CSucheCore : public IZavSuche, public ISessionSuche, public ITrefferOwner, public ISucheNotices {
 public:
  CSucheCore(const CSucheCore&) = delete;
  CSucheCore& operator=(const CSucheCore&) = delete;

  // --- IZavSuche: hits (SucheHitAccess.cpp) ----------------------------------------
  HRESULT get_m_NrOfTreffer(LONG* count) override;
  HRESULT get_m_NrOfTrefferNotInitialised(LONG* count) override;
  HRESULT get_m_NrOfMutations(LONG index, LONG* count) override;
  HRESULT get_m_Treffer(LONG index, LONG indexMutation, IZavTreffer** treffer) override;
  HRESULT get_m_TrefferMutation(LONG index, BSTR mutationsName, IZavTreffer** treffer) override;
  HRESULT IsTrefferLoaded(LONG index, LONG* loaded) override;
  HRESULT get_m_LoadedTreffer(LONG index, IZavTreffer** treffer) override;
  HRESULT LoadTrefferBlock(LONG index, IZavTrefferLoadSink* sink) override;
  HRESULT IsTrefferInSuche(IZavTreffer* searchTreffer, LONG* val) override;
  HRESULT FindSameUnikey(IZavTreffer* searchTreffer, LONG bLoadTrefferFirst, IZavTreffer** val) override;

  // --- IZavSuche: split by read state (SucheSplit.cpp) ------------------------------
  HRESULT get_m_SplitBy(SucheSplitByTyp* val) override;
  HRESULT put_m_SplitBy(SucheSplitByTyp val) override;
  HRESULT get_m_NrOfSplitBySuche(LONG* anzahl) override;
  HRESULT get_m_SplitBySuche(LONG index, IZavSuche** suche) override;

  // --- IZavSuche: settings and descriptions (SucheProperties.cpp) -------------------
  HRESULT get_m_RechId(LONG* val) override;
  HRESULT get_m_RechercheId(USHORT* val) override;
  HRESULT get_m_WantVorschau(VorschauType* val) override;
  HRESULT put_m_WantVorschau(VorschauType val) override;
  HRESULT get_m_ParallelMode(LONG* mode) override;
  HRESULT put_m_ParallelMode(LONG mode) override;
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** val) override;
  HRESULT get_m_Recherche(IZavRecherche** val) override;
  HRESULT get_m_Description(BSTR* val) override;
  HRESULT get_m_MetaDescription(BSTR* val) override;
  HRESULT get_m_Suchbegriff(BSTR* val) override;
  HRESULT get_m_Suchtyp(SuchType* val) override;
  HRESULT get_m_SortCriteria(SortCriteria* val) override;
  HRESULT get_m_TrefferPeriodeValid(LONG* val) override;
  HRESULT get_m_TrefferPeriodeVon(IZavSuchzeit** val) override;
  HRESULT get_m_TrefferPeriodeBis(IZavSuchzeit** val) override;
  HRESULT get_m_NrOfSelectedTL(LONG* anzahl) override;
  HRESULT get_m_ClusterState(ClusterStateType* state) override;
  HRESULT get_m_NrOfClusters(LONG* anzahl) override;

  // --- IZavSuche: clusters and entities (SucheClusters.cpp, SucheClusterSelection.cpp) -
  HRESULT get_m_Cluster(LONG index, IZavSuche** val) override;
  HRESULT get_m_ParentCluster(IZavSuche** val) override;
  HRESULT get_m_NrOfParentClusterNames(LONG* anzahl) override;
  HRESULT get_m_ParentClusterName(LONG index, BSTR* val) override;
  HRESULT get_m_Cohesion(USHORT* val) override;
  HRESULT StartClustering(TimeInterval desiredIntervall, ErrorLevel* retVal) override;
  HRESULT ClearClusterSelection() override;
  HRESULT AddClusterSelection(LONG index) override;
  HRESULT DoClusterSelection(IZavSuche** val) override;
  HRESULT get_m_ParentEntity(IZavSuche** val) override;
  HRESULT get_m_NrOfEntityTypes(LONG* anzahl) override;
  HRESULT get_m_EntityType(LONG index, BSTR* val) override;
  HRESULT get_m_NrOfEntities(BSTR type, LONG* anzahl) override;
  HRESULT get_m_EntityName(BSTR type, LONG index, BSTR* val) override;
  HRESULT get_m_EntityCardinality(BSTR type, LONG index, LONG* val) override;
  HRESULT get_m_Entity(BSTR type, LONG index, IZavSuche** val) override;
  HRESULT ClearEntitySelection() override;
  HRESULT AddEntitySelection(BSTR type, BSTR name) override;
  HRESULT DoEntitySelection(IZavSuche** val) override;
  HRESULT get_m_ParentStatistik(IZavSuche** val) override;
  HRESULT get_m_NrOfStatistikBranches(LONG* anzahl) override;
  HRESULT get_m_StatistikBranch(LONG index, IZavSuche** val) override;
  HRESULT get_m_ParentTimeDistribution(IZavSuche** val) override;
  HRESULT FetchTimeDistribution(TimeInterval desiredIntervall, ULONG* realTotalNumber, ErrorLevel* retVal) override;
  HRESULT get_m_NrOfTimeSlices(ULONG* anzahl) override;
  HRESULT get_m_TimeSlice(ULONG index, IZavTimeSlice** val) override;
  HRESULT get_m_ParentImageFilter(IZavSuche** val) override;
  HRESULT SelectRange(LONG von, LONG bis, IZavSuche** val) override;

  // --- IZavSuche: the selected hits of the bulk operations (SucheSelectedHits.cpp) ----
  HRESULT ClearSelectedTL() override;
  HRESULT AddSelectedTL(LONG from, LONG to) override;
  HRESULT AddTrefferSelectedTL(IZavTreffer* pTrefferToSelect) override;

  // --- IZavSuche: writing hits into a storage folder (SucheAblageWrite.cpp); only
  // the storage folder's own list removes them (SucheAblage.cpp) --------------------
  HRESULT AddTrefferToAblage(IZavTreffer* treffer, BSTR ablageName) override;
  HRESULT DoSaveAblageTrefferList(BSTR ablageName) override;
  HRESULT RemoveSelectedTLFromAblage() override;
  HRESULT RemoveTrefferFromAblage(IZavTreffer* treffer) override;

  // --- IZavSuche: members of later areas (SucheLaterMembers.cpp): E_NOTIMPL -------
  HRESULT ClearAnhangFetchSelection() override;
  HRESULT AddAnhangFetchSelection(LONG indexTreffer, BSTR mutationsName, LONG indexAnhang, BSTR format) override;
  HRESULT DoAnhangFetchSelection() override;

  // --- IZavSuche: sending the selection to monitoring recipients, every list
  // (SucheNevoSend.cpp); the monitoring lists' own members below stay E_NOTIMPL
  // here ---------------------------------------------------------------------------
  HRESULT ClearNevoRecipientList() override;
  HRESULT AddNevoRecipientList(BSTR recipient) override;
  HRESULT DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG moveTreffer, LONG forceSend,
                               LONG* pbSuccess) override;
  ZAV_NEVO_MEMBERS
  HRESULT get_m_NevoNote(LONG index, BSTR* note) override;
  HRESULT get_m_NrOfStationsHandledSelectedTL(LONG* pVal) override;
  HRESULT get_m_StationHandledSelectedTL(LONG index, BSTR* pVal) override;
  HRESULT DeleteZorbTaskNevoSelectedTL() override;
  HRESULT DoSucheKette(IZavTreffer* treffer, BSTR suchbegriff, KettenTyp kettenTyp, LONG calledByMainThread,
                       IZavSuche** suche) override;
  HRESULT DoSucheExtern(IZavThema* quellenGruppe, BSTR suchbegriff, LONG calledByMainThread,
                        IZavSuche** suche) override;
  HRESULT DoSucheMeta(BSTR suchbegriff, LONG calledByMainThread, IZavSuche** val) override;
  HRESULT DoSucheImageFilter(ImageFilterColor ifColor, ImageFilterColorSpace ifColorSpace,
                             ImageFilterSegments ifSegments, ImageFilterFaceTyp ifFaceTyp,
                             ImageFilterOrientation ifOrientation, LONG calledByMainThread, IZavSuche** val) override;
  HRESULT DoSucheStichwort(BSTR stichwort, LONG calledByMainThread, IZavSuche** suche) override;

  // --- IZavSuche: follow-up searches of the picture chain and image similarity -------
  HRESULT DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) override;
  HRESULT DoSucheImage(IZavTreffer* srcTreffer, LONG anhangIndex, IZavSuchvorlageCross* suchvorlage,
                       LONG parallelCall, IZavSuche** val) override;

  // --- ISessionSuche -----------------------------------------------------------------
  // Binding to the session (SucheBinding.cpp).
  void Init(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau, SortCriteria sort,
            bool ablageInitialised = true, bool statistikOnArrival = true, bool counted = true) override;
  void SetTrefferPeriode(const zav::wire::_CSuchzeit* period) override;
  LONG HitCount() override;
  CComPtr<IZavTreffer> TrefferAt(LONG index) override;
  CComPtr<IZavSuchvorlage> Suchvorlage() override;
  void SetSuchvorlage(IZavSuchvorlage* vorlage) override;
  void ClearRecherche() override;
  void SetDescription(const CString& description) override;
  // The term shown for this list in place of the query sent.
  void SetShownTerm(const CString& term) {
    std::lock_guard lock(m_Mutex);
    m_ShownTerm = term;
  }
  void SetSuchtyp(SuchType suchtyp) override;
  void SetSortCriteria(SortCriteria sort) override;
  CString Description() override;
  SuchType Suchtyp() override;
  VorschauType Vorschau() override;
  SortCriteria Sort() override;

  // --- ISucheNotices: the poller's new hits (SucheArrival.cpp) ----------------------
  void NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) override;
  void NotifyClusteringAvailable() override;
  ULONG TrefferCount() override;

  // --- ITrefferOwner: what the list's hits ask of it (SucheHitServices.cpp) ----------
  HRESULT GetTreffer(ULONG index, bool load) override;
  LONG MapTrefferIndex(LONG index) override { return index; }
  LONG GetMutationIndex(LONG index, IZavTreffer* treffer) override;
  VorschauType WantVorschau() override { return Vorschau(); }
  // The session's source, else the alarm definition's.
  CComPtr<IZavQuelle> FindQuelle(const CString& kuerzel) override;
  bool CanFindQuelle() override;
  CComPtr<IZavSuchvorlage> SucheVorlage() override { return Suchvorlage(); }
  IZavSuche* Suche() override { return this; }
  // The connection the list was bound on (null before it was bound, or once its session went).
  CConnection* Connection() override;
  // Run on the loading thread once the server has answered a block, before
  // the list takes it: where a test lets the program go on meanwhile (sign
  // out, let go of the connection, change the list).
  void SetBlockAnsweredHook(std::function<void()> hook) {
    std::lock_guard lock(m_Mutex);
    m_BlockAnswered = std::move(hook);
  }
  ITrefferHost* MainConnection() override;
  SortCriteria GetSortCriteria() override { return Sort(); }
  LONG GetSuchtyp() override { return static_cast<LONG>(Suchtyp()); }
  CComPtr<IZavRecherche> Recherche() override;
  std::shared_ptr<const void> MakerToken() override { return m_MakerToken; }
  bool NrOfMutations(LONG index, LONG& anzahl) override;
  CComPtr<IZavTreffer> MutationAt(LONG index, LONG variant) override;
  HRESULT ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) override;
  HRESULT GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText, char16_t recordKind,
                     const CString& uniKey, CString& text) override;
  std::optional<std::vector<AnhangRecord>> ExtAttachmentInfo(LONG index, const CString& mutation) override;
  bool ExtAttachmentInfoRunning() override { return m_ExtAttachmentInfoRunning.load() > 0; }
  void CancelExtAttachmentInfo() override;
  // The picture fetch of attachments (SucheImages.cpp): r_GetImage, then
  // the address of each element the ids ask for loaded (LoadUrl), within the
  // request's, the call's and the list's bounds.
  std::optional<std::vector<AnhangImage>> GetAnhangImage(const std::vector<AnhangId>& ids,
                                                         const AnhangRequest& request) override;
  // The same for hits of another search of the session (its id).
  std::optional<std::vector<AnhangImage>> GetAnhangImage(const std::vector<AnhangId>& ids, const AnhangRequest& request,
                                                         std::optional<USHORT> searchId);
  // The bytes an address of the server names (file, HTTP(S), FTP or
  // scheme-relative), under the URL policy and at most maxBytes; empty when
  // nothing was loaded.
  std::vector<BYTE> LoadUrl(const CString& url, UINT* received, bool calledByMainThread,
                            std::size_t maxBytes = zav::anhang::kMaxContentBytes);
  bool IsImageChainSource(const CString& kuerzel) override;
  HRESULT PictureChain(LONG index, LONG calledByMainThread, IZavSuche** suche) override {
    return DoSucheBilderKette(index, calledByMainThread, suche);
  }
  // The hit's monitoring note on the server (SucheHitNotes.cpp): any list
  // can ask, the server keeps a note for every message of a search.
  HRESULT FetchNevoNote(LONG index, CString& note) override;
  HRESULT StoreNevoNote(LONG index, const CString& note) override;

  // --- internal operations --------------------------------------------------------------
  // The hits first..last (or the one given hit) join the list; the number of
  // new entries, 0 when the range does not fit (taken: the index of the first
  // of them). Fires no event.
  ULONG AddNewTreffer(ULONG first, ULONG last, IListTreffer* treffer = nullptr, ULONG* taken = nullptr);
  // The count new entries from first on joined the list (its change lock held).
  virtual void OnTrefferAdded(ULONG /*first*/, ULONG /*count*/) {}
  // Announces new hits on both event interfaces (the alarm hits' announcement
  // is the connection's).
  void FireNewTreffer(NewTrefferTyp typ, ULONG count, const CString& filterName, ULONG eventId) {
    RaiseNewTreffer(typ, GetRechercheId(), count, filterName, eventId);
  }
  // One (hit index, unique key) per selected hit, in the selection's order:
  // the key of the hit in the index's first variant slot, empty when there is none.
  std::vector<std::pair<LONG, CString>> GetTrefferMutIndexListe();
  // The selection, as it stands.
  std::vector<LONG> SelectedTL();
  // One r_AddTrefferToAblage of the (hit index, unique key) list into the
  // folder; told to the folder's open lists when the server took it. Throws
  // pre_exception without a connection and what the error report raises;
  // false when the server refused (the connection has told it).
  bool SendToAblage(const std::vector<std::pair<LONG, CString>>& hits, const CString& ablageName);
  // Appends a copy of an entry (announced: NewTreffer with a count of 1).
  void AppendTreffer(const CTrefferEntry& entry, bool announce);
  // Takes the hit at index out (announced: RemoveTreffer).
  void RemoveTrefferAt(LONG index, bool announce);
  // Takes the hits of the selection's ranges out and renumbers the rest.
  void RemoveSelection(const CSucheSelection* selection);
  // Sorts one hit index into the read-state child it belongs to.
  void AddTrefferToSplitBySuche(ULONG index);
  // The block first..last around index; false without a connection.
  bool GetTrefferBlock(ULONG index, ULONG& first, ULONG& last);
  // Stores the records of a reply for first..last (see SucheBlockLoad.cpp);
  // false when the list changed meanwhile and nothing was stored.
  bool FillTreffer(std::vector<TrefferRecords>&& records, ULONG first, ULONG last, bool apply,
                   LONG requested, const CString& errorText, ULONG generation);
  // The hit object of that index and variant name (empty: the first); none when there is none.
  TrefferPtr FindTreffer(LONG index, const CString& mutation);
  // How many hit indexes the list keeps loaded around the one last asked
  // for (0: all). Once it holds a quarter more than that, the loaded hits
  // farther away that nobody but the list holds are let go; they load again
  // when asked for. A long list walked to its end then holds a window of
  // hits, not all of them.
  static constexpr std::size_t kKeptTreffer = 5000;
  void KeepTrefferAround(std::size_t indexes) {
    std::lock_guard lock(m_Mutex);
    m_KeptTreffer = indexes;
  }
  // The number of times the list has let far hits go (for tests and retries).
  ULONG DroppedTreffer() const {
    std::lock_guard lock(m_Mutex);
    return m_DroppedTreffer;
  }
  // The index that holds the hit object, -1 when none does.
  LONG FindTrefferIndex(IZavTreffer* treffer);
  void EnsureTrefferList();
  // One empty entry per hit (the hits held go); count: the hit count becomes n too.
  void ResizeTrefferList(LONG n, bool count = false);
  // The list holds n empty entries and counts n hits (its storage folder
  // was filled anew on the server); the hits it held go.
  virtual void SetNrOfTreffer(LONG n);
  void CountInitialisedTreffer();
  void ReindexTreffer();
  void LoadAllTreffer();
  void FillSplitBySuche();
  void Clear();
  // Takes every hit out of the list and lets the list's own hits go.
  void LetGoTreffer();
  // The session no longer reaches the list (it waits for a delivery of the
  // poller in progress); for the list that is going.
  void ForgetSession();
  // The parent hands its settings to a child it just made.
  void CopySettingsTo(CSucheCore& child);
  void InitSplitBySuche(CSucheCore& parent);
  bool InitAblage();
  USHORT GetRechercheId();
  // The list and its statistics parents, nearest first, each held.
  std::vector<CComPtr<IZavSuche>> StatistikLineage();
  // The loader with its channel: the parallel client and no operation bracket
  // when parallel (a worker thread's or the loading thread's load). Far hits
  // are let go after it (KeepTrefferAround).
  HRESULT LoadTreffer(ULONG index, bool load, bool parallel);
  // The connection held for one load pass (see SearchHostRef::Pin): a
  // worker's load keeps it from being freed under the pass. Null when gone.
  CConnection* PinnedConnection(CComPtr<IUnknown>& hold);
  // --- follow-up searches (SucheFollowFrame.cpp) ---------------------------------------
  // The child of a follow-up search whose server search answered with its id,
  // count and period: a list of this list's class over a clone of the session
  // bound to that search, with the template (none: the parent's description),
  // handed out and entered in the connection's session list. Null when no
  // list could be made; reports and raises when the clone fails.
  CSucheCore* HandOutFollowUpChild(CRechercheCore& parent, USHORT newId, SuchType suchtyp, IZavSuchvorlage* vorlage,
                                   DWORD count, const zav::wire::_CSuchzeit* period, IZavSuche** out);
  // --- derived lists (SucheDerived.cpp) -------------------------------------------------
  // A child list of a cluster, an entity or a source group gets its own
  // server search (and a session over it) at its first use; nothing for a
  // list that has one.
  void EnsureServerRecherche();
  // Clustering (SucheClusters.cpp): the result fetched, the lists built.
  void GetThemenCluster();
  void BuildClusterList(const std::vector<ClusterRecord>& clusters);
  void BuildEntityList(const std::vector<EntityRecord>& entities);
  void InitClusterList(CSucheCore& parent, TimeInterval interval, IZavSuchzeit* von, IZavSuchzeit* bis,
                       const ClusterRecord* cluster);
  void InitEntityList(CSucheCore& parent, const EntityRecord& entity);
  // A cluster's time distribution came with the cluster; it is built the first
  // time it is read, not while the poller announces the clusters.
  void BuildPendingClusterSlices();
  void InitClusterSelection(CSucheCore& parent, TimeInterval interval, const std::vector<CString>& names, LONG count);
  void InitEntitySelection(CSucheCore& parent, TimeInterval interval,
                           const std::vector<std::pair<CString, CString>>& selection);
  void AddEntity(const EntityRecord& entity);
  // Source statistics (SucheStatistik.cpp).
  std::optional<std::vector<StatistikRecord>> GetQuellenStatistic(bool pollerClient);
  bool InitStatistikBranch(CSucheCore* parent, SortCriteria sort, const std::vector<StatistikRecord>& records);
  // Sets this list up as the parent's branch of one group (its own branches
  // stay): the group's sources, name, count and caption.
  void InitStatistikGroup(CSucheCore& parent, SortCriteria sort, const StatistikRecord& record);
  // A statistics branch's caption names its hit count ("%ld Treffer in %s");
  // nothing for any other list. The lock held.
  void CaptionStatistikBranch();
  static void DecrementQuellenStatistik(const CString& kuerzel, std::vector<StatistikRecord>& records);
  bool IsQuelleInStatistikBranches(const CString& kuerzel);
  void UpdateStatistikBranches(const CString& kuerzel, std::vector<StatistikRecord>& records);
  // A new hit's share in the statistics: the branches updated, or marked outdated.
  void StatistikOnArrival(IZavTreffer* treffer);
  // Time distribution (SucheTimeSlices.cpp).
  HRESULT GetTimeSlices(TimeInterval interval);
  void AdjustTimeSliceInterval(CString& keyword);
  // Where the slices end: the later of the hit period's end and the
  // template's (none when the template has no end); without a template the period's.
  CComPtr<IZavSuchzeit> SlicesEnd(IZavSuchvorlage* vorlage);
  // The child of a stretch of time over a session of its own; null on failure.
  // The caller's reference keeps it (its session holds it uncounted).
  CComPtr<IZavSuche> CreateSuchzeitSuche(IZavSuchzeit* von, IZavSuchzeit* bis);

  // Sends the selection (sorted in place) to every recipient with
  // r_NevoSendMeldung and empties the recipients: S_FALSE when a call failed,
  // E_INVALIDARG without recipients or after an exception (the recipients
  // then stay), E_FAIL without a connection, S_OK with nothing selected.
  virtual HRESULT DoSendNevoMeldung(NevoRecipientTyp recipientTyp, const CString& note, LONG forceSend,
                                    LONG* pbSuccess);
  std::vector<CString> NevoRecipients();
  // The selection sorted ascending in place (a stable sort), as it then stands.
  std::vector<LONG> SortedSelection();
  // Runs the product's search on the server for the recherche id.
  virtual void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus);
  ProdType Product() const { return m_ProdType; }
  // The number of live result lists (for tests).
  static long Live() { return CLiveObjects<CSucheCore>::Live(); }

 protected:
  explicit CSucheCore(ProdType product);
  virtual ~CSucheCore();

  // A new list of this list's own class with one reference (null when none
  // could be made).
  virtual CSucheCore* NewChild() = 0;
  virtual void RaiseNewTreffer(NewTrefferTyp typ, USHORT rechercheId, ULONG count, const CString& filterName,
                               ULONG eventId) = 0;
  virtual void RaiseRemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) = 0;
  virtual void RaiseClusteringAvailable(USHORT rechercheId) = 0;

  // The session and its connection, read together (no host once the session
  // has gone), and the id of the server search the list reads its hits from.
  // A list without a session (the alarm list) has a host of its own.
  struct Binding {
    ISucheSession* session = nullptr;
    CComPtr<IZavRecherche> held; // keeps the session alive while it is used
    ISearchSessionHost* host = nullptr;
    USHORT rechercheId = 0;
  };
  virtual Binding CurrentBinding();
  // Runs a follow-up search (a new list from this one's server search) in
  // the session the list is bound to now (FollowUpParts.h). Without a
  // session no search runs and no list comes: S_OK, E_FAIL once the
  // connection went. A call that failed, reported
  // where it arose, hands out no list. The body gets the binding, the
  // session, its host, connection and templates, and answers for the search.
  template <class Caught, class Body>
  HRESULT RunFollowUp(IZavSuche** out, Body&& body);
  // The alarm definition's session of the list's connection, held while it
  // is used (core null: none).
  HeldDefinition AlarmDefinition();
  // The next event id: the connection's counter, else pseudo-random.
  ULONG NextEventId();
  // What one call of the list to the server takes: the session held, its
  // connection and templates, the session's server search and the sign-in.
  struct ServerCall {
    Binding binding;
    CConnection* connection = nullptr;
    ITemplateHost* templates = nullptr;
    USHORT rechercheId = 0;
    ULONG sessionId = 0;
    explicit operator bool() const { return connection != nullptr; }
  };
  // None without a session.
  ServerCall PrepareServerCall();
  // Hit indexes in their wire form, in the caller's arena.
  static zav::wire::_CLongList* IndexesToWire(const std::vector<LONG>& indexes, CCallArena& arena);
  // A failure the list found itself, through the connection.
  void ReportString(UINT stringId, ErrorLevel level);
  // The same at StopOp for a failure the caller goes on after (the report's exception caught).
  void ReportAndGoOn(UINT stringId);
  // The sign-in the list was bound in has ended (its server search went with it).
  bool SessionEnded();
  // What a search of the list answers without a session or host: E_FAIL once
  // its connection went, else nothing run.
  HRESULT NoSessionResult();
  // The list's search run again for a recherche id, of a kind of
  // SearchKinds.h (SucheKinds.cpp: the agency, event-date and cross lists).
  template <class Kind>
  void RunProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus);
  // The agency and cross lists' end on the server: the search given back,
  // a new one for the session.
  void GiveBackServerRecherche(const char16_t* destroyText);

  mutable std::mutex m_Mutex;
  std::recursive_mutex m_ChangeMutex;

  CComPtr<IZavSuchvorlage> m_Suchvorlage;
  std::vector<CTrefferEntry> m_TrefferListe;
  LONG m_TrefferAnzahl = 0;
  LONG m_TrefferGefuellt = 0;
  bool m_TrefferListeAngelegt = false;
  bool m_FetchSingleTreffer = false;
  ULONG m_Generation = 0; // raised by every removal: a load begun before it is stale
  std::size_t m_KeptTreffer = 0;
  LONG m_TrimAbove = 0;      // the filled count from which far hits are let go next
  ULONG m_DroppedTreffer = 0; // raised each time far hits were let go
  // The list holds hits it did not load itself (handed in, or another
  // list's): it cannot load them again, so it lets none go.
  bool m_ForeignTreffer = false;
  // The indexes the last loads were asked for; the hits around each stay.
  static constexpr ULONG kNoneAsked = 0xFFFFFFFFu;
  static constexpr std::size_t kAskedRadius = 64;
  std::array<ULONG, 4> m_AskedLately{kNoneAsked, kNoneAsked, kNoneAsked, kNoneAsked};
  std::size_t m_AskedNext = 0;
  const ProdType m_ProdType;
  ISucheSession* m_pSession = nullptr;
  CComPtr<IZavRecherche> m_RechercheRef; // null while the session holds the list itself
  SearchHostRef m_pHost;
  std::function<void()> m_BlockAnswered;
  ULONG m_SessionStamp = 0;
  bool m_MainSearch = true;
  VorschauType m_WantVorschau = TitleOnly;
  SuchType m_Suchtyp = SuchType::Search;
  LONG m_ParallelMode = 0;
  SortCriteria m_SortCriteria = Time;
  CString m_Description;
  CString m_MetaDescription;
  CString m_QueryText; // the term the list shows, sent again by DoRechercheProduct
  CString m_ShownTerm; // when set, what the user asked for instead of the query text
  ClusterStateType m_ClusterState = NotClustered;
  bool m_TimeSlicesStale = false;
  CComPtr<IZavSuchzeit> m_TrefferPeriodeVon;
  CComPtr<IZavSuchzeit> m_TrefferPeriodeBis;
  bool m_TrefferPeriodeValid = false;
  bool m_AblageInitialised = true;
  std::vector<LONG> m_SelectedTL;
  // Requests of external attachment information under way; the last
  // cancel's window is the connection's (a cancel ends all the session's).
  std::atomic<int> m_ExtAttachmentInfoRunning{0};
  std::vector<AnhangId> m_AnhangFetch; // the previews DoAnhangFetchSelection fetches, in the order added
  std::vector<CString> m_NevoRecipientList; // each text once, in the order added
  bool m_StatistikOnArrival = true;
  bool m_StatistikOutdated = false;
  SucheSplitByTyp m_SplitBy = SSBTNone;
  std::vector<CComPtr<IZavSuche>> m_SplitBySuche;
  CSucheCore* m_pSplitByParent = nullptr; // cut by the parent when it lets the child go
  std::unique_ptr<CTrefferBlockLoader> m_Loader;
  // What the list's picture requests under way hold of their addresses.
  CUrlBytesBudget m_UrlBytes{kMaxUrlBytesPerList};

  // Clusters and entities, source statistics and time slices. The parent
  // links are plain: a parent holds its children and cuts their link when it
  // lets them go; a time-range child holds its parent counted (no parent
  // holds it).
  std::vector<CComPtr<IZavSuche>> m_Cluster;
  CComPtr<IZavSuche> m_ClusterSelectionSuche;
  CComPtr<IZavSuche> m_EntitySelectionSuche;
  std::vector<LONG> m_ClusterSelection;
  std::vector<std::pair<CString, CString>> m_EntitySelection; // (type, name)
  std::vector<std::vector<EntityRecord>> m_EntityType;
  TimeInterval m_ClusterInterval = Jahr;
  TimeInterval m_EntityInterval = Jahr;
  CSucheCore* m_pParentCluster = nullptr;
  CSucheCore* m_pParentEntity = nullptr;
  CSucheCore* m_pParentStatistik = nullptr;
  CComPtr<IZavSuche> m_ParentTimeDistribution;
  // The list an image filter narrowed, held counted: nobody else keeps it
  // for the filtered list.
  CComPtr<IZavSuche> m_ParentImageFilter;
  std::vector<CString> m_ParentClusterName;
  USHORT m_Cohesion = 0;
  CString m_ListEntityName;
  CString m_ListEntityType;
  LONG m_ListEntityCardinality = 0;
  bool m_EntityRechercheReady = true;
  bool m_ClusterRechercheReady = true;
  bool m_StatistikRechercheReady = true;
  std::vector<CComPtr<IZavSuche>> m_StatistikBranch;
  std::map<TimeInterval, TimeSliceVector> m_TimeSlice;
  TimeInterval m_TimeSliceInterval = Jahr;
  TimeSliceRecords m_PendingClusterSlices; // a cluster's records, until its slices are read
  TimeInterval m_PendingClusterInterval = Jahr;
  bool m_NotesLoaded = false;

  template <class Read>
  HRESULT ReadEntity(BSTR type, LONG index, Read&& read);
  // The children this list lets go, their links to it cut first.
  void LetGoChildren(std::vector<CComPtr<IZavSuche>>& children);
  // A re-initialised child leaves the session of its own server search.
  void LeaveOwnSession();

 private:
  // Stores a new hit object for index h (the lock held); counts: a first
  // variant raises the filled-index count.
  void StoreTreffer(LONG h, IListTreffer* hit, bool counts);
  // Lets hits go after the lock: detached when this list made them.
  void LetGo(std::vector<CTrefferEntry>& entries);
  // The blocks around index, loaded in passes (LoadTreffer without the trim).
  HRESULT LoadTrefferPasses(ULONG index, bool load, bool parallel);
  // Takes the entries out that lie outside the kept window around center,
  // when the list holds enough for a trim (the lock held). Only a list that
  // made every hit it holds trims, and only entries whose every hit is
  // loaded and held by the list alone go: nobody can see them go, and
  // nobody else can take one of them while the lock is held. No hit is
  // called under the lock but for IsLoaded and its reference count.
  std::vector<CTrefferEntry> TakeFarTreffer(ULONG center);
  // The children and the period, let go with their links cut.
  void LetGoSplitBySuche(std::vector<CComPtr<IZavSuche>>& children);
  CSucheCore* SplitChild(std::size_t index);

  // Names this list to the hits it made, also once it is gone.
  const std::shared_ptr<const void> m_MakerToken = std::make_shared<const char>(0);
  CLiveObjects<CSucheCore> m_Live;
};

// A (hit index, unique key) list in its wire form, in the call's arena.
zav::wire::_CTrefferMutIndexListe* TrefferMutIndexToWire(const std::vector<std::pair<LONG, CString>>& hits,
                                                         CMemPool& arena);

// The list behind an IZavSuche of this middleware; null for any other object.
CSucheCore* SucheOf(IZavSuche* suche);
