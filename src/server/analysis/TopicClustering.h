#pragma once
// Topic clusters of a result: the phrases that many of its messages share
// in their titles and leads (stop words of each message's language left
// out), each with the messages that hold it. Phrases whose messages are
// nearly the same join one cluster, and their phrases its label, so that
// "Ausbau" and "Windkraft" of one story read as "Ausbau / Windkraft"
// (the views split a label at " / " into its keywords).
#include <cstdint>
#include <string>
#include <vector>

namespace zav::server {

struct ClusterDocument {
  std::int64_t number = 0;
  std::string language; // "de", "en"; another reads with both stop word lists
  std::string source;   // its code is no topic of the message
  std::string title;
  std::string lead;
};

struct TopicCluster {
  std::string label;
  std::vector<std::int64_t> members; // numbers, in the order the documents came
  // Per mille of the members that hold every phrase of the label.
  std::uint16_t cohesion = 0;
};

struct ClusterOptions {
  std::size_t maxClusters = 40;
  std::size_t maxPhraseWords = 3;
  // A phrase held by fewer messages (or by more than this share of them) is no topic.
  std::size_t minSupport = 3;
  double maxShare = 0.6;
  // Two phrases whose messages overlap this much (of the larger set) are one topic.
  double sameTopic = 0.8;
};

// Largest clusters first; equal sizes by label.
std::vector<TopicCluster> ClusterTopics(const std::vector<ClusterDocument>& documents,
                                        const ClusterOptions& options = {});

// Whether a lower-cased word is a stop word of the language ("de", "en";
// another language: of either).
bool IsStopWord(const std::string& lowered, const std::string& language);

} // namespace zav::server
