#pragma once
// Values handed out under random secrets (a browser's provider session, a
// form's token): each lives a fixed time, the table holds a bounded number
// (the oldest makes room), and the secrets are kept only as their SHA-256, so
// that neither a lookup's timing nor the table itself gives one away.
// Thread-safe.
#include "server/auth/AccessTokens.h"
#include "server/auth/PasswordHash.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zav::server {

template <typename Value>
class CSecretTable {
 public:
  CSecretTable(std::int64_t lifetimeSeconds, std::size_t maxEntries)
      : m_lifetime(lifetimeSeconds), m_max(maxEntries) {}

  // A new secret for the value.
  std::string Add(Value value, std::int64_t now) {
    std::string secret = RandomHex(32);
    std::lock_guard lock(m_mutex);
    DropOldLocked(now);
    if (m_entries.size() >= m_max) {
      const auto oldest = std::min_element(m_entries.begin(), m_entries.end(),
                                           [](const auto& a, const auto& b) { return a.second.added < b.second.added; });
      m_entries.erase(oldest);
    }
    m_entries[Sha256(secret)] = Entry{std::move(value), now};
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
    std::int64_t added = 0;
  };
  void DropOldLocked(std::int64_t now) {
    std::erase_if(m_entries, [&](const auto& item) {
      return now - item.second.added >= m_lifetime || now < item.second.added;
    });
  }

  const std::int64_t m_lifetime;
  const std::size_t m_max;
  std::mutex m_mutex;
  std::map<std::string, Entry> m_entries; // by SHA-256 of the secret
};

} // namespace zav::server
