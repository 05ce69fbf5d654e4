#pragma once
// The access tokens of the demonstration identity provider and their check at
// the sign-in: JSON Web Tokens signed with HMAC-SHA-256 under a 32-byte key
// that the server makes at its first start (a file for its owner only), never
// a built-in one. A token lives ten minutes and signs in once; a token whose
// code was replayed is revoked. Thread-safe.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace zav::server {

class AccessTokenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TokenClaims {
  std::string issuer;
  std::string audience;
  std::string subject;          // the user's name in the user file
  std::string userName;         // preferred_username, the same name
  std::string identityProvider; // the hint the sign-on named ("" for none)
  std::string id;               // jti: what redeeming and revoking go by
  std::int64_t issuedAt = 0;
  std::int64_t expires = 0;
};

enum class TokenCheck { Valid, Expired, Invalid };

struct CheckedToken {
  TokenCheck result = TokenCheck::Invalid;
  TokenClaims claims; // filled for a valid or expired token only
};

class CAccessTokens {
 public:
  static constexpr std::int64_t kLifetimeSeconds = 600;
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kMaxTokenBytes = 4096;
  static constexpr std::size_t kMaxTracked = 20000; // redeemed and revoked ids kept until they expire

  // The key of the file, which is made with a fresh random key when missing.
  // Throws AccessTokenError for a file that is no regular file of ours, that
  // others may read or that holds no key of the right length.
  static std::unique_ptr<CAccessTokens> FromKeyFile(const std::string& path, std::string issuer, std::string audience);
  CAccessTokens(std::string key, std::string issuer, std::string audience);
  ~CAccessTokens();
  CAccessTokens(const CAccessTokens&) = delete;
  CAccessTokens& operator=(const CAccessTokens&) = delete;

  const std::string& Issuer() const { return m_issuer; }
  const std::string& Audience() const { return m_audience; }

  // Claims for a new token of the user, issued now, with a fresh id.
  TokenClaims NewClaims(const std::string& user, const std::string& identityProvider, std::int64_t now) const;
  // The signed token of the claims.
  std::string Sign(const TokenClaims& claims) const;
  // Signature (HS256 only), issuer, audience and lifetime; a clock set back
  // makes no token valid.
  CheckedToken Check(const std::string& token, std::int64_t now) const;

  // Whether the token's id was neither used nor revoked yet.
  bool Redeemable(const std::string& id);
  // Marks the token's id used by the session; false when it was used or
  // revoked before (a replayed token).
  bool Redeem(const TokenClaims& claims, std::uint32_t session, std::int64_t now);
  // Revokes the id; the session it signed in, when it was redeemed.
  std::optional<std::uint32_t> Revoke(const std::string& id, std::int64_t expires, std::int64_t now);

 private:
  struct Tracked {
    std::int64_t expires = 0;
    bool revoked = false;
    std::optional<std::uint32_t> session;
  };
  void DropExpiredLocked(std::int64_t now);

  std::string m_key;
  std::string m_issuer;
  std::string m_audience;
  std::mutex m_mutex;
  std::map<std::string, Tracked> m_tracked; // by token id
};

// base64url without padding, as tokens and PKCE use it.
std::string Base64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);
// The SHA-256 of the bytes (32 raw bytes).
std::string Sha256(std::string_view bytes);
// Equal texts, compared in time that depends on their length only.
bool SameSecret(std::string_view a, std::string_view b);

} // namespace zav::server
