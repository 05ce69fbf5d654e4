#pragma once
#include "middleware/connection/RecheAdapter.h"
#include "middleware/session/ZavConnection.h"

#include <memory>

// A research client opened for one call; its parameter block is freed and
// the client released when the call is over.
class COwnRecheClient {
 public:
  COwnRecheClient(CZavConnection& connection)
      : m_connection(connection), m_own(connection.m_NewRecheClient ? connection.m_NewRecheClient() : nullptr) {
    if (auto* adapter = dynamic_cast<CRecheAdapter*>(m_own.get())) adapter->Bind(&connection.m_Log, &connection);
  }
  ~COwnRecheClient() { CConnection::FreeHttpParams(&m_params); }
  COwnRecheClient(const COwnRecheClient&) = delete;
  COwnRecheClient& operator=(const COwnRecheClient&) = delete;

  // The opened client, or the connection's research client when it cannot be opened.
  IRecheProcedures* Open() {
    if (!m_own) return m_connection.m_Clients.research[0].get();
    return &m_connection.OpenRecheClient(m_params, *m_own);
  }

 private:
  CZavConnection& m_connection;
  std::unique_ptr<IRecheProcedures> m_own;
  HttpParams m_params{};
};
