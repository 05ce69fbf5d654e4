// Searching the store: the numbers of a search block by block, and its count
// and period without reading every hit.
#include "server/store/NewsStore.h"
#include "server/store/NewsStoreInternals.h"
#include "server/analysis/TimeBuckets.h"

#include <algorithm>
#include <map>
#include <cstdint>
#include <variant>

namespace zav::server {

using namespace store_detail;

// The SQL of one search, shaped by the query: conditions only for what the
// query has (a range that is not there costs nothing per hit), its values bound
// in order. Each shape is one kept statement of the connection.
class CNewsStore::SearchSql {
 public:
  // With late messages (which SearchMergingLate does not take) the search
  // sorts by time stamp.
  SearchSql(CSqliteConnection& db, const StoreQuery& query, const Late& late) : m_db(db) {
    const bool hasMatch = !query.match.empty();
    // Fast road: numbers follow time, so a time range becomes a number range
    // and newest first is the index's own descending order.
    m_fast = hasMatch && late.times.empty() && store_detail::NumbersFollowTime(db);
    m_byNumber = query.byNumber;
    if (m_fast) {
      m_number = "rowid";
      m_where = "FROM docs_fts WHERE docs_fts MATCH ?";
      m_values.emplace_back(query.match);
      if (query.from) AddCondition(" AND rowid >= ?", m_low = FirstNumberFrom(*query.from));
      std::optional<std::int64_t> high;
      if (query.to && !(query.byNumber && query.openEnd)) {
        high = LastNumberUpTo(*query.to);
        if (!high) m_empty = true;
      }
      if (query.numberUpTo) high = high ? std::min(*high, *query.numberUpTo) : *query.numberUpTo;
      if (high) {
        m_upper = m_values.size();
        AddCondition(" AND rowid <= ?", m_high = high);
      }
      if (query.numberAbove) {
        m_lower = m_values.size();
        AddCondition(" AND rowid > ?", m_above = *query.numberAbove);
      }
      m_order = query.byNumber ? " ORDER BY rowid" : query.byRelevance ? " ORDER BY rank" : " ORDER BY rowid DESC";
      m_newestFirstByNumber = !query.byRelevance && !query.byNumber;
      m_keyset = !query.byRelevance;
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
    if (query.to && !(query.byNumber && query.openEnd)) {
      m_upper = m_values.size();
      AddCondition(" AND d.ts <= ?", *query.to);
    }
    if (query.numberUpTo) AddCondition(" AND d.number <= ?", *query.numberUpTo);
    if (query.numberAbove) {
      m_lower = m_values.size();
      AddCondition(" AND d.number > ?", *query.numberAbove);
    }
    const bool ranked = hasMatch && query.byRelevance && !query.byNumber;
    m_order = query.byNumber ? " ORDER BY d.number" : ranked ? " ORDER BY f.rank" : " ORDER BY d.ts DESC, d.number DESC";
    m_keyset = !ranked;
  }

  // A time range with no message in it: the search has no hits.
  bool Empty() const { return m_empty; }
  bool Fast() const { return m_fast; }
  // The order is one a cursor can seek in (not by relevance).
  bool Seeks() const { return m_keyset; }

  // With a cursor (in an order that has one) the page begins after it: the
  // cursor tightens the search's own bound in the index's order (the index
  // seeks to one bound of a column only, so the two are never given side by
  // side), and only the hits of the page are read.
  std::vector<std::int64_t> Numbers(std::int64_t offset, std::int64_t count, const StoreCursor* after = nullptr) {
    std::vector<std::int64_t> numbers;
    if (m_empty) return numbers;
    std::vector<std::variant<std::string, std::int64_t>> values = m_values;
    std::string seek;
    std::vector<std::int64_t> extra;
    auto tighten = [&](std::optional<std::size_t> at, std::int64_t bound, bool upper, const char* condition) {
      if (at) {
        auto& value = std::get<std::int64_t>(values[*at]);
        value = upper ? std::min(value, bound) : std::max(value, bound);
      } else {
        seek += condition;
        extra.push_back(bound);
      }
    };
    if (after && m_keyset) {
      if (m_byNumber) {
        tighten(m_lower, after->number, false, m_fast ? " AND rowid > ?" : " AND d.number > ?");
      } else if (m_fast) {
        tighten(m_upper, after->number - 1, true, " AND rowid <= ?");
      } else {
        tighten(m_upper, after->timestamp, true, " AND d.ts <= ?");
        // Among the hits of the cursor's second, those after it.
        seek += " AND (d.ts < ? OR d.number < ?)";
        extra.push_back(after->timestamp);
        extra.push_back(after->number);
      }
    }
    auto s = Prepare("SELECT " + m_number + " " + m_where + seek + m_order + " LIMIT ? OFFSET ?", values);
    int next = static_cast<int>(values.size()) + 1;
    for (const std::int64_t value : extra) s->Bind(next++, value);
    s->Bind(next, count).Bind(next + 1, offset);
    while (s->Step()) numbers.push_back(s->Int(0));
    return numbers;
  }

  std::int64_t Count() {
    if (m_empty) return 0;
    auto s = Prepare("SELECT count(*) " + m_where);
    return s->Step() ? s->Int(0) : 0;
  }

  // The hits in the number range from the count of all hits (a plain word's,
  // kept beside the index) less those outside the range, when the range holds
  // most of the store: the index then walks the few hits outside it, not the
  // many within. Nothing when that road does not apply.
  std::optional<std::int64_t> CountFromAll(std::int64_t all) {
    if (!m_fast || m_empty || m_above || (!m_low && !m_high)) return std::nullopt;
    // Two subqueries: min and max in one select would scan every message.
    auto bounds = m_db.Statement("SELECT (SELECT min(number) FROM docs), (SELECT max(number) FROM docs)");
    if (!bounds->Step() || bounds->IsNull(0)) return std::nullopt;
    const std::int64_t first = bounds->Int(0);
    const std::int64_t last = bounds->Int(1);
    const std::int64_t low = m_low.value_or(first);
    const std::int64_t high = m_high.value_or(last);
    if (2 * (high - low) < last - first) return std::nullopt; // narrow: count within
    // One bound each: the index seeks to a rowid bound, not to either of two.
    const std::string& match = std::get<std::string>(m_values.front());
    auto below = m_db.Statement("SELECT count(*) FROM docs_fts WHERE docs_fts MATCH ?1 AND rowid < ?2");
    auto above = m_db.Statement("SELECT count(*) FROM docs_fts WHERE docs_fts MATCH ?1 AND rowid > ?2");
    below->Bind(1, match).Bind(2, low);
    above->Bind(1, match).Bind(2, high);
    if (!below->Step() || !above->Step()) return std::nullopt;
    return all - below->Int(0) - above->Int(0);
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
      return PeriodOf(m_db, {s->Int(0), t->Int(0)}, {});
    }
    auto s = Prepare("SELECT min(ts), max(ts) FROM docs WHERE number IN (SELECT " + m_number + " " + m_where +
                     m_order + " LIMIT ?)");
    s->Bind(static_cast<int>(m_values.size()) + 1, cap);
    return s->Step() ? TimePeriod{s->Int(0), s->Int(1)} : TimePeriod{};
  }

