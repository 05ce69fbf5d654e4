/*
 * Reads a search's first hits from the store, clusters them and gathers their entities into one
 * shared result. ClusterMembers and EntityMembers then pick numbers from that result without going
 * back to the store. Both walk the result's sample, which is what keeps their lists in hit order.
 */
#include "server/analysis/ResultClustering.h"

#include <algorithm>
#include <unordered_set>

namespace zav::server {

std::shared_ptr<const ClusteredResult> ClusterResult(CNewsStore& store, std::vector<std::int64_t> sample,
                                                     StoreDeadline deadline, const std::function<bool()>& stopped) {
  if (sample.size() > kMaxClusteredHits) sample.resize(kMaxClusteredHits);
  auto result = std::make_shared<ClusteredResult>();
  std::vector<ClusterDocument> documents;
  documents.reserve(sample.size());
  std::vector<std::vector<MessageEntity>> perMessage;
  std::unordered_map<std::int64_t, std::size_t> found;
  std::vector<NewsStory> stories = store.GetStories(sample, 0, deadline);
  // Asked once, between the read and the clustering; an empty function means the work is never
  // stopped.
  if (stopped && stopped()) return nullptr;
  // Maps each number to its place in `stories`, so the loop below can follow the sample instead.
  for (std::size_t i = 0; i < stories.size(); ++i) found.emplace(stories[i].lead.number, i);
  // The sample's order, whatever order the store read them in;
  // a message gone from the store meanwhile is left out.
  for (const std::int64_t number : sample) {
    const auto it = found.find(number);
    if (it == found.end()) continue;
    const NewsDocument& lead = stories[it->second].lead;
    result->sample.push_back(number);
    result->times.emplace(number, lead.timestamp);
    documents.push_back(ClusterDocument{number, lead.language, lead.source, lead.title, lead.preview});
    std::vector<MessageEntity> entities = EntitiesOf(lead.attributes);
    // The copy has to come first, as the next line moves the list away.
    perMessage.push_back(entities);
    result->entities.emplace(number, std::move(entities));
  }
  result->clusters = ClusterTopics(documents);
  result->entityCounts = CountEntities(perMessage);
  return result;
}

// The members go into a set first, so a message in two chosen clusters is listed once. A label
// that no cluster has adds nothing.
std::vector<std::int64_t> ClusterMembers(const ClusteredResult& result, const std::vector<std::string>& labels) {
  std::unordered_set<std::int64_t> chosen;
  for (const TopicCluster& cluster : result.clusters)
    if (std::find(labels.begin(), labels.end(), cluster.label) != labels.end())
      chosen.insert(cluster.members.begin(), cluster.members.end());
  std::vector<std::int64_t> out;
  for (const std::int64_t number : result.sample)
    if (chosen.count(number)) out.push_back(number);
  return out;
}

std::vector<std::int64_t> EntityMembers(const ClusteredResult& result, const std::vector<MessageEntity>& chosen) {
  std::vector<std::int64_t> out;
  for (const std::int64_t number : result.sample) {
    const auto it = result.entities.find(number);
    if (it == result.entities.end()) continue;
    // Type and name must both agree, and one matching entity is enough.
    const bool names = std::any_of(it->second.begin(), it->second.end(), [&](const MessageEntity& entity) {
      return std::find(chosen.begin(), chosen.end(), entity) != chosen.end();
    });
    if (names) out.push_back(number);
  }
  return out;
}

} // namespace zav::server
