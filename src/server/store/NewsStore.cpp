/*
 * Opens and locks the SQLite store file, writes messages into it and reads them back by number.
 * Public calls borrow a connection from the idle pool, and Acquire opens a further one when none
 * is idle. A write passes through InsertAll: one CDocumentWriter adds the batches within a
 * transaction, Finish records whether numbers still follow time, and after the commit the late
 * messages are loaded anew and the kept lists dropped. That ordered flag and the table of late
 * messages decide how PeriodOf finds its times.
 */
#include "server/store/NewsStore.h"
#include "server/store/NewsStoreInternals.h"
#include "server/store/RecordKinds.h"
#include "server/store/IndexTokens.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace zav::server {
namespace {

// Runs on each opening of the store, so its statements must stand repeating: INSERT OR IGNORE, for
// one, leaves an ordered flag that has already dropped to 0 as it is. The full-text table keeps no
// copy of the text (content='docs'): it reads its columns from docs by name, with number as the
// row id, so renaming a column there breaks the index.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS docs(
  number INTEGER PRIMARY KEY, ts INTEGER NOT NULL, source TEXT NOT NULL, section TEXT NOT NULL,
  language TEXT NOT NULL, title TEXT NOT NULL, preview TEXT NOT NULL, preview2 TEXT NOT NULL,
  body TEXT NOT NULL, attributes TEXT NOT NULL);
DROP INDEX IF EXISTS docs_title;
DROP INDEX IF EXISTS docs_story;
CREATE TABLE IF NOT EXISTS pictures(
  number INTEGER NOT NULL, seq INTEGER NOT NULL, mime TEXT NOT NULL, caption TEXT NOT NULL,
  data BLOB NOT NULL, PRIMARY KEY(number, seq));
CREATE TABLE IF NOT EXISTS picture_hashes(
  number INTEGER NOT NULL, seq INTEGER NOT NULL, hash INTEGER NOT NULL, decoded INTEGER NOT NULL,
  PRIMARY KEY(number, seq)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS user_options(
  user TEXT NOT NULL, section TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY(user, section, key));
INSERT OR IGNORE INTO meta VALUES('ordered', 1);
CREATE TABLE IF NOT EXISTS late(number INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS term_docs(term TEXT PRIMARY KEY, docs INTEGER NOT NULL) WITHOUT ROWID;
CREATE VIRTUAL TABLE IF NOT EXISTS docs_fts USING fts5(
  title, body, source, section, content='docs', content_rowid='number',
  prefix='2 3 4', tokenize='unicode61 remove_diacritics 2');
)";
static_assert(std::string_view(kSchema).find(kIndexTokenizer) != std::string_view::npos,
              "the index's tokenizer is the one the term counts use");

// Attributes are stored one per line.
std::string JoinLines(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += '\n';
    // A line break within an item becomes a blank, or SplitLines would make two items of it:
    // "a\nb" and "c" are stored as "a b\nc".
    for (char c : item) joined += (c == '\n' ? ' ' : c);
  }
  return joined;
}

// The way back from JoinLines; an empty text gives no items, not one empty item.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> items;
  ForEachLine(text, [&](std::string_view line) { items.emplace_back(line); });
  return items;
}

// Reads go through a memory map and a larger page cache: a search touches
// pages all over a large store, and read() calls per page would dominate.
void Tune(CSqliteConnection& db) {
  // Per connection: every connection of the pool commits without waiting for the disk.
  db.Execute("PRAGMA synchronous=NORMAL");
  // The limit is in bytes, 4 GiB; pages of the file beyond it are read the ordinary way.
  db.Execute("PRAGMA mmap_size=4294967296");
  db.Execute(store_detail::kPageCachePragma);
}

} // namespace

