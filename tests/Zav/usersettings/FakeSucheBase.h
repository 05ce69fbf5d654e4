#pragma once
// The base of the tests' stand-in result lists: every member answers
// E_NOTIMPL until a stand-in gives it a body.
#include "middleware/interfaces/IZavSuche.h"

// Has no bodies for QueryInterface, AddRef or Release; the deriving class must bring them. The
// override on each member ties it to the interface: if a signature changes there, this struct
// stops compiling instead of quietly adding an unrelated overload.
struct CFakeSucheBase : IZavSuche {
  // The caller's variable keeps the value it had, so a caller must check the result before reading
  // it. E_NOTIMPL is a failure code: FAILED() is true for it.
  HRESULT get_m_NrOfTreffer(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfTrefferNotInitialised(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfMutations(LONG, LONG*) override { return E_NOTIMPL; }
  // An empty smart pointer passed here stays empty and there is nothing to release. A body that
  // does hand out an object must add a reference for the caller, by the usual COM rule.
  HRESULT get_m_Treffer(LONG, LONG, IZavTreffer**) override { return E_NOTIMPL; }
  HRESULT get_m_TrefferMutation(LONG, BSTR, IZavTreffer**) override { return E_NOTIMPL; }
  HRESULT IsTrefferLoaded(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_LoadedTreffer(LONG, IZavTreffer**) override { return E_NOTIMPL; }
  // The sink isn't called, neither with hits nor with an error. A caller that waits for it without
  // looking at the result would wait in vain.
  HRESULT LoadTrefferBlock(LONG, IZavTrefferLoadSink*) override { return E_NOTIMPL; }
  // The yes or no would come through the LONG, not through the result, so E_NOTIMPL means neither.
  HRESULT IsTrefferInSuche(IZavTreffer*, LONG*) override { return E_NOTIMPL; }
  HRESULT FindSameUnikey(IZavTreffer*, LONG, IZavTreffer**) override { return E_NOTIMPL; }
  HRESULT get_m_SplitBy(SucheSplitByTyp*) override { return E_NOTIMPL; }
  HRESULT put_m_SplitBy(SucheSplitByTyp) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfSplitBySuche(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_SplitBySuche(LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_RechId(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_RechercheId(USHORT*) override { return E_NOTIMPL; }
  HRESULT get_m_WantVorschau(VorschauType*) override { return E_NOTIMPL; }
  HRESULT put_m_WantVorschau(VorschauType) override { return E_NOTIMPL; }
  HRESULT get_m_ParallelMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_ParallelMode(LONG) override { return E_NOTIMPL; }
  HRESULT get_m_Suchvorlage(IZavSuchvorlage**) override { return E_NOTIMPL; }
  HRESULT get_m_Recherche(IZavRecherche**) override { return E_NOTIMPL; }
  // A BSTR handed out belongs to the caller, who frees it. An overriding body must therefore
  // allocate a new string on each call and not return one it keeps.
  HRESULT get_m_Description(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_MetaDescription(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Suchbegriff(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Suchtyp(SuchType*) override { return E_NOTIMPL; }
  HRESULT get_m_SortCriteria(SortCriteria*) override { return E_NOTIMPL; }
  HRESULT get_m_TrefferPeriodeValid(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_TrefferPeriodeVon(IZavSuchzeit**) override { return E_NOTIMPL; }
  HRESULT get_m_TrefferPeriodeBis(IZavSuchzeit**) override { return E_NOTIMPL; }
  // Untouched like the other out-parameters: a caller that starts with NotClustered and ignores
  // the result would take that for the list's answer. CClusterList overrides this one to report a
  // state chosen by the test.
  HRESULT get_m_ClusterState(ClusterStateType*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfClusters(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Cluster(LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_ParentCluster(IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfParentClusterNames(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_ParentClusterName(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Cohesion(USHORT*) override { return E_NOTIMPL; }
  // The ErrorLevel stays unset too, so the returned result has to be checked before it.
  HRESULT StartClustering(TimeInterval, ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT ClearClusterSelection() override { return E_NOTIMPL; }
  HRESULT AddClusterSelection(LONG) override { return E_NOTIMPL; }
  HRESULT DoClusterSelection(IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_ParentEntity(IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfEntityTypes(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_EntityType(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfEntities(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_EntityName(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_EntityCardinality(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Entity(BSTR, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT ClearEntitySelection() override { return E_NOTIMPL; }
  // Here too the added pair of strings is discarded, so DoEntitySelection has nothing to work
  // from.
  HRESULT AddEntitySelection(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT DoEntitySelection(IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_ParentStatistik(IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfStatistikBranches(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_StatistikBranch(LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT get_m_ParentTimeDistribution(IZavSuche**) override { return E_NOTIMPL; }
  // Two out-parameters, the ULONG and the ErrorLevel, and both keep the caller's values.
  HRESULT FetchTimeDistribution(TimeInterval, ULONG*, ErrorLevel*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfTimeSlices(ULONG*) override { return E_NOTIMPL; }
  HRESULT get_m_TimeSlice(ULONG, IZavTimeSlice**) override { return E_NOTIMPL; }
  HRESULT get_m_ParentImageFilter(IZavSuche**) override { return E_NOTIMPL; }
  HRESULT ClearSelectedTL() override { return E_NOTIMPL; }
  // Adding fails and get_m_NrOfSelectedTL doesn't count. To test code that works on a selection,
  // override the adding, clearing and counting members together, so that they agree.
  HRESULT AddSelectedTL(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT AddTrefferSelectedTL(IZavTreffer*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfSelectedTL(LONG*) override { return E_NOTIMPL; }
  HRESULT SelectRange(LONG, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT AddTrefferToAblage(IZavTreffer*, BSTR) override { return E_NOTIMPL; }
  HRESULT DoSaveAblageTrefferList(BSTR) override { return E_NOTIMPL; }
  HRESULT RemoveSelectedTLFromAblage() override { return E_NOTIMPL; }
  HRESULT RemoveTrefferFromAblage(IZavTreffer*) override { return E_NOTIMPL; }
  HRESULT ClearAnhangFetchSelection() override { return E_NOTIMPL; }
  HRESULT AddAnhangFetchSelection(LONG, BSTR, LONG, BSTR) override { return E_NOTIMPL; }
  HRESULT DoAnhangFetchSelection() override { return E_NOTIMPL; }
  HRESULT ClearNevoRecipientList() override { return E_NOTIMPL; }
  HRESULT AddNevoRecipientList(BSTR) override { return E_NOTIMPL; }
  // The last LONG* is an out-parameter like the others and isn't set to zero, so it can't be read
  // as a count of nothing sent.
  HRESULT DoSendNevoSelectedTL(NevoRecipientTyp, BSTR, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT DoMoveNevoSelectedTLSucheTreffer(IZavTreffer*, IZavSuche*, LONG) override { return E_NOTIMPL; }
  HRESULT DoMoveNevoSelectedTLSuche(IZavSuche*, LONG) override { return E_NOTIMPL; }
  HRESULT DoMoveNevoSelectedTLRechId(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT DoMoveNevoSelectedTLERI(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT DoCopyNevoSelectedTLSucheTreffer(IZavTreffer*, IZavSuche*) override { return E_NOTIMPL; }
  HRESULT DoCopyNevoSelectedTLSuche(IZavSuche*) override { return E_NOTIMPL; }
  HRESULT DoCopyNevoSelectedTLRechId(LONG) override { return E_NOTIMPL; }
  HRESULT DoCopyNevoSelectedTLERI(LONG) override { return E_NOTIMPL; }
  HRESULT SetNevoStatusSelectedTL(NevoStatus, BSTR) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfNevoNotes(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_NevoNote(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT SetNoteNevoSelectedTL(BSTR) override { return E_NOTIMPL; }
  HRESULT DeleteNoteNevoSelectedTL() override { return E_NOTIMPL; }
  HRESULT SetCategorySelectedTL(USHORT) override { return E_NOTIMPL; }
  HRESULT GetNevoStatusHistory(LONG, NevoHistoryStatus, IZavNevoStatusHistory**) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfStationsHandledSelectedTL(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_StationHandledSelectedTL(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_NrOfStationsTasksNotOwnedSelectedTL(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_StationTasksNotOwnedSelectedTL(LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT DeleteZorbTaskNevoSelectedTL() override { return E_NOTIMPL; }
  HRESULT DoSucheKette(IZavTreffer*, BSTR, KettenTyp, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheExtern(IZavThema*, BSTR, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheMeta(BSTR, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheImage(IZavTreffer*, LONG, IZavSuchvorlageCross*, LONG, IZavSuche**) override { return E_NOTIMPL; }
  // An override must repeat all seven parameter types in this order; with one exchanged, the
  // override keyword makes the compiler refuse it.
  HRESULT DoSucheImageFilter(ImageFilterColor, ImageFilterColorSpace, ImageFilterSegments, ImageFilterFaceTyp, ImageFilterOrientation, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheStichwort(BSTR, LONG, IZavSuche**) override { return E_NOTIMPL; }
};