  // The hits counted into time buckets (ascending begins, the last one open).
  // On the fast road a begin becomes the first number of its time, and the
  // index's numbers are counted off against those without reading a message.
  std::vector<std::int64_t> CountByTime(const std::vector<std::int64_t>& starts) {
    std::vector<std::int64_t> counts(starts.size(), 0);
    if (m_empty || starts.empty()) return counts;
    if (m_fast) {
      std::vector<std::int64_t> firsts;
      firsts.reserve(starts.size());
      for (const std::int64_t start : starts) firsts.push_back(FirstNumberFrom(start).value_or(INT64_MAX));
      auto s = Prepare("SELECT rowid " + m_where + " ORDER BY rowid");
      std::size_t bucket = 0;
      while (s->Step()) {
        const std::int64_t number = s->Int(0);
        if (number < firsts.front()) continue;
        while (bucket + 1 < firsts.size() && number >= firsts[bucket + 1]) ++bucket;
        ++counts[bucket];
      }
      return counts;
    }
    auto s = Prepare("SELECT d.ts " + m_where);
    while (s->Step()) CountIntoBuckets(starts, s->Int(0), counts);
    return counts;
  }

  // Every hit's number, in no particular order.
  template <class Each>
  void EachNumber(Each&& each) {
    if (m_empty) return;
    auto s = Prepare("SELECT " + m_number + " " + m_where);
    while (s->Step()) each(s->Int(0));
  }

