// Filling an empty store in one go. Written row by row with every index kept up
// to date, a large store is written many times over: each page passes through
// the write-ahead log, the full-text index merges its segments again and again,
// and the title index splits its pages all over the file. Here the rows go in
// first, the secondary indexes are built from them by sorting, and the
// full-text index is built in a few large segments and merged once, all in one
// transaction on a rollback journal: pages that did not exist when it began
// are never journaled, so nearly every page is written once.
#include "server/store/NewsStore.h"
#include "server/store/NewsStoreInternals.h"

namespace zav::server {

using namespace store_detail;

namespace {

// The full-text index's defaults, set back after the load.
constexpr const char* kIndexDefaults[] = {
    "INSERT INTO docs_fts(docs_fts, rank) VALUES('automerge', 4)",
    "INSERT INTO docs_fts(docs_fts, rank) VALUES('crisismerge', 16)",
    "INSERT INTO docs_fts(docs_fts, rank) VALUES('hashsize', 1048576)",
};

// For the load: a rollback journal (pages written into the empty store need
// none, only those it had) and a page cache that holds the sorting for the
// indexes; both as before when it ends, also on failure.
class CLoadSettings {
 public:
  explicit CLoadSettings(CSqliteConnection& db) : m_db(db) {
    // SQLite keeps the write-ahead log while another connection has the store open.
    m_rollback = JournalMode("PRAGMA journal_mode=DELETE") == "delete";
    m_db.Execute("PRAGMA cache_size=-262144");
  }
  ~CLoadSettings() {
    sqlite3_exec(m_db.Handle(), kPageCachePragma, nullptr, nullptr, nullptr);
    if (m_rollback) sqlite3_exec(m_db.Handle(), "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  }
  CLoadSettings(const CLoadSettings&) = delete;
  CLoadSettings& operator=(const CLoadSettings&) = delete;

 private:
  std::string JournalMode(const char* pragma) {
    CSqliteStatement s(m_db, pragma);
    return s.Step() ? s.Text(0) : std::string();
  }

  CSqliteConnection& m_db;
  bool m_rollback = false;
};

} // namespace

void CNewsStore::Load(const std::function<void(const DocumentSink&)>& produce) {
  {
    Lease lease(*this);
    CSqliteConnection& db = *lease;
    if (ScalarInt(db, "SELECT count(*) FROM docs") != 0) throw StoreError("the store already holds messages");
    CLoadSettings settings(db);
    {
      CSqliteTransaction transaction(db);
      db.Execute(kDropSecondaryIndexes);
      CDocumentWriter writer(db, false);
      produce([&](std::vector<NewsDocument>& batch) {
        for (NewsDocument& d : batch) writer.Add(d);
      });
      writer.Finish();
      NotePictured(writer.Pictured());
      db.Execute(kSecondaryIndexes);
      // Few large segments (no merging while they are written), then one merge.
      db.Execute("INSERT INTO docs_fts(docs_fts, rank) VALUES('automerge', 0); "
                 "INSERT INTO docs_fts(docs_fts, rank) VALUES('crisismerge', 100000); "
                 "INSERT INTO docs_fts(docs_fts, rank) VALUES('hashsize', 134217728)");
      db.Execute("INSERT INTO docs_fts(docs_fts) VALUES('rebuild')");
      db.Execute("INSERT INTO docs_fts(docs_fts) VALUES('optimize')");
      CountTerms(db);
      for (const char* reset : kIndexDefaults) db.Execute(reset);
      transaction.Commit();
    }
    LoadLate(db);
  }
  ForgetLists();
}

} // namespace zav::server
