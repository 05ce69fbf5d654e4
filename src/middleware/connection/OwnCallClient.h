#pragma once
// A research client opened for one call of its own; its parameter block is
// freed and the client released when the call is over.
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/TracedCall.h"

#include <memory>

class COwnCallClient {
 public:
  COwnCallClient(CConnection& connection, std::unique_ptr<IRecheProcedures> own)
      : m_connection(connection), m_own(std::move(own)) {
    if (auto* adapter = dynamic_cast<CRecheAdapter*>(m_own.get())) adapter->Bind(&connection.m_Log, &connection);
  }
  ~COwnCallClient() { CConnection::FreeHttpParams(&m_params); }
  COwnCallClient(const COwnCallClient&) = delete;
  COwnCallClient& operator=(const COwnCallClient&) = delete;

  // The client of its own, handed on (to be kept for another call); none is left here.
  std::unique_ptr<IRecheProcedures> ReleaseOwn() { return std::move(m_own); }
  // The opened client, or the connection's research client when it cannot be opened.
  IRecheProcedures* Open() {
    if (!m_own) return m_connection.m_Clients.research[0].get();
    return &m_connection.OpenRecheClient(m_params, *m_own);
  }
  // One call on the client Open gave: body(target, client, &status), its outcome in plain form.
  template <class Body>
  static CallOutcome Call(CConnection& connection, IRecheProcedures* procedures, Body&& body) {
    return HeldCall(connection, procedures ? procedures->Generated() : nullptr,
                    procedures ? KindOf(*procedures) : static_cast<DWORD>(RpcClientRecherche), {},
                    std::forward<Body>(body));
  }

 private:
  CConnection& m_connection;
  std::unique_ptr<IRecheProcedures> m_own;
  HttpParams m_params{};
};
