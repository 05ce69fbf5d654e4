#pragma once
// The newest messages of the store in small full-text indexes of their own,
// in memory, that the alarm evaluation asks instead of the store's: an alarm
// looks only at the messages that came since it last looked, and a search in
// a few thousand messages costs a fraction of one in the whole store. Shared
// by every session; catching up reads each new message from the store once.
// The indexes have the store's columns and tokenizer, so a translated
// expression reads the same; they hold no texts, only terms, and no prefix
// indexes (a wildcard over a few thousand messages reads their terms, and
// prefix entries would make every message and merge cost several times). The
// messages go into generations of at most `perGeneration` each, the oldest
// dropped whole beyond `generations`; each is kept in one segment (merged
// after a few catch-ups), since a question costs the index's segments more
// than its messages.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/store/NewsStore.h"
#include "server/store/SqliteHandle.h"

namespace zav::server {

class CRecentMessages {
 public:
  static constexpr std::int64_t kPerGeneration = 2000;
  static constexpr std::size_t kGenerations = 24;

  explicit CRecentMessages(std::int64_t perGeneration = kPerGeneration, std::size_t generations = kGenerations);
  ~CRecentMessages();
  CRecentMessages(const CRecentMessages&) = delete;
  CRecentMessages& operator=(const CRecentMessages&) = delete;

  // Takes in the messages the store gained since the last call (the newest,
  // at most what the generations hold); the highest number held afterwards.
  std::int64_t CatchUp(CNewsStore& store);
  // (number, time stamp) of messages, in order of their numbers.
  using Found = std::vector<std::pair<std::int64_t, std::int64_t>>;
  // The messages numbered after..upTo that the query's expression finds, at
  // most `limit`; nothing when the indexes no longer hold all of them or the
  // expression cannot be read here (the caller asks the store).
  std::optional<Found> Matches(const StoreQuery& query, std::int64_t after, std::int64_t upTo, std::int64_t limit);

  struct Question {
    const StoreQuery* query;
    std::int64_t after;
    std::int64_t limit;
  };
  // Each question's answer as Matches gives it, all up to `upTo`, asked in
  // one read of the indexes: a poll asks for all of a user's alarms at once.
  std::vector<std::optional<Found>> MatchesEach(const std::vector<Question>& questions, std::int64_t upTo);

 private:
  struct Generation {
    std::string table;
    std::int64_t first = 0, last = 0; // the numbers it holds (first > last: none yet)
    std::int64_t count = 0;
    int unmerged = 0; // catch-ups since its segments were merged into one
  };
  std::optional<Found> MatchesHeld(const StoreQuery& query, std::int64_t after, std::int64_t upTo,
                                   std::int64_t limit);
  Generation& Current();
  void Merge(Generation& generation);
  void Clear();

  const std::int64_t m_perGeneration;
  const std::size_t m_generations;
  std::mutex m_mutex;
  std::unique_ptr<CSqliteConnection> m_db;
  std::deque<Generation> m_held; // oldest first
  int m_nextTable = 0;
  std::int64_t m_from = -1; // every message numbered above this is held (-1: none yet)
  std::int64_t m_top = 0;   // the highest number taken in
};

} // namespace zav::server