  // The hits counted by a column of the messages (a name the caller checked).
  std::vector<std::pair<std::string, std::int64_t>> CountBy(const char* column) {
    std::vector<std::pair<std::string, std::int64_t>> counts;
    if (m_empty) return counts;
    auto s = Prepare(std::string("SELECT g.") + column + ", count(*) FROM docs g WHERE g.number IN (SELECT " +
                     m_number + " " + m_where + ") GROUP BY g." + column + " ORDER BY 2 DESC, 1");
    while (s->Step()) counts.emplace_back(s->Text(0), s->Int(1));
    return counts;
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
      return PeriodOf(m_db, {s->Int(0), t->Int(0)}, {});
    }
    auto s = Prepare("SELECT min(d.ts), max(d.ts) " + m_where);
    return s->Step() ? TimePeriod{s->Int(0), s->Int(1)} : TimePeriod{};
  }

 private:
  CCachedStatement Prepare(const std::string& sql) { return Prepare(sql, m_values); }
  CCachedStatement Prepare(const std::string& sql, const std::vector<std::variant<std::string, std::int64_t>>& values) {
    auto s = m_db.Statement(sql);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int index = static_cast<int>(i) + 1;
      if (const auto* text = std::get_if<std::string>(&values[i])) s->Bind(index, *text);
      else s->Bind(index, std::get<std::int64_t>(values[i]));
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
  bool m_byNumber = false; // oldest number first
  bool m_keyset = false;   // an order a cursor can seek in
  std::optional<std::int64_t> m_low, m_high, m_above; // the fast road's number range
  // Where in m_values the bound of the order's column is that a cursor tightens.
  std::optional<std::size_t> m_upper, m_lower;
  std::string m_number; // the column of the message number
  std::string m_where;  // FROM … WHERE …
  std::string m_order;
  std::vector<std::variant<std::string, std::int64_t>> m_values; // the ? of m_where in order
};

bool CNewsStore::MergesLate(CSqliteConnection& db, const StoreQuery& query, const Late& late) {
  // By relevance late messages gain nothing from the road by number: every
  // match is ranked either way.
  return !late.times.empty() && !query.match.empty() && !query.byRelevance && !query.byNumber &&
         late.runs.size() <= kMaxLateRuns && store_detail::NumbersFollowTime(db);
}

// The road by number with late messages: they stay out of the number range
// and are merged in afterwards by time. Every hit up to the limit is read, so
// this road is kept for the few late messages an import of older ones leaves.
std::vector<std::int64_t> CNewsStore::SearchMergingLate(CSqliteConnection& db, const StoreQuery& query,
                                                        const Late& late, std::int64_t limit) {
  auto firstInOrder = [&](CCachedStatement& s) -> std::optional<std::int64_t> {
    while (s->Step())
      if (!late.times.count(s->Int(0))) return s->Int(0);
    return std::nullopt;
  };
  std::int64_t low = 0;
  std::int64_t high = INT64_MAX;
  if (query.from) {
    auto s = db.Statement("SELECT number FROM docs WHERE ts >= ?1 ORDER BY ts, number");
    s->Bind(1, *query.from);
    const auto first = firstInOrder(s);
    low = first.value_or(1);
    if (!first) high = 0;
  }
  if (query.to && low <= high) {
    auto s = db.Statement("SELECT number FROM docs WHERE ts <= ?1 ORDER BY ts DESC, number DESC");
    s->Bind(1, *query.to);
    high = firstInOrder(s).value_or(0);
  }
  if (query.numberUpTo) high = std::min(high, *query.numberUpTo);
  if (query.numberAbove) low = std::max(low, *query.numberAbove + 1);
  auto s = db.Statement("SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1 AND rowid BETWEEN ?2 AND ?3 "
                        "ORDER BY rowid DESC LIMIT ?4");
  const auto lateCount = static_cast<std::int64_t>(late.times.size());
  s->Bind(1, query.match).Bind(2, low).Bind(3, high).Bind(4, limit < 0 ? -1 : limit + lateCount);
  std::vector<std::int64_t> numbers;
  while (s->Step())
    if (!late.times.count(s->Int(0))) numbers.push_back(s->Int(0));
  MergeLate(db, query, late, numbers);
  if (limit >= 0 && numbers.size() > static_cast<std::size_t>(limit)) numbers.resize(static_cast<std::size_t>(limit));
  return numbers;
}

// The late messages that match, put where their time places them among the
// numbers found in order (newest first).
void CNewsStore::MergeLate(CSqliteConnection& db, const StoreQuery& query, const Late& late,
                           std::vector<std::int64_t>& numbers) {
  struct Hit {
    std::int64_t number;
    std::int64_t time;
  };
  std::vector<Hit> hits;
  // One query per run of neighbouring numbers (an import numbers its messages one after another).
  auto run = db.Statement("SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1 AND rowid BETWEEN ?2 AND ?3");
  for (const auto& [first, last] : late.runs) {
    run->Reset();
    run->Bind(1, query.match).Bind(2, first).Bind(3, last);
    while (run->Step()) {
      if ((query.numberUpTo && run->Int(0) > *query.numberUpTo) ||
          (query.numberAbove && run->Int(0) <= *query.numberAbove))
        continue;
      const std::int64_t time = late.times.at(run->Int(0));
      if ((!query.from || time >= *query.from) && (!query.to || time <= *query.to))
        hits.push_back(Hit{run->Int(0), time});
    }
  }
  if (hits.empty()) return;
  // Each hit goes behind the numbers in order that are newer: those above the
  // newest one in order that is older than the hit, found in the time index.
  auto older = db.Statement("SELECT number FROM docs WHERE (ts, number) < (?1, ?2) ORDER BY ts DESC, number DESC");
  auto place = [&](const Hit& hit) -> std::size_t {
    older->Reset();
    older->Bind(1, hit.time).Bind(2, hit.number);
    std::int64_t bound = 0;
    while (older->Step())
      if (!late.times.count(older->Int(0))) {
        bound = older->Int(0);
        break;
      }
    return static_cast<std::size_t>(
        std::partition_point(numbers.begin(), numbers.end(), [&](std::int64_t n) { return n > bound; }) -
        numbers.begin());
  };
  std::vector<std::pair<std::size_t, Hit>> placed;
  for (const Hit& hit : hits) placed.emplace_back(place(hit), hit);
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return std::pair(a.second.time, a.second.number) > std::pair(b.second.time, b.second.number);
  });
  std::vector<std::int64_t> merged;
  merged.reserve(numbers.size() + placed.size());
  std::size_t taken = 0;
  for (const auto& [at, hit] : placed) {
    merged.insert(merged.end(), numbers.begin() + static_cast<std::ptrdiff_t>(taken),
                  numbers.begin() + static_cast<std::ptrdiff_t>(at));
    merged.push_back(hit.number);
    taken = at;
  }
  merged.insert(merged.end(), numbers.begin() + static_cast<std::ptrdiff_t>(taken), numbers.end());
  numbers = std::move(merged);
}

