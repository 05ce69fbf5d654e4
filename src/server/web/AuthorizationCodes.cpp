/*
 * Keeps issued codes in one map under one mutex, each entry going from pending to spent. Issue
 * adds a pending entry, Redeem spends it and NoteIssued then ties the resulting token to it. A
 * spent entry stays behind so that a second Redeem can name those tokens. Old entries have no
 * timer: they are dropped whenever Issue, Redeem or Pending is called.
 */
#include "server/web/AuthorizationCodes.h"

#include "server/auth/AccessTokens.h"
#include "server/auth/PasswordHash.h"

#include <algorithm>
#include <cctype>

namespace zav::server {

bool WellFormedVerifier(const std::string& verifier) {
  return verifier.size() >= 43 && verifier.size() <= 128 &&
         std::all_of(verifier.begin(), verifier.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
         });
}

std::string ChallengeOf(const std::string& verifier) { return Base64Url(Sha256(verifier)); }

void CAuthorizationCodes::DropOldLocked(std::int64_t now) {
  std::erase_if(m_codes, [now](const auto& item) {
    const Entry& e = item.second;
    // A spent code must outlast its tokens to be of use in a replay: a token ending 3600 seconds
    // after the code was issued keeps the entry for 3600 seconds, not 900.
    const std::int64_t keep = e.spent ? std::max(kRememberSeconds, e.tokensUntil - e.issued) : kLifetimeSeconds;
    // An entry from the future means the clock was set back; its age can no longer be told, so it
    // goes.
    return now - e.issued >= keep || now < e.issued;
  });
  while (m_codes.size() >= kMaxRemembered) {
    const auto oldest = std::min_element(m_codes.begin(), m_codes.end(),
                                         [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    m_codes.erase(oldest);
  }
}

std::string CAuthorizationCodes::Issue(const CodeGrant& grant, std::int64_t now) {
  const std::string code = RandomHex(32);
  std::lock_guard lock(m_mutex);
  DropOldLocked(now);
  std::vector<std::map<std::string, Entry>::iterator> pending, users;
  for (auto it = m_codes.begin(); it != m_codes.end(); ++it) {
    if (it->second.spent || it->second.grant.client != grant.client) continue;
    pending.push_back(it);
    if (it->second.grant.user == grant.user) users.push_back(it);
  }
  const auto older = [](const auto& a, const auto& b) { return a->second.order < b->second.order; };
  // One removal is enough, as one code is added below: a user at the limit replaces a code of
  // their own, and the client's total does not grow.
  if (users.size() >= kMaxPendingPerUser) m_codes.erase(*std::min_element(users.begin(), users.end(), older));
  else if (pending.size() >= kMaxPendingPerClient) m_codes.erase(*std::min_element(pending.begin(), pending.end(), older));
  m_codes[Sha256(code)] = Entry{grant, now, ++m_issued, false, {}, 0};
  return code;
}

CAuthorizationCodes::Outcome CAuthorizationCodes::Redeem(const CodeRedemption& r, std::int64_t now) {
  Outcome outcome;
  std::lock_guard lock(m_mutex);
  DropOldLocked(now);
  const auto it = m_codes.find(Sha256(r.code));
  if (it == m_codes.end()) return outcome;
  Entry& entry = it->second;
  if (entry.spent) {
    // A code spent by a failed attempt has no token noted, so it stays Refused.
    if (!entry.tokenIds.empty()) {
      outcome.kind = Outcome::Replayed;
      outcome.issuedIds = entry.tokenIds;
      outcome.issuedUntil = entry.tokensUntil;
    }
    return outcome;
  }
  // Marked before the bindings are compared, so a wrong verifier cannot be followed by another
  // guess.
  entry.spent = true;
  const bool bound = entry.grant.client == r.client && entry.grant.redirectUri == r.redirectUri &&
                     WellFormedVerifier(r.verifier) && SameSecret(ChallengeOf(r.verifier), entry.grant.challenge);
  if (!bound || now - entry.issued >= kLifetimeSeconds) return outcome;
  outcome.kind = Outcome::Granted;
  outcome.grant = entry.grant;
  return outcome;
}

void CAuthorizationCodes::NoteIssued(const std::string& code, const std::string& tokenId, std::int64_t expires) {
  std::lock_guard lock(m_mutex);
  const auto it = m_codes.find(Sha256(code));
  if (it == m_codes.end()) return;
  it->second.tokenIds.push_back(tokenId);
  it->second.tokensUntil = std::max(it->second.tokensUntil, expires);
}

std::size_t CAuthorizationCodes::Pending(const std::string& client, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  DropOldLocked(now);
  return static_cast<std::size_t>(std::count_if(m_codes.begin(), m_codes.end(), [&](const auto& item) {
    return !item.second.spent && item.second.grant.client == client;
  }));
}

} // namespace zav::server
