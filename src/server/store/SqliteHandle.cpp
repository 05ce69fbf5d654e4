#include "server/store/SqliteHandle.h"

#include <chrono>
#include <thread>

namespace zav::server {
namespace {

// Steps of SQLite's machine between two looks at the deadline: a look at the
// steady clock costs a few nanoseconds, a thousand steps some microseconds
// (the deadline reads the processor clock only now and then, see CWorkDeadline).
constexpr int kStepsPerDeadlineCheck = 1000;

} // namespace

CSqliteConnection::CSqliteConnection(const std::string& path, bool create) {
  // SQLite's count of its memory takes a process-wide lock on every allocation,
  // and every connection shares it; nothing here reads the count. (Set before
  // SQLite's first use in the process; later it stays as it is.)
  static const bool memoryUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)memoryUncounted;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
    const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    m_db = nullptr;
    throw StoreError("cannot open the store " + path + ": " + message);
  }
  sqlite3_busy_handler(m_db, BusyWait, this);
  sqlite3_extended_result_codes(m_db, 1);
}

int CSqliteConnection::BusyWait(void* self, int tries) {
  // A millisecond at a time: SQLite's own waits grow to 100 ms, so a write
  // of the feed that ended meanwhile held a poll up by that much again.
  auto* connection = static_cast<CSqliteConnection*>(self);
  const StoreClock::time_point now = StoreClock::now();
  if (tries == 0) connection->m_busySince = now;
  if (now - connection->m_busySince >= connection->m_lockWaitLimit) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  connection->m_lockWaited.fetch_add(1, std::memory_order_relaxed);
  return 1;
}

void CSqliteConnection::ShareWriteGate(std::shared_ptr<CWriteGate> gate, int checkpointPages) {
  m_writeGate = std::move(gate);
  m_checkpointPages = checkpointPages;
  // In SQLite's stead, which would copy the log back within the commit, so within the turn.
  if (m_writeGate) sqlite3_wal_hook(m_db, LogCommitted, this);
  else sqlite3_wal_autocheckpoint(m_db, 1000);
}

int CSqliteConnection::LogCommitted(void* self, sqlite3*, const char*, int pages) {
  static_cast<CSqliteConnection*>(self)->m_logPages = pages;
  return SQLITE_OK;
}

void CSqliteConnection::CheckpointIfDue() {
  if (!m_writeGate || m_logPages < m_checkpointPages) return;
  m_logPages = 0;
  // Copies what no reader still needs; never waits for a reader or a writer.
  sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

CWriteGate::Turn CSqliteConnection::WriteTurn() {
  if (!m_writeGate) return {};
  CWriteGate::Turn turn = m_writeGate->Enter();
  if (!turn.Held()) throw StoreError("database is locked: the write waited too long for its turn");
  return turn;
}

CSqliteConnection::~CSqliteConnection() {
  m_statements.clear(); // finalized before the connection closes
  sqlite3_close(m_db);
}

void CSqliteConnection::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    if (m_timedOut) throw StoreTimeout(message);
    throw StoreError(message);
  }
}

void CSqliteConnection::Fail(const char* what) const {
  const std::string message = std::string(what) + ": " + sqlite3_errmsg(m_db);
  if (m_timedOut) throw StoreTimeout(message);
  throw StoreError(message);
}

CCachedStatement CSqliteConnection::Statement(std::string_view sql) {
  auto it = m_statements.find(std::string(sql));
  if (it == m_statements.end())
    it = m_statements.emplace(std::string(sql), Cached{std::make_unique<CSqliteStatement>(*this, sql), false}).first;
  Cached& cached = it->second;
  if (cached.inUse) {
    auto own = std::make_unique<CSqliteStatement>(*this, sql);
    CSqliteStatement& statement = *own;
    return CCachedStatement(statement, nullptr, std::move(own));
  }
  cached.inUse = true;
  return CCachedStatement(*cached.statement, &cached.inUse);
}

void CSqliteConnection::SetDeadline(std::optional<CWorkDeadline> deadline) {
  m_timedOut = false;
  m_deadline = deadline;
  if (!deadline) {
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    return;
  }
  sqlite3_progress_handler(m_db, kStepsPerDeadlineCheck, &CSqliteConnection::Progress, this);
}

int CSqliteConnection::Progress(void* self) {
  auto* connection = static_cast<CSqliteConnection*>(self);
  if (!connection->m_deadline->Passed()) return 0;
  connection->m_timedOut = true;
  return 1; // the statement stops with SQLITE_INTERRUPT
}

CSqliteStatement::CSqliteStatement(CSqliteConnection& db, std::string_view sql) : m_db(db) {
  if (sqlite3_prepare_v3(db.Handle(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &m_statement, nullptr) != SQLITE_OK)
    db.Fail("prepare");
}

CSqliteStatement::~CSqliteStatement() { sqlite3_finalize(m_statement); }

CSqliteStatement& CSqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK) m_db.Fail("bind");
  return *this;
}

CSqliteStatement& CSqliteStatement::Bind(int index, std::string_view text) {
  if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    m_db.Fail("bind");
  return *this;
}

CSqliteStatement& CSqliteStatement::BindKept(int index, std::string_view text) {
  if (sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) != SQLITE_OK)
    m_db.Fail("bind");
  return *this;
}

CSqliteStatement& CSqliteStatement::BindBlob(int index, const std::vector<std::uint8_t>& bytes) {
  if (sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    m_db.Fail("bind");
  return *this;
}

bool CSqliteStatement::Step() {
  // A write outside a transaction takes the lock of the file for itself: it waits its turn too.
  CWriteGate* const gate = m_db.WriteGate();
  const bool alone = gate && sqlite3_get_autocommit(m_db.Handle()) != 0 && sqlite3_stmt_readonly(m_statement) == 0;
  int rc = SQLITE_OK;
  {
    CWriteGate::Turn turn;
    if (alone) turn = m_db.WriteTurn();
    rc = sqlite3_step(m_statement);
  }
  if (alone && rc == SQLITE_DONE) m_db.CheckpointIfDue();
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  m_db.Fail("step");
}

void CSqliteStatement::Reset() {
  sqlite3_reset(m_statement);
  sqlite3_clear_bindings(m_statement);
}

std::string CSqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_statement, column))) : std::string();
}

std::vector<std::uint8_t> CSqliteStatement::Blob(int column) const {
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
  return bytes ? std::vector<std::uint8_t>(bytes, bytes + sqlite3_column_bytes(m_statement, column))
               : std::vector<std::uint8_t>();
}

CCachedStatement::~CCachedStatement() {
  if (!m_statement) return; // moved from
  m_statement->Reset();
  if (m_inUse) *m_inUse = false;
}

} // namespace zav::server
