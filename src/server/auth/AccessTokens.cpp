/*
 * Makes, signs and checks tokens, and remembers in memory which ids were used or revoked.
 * FromKeyFile reads or creates the key; a token then goes from NewClaims through Sign to the
 * client and comes back through Check. Check judges the text and the clock but does not look at
 * the tracked ids, so a sign-in must also call Redeem, which takes an id once. The key, issuer and
 * audience stay unchanged after construction and need no lock; the tracked ids are guarded by
 * m_mutex.
 */
#include "server/auth/AccessTokens.h"

#include "server/auth/PasswordHash.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace zav::server {
namespace {

// A character's position is its six-bit value, so the order must not change.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A descriptor closed when it goes.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The checks use the open descriptor and not the path, so the file checked is the file read, even
// if the path is replaced meanwhile.
std::string ReadKey(const std::string& path, int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    throw AccessTokenError("the key file " + path + " is no regular file");
  if (info.st_uid != ::geteuid()) throw AccessTokenError("the key file " + path + " belongs to another user");
  // Any right for group or others is refused: 0640 & 077 leaves 040, while 0600 and 0400 leave 0.
  if (info.st_mode & 077)
    throw AccessTokenError("the key file " + path + " may be read by others; make it readable by its owner only (chmod 600)");
  // The size must match exactly; a key saved with a line break at its end has 33 bytes and is
  // refused.
  if (info.st_size != static_cast<off_t>(CAccessTokens::kKeyBytes))
    throw AccessTokenError("the key file " + path + " holds no key of " + std::to_string(CAccessTokens::kKeyBytes) +
                           " bytes");
  std::string key(CAccessTokens::kKeyBytes, '\0');
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the file became shorter after the size check; without this the loop
    // would never end.
    if (n <= 0) throw AccessTokenError("cannot read the key file " + path);
    got += static_cast<std::size_t>(n);
  }
  return key;
}

// Returns "" when the file cannot be created, which FromKeyFile answers with another try at
// reading; later failures throw.
std::string MakeKey(const std::string& path) {
  std::string key(CAccessTokens::kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1)
    throw AccessTokenError("no random numbers for the key of " + path);
  // O_EXCL lets just one of several starting servers create the file, and the mode applies from
  // its creation, so at no time can others read it.
  FileDescriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
  if (file.fd < 0) return {};
  std::size_t written = 0;
  while (written < key.size()) {
    const ssize_t n = ::write(file.fd, key.data() + written, key.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // The partial file is removed, since a later start would refuse it for its size.
    if (n <= 0) {
      ::unlink(path.c_str());
      throw AccessTokenError("cannot write the key file " + path + ": " + std::strerror(errno));
    }
    written += static_cast<std::size_t>(n);
  }
  // The key's bytes are flushed to disk before any token is signed with it.
  if (::fsync(file.fd) != 0) {
    ::unlink(path.c_str());
    throw AccessTokenError("cannot write the key file " + path + ": " + std::strerror(errno));
  }
  return key;
}

std::string Hmac(const std::string& key, std::string_view data) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), mac, &size))
    throw AccessTokenError("cannot sign a token");
  return std::string(reinterpret_cast<const char*>(mac), size);
}

// Sign and Check share this one text, because Check compares the encoded header byte for byte; a
// changed member order would be another header.
const std::string& Header() {
  static const std::string header = Base64Url(R"({"alg":"HS256","typ":"JWT"})");
  return header;
}

// A text member, "" when it is missing or no text.
std::string TextOf(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Unlike TextOf it keeps a missing number apart from 0; a fraction or a number written as text
// counts as missing.
std::optional<std::int64_t> NumberOf(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

} // namespace

// Bytes enter the buffer on the right and leave in groups of six; the low "bits" bits are those
// still to be written. "M" is 01001101: 010011 gives "T", the remaining 01 is filled up to 010000
// and gives "Q", so the result is "TQ". A 32-byte signature becomes 43 characters.
std::string Base64Url(std::string_view bytes) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : bytes) {
    buffer = (buffer << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(buffer >> bits) & 63];
    }
  }
  if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 63];
  return out;
}

