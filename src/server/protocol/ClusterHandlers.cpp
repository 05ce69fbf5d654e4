// Topic clustering of a search: started, polled until it is there, fetched
// with the time distribution of every cluster and the entities of the hits
// clustered, and the searches of chosen clusters and entities, which hold
// exactly the clustered hits they name.
#include "server/protocol/DerivedSearches.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/SearchSupport.h"
#include "server/protocol/WireBuilder.h"

#include "server/analysis/TimeBuckets.h"
#include "server/auth/SessionTable.h"

#include <algorithm>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::size_t kMaxNamesPerSelection = 200;
constexpr std::size_t kMaxClusterSlices = 5000;

// The first hits of a search in result order, up to the clustering's bound.
std::vector<std::int64_t> FirstHits(CServerCore& core, const SearchView& view) {
  const auto wanted = static_cast<std::int64_t>(std::min<std::size_t>(kMaxClusteredHits, static_cast<std::size_t>(std::max<std::int64_t>(view.count, 0))));
  if (view.listed) {
    std::vector<std::int64_t> numbers = *view.listed;
    if (static_cast<std::int64_t>(numbers.size()) > wanted) numbers.resize(static_cast<std::size_t>(wanted));
    return numbers;
  }
  return core.Store().Numbers(view.query, 0, wanted, SearchBudgetDeadline(core));
}

LONG StartThemenClustering(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::uint16_t id = call.In(1).u16;
  const auto view = ViewSearch(call, session, id);
  if (!view) return 0;
  std::shared_ptr<const ClusteredResult> result;
  try {
    result = ClusterResult(core.Store(), FirstHits(core, *view), SearchBudgetDeadline(core));
  } catch (const StoreTimeout&) {
    SetStatus(call, kLevelShowUser, SearchOverBudgetText(core));
    return 0;
  } catch (const StoreError&) {
    SetStatus(call, kLevelShowUser, "Die Suche kann nicht geclustert werden.");
    return 0;
  }
  std::lock_guard lock(session.mutex);
  if (SearchState* state = FindSessionSearch(call, session, id)) state->clustering = std::move(result);
  // The clustering is there when this answer is: the first poll, a second
  // on (a client queues no poll without a wait), finds it ready.
  call.Arg(OutArg(call, 0)).u16 = 1;
  return 0;
}

LONG PollingClustering(CProcedureCall& call, CServerCore&, Session& session) {
  std::lock_guard lock(session.mutex);
  const SearchState* state = FindSessionSearch(call, session, call.In(1).u16);
  if (!state) return 0;
  call.Arg(OutArg(call, 0)).flag = state->clustering ? 1 : 0;
  return 0;
}

// The hits of a cluster per bucket of the interval, from its oldest to its newest hit.
wire::_CTrefferTimeSlices* ClusterSlices(CWireBuilder& b, const ClusteredResult& result, const TopicCluster& cluster,
                                         TimeUnit unit) {
  std::vector<std::int64_t> times;
  for (const std::int64_t number : cluster.members)
    if (const auto it = result.times.find(number); it != result.times.end()) times.push_back(it->second);
  if (times.empty()) return nullptr;
  const auto [oldest, newest] = std::minmax_element(times.begin(), times.end());
  const std::vector<std::int64_t> starts = BucketStarts(*oldest, *newest, unit, kMaxClusterSlices);
  if (starts.empty()) return nullptr;
  std::vector<std::int64_t> counts(starts.size(), 0);
  for (const std::int64_t t : times) CountIntoBuckets(starts, t, counts);
  wire::_CTrefferTimeSlices* head = nullptr;
  wire::_CTrefferTimeSlices* tail = nullptr;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    auto* node = b.New<wire::_CTrefferTimeSlices>();
    node->Text = b.Text(BucketText(starts[i]));
    node->Number = static_cast<DWORD>(counts[i]);
    CWireBuilder::Append(head, tail, node);
  }
  return head;
}

