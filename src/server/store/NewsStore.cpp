#include "server/store/NewsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <unordered_map>

namespace zav::server {
namespace {

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS docs(
  number INTEGER PRIMARY KEY, ts INTEGER NOT NULL, source TEXT NOT NULL, section TEXT NOT NULL,
  language TEXT NOT NULL, title TEXT NOT NULL, preview TEXT NOT NULL, preview2 TEXT NOT NULL,
  body TEXT NOT NULL, attributes TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS docs_ts ON docs(ts, number);
DROP INDEX IF EXISTS docs_title;
CREATE INDEX IF NOT EXISTS docs_story ON docs(title, source, ts, number);
CREATE TABLE IF NOT EXISTS pictures(
  number INTEGER NOT NULL, seq INTEGER NOT NULL, mime TEXT NOT NULL, caption TEXT NOT NULL,
  data BLOB NOT NULL, PRIMARY KEY(number, seq));
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS late(number INTEGER PRIMARY KEY);
INSERT OR IGNORE INTO meta VALUES('ordered', 1);
CREATE VIRTUAL TABLE IF NOT EXISTS docs_fts USING fts5(
  title, body, source, section, content='docs', content_rowid='number',
  prefix='2 3 4', tokenize='unicode61 remove_diacritics 2');
)";

// Attributes are stored one per line.
std::string JoinLines(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += '\n';
    for (char c : item) joined += (c == '\n' ? ' ' : c);
  }
  return joined;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

std::int64_t ScalarInt(CSqliteConnection& db, const char* sql) {
  CSqliteStatement statement(db, sql);
  return statement.Step() ? statement.Int(0) : 0;
}

// Reads go through a memory map and a larger page cache: a search touches
// pages all over a large store, and read() calls per page would dominate.
void Tune(CSqliteConnection& db) {
  db.Execute("PRAGMA mmap_size=4294967296");
  db.Execute("PRAGMA cache_size=-32768");
}

} // namespace

// Returns the borrowed connection to the pool on every path.
class CNewsStore::Lease {
 public:
  explicit Lease(CNewsStore& store) : m_store(store), m_db(store.Acquire()) {}
  ~Lease() { m_store.Release(std::move(m_db)); }
  CSqliteConnection& operator*() { return *m_db; }

 private:
  CNewsStore& m_store;
  std::unique_ptr<CSqliteConnection> m_db;
};

CNewsStore::ProcessLock::~ProcessLock() {
  if (fd >= 0) ::close(fd);
}

CNewsStore::CNewsStore(std::string path, bool create) : m_path(std::move(path)) {
  m_lock.fd = ::open(m_path.c_str(), (create ? O_RDWR | O_CREAT : O_RDWR) | O_CLOEXEC, 0644);
  if (m_lock.fd < 0) throw StoreError("cannot open the store " + m_path + ": " + std::strerror(errno));
  if (::flock(m_lock.fd, LOCK_EX | LOCK_NB) != 0)
    throw StoreError("the store " + m_path + " is in use by another server; two servers cannot share one store");
  try {
    auto db = std::make_unique<CSqliteConnection>(m_path, create);
    db->Execute("PRAGMA journal_mode=WAL");
    db->Execute("PRAGMA synchronous=NORMAL");
    Tune(*db);
    db->Execute(kSchema);
    LoadLate(*db);
    Release(std::move(db));
  } catch (const StoreError& e) {
    if (std::string(e.what()).find(m_path) != std::string::npos) throw;
    throw StoreError("the store " + m_path + ": " + e.what());
  }
}

CNewsStore::~CNewsStore() { m_idle.clear(); }

void CNewsStore::CheckIntegrity() {
  Lease lease(*this);
  CSqliteStatement check(*lease, "PRAGMA quick_check(1)");
  const std::string result = check.Step() ? check.Text(0) : "no answer";
  if (result != "ok")
    throw StoreError("the store " + m_path + " is damaged (" + result +
                     "); restore a copy, or move it away to start with an empty store");
}

void CNewsStore::LoadLate(CSqliteConnection& db) {
  auto late = std::make_shared<Late>();
  if (ScalarInt(db, "SELECT value FROM meta WHERE key='ordered'") != 0) {
    CSqliteStatement s(db, "SELECT l.number, d.ts FROM late l JOIN docs d ON d.number = l.number ORDER BY l.number");
    while (s.Step()) {
      const std::int64_t number = s.Int(0);
      late->times[number] = s.Int(1);
      if (late->runs.empty() || late->runs.back().second != number - 1) late->runs.emplace_back(number, number);
      else late->runs.back().second = number;
    }
  }
  std::lock_guard lock(m_lateMutex);
  m_late = std::move(late);
}

std::shared_ptr<const CNewsStore::Late> CNewsStore::LateMessages() {
  std::lock_guard lock(m_lateMutex);
  return m_late;
}

std::unique_ptr<CSqliteConnection> CNewsStore::Acquire() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_idle.empty()) {
      auto db = std::move(m_idle.back());
      m_idle.pop_back();
      return db;
    }
  }
  auto db = std::make_unique<CSqliteConnection>(m_path, false);
  Tune(*db);
  return db;
}

