// Topic clustering of a result list: started on the server, fetched when
// the poller reports it ready, turned into a child list per cluster, the
// entity table and the two selection lists; and the properties that read them.
#include "middleware/results/Suche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/PollEvent.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/results/DerivedTemplate.h"
#include "middleware/results/TimeSliceRecords.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"

namespace {

CComPtr<IZavSuchzeit> CopyOf(IZavSuchzeit* time) {
  CComPtr<IZavSuchzeit> copy;
  if (time) time->Copy(&copy);
  return copy;
}

} // namespace

// --- the start and the fetch -----------------------------------------------------------

HRESULT CSucheCore::StartClustering(TimeInterval desiredIntervall, ErrorLevel* retVal) {
  if (!retVal) return E_POINTER;
  return zav::com::Guard([&]() -> HRESULT {
    {
      std::lock_guard lock(m_Mutex);
      if (m_ClusterState == InProgress) return S_OK;
      m_ClusterState = NotClustered;
      *retVal = StopOp;
      if (m_Suchtyp == SuchType::Alarms) return S_OK;
    }
    EnsureServerRecherche();
    std::vector<CComPtr<IZavSuche>> former;
    {
      std::lock_guard lock(m_Mutex);
      m_ClusterInterval = desiredIntervall;
      former = std::move(m_Cluster);
      m_Cluster.clear();
      former.push_back(std::move(m_ClusterSelectionSuche));
      former.push_back(std::move(m_EntitySelectionSuche));
    }
    LetGoChildren(former);
    const Binding binding = CurrentBinding();
    if (!binding.host) return S_OK;
    CConnection& connection = binding.host->Connection();
    ITemplateHost& templates = binding.host->Templates();
    try {
      const COperationScope operation(connection);
      InitAblage();
      const USHORT rechercheId = GetRechercheId();
      const TemplateSession call = templates.Session();
      WORD wait = 0;
      const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
        return zav::trace::Traced_r_StartThemenClustering(target, client, call.sessionId, rechercheId, &wait, error);
      });
      if (!templates.CheckError(rc, status, 368, None) || status.missing) return S_OK;
      {
        std::lock_guard lock(m_Mutex);
        m_ClusterState = InProgress;
      }
      *retVal = None;
      connection.m_PollEventList.AddEvent(CPollEvent(PollingEventCluster, 0, wait, rechercheId, false), true);
      connection.SignalPoller();
    } catch (const rpc_exception&) {
      // Reported by the connection; the list is not clustered.
    }
    return S_OK;
  });
}

void CSucheCore::NotifyClusteringAvailable() { GetThemenCluster(); }

void CSucheCore::GetThemenCluster() {
  const USHORT rechercheId = GetRechercheId();
  // The state is set before the announcement, so a listener that reads it
  // on the event sees the outcome.
  auto failed = [&] {
    {
      std::lock_guard lock(m_Mutex);
      m_ClusterState = ClusteringError;
    }
    RaiseClusteringAvailable(rechercheId);
  };
  const Binding binding = CurrentBinding();
  if (!binding.host) return failed();
  if (rechercheId == 0) return;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  try {
    const COperationScope operation(connection);
    CString keyword;
    {
      std::lock_guard lock(m_Mutex);
      keyword = TimeIntervalToText(m_ClusterInterval);
    }
    AdjustTimeSliceInterval(keyword);
    InitAblage();
    const TemplateSession call = templates.Session();
    std::vector<ClusterRecord> clusters;
    std::vector<EntityRecord> entities;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CClusterList* clusterList = nullptr;
      zav::wire::_CEntityList* entityList = nullptr;
      const int called = zav::trace::Traced_r_GetThemenCluster(target, client, call.sessionId, rechercheId,
                                                               keyword.c_str(), 0, 1, &clusterList, &entityList, error);
      for (const auto* node = clusterList; node; node = node->pNext)
        clusters.push_back({CString(node->Text ? node->Text.Get() : u""), static_cast<LONG>(std::min<DWORD>(node->Number1, 0x7FFFFFFF)),
                            node->Number2, zavnet::CopySlices(node->TimeSlices)});
      for (const auto* node = entityList; node; node = node->pNext)
        entities.push_back({CString(node->Text1 ? node->Text1.Get() : u""), CString(node->Text2 ? node->Text2.Get() : u""),
                            static_cast<LONG>(std::min<DWORD>(node->Number1, 0x7FFFFFFF))});
      return called;
    });
    if (!templates.CheckError(rc, status, 369, None)) return failed();
    BuildClusterList(clusters);
    BuildEntityList(entities);
    {
      std::lock_guard lock(m_Mutex);
      m_ClusterState = ClusteringAvail;
    }
    RaiseClusteringAvailable(rechercheId);
  } catch (const rpc_exception&) {
    failed();
  }
}

// --- building the lists ------------------------------------------------------------------

