#pragma once
// Thin RAII wrappers over SQLite: a connection and a prepared statement. Every
// value from outside goes in through Bind, never into the SQL text.
#include <sqlite3.h>

#include "server/store/WorkDeadline.h"
#include "server/store/WriteGate.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zav::server {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A statement ran past the deadline its connection was given.
class StoreTimeout : public StoreError {
 public:
  using StoreError::StoreError;
};

using StoreClock = std::chrono::steady_clock;

class CSqliteStatement;
class CCachedStatement;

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

  // The statement of this SQL text, prepared on first use and kept for the
  // life of the connection; the use returned resets it when it ends. A text
  // already in use (a nested use) gets a statement of its own.
  CCachedStatement Statement(std::string_view sql);

  // Statements stop with StoreTimeout once the thread that made the deadline
  // has spent its processor time (checked every thousand steps of SQLite's
  // machine, which include the full-text index's page reads); time spent
  // waiting for another connection's lock is not counted. nullopt lifts it.
  void SetDeadline(std::optional<CWorkDeadline> deadline);

  // How long a statement waits for another connection's lock before it fails
  // as locked (wall time: waiting is no work, so no deadline ends it), and
  // how long this connection's statements have waited for such locks so far.
  void SetLockWaitLimit(std::chrono::milliseconds limit) { m_lockWaitLimit = limit; }
  std::int64_t LockWaitMilliseconds() const { return m_lockWaited.load(std::memory_order_relaxed); }

  // Writers of one file that share a gate take turns in the order they
  // came: each write transaction, and each write outside one, waits its turn.
  // Such a connection copies its log back into the file (a checkpoint, which
  // waits for the disk) after its turn, not within it, once the log holds
  // checkpointPages pages; a writer on a path that must not wait for the
  // disk gives a larger number and leaves the checkpoints to the others.
  void ShareWriteGate(std::shared_ptr<CWriteGate> gate, int checkpointPages = 1000);
  CWriteGate* WriteGate() const { return m_writeGate.get(); }
  // After a write of this connection's turn, with the turn let go.
  void CheckpointIfDue();
  // This connection's turn at writing (an empty one without a gate). A wait
  // past the gate's limit fails the write as SQLite's busy limit would:
  // written without its turn, it would pass the writers queued before it.
  CWriteGate::Turn WriteTurn();

 private:
  static int Progress(void* self);
  static int BusyWait(void* self, int tries);
  static int LogCommitted(void* self, sqlite3* db, const char* name, int pages);

  sqlite3* m_db = nullptr;
  std::optional<CWorkDeadline> m_deadline;
  bool m_timedOut = false;
  StoreClock::time_point m_busySince; // when the wait for another connection's write began
  std::chrono::milliseconds m_lockWaitLimit{10000}; // unless set otherwise
  std::atomic<std::int64_t> m_lockWaited{0}; // milliseconds, read by other threads
  struct Cached {
    std::unique_ptr<CSqliteStatement> statement;
    bool inUse = false;
  };
  std::unordered_map<std::string, Cached> m_statements;
  std::shared_ptr<CWriteGate> m_writeGate;
  int m_checkpointPages = 1000;
  int m_logPages = 0; // the log's length after this connection's last commit
};

class CSqliteStatement {
 public:
  CSqliteStatement(CSqliteConnection& db, std::string_view sql);
  ~CSqliteStatement();
  CSqliteStatement(const CSqliteStatement&) = delete;
  CSqliteStatement& operator=(const CSqliteStatement&) = delete;

  CSqliteStatement& Bind(int index, std::int64_t value);
  CSqliteStatement& Bind(int index, std::string_view text);
  // Binds the text without a copy: it must stay where it is until the
  // statement is reset or bound again.
  CSqliteStatement& BindKept(int index, std::string_view text);
  CSqliteStatement& BindBlob(int index, const std::vector<std::uint8_t>& bytes);
  // true while a row is there; throws StoreError (StoreTimeout past the deadline).
  bool Step();
  void Reset();
  // Ready to run again with the same parameters (each bound afresh or kept).
  void Rewind() { sqlite3_reset(m_statement); }

  std::int64_t Int(int column) const { return sqlite3_column_int64(m_statement, column); }
  std::string Text(int column) const;
  // The column's text in the statement's own memory: valid until the next
  // Step or Reset of this statement.
  std::string_view TextView(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string_view();
  }
  // The same text as TextView without its terminating null: a text in the
  // row's page is handed out where it lies, where TextView has SQLite copy it
  // to add the null (a page of hits reads thousands). Valid until the next
  // Step or Reset of this statement; the store's texts are UTF-8.
  std::string_view TextBytes(int column) const {
    if (const void* bytes = sqlite3_column_blob(m_statement, column))
      return {static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
    // No bytes: an empty text, or NULL as TextView gives it.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL ? std::string_view() : std::string_view("", 0);
  }
  std::vector<std::uint8_t> Blob(int column) const;
  bool IsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
  sqlite3_stmt* Handle() const { return m_statement; }

 private:
  CSqliteConnection& m_db;
  sqlite3_stmt* m_statement = nullptr;
};

// One use of a kept statement (see CSqliteConnection::Statement).
class CCachedStatement {
 public:
  CCachedStatement(CSqliteStatement& statement, bool* inUse, std::unique_ptr<CSqliteStatement> own = nullptr)
      : m_statement(&statement), m_inUse(inUse), m_own(std::move(own)) {}
  CCachedStatement(CCachedStatement&& other) noexcept
      : m_statement(std::exchange(other.m_statement, nullptr)),
        m_inUse(std::exchange(other.m_inUse, nullptr)),
        m_own(std::move(other.m_own)) {}
  ~CCachedStatement();
  CCachedStatement(const CCachedStatement&) = delete;
  CCachedStatement& operator=(const CCachedStatement&) = delete;
  CCachedStatement& operator=(CCachedStatement&&) = delete;

  CSqliteStatement* operator->() { return m_statement; }
  CSqliteStatement& operator*() { return *m_statement; }

 private:
  CSqliteStatement* m_statement;
  bool* m_inUse;
  std::unique_ptr<CSqliteStatement> m_own;
};

// Commits on Commit(), rolls back when left without it.
class CSqliteTransaction {
 public:
  explicit CSqliteTransaction(CSqliteConnection& db)
      : m_db(db), m_turn(db.WriteTurn()) {
    m_db.Execute("BEGIN IMMEDIATE");
  }
  ~CSqliteTransaction() {
    if (!m_done) sqlite3_exec(m_db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  CSqliteTransaction(const CSqliteTransaction&) = delete;
  CSqliteTransaction& operator=(const CSqliteTransaction&) = delete;
  void Commit() {
    m_db.Execute("COMMIT");
    m_done = true;
    m_turn.Leave();
    m_db.CheckpointIfDue();
  }

 private:
  CSqliteConnection& m_db;
  CWriteGate::Turn m_turn; // the gate's turn, from before BEGIN to after COMMIT or ROLLBACK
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