namespace store_detail {

// The first column of the first row, or 0 when the query yields no row.
std::int64_t ScalarInt(CSqliteConnection& db, const char* sql) {
  auto statement = db.Statement(sql);
  return statement->Step() ? statement->Int(0) : 0;
}

// A missing flag reads as 0 too, which means sorting by time stamp.
bool NumbersFollowTime(CSqliteConnection& db) {
  return ScalarInt(db, "SELECT value FROM meta WHERE key='ordered'") != 0;
}

// Finds the oldest and newest time with two row lookups at most while numbers follow time, and
// with one lookup per number otherwise. lateTimes must hold the late messages among the numbers,
// since their place in the number order says nothing about their time.
TimePeriod PeriodOf(CSqliteConnection& db, const std::vector<std::int64_t>& numbers,
                    const std::map<std::int64_t, std::int64_t>& lateTimes) {
  TimePeriod period;
  if (numbers.empty()) return period;
  auto s = db.Statement("SELECT ts FROM docs WHERE number = ?1");
  auto timeOf = [&](std::int64_t number) {
    s->Reset();
    s->Bind(1, number);
    return s->Step() ? s->Int(0) : 0;
  };
  if (NumbersFollowTime(db)) {
    // In order the lowest and highest number carry the oldest and newest time;
    // late messages bring their own.
    period.oldest = INT64_MAX;
    period.newest = INT64_MIN;
    std::int64_t low = INT64_MAX;
    std::int64_t high = INT64_MIN;
    for (std::int64_t number : numbers) {
      if (const auto it = lateTimes.find(number); it != lateTimes.end()) {
        period.oldest = std::min(period.oldest, it->second);
        period.newest = std::max(period.newest, it->second);
      } else {
        // Only messages in order compete for lowest and highest. With numbers 5, 7 and 9, where 7
        // is late, low ends at 5 and high at 9, and the time of 7 has come from the map.
        low = std::min(low, number);
        high = std::max(high, number);
      }
    }
    // When all the numbers are late, low is still INT64_MAX and high INT64_MIN, and there is no
    // row to look up.
    if (low <= high) {
      period.oldest = std::min(period.oldest, timeOf(low));
      period.newest = std::max(period.newest, timeOf(high));
    }
    return period;
  }
  period.oldest = INT64_MAX;
  period.newest = INT64_MIN;
  for (std::int64_t number : numbers) {
    const std::int64_t t = timeOf(number);
    period.oldest = std::min(period.oldest, t);
    period.newest = std::max(period.newest, t);
  }
  return period;
}

// Reads the highest number, the ordered flag and the late count once and carries them on in
// memory, so other writes must not come between this and Finish; InsertAll therefore opens its
// transaction first. Without withIndex neither full-text rows nor term counts are written, and
// m_terms stays null.
CDocumentWriter::CDocumentWriter(CSqliteConnection& db, bool withIndex)
    : m_db(db),
      m_withIndex(withIndex),
      m_maxNumber(ScalarInt(db, "SELECT coalesce(max(number), 0) FROM docs")),
      m_ordered(NumbersFollowTime(db)),
      m_lateCount(ScalarInt(db, "SELECT count(*) FROM late")),
      m_terms(withIndex ? std::make_unique<CTermCounter>(db) : nullptr),
      m_doc(db.Statement("INSERT INTO docs(number, ts, source, section, language, title, preview, preview2, body, "
                         "attributes) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")),
      m_fts(db.Statement("INSERT INTO docs_fts(rowid, title, body, source, section) VALUES(?1, ?2, ?3, ?4, ?5)")),
      m_picture(db.Statement("INSERT INTO pictures(number, seq, mime, caption, data) VALUES(?1, ?2, ?3, ?4, ?5)")),
      m_pictureHash(db.Statement(kInsertPictureHash)),
      m_late(db.Statement("INSERT INTO late(number) VALUES(?1)")) {
  // The newest message in order: a message after it in number and time keeps
  // the order, any other one is late.
  auto s = db.Statement("SELECT number, ts FROM docs WHERE number NOT IN (SELECT number FROM late) "
                        "ORDER BY number DESC LIMIT 1");
  if (s->Step()) {
    m_mainNumber = s->Int(0);
    m_mainTime = s->Int(1);
  }
}

// Adds one message with its index entries and pictures. The number chosen is written back into the
// caller's document. A number already in use fails on the primary key, and the surrounding
// transaction has to undo what was written before that.
void CDocumentWriter::Add(NewsDocument& d) {
  if (d.number <= 0) {
    // Adding 1 to the highest possible number would overflow.
    if (m_maxNumber == INT64_MAX)
      throw StoreError("no message number is left after " + std::to_string(m_maxNumber) +
                       "; give the messages numbers of their own");
    d.number = m_maxNumber + 1;
  }
  // Equal times keep the order. After message 10 at time 500, number 11 at 500 is in order and 12
  // at 400 is late; 13 at 500 is in order again, because a late message does not move the main
  // number and time.
  if (m_ordered && d.number > m_mainNumber && d.timestamp >= m_mainTime) {
    m_mainNumber = d.number;
    m_mainTime = d.timestamp;
  } else if (m_ordered && m_lateCount < static_cast<std::int64_t>(CNewsStore::kMaxLate)) {
    m_late->Reset();
    m_late->Bind(1, d.number).Step();
    ++m_lateCount;
  } else {
    // The list of late messages is full, so the order is given up; Finish makes this lasting.
    m_ordered = false;
  }
  // Late messages count here as well: their number may be the highest so far, and the next free
  // one must lie above it.
  m_maxNumber = std::max(m_maxNumber, d.number);
  m_doc->Reset();
  m_doc->Bind(1, d.number).Bind(2, d.timestamp).Bind(3, d.source).Bind(4, d.section).Bind(5, d.language);
  m_doc->Bind(6, d.title).Bind(7, d.preview).Bind(8, d.preview2).Bind(9, d.text).Bind(10, JoinLines(AttributesToStore(d)));
  m_doc->Step();
  if (m_withIndex) {
    // The row id must be the message number and the values those of the docs row, because the
    // full-text table looks its content up there.
    m_fts->Reset();
    m_fts->Bind(1, d.number).Bind(2, d.title).Bind(3, d.text).Bind(4, d.source).Bind(5, d.section);
    m_fts->Step();
    m_terms->Add(d);
  }
  if (!d.pictures.empty()) m_pictured.push_back(d.number);
  for (size_t i = 0; i < d.pictures.size(); ++i) {
    m_picture->Reset();
    // The picture's place in the message, from 0, is its seq; the fingerprint row below uses the
    // same pair as its key.
    m_picture->Bind(1, d.number).Bind(2, static_cast<std::int64_t>(i)).Bind(3, d.pictures[i].mimeType);
    m_picture->Bind(4, d.pictures[i].caption).BindBlob(5, d.pictures[i].bytes);
    m_picture->Step();
    m_pictureHash->Reset();
    BindPictureHash(*m_pictureHash, d.number, static_cast<std::int64_t>(i), m_hasher(d.pictures[i].bytes)).Step();
  }
}

// Call once after the last Add and before the commit, so that the flag and the late list change
// together with the rows. Once the order is lost the late list serves no purpose, and rows put
// there earlier in the same transaction go too.
void CDocumentWriter::Finish() {
  auto flag = m_db.Statement("UPDATE meta SET value=?1 WHERE key='ordered'");
  flag->Bind(1, m_ordered ? 1 : 0).Step();
  if (!m_ordered) m_db.Execute("DELETE FROM late");
}

} // namespace store_detail

