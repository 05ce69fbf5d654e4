#include "middleware/attachments/TypBitmaps.h"

#include <array>
#include <cstdint>

namespace zav::anhang {

namespace {

struct Kind {
  const char16_t* word;
  std::array<BYTE, 3> colour; // red, green, blue
};

constexpr std::array<Kind, 10> kKinds{{
    {u"AUDIO", {0x2E, 0x7D, 0x32}},    {u"BILD", {0x15, 0x65, 0xC0}},  {u"BONITAET", {0x6A, 0x1B, 0x9A}},
    {u"FIRMENBUCH", {0x4E, 0x34, 0x2E}}, {u"GRAFIK", {0x00, 0x83, 0x8F}}, {u"PDF", {0xC6, 0x28, 0x28}},
    {u"TXT", {0x54, 0x6E, 0x7A}},      {u"VIDEO", {0xEF, 0x6C, 0x00}}, {u"WRI", {0x28, 0x35, 0x93}},
    {u"XLS", {0x1B, 0x5E, 0x20}},
}};
constexpr std::array<BYTE, 3> kUnknown{0x9E, 0x9E, 0x9E};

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

} // namespace

bool HasTypBitmap(const CString& typ) { return Find(typ) != nullptr; }

std::vector<BYTE> TypBitmapFile(const CString& typ) {
  const Kind* kind = Find(typ);
  const std::array<BYTE, 3> colour = kind ? kind->colour : kUnknown;
  constexpr int w = kTypBitmapWidth, h = kTypBitmapHeight;
  constexpr std::uint32_t stride = (w * 3 + 3) & ~3u;
  constexpr std::uint32_t pixels = stride * h;
  std::vector<BYTE> out;
  out.reserve(54 + pixels);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + pixels);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixels);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // A white card with a border and a band in the kind's colour on a light ground.
  for (int y = h - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < w; ++x) {
      const bool card = x >= 37 && x < 97 && y >= 12 && y < 87;
      const bool border = card && (x == 37 || x == 96 || y == 12 || y == 86);
      const bool band = card && y >= 60 && y < 76;
      std::array<BYTE, 3> rgb{0xF0, 0xF0, 0xF0};
      if (card) rgb = {0xFF, 0xFF, 0xFF};
      if (band || border) rgb = colour;
      out.push_back(rgb[2]);
      out.push_back(rgb[1]);
      out.push_back(rgb[0]);
    }
    while (out.size() - rowStart < stride) out.push_back(0);
  }
  return out;
}

} // namespace zav::anhang
