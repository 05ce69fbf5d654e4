#pragma once
// IZavSuche: the result list of one search, as every window of the program
// reads it: its hits (loaded a block at a time on first access), its settings
// and descriptions, the child lists derived from it (clusters, entities,
// source statistics, time slices, read state), the selections for bulk
// operations and the follow-up searches started from it. Its events are
// IZavSucheEvents (IZavSucheEvents.h). A list that does not offer a member
// answers E_NOTIMPL and changes nothing.
#include "middleware/interfaces/ValueListTypes.h"
#include "middleware/interfaces/ZavnetForward.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/com/Com.h"

enum VorschauType : LONG { TitleOnly = 1, Vorschau = 2, TrefferUmgebung = 3 };
enum SortCriteria : LONG { Time = 1, Relevance = 2 };
enum ClusterStateType : LONG { NotClustered = 1, InProgress = 2, ClusteringAvail = 3, ClusteringError = 4 };
// What kind of search a result list comes from.
enum class SuchType : LONG {
  Search = 1,
  Cluster = 2,
  Similar = 3,
  Alarms = 4,
  Kette = 5,
  Statistik = 6,
  ImageFilter = 7,
  SimilarImage = 8,
  Extern = 9,
};
// The criterion by which a list splits its hits into child lists.
enum SucheSplitByTyp : LONG { SSBTNone = 0, SSBTGelesen = 1 };
// The status of a monitored message.
enum NevoStatus : LONG {
  ESErzeugt = 0,
  ESGefiltert = 1,
  ESEmpfangenNevo = 2,
  ESEmpfangenZAV = 3,
  ESVerschoben = 4,
  ESVersendetEMail = 5,
  ESVersendetEMailLeer = 6,
  ESVersendetNevo = 7,
  ESVersendetZAV = 8,
  ESVersendetVemLokal = 9,
  ESVersendetZorbLokal = 10,
  ESVersendetZORB = 11,
  ESAusgedruckt = 12,
};
// The scope of a monitored message's status history.
enum NevoHistoryStatus : LONG { EHSSingleMessage = 1, EHSWorkflowId = 2, EHSUnikey = 3, EHSCompany = 4 };
// The properties of the pictures an image filter keeps (-1: not filtered by it).
enum ImageFilterColor : LONG {
  ifcOff = -1,
  ifcBlack = 0,
  ifcBlue = 1,
  ifcBrown = 2,
  ifcGreen = 3,
  ifcGrey = 4,
  ifcOrange = 5,
  ifcPink = 6,
  ifcPurple = 7,
  ifcRed = 8,
  ifcWhite = 9,
  ifcYellow = 10,
};
enum ImageFilterColorSpace : LONG { ifcsOff = -1, ifcsColorless = 0, ifcsColorfull = 1 };
enum ImageFilterSegments : LONG { ifsOff = -1, ifsSmooth = 0, ifsCpmplex = 1 };
enum ImageFilterFaceTyp : LONG { ifftOff = -1, ifftCrowd = 0, ifftPortrait = 1, ifftNoFaces = 2 };
enum ImageFilterOrientation : LONG { ifoOff = -1, ifoSquare = 0, ifoLandscape = 1, ifoPortrait = 2 };

// The system's code of an index outside what a list holds: a success code
// with nothing handed out.
constexpr HRESULT kZavInvalidIndex = 1413;

// A change the server refused and the connection has told the user of
// already (its error box): the caller stops there and shows nothing more.
constexpr HRESULT kZavRefusedTold = static_cast<HRESULT>(0x80040A01);

// Told when a block load that IZavSuche::LoadTrefferBlock started has ended,
// on the list's loading thread: the window it belongs to posts itself a
// message and reads the hits on its own thread.
struct IZavTrefferLoadSink : IUnknown {
  // The hits first..last around index have been asked for; result is S_OK
  // when they were loaded (or were loaded already), E_ABORT when a newer
  // request pushed this one out before it ran, else the load's failure.
  virtual HRESULT TrefferBlockLoaded(LONG index, LONG first, LONG last, HRESULT result) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavTrefferLoadSink, u"{7D2A9E40-5C13-4B8F-A6E1-0F3B9C7D2E58}");

