#include "utility/RasterPrecheck.h"

#include "utility/MagickCodec.h"

#include <algorithm>
#include <array>
#include <cstdlib>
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
constexpr std::size_t kCoreHeader = 12;
constexpr std::size_t kInfoHeader = 40;
constexpr std::uint32_t kHeaderSizes[] = {12, 40, 52, 56, 64, 108, 124};
constexpr std::size_t kColourEntry = 4;
constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kJpegInside = 4, kPngInside = 5;

// A palette picture's pixels as a 24-bit BMP (rows bottom up).
struct CPaletteImage {
  unsigned bits = 8;
  std::uint32_t rle = 0;
  std::size_t width = 0, height = 0;
  bool topDown = false;
  std::array<std::array<BYTE, 3>, 256> table{}; // blue, green, red; black where absent

  std::optional<CPreparedRaster> ToBmp24(const BYTE* pixels, std::size_t size) const {
    const std::size_t stride = (width * 3 + 3) & ~std::size_t{3};
    const std::size_t offset = kFileHeader + kInfoHeader;
    std::vector<BYTE> bmp(offset + stride * height, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLittleEndian32(bmp.data() + 2, static_cast<std::uint32_t>(bmp.size()));
    PutLittleEndian32(bmp.data() + 10, static_cast<std::uint32_t>(offset));
    BYTE* info = bmp.data() + kFileHeader;
    PutLittleEndian32(info, kInfoHeader);
    PutLittleEndian32(info + 4, static_cast<std::uint32_t>(width));
    PutLittleEndian32(info + 8, static_cast<std::uint32_t>(height));
    info[12] = 1;
    info[14] = 24;
    PutLittleEndian32(info + 20, static_cast<std::uint32_t>(stride * height));
    // Row `stored` of the file (in the file's order) at column x.
    auto put = [&](std::size_t stored, std::size_t x, unsigned index) {
      if (stored >= height || x >= width) return;
      const std::size_t row = topDown ? height - 1 - stored : stored;
      std::memcpy(bmp.data() + offset + row * stride + x * 3, table[index & 0xff].data(), 3);
    };
    if (rle == 0) {
      const std::size_t sourceStride = (width * bits + 31) / 32 * 4;
      if (size / sourceStride < height) return std::nullopt; // pixels cut short
      for (std::size_t stored = 0; stored < height; ++stored) {
        const BYTE* row = pixels + stored * sourceStride;
        for (std::size_t x = 0; x < width; ++x) {
          const std::size_t bit = x * bits;
          const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
          put(stored, x, (row[bit / 8] >> shift) & ((1u << bits) - 1));
        }
      }
    } else {
      DecodeRunLength(pixels, size, put);
    }
    return CPreparedRaster(std::move(bmp));
  }

  // Runs of one index, escapes (end of row, end of picture, a jump) and
  // literal stretches; what lies outside the picture is dropped, and a
  // stretch cut short by the end of the bytes ends the picture there.
  template <typename Put> void DecodeRunLength(const BYTE* p, std::size_t size, Put& put) const {
    const bool four = rle == kRle4;
    auto nibbleOrByte = [&](BYTE value, std::size_t i) -> unsigned {
      return four ? (i % 2 == 0 ? value >> 4 : value & 0x0f) : value;
    };
    std::size_t x = 0, y = 0, pos = 0;
    while (size - pos >= 2 && y < height) {
      const BYTE count = p[pos], value = p[pos + 1];
      pos += 2;
      if (count > 0) {
        for (std::size_t i = 0; i < count && x < width; ++i) put(y, x++, nibbleOrByte(value, i));
      } else if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        return;
      } else if (value == 2) {
        if (size - pos < 2) return;
        x += p[pos];
        y += p[pos + 1];
        pos += 2;
      } else {
        const std::size_t bytes = four ? (value + 1u) / 2 : value;
        if (size - pos < bytes) return;
        for (std::size_t i = 0; i < value; ++i) {
          const BYTE source = p[pos + (four ? i / 2 : i)];
          put(y, x++, four ? (i % 2 == 0 ? source >> 4 : source & 0x0f) : source);
        }
        pos = std::min(size, pos + bytes + bytes % 2); // stretches are padded to whole words
      }
    }
  }
};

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

std::optional<CPreparedRaster> PrepareBmp(const BYTE* data, std::size_t size) {
  if (data == nullptr || size < kFileHeader + kCoreHeader || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const std::uint32_t headerSize = LittleEndian32(data + kFileHeader);
  // Only the headers the desktop's own writers make; the library's readings
  // of the odd sizes between them differ from one field to the next.
  if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), headerSize) == std::end(kHeaderSizes) ||
      headerSize > size - kFileHeader)
    return std::nullopt;
  const bool core = headerSize == kCoreHeader;
  const BYTE* header = data + kFileHeader;
  const unsigned bits = LittleEndian16(header + (core ? 10 : 14));
  const std::uint32_t compression = core ? 0 : LittleEndian32(header + 16);
  // Pictures with a JPEG or PNG inside are printers' business, not a display's.
  if (compression == kJpegInside || compression == kPngInside) return std::nullopt;
  const std::size_t tableStart = kFileHeader + headerSize;
  const std::uint32_t pixelStart = LittleEndian32(data + 10);
  if (pixelStart < tableStart || pixelStart > size) return std::nullopt;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return CPreparedRaster(data, size);
  if (compression != 0 && compression != kRle8 && compression != kRle4) return std::nullopt;

  // A palette picture, plain or run-length coded, is turned into a 24-bit one
  // here: every pixel whose index lies past the table is black, and the
  // library's palette and run-length readers, which lose memory on such
  // pictures, are never used.
  const std::uint32_t full = 1u << bits;
  const std::size_t entrySize = core ? 3 : kColourEntry;
  std::uint32_t declared = core ? full : LittleEndian32(header + 32);
  if (declared == 0 || declared > full) declared = full;
  CPaletteImage image;
  image.bits = bits;
  image.rle = compression;
  const std::int64_t width = core ? LittleEndian16(header + 4) : static_cast<std::int32_t>(LittleEndian32(header + 4));
  const std::int64_t height = core ? LittleEndian16(header + 6) : static_cast<std::int32_t>(LittleEndian32(header + 8));
  if (width <= 0 || height == 0 || width > kMaxWidth || std::abs(height) > kMaxHeight ||
      static_cast<unsigned long long>(width * std::abs(height)) > kMaxArea)
    return std::nullopt;
  image.width = static_cast<std::size_t>(width);
  image.height = static_cast<std::size_t>(std::abs(height));
  image.topDown = height < 0;
  const std::size_t present = std::min<std::size_t>(declared, (pixelStart - tableStart) / entrySize);
  for (std::size_t i = 0; i < present; ++i) std::memcpy(image.table[i].data(), data + tableStart + i * entrySize, 3);
  return image.ToBmp24(data + pixelStart, size - pixelStart);
}

std::optional<CPreparedRaster> PrepareForDecoder(const char* format, const BYTE* data, std::size_t size) {
  const std::string_view name = format ? format : "";
  if (name == "PNG" && !PngChunksWithinBytes(data, size)) return std::nullopt;
  if (name == "BMP") return PrepareBmp(data, size);
  return CPreparedRaster(data, size);
}

} // namespace zav::magick
