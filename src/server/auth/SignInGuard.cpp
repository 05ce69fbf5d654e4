#include "server/auth/SignInGuard.h"

#include <algorithm>

namespace zav::server {

bool CSignInGuard::Trusted(const std::string& user, const std::string& peer, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  const auto it = m_trusted.find(PairKey(user, peer));
  return it != m_trusted.end() && now - it->second < m_limits.trustSeconds;
}

std::int64_t CSignInGuard::Admit(const std::string& user, const std::string& peer, std::int64_t now) {
  const std::string pair = PairKey(user, peer);
  const bool trusted = Trusted(user, peer, now);
  // Over its limit, the address keeps out the names that failed from it, and
  // every untrusted name once many names failed from it.
  if (const std::int64_t wait = m_peers.Admit(peer, now).wait;
      wait && (m_pairs.Wait(pair, now) || (!trusted && m_names.Wait(peer, now))))
    return wait;
  if (const std::int64_t wait = trusted ? 0 : m_users.Admit(UserKey(user), now).wait) {
    m_peers.Succeeded(peer); // nothing was tried: the address's count stays as it was
    return wait;
  }
  // Counted as failed until it succeeds, like the address's try.
  if (m_pairs.Fail(pair, now).failures == 1) m_names.Fail(peer, now);
  return 0;
}

void CSignInGuard::Succeeded(const std::string& user, const std::string& peer, std::int64_t now) {
  m_peers.Succeeded(peer);
  const std::string pair = PairKey(user, peer);
  // A name that had failed from the address before stays among its failing names.
  if (m_pairs.Check(pair, now).failures == 1) m_names.Succeeded(peer);
  m_pairs.Forget(pair);
  // From a trusted address nothing was counted for the user, and guesses
  // made elsewhere are not forgiven.
  if (!Trusted(user, peer, now)) m_users.Forget(UserKey(user));
  std::lock_guard lock(m_mutex);
  if (m_trusted.size() >= m_limits.maxTrusted && !m_trusted.count(PairKey(user, peer))) {
    std::erase_if(m_trusted, [&](const auto& item) { return now - item.second >= m_limits.trustSeconds; });
    if (m_trusted.size() >= m_limits.maxTrusted)
      m_trusted.erase(std::min_element(m_trusted.begin(), m_trusted.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; }));
  }
  m_trusted[PairKey(user, peer)] = now;
}

} // namespace zav::server
