#pragma once
// Thin RAII wrappers over SQLite: a connection and a prepared statement. Every
// value from outside goes in through Bind, never into the SQL text.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zav::server {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CSqliteConnection {
 public:
  CSqliteConnection(const std::string& path, bool create);
  ~CSqliteConnection();
  CSqliteConnection(const CSqliteConnection&) = delete;
  CSqliteConnection& operator=(const CSqliteConnection&) = delete;

  sqlite3* Handle() const { return m_db; }
  // Runs SQL text that carries no outside values (schema, pragmas, transactions).
  void Execute(const char* sql);
  [[noreturn]] void Fail(const char* what) const;

 private:
  sqlite3* m_db = nullptr;
};

class CSqliteStatement {
 public:
  CSqliteStatement(CSqliteConnection& db, std::string_view sql);
  ~CSqliteStatement();
  CSqliteStatement(const CSqliteStatement&) = delete;
  CSqliteStatement& operator=(const CSqliteStatement&) = delete;

  CSqliteStatement& Bind(int index, std::int64_t value);
  CSqliteStatement& Bind(int index, std::string_view text);
  CSqliteStatement& BindBlob(int index, const std::vector<std::uint8_t>& bytes);
  // true while a row is there; throws StoreError on failure.
  bool Step();
  void Reset();

  std::int64_t Int(int column) const { return sqlite3_column_int64(m_statement, column); }
  std::string Text(int column) const;
  std::vector<std::uint8_t> Blob(int column) const;
  bool IsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

 private:
  CSqliteConnection& m_db;
  sqlite3_stmt* m_statement = nullptr;
};

// Commits on Commit(), rolls back when left without it.
class CSqliteTransaction {
 public:
  explicit CSqliteTransaction(CSqliteConnection& db) : m_db(db) { m_db.Execute("BEGIN IMMEDIATE"); }
  ~CSqliteTransaction() {
    if (!m_done) sqlite3_exec(m_db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    m_db.Execute("COMMIT");
    m_done = true;
  }

 private:
  CSqliteConnection& m_db;
  bool m_done = false;
};

// A read transaction: the statements inside share one snapshot and one lock.
// Ends (without writing anything) when left.
class CReadTransaction {
 public:
  explicit CReadTransaction(CSqliteConnection& db) : m_db(db) { m_db.Execute("BEGIN"); }
  ~CReadTransaction() { sqlite3_exec(m_db.Handle(), "COMMIT", nullptr, nullptr, nullptr); }
  CReadTransaction(const CReadTransaction&) = delete;
  CReadTransaction& operator=(const CReadTransaction&) = delete;

 private:
  CSqliteConnection& m_db;
};

} // namespace zav::server