std::vector<std::int64_t> CNewsStore::Search(const StoreQuery& query) {
  return Numbers(query, 0, query.limit);
}

std::vector<std::int64_t> CNewsStore::Numbers(const StoreQuery& query, std::int64_t offset, std::int64_t count,
                                              StoreDeadline deadline, const StoreCursor* after) {
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease);
  const auto late = LateMessages();
  if (MergesLate(*lease, query, *late)) {
    // This road reads every hit before the page in any case.
    auto numbers = SearchMergingLate(*lease, query, *late, count < 0 ? -1 : offset + count);
    const auto from = std::min(static_cast<std::size_t>(std::max<std::int64_t>(0, offset)), numbers.size());
    return std::vector<std::int64_t>(numbers.begin() + static_cast<std::ptrdiff_t>(from), numbers.end());
  }
  SearchSql sql(*lease, query, *late);
  if (after && after->position < offset && sql.Seeks()) return sql.Numbers(offset - after->position - 1, count, after);
  return sql.Numbers(offset, count);
}

std::int64_t CNewsStore::CountHits(const StoreQuery& query, StoreDeadline deadline) {
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease);
  const auto late = LateMessages();
  if (MergesLate(*lease, query, *late))
    return static_cast<std::int64_t>(SearchMergingLate(*lease, query, *late, -1).size());
  SearchSql sql(*lease, query, *late);
  return sql.Count();
}

