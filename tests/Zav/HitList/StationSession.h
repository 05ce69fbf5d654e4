#pragma once
// The demo monitoring station signed in against a zavserver of the test, for
// the lists that show its folders; kept apart from the program's headers
// (the middleware's internals are not for them).
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "platform/com/Com.h"

#include <cstdint>
#include <memory>
#include <string>

class CStationSession {
 public:
  virtual ~CStationSession() = default;
  static std::unique_ptr<CStationSession> Start();
  virtual bool StationConnected() = 0;
  // The station's inbox once that many messages have arrived in it (null when they did not).
  virtual CComPtr<IZavSuche> InboxWith(int count) = 0;
  // How many messages the station's completed folder holds on the server.
  virtual std::int64_t CompletedCount() = 0;
  // The status the server keeps for the n-th message that arrived.
  virtual std::string StatusOf(int arrival) = 0;
  virtual IZavNevoConnection* Station() = 0;
  // A folder of the station's own; the list of its hits (null when it was not made).
  virtual CComPtr<IZavSuche> NewFolder(const char16_t* name) = 0;
  // The connection of the user the station admits, and the list of the
  // user's monitoring storage at a place (0 inbox, 2 completed; the station's own).
  virtual IZavConnection* User() = 0;
  virtual CComPtr<IZavSuche> UserStorage(long place) = 0;
  // How many messages the station's storage of that kind ("INBOX", "COMPLETE") holds on the server.
  virtual std::int64_t StorageCount(const char* kind) = 0;
};
