#pragma once
// Salted password hashes (PBKDF2-HMAC-SHA256 from OpenSSL) in the text form
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
#include <string>

namespace zav::server {

inline constexpr int kDefaultHashIterations = 100000;
// Fewer iterations than this make a hash cheap to attack when the file leaks.
inline constexpr int kMinSafeHashIterations = 50000;

// Throws std::runtime_error when OpenSSL cannot provide randomness.
std::string HashPassword(const std::string& password, int iterations = kDefaultHashIterations);
// Constant-time comparison; false for a malformed stored form.
bool VerifyPassword(const std::string& password, const std::string& stored);
// The iteration count of a stored hash; 0 when the form is not one of ours.
int HashIterations(const std::string& stored);
// Random bytes from OpenSSL as lower-case hex; throws std::runtime_error.
std::string RandomHex(int bytes);

} // namespace zav::server