// The reverse of Base64Url: "TQ" gives "M" again, while "TR" differs just in its spare bits and is
// refused. Otherwise one signature could be written in several ways.
std::optional<std::string> FromBase64Url(std::string_view text) {
  // One character beyond a group of four carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const char* at = std::strchr(kAlphabet, c);
    // strchr also finds the terminating null of the alphabet, so a null byte in the text would
    // pass as the value 64.
    if (!at || c == '\0') return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(at - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 255);
    }
  }
  // Left-over bits must be zero: one text for one byte string.
  if (buffer & ((1u << bits) - 1)) return std::nullopt;
  return out;
}

std::string Sha256(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool SameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::unique_ptr<CAccessTokens> CAccessTokens::FromKeyFile(const std::string& path, std::string issuer,
                                                          std::string audience) {
  std::string key;
  // The second round is for two servers starting together: both find no file, one creates it, the
  // other gets "" from MakeKey and reads the file in its next round.
  for (int attempt = 0; attempt < 2 && key.empty(); ++attempt) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd >= 0) key = ReadKey(path, file.fd);
    else if (errno == ENOENT) key = MakeKey(path); // "" when another start made it first: read then
    else throw AccessTokenError("cannot open the key file " + path + ": " + std::strerror(errno));
  }
  if (key.empty()) throw AccessTokenError("cannot make the key file " + path);
  auto tokens = std::make_unique<CAccessTokens>(std::move(key), std::move(issuer), std::move(audience));
  return tokens;
}

CAccessTokens::CAccessTokens(std::string key, std::string issuer, std::string audience)
    : m_key(std::move(key)), m_issuer(std::move(issuer)), m_audience(std::move(audience)) {
  if (m_key.size() != kKeyBytes) throw AccessTokenError("a token key has " + std::to_string(kKeyBytes) + " bytes");
}

// OPENSSL_cleanse is used because a plain memset just before the memory is released may be
// optimized away.
CAccessTokens::~CAccessTokens() { OPENSSL_cleanse(m_key.data(), m_key.size()); }

TokenClaims CAccessTokens::NewClaims(const std::string& user, const std::string& identityProvider,
                                     std::int64_t now) const {
  TokenClaims claims;
  claims.issuer = m_issuer;
  claims.audience = m_audience;
  claims.subject = user;
  claims.userName = user;
  claims.identityProvider = identityProvider;
  claims.id = RandomHex(16);
  claims.issuedAt = now;
  claims.expires = now + kLifetimeSeconds;
  return claims;
}

std::string CAccessTokens::Sign(const TokenClaims& claims) const {
  nlohmann::json payload = {{"iss", claims.issuer},   {"aud", claims.audience},
                            {"sub", claims.subject},  {"preferred_username", claims.userName},
                            {"jti", claims.id},       {"iat", claims.issuedAt},
                            {"exp", claims.expires}};
  // Left out when empty; Check reads the missing member as "" again.
  if (!claims.identityProvider.empty()) payload["identity_provider"] = claims.identityProvider;
  // The signature covers the encoded text, so Check can verify the characters it received without
  // building the JSON anew.
  const std::string signedPart = Header() + "." + Base64Url(payload.dump());
  return signedPart + "." + Base64Url(Hmac(m_key, signedPart));
}

