#pragma once
// The connection's operation for the duration of a scope, ended on every way
// out only when this scope began it. A work that runs on another thread, or
// inside an operation its caller began, ends nothing of theirs: the scope that
// did not begin has nothing to end.
//
//   const COperationScope operation(connection);           // throws pre_exception unconnected
//   const COperationScope tried(connection, COperationScope::Try);
//   if (!tried.Begun()) return S_OK;                       // not signed in: nothing was begun
#include "middleware/connection/Connection.h"
#include "middleware/connection/ZavExceptions.h"

class COperationScope {
 public:
  // Try: a refused begin (no session) is held as not begun instead of thrown.
  enum TryTag { Try };

  explicit COperationScope(CConnection& connection, bool begin = true) : m_Connection(connection) {
    if (!begin) return;
    connection.BeginOperation(false);
    m_Begun = true;
  }
  COperationScope(CConnection& connection, TryTag) : m_Connection(connection) {
    try {
      connection.BeginOperation(false);
      m_Begun = true;
    } catch (const pre_exception&) {
    }
  }
  ~COperationScope() {
    if (m_Begun) m_Connection.EndOperation();
  }
  COperationScope(const COperationScope&) = delete;
  COperationScope& operator=(const COperationScope&) = delete;

  bool Begun() const { return m_Begun; }

 private:
  CConnection& m_Connection;
  bool m_Begun = false;
};
