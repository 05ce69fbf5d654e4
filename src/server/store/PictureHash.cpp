#include "server/store/PictureHash.h"

#include "utility/MagickCodec.h"

namespace zav::server {

std::optional<std::uint64_t> PictureHash(const std::vector<std::uint8_t>& bytes) {
  constexpr unsigned kColumns = 9;
  constexpr unsigned kRows = 8;
  std::vector<BYTE> grey;
  if (!zav::magick::DecodeToGrey(bytes.data(), bytes.size(), kColumns, kRows, grey)) return std::nullopt;
  std::uint64_t hash = 0;
  for (unsigned row = 0; row < kRows; ++row)
    for (unsigned column = 0; column + 1 < kColumns; ++column) {
      const std::size_t at = std::size_t{row} * kColumns + column;
      hash = (hash << 1) | (grey[at] > grey[at + 1] ? 1u : 0u);
    }
  return hash;
}

std::optional<std::uint64_t> CPictureHasher::operator()(const std::vector<std::uint8_t>& bytes) {
  if (m_any && bytes == m_lastBytes) return m_lastHash;
  m_lastHash = PictureHash(bytes);
  m_lastBytes = bytes;
  m_any = true;
  return m_lastHash;
}

} // namespace zav::server
