#pragma once
// The identity provider's authorisation codes: each single-use, alive for 60
// seconds and bound to the client, the redirect URI, the PKCE challenge and
// the user it was issued to. A client holds at most 50 pending codes and
// each user of it 5 (the oldest makes room: one user's sign-ins cannot push
// out everyone else's). A code presented a second time is a replay: the tokens
// it gave are handed back for revoking. Codes are kept by their SHA-256, so
// a lookup reveals nothing of a code through its timing. Thread-safe.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zav::server {

struct CodeGrant {
  std::string client;
  std::string redirectUri;
  std::string challenge; // S256 of the verifier, base64url
  std::string user;
  std::string identityProvider;
};

// The token request's side of the exchange.
struct CodeRedemption {
  std::string code;
  std::string client;
  std::string redirectUri;
  std::string verifier;
};

class CAuthorizationCodes {
 public:
  static constexpr std::int64_t kLifetimeSeconds = 60;
  static constexpr std::size_t kMaxPendingPerClient = 50;
  static constexpr std::size_t kMaxPendingPerUser = 5;
  // Redeemed codes are remembered this long, to tell a replay.
  static constexpr std::int64_t kRememberSeconds = 15 * 60;
  static constexpr std::size_t kMaxRemembered = 5000;

  std::string Issue(const CodeGrant& grant, std::int64_t now);

  struct Outcome {
    enum Kind { Granted, Refused, Replayed } kind = Refused;
    CodeGrant grant;                     // Granted: who and what for
    std::vector<std::string> issuedIds; // Replayed: the ids of the tokens the code gave
    std::int64_t issuedUntil = 0;        // Replayed: when those expire at the latest
  };
  // The grant when every binding holds; the code is spent by any attempt
  // that finds it, right or wrong.
  Outcome Redeem(const CodeRedemption& redemption, std::int64_t now);
  // Ties the token given for a granted code to it (for a later replay).
  void NoteIssued(const std::string& code, const std::string& tokenId, std::int64_t expires);

  std::size_t Pending(const std::string& client, std::int64_t now);

 private:
  struct Entry {
    CodeGrant grant;
    std::int64_t issued = 0;
    std::uint64_t order = 0; // which came first among those of the same second
    bool spent = false;
    std::vector<std::string> tokenIds;
    std::int64_t tokensUntil = 0;
  };
  void DropOldLocked(std::int64_t now);

  std::mutex m_mutex;
  std::map<std::string, Entry> m_codes; // by SHA-256 of the code
  std::uint64_t m_issued = 0;
};

// Whether the verifier is one PKCE allows: 43 to 128 of "A-Z a-z 0-9 - . _ ~".
bool WellFormedVerifier(const std::string& verifier);
// The S256 challenge of a verifier.
std::string ChallengeOf(const std::string& verifier);

} // namespace zav::server
