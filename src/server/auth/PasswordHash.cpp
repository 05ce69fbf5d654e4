/*
 * Turns passwords into a one-line text form and checks them against it later. HashPassword draws a
 * fresh salt, and VerifyPassword reads salt and iteration count back from the text, so both run
 * the same Derive and equal passwords give equal bytes. ReadStored is the one parser, shared by
 * VerifyPassword and HashIterations: a text that HashIterations reports as 0 cannot verify either.
 */
#include "server/auth/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace zav::server {
namespace {

constexpr int kHashBytes = 32;
constexpr int kSaltBytes = 16;
// ReadStored refuses a larger count, because the time of a derivation grows with it and a single
// stored line could hold up a sign-in.
constexpr int kMaxIterations = 10000000;

std::string ToHex(const unsigned char* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < n; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

// Appends to `bytes`, so callers pass an empty vector; after false it may still hold the pairs
// read before the bad one. Upper-case digits are refused.
bool FromHex(const std::string& hex, std::vector<unsigned char>& bytes) {
  if (hex.size() % 2) return false;
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = value(hex[i]);
    const int lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations) {
  std::vector<unsigned char> hash(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), kHashBytes, hash.data()) != 1)
    throw std::runtime_error("password hashing failed");
  return hash;
}

} // namespace

std::string RandomHex(int bytes) {
  std::vector<unsigned char> random(static_cast<size_t>(bytes));
  if (RAND_bytes(random.data(), bytes) != 1) throw std::runtime_error("no random numbers from OpenSSL");
  return ToHex(random.data(), random.size());
}

std::string HashPassword(const std::string& password, int iterations) {
  std::vector<unsigned char> salt;
  FromHex(RandomHex(kSaltBytes), salt);
  const auto hash = Derive(password, salt, iterations);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + ToHex(salt.data(), salt.size()) + "$" +
         ToHex(hash.data(), hash.size());
}

namespace {

struct StoredHash {
  int iterations = 0;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> hash;
};

std::optional<StoredHash> ReadStored(const std::string& stored) {
  const std::string prefix = "pbkdf2-sha256$";
  if (stored.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const size_t a = stored.find('$', prefix.size());
  // In "pbkdf2-sha256$100000$ab$cd" the prefix takes 14 characters, so a is 20 and b is 23. A
  // missing first '$' carries npos over to b, and the one test below covers both.
  const size_t b = a == std::string::npos ? a : stored.find('$', a + 1);
  if (b == std::string::npos) return std::nullopt;
  StoredHash parsed;
  // std::stoi throws when there is no number or it does not fit an int.
  try {
    parsed.iterations = std::stoi(stored.substr(prefix.size(), a - prefix.size()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // The hash must have exactly kHashBytes bytes, because VerifyPassword compares that many without
  // looking at the size again.
  if (parsed.iterations < 1 || parsed.iterations > kMaxIterations || !FromHex(stored.substr(a + 1, b - a - 1), parsed.salt) ||
      !FromHex(stored.substr(b + 1), parsed.hash) || parsed.hash.size() != kHashBytes)
    return std::nullopt;
  return parsed;
}

} // namespace

int HashIterations(const std::string& stored) {
  const auto parsed = ReadStored(stored);
  return parsed ? parsed->iterations : 0;
}

bool VerifyPassword(const std::string& password, const std::string& stored) {
  const auto parsed = ReadStored(stored);
  if (!parsed) return false;
  const auto hash = Derive(password, parsed->salt, parsed->iterations);
  return CRYPTO_memcmp(hash.data(), parsed->hash.data(), kHashBytes) == 0;
}

} // namespace zav::server