CheckedToken CAccessTokens::Check(const std::string& token, std::int64_t now) const {
  CheckedToken checked;
  if (token.size() > kMaxTokenBytes) return checked;
  const std::size_t first = token.find('.');
  // A token has exactly two dots. Without a first dot, npos is passed on, and the next line
  // refuses both cases.
  const std::size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) return checked;
  // The header must be ours exactly: no other algorithm (or none) is taken.
  if (!SameSecret(std::string_view(token).substr(0, first), Header())) return checked;
  const auto signature = FromBase64Url(std::string_view(token).substr(second + 1));
  // The signature is verified before the payload is decoded, so the JSON parser sees just text
  // signed with this key.
  if (!signature || !SameSecret(*signature, Hmac(m_key, std::string_view(token).substr(0, second)))) return checked;
  const auto payloadText = FromBase64Url(std::string_view(token).substr(first + 1, second - first - 1));
  if (!payloadText) return checked;
  // With exceptions turned off, broken JSON gives a discarded value, which is no object and is
  // refused below.
  const nlohmann::json payload = nlohmann::json::parse(*payloadText, nullptr, false);
  if (!payload.is_object()) return checked;
  TokenClaims claims;
  claims.issuer = TextOf(payload, "iss");
  claims.audience = TextOf(payload, "aud");
  claims.subject = TextOf(payload, "sub");
  claims.userName = TextOf(payload, "preferred_username");
  claims.identityProvider = TextOf(payload, "identity_provider");
  claims.id = TextOf(payload, "jti");
  const auto issued = NumberOf(payload, "iat");
  const auto expires = NumberOf(payload, "exp");
  if (!issued || !expires || claims.issuer != m_issuer || claims.audience != m_audience || claims.subject.empty() ||
      claims.id.empty())
    return checked;
  claims.issuedAt = *issued;
  claims.expires = *expires;
  // From here on the claims are handed out, for an expired token too; the earlier returns leave
  // them empty and the result Invalid.
  checked.claims = claims;
  // A token issued at 1000 that expires at 1600 is valid from 940 to 1599; the 60 seconds allow
  // for clocks that differ. One signed for longer than the lifetime counts as expired at any time.
  const bool expired = now >= claims.expires || now < claims.issuedAt - 60 || claims.expires - claims.issuedAt > kLifetimeSeconds;
  checked.result = expired ? TokenCheck::Expired : TokenCheck::Valid;
  return checked;
}

// The caller holds m_mutex. An id goes at the second from which Check calls its token expired.
// Afterwards there is room for one more entry within kMaxTracked.
void CAccessTokens::DropExpiredLocked(std::int64_t now) {
  std::erase_if(m_tracked, [now](const auto& item) { return item.second.expires <= now; });
  // Past the bound the ones that expire first go: they are the least useful to a replay.
  while (m_tracked.size() >= kMaxTracked) {
    const auto soonest = std::min_element(m_tracked.begin(), m_tracked.end(),
                                          [](const auto& a, const auto& b) { return a.second.expires < b.second.expires; });
    m_tracked.erase(soonest);
  }
}

// The answer may be outdated at once; Redeem alone decides.
bool CAccessTokens::Redeemable(const std::string& id) {
  std::lock_guard lock(m_mutex);
  return !m_tracked.count(id);
}

bool CAccessTokens::Redeem(const TokenClaims& claims, std::uint32_t session, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  // Looking up and inserting happen under one lock, so of two simultaneous calls with the same id
  // one gets true. The expiry is not tested here; that is up to Check.
  if (m_tracked.count(claims.id)) return false;
  DropExpiredLocked(now);
  m_tracked[claims.id] = Tracked{claims.expires, false, session};
  return true;
}

std::optional<std::uint32_t> CAccessTokens::Revoke(const std::string& id, std::int64_t expires, std::int64_t now) {
  std::lock_guard lock(m_mutex);
  const auto it = m_tracked.find(id);
  if (it != m_tracked.end()) {
    // The entry keeps its expiry and session, so revoking again names the same session.
    it->second.revoked = true;
    return it->second.session;
  }
  DropExpiredLocked(now);
  // An id not seen yet is recorded as well, which makes a later Redeem of it fail.
  m_tracked[id] = Tracked{expires, true, std::nullopt};
  return std::nullopt;
}

} // namespace zav::server