struct IZavSuche : IUnknown {
  // --- hits ---------------------------------------------------------------------
  virtual HRESULT get_m_NrOfTreffer(LONG* count) = 0;
  // The hit count less the hit indexes filled from the server.
  virtual HRESULT get_m_NrOfTrefferNotInitialised(LONG* count) = 0;
  // The variant slots at the index (1 for a hit not loaded yet); loads nothing.
  virtual HRESULT get_m_NrOfMutations(LONG index, LONG* count) = 0;
  // The hit at index in variant slot indexMutation, loaded with its block
  // when it is not yet; S_OK and no hit when the server sent none. E_FAIL
  // for an index or slot outside the list.
  virtual HRESULT get_m_Treffer(LONG index, LONG indexMutation, IZavTreffer** treffer) = 0;
  // The variant of the hit whose variant names hold the name (empty: the first).
  virtual HRESULT get_m_TrefferMutation(LONG index, BSTR mutationsName, IZavTreffer** treffer) = 0;
  // 1 when the hit at index is loaded: never loads, never waits on the
  // connection (a list row can ask it while scrolling).
  virtual HRESULT IsTrefferLoaded(LONG index, LONG* loaded) = 0;
  // The hit at index (variant slot 0) when it is loaded, else S_FALSE and no
  // hit: never loads, never waits on the connection. A list may let go of
  // loaded hits far from those asked for lately, so a row reads its hit
  // with this, not IsTrefferLoaded then get_m_Treffer.
  virtual HRESULT get_m_LoadedTreffer(LONG index, IZavTreffer** treffer) = 0;
  // Loads the block around index on the list's own loading thread and tells
  // the sink when it has ended; returns at once. Newer requests go first.
  virtual HRESULT LoadTrefferBlock(LONG index, IZavTrefferLoadSink* sink) = 0;
  // 1 when the hit object was made by this list.
  virtual HRESULT IsTrefferInSuche(IZavTreffer* searchTreffer, LONG* val) = 0;
  // The first hit of this list whose unique key equals the given hit's;
  // with bLoadTrefferFirst the list loads its hits block by block until one is found.
  virtual HRESULT FindSameUnikey(IZavTreffer* searchTreffer, LONG bLoadTrefferFirst, IZavTreffer** val) = 0;

  // --- split by read state --------------------------------------------------------
  virtual HRESULT get_m_SplitBy(SucheSplitByTyp* val) = 0;
  // Rebuilds the children: for SSBTGelesen child 0 holds the unread hits,
  // child 1 the read ones (the list's own hit objects); it loads every hit first.
  virtual HRESULT put_m_SplitBy(SucheSplitByTyp val) = 0;
  virtual HRESULT get_m_NrOfSplitBySuche(LONG* anzahl) = 0;
  virtual HRESULT get_m_SplitBySuche(LONG index, IZavSuche** suche) = 0;

  // --- settings and descriptions ------------------------------------------------
  virtual HRESULT get_m_RechId(LONG* val) = 0;
  virtual HRESULT get_m_RechercheId(USHORT* val) = 0;
  virtual HRESULT get_m_WantVorschau(VorschauType* val) = 0;
  virtual HRESULT put_m_WantVorschau(VorschauType val) = 0;
  // Non-zero while a worker thread reads hits of the list: hits then load on
  // the connection's client for parallel calls.
  virtual HRESULT get_m_ParallelMode(LONG* mode) = 0;
  virtual HRESULT put_m_ParallelMode(LONG mode) = 0;
  virtual HRESULT get_m_Suchvorlage(IZavSuchvorlage** val) = 0;
  virtual HRESULT get_m_Recherche(IZavRecherche** val) = 0;
  virtual HRESULT get_m_Description(BSTR* val) = 0;
  virtual HRESULT get_m_MetaDescription(BSTR* val) = 0;
  // The term this list was searched with, as its user asked for it: a
  // keyword search answers the keyword, not the field query sent for it.
  virtual HRESULT get_m_Suchbegriff(BSTR* val) = 0;
  virtual HRESULT get_m_Suchtyp(SuchType* val) = 0;
  virtual HRESULT get_m_SortCriteria(SortCriteria* val) = 0;
  // The period of the hits (oldest and youngest message found); the two
  // times answer E_ACCESSDENIED while no period is stored.
  virtual HRESULT get_m_TrefferPeriodeValid(LONG* val) = 0;
  virtual HRESULT get_m_TrefferPeriodeVon(IZavSuchzeit** val) = 0;
  virtual HRESULT get_m_TrefferPeriodeBis(IZavSuchzeit** val) = 0;