SearchSummary CNewsStore::Summarize(const StoreQuery& query, std::int64_t block, std::int64_t cap,
                                    StoreDeadline deadline) {
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease);
  SearchSummary summary;
  const auto late = LateMessages();
  if (MergesLate(*lease, query, *late)) {
    auto numbers = SearchMergingLate(*lease, query, *late, cap);
    summary.count = static_cast<std::int64_t>(numbers.size());
    summary.period = PeriodOf(*lease, numbers, late->times);
    numbers.resize(std::min(numbers.size(), static_cast<std::size_t>(std::max<std::int64_t>(0, block))));
    summary.first = std::move(numbers);
    return summary;
  }
  SearchSql sql(*lease, query, *late);
  summary.first = sql.Numbers(0, std::min(block, cap));
  if (static_cast<std::int64_t>(summary.first.size()) < std::min(block, cap)) {
    // The first block holds every hit: nothing more to count.
    summary.count = static_cast<std::int64_t>(summary.first.size());
    summary.period = PeriodOf(*lease, summary.first, late->times);
    return summary;
  }
  std::optional<std::int64_t> counted;
  if (!query.plainWord.empty()) {
    counted = PlainWordHits(*lease, query.plainWord);
    if (counted && (query.from || query.to || query.numberUpTo || query.numberAbove))
      counted = sql.CountFromAll(*counted);
  }
  const std::int64_t all = counted ? *counted : sql.Count();
  summary.count = std::min(all, cap);
  summary.period = all > cap ? sql.PeriodOfFirst(cap) : sql.Period();
  return summary;
}

std::vector<std::pair<std::string, std::int64_t>> CNewsStore::CountBy(const StoreQuery& query,
                                                                     const std::string& column,
                                                                     StoreDeadline deadline) {
  // Only the columns a field of the messages stands for; never outside text in the SQL.
  const char* name = column == "source" ? "source" : column == "section" ? "section" : nullptr;
  if (!name) throw StoreError("no such column to count by: " + column);
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease);
  const auto late = LateMessages();
  // Late messages change the order of hits, not which ones there are.
  SearchSql sql(*lease, query, *late);
  return sql.CountBy(name);
}

