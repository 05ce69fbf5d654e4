/*
 * Keeps the state that calls share across sessions: call counters, the session table, the user
 * directory, and per-user notes of client addresses and exports. Each of the counters, the worker
 * hook, the addresses and the exports has its own mutex, and lookups return copies, so callers
 * hold no lock afterwards. Sessions end through callbacks set up here, by idling out or by a
 * changed user file.
 */
#include "server/protocol/ServerCore.h"

#include "server/protocol/WireBuilder.h"
#include "server/store/UsageLog.h"

#include <ctime>

namespace zav::server {

void CCallCounters::Called(const std::string& procedure) {
  std::lock_guard lock(m_mutex);
  ++m_counts[procedure].first;
}

void CCallCounters::Delivered(const std::string& procedure) {
  std::lock_guard lock(m_mutex);
  ++m_counts[procedure].second;
}

std::int64_t CCallCounters::Calls(const std::string& procedure) const {
  std::lock_guard lock(m_mutex);
  // Looks up with find, so asking for a procedure never called yields 0 and adds no entry.
  const auto it = m_counts.find(procedure);
  return it == m_counts.end() ? 0 : it->second.first;
}

std::int64_t CCallCounters::Deliveries(const std::string& procedure) const {
  std::lock_guard lock(m_mutex);
  const auto it = m_counts.find(procedure);
  return it == m_counts.end() ? 0 : it->second.second;
}

void CCallCounters::Clear() {
  std::lock_guard lock(m_mutex);
  m_counts.clear();
}

CServerCore::CServerCore(CNewsStore& store, CValueListCatalogue& catalogue, CUserDirectory users,
                         ProtocolSettings settings, CServerLog& log, SessionLimits limits, SecuritySettings security)
    : m_store(store),
      m_catalogue(catalogue),
      m_settings(std::move(settings)),
      m_log(log),
      m_security(security),
      m_sessions(limits),
      m_users(std::move(users)),
      m_signIns(security.signIn),
      m_sessionMisses(security.sessionMisses),
      m_clock([] { return static_cast<std::int64_t>(std::time(nullptr)); }) {
  // A session that idles out was connected from its sign-in to its last call.
  m_sessions.idleEnded = [this](const Session& session) {
    // Station sessions are left out. The whole time goes to the UTC day of the last call: sign-in
    // at 1000 and last call at 1600 records 600 seconds, without the idle wait.
    if (m_usage && session.station.empty())
      m_usage->RecordConnect(session.user.name, UtcText(session.lastUse, "%Y%m%d"), session.lastUse - session.signedInAt);
  };
}

void CServerCore::FollowUserFile(const std::string& path) {
  m_users.Follow(
      path, [this](const std::string& line) { m_log.Write(line); },
      [this](const UserSnapshot& now) {
        const std::size_t ended =
            m_sessions.EndUsers([&](const std::string& user) { return !now.users.Find(user).has_value(); });
        if (ended) m_log.Write(std::to_string(ended) + " sessions of users no longer in the user file ended");
      });
}

void CServerCore::AttachWorkers(Workers workers) {
  std::lock_guard lock(m_workersMutex);
  m_workers = std::move(workers);
}

void CServerCore::RunLater(std::uint64_t key, std::function<void()> job) {
  // The hook is copied under the lock and called after its release, because a job run inline may
  // come back here and the mutex is not recursive.
  Workers workers;
  {
    std::lock_guard lock(m_workersMutex);
    workers = m_workers;
  }
  // With no workers attached, the job runs on the calling thread and is finished on return.
  if (workers) workers(key, std::move(job));
  else job();
}

std::string CServerCore::RechBinding() const {
  return "uvo_tcp:" + m_settings.recheHost + "[" + std::to_string(m_settings.rechePort) + "]";
}

void CServerCore::NoteClientAddress(const std::string& user, const std::string& address) {
  std::lock_guard lock(m_addressMutex);
  m_lastClientAddress[user] = address.substr(0, 64);
}

std::uint64_t CServerCore::KeepDamExport(const std::string& user, DamExport exported) {
  std::lock_guard lock(m_damMutex);
  std::vector<DamExport>& kept = m_damExports[user];
  // Makes room before adding by dropping the user's oldest export; with a limit of 3, a fourth
  // pushes out the first.
  if (kept.size() >= kMaxDamExports) kept.erase(kept.begin());
  kept.push_back(std::move(exported));
  // One counter serves all users, so a receipt is not an index into the user's list.
  return ++m_damReceipts;
}

std::vector<CServerCore::DamExport> CServerCore::DamExports(const std::string& user) const {
  std::lock_guard lock(m_damMutex);
  const auto it = m_damExports.find(user);
  return it == m_damExports.end() ? std::vector<DamExport>() : it->second;
}

std::string CServerCore::LastClientAddress(const std::string& user) const {
  std::lock_guard lock(m_addressMutex);
  const auto it = m_lastClientAddress.find(user);
  return it == m_lastClientAddress.end() ? std::string() : it->second;
}

} // namespace zav::server