using namespace store_detail;

CNewsStore::ProcessLock::~ProcessLock() {
  if (fd >= 0) ::close(fd);
}

CNewsStore::CNewsStore(std::string path, bool create) : m_path(std::move(path)) {
  // The lock is taken before SQLite opens the file. O_CLOEXEC keeps the descriptor out of programs
  // the server starts, which would otherwise hold the lock on after the server ends.
  m_lock.fd = ::open(m_path.c_str(), (create ? O_RDWR | O_CREAT : O_RDWR) | O_CLOEXEC, 0644);
  if (m_lock.fd < 0) throw StoreError("cannot open the store " + m_path + ": " + std::strerror(errno));
  // Fails at once instead of waiting. The lock belongs to this opening of the file, so a second
  // store in the same process is refused as well.
  if (::flock(m_lock.fd, LOCK_EX | LOCK_NB) != 0)
    throw StoreError("the store " + m_path + " is in use by another server; two servers cannot share one store");
  // If anything below throws, the destructor of the store does not run, but that of m_lock does,
  // and the file is free again.
  try {
    auto db = std::make_unique<CSqliteConnection>(m_path, create);
    db->ShareWriteGate(m_writeGate);
    db->Execute("PRAGMA journal_mode=WAL");
    db->Execute("PRAGMA synchronous=NORMAL");
    Tune(*db);
    // The tables must exist before the steps below, which read and fill them.
    db->Execute(kSchema);
    db->Execute(kSecondaryIndexes);
    // A store written before the term counts existed gets them once.
    if (ScalarInt(*db, "SELECT count(*) FROM meta WHERE key='term_docs' AND value=1") == 0) {
      // In one transaction, so that a failure halfway leaves no partial counts behind.
      CSqliteTransaction transaction(*db);
      CountTerms(*db);
      transaction.Commit();
    }
    PrepareUserOptions(*db);
    LoadLate(*db);
    LoadPictured(*db);
    // The connection that set up the store becomes the first one in the pool.
    Release(std::move(db));
  } catch (const StoreError& e) {
    // Errors that already name the file pass unchanged; the others get the path put in front.
    if (std::string(e.what()).find(m_path) != std::string::npos) throw;
    throw StoreError("the store " + m_path + ": " + e.what());
  }
}

