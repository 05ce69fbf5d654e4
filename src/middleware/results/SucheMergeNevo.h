#pragma once
// CSucheMergeNevo: the list a monitoring folder shows, the folder's messages
// (a CSucheNevo) and the editorial tasks it holds (a CSucheZORB) in one
// index space. It owns no hit: each call that names an index goes to the
// child that holds it with the child's index; the selection's operations
// go to both; everything else to the messages. It announces arrivals and
// removals of both with merged indexes; the children announce nothing.
//
// Threads: the poller hands it arrivals while clients call it. The index
// space is guarded by m_MergeMutex, which is never held while a child, a
// hit or a sink is called; a child may call back (FindMergedIndex) while it
// holds its own locks.
#include "middleware/results/MergedIndex.h"
#include "middleware/results/SucheZorb.h"

#include <functional>

class CSucheMergeNevo : public CSuche<CSucheMergeNevo> {
 public:
  CSucheMergeNevo();
  HRESULT FinalConstruct();
  void FinalRelease();

  // Binds both children to the folder's session: the messages with the
  // template and count, the tasks shown when the folder is the station's
  // inbox and showTasks is set; then the index space is built anew.
  void InitMerge(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau,
                 SortCriteria sort, bool ablageInitialised, bool statistikOnArrival, bool showTasks,
                 bool fetchUserTasks, bool counted);
  // The tasks first, then the messages; the entry count.
  LONG RebuildMerge();
  // The folder was filled anew on the server: the messages' child holds n
  // empty entries, and the index space is built anew.
  void SetNrOfTreffer(LONG n) override;
  LONG FindMergedIndex(MergedKind kind, LONG childIndex);
  // New messages first.. of the messages' list: their entries, each once.
  void AppendNevoEntries(ULONG first, ULONG count);
  // New tasks first..last of the task child: appended and announced; the number announced.
  LONG AddZorbTreffer(LONG first, LONG last);
  // A child took the hits of the selection (its indexes) out: their entries go,
  // the selection now names the merged indexes, announced when fire is set.
  void RemoveMergedTreffer(MergedKind kind, USHORT rechercheId, CSucheSelection* selection, bool fire);
  // Every child hit reports its merged index again.
  void UpdateIndexSuche();
  // The messages' clustering is ready: told to this list's sinks.
  void AnnounceClusteringAvailable(USHORT rechercheId) { RaiseClusteringAvailable(rechercheId); }
  // A task moved here from another folder.
  bool AddZorbTask(const TrefferRecord& record, bool update);
  CSucheNevo* GetNevoSuche() const { return m_NevoSuche.p; }
  CSucheZORB* GetZorbSuche() const { return m_ZorbSuche.p; }
  // The folder's place among the station's (-1 without a session).
  LONG FolderIndex();
  // The merged index space as it stands (for tests).
  std::vector<MergedEntry> MergedEntries();

  // --- ISessionSuche / ISucheNotices: the session's list is this one ------------------------
  void Init(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl, VorschauType vorschau, SortCriteria sort,
            bool ablageInitialised = true, bool statistikOnArrival = true, bool counted = true) override;
  void SetTrefferPeriode(const zav::wire::_CSuchzeit* period) override;
  LONG HitCount() override;
  CComPtr<IZavTreffer> TrefferAt(LONG index) override;
  CComPtr<IZavSuchvorlage> Suchvorlage() override;
  void SetSuchvorlage(IZavSuchvorlage* vorlage) override;
  void ClearRecherche() override;
  void SetDescription(const CString& description) override;
  void SetSuchtyp(SuchType suchtyp) override;
  void SetSortCriteria(SortCriteria sort) override;
  CString Description() override;
  SuchType Suchtyp() override;
  VorschauType Vorschau() override;
  SortCriteria Sort() override;
  void NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) override;
  void NotifyClusteringAvailable() override;
  ULONG TrefferCount() override;
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
  HRESULT DoSendNevoMeldung(NevoRecipientTyp recipientTyp, const CString& note, LONG forceSend,
                            LONG* pbSuccess) override;

  // --- IZavSuche (SucheMergeNevoRouting.cpp: by index and on the selection;
  //     SucheMergeNevoForward.cpp: to the messages) -------------------------------------------
#define ZAV_MERGED_MEMBER(Method, Params, Args) HRESULT Method Params override;
#include "middleware/results/SucheMergeNevoMembers.inc"
#undef ZAV_MERGED_MEMBER
  HRESULT get_m_NrOfTreffer(LONG* count) override;
  HRESULT get_m_NrOfMutations(LONG index, LONG* count) override;
  HRESULT get_m_Treffer(LONG index, LONG indexMutation, IZavTreffer** treffer) override;
  HRESULT get_m_TrefferMutation(LONG index, BSTR mutationsName, IZavTreffer** treffer) override;
  HRESULT IsTrefferLoaded(LONG index, LONG* loaded) override;
  HRESULT get_m_LoadedTreffer(LONG index, IZavTreffer** treffer) override;
  HRESULT LoadTrefferBlock(LONG index, IZavTrefferLoadSink* sink) override;
  HRESULT IsTrefferInSuche(IZavTreffer* searchTreffer, LONG* val) override;
  HRESULT FindSameUnikey(IZavTreffer* searchTreffer, LONG bLoadTrefferFirst, IZavTreffer** val) override;
  HRESULT SelectRange(LONG von, LONG bis, IZavSuche** val) override;
  HRESULT AddAnhangFetchSelection(LONG indexTreffer, BSTR mutationsName, LONG indexAnhang, BSTR format) override;
  HRESULT DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) override;
  HRESULT ClearSelectedTL() override;
  HRESULT AddSelectedTL(LONG from, LONG to) override;
  HRESULT AddTrefferSelectedTL(IZavTreffer* pTrefferToSelect) override;
  HRESULT get_m_NrOfSelectedTL(LONG* anzahl) override;
  HRESULT ClearNevoRecipientList() override;
  HRESULT AddNevoRecipientList(BSTR recipient) override;
  HRESULT DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG moveTreffer, LONG forceSend,
                               LONG* pbSuccess) override;
  ZAV_NEVO_MEMBERS
  HRESULT DeleteZorbTaskNevoSelectedTL() override;

 private:
  // The entry at a merged index; false outside the list.
  bool EntryAt(LONG index, MergedEntry& entry);
  CSucheCore* ChildOf(MergedKind kind) const;
  // The call on the child that holds the merged index, with its own index.
  HRESULT Route(LONG index, const std::function<HRESULT(CSucheCore&, LONG)>& call);
  void SyncCount();

  CComPtr<CComObject<CSucheNevo>> m_NevoSuche;
  CComPtr<CComObject<CSucheZORB>> m_ZorbSuche;
  std::mutex m_MergeMutex;
  CMergedIndex m_MergedIndex;
};
