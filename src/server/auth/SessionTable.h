#pragma once
// The live sessions of the research interface. A session id is a random
// 32-bit number (never 0) handed out by the login; every research call names
// one and is refused when it is unknown, ended or idle too long. Each user has
// at most one session; a second login learns the first one's binding token.
// A session remembers the address it signed in from. The hit lists the
// searches keep count against one budget for all sessions (PinBudget.h).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/auth/PinBudget.h"
#include "server/auth/UserDirectory.h"
#include "server/query/SearchState.h"

namespace zav::server {

struct Session : std::enable_shared_from_this<Session> {
  std::uint32_t id = 0;
  UserRecord user;
  std::string bindingToken; // identifies the session to a later login of its user
  std::string peer;         // the client address it signed in from
  std::string station;      // the monitoring station a station's session serves ("" for a user's)
  std::int64_t lastUse = 0;
  std::int64_t signedInAt = 0; // the connect time of the usage log runs from here
  // Signed in with the identity provider's access token: the session knows
  // no password, and its sign-in is what services that ask for one trust.
  std::atomic<bool> signedInByToken{false};

  std::mutex mutex; // guards everything below
  std::map<std::uint16_t, SearchState> searches;
  std::uint16_t nextSearchId = 1;
  int monitoringDays = 7; // the inbox keeps the messages of that many days (r_NevoCleanup)
  std::map<std::string, std::uint16_t> monitoringStorages; // storage kind -> the search standing for it
  std::set<std::int64_t> announcedFolders; // received folders the session's poll has named already
  // The rows of the last usage-data query, for the procedure that fetches them.
  std::shared_ptr<const struct UsageAnswer> lastUsage;
  // The session's clusterings queued or running (each counts until its worker lets go of it).
  std::shared_ptr<std::atomic<std::size_t>> clusteringsUnderWay = std::make_shared<std::atomic<std::size_t>>(0);

  // A cancel of the attachment information ends every one of the session's
  // requests that waits at that moment (guarded by its own lock: a waiting
  // request must not hold the session's).
  std::mutex attachmentInfoMutex;
  std::condition_variable attachmentInfoCancelled;
  std::uint64_t attachmentInfoCancels = 0;
  std::size_t attachmentInfoWaiting = 0; // requests waiting for a cancel now
};

struct SessionLimits {
  std::size_t maxSessions = 1000;
  std::size_t maxSearchesPerSession = 64;
  std::int64_t idleSeconds = 3600;
  std::size_t maxPinnedHits = 20000000; // hit numbers kept for all searches together
  std::size_t maxClusteringsPerSession = 4; // queued or running at once
};

class CSessionTable {
 public:
  explicit CSessionTable(SessionLimits limits = {}) : m_limits(limits), m_pins(limits.maxPinnedHits) {}

  // Null when the table is full even after dropping idle sessions.
  std::shared_ptr<Session> Create(const UserRecord& user, std::int64_t now, const std::string& peer = {});
  // The live session with that id (its last use set to now), or null.
  std::shared_ptr<Session> Find(std::uint32_t id, std::int64_t now);
  // The live session of a user, or null.
  std::shared_ptr<Session> FindByUser(const std::string& name, std::int64_t now);
  bool End(std::uint32_t id);
  // How many searches the sessions of a user hold open on the server.
  std::size_t OpenSearches(const std::string& user);
  // Ends the sessions of the users `gone` names; returns how many ended.
  std::size_t EndUsers(const std::function<bool(const std::string& user)>& gone);
  // A share of the hit budget for a list of `count` numbers; nothing when it is spent.
  std::optional<CPinBudget::Lease> Pin(std::size_t count) { return m_pins.Take(count); }
  std::size_t Size();
  const SessionLimits& Limits() const { return m_limits; }
  // Told of each session dropped for idling (outside the table's lock); set
  // before the table is used. Sessions ended on request are not told.
  std::function<void(const Session&)> idleEnded;

 private:
  void DropIdle(std::int64_t now, std::vector<std::shared_ptr<Session>>& dropped);
  void TellIdle(const std::vector<std::shared_ptr<Session>>& dropped) const;
  bool Live(const Session& s, std::int64_t now) const { return now - s.lastUse <= m_limits.idleSeconds; }

  SessionLimits m_limits;
  CPinBudget m_pins;
  std::mutex m_mutex;
  std::map<std::uint32_t, std::shared_ptr<Session>> m_sessions;
};

} // namespace zav::server