void CSucheCore::BuildClusterList(const std::vector<ClusterRecord>& clusters) {
  std::vector<CComPtr<IZavSuche>> former;
  CComPtr<IZavSuchzeit> von, bis;
  TimeInterval interval = Jahr;
  {
    std::lock_guard lock(m_Mutex);
    former = std::move(m_Cluster);
    m_Cluster.clear();
    former.push_back(std::move(m_ClusterSelectionSuche));
    former.push_back(std::move(m_EntitySelectionSuche));
    if (m_TrefferPeriodeValid) {
      von = m_TrefferPeriodeVon;
      bis = m_TrefferPeriodeBis;
    }
    interval = m_ClusterInterval;
  }
  LetGoChildren(former);
  if (clusters.empty()) return;
  auto made = [&](const ClusterRecord* record) {
    CComPtr<IZavSuche> ref;
    CSucheCore* child = NewChild();
    ref.Attach(child);
    if (!child) {
      ReportString(327, StopOp); // raises: the lists made so far stay
      throw rpc_exception();
    }
    CopySettingsTo(*child);
    child->InitClusterList(*this, interval, von, bis, record);
    return ref;
  };
  for (const ClusterRecord& record : clusters) {
    CComPtr<IZavSuche> child = made(&record);
    std::lock_guard lock(m_Mutex);
    m_Cluster.push_back(std::move(child));
  }
  CComPtr<IZavSuche> selection = made(nullptr);
  std::lock_guard lock(m_Mutex);
  m_ClusterSelectionSuche = std::move(selection);
}

void CSucheCore::BuildEntityList(const std::vector<EntityRecord>& entities) {
  std::vector<CComPtr<IZavSuche>> former;
  {
    std::lock_guard lock(m_Mutex);
    former.push_back(std::move(m_EntitySelectionSuche));
    m_EntityType.clear();
  }
  LetGoChildren(former);
  for (const EntityRecord& entity : entities) AddEntity(entity);
  {
    std::lock_guard lock(m_Mutex);
    if (m_EntityType.empty()) return;
  }
  CComPtr<IZavSuche> ref;
  CSucheCore* child = NewChild();
  ref.Attach(child);
  if (!child) {
    ReportString(392, StopOp);
    throw rpc_exception();
  }
  CopySettingsTo(*child);
  child->InitEntityList(*this, EntityRecord{});
  std::lock_guard lock(m_Mutex);
  m_EntitySelectionSuche = std::move(ref);
}

void CSucheCore::AddEntity(const EntityRecord& entity) {
  std::lock_guard lock(m_Mutex);
  for (auto& group : m_EntityType)
    if (group.front().type == entity.type) {
      group.push_back(entity);
      return;
    }
  m_EntityType.push_back({entity});
}

void CSucheCore::InitClusterList(CSucheCore& parent, TimeInterval interval, IZavSuchzeit* von, IZavSuchzeit* bis,
                                 const ClusterRecord* cluster) {
  CComPtr<IZavSuchvorlage> vorlage = zavnet::DerivedTemplate(parent.Suchvorlage(), parent.Product());
  {
    std::lock_guard lock(m_Mutex);
    m_TrefferAnzahl = -1;
    m_TrefferListeAngelegt = false;
    m_TimeSliceInterval = interval;
  }
  // Only when no template can be made does the list stay as it is, without a count.
  if (!vorlage) return ReportAndGoOn(330);
  Binding binding = parent.CurrentBinding();
  Init(binding.session, vorlage, cluster ? cluster->count : -1, Vorschau(), parent.Sort());
  if (von && bis) {
    CComPtr<IZavSuchzeit> periodVon = CopyOf(von), periodBis = CopyOf(bis);
    std::lock_guard lock(m_Mutex);
    m_TrefferPeriodeValid = true;
    m_TrefferPeriodeVon = periodVon;
    m_TrefferPeriodeBis = periodBis;
  }
  if (cluster) {
    // Padded to the template's end, a fine interval gives tens of thousands of
    // slices a cluster: they are built when the distribution is first read.
    std::lock_guard lock(m_Mutex);
    m_PendingClusterSlices = cluster->slices;
    m_PendingClusterInterval = interval;
    m_Description = cluster->name;
    m_ParentClusterName = {cluster->name};
    m_Cohesion = cluster->cohesion;
  }
  std::lock_guard lock(m_Mutex);
  m_Suchtyp = zavnet::DerivedSuchtyp(parent.Suchtyp());
  m_pParentCluster = &parent;
  m_MainSearch = false;
  m_FetchSingleTreffer = false;
  m_ClusterRechercheReady = false;
}

void CSucheCore::InitEntityList(CSucheCore& parent, const EntityRecord& entity) {
  CComPtr<IZavSuchvorlage> vorlage = zavnet::DerivedTemplate(parent.Suchvorlage(), parent.Product());
  if (!vorlage) return ReportAndGoOn(330);
  Binding binding = parent.CurrentBinding();
  Init(binding.session, vorlage, 0, Vorschau(), parent.Sort());
  std::lock_guard lock(m_Mutex);
  m_Description = entity.name;
  m_ListEntityName = entity.name;
  m_ListEntityType = entity.type;
  m_ListEntityCardinality = entity.count;
  m_Suchtyp = zavnet::DerivedSuchtyp(parent.Suchtyp());
  m_pParentEntity = &parent;
  m_MainSearch = false;
  m_FetchSingleTreffer = false;
  m_EntityRechercheReady = false;
}