// Each message's source as a small number: a dense table over the range of
// numbers (2 bytes a message), the source codes apart. New messages extend it
// (their numbers come after the ones it holds), so a feed does not make it be
// read again whole.
struct CNewsStore::SourceIndex {
  std::int64_t first = 0;
  std::int64_t last = 0;            // the highest number it holds
  std::vector<std::uint16_t> codes; // 0: no message with that number
  std::vector<std::string> names;   // code c names names[c - 1]
};

namespace {

// More than this many numbers apart (imports with numbers of their own): counted in SQL.
constexpr std::int64_t kMaxSourceTable = 64 * 1024 * 1024;

} // namespace

std::shared_ptr<const CNewsStore::SourceIndex> CNewsStore::Sources(CSqliteConnection& db) {
  std::shared_ptr<const SourceIndex> current;
  {
    std::lock_guard lock(m_sourceIndexMutex);
    current = m_sourceIndex;
  }
  auto bounds = db.Statement("SELECT (SELECT min(number) FROM docs), (SELECT max(number) FROM docs)");
  if (!bounds->Step() || bounds->IsNull(0)) return nullptr;
  const std::int64_t low = bounds->Int(0);
  const std::int64_t high = bounds->Int(1);
  if (current && current->first == low && current->last >= high) return current;
  if (high - low + 1 > kMaxSourceTable) return nullptr;
  const bool extend = current && current->first == low && current->last < high;
  auto index = extend ? std::make_shared<SourceIndex>(*current) : std::make_shared<SourceIndex>();
  index->first = low;
  index->codes.resize(static_cast<std::size_t>(high - low + 1), 0);
  std::map<std::string, std::uint16_t> known;
  for (std::size_t i = 0; i < index->names.size(); ++i) known.emplace(index->names[i], static_cast<std::uint16_t>(i + 1));
  auto rows = db.Statement("SELECT number, source FROM docs WHERE number > ?1");
  rows->Bind(1, extend ? current->last : low - 1);
  while (rows->Step()) {
    const std::string source = rows->Text(1);
    auto [it, added] = known.emplace(source, static_cast<std::uint16_t>(known.size() + 1));
    if (added) {
      if (known.size() >= 0xFFFF) return nullptr;
      index->names.push_back(source);
    }
    index->codes[static_cast<std::size_t>(rows->Int(0) - low)] = it->second;
  }
  index->last = high;
  std::lock_guard lock(m_sourceIndexMutex);
  if (!m_sourceIndex || m_sourceIndex->last < index->last) m_sourceIndex = index;
  return index;
}

std::vector<std::pair<std::string, std::int64_t>> CNewsStore::CountBySource(const StoreQuery& query,
                                                                            StoreDeadline deadline) {
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease);
  const auto late = LateMessages();
  SearchSql sql(*lease, query, *late);
  const std::shared_ptr<const SourceIndex> index = Sources(*lease);
  if (!index || index->codes.empty()) return sql.CountBy("source");
  std::vector<std::int64_t> counts(index->names.size() + 1, 0);
  bool outside = false;
  sql.EachNumber([&](std::int64_t number) {
    const std::int64_t at = number - index->first;
    if (at >= 0 && at < static_cast<std::int64_t>(index->codes.size())) ++counts[index->codes[static_cast<std::size_t>(at)]];
    else outside = true;
  });
  // A message the table does not know (added since it was read): counted in SQL.
  if (outside || counts[0] > 0) return sql.CountBy("source");
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (std::size_t i = 1; i < counts.size(); ++i)
    if (counts[i] > 0) out.emplace_back(index->names[i - 1], counts[i]);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  return out;
}

std::vector<std::int64_t> CNewsStore::CountByTime(const StoreQuery& query, const std::vector<std::int64_t>& starts,
                                                  StoreDeadline deadline) {
  Lease lease(*this, deadline);
  CReadTransaction snapshot(*lease);
  const auto late = LateMessages();
  SearchSql sql(*lease, query, *late);
  return sql.CountByTime(starts);
}

} // namespace zav::server