  // --- clusters, entities, source statistics, time slices -----------------------
  virtual HRESULT get_m_ClusterState(ClusterStateType* state) = 0;
  virtual HRESULT get_m_NrOfClusters(LONG* anzahl) = 0;
  virtual HRESULT get_m_Cluster(LONG index, IZavSuche** val) = 0;
  virtual HRESULT get_m_ParentCluster(IZavSuche** val) = 0;
  virtual HRESULT get_m_NrOfParentClusterNames(LONG* anzahl) = 0;
  virtual HRESULT get_m_ParentClusterName(LONG index, BSTR* val) = 0;
  virtual HRESULT get_m_Cohesion(USHORT* val) = 0;
  virtual HRESULT StartClustering(TimeInterval desiredIntervall, ErrorLevel* retVal) = 0;
  virtual HRESULT ClearClusterSelection() = 0;
  virtual HRESULT AddClusterSelection(LONG index) = 0;
  virtual HRESULT DoClusterSelection(IZavSuche** val) = 0;
  virtual HRESULT get_m_ParentEntity(IZavSuche** val) = 0;
  virtual HRESULT get_m_NrOfEntityTypes(LONG* anzahl) = 0;
  virtual HRESULT get_m_EntityType(LONG index, BSTR* val) = 0;
  virtual HRESULT get_m_NrOfEntities(BSTR type, LONG* anzahl) = 0;
  virtual HRESULT get_m_EntityName(BSTR type, LONG index, BSTR* val) = 0;
  virtual HRESULT get_m_EntityCardinality(BSTR type, LONG index, LONG* val) = 0;
  virtual HRESULT get_m_Entity(BSTR type, LONG index, IZavSuche** val) = 0;
  virtual HRESULT ClearEntitySelection() = 0;
  virtual HRESULT AddEntitySelection(BSTR type, BSTR name) = 0;
  virtual HRESULT DoEntitySelection(IZavSuche** val) = 0;
  virtual HRESULT get_m_ParentStatistik(IZavSuche** val) = 0;
  virtual HRESULT get_m_NrOfStatistikBranches(LONG* anzahl) = 0;
  virtual HRESULT get_m_StatistikBranch(LONG index, IZavSuche** val) = 0;
  virtual HRESULT get_m_ParentTimeDistribution(IZavSuche** val) = 0;
  virtual HRESULT FetchTimeDistribution(TimeInterval desiredIntervall, ULONG* realTotalNumber, ErrorLevel* retVal) = 0;
  virtual HRESULT get_m_NrOfTimeSlices(ULONG* anzahl) = 0;
  virtual HRESULT get_m_TimeSlice(ULONG index, IZavTimeSlice** val) = 0;
  virtual HRESULT get_m_ParentImageFilter(IZavSuche** val) = 0;

  // --- the selection for bulk operations ----------------------------------------
  virtual HRESULT ClearSelectedTL() = 0;
  virtual HRESULT AddSelectedTL(LONG from, LONG to) = 0;
  virtual HRESULT AddTrefferSelectedTL(IZavTreffer* pTrefferToSelect) = 0;
  virtual HRESULT get_m_NrOfSelectedTL(LONG* anzahl) = 0;
  // The hits of the time slices von..bis of the current interval as a child list.
  virtual HRESULT SelectRange(LONG von, LONG bis, IZavSuche** val) = 0;

  // --- storage folders ------------------------------------------------------------
  virtual HRESULT AddTrefferToAblage(IZavTreffer* treffer, BSTR ablageName) = 0;
  virtual HRESULT DoSaveAblageTrefferList(BSTR ablageName) = 0;
  virtual HRESULT RemoveSelectedTLFromAblage() = 0;
  virtual HRESULT RemoveTrefferFromAblage(IZavTreffer* treffer) = 0;

  // --- attachments to fetch in bulk -----------------------------------------------
  virtual HRESULT ClearAnhangFetchSelection() = 0;
  virtual HRESULT AddAnhangFetchSelection(LONG indexTreffer, BSTR mutationsName, LONG indexAnhang, BSTR format) = 0;
  virtual HRESULT DoAnhangFetchSelection() = 0;