LONG GetThemenCluster(CProcedureCall& call, CServerCore&, Session& session) {
  const auto view = ViewSearch(call, session, call.In(1).u16);
  if (!view) return 0;
  if (!view->clustering) {
    SetStatus(call, kLevelShowUser, "Die Suche ist nicht geclustert.");
    return 0;
  }
  const auto unit = TimeUnitOf(Utf8(call.In(2).text));
  if (!unit) {
    SetStatus(call, kLevelShowUser, "Das Zeitintervall ist nicht bekannt.");
    return 0;
  }
  const ClusteredResult& result = *view->clustering;
  CWireBuilder b(call.Pool());
  wire::_CClusterList* clusters = nullptr;
  wire::_CClusterList* lastCluster = nullptr;
  for (const TopicCluster& cluster : result.clusters) {
    auto* node = b.New<wire::_CClusterList>();
    node->Text = b.Text(cluster.label);
    node->Number1 = static_cast<DWORD>(cluster.members.size());
    node->Number2 = cluster.cohesion;
    node->TimeSlices = ClusterSlices(b, result, cluster, *unit);
    CWireBuilder::Append(clusters, lastCluster, node);
  }
  wire::_CEntityList* entities = nullptr;
  wire::_CEntityList* lastEntity = nullptr;
  for (const EntityCount& count : result.entityCounts) {
    auto* node = b.New<wire::_CEntityList>();
    node->Text1 = b.Text(count.entity.name);
    node->Text2 = b.Text(count.entity.type);
    node->Number1 = static_cast<DWORD>(count.messages);
    CWireBuilder::Append(entities, lastEntity, node);
  }
  call.SetOut(OutArg(call, 0), clusters);
  call.SetOut(OutArg(call, 1), entities);
  return 0;
}

// The parent's clustering, or none with the status set.
std::shared_ptr<const ClusteredResult> ClusteringOf(CProcedureCall& call, const SearchView& parent) {
  if (!parent.clustering) SetStatus(call, kLevelShowUser, "Die Suche ist nicht geclustert.");
  return parent.clustering;
}

LONG CreateRechercheThemenCluster(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto parent = ViewSearch(call, session, call.In(1).u16);
  if (!parent) return 0;
  const auto clustering = ClusteringOf(call, *parent);
  if (!clustering) return 0;
  const std::vector<std::string> labels = TextListItems(call.InRecord<wire::_CTextList>(2));
  if (labels.empty() || labels.size() > kMaxNamesPerSelection) {
    SetStatus(call, kLevelShowUser, "Die Auswahl der Themen ist leer oder zu groß.");
    return 0;
  }
  return AnswerListedSearch(call, core, session, *parent, ClusterMembers(*clustering, labels));
}

LONG CreateRechercheEntity(CProcedureCall& call, CServerCore& core, Session& session) {
  const auto parent = ViewSearch(call, session, call.In(1).u16);
  if (!parent) return 0;
  const auto clustering = ClusteringOf(call, *parent);
  if (!clustering) return 0;
  std::vector<MessageEntity> chosen;
  for (const auto* node = call.InRecord<wire::_CEntityNameList>(2); node; node = node->pNext) {
    if (chosen.size() == kMaxNamesPerSelection) {
      SetStatus(call, kLevelShowUser, "Die Auswahl der Namen ist zu groß.");
      return 0;
    }
    chosen.push_back(MessageEntity{Utf8(node->Text1), Utf8(node->Text2)});
  }
  if (chosen.empty()) {
    SetStatus(call, kLevelShowUser, "Die Auswahl der Namen ist leer.");
    return 0;
  }
  return AnswerListedSearch(call, core, session, *parent, EntityMembers(*clustering, chosen));
}

} // namespace

void AddRecheClusterHandlers(zav::rpc::CRpcDispatcher& d, CServerCore& core) {
  Register(d, core, ProcedureId::Reche_r_StartThemenClustering, WithSession(core, StartThemenClustering));
  Register(d, core, ProcedureId::Reche_r_PollingClustering, WithSession(core, PollingClustering));
  Register(d, core, ProcedureId::Reche_r_GetThemenCluster, WithSession(core, GetThemenCluster));
  Register(d, core, ProcedureId::Reche_r_CreateRechercheThemenCluster, WithSession(core, CreateRechercheThemenCluster));
  Register(d, core, ProcedureId::Reche_r_CreateRechercheEntity, WithSession(core, CreateRechercheEntity));
}

} // namespace zav::server
