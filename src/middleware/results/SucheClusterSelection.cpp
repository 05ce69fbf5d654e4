// The user's choice of clusters or entities, handed out as the list's
// selection list: one child object per clustering, re-aimed at each choice,
// whose server search is made anew at its next use.
#include "middleware/results/Suche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/results/DerivedTemplate.h"

#include <algorithm>

namespace {

constexpr DWORD kClusterWaitMs = 30000;

// The connection's cluster hand-over, so that no selection sees a half-built result.
class CClusterHandOver {
 public:
  explicit CClusterHandOver(CConnection* connection) : m_Connection(connection) {
    // Not free in time: the selection goes on without it.
    m_Taken = connection && connection->m_SemClusterSync.Lock(kClusterWaitMs);
  }
  ~CClusterHandOver() {
    if (m_Taken) m_Connection->m_SemClusterSync.Unlock();
  }
  CClusterHandOver(const CClusterHandOver&) = delete;
  CClusterHandOver& operator=(const CClusterHandOver&) = delete;

 private:
  CConnection* m_Connection;
  bool m_Taken = false;
};

CString Joined(const std::vector<CString>& names) {
  CString joined;
  for (const CString& name : names) {
    if (!joined.IsEmpty()) joined += u", ";
    joined += name;
  }
  return joined;
}

} // namespace

HRESULT CSucheCore::ClearClusterSelection() {
  std::lock_guard lock(m_Mutex);
  m_ClusterSelection.clear();
  return S_OK;
}

HRESULT CSucheCore::AddClusterSelection(LONG index) {
  std::lock_guard lock(m_Mutex);
  if (index < 0 || static_cast<std::size_t>(index) >= m_Cluster.size()) return E_HANDLE;
  if (std::find(m_ClusterSelection.begin(), m_ClusterSelection.end(), index) == m_ClusterSelection.end())
    m_ClusterSelection.push_back(index);
  return S_OK;
}

HRESULT CSucheCore::ClearEntitySelection() {
  std::lock_guard lock(m_Mutex);
  m_EntitySelection.clear();
  return S_OK;
}

HRESULT CSucheCore::AddEntitySelection(BSTR type, BSTR name) {
  const CString typeText = zavnet::View(type);
  const CString nameText = zavnet::View(name);
  std::lock_guard lock(m_Mutex);
  const auto group = std::find_if(m_EntityType.begin(), m_EntityType.end(),
                                  [&](const auto& entries) { return entries.front().type == typeText; });
  if (group == m_EntityType.end()) return E_FAIL;
  if (std::none_of(group->begin(), group->end(), [&](const EntityRecord& entry) { return entry.name == nameText; }))
    return E_FAIL;
  const std::pair<CString, CString> pair{typeText, nameText};
  if (std::find(m_EntitySelection.begin(), m_EntitySelection.end(), pair) == m_EntitySelection.end())
    m_EntitySelection.push_back(pair);
  return S_OK;
}

HRESULT CSucheCore::DoClusterSelection(IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    {
      std::lock_guard lock(m_Mutex);
      if (!m_pSession || m_ClusterSelection.empty()) return S_OK;
    }
    const CClusterHandOver handOver(Connection());
    EnsureTrefferList();
    std::vector<CString> names;
    LONG sum = 0;
    CComPtr<IZavSuche> selection;
    TimeInterval interval = Jahr;
    {
      std::lock_guard lock(m_Mutex);
      for (const LONG index : m_ClusterSelection) {
        // An index left from an earlier clustering names no cluster now.
        if (static_cast<std::size_t>(index) >= m_Cluster.size()) continue;
        CSucheCore* cluster = SucheOf(m_Cluster[static_cast<std::size_t>(index)].get());
        if (!cluster) continue;
        std::lock_guard inner(cluster->m_Mutex);
        // The entries its hit list has, not its count: a cluster of a
        // similarity list has no sized list yet and adds nothing.
        sum += static_cast<LONG>(cluster->m_TrefferListe.size());
        names.push_back(cluster->m_Description);
      }
      selection = m_ClusterSelectionSuche;
      interval = m_ClusterInterval;
    }
    CSucheCore* child = SucheOf(selection.get());
    if (!child) return S_OK;
    child->InitClusterSelection(*this, interval, names, sum);
    *val = selection.Detach();
    return S_OK;
  });
}

