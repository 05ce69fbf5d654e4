#pragma once
// The kinds of result list: CSuche<T> closes CSucheCore for a concrete class
// T (its COM identity, its two connection points, children of its own
// class), and each product sets its product and adds what it does apart:
// its search run for a recherche id, and what it gives back to the server
// when it goes.
#include "middleware/results/DuplicatesQueue.h"
#include "middleware/results/Suche.h"
#include "middleware/results/SucheEvents.h"

#include <functional>

template <class T>
class CSuche : public CSucheCore,
               public CComObjectRootEx<CComMultiThreadModel>,
               public IConnectionPointContainerImpl<T>,
               public CSucheEventPoints<T> {
 public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavSuche>, zav::com::ComEntry<IConnectionPointContainer>>;

  // The session and the hits are let go first thing when the list goes,
  // before any of its destructors: the poller's delivery of new hits and a
  // hit's call into the list in flight end on a whole list.
  void FinalRelease() {
    ForgetSession();
    LetGoTreffer();
  }

 protected:
  explicit CSuche(ProdType product) : CSucheCore(product) {}

  CSucheCore* NewChild() override {
    CComObject<T>* child = nullptr;
    if (FAILED(CComObject<T>::CreateInstance(&child))) return nullptr;
    child->AddRef();
    return child;
  }
  void RaiseNewTreffer(NewTrefferTyp typ, USHORT rechercheId, ULONG count, const CString& filterName,
                       ULONG eventId) override {
    CSucheEventPoints<T>::RaiseNewTreffer(typ, rechercheId, count, filterName, eventId);
  }
  void RaiseRemoveTreffer(USHORT rechercheId, IZavSucheSelection* selection) override {
    CSucheEventPoints<T>::RaiseRemoveTreffer(rechercheId, selection);
  }
  void RaiseClusteringAvailable(USHORT rechercheId) override {
    CSucheEventPoints<T>::RaiseClusteringAvailable(rechercheId);
  }
};

// The search lists below keep a window of loaded hits (KeepTrefferAround);
// the folder, monitoring and alarm lists keep all of theirs, whose hits carry
// changes made in the list or are sorted in the client.
//
// The agency list: runs r_DoRechercheAgentur; a plain search gives its
// server search back when it goes and makes the session a new one.
class CSucheAgentur : public CSuche<CSucheAgentur> {
 public:
  CSucheAgentur() : CSuche(Agenturen) { KeepTrefferAround(kKeptTreffer); }
  ~CSucheAgentur() override;
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
};

// The cross list (agencies, newspapers and companies at once); also the list
// of the image-similarity and meta searches of every kind.
class CSucheCross : public CSuche<CSucheCross> {
 public:
  CSucheCross() : CSuche(CrossRe) { KeepTrefferAround(kKeptTreffer); }
  ~CSucheCross() override;
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
  // The list of an image-similarity search: sorted by relevance, titles only.
  void InitImageSuche(ISucheSession* session, IZavSuchvorlage* vorlage, LONG anzahl);
  // The list of a semantic search: a new template with the term, the sources
  // (null: all of the session's) and the period (null: a new template's times).
  void InitMetaSuche(ISucheSession* session, const CString& suchbegriff, LONG anzahl,
                     const zav::wire::_CSuchzeit* period, const std::vector<CComPtr<IZavQuelle>>* quellen);
};

// The field-group list: searches like a cross list; its session frees the
// server search (FreeSuche), so it sends nothing when it goes.
class CSucheFieldGroups : public CSuche<CSucheFieldGroups> {
 public:
  CSucheFieldGroups() : CSuche(CrossRe) { KeepTrefferAround(kKeptTreffer); }
  ~CSucheFieldGroups() override;
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
};

// The event-calendar list.
class CSucheTermin : public CSuche<CSucheTermin> {
 public:
  CSucheTermin() : CSuche(Termine) { KeepTrefferAround(kKeptTreffer); }
  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
};

// The list of a storage folder (SucheAblage.cpp): the only list that takes
// hits out of its folder, on the server and at once in the list, announced to
// its sinks.
class CSucheAblage : public CSuche<CSucheAblage> {
 public:
  CSucheAblage() : CSuche(Ablage) {}
  HRESULT RemoveSelectedTLFromAblage() override;
  HRESULT RemoveTrefferFromAblage(IZavTreffer* treffer) override;
  // Binds the list to the session of its folder, which holds it (titles only, by time).
  void InitAblageList(ISucheSession* session, LONG hitCount);
  // Removes the hits (index, unique key) from the folder with
  // r_DeleteTrefferFromAblage, then from the list, and announces them. S_OK
  // also when the server refused (reported); S_FALSE when an exception ended it.
  HRESULT DeleteTreffer(std::vector<std::pair<LONG, CString>> hits);
};