  // --- monitoring -------------------------------------------------------------------
  virtual HRESULT ClearNevoRecipientList() = 0;
  virtual HRESULT AddNevoRecipientList(BSTR recipient) = 0;
  virtual HRESULT DoSendNevoSelectedTL(NevoRecipientTyp recipientTyp, BSTR note, LONG moveTreffer, LONG forceSend,
                                       LONG* pbSuccess) = 0;
  virtual HRESULT DoMoveNevoSelectedTLSucheTreffer(IZavTreffer* pTrefferToMove, IZavSuche* targetSuche,
                                                   LONG closeZorbTasks) = 0;
  virtual HRESULT DoMoveNevoSelectedTLSuche(IZavSuche* targetSuche, LONG closeZorbTasks) = 0;
  virtual HRESULT DoMoveNevoSelectedTLRechId(LONG targetRechId, LONG closeZorbTasks) = 0;
  virtual HRESULT DoMoveNevoSelectedTLERI(LONG targetERI, LONG closeZorbTasks) = 0;
  virtual HRESULT DoCopyNevoSelectedTLSucheTreffer(IZavTreffer* pTrefferToCopy, IZavSuche* targetSuche) = 0;
  virtual HRESULT DoCopyNevoSelectedTLSuche(IZavSuche* targetSuche) = 0;
  virtual HRESULT DoCopyNevoSelectedTLRechId(LONG targetRechId) = 0;
  virtual HRESULT DoCopyNevoSelectedTLERI(LONG targetERI) = 0;
  virtual HRESULT SetNevoStatusSelectedTL(NevoStatus status, BSTR note) = 0;
  virtual HRESULT get_m_NrOfNevoNotes(LONG* anzahl) = 0;
  virtual HRESULT get_m_NevoNote(LONG index, BSTR* note) = 0;
  virtual HRESULT SetNoteNevoSelectedTL(BSTR note) = 0;
  virtual HRESULT DeleteNoteNevoSelectedTL() = 0;
  virtual HRESULT SetCategorySelectedTL(USHORT category) = 0;
  virtual HRESULT GetNevoStatusHistory(LONG trefferIndex, NevoHistoryStatus status, IZavNevoStatusHistory** val) = 0;
  virtual HRESULT get_m_NrOfStationsHandledSelectedTL(LONG* pVal) = 0;
  virtual HRESULT get_m_StationHandledSelectedTL(LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_m_NrOfStationsTasksNotOwnedSelectedTL(LONG* pVal) = 0;
  virtual HRESULT get_m_StationTasksNotOwnedSelectedTL(LONG index, BSTR* pVal) = 0;
  virtual HRESULT DeleteZorbTaskNevoSelectedTL() = 0;

  // --- follow-up searches -------------------------------------------------------------
  // Each hands out a new list (S_OK and none when the server made none).
  virtual HRESULT DoSucheKette(IZavTreffer* treffer, BSTR suchbegriff, KettenTyp kettenTyp, LONG calledByMainThread,
                               IZavSuche** suche) = 0;
  // The picture chain of the hit at trefferIndex (Suchtyp Kette).
  virtual HRESULT DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) = 0;
  virtual HRESULT DoSucheExtern(IZavThema* quellenGruppe, BSTR suchbegriff, LONG calledByMainThread,
                                IZavSuche** suche) = 0;
  virtual HRESULT DoSucheMeta(BSTR suchbegriff, LONG calledByMainThread, IZavSuche** val) = 0;
  // Pictures like attachment anhangIndex of the hit (one of this list's),
  // within the template's sources and period (the template object becomes
  // the new list's own). kZavInvalidIndex, no failure, for an index outside
  // 0 to the hit's attachment count. With parallelCall the search runs
  // beside the connection's other calls.
  virtual HRESULT DoSucheImage(IZavTreffer* srcTreffer, LONG anhangIndex, IZavSuchvorlageCross* suchvorlage,
                               LONG parallelCall, IZavSuche** val) = 0;
  virtual HRESULT DoSucheImageFilter(ImageFilterColor ifColor, ImageFilterColorSpace ifColorSpace,
                                     ImageFilterSegments ifSegments, ImageFilterFaceTyp ifFaceTyp,
                                     ImageFilterOrientation ifOrientation, LONG calledByMainThread,
                                     IZavSuche** val) = 0;
  virtual HRESULT DoSucheStichwort(BSTR stichwort, LONG calledByMainThread, IZavSuche** suche) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavSuche, u"{6B3F1A2C-8D4E-4F71-9A05-2C7E9B1D4F36}");
