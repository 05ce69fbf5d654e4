#pragma once
// The search a Cancel names to the server: the connection's search in
// progress, named for the duration of a search's call and no longer.
#include "middleware/connection/Connection.h"
#include "middleware/interfaces/SearchRun.h"

// The connection's search in progress for the duration of a scope around a
// search's call: a Cancel meanwhile names it to the server, and one after
// the call is back names none (the server finished it, and its id may be
// another window's by then). A search another thread named since is left named.
// The caller's own run record, when its thread keeps one, names it likewise.
class CSearchInProgress {
 public:
  CSearchInProgress(CConnection& connection, USHORT rechercheId) : m_Connection(connection), m_Id(rechercheId) {
    connection.m_SearchInProgress = rechercheId;
    CSearchRun::CallStarts(rechercheId);
  }
  ~CSearchInProgress() {
    CSearchRun::CallEnds(m_Id);
    USHORT mine = m_Id;
    m_Connection.m_SearchInProgress.compare_exchange_strong(mine, 0);
  }
  CSearchInProgress(const CSearchInProgress&) = delete;
  CSearchInProgress& operator=(const CSearchInProgress&) = delete;

 private:
  CConnection& m_Connection;
  const USHORT m_Id;
};

// call() with the search named in progress while it runs.
template <class Call>
auto WhileInProgress(CConnection& connection, USHORT rechercheId, Call&& call) {
  const CSearchInProgress named(connection, rechercheId);
  return call();
}