// --- the properties ------------------------------------------------------------------------

HRESULT CSucheCore::get_m_NrOfClusters(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *anzahl = static_cast<LONG>(m_Cluster.size());
  return S_OK;
}

HRESULT CSucheCore::get_m_Cluster(LONG index, IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  if (index < 0) return E_FAIL;
  std::lock_guard lock(m_Mutex);
  if (static_cast<std::size_t>(index) < m_Cluster.size()) m_Cluster[static_cast<std::size_t>(index)].CopyTo(val);
  return S_OK;
}

namespace {

HRESULT OutList(CSucheCore* list, IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = list;
  if (list) list->AddRef();
  return S_OK;
}

} // namespace

HRESULT CSucheCore::get_m_ParentCluster(IZavSuche** val) {
  std::lock_guard lock(m_Mutex);
  return OutList(m_pParentCluster, val);
}

HRESULT CSucheCore::get_m_ParentEntity(IZavSuche** val) {
  std::lock_guard lock(m_Mutex);
  return OutList(m_pParentEntity, val);
}

HRESULT CSucheCore::get_m_NrOfParentClusterNames(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *anzahl = static_cast<LONG>(m_ParentClusterName.size());
  return S_OK;
}

HRESULT CSucheCore::get_m_ParentClusterName(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= m_ParentClusterName.size()) return E_INVALIDARG;
  return zavnet::Out(val, m_ParentClusterName[static_cast<std::size_t>(index)]);
}

HRESULT CSucheCore::get_m_Cohesion(USHORT* val) {
  std::lock_guard lock(m_Mutex);
  return zavnet::Out(val, m_Cohesion);
}

HRESULT CSucheCore::get_m_NrOfEntityTypes(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *anzahl = static_cast<LONG>(m_EntityType.size());
  return S_OK;
}

HRESULT CSucheCore::get_m_EntityType(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  std::lock_guard lock(m_Mutex);
  // An index outside the groups names no type.
  if (index < 0 || static_cast<std::size_t>(index) >= m_EntityType.size()) return E_INVALIDARG;
  return zavnet::Out(val, m_EntityType[static_cast<std::size_t>(index)].front().type);
}

namespace {

const std::vector<EntityRecord>* GroupOf(const std::vector<std::vector<EntityRecord>>& groups, const CString& type) {
  for (const auto& group : groups)
    if (group.front().type == type) return &group;
  return nullptr;
}

} // namespace

HRESULT CSucheCore::get_m_NrOfEntities(BSTR type, LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  const auto* group = GroupOf(m_EntityType, zavnet::View(type));
  *anzahl = group ? static_cast<LONG>(group->size()) : 0;
  return S_OK;
}

// The entry at index of the type's group: S_OK with nothing for a type no
// group has, E_FAIL for an index outside the group.
template <class Read>
HRESULT CSucheCore::ReadEntity(BSTR type, LONG index, Read&& read) {
  if (index < 0) return E_FAIL;
  std::lock_guard lock(m_Mutex);
  const auto* group = GroupOf(m_EntityType, zavnet::View(type));
  if (!group) return S_OK;
  if (static_cast<std::size_t>(index) >= group->size()) return E_FAIL;
  return read((*group)[static_cast<std::size_t>(index)]);
}

HRESULT CSucheCore::get_m_EntityName(BSTR type, LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return ReadEntity(type, index, [&](const EntityRecord& entry) { return zavnet::Out(val, entry.name); });
}

HRESULT CSucheCore::get_m_EntityCardinality(BSTR type, LONG index, LONG* val) {
  if (!val) return E_POINTER;
  *val = -1;
  return ReadEntity(type, index, [&](const EntityRecord& entry) { return zavnet::Out(val, entry.count); });
}

HRESULT CSucheCore::get_m_Entity(BSTR type, LONG index, IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  if (index < 0) return E_FAIL;
  return zav::com::Guard([&]() -> HRESULT {
    EntityRecord entity;
    {
      std::lock_guard lock(m_Mutex);
      const auto* group = GroupOf(m_EntityType, zavnet::View(type));
      if (!group || static_cast<std::size_t>(index) >= group->size()) return S_OK;
      entity = (*group)[static_cast<std::size_t>(index)];
      if (m_EntitySelectionSuche) {
        m_EntitySelectionSuche.CopyTo(val);
        return S_OK;
      }
    }
    CComPtr<IZavSuche> ref;
    CSucheCore* child = NewChild();
    ref.Attach(child);
    if (!child) {
      ReportString(392, StopOp);
      return S_OK;
    }
    CopySettingsTo(*child);
    child->InitEntityList(*this, entity);
    {
      // The entity it was made for is what it searches until a selection is handed to it.
      std::lock_guard lock(child->m_Mutex);
      child->m_EntitySelection = {{entity.type, entity.name}};
    }
    std::lock_guard lock(m_Mutex);
    if (!m_EntitySelectionSuche) m_EntitySelectionSuche = ref;
    m_EntitySelectionSuche.CopyTo(val);
    return S_OK;
  });
}
