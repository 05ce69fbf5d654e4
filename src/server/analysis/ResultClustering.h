#pragma once
// What a search keeps of its clustering: the messages clustered (its first
// hits, up to a bound), their time stamps and entities, the topic clusters
// and the entity counts. Child searches of a cluster or an entity are made
// from it, so a cluster's list holds exactly its members.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/analysis/MessageEntities.h"
#include "server/analysis/TopicClustering.h"
#include "server/store/NewsStore.h"

namespace zav::server {

struct ClusteredResult {
  std::vector<std::int64_t> sample; // the numbers clustered, in the search's hit order
  std::unordered_map<std::int64_t, std::int64_t> times;
  std::unordered_map<std::int64_t, std::vector<MessageEntity>> entities;
  std::vector<TopicCluster> clusters;
  std::vector<EntityCount> entityCounts;
};

// The most hits of a search that are clustered.
inline constexpr std::size_t kMaxClusteredHits = 2000;

// Reads the messages (headers and leads) and clusters them, at most
// kMaxClusteredHits (the caller picks them); null when `stopped` says so once
// they are read. Throws StoreError (StoreTimeout past the deadline).
std::shared_ptr<const ClusteredResult> ClusterResult(CNewsStore& store, std::vector<std::int64_t> sample,
                                                     StoreDeadline deadline,
                                                     const std::function<bool()>& stopped = {});

// The numbers of the sample that belong to one of the clusters named (by
// label), or that name one of the entities; in the sample's order.
std::vector<std::int64_t> ClusterMembers(const ClusteredResult& result, const std::vector<std::string>& labels);
std::vector<std::int64_t> EntityMembers(const ClusteredResult& result, const std::vector<MessageEntity>& chosen);

} // namespace zav::server
