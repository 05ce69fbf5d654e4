#pragma once
// A perceptual fingerprint of a picture: the difference hash. The picture is
// scaled to 9x8 grey cells; each of the 64 bits says whether a cell is
// brighter than its right-hand neighbour. Pictures that look alike (another
// size, another encoding, small changes) differ in few bits.
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

namespace zav::server {

// Pictures whose hashes differ in at most this many bits count as alike.
inline constexpr int kMaxPictureDistance = 10;

// The hash of a PNG, JPEG, GIF, BMP, TIFF or WEBP picture; none when it cannot be decoded.
std::optional<std::uint64_t> PictureHash(const std::vector<std::uint8_t>& bytes);

inline int PictureDistance(std::uint64_t a, std::uint64_t b) { return std::popcount(a ^ b); }

// The hash of each picture in turn, decoding a picture only when it differs
// from the one before (a store often holds one picture many times in a row).
class CPictureHasher {
 public:
  std::optional<std::uint64_t> operator()(const std::vector<std::uint8_t>& bytes);

 private:
  std::vector<std::uint8_t> m_lastBytes;
  std::optional<std::uint64_t> m_lastHash;
  bool m_any = false;
};

} // namespace zav::server
