#pragma once
// Decoding of pictures through ImageMagick into 24-bit packed DIBs, and
// rotation. Only the raster formats below are decoded, each by its own
// decoder chosen from the data's signature; no name from outside ever
// reaches ImageMagick, and its resource limits bound every decode.
#include <cstddef>
#include <vector>

#include "platform/WinTypes.h"

namespace zav::magick {

// Bounds of a decoded picture; larger ones are refused.
constexpr unsigned kMaxWidth = 16000;
constexpr unsigned kMaxHeight = 16000;
constexpr unsigned long long kMaxArea = 32ull * 1024 * 1024; // pixels
constexpr unsigned long long kMaxMemory = 256ull * 1024 * 1024;
constexpr unsigned kMaxSeconds = 20; // per decode or rotation

// "JPEG", "PNG", "GIF", "BMP", "TIFF" or "WEBP" by the leading bytes, or null.
ZAV_EXPORT const char* SniffRasterFormat(const BYTE* data, std::size_t size);

// Decodes the first frame of an image file held in memory into a bottom-up
// 24-bit packed DIB (header, no colour table, padded rows).
bool DecodeToDib(const BYTE* data, std::size_t size, std::vector<BYTE>& dib);

// Decodes the first frame and scales it, each cell the average of the pixels
// it covers, to width x height grey values (rows top down, one byte each).
ZAV_EXPORT bool DecodeToGrey(const BYTE* data, std::size_t size, unsigned width, unsigned height,
                             std::vector<BYTE>& grey);

// The same in colour: width x height RGB cells (three bytes each), and the
// size of the picture as it was decoded.
ZAV_EXPORT bool DecodeToRgb(const BYTE* data, std::size_t size, unsigned width, unsigned height,
                            std::vector<BYTE>& rgb, unsigned& columns, unsigned& rows);

// Turns a BMP file by a quarter turn (clockwise or the other way) into a
// 24-bit packed DIB. `decoded` tells whether the BMP could be read at all.
bool RotateBmpToDib(const std::vector<BYTE>& bmp, bool clockwise, std::vector<BYTE>& dib, bool& decoded);

} // namespace zav::magick
