#pragma once
// What the parts of CNewsStore (rows, searches, loading) share inside the store.
#include <string>
#include <vector>

#include "server/store/NewsStore.h"
#include "server/store/PictureHash.h"

namespace zav::server {

class CIndexTokenizer;

// Returns the borrowed connection to the pool on every path; with a deadline
// the connection's statements stop there until the lease ends.
class CNewsStore::Lease {
 public:
  explicit Lease(CNewsStore& store, StoreDeadline deadline = {}) : m_store(store), m_db(store.Acquire()) {
    if (deadline) m_db->SetDeadline(deadline);
    m_limited = deadline.has_value();
  }
  ~Lease() {
    if (m_limited) m_db->SetDeadline(std::nullopt);
    m_store.Release(std::move(m_db));
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  CSqliteConnection& operator*() { return *m_db; }

 private:
  CNewsStore& m_store;
  std::unique_ptr<CSqliteConnection> m_db;
  bool m_limited = false;
};

namespace store_detail {

// The secondary indexes: by time, and the versions of a story (same title and
// source) with every column a variant shows, so variants are read from the index alone.
inline constexpr const char* kSecondaryIndexes =
    "CREATE INDEX IF NOT EXISTS docs_ts ON docs(ts, number); "
    "CREATE INDEX IF NOT EXISTS docs_stories ON docs(title, source, ts, number, section, language, attributes)";
inline constexpr const char* kDropSecondaryIndexes = "DROP INDEX IF EXISTS docs_ts; DROP INDEX IF EXISTS docs_stories";

// Every connection's page cache (32 MiB): a search touches pages all over a large store.
inline constexpr const char* kPageCachePragma = "PRAGMA cache_size=-32768";

// The first column of the first row of SQL without parameters; 0 without a row.
std::int64_t ScalarInt(CSqliteConnection& db, const char* sql);
// Whether message numbers still follow time (the fast search road).
bool NumbersFollowTime(CSqliteConnection& db);
// Oldest and newest time stamp among the numbers (zeros when empty).
// (`lateTimes`: the store's late messages, which carry their own time).
TimePeriod PeriodOf(CSqliteConnection& db, const std::vector<std::int64_t>& numbers,
                    const std::map<std::int64_t, std::int64_t>& lateTimes);

// Term counts (TermCounts.cpp): rebuilt from the index, raised per message.
void CountTerms(CSqliteConnection& db);
// The byte counts of the users' options (NewsStoreOptions.cpp), kept by
// triggers; counted once for a store written before them.
void PrepareUserOptions(CSqliteConnection& db);
class CTermCounter {
 public:
  explicit CTermCounter(CSqliteConnection& db);
  ~CTermCounter();
  void Add(const NewsDocument& d);

 private:
  std::unique_ptr<CIndexTokenizer> m_tokenizer;
  CCachedStatement m_add;
};
// Messages holding a plain word; nullopt when the index makes more than one term of it.
std::optional<std::int64_t> PlainWordHits(CSqliteConnection& db, const std::string& word);

// A picture's fingerprint row: its hash, or 0 and "not decoded" when it has none.
inline constexpr const char* kInsertPictureHash =
    "INSERT OR REPLACE INTO picture_hashes(number, seq, hash, decoded) VALUES(?1, ?2, ?3, ?4)";
inline CSqliteStatement& BindPictureHash(CSqliteStatement& s, std::int64_t number, std::int64_t seq,
                                         std::optional<std::uint64_t> hash) {
  return s.Bind(1, number).Bind(2, seq).Bind(3, static_cast<std::int64_t>(hash.value_or(0))).Bind(4, hash ? 1 : 0);
}

// Writes documents into the open transaction of its connection: numbers for
// those without, their rows and pictures with their fingerprints, with or without their rows of the
// full-text index (and the term counts), the late messages (older ones
// written after newer, up to the store's bound) and whether numbers still
// follow time (Finish).
class CDocumentWriter {
 public:
  CDocumentWriter(CSqliteConnection& db, bool withIndex);
  void Add(NewsDocument& d);
  void Finish();
  // The numbers of the messages written with pictures, in the order written.
  const std::vector<std::int64_t>& Pictured() const { return m_pictured; }

 private:
  CSqliteConnection& m_db;
  bool m_withIndex;
  std::int64_t m_maxNumber;
  bool m_ordered;
  std::int64_t m_lateCount;
  std::int64_t m_mainNumber = 0;       // the newest message in order
  std::int64_t m_mainTime = INT64_MIN;
  std::unique_ptr<CTermCounter> m_terms; // with the index
  CCachedStatement m_doc;
  CCachedStatement m_fts;
  CCachedStatement m_picture;
  CCachedStatement m_pictureHash;
  CPictureHasher m_hasher;
  CCachedStatement m_late;
  std::vector<std::int64_t> m_pictured;
};

} // namespace store_detail
} // namespace zav::server
