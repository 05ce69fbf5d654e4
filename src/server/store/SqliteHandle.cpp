#include "server/store/SqliteHandle.h"

namespace zav::server {

CSqliteConnection::CSqliteConnection(const std::string& path, bool create) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
    const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    m_db = nullptr;
    throw StoreError("cannot open the store " + path + ": " + message);
  }
  sqlite3_busy_timeout(m_db, 10000);
  sqlite3_extended_result_codes(m_db, 1);
}

CSqliteConnection::~CSqliteConnection() { sqlite3_close(m_db); }

void CSqliteConnection::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError(message);
  }
}

void CSqliteConnection::Fail(const char* what) const {
  throw StoreError(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

CSqliteStatement::CSqliteStatement(CSqliteConnection& db, std::string_view sql) : m_db(db) {
  if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) != SQLITE_OK)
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

CSqliteStatement& CSqliteStatement::BindBlob(int index, const std::vector<std::uint8_t>& bytes) {
  if (sqlite3_bind_blob(m_statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    m_db.Fail("bind");
  return *this;
}

bool CSqliteStatement::Step() {
  const int rc = sqlite3_step(m_statement);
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

} // namespace zav::server
