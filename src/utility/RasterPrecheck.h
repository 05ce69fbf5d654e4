#pragma once
// Picture bytes looked at before the image library decodes them, where its
// decoders misbehave on hostile input: a PNG chunk that claims far more bytes
// than the picture has makes the PNG decoder allocate what it claims (up to
// 2 GB) first, and a BMP pixel that points past a short colour table makes
// the BMP decoder refuse the picture and lose a copy of its image info each
// time.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/WinTypes.h"

namespace zav::magick {

// The bytes a decoder is given: the caller's own, or a repaired copy.
class CPreparedRaster {
public:
  CPreparedRaster(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}
  explicit CPreparedRaster(std::vector<BYTE> copy) : m_copy(std::move(copy)) {}
  const BYTE* Data() const { return m_copy.empty() ? m_data : m_copy.data(); }
  std::size_t Size() const { return m_copy.empty() ? m_size : m_copy.size(); }
  bool Repaired() const { return !m_copy.empty(); }

private:
  const BYTE* m_data = nullptr;
  std::size_t m_size = 0;
  std::vector<BYTE> m_copy;
};

// True when every PNG chunk up to the end chunk lies within the bytes.
ZAV_EXPORT bool PngChunksWithinBytes(const BYTE* data, std::size_t size);

// False when a BMP's pixels would start inside its own headers (which the
// decoder mostly refuses, and otherwise reads as pixels).
ZAV_EXPORT bool BmpPixelsFollowHeaders(const BYTE* data, std::size_t size);

// A palette BMP whose colour table is shorter than its pixel depth allows,
// with the table filled up to the full size (the colours it lacks black), so
// that every index has a colour; nullopt when the BMP needs no repair.
ZAV_EXPORT std::optional<std::vector<BYTE>> BmpWithFullColourTable(const BYTE* data, std::size_t size);

// What the named decoder ("PNG", "BMP", ...) is to read; nullopt when the
// bytes are refused before decoding.
ZAV_EXPORT std::optional<CPreparedRaster> PrepareForDecoder(const char* format, const BYTE* data, std::size_t size);

} // namespace zav::magick
