#pragma once
// A search that passes every call on to a real one, except that its count,
// asked on a station's runner, lets the real search grow by one hit at the
// chosen moment: while the first count is taken (the hit comes before a sink
// could hear of it) or before the second (after the sink was advised). Other
// interfaces, the events' among them, are the real search's.
#include "MonitoringStation/StationJobs.h"
#include "middleware/interfaces/IZavSuche.h"

#include <atomic>
#include <functional>

namespace stationtest {

class CGrowingSearch final : public IZavSuche {
 public:
  // grow makes the real search take one more hit and returns once it has.
  CGrowingSearch(IZavSuche* inner, int growAtCount, std::function<void()> grow)
      : m_inner(inner), m_growAt(growAtCount), m_grow(std::move(grow)) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == iid_of<IZavSuche>()) {
      *ppv = static_cast<IZavSuche*>(this);
      AddRef();
      return S_OK;
    }
    return m_inner->QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT get_m_NrOfTreffer(LONG* count) override {
    const int call = CStationJobs::OnRunner() ? ++m_runnerCounts : 0;
    if (call == 2 && m_growAt == 2) m_grow();
    const HRESULT hr = m_inner->get_m_NrOfTreffer(count);
    if (call == 1 && m_growAt == 1) m_grow();
    return hr;
  }
  HRESULT get_m_NrOfTrefferNotInitialised(LONG* a0) override { return m_inner->get_m_NrOfTrefferNotInitialised(a0); }
  HRESULT get_m_NrOfMutations(LONG a0, LONG* a1) override { return m_inner->get_m_NrOfMutations(a0, a1); }
  HRESULT get_m_Treffer(LONG a0, LONG a1, IZavTreffer** a2) override { return m_inner->get_m_Treffer(a0, a1, a2); }
  HRESULT get_m_TrefferMutation(LONG a0, BSTR a1, IZavTreffer** a2) override { return m_inner->get_m_TrefferMutation(a0, a1, a2); }
  HRESULT IsTrefferLoaded(LONG a0, LONG* a1) override { return m_inner->IsTrefferLoaded(a0, a1); }
  HRESULT get_m_LoadedTreffer(LONG a0, IZavTreffer** a1) override { return m_inner->get_m_LoadedTreffer(a0, a1); }
  HRESULT LoadTrefferBlock(LONG a0, IZavTrefferLoadSink* a1) override { return m_inner->LoadTrefferBlock(a0, a1); }
  HRESULT IsTrefferInSuche(IZavTreffer* a0, LONG* a1) override { return m_inner->IsTrefferInSuche(a0, a1); }
  HRESULT FindSameUnikey(IZavTreffer* a0, LONG a1, IZavTreffer** a2) override { return m_inner->FindSameUnikey(a0, a1, a2); }
  HRESULT get_m_SplitBy(SucheSplitByTyp* a0) override { return m_inner->get_m_SplitBy(a0); }
  HRESULT put_m_SplitBy(SucheSplitByTyp a0) override { return m_inner->put_m_SplitBy(a0); }
  HRESULT get_m_NrOfSplitBySuche(LONG* a0) override { return m_inner->get_m_NrOfSplitBySuche(a0); }
  HRESULT get_m_SplitBySuche(LONG a0, IZavSuche** a1) override { return m_inner->get_m_SplitBySuche(a0, a1); }
  HRESULT get_m_RechId(LONG* a0) override { return m_inner->get_m_RechId(a0); }
  HRESULT get_m_RechercheId(USHORT* a0) override { return m_inner->get_m_RechercheId(a0); }
  HRESULT get_m_WantVorschau(VorschauType* a0) override { return m_inner->get_m_WantVorschau(a0); }
  HRESULT put_m_WantVorschau(VorschauType a0) override { return m_inner->put_m_WantVorschau(a0); }
  HRESULT get_m_ParallelMode(LONG* a0) override { return m_inner->get_m_ParallelMode(a0); }
  HRESULT put_m_ParallelMode(LONG a0) override { return m_inner->put_m_ParallelMode(a0); }
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** a0) override { return m_inner->get_m_Suchvorlage(a0); }
  HRESULT get_m_Recherche(IZavRecherche** a0) override { return m_inner->get_m_Recherche(a0); }
  HRESULT get_m_Description(BSTR* a0) override { return m_inner->get_m_Description(a0); }
  HRESULT get_m_MetaDescription(BSTR* a0) override { return m_inner->get_m_MetaDescription(a0); }
  HRESULT get_m_Suchbegriff(BSTR* a0) override { return m_inner->get_m_Suchbegriff(a0); }
  HRESULT get_m_Suchtyp(SuchType* a0) override { return m_inner->get_m_Suchtyp(a0); }
  HRESULT get_m_SortCriteria(SortCriteria* a0) override { return m_inner->get_m_SortCriteria(a0); }
  HRESULT get_m_TrefferPeriodeValid(LONG* a0) override { return m_inner->get_m_TrefferPeriodeValid(a0); }
  HRESULT get_m_TrefferPeriodeVon(IZavSuchzeit** a0) override { return m_inner->get_m_TrefferPeriodeVon(a0); }
  HRESULT get_m_TrefferPeriodeBis(IZavSuchzeit** a0) override { return m_inner->get_m_TrefferPeriodeBis(a0); }
  HRESULT get_m_ClusterState(ClusterStateType* a0) override { return m_inner->get_m_ClusterState(a0); }
  HRESULT get_m_NrOfClusters(LONG* a0) override { return m_inner->get_m_NrOfClusters(a0); }
  HRESULT get_m_Cluster(LONG a0, IZavSuche** a1) override { return m_inner->get_m_Cluster(a0, a1); }
  HRESULT get_m_ParentCluster(IZavSuche** a0) override { return m_inner->get_m_ParentCluster(a0); }
  HRESULT get_m_NrOfParentClusterNames(LONG* a0) override { return m_inner->get_m_NrOfParentClusterNames(a0); }
  HRESULT get_m_ParentClusterName(LONG a0, BSTR* a1) override { return m_inner->get_m_ParentClusterName(a0, a1); }
  HRESULT get_m_Cohesion(USHORT* a0) override { return m_inner->get_m_Cohesion(a0); }
  HRESULT StartClustering(TimeInterval a0, ErrorLevel* a1) override { return m_inner->StartClustering(a0, a1); }
  HRESULT ClearClusterSelection() override { return m_inner->ClearClusterSelection(); }
  HRESULT AddClusterSelection(LONG a0) override { return m_inner->AddClusterSelection(a0); }
  HRESULT DoClusterSelection(IZavSuche** a0) override { return m_inner->DoClusterSelection(a0); }
  HRESULT get_m_ParentEntity(IZavSuche** a0) override { return m_inner->get_m_ParentEntity(a0); }
  HRESULT get_m_NrOfEntityTypes(LONG* a0) override { return m_inner->get_m_NrOfEntityTypes(a0); }
  HRESULT get_m_EntityType(LONG a0, BSTR* a1) override { return m_inner->get_m_EntityType(a0, a1); }
  HRESULT get_m_NrOfEntities(BSTR a0, LONG* a1) override { return m_inner->get_m_NrOfEntities(a0, a1); }
  HRESULT get_m_EntityName(BSTR a0, LONG a1, BSTR* a2) override { return m_inner->get_m_EntityName(a0, a1, a2); }
  HRESULT get_m_EntityCardinality(BSTR a0, LONG a1, LONG* a2) override { return m_inner->get_m_EntityCardinality(a0, a1, a2); }
  HRESULT get_m_Entity(BSTR a0, LONG a1, IZavSuche** a2) override { return m_inner->get_m_Entity(a0, a1, a2); }
  HRESULT ClearEntitySelection() override { return m_inner->ClearEntitySelection(); }
  HRESULT AddEntitySelection(BSTR a0, BSTR a1) override { return m_inner->AddEntitySelection(a0, a1); }
  HRESULT DoEntitySelection(IZavSuche** a0) override { return m_inner->DoEntitySelection(a0); }
  HRESULT get_m_ParentStatistik(IZavSuche** a0) override { return m_inner->get_m_ParentStatistik(a0); }
  HRESULT get_m_NrOfStatistikBranches(LONG* a0) override { return m_inner->get_m_NrOfStatistikBranches(a0); }
  HRESULT get_m_StatistikBranch(LONG a0, IZavSuche** a1) override { return m_inner->get_m_StatistikBranch(a0, a1); }
  HRESULT get_m_ParentTimeDistribution(IZavSuche** a0) override { return m_inner->get_m_ParentTimeDistribution(a0); }
  HRESULT FetchTimeDistribution(TimeInterval a0, ULONG* a1, ErrorLevel* a2) override { return m_inner->FetchTimeDistribution(a0, a1, a2); }
  HRESULT get_m_NrOfTimeSlices(ULONG* a0) override { return m_inner->get_m_NrOfTimeSlices(a0); }
  HRESULT get_m_TimeSlice(ULONG a0, IZavTimeSlice** a1) override { return m_inner->get_m_TimeSlice(a0, a1); }
  HRESULT get_m_ParentImageFilter(IZavSuche** a0) override { return m_inner->get_m_ParentImageFilter(a0); }
  HRESULT ClearSelectedTL() override { return m_inner->ClearSelectedTL(); }
  HRESULT AddSelectedTL(LONG a0, LONG a1) override { return m_inner->AddSelectedTL(a0, a1); }
  HRESULT AddTrefferSelectedTL(IZavTreffer* a0) override { return m_inner->AddTrefferSelectedTL(a0); }
  HRESULT get_m_NrOfSelectedTL(LONG* a0) override { return m_inner->get_m_NrOfSelectedTL(a0); }
  HRESULT SelectRange(LONG a0, LONG a1, IZavSuche** a2) override { return m_inner->SelectRange(a0, a1, a2); }
  HRESULT AddTrefferToAblage(IZavTreffer* a0, BSTR a1) override { return m_inner->AddTrefferToAblage(a0, a1); }
  HRESULT DoSaveAblageTrefferList(BSTR a0) override { return m_inner->DoSaveAblageTrefferList(a0); }
  HRESULT RemoveSelectedTLFromAblage() override { return m_inner->RemoveSelectedTLFromAblage(); }
  HRESULT RemoveTrefferFromAblage(IZavTreffer* a0) override { return m_inner->RemoveTrefferFromAblage(a0); }
  HRESULT ClearAnhangFetchSelection() override { return m_inner->ClearAnhangFetchSelection(); }
  HRESULT AddAnhangFetchSelection(LONG a0, BSTR a1, LONG a2, BSTR a3) override { return m_inner->AddAnhangFetchSelection(a0, a1, a2, a3); }
  HRESULT DoAnhangFetchSelection() override { return m_inner->DoAnhangFetchSelection(); }
  HRESULT ClearNevoRecipientList() override { return m_inner->ClearNevoRecipientList(); }
  HRESULT AddNevoRecipientList(BSTR a0) override { return m_inner->AddNevoRecipientList(a0); }
  HRESULT DoSendNevoSelectedTL(NevoRecipientTyp a0, BSTR a1, LONG a2, LONG a3, LONG* a4) override { return m_inner->DoSendNevoSelectedTL(a0, a1, a2, a3, a4); }
  HRESULT DoMoveNevoSelectedTLSucheTreffer(IZavTreffer* a0, IZavSuche* a1, LONG a2) override { return m_inner->DoMoveNevoSelectedTLSucheTreffer(a0, a1, a2); }
  HRESULT DoMoveNevoSelectedTLSuche(IZavSuche* a0, LONG a1) override { return m_inner->DoMoveNevoSelectedTLSuche(a0, a1); }
  HRESULT DoMoveNevoSelectedTLRechId(LONG a0, LONG a1) override { return m_inner->DoMoveNevoSelectedTLRechId(a0, a1); }
  HRESULT DoMoveNevoSelectedTLERI(LONG a0, LONG a1) override { return m_inner->DoMoveNevoSelectedTLERI(a0, a1); }
  HRESULT DoCopyNevoSelectedTLSucheTreffer(IZavTreffer* a0, IZavSuche* a1) override { return m_inner->DoCopyNevoSelectedTLSucheTreffer(a0, a1); }
  HRESULT DoCopyNevoSelectedTLSuche(IZavSuche* a0) override { return m_inner->DoCopyNevoSelectedTLSuche(a0); }
  HRESULT DoCopyNevoSelectedTLRechId(LONG a0) override { return m_inner->DoCopyNevoSelectedTLRechId(a0); }
  HRESULT DoCopyNevoSelectedTLERI(LONG a0) override { return m_inner->DoCopyNevoSelectedTLERI(a0); }
  HRESULT SetNevoStatusSelectedTL(NevoStatus a0, BSTR a1) override { return m_inner->SetNevoStatusSelectedTL(a0, a1); }
  HRESULT get_m_NrOfNevoNotes(LONG* a0) override { return m_inner->get_m_NrOfNevoNotes(a0); }
  HRESULT get_m_NevoNote(LONG a0, BSTR* a1) override { return m_inner->get_m_NevoNote(a0, a1); }
  HRESULT SetNoteNevoSelectedTL(BSTR a0) override { return m_inner->SetNoteNevoSelectedTL(a0); }
  HRESULT DeleteNoteNevoSelectedTL() override { return m_inner->DeleteNoteNevoSelectedTL(); }
  HRESULT SetCategorySelectedTL(USHORT a0) override { return m_inner->SetCategorySelectedTL(a0); }
  HRESULT GetNevoStatusHistory(LONG a0, NevoHistoryStatus a1, IZavNevoStatusHistory** a2) override { return m_inner->GetNevoStatusHistory(a0, a1, a2); }
  HRESULT get_m_NrOfStationsHandledSelectedTL(LONG* a0) override { return m_inner->get_m_NrOfStationsHandledSelectedTL(a0); }
  HRESULT get_m_StationHandledSelectedTL(LONG a0, BSTR* a1) override { return m_inner->get_m_StationHandledSelectedTL(a0, a1); }
  HRESULT get_m_NrOfStationsTasksNotOwnedSelectedTL(LONG* a0) override { return m_inner->get_m_NrOfStationsTasksNotOwnedSelectedTL(a0); }
  HRESULT get_m_StationTasksNotOwnedSelectedTL(LONG a0, BSTR* a1) override { return m_inner->get_m_StationTasksNotOwnedSelectedTL(a0, a1); }
  HRESULT DeleteZorbTaskNevoSelectedTL() override { return m_inner->DeleteZorbTaskNevoSelectedTL(); }
  HRESULT DoSucheKette(IZavTreffer* a0, BSTR a1, KettenTyp a2, LONG a3, IZavSuche** a4) override { return m_inner->DoSucheKette(a0, a1, a2, a3, a4); }
  HRESULT DoSucheBilderKette(LONG a0, LONG a1, IZavSuche** a2) override { return m_inner->DoSucheBilderKette(a0, a1, a2); }
  HRESULT DoSucheExtern(IZavThema* a0, BSTR a1, LONG a2, IZavSuche** a3) override { return m_inner->DoSucheExtern(a0, a1, a2, a3); }
  HRESULT DoSucheMeta(BSTR a0, LONG a1, IZavSuche** a2) override { return m_inner->DoSucheMeta(a0, a1, a2); }
  HRESULT DoSucheImage(IZavTreffer* a0, LONG a1, IZavSuchvorlageCross* a2, LONG a3, IZavSuche** a4) override { return m_inner->DoSucheImage(a0, a1, a2, a3, a4); }
  HRESULT DoSucheImageFilter(ImageFilterColor a0, ImageFilterColorSpace a1, ImageFilterSegments a2, ImageFilterFaceTyp a3, ImageFilterOrientation a4, LONG a5, IZavSuche** a6) override { return m_inner->DoSucheImageFilter(a0, a1, a2, a3, a4, a5, a6); }
  HRESULT DoSucheStichwort(BSTR a0, LONG a1, IZavSuche** a2) override { return m_inner->DoSucheStichwort(a0, a1, a2); }

 private:
  CComPtr<IZavSuche> m_inner;
  int m_growAt;
  std::function<void()> m_grow;
  std::atomic<int> m_runnerCounts{0};
  std::atomic<ULONG> m_refs{0};
};

} // namespace stationtest
