#pragma once
// Picture bytes looked at before the image library decodes them, where its
// decoders misbehave on hostile input: a PNG chunk that claims far more bytes
// than the picture has makes the PNG decoder allocate what it claims (up to
// 2 GB) first, and the BMP decoder loses a copy of its image info on each
// palette picture with a pixel past its colour table or a broken run.
#include <cstddef>
#include <optional>
#include <utility>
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

private:
  const BYTE* m_data = nullptr;
  std::size_t m_size = 0;
  std::vector<BYTE> m_copy;
};

// True when every PNG chunk up to the end chunk lies within the bytes.
ZAV_EXPORT bool PngChunksWithinBytes(const BYTE* data, std::size_t size);

// A BMP as the BMP decoder is to read it: a palette picture (plain or run
// length coded) turned into a 24-bit one, each pixel whose index lies past
// the colour table black; nullopt for a header of an odd size, pixels that
// would start inside the headers or outside the bytes, pixels cut short, or
// a JPEG or PNG inside.
ZAV_EXPORT std::optional<CPreparedRaster> PrepareBmp(const BYTE* data, std::size_t size);

// What the named decoder ("PNG", "BMP", ...) is to read; nullopt when the
// bytes are refused before decoding.
ZAV_EXPORT std::optional<CPreparedRaster> PrepareForDecoder(const char* format, const BYTE* data, std::size_t size);

} // namespace zav::magick
