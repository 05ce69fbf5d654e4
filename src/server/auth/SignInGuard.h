#pragma once
// Slows password guessing: failed sign-ins count per user name and per client
// address, each with growing delays and a temporary lock (AttemptLimiter.h).
// A try that must wait is refused at once, without looking at the password,
// so waiting costs the server nothing and other users are not slowed.
//
// An address from which a user signed in successfully stays trusted for that
// user for a while: guesses from elsewhere cannot lock the user out there.
//
// An address over its limit keeps out only the names that failed from it
// (within the lock time): one guesser of one name must not lock out every
// user who shares the address. Only when many names failed from it (a guesser
// going through names) does it keep out every name but the trusted ones.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/auth/AttemptLimiter.h"

namespace zav::server {

struct SignInLimits {
  AttemptPolicy perUser{3, 2, 60, 10, 900, 900, 10000};
  AttemptPolicy perPeer{10, 1, 60, 50, 900, 900, 10000, true};
  // A name's failures from one address: any one of them keeps the name out
  // there while the address is over its limit.
  AttemptPolicy perPeerAndUser{0, 900, 900, 1000, 900, 900, 10000};
  // The names that failed from one address: from the tenth on, an address
  // over its limit keeps out the names that have not failed too.
  AttemptPolicy namesPerPeer{9, 900, 900, 10, 900, 900, 10000};
  std::int64_t trustSeconds = 30 * 86400;
  std::size_t maxTrusted = 10000;
};

class CSignInGuard {
 public:
  explicit CSignInGuard(SignInLimits limits = {})
      : m_limits(limits), m_users(limits.perUser), m_peers(limits.perPeer), m_pairs(limits.perPeerAndUser),
        m_names(limits.namesPerPeer) {}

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
  CAttemptLimiter m_pairs; // by PairKey
  CAttemptLimiter m_names; // by peer: its failing names
  std::mutex m_mutex;
  std::unordered_map<std::string, std::int64_t> m_trusted; // peer and user: last success
};

} // namespace zav::server