CNewsStore::~CNewsStore() { m_idle.clear(); }

void CNewsStore::CheckIntegrity() {
  Lease lease(*this);
  // The whole file passes by: through the page cache, not the memory map, in
  // which every page read would stay mapped (and counted) as long as the
  // connection lives.
  (*lease).Execute("PRAGMA mmap_size=0");
  std::string result = "no answer";
  try {
    // The argument stops the check at the first problem. The statement ends with this block,
    // before Tune sets the connection up again.
    CSqliteStatement check(*lease, "PRAGMA quick_check(1)");
    if (check.Step()) result = check.Text(0);
  } catch (...) {
    // The connection goes back to the pool on this way too and must not stay without its memory
    // map.
    Tune(*lease);
    throw;
  }
  Tune(*lease);
  if (result != "ok")
    throw StoreError("the store " + m_path + " is damaged (" + result +
                     "); restore a copy, or move it away to start with an empty store");
}

// Builds the late list apart and then swaps it in, so a search that holds the previous list keeps
// it unchanged. The list is empty once numbers no longer follow time.
void CNewsStore::LoadLate(CSqliteConnection& db) {
  auto late = std::make_shared<Late>();
  if (store_detail::NumbersFollowTime(db)) {
    CSqliteStatement s(db, "SELECT l.number, d.ts FROM late l JOIN docs d ON d.number = l.number ORDER BY l.number");
    while (s.Step()) {
      const std::int64_t number = s.Int(0);
      late->times[number] = s.Int(1);
      // Needs the rows in ascending order: 5, 6 and 9 become the runs 5 to 6 and 9 to 9.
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
  // Opened outside the lock, so that other callers can take and return connections meanwhile. The
  // file exists by now, hence no create.
  auto db = std::make_unique<CSqliteConnection>(m_path, false);
  db->ShareWriteGate(m_writeGate);
  Tune(*db);
  return db;
}

// Sets no limit to the pool: it grows to as many connections as were in use at the same time.
void CNewsStore::Release(std::unique_ptr<CSqliteConnection> db) {
  if (!db) return;
  std::lock_guard lock(m_mutex);
  m_idle.push_back(std::move(db));
}

void CNewsStore::Insert(std::vector<NewsDocument>& documents) {
  InsertAll([&](const Batches& add) { add(documents); });
}

// The inner block ends the transaction and gives the connection back before the lists are dropped.
// When produce or an Add throws, Commit is not reached and none of the batches is kept.
void CNewsStore::InsertAll(const std::function<void(const Batches&)>& produce) {
  {
    Lease lease(*this);
    CSqliteConnection& db = *lease;
    CSqliteTransaction transaction(db);
    CDocumentWriter writer(db, true);
    // One writer serves all batches, so free numbers and the check of the order run on from one
    // batch to the next.
    produce([&](std::vector<NewsDocument>& batch) {
      for (NewsDocument& d : batch) writer.Add(d);
    });
    writer.Finish();
    // Known before the rows are: a reader of the new rows finds their pictures.
    NotePictured(writer.Pictured());
    transaction.Commit();
    // Only after the commit, so a failed one leaves the list in memory matching the file.
    LoadLate(db);
  }
  // Dropped after the commit: a list dropped earlier could be filled again from the old rows.
  ForgetLists();
}

void CNewsStore::ForgetLists() {
  {
    std::lock_guard cache(m_cacheMutex);
    m_sources.clear();
    m_sections.clear();
    m_statistics.clear();
  }
  // Called with the cache lock already released.
  ForgetPictures();
}

std::int64_t CNewsStore::Count() {
  Lease lease(*this);
  return ScalarInt(*lease, "SELECT count(*) FROM docs");
}

std::int64_t CNewsStore::MaxNumber() {
  Lease lease(*this);
  return ScalarInt(*lease, "SELECT coalesce(max(number), 0) FROM docs");
}

std::optional<std::int64_t> CNewsStore::TimestampOf(std::int64_t number) {
  Lease lease(*this);
  auto s = (*lease).Statement("SELECT ts FROM docs WHERE number = ?1");
  s->Bind(1, number);
  return s->Step() ? std::optional<std::int64_t>(s->Int(0)) : std::nullopt;
}

bool CNewsStore::NumbersFollowTime() {
  Lease lease(*this);
  return store_detail::NumbersFollowTime(*lease);
}

TimePeriod CNewsStore::Period(const std::vector<std::int64_t>& numbers) {
  if (numbers.empty()) return TimePeriod{};
  Lease lease(*this);
  // The temporary pointer lives until the call returns, so the map stays valid even if an insert
  // swaps the list meanwhile.
  return PeriodOf(*lease, numbers, LateMessages()->times);
}

// Reads messages by number with two kept statements.
class CNewsStore::Reader {
 public:
  // The connection must outlive the reader. Without picture bytes the query selects NULL in their
  // place, which keeps the column positions the same for Read.
  Reader(CSqliteConnection& db, bool withPictureBytes)
      : m_doc(db.Statement("SELECT number, ts, source, section, language, title, preview, preview2, body, attributes "
                           "FROM docs WHERE number = ?1")),
        m_pictures(db.Statement(withPictureBytes
                           ? "SELECT mime, caption, data FROM pictures WHERE number = ?1 ORDER BY seq"
                           : "SELECT mime, caption, NULL FROM pictures WHERE number = ?1 ORDER BY seq")) {}

  std::optional<NewsDocument> Read(std::int64_t number) {
    m_doc->Reset();
    m_doc->Bind(1, number);
    if (!m_doc->Step()) return std::nullopt;
    NewsDocument d;
    d.number = m_doc->Int(0);
    d.timestamp = m_doc->Int(1);
    d.source = m_doc->Text(2);
    d.section = m_doc->Text(3);
    d.language = m_doc->Text(4);
    d.title = m_doc->Text(5);
    d.preview = m_doc->Text(6);
    d.preview2 = m_doc->Text(7);
    d.text = m_doc->Text(8);
    d.attributes = SplitLines(m_doc->Text(9));
    // The counterpart of AttributesToStore in CDocumentWriter::Add; it works on the lines just
    // split, so it must come after them.
    AttributesFromStore(d);
    m_pictures->Reset();
    m_pictures->Bind(1, d.number);
    while (m_pictures->Step())
      d.pictures.push_back(NewsPicture{m_pictures->Text(0), m_pictures->Text(1), m_pictures->Blob(2)});
    return d;
  }

 private:
  CCachedStatement m_doc;
  CCachedStatement m_pictures;
};

std::optional<NewsDocument> CNewsStore::Get(std::int64_t number, bool withPictureBytes) {
  Lease lease(*this);
  Reader reader(*lease, withPictureBytes);
  return reader.Read(number);
}

std::vector<NewsDocument> CNewsStore::GetMany(const std::vector<std::int64_t>& numbers) {
  Lease lease(*this);
  // One snapshot for all the reads, so an insert in between cannot show in part of the result.
  CReadTransaction snapshot(*lease);
  Reader reader(*lease, false);
  std::vector<NewsDocument> documents;
  documents.reserve(numbers.size());
  for (std::int64_t number : numbers) {
    // Numbers without a message are skipped, so the result may be shorter than the list and
    // positions need not match: 3, 8, 5 without a message 8 gives 3 and 5.
    if (auto d = reader.Read(number)) documents.push_back(std::move(*d));
  }
  return documents;
}

std::vector<SourceStatistic> CNewsStore::SourceStatistics() {
  {
    std::lock_guard cache(m_cacheMutex);
    // Empty stands for not read yet, so an empty store is queried on each call.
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

std::vector<std::pair<std::string, std::int64_t>> CNewsStore::FrequentTerms(std::size_t limit, std::size_t minLength) {
  Lease lease(*this);
  // The cast makes length count bytes instead of characters: a Cyrillic word of three letters has
  // length 6. Equal counts come in term order, which keeps the result stable.
  CSqliteStatement s(*lease, "SELECT term, docs FROM term_docs WHERE length(CAST(term AS BLOB)) >= ?1 "
                             "ORDER BY docs DESC, term LIMIT ?2");
  s.Bind(1, static_cast<std::int64_t>(minLength)).Bind(2, static_cast<std::int64_t>(limit));
  std::vector<std::pair<std::string, std::int64_t>> terms;
  while (s.Step()) terms.emplace_back(s.Text(0), s.Int(1));
  return terms;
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
  // Read without the cache lock, so a slow query does not hold up other callers; two of them may
  // both run it.
  auto sources = Distinct("SELECT DISTINCT source FROM docs ORDER BY source");
  std::lock_guard cache(m_cacheMutex);
  // Stores the list and returns a copy of it, made while the lock is still held.
  return m_sources = sources;
}

// Works as Sources does, with its own kept list.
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
