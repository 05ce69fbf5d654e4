// Searching the store: the numbers of a search block by block, and its count
// and period without reading every hit.
#include "server/store/NewsStore.h"
#include "server/store/NewsStoreInternals.h"

#include <variant>

namespace zav::server {

using namespace store_detail;

// The SQL of one search, shaped by the query: conditions only for what the
// query has (a range that is not there costs nothing per hit), its values bound
// in order. Each shape is one kept statement of the connection.
class CNewsStore::SearchSql {
 public:
  SearchSql(CSqliteConnection& db, const StoreQuery& query) : m_db(db) {
    const bool hasMatch = !query.match.empty();
    // Fast road: numbers follow time, so a time range becomes a number range
    // and newest first is the index's own descending order.
    m_fast = hasMatch && store_detail::NumbersFollowTime(db);
    if (m_fast) {
      m_number = "rowid";
      m_where = "FROM docs_fts WHERE docs_fts MATCH ?";
      m_values.emplace_back(query.match);
      if (query.from) AddCondition(" AND rowid >= ?", FirstNumberFrom(*query.from));
      if (query.to) AddCondition(" AND rowid <= ?", LastNumberUpTo(*query.to));
      m_order = query.byRelevance ? " ORDER BY rank" : " ORDER BY rowid DESC";
      m_newestFirstByNumber = !query.byRelevance;
      return;
    }
    m_number = "d.number";
    if (hasMatch) {
      m_where = "FROM docs_fts f JOIN docs d ON d.number = f.rowid WHERE docs_fts MATCH ?";
      m_values.emplace_back(query.match);
    } else {
      m_where = "FROM docs d WHERE 1";
    }
    if (query.from) AddCondition(" AND d.ts >= ?", *query.from);
    if (query.to) AddCondition(" AND d.ts <= ?", *query.to);
    m_order = (hasMatch && query.byRelevance) ? " ORDER BY f.rank" : " ORDER BY d.ts DESC, d.number DESC";
  }

  // A time range with no message in it: the search has no hits.
  bool Empty() const { return m_empty; }
  bool Fast() const { return m_fast; }

  std::vector<std::int64_t> Numbers(std::int64_t offset, std::int64_t count) {
    std::vector<std::int64_t> numbers;
    if (m_empty) return numbers;
    auto s = Prepare("SELECT " + m_number + " " + m_where + m_order + " LIMIT ? OFFSET ?");
    int next = static_cast<int>(m_values.size()) + 1;
    s->Bind(next, count).Bind(next + 1, offset);
    while (s->Step()) numbers.push_back(s->Int(0));
    return numbers;
  }

  std::int64_t Count() {
    if (m_empty) return 0;
    auto s = Prepare("SELECT count(*) " + m_where);
    return s->Step() ? s->Int(0) : 0;
  }

  // The period of the first `cap` hits in result order.
  TimePeriod PeriodOfFirst(std::int64_t cap) {
    if (m_empty) return TimePeriod{};
    if (m_newestFirstByNumber) {
      // The newest hit leads, the oldest is the last one kept.
      auto s = Prepare("SELECT rowid " + m_where + " ORDER BY rowid DESC LIMIT 1 OFFSET ?");
      s->Bind(static_cast<int>(m_values.size()) + 1, cap - 1);
      auto t = Prepare("SELECT rowid " + m_where + " ORDER BY rowid DESC LIMIT 1");
      if (!s->Step() || !t->Step()) return TimePeriod{};
      return PeriodOf(m_db, {s->Int(0), t->Int(0)});
    }
    auto s = Prepare("SELECT min(ts), max(ts) FROM docs WHERE number IN (SELECT " + m_number + " " + m_where +
                     m_order + " LIMIT ?)");
    s->Bind(static_cast<int>(m_values.size()) + 1, cap);
    return s->Step() ? TimePeriod{s->Int(0), s->Int(1)} : TimePeriod{};
  }

  // The period of all hits.
  TimePeriod Period() {
    if (m_empty) return TimePeriod{};
    if (m_fast) {
      // Numbers follow time: the oldest hit is the lowest number, found at the
      // start of the index's order.
      auto s = Prepare("SELECT rowid " + m_where + " ORDER BY rowid LIMIT 1");
      auto t = Prepare("SELECT rowid " + m_where + " ORDER BY rowid DESC LIMIT 1");
      if (!s->Step() || !t->Step()) return TimePeriod{};
      return PeriodOf(m_db, {s->Int(0), t->Int(0)});
    }
    auto s = Prepare("SELECT min(d.ts), max(d.ts) " + m_where);
    return s->Step() ? TimePeriod{s->Int(0), s->Int(1)} : TimePeriod{};
  }

 private:
  CCachedStatement Prepare(const std::string& sql) {
    auto s = m_db.Statement(sql);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      if (const auto* text = std::get_if<std::string>(&m_values[i])) s->Bind(index, *text);
      else s->Bind(index, std::get<std::int64_t>(m_values[i]));
    }
    return s;
  }

  void AddCondition(const char* condition, std::optional<std::int64_t> value) {
    if (!value) {
      m_empty = true;
      return;
    }
    m_where += condition;
    m_values.emplace_back(*value);
  }

  std::optional<std::int64_t> FirstNumberFrom(std::int64_t time) {
    auto s = m_db.Statement("SELECT number FROM docs WHERE ts >= ?1 ORDER BY ts, number LIMIT 1");
    s->Bind(1, time);
    return s->Step() ? std::optional<std::int64_t>(s->Int(0)) : std::nullopt;
  }

  std::optional<std::int64_t> LastNumberUpTo(std::int64_t time) {
    auto s = m_db.Statement("SELECT number FROM docs WHERE ts <= ?1 ORDER BY ts DESC, number DESC LIMIT 1");
    s->Bind(1, time);
    return s->Step() ? std::optional<std::int64_t>(s->Int(0)) : std::nullopt;
  }

  CSqliteConnection& m_db;
  bool m_fast = false;
  bool m_newestFirstByNumber = false; // the fast road's own order
  bool m_empty = false;
  std::string m_number; // the column of the message number
  std::string m_where;  // FROM … WHERE …
  std::string m_order;
  std::vector<std::variant<std::string, std::int64_t>> m_values; // the ? of m_where in order
};

std::vector<std::int64_t> CNewsStore::Search(const StoreQuery& query) {
  return Numbers(query, 0, query.limit);
}

std::vector<std::int64_t> CNewsStore::Numbers(const StoreQuery& query, std::int64_t offset, std::int64_t count,
                                              StoreDeadline deadline) {
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease);
  SearchSql sql(*lease, query);
  return sql.Numbers(offset, count);
}

SearchSummary CNewsStore::Summarize(const StoreQuery& query, std::int64_t block, std::int64_t cap,
                                    StoreDeadline deadline) {
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease);
  SearchSql sql(*lease, query);
  SearchSummary summary;
  summary.first = sql.Numbers(0, std::min(block, cap));
  if (static_cast<std::int64_t>(summary.first.size()) < std::min(block, cap)) {
    // The first block holds every hit: nothing more to count.
    summary.count = static_cast<std::int64_t>(summary.first.size());
    summary.period = PeriodOf(*lease, summary.first);
    return summary;
  }
  std::optional<std::int64_t> counted;
  if (!query.plainWord.empty() && !query.from && !query.to) counted = PlainWordHits(*lease, query.plainWord);
  const std::int64_t all = counted ? *counted : sql.Count();
  summary.count = std::min(all, cap);
  summary.period = all > cap ? sql.PeriodOfFirst(cap) : sql.Period();
  return summary;
}

} // namespace zav::server