// The list of a monitoring folder: what a newsroom does with the hits it
// selected (SucheNevo.cpp: move, copy, send on) and their status, notes,
// category, status history and handling stations on the server
// (SucheNevoNotes.cpp). A move or copy is told to the other folder by the
// poller's next search poll, which the list asks for at once.
class CSucheMergeNevo;

class CSucheNevo : public CSuche<CSucheNevo> {
 public:
  CSucheNevo() : CSuche(CrossRe) {}

  // The merged list that shows this one (uncounted; it holds this list). Its
  // hits then report their merged index and the merged list as theirs, and
  // it announces what arrives and leaves.
  void SetMergeParent(CSucheMergeNevo* parent);
  CSucheMergeNevo* GetMergeParent() const;
  LONG MapTrefferIndex(LONG index) override;
  IZavSuche* Suche() override;
  // The messages' clusters are the merged list's to announce.
  void RaiseClusteringAvailable(USHORT rechercheId) override;

  HRESULT DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG moveTreffer, LONG forceSend,
                               LONG* pbSuccess) override;
  ZAV_NEVO_MEMBERS

  HRESULT get_m_NevoNote(LONG index, BSTR* note) override;
  HRESULT get_m_NrOfStationsHandledSelectedTL(LONG* pVal) override;
  HRESULT get_m_StationHandledSelectedTL(LONG index, BSTR* pVal) override;

  void DoRechercheProduct(USHORT rechercheId, LONG& callResult, RpcErrorStatus& errorStatus) override;
  // New hits of the folder: with the station's setting, repeats of what
  // arrived within the window go on into the completed folder before the
  // arrival is announced, and are not counted in it (SucheNevoArrival.cpp).
  void NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) override;
  // New messages get their merged entries before any of them is loaded.
  void OnTrefferAdded(ULONG first, ULONG count) override;
  // The new hits taken, unannounced: how many.
  ULONG TakeNewTreffer(ULONG first, ULONG last) { return AddNewTreffer(first, last); }
  // The repeated ones among the list's hits first..last moved on into the
  // completed folder; how many left the list.
  ULONG MoveDuplicatesToComplete(ULONG first, ULONG last);

  // Moves the selection into the folder of that recherche id on the server
  // and takes it out of this list (announced when fireEvents); S_OK whatever
  // the server said, which the connection reports.
  HRESULT MoveSelection(LONG targetRechId, bool fireEvents);
  HRESULT CopySelection(LONG targetRechId);
  // The word the server keeps for a status; empty for a value it has none for.
  static CString NevoStatusToText(NevoStatus status);

 private:
  HRESULT TransferSelection(LONG targetRechId, bool move, bool fireEvents);
  // One hit alone as the selection for a move or copy into the target list.
  HRESULT TransferOne(IZavTreffer* treffer, IZavSuche* target, bool move);
  HRESULT LoadNevoNotes();
  // The loaded selected hits show what the server now holds for them,
  // without a new load: the note (its flag, and its text, so that a hit
  // that held the old one does not show it any more) or the category. A
  // selected index whose entry is not loaded is left to its load.
  void SetNoteOfSelection(const CString& note);
  void SetCategoryOfSelection(USHORT category);
  // Every hit object of the selected indexes (with loadedOnly: of those
  // whose entry is loaded, its first variant there).
  std::vector<TrefferPtr> SelectedHits(bool loadedOnly);
  HRESULT AddStationsHandled(LONG trefferIndex, std::vector<CString>& stations);

  std::vector<CString> m_NevoNotes;      // of the selection, once loaded (guarded by m_Mutex)
  std::unique_ptr<CDuplicatesQueue> m_DuplicatesQueue; // made at the first arrival checked (guarded by m_Mutex)
  std::vector<CString> m_StationsHandled; // of the last station count, sorted, each once
  CSucheMergeNevo* m_MergeParent = nullptr; // guarded by m_Mutex
};

// The cross procedure of a list's search run for a recherche id (the cross,
// field-group and monitoring lists): a refused template is reported through
// `report`; a run that passed queues the poll of the new hits.
void RunCrossProduct(CSucheCore& list, const CComPtr<IZavSuchvorlage>& vorlage, const CString& term,
                     ISearchSessionHost& host, USHORT rechercheId, SortCriteria sort, LONG& callResult,
                     RpcErrorStatus& errorStatus, const std::function<void(UINT, ErrorLevel)>& report);
