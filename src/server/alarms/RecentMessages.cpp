/*
 * Takes new messages from the store into in-memory FTS5 tables and answers number ranges from
 * them. CatchUp fills the newest table through Current, which opens a new one when that is full
 * and drops the oldest when there are too many. MatchesHeld answers just for ranges that lie
 * wholly between m_from and m_top; outside them it returns nothing, which differs from an empty
 * list, the answer for no hits. The public calls take m_mutex, while the private helpers expect it
 * to be held already. A question gets no answer until a CatchUp has set m_from.
 */
#include "server/alarms/RecentMessages.h"

#include "server/store/IndexTokens.h"

#include <algorithm>

namespace zav::server {

namespace {

// Catch-ups after which a generation's segments are merged into one.
constexpr int kMergeEvery = 4;

} // namespace

// Both bounds are raised to at least 1: with no generations allowed, Current would reach for the
// oldest of an empty deque.
CRecentMessages::CRecentMessages(std::int64_t perGeneration, std::size_t generations)
    : m_perGeneration(std::max<std::int64_t>(1, perGeneration)),
      m_generations(std::max<std::size_t>(1, generations)),
      m_db(std::make_unique<CSqliteConnection>(":memory:", true)) {
  m_db->Execute("CREATE TABLE times(number INTEGER PRIMARY KEY, ts INTEGER NOT NULL)");
}

CRecentMessages::~CRecentMessages() = default;

// The generation the next message goes into. It is called for each message, since one catch-up can
// fill several generations.
CRecentMessages::Generation& CRecentMessages::Current() {
  if (!m_held.empty() && m_held.back().count < m_perGeneration) return m_held.back();
  if (!m_held.empty()) Merge(m_held.back()); // closed: one segment for good
  if (m_held.size() >= m_generations) {
    const Generation& oldest = m_held.front();
    m_db->Execute(("DROP TABLE " + oldest.table).c_str());
    // The time stamps of all generations share one table, so those of the dropped generation go by
    // number. m_from then moves up to its last number, and a range that begins earlier is refused
    // from then on.
    auto forget = m_db->Statement("DELETE FROM times WHERE number <= ?1");
    forget->Bind(1, oldest.last);
    forget->Step();
    m_from = oldest.last;
    m_held.pop_front();
  }
  Generation fresh;
  // The names go round, so the kept statements stay as many as the tables.
  fresh.table = "recent" + std::to_string(m_nextTable);
  // One name more than there are generations: with 24 held, the names run from recent0 to
  // recent24, so the next one is free once the oldest table is dropped.
  m_nextTable = (m_nextTable + 1) % static_cast<int>(m_generations + 1);
  fresh.first = m_top + 1;
  fresh.last = m_top;
  // With content='' the table gives back the rowid but no column values, so the rowid must be the
  // message number, and the time stamp comes from `times`.
  m_db->Execute(("CREATE VIRTUAL TABLE " + fresh.table +
                 " USING fts5(title, body, source, section, content='', tokenize='" +
                 kIndexTokenizer + "')")
                    .c_str());
  m_held.push_back(fresh);
  return m_held.back();
}

void CRecentMessages::Merge(Generation& generation) {
  if (generation.unmerged == 0) return;
  // FTS5 reads an insert into the column named like the table as a command; no row is added.
  m_db->Execute(("INSERT INTO " + generation.table + "(" + generation.table + ") VALUES('optimize')").c_str());
  generation.unmerged = 0;
}

void CRecentMessages::Clear() {
  for (const Generation& generation : m_held) m_db->Execute(("DROP TABLE " + generation.table).c_str());
  m_held.clear();
  m_db->Execute("DELETE FROM times");
}

std::int64_t CRecentMessages::CatchUp(CNewsStore& store) {
  std::lock_guard lock(m_mutex);
  const std::int64_t top = store.MaxNumber();
  // A top of 0 on the first call ends here too and leaves m_from at -1.
  if (top <= m_top) return m_top;
  if (m_from < 0) {
    // The first call: the indexes begin with the store as it is now.
    m_from = m_top = top;
    return m_top;
  }
  // More than the generations hold: they start over with the newest.
  const std::int64_t room = m_perGeneration * static_cast<std::int64_t>(m_generations);
  // With 2000 messages in each of 24 generations the room is 48000. If m_top is 1000 and top is
  // 60000, both marks move to 12000 and 12001 to 60000 are read.
  if (top - m_top > room) {
    Clear();
    m_from = m_top = top - room;
  }
  std::vector<std::int64_t> numbers;
  numbers.reserve(static_cast<std::size_t>(top - m_top));
  for (std::int64_t n = m_top + 1; n <= top; ++n) numbers.push_back(n);
  const std::vector<NewsDocument> documents = store.GetMany(numbers);
  CSqliteTransaction transaction(*m_db);
  // The loop relies on ascending numbers: `last` and m_top are overwritten by each message, and
  // the generations' ranges must not overlap.
  for (const NewsDocument& d : documents) {
    Generation& generation = Current();
    auto index = m_db->Statement("INSERT INTO " + generation.table +
                                 "(rowid, title, body, source, section) VALUES(?1, ?2, ?3, ?4, ?5)");
    index->Bind(1, d.number).Bind(2, d.title).Bind(3, d.text).Bind(4, d.source).Bind(5, d.section);
    index->Step();
    auto time = m_db->Statement("INSERT OR REPLACE INTO times(number, ts) VALUES(?1, ?2)");
    time->Bind(1, d.number).Bind(2, d.timestamp);
    time->Step();
    generation.last = d.number;
    ++generation.count;
    m_top = d.number;
  }
  // Numbers that brought no document count as taken in as well, so the next catch-up does not ask
  // for them again.
  m_top = std::max(m_top, top);
  if (!m_held.empty()) {
    Generation& current = m_held.back();
    current.last = m_top;
    if (++current.unmerged >= kMergeEvery) Merge(current);
  }
  transaction.Commit();
  return m_top;
}

std::optional<CRecentMessages::Found> CRecentMessages::Matches(const StoreQuery& query, std::int64_t after,
                                                              std::int64_t upTo, std::int64_t limit) {
  std::lock_guard lock(m_mutex);
  return MatchesHeld(query, after, upTo, limit);
}

std::vector<std::optional<CRecentMessages::Found>> CRecentMessages::MatchesEach(
    const std::vector<Question>& questions, std::int64_t upTo) {
  std::vector<std::optional<Found>> answers(questions.size());
  std::lock_guard lock(m_mutex);
  // Leaves one empty answer for each question, so the caller can still pair them by index.
  if (m_from < 0 || upTo > m_top) return answers;
  // One transaction: the index's structure is read once, not once a question.
  CSqliteTransaction transaction(*m_db);
  for (std::size_t i = 0; i < questions.size(); ++i)
    answers[i] = MatchesHeld(*questions[i].query, questions[i].after, upTo, questions[i].limit);
  transaction.Commit();
  return answers;
}

std::optional<CRecentMessages::Found> CRecentMessages::MatchesHeld(const StoreQuery& query, std::int64_t after,
                                                                   std::int64_t upTo, std::int64_t limit) {
  // `after` itself is outside the range, so after == m_from can still be answered.
  if (m_from < 0 || after < m_from || upTo > m_top) return std::nullopt;
  Found found;
  if (limit <= 0 || after >= upTo) return found;
  if (query.match.empty()) {
    auto all =
        m_db->Statement("SELECT number, ts FROM times WHERE number > ?1 AND number <= ?2 ORDER BY number LIMIT ?3");
    all->Bind(1, after).Bind(2, upTo).Bind(3, limit);
    while (all->Step()) found.emplace_back(all->Int(0), all->Int(1));
    return found;
  }
  // The generations the range reaches, oldest first: their numbers do not overlap.
  try {
    for (const Generation& generation : m_held) {
      if (generation.last <= after || generation.first > upTo) continue;
      auto matching = m_db->Statement("SELECT f.rowid, t.ts FROM " + generation.table +
                                      " f JOIN times t ON t.number = f.rowid WHERE " + generation.table +
                                      " MATCH ?1 AND f.rowid > ?2 AND f.rowid <= ?3 ORDER BY f.rowid LIMIT ?4");
      matching->Bind(1, query.match).Bind(2, after).Bind(3, upTo);
      // Later generations get what is left of the limit: after 400 hits of 1000, the next may add
      // 600. The break below keeps this above zero.
      matching->Bind(4, limit - static_cast<std::int64_t>(found.size()));
      while (matching->Step()) found.emplace_back(matching->Int(0), matching->Int(1));
      if (static_cast<std::int64_t>(found.size()) >= limit) break;
    }
  } catch (const StoreError&) {
    // Hits already gathered from older generations are discarded, so a partial list is never taken
    // for the whole answer.
    return std::nullopt;
  }
  return found;
}

} // namespace zav::server
