/*
 * Keeps the sessions in a map by id under one mutex and hands them out as shared pointers, so a
 * request can finish with a session the table has already dropped. Idle sessions go only when met:
 * Find drops the one it was asked for, and Create sweeps them all when the table is full. Both
 * call TellIdle after unlocking, because m_mutex is not recursive and idleEnded may use the table
 * again.
 */
#include "server/auth/SessionTable.h"

#include "server/auth/PasswordHash.h"

namespace zav::server {

void CSessionTable::TellIdle(const std::vector<std::shared_ptr<Session>>& dropped) const {
  if (idleEnded)
    for (const auto& session : dropped) idleEnded(*session);
}

std::shared_ptr<Session> CSessionTable::Create(const UserRecord& user, std::int64_t now, const std::string& peer) {
  std::vector<std::shared_ptr<Session>> dropped;
  std::unique_lock lock(m_mutex);
  if (m_sessions.size() >= m_limits.maxSessions) DropIdle(now, dropped);
  if (m_sessions.size() >= m_limits.maxSessions) {
    lock.unlock();
    TellIdle(dropped);
    return nullptr;
  }
  auto session = std::make_shared<Session>();
  do {
    // Four bytes make eight hex digits, which fit 32 bits. An id in use is drawn again, since
    // storing under it would replace another session.
    session->id = static_cast<std::uint32_t>(std::stoul(RandomHex(4), nullptr, 16));
  } while (session->id == 0 || m_sessions.count(session->id));
  session->user = user;
  session->bindingToken = RandomHex(8);
  session->lastUse = now;
  session->signedInAt = now;
  session->peer = peer;
  m_sessions[session->id] = session;
  lock.unlock();
  TellIdle(dropped);
  return session;
}

std::shared_ptr<Session> CSessionTable::Find(std::uint32_t id, std::int64_t now) {
  std::unique_lock lock(m_mutex);
  const auto it = m_sessions.find(id);
  if (it == m_sessions.end()) return nullptr;
  if (!Live(*it->second, now)) {
    // Copied before the erase, which invalidates `it`.
    const std::vector<std::shared_ptr<Session>> dropped{it->second};
    m_sessions.erase(it);
    lock.unlock();
    TellIdle(dropped);
    return nullptr;
  }
  it->second->lastUse = now;
  return it->second;
}

// Leaves lastUse alone, so looking a user up does not keep the session alive.
std::shared_ptr<Session> CSessionTable::FindByUser(const std::string& name, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  for (const auto& [id, session] : m_sessions)
    if (session->user.name == name && Live(*session, now)) return session;
  return nullptr;
}

std::size_t CSessionTable::OpenSearches(const std::string& user) {
  std::vector<std::shared_ptr<Session>> sessions;
  {
    // The pointers are copied so that the table's lock is released before a session's own is
    // taken; a busy session then delays this count and not the whole table.
    std::lock_guard lock(m_mutex);
    for (const auto& [id, session] : m_sessions)
      if (session->user.name == user) sessions.push_back(session);
  }
  std::size_t open = 0;
  for (const auto& session : sessions) {
    std::lock_guard lock(session->mutex);
    open += session->searches.size();
  }
  return open;
}

bool CSessionTable::End(std::uint32_t id) {
  std::lock_guard lock(m_mutex);
  return m_sessions.erase(id) > 0;
}

std::size_t CSessionTable::EndUsers(const std::function<bool(const std::string& user)>& gone) {
  std::lock_guard lock(m_mutex);
  return std::erase_if(m_sessions, [&](const auto& item) { return gone(item.second->user.name); });
}

std::size_t CSessionTable::Size() {
  std::lock_guard lock(m_mutex);
  return m_sessions.size();
}

// The caller holds m_mutex. With idleSeconds 3600, a session idle for 3600 seconds stays and one
// idle for 3601 goes.
void CSessionTable::DropIdle(std::int64_t now, std::vector<std::shared_ptr<Session>>& dropped) {
  for (auto it = m_sessions.begin(); it != m_sessions.end();) {
    if (Live(*it->second, now)) {
      ++it;
    } else {
      dropped.push_back(it->second);
      it = m_sessions.erase(it);
    }
  }
}

} // namespace zav::server
