#pragma once
// Small generated pictures for the picture similarity tests: a pattern of 9x8
// grey cells drawn from a seed, written as an uncompressed 24-bit BMP file,
// and the changes a picture goes through (brighter, noisy, larger) that must
// leave it alike.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace zavtest {

struct GreyPicture {
  unsigned width = 0, height = 0;
  std::vector<std::uint8_t> pixels; // rows top down
};

// Cells of 9x8 random grey values, each `scale` pixels square; the first
// `inverted` cells of the top row are drawn black for white.
inline GreyPicture CellPattern(unsigned seed, unsigned scale = 8, unsigned inverted = 0) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(0, 255);
  std::uint8_t cells[8][9];
  for (auto& row : cells)
    for (auto& cell : row) cell = static_cast<std::uint8_t>(value(random));
  for (unsigned i = 0; i < inverted && i < 9; ++i) cells[0][i] = static_cast<std::uint8_t>(255 - cells[0][i]);
  GreyPicture p{9 * scale, 8 * scale, {}};
  p.pixels.resize(std::size_t{p.width} * p.height);
  for (unsigned y = 0; y < p.height; ++y)
    for (unsigned x = 0; x < p.width; ++x) p.pixels[std::size_t{y} * p.width + x] = cells[y / scale][x / scale];
  return p;
}

// The picture a little brighter, with a little noise on every pixel.
inline GreyPicture SlightlyChanged(GreyPicture p, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-6, 6);
  for (auto& v : p.pixels) v = static_cast<std::uint8_t>(std::clamp(v + 10 + noise(random), 0, 255));
  return p;
}

inline std::vector<std::uint8_t> Bmp(const GreyPicture& p) {
  const std::uint32_t stride = (p.width * 3 + 3) & ~3u;
  const std::uint32_t imageSize = stride * p.height;
  std::vector<std::uint8_t> file(54 + imageSize, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, p.width);
  put32(22, p.height);
  file[26] = 1;  // planes
  file[28] = 24; // bits per pixel
  put32(34, imageSize);
  for (unsigned y = 0; y < p.height; ++y) // bottom row first
    for (unsigned x = 0; x < p.width; ++x) {
      const std::uint8_t v = p.pixels[std::size_t{p.height - 1 - y} * p.width + x];
      std::uint8_t* at = &file[54 + std::size_t{y} * stride + std::size_t{x} * 3];
      at[0] = at[1] = at[2] = v;
    }
  return file;
}

} // namespace zavtest
