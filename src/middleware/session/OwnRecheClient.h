#pragma once
#include "middleware/connection/OwnCallClient.h"
#include "middleware/session/ZavConnection.h"

// A research client of the connection's own kind, opened for one call; the
// connection may keep it for its next such call.
class COwnRecheClient : public COwnCallClient {
 public:
  explicit COwnRecheClient(CZavConnection& connection)
      : COwnCallClient(connection, connection.TakeOwnRecheClient()), m_zav(connection) {}
  ~COwnRecheClient() { m_zav.KeepOwnRecheClient(ReleaseOwn()); }
  COwnRecheClient(const COwnRecheClient&) = delete;
  COwnRecheClient& operator=(const COwnRecheClient&) = delete;

 private:
  CZavConnection& m_zav;
};
