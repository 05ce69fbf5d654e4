/*
 * Computes a 64-bit keyed hash: the key seeds four state words, whole 8-byte blocks are absorbed
 * in order, then a last block with the length, and four more rounds mix the state before it is
 * folded into one number.
 */
#include "middleware/trace/SipHash.h"

#include <bit>

namespace zav::trace {
namespace {

// Takes at most 8 bytes, lowest first, so the result does not depend on the machine's byte order;
// n = 0 gives 0.
std::uint64_t LoadLittle64(const std::uint8_t* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t(p[i]) << (8 * i);
  return v;
}

struct SipState {
  std::uint64_t v0, v1, v2, v3;
  void Round() {
    v0 += v1; v1 = std::rotl(v1, 13); v1 ^= v0; v0 = std::rotl(v0, 32);
    v2 += v3; v3 = std::rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = std::rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = std::rotl(v1, 17); v1 ^= v2; v2 = std::rotl(v2, 32);
  }
  void Absorb(std::uint64_t m) {
    v3 ^= m;
    Round();
    Round();
    v0 ^= m;
  }
};

}  // namespace

std::uint64_t SipHash24(const SipHashKey& key, std::span<const std::uint8_t> data) {
  const std::uint64_t k0 = LoadLittle64(key.data(), 8);
  const std::uint64_t k1 = LoadLittle64(key.data() + 8, 8);
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  const std::size_t whole = data.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) s.Absorb(LoadLittle64(data.data() + i, 8));
  // The tail has 0 to 7 bytes, so the length byte on top never overlaps it. With 4 bytes of data,
  // whole is 0 and the top byte is 4.
  const std::uint64_t last =
      (std::uint64_t(data.size() & 0xff) << 56) | LoadLittle64(data.data() + whole, data.size() - whole);
  s.Absorb(last);
  s.v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace zav::trace
