#include "utility/RasterPrecheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zav::magick {
namespace {

std::uint32_t BigEndian32(const BYTE* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t LittleEndian32(const BYTE* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t LittleEndian16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void PutLittleEndian32(BYTE* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

constexpr std::size_t kPngSignature = 8;
constexpr std::size_t kChunkFrame = 12; // length, type, CRC
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40; // the smallest header with a colour count
constexpr std::size_t kColourEntry = 4;

} // namespace

bool PngChunksWithinBytes(const BYTE* data, std::size_t size) {
  if (data == nullptr || size < kPngSignature) return false;
  std::size_t pos = kPngSignature;
  // A header cut short ends the walk: the decoder refuses it without
  // allocating anything it names.
  while (size - pos >= 8) {
    const std::uint32_t length = BigEndian32(data + pos);
    if (size - pos < kChunkFrame || length > size - pos - kChunkFrame) return false;
    if (std::string_view(reinterpret_cast<const char*>(data + pos + 4), 4) == "IEND") return true;
    pos += kChunkFrame + length;
  }
  return true;
}

bool BmpPixelsFollowHeaders(const BYTE* data, std::size_t size) {
  if (data == nullptr || size < kFileHeader + 4) return false;
  return LittleEndian32(data + 10) >= kFileHeader + LittleEndian32(data + kFileHeader);
}

std::optional<std::vector<BYTE>> BmpWithFullColourTable(const BYTE* data, std::size_t size) {
  if (data == nullptr || size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const std::uint32_t headerSize = LittleEndian32(data + kFileHeader);
  // The core header of the oldest BMPs has no colour count: its table is
  // always full.
  if (headerSize < kInfoHeader || headerSize > size - kFileHeader) return std::nullopt;
  const unsigned bits = LittleEndian16(data + kFileHeader + 14);
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return std::nullopt;
  const std::uint32_t full = 1u << bits;
  const std::uint32_t used = LittleEndian32(data + kFileHeader + 32);
  if (used == 0 || used >= full) return std::nullopt;
  const std::size_t tableStart = kFileHeader + headerSize;
  const std::uint32_t pixelStart = LittleEndian32(data + 10);
  // A table or pixels outside the bytes: left to the decoder, which refuses them.
  if (tableStart + std::size_t{used} * kColourEntry > size || pixelStart < tableStart || pixelStart > size)
    return std::nullopt;
  std::vector<BYTE> repaired(tableStart + std::size_t{full} * kColourEntry + (size - pixelStart), 0);
  std::memcpy(repaired.data(), data, tableStart);
  std::memcpy(repaired.data() + tableStart, data + tableStart, std::size_t{used} * kColourEntry);
  std::memcpy(repaired.data() + tableStart + std::size_t{full} * kColourEntry, data + pixelStart, size - pixelStart);
  PutLittleEndian32(repaired.data() + 2, static_cast<std::uint32_t>(repaired.size()));
  PutLittleEndian32(repaired.data() + 10, static_cast<std::uint32_t>(tableStart + std::size_t{full} * kColourEntry));
  PutLittleEndian32(repaired.data() + kFileHeader + 32, 0); // 0: the full table
  return repaired;
}

std::optional<CPreparedRaster> PrepareForDecoder(const char* format, const BYTE* data, std::size_t size) {
  const std::string_view name = format ? format : "";
  if (name == "PNG" && !PngChunksWithinBytes(data, size)) return std::nullopt;
  if (name == "BMP") {
    if (!BmpPixelsFollowHeaders(data, size)) return std::nullopt;
    if (std::optional<std::vector<BYTE>> repaired = BmpWithFullColourTable(data, size))
      return CPreparedRaster(std::move(*repaired));
  }
  return CPreparedRaster(data, size);
}

} // namespace zav::magick
