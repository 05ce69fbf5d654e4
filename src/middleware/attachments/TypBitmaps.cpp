/*
 * Draws each attachment icon as a complete BMP file in memory, with no image resource behind it. A
 * type word is looked up in a fixed table, which settles colour, bit depth and size. The headers
 * and any palette are written first, then every pixel is asked of one shading function. The shade
 * numbers double as palette indexes, so enum and palette must keep the same order.
 */
#include "middleware/attachments/TypBitmaps.h"

#include <array>
#include <cstdint>

namespace zav::anhang {

namespace {

struct Kind {
  const char16_t* word;
  std::array<BYTE, 3> colour; // red, green, blue
  int bitsPerPixel;           // the depth each icon has always been stored in
};

constexpr std::array<Kind, 10> kKinds{{
    {u"AUDIO", {0x2E, 0x7D, 0x32}, 8},       {u"BILD", {0x15, 0x65, 0xC0}, 24},
    {u"BONITAET", {0x6A, 0x1B, 0x9A}, 8},    {u"FIRMENBUCH", {0x4E, 0x34, 0x2E}, 24},
    {u"GRAFIK", {0x00, 0x83, 0x8F}, 24},     {u"PDF", {0xC6, 0x28, 0x28}, 8},
    {u"TXT", {0x54, 0x6E, 0x7A}, 24},        {u"VIDEO", {0xEF, 0x6C, 0x00}, 24},
    {u"WRI", {0x28, 0x35, 0x93}, 24},        {u"XLS", {0x1B, 0x5E, 0x20}, 24},
}};
constexpr Kind kUnknown{u"UNKNOWN", {0x9E, 0x9E, 0x9E}, 4};

// The match is exact and case-sensitive, so "pdf" finds nothing. The pointer leads into the
// constant table and stays valid; nullptr makes TypBitmapFile choose both the grey kind and the
// small square size.
const Kind* Find(const CString& typ) {
  for (const Kind& kind : kKinds)
    if (typ == kind.word) return &kind;
  return nullptr;
}

void Put16(std::vector<BYTE>& out, std::uint16_t v) {
  out.push_back(static_cast<BYTE>(v));
  out.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// The three colours of an icon, as palette indexes.
enum Shade : BYTE { Ground = 0, Card = 1, Band = 2 };

// A white card with a border and a band in the kind's colour on a light
// ground, scaled to the icon's size.
Shade ShadeAt(int x, int y, int w, int h) {
  // Integer division scales the layout: at 134 x 99 the card spans x 37 to 96 and y 12 to 86, at
  // 32 x 32 it spans x 8 to 22 and y 3 to 27.
  const int left = w * 37 / 134, right = w * 97 / 134, top = h * 12 / 99, bottom = h * 87 / 99;
  const bool card = x >= left && x < right && y >= top && y < bottom;
  if (!card) return Ground;
  const bool border = x == left || x == right - 1 || y == top || y == bottom - 1;
  const bool band = y >= h * 60 / 99 && y < h * 76 / 99;
  return border || band ? Band : Card;
}

} // namespace

bool HasTypBitmap(const CString& typ) { return Find(typ) != nullptr; }

std::vector<BYTE> TypBitmapFile(const CString& typ) {
  const Kind* found = Find(typ);
  const Kind& kind = found ? *found : kUnknown;
  const int w = found ? kTypBitmapWidth : kUnknownBitmapSide;
  const int h = found ? kTypBitmapHeight : kUnknownBitmapSide;
  const int bits = kind.bitsPerPixel;
  const std::array<std::array<BYTE, 3>, 3> palette{{{0xF0, 0xF0, 0xF0}, {0xFF, 0xFF, 0xFF}, kind.colour}};
  const std::uint32_t colours = bits <= 8 ? static_cast<std::uint32_t>(palette.size()) : 0;
  // Rows are padded to a multiple of four bytes, as BMP demands: 134 pixels at 24 bits take 402
  // bytes and get a stride of 404.
  const std::uint32_t stride = (static_cast<std::uint32_t>(w * bits + 31) / 32) * 4;
  const std::uint32_t pixels = stride * static_cast<std::uint32_t>(h);
  // 54 is the 14-byte file header plus the 40-byte info header; a palette adds four bytes per
  // colour, so the 8-bit icons start their pixels at 66.
  const std::uint32_t offset = 54 + 4 * colours;
  std::vector<BYTE> out;
  out.reserve(offset + pixels);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + pixels);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(w));
  Put32(out, static_cast<std::uint32_t>(h));
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(bits));
  Put32(out, 0);
  Put32(out, pixels);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, colours);
  Put32(out, 0);
  for (std::uint32_t i = 0; i < colours; ++i) {
    out.insert(out.end(), {palette[i][2], palette[i][1], palette[i][0], 0});
  }
  for (int y = h - 1; y >= 0; --y) { // bottom row first
    const std::size_t rowStart = out.size();
    for (int x = 0; x < w; ++x) {
      const Shade shade = ShadeAt(x, y, w, h);
      if (bits == 24) {
        out.insert(out.end(), {palette[shade][2], palette[shade][1], palette[shade][0]});
      } else if (bits == 8) {
        out.push_back(shade);
      } else if (x % 2 == 0) {
        out.push_back(static_cast<BYTE>(shade << 4));
      } else {
        // Two pixels share a byte at 4 bits, the left one in the high half: Card followed by Band
        // gives 0x12. The even column must have pushed the byte first.
        out.back() = static_cast<BYTE>(out.back() | shade);
      }
    }
    out.resize(rowStart + stride, 0);
  }
  return out;
}

} // namespace zav::anhang
