#pragma once
// Slows password guessing: failed sign-ins count per user name and per client
// address, each with growing delays and a temporary lock (AttemptLimiter.h).
// A try that must wait is refused at once, without looking at the password,
// so waiting costs the server nothing and other users are not slowed.
//
// An address from which a user signed in successfully stays trusted for that
// user for a while: guesses from elsewhere cannot lock the user out there.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/auth/AttemptLimiter.h"

namespace zav::server {

struct SignInLimits {
  AttemptPolicy perUser{3, 2, 60, 10, 900, 900, 10000};
  AttemptPolicy perPeer{10, 1, 60, 50, 900, 900, 10000, true};
  std::int64_t trustSeconds = 30 * 86400;
  std::size_t maxTrusted = 10000;
};

class CSignInGuard {
 public:
  explicit CSignInGuard(SignInLimits limits = {})
      : m_limits(limits), m_users(limits.perUser), m_peers(limits.perPeer) {}

  // 0: the try may go ahead and counts as failed until Succeeded; else the
  // seconds it must still wait.
  std::int64_t Admit(const std::string& user, const std::string& peer, std::int64_t now);
  void Succeeded(const std::string& user, const std::string& peer, std::int64_t now);

 private:
  static std::string UserKey(const std::string& user) { return user.substr(0, 256); }
  static std::string PairKey(const std::string& user, const std::string& peer) {
    return peer + '\n' + UserKey(user);
  }
  bool Trusted(const std::string& user, const std::string& peer, std::int64_t now);

  SignInLimits m_limits;
  CAttemptLimiter m_users;
  CAttemptLimiter m_peers;
  std::mutex m_mutex;
  std::unordered_map<std::string, std::int64_t> m_trusted; // peer and user: last success
};

} // namespace zav::server
