#pragma once
// Values handed out under random secrets (a browser's provider session, a
// form's token): each lives a fixed time, the table holds a bounded number
// and each owner (the client address that asked) a smaller one, the oldest
// making room, so that one client cannot push out everyone else's. The
// secrets are kept only as their SHA-256, so that neither a lookup's timing
// nor the table itself gives one away. Thread-safe.
#include "server/auth/AccessTokens.h"
#include "server/auth/PasswordHash.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zav::server {

template <typename Value>
class CSecretTable {
 public:
  CSecretTable(std::int64_t lifetimeSeconds, std::size_t maxEntries, std::size_t maxPerOwner)
      : m_lifetime(lifetimeSeconds), m_max(maxEntries), m_maxPerOwner(maxPerOwner) {}

  // A new secret for the value, asked for by the owner.
  std::string Add(Value value, const std::string& owner, std::int64_t now) {
    std::string secret = RandomHex(32);
    std::lock_guard lock(m_mutex);
    DropOldLocked(now);
    const auto older = [](const auto& a, const auto& b) { return a->second.order < b->second.order; };
    std::vector<typename std::map<std::string, Entry>::iterator> owned;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
      if (it->second.owner == owner) owned.push_back(it);
    if (owned.size() >= m_maxPerOwner) {
      m_entries.erase(*std::min_element(owned.begin(), owned.end(), older));
    } else if (m_entries.size() >= m_max) {
      const auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                           [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
      m_entries.erase(oldest);
    }
    m_entries[Sha256(secret)] = Entry{std::move(value), owner, now, ++m_added};
    return secret;
  }
  std::optional<Value> Find(const std::string& secret, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    DropOldLocked(now);
    const auto it = m_entries.find(Sha256(secret));
    if (it == m_entries.end()) return std::nullopt;
    return it->second.value;
  }
  // The value, which is gone afterwards: a secret used once.
  std::optional<Value> Take(const std::string& secret, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    DropOldLocked(now);
    const auto it = m_entries.find(Sha256(secret));
    if (it == m_entries.end()) return std::nullopt;
    Value value = std::move(it->second.value);
    m_entries.erase(it);
    return value;
  }
  void Remove(const std::string& secret) {
    std::lock_guard lock(m_mutex);
    m_entries.erase(Sha256(secret));
  }
  std::size_t Size() {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
  }

 private:
  struct Entry {
    Value value;
    std::string owner;
    std::int64_t added = 0;
    std::uint64_t order = 0; // which came first among those of the same second
  };
  void DropOldLocked(std::int64_t now) {
    std::erase_if(m_entries, [&](const auto& item) {
      return now - item.second.added >= m_lifetime || now < item.second.added;
    });
  }

  const std::int64_t m_lifetime;
  const std::size_t m_max;
  const std::size_t m_maxPerOwner;
  std::mutex m_mutex;
  std::map<std::string, Entry> m_entries; // by SHA-256 of the secret
  std::uint64_t m_added = 0;
};

} // namespace zav::server
