// Topic clustering of a search: started on a worker, polled until it is there, fetched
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
#include <memory>
#include <optional>

namespace zav::server {

using zav::rpc::CProcedureCall;
using zav::rpc::ProcedureId;

namespace {

constexpr std::size_t kMaxNamesPerSelection = 200;
constexpr std::size_t kMaxClusterSlices = 5000;

// What a clustering reads its hits from, copied at its start so that the
// worker needs no lock of the session to read them.
struct ClusterSource {
  StoreQuery query;
  std::int64_t count = 0;
  bool againstHitOrder = false; // the store's order of the query runs against the hit order
  std::optional<std::vector<std::int64_t>> listed; // the first hits, when the search keeps them all
};

ClusterSource SourceOf(const SearchState& state) {
  ClusterSource source{state.query, state.count, state.againstHitOrder, std::nullopt};
  if (static_cast<std::int64_t>(state.first.size()) >= state.count && !state.events) {
    const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(state.count, 0));
    source.listed = state.KeptInHitOrder(std::min(kept, kMaxClusteredHits));
  }
  return source;
}

// The first hits of a search in the store's order (the newest of a search by
// time), up to the clustering's bound, in hit order: the children made of
// them list their hits as the search does.
std::vector<std::int64_t> FirstHits(CServerCore& core, const ClusterSource& source, StoreDeadline deadline) {
  if (source.listed) return *source.listed;
  const auto wanted = static_cast<std::int64_t>(
      std::min<std::size_t>(kMaxClusteredHits, static_cast<std::size_t>(std::max<std::int64_t>(source.count, 0))));
  std::vector<std::int64_t> hits = core.Store().Numbers(source.query, 0, wanted, deadline);
  if (source.againstHitOrder) std::reverse(hits.begin(), hits.end());
  return hits;
}

// The clusterings of a session run one at a time on a key of their own, so
// that the session's searches and pages do not wait behind them.
constexpr std::uint64_t kClusteringKey = std::uint64_t{1} << 32;

// Clusters on a worker within the search budget and stores what it made, or
// why it made nothing, in the search; a search gone or cancelled meanwhile
// gets nothing.
void RunClustering(CServerCore& core, const std::weak_ptr<Session>& owner, std::uint16_t id,
                   const std::shared_ptr<CClusteringRun>& run, const ClusterSource& source) {
  if (run->Cancelled()) return;
  std::shared_ptr<const ClusteredResult> result;
  std::string failure;
  try {
    const StoreDeadline deadline = SearchBudgetDeadline(core);
    std::vector<std::int64_t> hits = FirstHits(core, source, deadline);
    if (run->Cancelled()) return;
    result = ClusterResult(core.Store(), std::move(hits), deadline, [&] { return run->Cancelled(); });
    if (!result) return;
  } catch (const StoreTimeout&) {
    failure = SearchOverBudgetText(core);
  } catch (const std::exception&) {
    failure = "Die Suche kann nicht geclustert werden.";
  }
  const std::shared_ptr<Session> session = owner.lock();
  if (!session) return;
  std::lock_guard lock(session->mutex);
  const auto it = session->searches.find(id);
  if (it == session->searches.end() || !it->second.clusteringRun.Holds(run.get())) return;
  it->second.clustering = std::move(result);
  it->second.clusteringFailure = std::move(failure);
  it->second.clusteringRun.Finished();
}

// Starts the clustering on a worker and answers at once with the seconds
// until the first poll. A start while one runs leaves that one alone.
LONG StartThemenClustering(CProcedureCall& call, CServerCore& core, Session& session) {
  const std::uint16_t id = call.In(1).u16;
  std::shared_ptr<CClusteringRun> run;
  ClusterSource source;
  {
    std::lock_guard lock(session.mutex);
    SearchState* state = FindSessionSearch(call, session, id);
    if (!state) return 0;
    if (!state->clusteringRun.UnderWay()) {
      if (*session.clusteringsUnderWay >= core.Sessions().Limits().maxClusteringsPerSession) {
        SetStatus(call, kLevelShowUser, "Es laufen schon zu viele Clusterings. Bitte versuchen Sie es später noch einmal.");
        return 0;
      }
      source = SourceOf(*state);
      run = std::make_shared<CClusteringRun>(session.clusteringsUnderWay);
      state->clustering.reset();
      state->clusteringFailure.clear();
      state->clusteringRun = CClusteringTicket(run);
    }
  }
  if (run)
    core.RunLater(kClusteringKey | session.id,
                  [&core, owner = session.weak_from_this(), id, run, source = std::move(source)] {
                    RunClustering(core, owner, id, run, source);
                  });
  call.Arg(OutArg(call, 0)).u16 = 1;
  return 0;
}

// Ready once no clustering of the search is under way: its clusters, or
// why there are none, are there for r_GetThemenCluster.
LONG PollingClustering(CProcedureCall& call, CServerCore&, Session& session) {
  std::lock_guard lock(session.mutex);
  const SearchState* state = FindSessionSearch(call, session, call.In(1).u16);
  if (!state) return 0;
  call.Arg(OutArg(call, 0)).flag = state->clusteringRun.UnderWay() ? 0 : 1;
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
    SetStatus(call, kLevelShowUser,
              view->clusteringFailure.empty() ? "Die Suche ist nicht geclustert." : view->clusteringFailure);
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
