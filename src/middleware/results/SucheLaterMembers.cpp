// The members of IZavSuche that come with later areas (clusters, entities,
// source statistics, time slices and the range selection over them, bulk
// attachment downloads, monitoring, the other follow-up searches): until
// then a list does not offer them and answers E_NOTIMPL, changing nothing.
#include "middleware/results/Suche.h"

HRESULT CSucheCore::get_m_Cluster(LONG, IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_ParentCluster(IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfParentClusterNames(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_ParentClusterName(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_Cohesion(USHORT*) { return E_NOTIMPL; }
HRESULT CSucheCore::StartClustering(TimeInterval, ErrorLevel*) { return E_NOTIMPL; }
HRESULT CSucheCore::ClearClusterSelection() { return E_NOTIMPL; }
HRESULT CSucheCore::AddClusterSelection(LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoClusterSelection(IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_ParentEntity(IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfEntityTypes(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_EntityType(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfEntities(BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_EntityName(BSTR, LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_EntityCardinality(BSTR, LONG, LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_Entity(BSTR, LONG, IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::ClearEntitySelection() { return E_NOTIMPL; }
HRESULT CSucheCore::AddEntitySelection(BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CSucheCore::DoEntitySelection(IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_ParentStatistik(IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfStatistikBranches(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_StatistikBranch(LONG, IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_ParentTimeDistribution(IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::FetchTimeDistribution(TimeInterval, ULONG*, ErrorLevel*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfTimeSlices(ULONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_TimeSlice(ULONG, IZavTimeSlice**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_ParentImageFilter(IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::SelectRange(LONG, LONG, IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::ClearAnhangFetchSelection() { return E_NOTIMPL; }
HRESULT CSucheCore::AddAnhangFetchSelection(LONG, BSTR, LONG, BSTR) { return E_NOTIMPL; }
HRESULT CSucheCore::DoAnhangFetchSelection() { return E_NOTIMPL; }
HRESULT CSucheCore::ClearNevoRecipientList() { return E_NOTIMPL; }
HRESULT CSucheCore::AddNevoRecipientList(BSTR) { return E_NOTIMPL; }
HRESULT CSucheCore::DoSendNevoSelectedTL(NevoRecipientTyp, BSTR, LONG, LONG, LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::DoMoveNevoSelectedTLSucheTreffer(IZavTreffer*, IZavSuche*, LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoMoveNevoSelectedTLSuche(IZavSuche*, LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoMoveNevoSelectedTLRechId(LONG, LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoMoveNevoSelectedTLERI(LONG, LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoCopyNevoSelectedTLSucheTreffer(IZavTreffer*, IZavSuche*) { return E_NOTIMPL; }
HRESULT CSucheCore::DoCopyNevoSelectedTLSuche(IZavSuche*) { return E_NOTIMPL; }
HRESULT CSucheCore::DoCopyNevoSelectedTLRechId(LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::DoCopyNevoSelectedTLERI(LONG) { return E_NOTIMPL; }
HRESULT CSucheCore::SetNevoStatusSelectedTL(NevoStatus, BSTR) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfNevoNotes(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NevoNote(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::SetNoteNevoSelectedTL(BSTR) { return E_NOTIMPL; }
HRESULT CSucheCore::DeleteNoteNevoSelectedTL() { return E_NOTIMPL; }
HRESULT CSucheCore::SetCategorySelectedTL(USHORT) { return E_NOTIMPL; }
HRESULT CSucheCore::GetNevoStatusHistory(LONG, NevoHistoryStatus, IZavNevoStatusHistory**) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfStationsHandledSelectedTL(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_StationHandledSelectedTL(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_NrOfStationsTasksNotOwnedSelectedTL(LONG*) { return E_NOTIMPL; }
HRESULT CSucheCore::get_m_StationTasksNotOwnedSelectedTL(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CSucheCore::DeleteZorbTaskNevoSelectedTL() { return E_NOTIMPL; }
HRESULT CSucheCore::DoSucheKette(IZavTreffer*, BSTR, KettenTyp, LONG, IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::DoSucheExtern(IZavThema*, BSTR, LONG, IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::DoSucheMeta(BSTR, LONG, IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::DoSucheImageFilter(ImageFilterColor, ImageFilterColorSpace, ImageFilterSegments, ImageFilterFaceTyp, ImageFilterOrientation, LONG, IZavSuche**) { return E_NOTIMPL; }
HRESULT CSucheCore::DoSucheStichwort(BSTR, LONG, IZavSuche**) { return E_NOTIMPL; }
