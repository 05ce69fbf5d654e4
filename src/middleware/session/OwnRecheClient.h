#pragma once
#include "middleware/connection/OwnCallClient.h"
#include "middleware/session/ZavConnection.h"

// A research client of the connection's own kind, opened for one call.
class COwnRecheClient : public COwnCallClient {
 public:
  explicit COwnRecheClient(CZavConnection& connection)
      : COwnCallClient(connection, connection.m_NewRecheClient ? connection.m_NewRecheClient() : nullptr) {}
};