void CNewsStore::Release(std::unique_ptr<CSqliteConnection> db) {
  if (!db) return;
  std::lock_guard lock(m_mutex);
  m_idle.push_back(std::move(db));
}

void CNewsStore::Insert(std::vector<NewsDocument>& documents) {
  InsertAll([&](const Batches& add) { add(documents); });
}

void CNewsStore::InsertAll(const std::function<void(const Batches&)>& produce) {
  Lease lease(*this);
  CSqliteConnection& db = *lease;
  CSqliteTransaction transaction(db);
  produce([&](std::vector<NewsDocument>& batch) { InsertBatch(db, batch); });
  transaction.Commit();
  LoadLate(db);
  std::lock_guard cache(m_cacheMutex);
  m_sources.clear();
  m_sections.clear();
  m_statistics.clear();
}

void CNewsStore::InsertBatch(CSqliteConnection& db, std::vector<NewsDocument>& documents) {
  std::int64_t maxNumber = ScalarInt(db, "SELECT coalesce(max(number), 0) FROM docs");
  bool ordered = ScalarInt(db, "SELECT value FROM meta WHERE key='ordered'") != 0;
  // The newest message in order: a message after it in number and time keeps
  // the order, any other one is late.
  std::int64_t mainNumber = 0;
  std::int64_t mainTime = INT64_MIN;
  {
    CSqliteStatement s(db, "SELECT number, ts FROM docs WHERE number NOT IN (SELECT number FROM late) "
                           "ORDER BY number DESC LIMIT 1");
    if (s.Step()) std::tie(mainNumber, mainTime) = std::pair(s.Int(0), s.Int(1));
  }
  std::int64_t lateCount = ScalarInt(db, "SELECT count(*) FROM late");
  CSqliteStatement late(db, "INSERT INTO late(number) VALUES(?1)");
  CSqliteStatement doc(db,
                       "INSERT INTO docs(number, ts, source, section, language, title, preview, preview2, body, "
                       "attributes) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  CSqliteStatement fts(db, "INSERT INTO docs_fts(rowid, title, body, source, section) VALUES(?1, ?2, ?3, ?4, ?5)");
  CSqliteStatement picture(db, "INSERT INTO pictures(number, seq, mime, caption, data) VALUES(?1, ?2, ?3, ?4, ?5)");
  for (NewsDocument& d : documents) {
    if (d.number <= 0) {
      if (maxNumber == INT64_MAX)
        throw StoreError("no message number is left after " + std::to_string(maxNumber) +
                         "; give the messages numbers of their own");
      d.number = maxNumber + 1;
    }
    if (ordered && d.number > mainNumber && d.timestamp >= mainTime) {
      std::tie(mainNumber, mainTime) = std::pair(d.number, d.timestamp);
    } else if (ordered && lateCount < static_cast<std::int64_t>(kMaxLate)) {
      late.Reset();
      late.Bind(1, d.number).Step();
      ++lateCount;
    } else {
      ordered = false;
    }
    maxNumber = std::max(maxNumber, d.number);
    doc.Reset();
    doc.Bind(1, d.number).Bind(2, d.timestamp).Bind(3, d.source).Bind(4, d.section).Bind(5, d.language);
    doc.Bind(6, d.title).Bind(7, d.preview).Bind(8, d.preview2).Bind(9, d.text).Bind(10, JoinLines(d.attributes));
    doc.Step();
    fts.Reset();
    fts.Bind(1, d.number).Bind(2, d.title).Bind(3, d.text).Bind(4, d.source).Bind(5, d.section);
    fts.Step();
    for (size_t i = 0; i < d.pictures.size(); ++i) {
      picture.Reset();
      picture.Bind(1, d.number).Bind(2, static_cast<std::int64_t>(i)).Bind(3, d.pictures[i].mimeType);
      picture.Bind(4, d.pictures[i].caption).BindBlob(5, d.pictures[i].bytes);
      picture.Step();
    }
  }
  CSqliteStatement flag(db, "UPDATE meta SET value=?1 WHERE key='ordered'");
  flag.Bind(1, ordered ? 1 : 0).Step();
  if (!ordered) db.Execute("DELETE FROM late");
}

std::int64_t CNewsStore::Count() {
  Lease lease(*this);
  return ScalarInt(*lease, "SELECT count(*) FROM docs");
}

bool CNewsStore::NumbersFollowTime() {
  Lease lease(*this);
  return ScalarInt(*lease, "SELECT value FROM meta WHERE key='ordered'") != 0;
}

std::vector<std::int64_t> CNewsStore::Search(const StoreQuery& query) {
  Lease lease(*this);
  CSqliteConnection& db = *lease;
  const bool ordered = ScalarInt(db, "SELECT value FROM meta WHERE key='ordered'") != 0;
  std::vector<std::int64_t> numbers;
  const bool hasMatch = !query.match.empty();

  // Fast road: numbers follow time, so the time range becomes a number range
  // and newest first is the index's own descending order.
  // Late messages stay out of the number range and are merged in afterwards
  // by time. By relevance they gain nothing from it: every match is ranked
  // either way, so those searches take the road below.
  const auto late = LateMessages();
  if (ordered && hasMatch && late->runs.size() <= kMaxLateRuns && (late->runs.empty() || !query.byRelevance)) {
    auto firstInOrder = [&](CSqliteStatement& s) -> std::optional<std::int64_t> {
      while (s.Step())
        if (!late->times.count(s.Int(0))) return s.Int(0);
      return std::nullopt;
    };
    std::int64_t low = 0;
    std::int64_t high = INT64_MAX;
    if (query.from) {
      CSqliteStatement s(db, "SELECT number FROM docs WHERE ts >= ?1 ORDER BY ts, number");
      s.Bind(1, *query.from);
      const auto first = firstInOrder(s);
      low = first.value_or(1);
      if (!first) high = 0;
    }
    if (query.to && low <= high) {
      CSqliteStatement s(db, "SELECT number FROM docs WHERE ts <= ?1 ORDER BY ts DESC, number DESC");
      s.Bind(1, *query.to);
      const auto last = firstInOrder(s);
      high = last.value_or(0);
    }
    CSqliteStatement s(db, query.byRelevance
                               ? "SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1 AND rowid BETWEEN ?2 AND ?3 "
                                   "ORDER BY rank LIMIT ?4"
                               : "SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1 AND rowid BETWEEN ?2 AND ?3 "
                                 "ORDER BY rowid DESC LIMIT ?4");
    const auto lateCount = static_cast<std::int64_t>(late->times.size());
    s.Bind(1, query.match).Bind(2, low).Bind(3, high).Bind(4, query.limit < 0 ? -1 : query.limit + lateCount);
    while (s.Step()) {
      if (!late->times.count(s.Int(0))) numbers.push_back(s.Int(0));
    }
    if (!late->runs.empty()) MergeLate(db, query, *late, numbers);
    if (query.limit >= 0 && numbers.size() > static_cast<std::size_t>(query.limit)) numbers.resize(query.limit);
    return numbers;
  }

  std::string sql = hasMatch ? "SELECT d.number FROM docs_fts f JOIN docs d ON d.number = f.rowid WHERE "
                               "docs_fts MATCH ?1"
                             : "SELECT d.number FROM docs d WHERE ?1 = ''";
  sql += " AND d.ts >= ?2 AND d.ts <= ?3";
  sql += (hasMatch && query.byRelevance) ? " ORDER BY f.rank" : " ORDER BY d.ts DESC, d.number DESC";
  sql += " LIMIT ?4";
  CSqliteStatement s(db, sql);
  s.Bind(1, query.match).Bind(2, query.from.value_or(INT64_MIN)).Bind(3, query.to.value_or(INT64_MAX));
  s.Bind(4, query.limit);
  while (s.Step()) numbers.push_back(s.Int(0));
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
  CSqliteStatement run(db, "SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1 AND rowid BETWEEN ?2 AND ?3");
  for (const auto& [first, last] : late.runs) {
    run.Reset();
    run.Bind(1, query.match).Bind(2, first).Bind(3, last);
    while (run.Step()) {
      const std::int64_t time = late.times.at(run.Int(0));
      if ((!query.from || time >= *query.from) && (!query.to || time <= *query.to))
        hits.push_back(Hit{run.Int(0), time});
    }
  }
  if (hits.empty()) return;
  // Each hit goes behind the numbers in order that are newer: those above the
  // newest one in order that is older than the hit, found in the time index.
  CSqliteStatement older(db, "SELECT number FROM docs WHERE (ts, number) < (?1, ?2) ORDER BY ts DESC, number DESC");
  auto place = [&](const Hit& hit) -> std::size_t {
    older.Reset();
    older.Bind(1, hit.time).Bind(2, hit.number);
    std::int64_t bound = 0;
    while (older.Step())
      if (!late.times.count(older.Int(0))) {
        bound = older.Int(0);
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

TimePeriod CNewsStore::Period(const std::vector<std::int64_t>& numbers) {
  TimePeriod period;
  if (numbers.empty()) return period;
  Lease lease(*this);
  CSqliteStatement s(*lease, "SELECT ts FROM docs WHERE number = ?1");
  auto timeOf = [&](std::int64_t number) {
    s.Reset();
    s.Bind(1, number);
    return s.Step() ? s.Int(0) : 0;
  };
  period.oldest = INT64_MAX;
  period.newest = INT64_MIN;
  if (ScalarInt(*lease, "SELECT value FROM meta WHERE key='ordered'") != 0) {
    // In order the lowest and highest number carry the oldest and newest time;
    // late messages bring their own.
    const auto late = LateMessages();
    std::int64_t low = INT64_MAX;
    std::int64_t high = INT64_MIN;
    for (std::int64_t number : numbers) {
      if (const auto it = late->times.find(number); it != late->times.end()) {
        period.oldest = std::min(period.oldest, it->second);
        period.newest = std::max(period.newest, it->second);
      } else {
        low = std::min(low, number);
        high = std::max(high, number);
      }
    }
    if (low <= high) {
      period.oldest = std::min(period.oldest, timeOf(low));
      period.newest = std::max(period.newest, timeOf(high));
    }
    return period;
  }
  for (std::int64_t number : numbers) {
    const std::int64_t t = timeOf(number);
    period.oldest = std::min(period.oldest, t);
    period.newest = std::max(period.newest, t);
  }
  return period;
}

// Reads messages by number with two statements prepared once per batch.
class CNewsStore::Reader {
 public:
  // Without text the body comes back empty (hit headers need no text).
  // Without pictures the caller fetches them itself (see GetStories).
  Reader(CSqliteConnection& db, bool withPictureBytes, bool withText = true, bool withPictures = true)
      : m_withPictures(withPictures),
        m_doc(db, withText ? "SELECT number, ts, source, section, language, title, preview, preview2, body, attributes "
                             "FROM docs WHERE number = ?1"
                           : "SELECT number, ts, source, section, language, title, preview, preview2, '', attributes "
                             "FROM docs WHERE number = ?1"),
        m_pictures(db, withPictureBytes
                           ? "SELECT mime, caption, data FROM pictures WHERE number = ?1 ORDER BY seq"
                           : "SELECT mime, caption, NULL FROM pictures WHERE number = ?1 ORDER BY seq") {}

  std::optional<NewsDocument> Read(std::int64_t number) {
    m_doc.Reset();
    m_doc.Bind(1, number);
    if (!m_doc.Step()) return std::nullopt;
    return FromRow(m_doc);
  }

  // The message on the current row of a statement whose columns are those of
  // the reader's own (number, ts, source, section, language, title, preview,
  // preview2, body, attributes), with its pictures.
  NewsDocument FromRow(CSqliteStatement& row) {
    NewsDocument d;
    d.number = row.Int(0);
    d.timestamp = row.Int(1);
    d.source = row.Text(2);
    d.section = row.Text(3);
    d.language = row.Text(4);
    d.title = row.Text(5);
    d.preview = row.Text(6);
    d.preview2 = row.Text(7);
    d.text = row.Text(8);
    d.attributes = SplitLines(row.Text(9));
    if (!m_withPictures) return d;
    m_pictures.Reset();
    m_pictures.Bind(1, d.number);
    while (m_pictures.Step()) d.pictures.push_back(NewsPicture{m_pictures.Text(0), m_pictures.Text(1), m_pictures.Blob(2)});
    return d;
  }

 private:
  bool m_withPictures;
  CSqliteStatement m_doc;
  CSqliteStatement m_pictures;
};

std::optional<NewsDocument> CNewsStore::Get(std::int64_t number, bool withPictureBytes) {
  Lease lease(*this);
  Reader reader(*lease, withPictureBytes);
  return reader.Read(number);
}

std::vector<NewsDocument> CNewsStore::GetMany(const std::vector<std::int64_t>& numbers) {
  Lease lease(*this);
  CReadTransaction snapshot(*lease);
  Reader reader(*lease, false);
  std::vector<NewsDocument> documents;
  documents.reserve(numbers.size());
  for (std::int64_t number : numbers) {
    if (auto d = reader.Read(number)) documents.push_back(std::move(*d));
  }
  return documents;
}

std::vector<NewsStory> CNewsStore::GetStories(const std::vector<std::int64_t>& numbers, int variantLimit) {
  Lease lease(*this);
  CReadTransaction snapshot(*lease); // one lock for the whole page, not one per statement
  Reader reader(*lease, false, false, false);
  // Variants come in one statement with their rows, without previews and text
  // (the hit list shows them by title).
  CSqliteStatement variants(*lease,
                            "SELECT number, ts, source, section, language, title, '', '', '', attributes "
                            "FROM docs WHERE title = ?1 AND source = ?2 AND number <> ?3 "
                            "ORDER BY ts DESC, number DESC LIMIT ?4");
  std::vector<NewsStory> stories;
  stories.reserve(numbers.size());
  for (std::int64_t number : numbers) {
    auto lead = reader.Read(number);
    if (!lead) continue;
    variants.Reset();
    variants.Bind(1, lead->title).Bind(2, lead->source).Bind(3, lead->number);
    variants.Bind(4, static_cast<std::int64_t>(variantLimit));
    NewsStory story{std::move(*lead), {}};
    while (variants.Step()) story.variants.push_back(reader.FromRow(variants));
    stories.push_back(std::move(story));
  }
  // The pictures of the whole page in one statement: most messages have none,
  // and one probe each costs more than the rest of their reading.
  std::unordered_map<std::int64_t, std::vector<NewsDocument*>> byNumber;
  std::string list = "[";
  auto note = [&](NewsDocument& d) {
    std::vector<NewsDocument*>& same = byNumber[d.number];
    if (same.empty()) {
      if (list.size() > 1) list += ',';
      list += std::to_string(d.number);
    }
    same.push_back(&d);
  };
  for (NewsStory& story : stories) {
    note(story.lead);
    for (NewsDocument& v : story.variants) note(v);
  }
  list += "]";
  CSqliteStatement pictures(*lease,
                            "SELECT number, mime, caption FROM pictures "
                            "WHERE number IN (SELECT value FROM json_each(?1)) ORDER BY number, seq");
  pictures.Bind(1, list);
  while (pictures.Step()) {
    const auto it = byNumber.find(pictures.Int(0));
    if (it == byNumber.end()) continue;
    for (NewsDocument* d : it->second) d->pictures.push_back(NewsPicture{pictures.Text(1), pictures.Text(2), {}});
  }
  return stories;
}

std::vector<SourceStatistic> CNewsStore::SourceStatistics() {
  {
    std::lock_guard cache(m_cacheMutex);
    if (!m_statistics.empty()) return m_statistics;
  }
  Lease lease(*this);
  CSqliteStatement s(*lease, "SELECT source, count(*), min(ts), max(ts) FROM docs GROUP BY source ORDER BY source");
  std::vector<SourceStatistic> statistics;
  while (s.Step()) statistics.push_back(SourceStatistic{s.Text(0), s.Int(1), TimePeriod{s.Int(2), s.Int(3)}});
  std::lock_guard cache(m_cacheMutex);
  m_statistics = statistics;
  return statistics;
}

std::vector<std::string> CNewsStore::Distinct(const char* sql) {
  Lease lease(*this);
  CSqliteStatement s(*lease, sql);
  std::vector<std::string> values;
  while (s.Step()) values.push_back(s.Text(0));
  return values;
}

std::vector<std::string> CNewsStore::Sources() {
  {
    std::lock_guard cache(m_cacheMutex);
    if (!m_sources.empty()) return m_sources;
  }
  auto sources = Distinct("SELECT DISTINCT source FROM docs ORDER BY source");
  std::lock_guard cache(m_cacheMutex);
  return m_sources = sources;
}

std::vector<std::string> CNewsStore::Sections() {
  {
    std::lock_guard cache(m_cacheMutex);
    if (!m_sections.empty()) return m_sections;
  }
  auto sections = Distinct("SELECT DISTINCT section FROM docs ORDER BY section");
  std::lock_guard cache(m_cacheMutex);
  return m_sections = sections;
}

} // namespace zav::server