HRESULT CSucheCore::DoEntitySelection(IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    std::vector<std::pair<CString, CString>> chosen;
    CComPtr<IZavSuche> selection;
    TimeInterval interval = Jahr;
    {
      std::lock_guard lock(m_Mutex);
      if (!m_pSession || m_EntitySelection.empty()) return S_OK;
      chosen = m_EntitySelection;
    }
    const CClusterHandOver handOver(Connection());
    {
      std::lock_guard lock(m_Mutex);
      selection = m_EntitySelectionSuche;
      interval = m_EntityInterval;
    }
    CSucheCore* child = SucheOf(selection.get());
    if (!child) return S_OK;
    child->InitEntitySelection(*this, interval, chosen);
    *val = selection.Detach();
    return S_OK;
  });
}

void CSucheCore::InitClusterSelection(CSucheCore& parent, TimeInterval interval, const std::vector<CString>& names,
                                      LONG count) {
  // A search of an earlier selection goes with its session.
  LeaveOwnSession();
  CComPtr<IZavSuchvorlage> vorlage = zavnet::DerivedTemplate(parent.Suchvorlage(), parent.Product());
  if (!vorlage) return ReportAndGoOn(330);
  {
    std::lock_guard lock(m_Mutex);
    m_TrefferListeAngelegt = false;
    m_TimeSliceInterval = interval;
    m_ClusterInterval = interval;
  }
  // The earlier selection's hits go now: rows read before the list is sized
  // anew would show them, and the sizing would cut them from under a reader.
  LetGoTreffer();
  Binding binding = parent.CurrentBinding();
  Init(binding.session, vorlage, count, Vorschau(), parent.Sort());
  std::vector<CComPtr<IZavSuche>> former;
  {
    std::lock_guard lock(m_Mutex);
    m_ParentClusterName = names;
    m_Description = Joined(names);
    m_Suchtyp = zavnet::DerivedSuchtyp(parent.Suchtyp());
    m_pParentCluster = &parent;
    m_FetchSingleTreffer = false;
    m_ClusterState = NotClustered;
    former = std::move(m_Cluster);
    m_Cluster.clear();
    former.push_back(std::move(m_ClusterSelectionSuche));
    former.push_back(std::move(m_EntitySelectionSuche));
    m_EntityType.clear();
    m_ClusterRechercheReady = false;
    m_TimeSlicesStale = false;
    m_TimeSlice.clear();
  }
  LetGoChildren(former);
}

void CSucheCore::InitEntitySelection(CSucheCore& parent, TimeInterval interval,
                                     const std::vector<std::pair<CString, CString>>& selection) {
  LeaveOwnSession();
  CComPtr<IZavSuchvorlage> vorlage = zavnet::DerivedTemplate(parent.Suchvorlage(), parent.Product());
  if (!vorlage) return ReportAndGoOn(330);
  {
    std::lock_guard lock(m_Mutex);
    m_TrefferListeAngelegt = false;
  }
  LetGoTreffer(); // as for a cluster selection
  Binding binding = parent.CurrentBinding();
  Init(binding.session, vorlage, 0, Vorschau(), parent.Sort());
  std::vector<CString> names;
  for (const auto& [type, name] : selection) names.push_back(name);
  std::vector<CComPtr<IZavSuche>> former;
  {
    std::lock_guard lock(m_Mutex);
    m_TimeSliceInterval = interval;
    m_EntitySelection = selection;
    m_Description = Joined(names);
    m_Suchtyp = zavnet::DerivedSuchtyp(parent.Suchtyp());
    m_pParentEntity = &parent;
    m_pParentCluster = nullptr;
    m_FetchSingleTreffer = false;
    m_EntityRechercheReady = false;
    m_ClusterRechercheReady = false;
    m_ClusterState = NotClustered;
    former = std::move(m_Cluster);
    m_Cluster.clear();
    former.push_back(std::move(m_ClusterSelectionSuche));
    m_TimeSlice.clear();
  }
  LetGoChildren(former);
}
