#include "server/alarms/AlarmWatch.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace zav::server {

void CAlarmWatch::ReadFilters(CTemplateStore& templates, const std::string& user, CNewsStore& store) {
  const std::uint64_t generation = templates.Generation(user);
  if (m_generation == generation) return;
  m_filters = ReadAlarmFilters(templates.ActiveAlarms(user));
  std::vector<AlarmFilter> watches = ReadWatchFilters(templates.WatchItems(user), store);
  std::move(watches.begin(), watches.end(), std::back_inserter(m_filters));
  m_generation = generation;
  // An alarm saved again looks only at the messages after its save; one
  // that is gone loses its place.
  std::set<std::string> keys;
  for (const AlarmFilter& filter : m_filters) {
    keys.insert(filter.key);
    auto [it, added] = m_looked.try_emplace(filter.key, std::max(m_start, filter.since));
    if (!added) it->second = std::max(it->second, filter.since);
  }
  std::erase_if(m_looked, [&](const auto& entry) { return !keys.count(entry.first); });
}

namespace {

// The messages after..upTo the query finds in the store, at most `limit`.
CRecentMessages::Found FromStore(CNewsStore& store, StoreQuery query, std::int64_t after, std::int64_t upTo,
                                 std::int64_t limit, StoreDeadline deadline) {
  query.numberAbove = after;
  query.numberUpTo = upTo;
  query.byNumber = true;
  CRecentMessages::Found found;
  for (const std::int64_t number : store.Numbers(query, 0, limit, deadline))
    if (const std::optional<std::int64_t> timestamp = store.TimestampOf(number)) found.emplace_back(number, *timestamp);
  return found;
}

} // namespace

std::vector<AlarmBatch> CAlarmWatch::Poll(CNewsStore& store, CRecentMessages* recent, CTemplateStore& templates,
                                          const std::string& user, StoreDeadline deadline, std::int64_t room,
                                          const Pin& pin, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  ReadFilters(templates, user, store);
  std::vector<AlarmBatch> batches;
  if (room <= 0 || m_filters.empty()) return batches;
  const std::int64_t top = recent ? recent->CatchUp(store) : store.MaxNumber();
  // The alarms with messages they have not looked at, asked of the newest
  // messages all at once; what those do not hold goes to the store.
  std::vector<const AlarmFilter*> due;
  std::vector<CRecentMessages::Question> questions;
  for (const AlarmFilter& filter : m_filters) {
    const std::int64_t after = m_looked[filter.key];
    if (after >= top) continue;
    due.push_back(&filter);
    questions.push_back({&filter.query, after, std::min(kMaxPerAlarmAndPoll, room)});
  }
  std::vector<std::optional<CRecentMessages::Found>> answers =
      recent ? recent->MatchesEach(questions, top) : std::vector<std::optional<CRecentMessages::Found>>(due.size());
  std::map<std::string, std::int64_t> reached;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < due.size(); ++i) {
    const AlarmFilter& filter = *due[i];
    const std::int64_t limit = std::min(kMaxPerAlarmAndPoll, room - total);
    if (limit <= 0) break;
    CRecentMessages::Found found;
    if (answers[i]) {
      found = std::move(*answers[i]);
      if (static_cast<std::int64_t>(found.size()) > limit) found.resize(static_cast<std::size_t>(limit));
    } else {
      try {
        found = FromStore(store, filter.query, questions[i].after, top, limit, deadline);
      } catch (const StoreError&) {
        continue; // over the poll's time or unreadable: from the same place next time
      }
    }
    // A full page leaves the rest for the next poll.
    reached[filter.key] = static_cast<std::int64_t>(found.size()) == limit ? found.back().first : top;
    AlarmBatch batch{filter.name, filter.kind, {}};
    for (const auto& [number, timestamp] : found)
      if (filter.Valid(timestamp, now)) batch.numbers.push_back(number);
    total += static_cast<std::int64_t>(batch.numbers.size());
    if (!batch.numbers.empty()) batches.push_back(std::move(batch));
  }
  if (total > 0) {
    std::optional<CPinBudget::Lease> lease = pin(static_cast<std::size_t>(total));
    if (!lease) return {};
    m_pins.push_back(std::move(*lease));
  }
  for (const auto& [key, number] : reached) m_looked[key] = number;
  return batches;
}

} // namespace zav::server
