#include "utility/DIBitmap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/CString.h"
#include "utility/MagickCodec.h"

namespace {

// No picture the program handles comes near this; larger headers are broken.
constexpr std::uint64_t kMaxDibBytes = 512ull * 1024 * 1024;
constexpr std::uint64_t kMaxFileBytes = zav::magick::kMaxMemory;
constexpr std::size_t kFileHeaderBytes = 14;
constexpr DWORD kBiBitfields = 3;
constexpr COLORREF kClassicFace = RGB(192, 192, 192);

std::atomic<IDibDesktop*> g_desktop{nullptr};

BITMAPINFOHEADER ReadHeader(const BYTE* dib) {
  BITMAPINFOHEADER header;
  std::memcpy(&header, dib, sizeof header);
  return header;
}

// Entries of the colour table: the used-colour count, else the full palette
// of a 1-, 4- or 8-bit image; deeper images carry no table.
std::uint64_t ColourCount(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed != 0) return h.biClrUsed;
  if (h.biBitCount <= 8) return std::uint64_t{1} << h.biBitCount;
  return 0;
}

std::uint64_t RowBytes(const BITMAPINFOHEADER& h) {
  if (h.biWidth <= 0) return 0;
  return (std::uint64_t{h.biBitCount} * static_cast<std::uint64_t>(h.biWidth) + 31) / 32 * 4;
}

std::uint64_t AbsHeight(const BITMAPINFOHEADER& h) { return static_cast<std::uint64_t>(std::llabs(h.biHeight)); }

std::uint64_t ImageSize(const BITMAPINFOHEADER& h) {
  return h.biSizeImage != 0 ? h.biSizeImage : AbsHeight(h) * RowBytes(h);
}

std::uint64_t BitsOffset(const BITMAPINFOHEADER& h) { return h.biSize + 4 * ColourCount(h); }

// Pixels laid out row by row: every row must be inside the stated image size.
bool IsUncompressed(const BITMAPINFOHEADER& h) { return h.biCompression == BI_RGB || h.biCompression == kBiBitfields; }

bool IsPlausible(const BITMAPINFOHEADER& h) {
  const WORD depth = h.biBitCount;
  return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biSize <= 1024 && h.biWidth > 0 && h.biHeight != 0 &&
         h.biHeight != std::numeric_limits<LONG>::min() &&
         (depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32) &&
         h.biClrUsed <= 256 && BitsOffset(h) + ImageSize(h) <= kMaxDibBytes &&
         (!IsUncompressed(h) || h.biSizeImage == 0 || h.biSizeImage >= AbsHeight(h) * RowBytes(h));
}

BYTE Clamp(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

COLORREF MatchingGray(COLORREF colour, COLORREF face) {
  const int lum = (3 * GetRValue(colour) + 5 * GetGValue(colour) + 2 * GetBValue(colour)) / 10;
  return RGB(Clamp(GetRValue(face) - 192 + lum), Clamp(GetGValue(face) - 192 + lum),
             Clamp(GetBValue(face) - 192 + lum));
}

COLORREF FaceColour() {
  IDibDesktop* desktop = g_desktop.load();
  return desktop ? desktop->Face3DColour() : kClassicFace;
}

BYTE Blend(BYTE old, BYTE target, int percent) {
  const std::int64_t value = old - (static_cast<std::int64_t>(old) - target) * percent / 100;
  return static_cast<BYTE>(value & 0xFF);
}

void PutLE(std::vector<BYTE>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

} // namespace

CDIBitmap::CDIBitmap(const CDIBitmap& other, BOOL adjustGrey) {
  if (!other.HasImage()) return;
  m_block = other.m_block;
  m_bValid = TRUE;
  if (adjustGrey) AdjustGrayLevels(TRUE);
}

CDIBitmap::CDIBitmap(const CDIBitmap& other) : CDIBitmap(other, FALSE) {}

CDIBitmap::CDIBitmap(UINT resourceId) { LoadFromRes(resourceId); }

CDIBitmap::CDIBitmap(const char16_t* name, BOOL isFile) {
  if (isFile) LoadFromFile(name);
  else LoadFromRes(name);
}

CDIBitmap::CDIBitmap(const BITMAPINFOHEADER* dib) {
  if (dib) m_bValid = StoreBitmapInfo(reinterpret_cast<const BYTE*>(dib), std::numeric_limits<std::size_t>::max());
}

CDIBitmap::~CDIBitmap() = default;

CDIBitmap& CDIBitmap::operator=(const CDIBitmap& other) {
  if (this == &other) return *this;
  Cleanup();
  if (other.HasImage()) {
    m_block = other.m_block;
    m_bValid = TRUE;
  }
  return *this;
}

CDIBitmap& CDIBitmap::operator=(const BITMAPINFOHEADER* dib) {
  Cleanup();
  if (dib) m_bValid = StoreBitmapInfo(reinterpret_cast<const BYTE*>(dib), std::numeric_limits<std::size_t>::max());
  return *this;
}

BOOL CDIBitmap::operator==(const CDIBitmap& other) const { return this == &other && !m_block.empty(); }
BOOL CDIBitmap::operator!=(const CDIBitmap& other) const { return !(*this == other); }

void CDIBitmap::SetDesktop(IDibDesktop* desktop) { g_desktop.store(desktop); }

void CDIBitmap::Cleanup() {
  m_block.clear();
  m_block.shrink_to_fit();
  m_bValid = FALSE;
}

bool CDIBitmap::HasImage() const {
  return m_bValid && m_block.size() >= sizeof(BITMAPINFOHEADER) && ReadHeader(m_block.data()).biSize != 0;
}

BITMAPINFOHEADER* CDIBitmap::Header() { return reinterpret_cast<BITMAPINFOHEADER*>(m_block.data()); }

const BITMAPINFOHEADER* CDIBitmap::getInfo() const {
  return HasImage() ? reinterpret_cast<const BITMAPINFOHEADER*>(m_block.data()) : nullptr;
}

LONG CDIBitmap::getWidth() const { return HasImage() ? getInfo()->biWidth : 0; }
LONG CDIBitmap::getHeight() const { return HasImage() ? getInfo()->biHeight : 0; }

const BYTE* CDIBitmap::getBits(const BITMAPINFOHEADER* dib) {
  if (dib == nullptr || dib->biSize == 0) return nullptr;
  return reinterpret_cast<const BYTE*>(dib) + BitsOffset(*dib);
}

BOOL CDIBitmap::LoadFromFile(const char16_t* path) {
  Cleanup();
  if (path == nullptr || *path == u'\0') return FALSE;
  // The bytes are read here; ImageMagick never sees a name from outside.
  std::ifstream file(CString(path).ToUtf8(), std::ios::binary | std::ios::ate);
  if (!file) return FALSE;
  const std::streamoff length = file.tellg();
  if (length <= 0 || static_cast<std::uint64_t>(length) > kMaxFileBytes) return FALSE;
  std::vector<BYTE> bytes(static_cast<std::size_t>(length));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) return FALSE;
  return LoadFromMem(bytes.data(), static_cast<UINT>(bytes.size()));
}

BOOL CDIBitmap::LoadFromMem(const void* data, UINT size) {
  Cleanup();
  if (data == nullptr || size == 0) return FALSE;
  std::vector<BYTE> dib;
  if (!zav::magick::DecodeToDib(static_cast<const BYTE*>(data), size, dib)) return FALSE;
  m_block = std::move(dib);
  m_bValid = TRUE;
  return TRUE;
}

BOOL CDIBitmap::LoadFromRes(const char16_t* name) {
  Cleanup();
  IDibDesktop* desktop = g_desktop.load();
  if (desktop == nullptr || name == nullptr) return FALSE;
  const std::vector<BYTE> dib = desktop->BitmapResource(std::u16string_view(name));
  m_bValid = StoreBitmapInfo(dib.data(), dib.size());
  return m_bValid;
}

BOOL CDIBitmap::LoadFromRes(UINT id) {
  Cleanup();
  IDibDesktop* desktop = g_desktop.load();
  if (desktop == nullptr) return FALSE;
  const std::vector<BYTE> dib = desktop->BitmapResource(id);
  m_bValid = StoreBitmapInfo(dib.data(), dib.size());
  return m_bValid;
}

BOOL CDIBitmap::LoadFromHBITMAP(HBITMAP bitmap) {
  Cleanup();
  if (bitmap == nullptr) return FALSE;
  m_bValid = StoreBitmapInfo(bitmap->dib.data(), bitmap->dib.size());
  return m_bValid;
}

HBITMAP CDIBitmap::CreateHBITMAP() const {
  if (!HasImage()) return nullptr;
  return std::make_unique<HBITMAP__>(m_block).release();
}

BOOL CDIBitmap::StoreBitmapInfo(const BYTE* dib, std::size_t available) {
  m_block.clear();
  if (dib == nullptr || available < sizeof(BITMAPINFOHEADER)) return FALSE;
  const BITMAPINFOHEADER header = ReadHeader(dib);
  if (!IsPlausible(header)) return FALSE;
  const std::uint64_t total = BitsOffset(header) + ImageSize(header);
  if (total > available) return FALSE;
  m_block.assign(dib, dib + total);
  return TRUE;
}

std::vector<BYTE> CDIBitmap::BmpFile() const {
  const BITMAPINFOHEADER header = ReadHeader(m_block.data());
  std::vector<BYTE> bmp;
  bmp.reserve(kFileHeaderBytes + m_block.size());
  bmp.push_back('B');
  bmp.push_back('M');
  PutLE(bmp, static_cast<std::uint32_t>(kFileHeaderBytes + m_block.size()), 4);
  PutLE(bmp, 0, 4); // reserved
  PutLE(bmp, static_cast<std::uint32_t>(kFileHeaderBytes + std::min<std::uint64_t>(BitsOffset(header), m_block.size())), 4);
  bmp.insert(bmp.end(), m_block.begin(), m_block.end());
  return bmp;
}

BOOL CDIBitmap::Save(std::ostream& file) const {
  if (!HasImage()) return FALSE;
  const std::vector<BYTE> bmp = BmpFile();
  file.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  return file.good() ? TRUE : FALSE;
}

BOOL CDIBitmap::Save(const char16_t* path) const {
  if (path == nullptr || !HasImage()) return FALSE;
  std::ofstream file(CString(path).ToUtf8(), std::ios::binary | std::ios::trunc);
  if (!file || !Save(file)) return FALSE;
  file.close();
  return file.good() ? TRUE : FALSE;
}

BOOL CDIBitmap::Save(std::ostream& stream, DWORD& written) const {
  written = 0;
  if (!HasImage()) return FALSE;
  const std::vector<BYTE> bmp = BmpFile();
  stream.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  stream.flush();
  if (stream.good()) written = static_cast<DWORD>(bmp.size());
  return written == bmp.size() ? TRUE : FALSE;
}

BOOL CDIBitmap::Rotate(BOOL clockwise) {
  if (!HasImage()) return FALSE;
  std::vector<BYTE> rotated;
  bool decoded = false;
  const bool ok = zav::magick::RotateBmpToDib(BmpFile(), clockwise != FALSE, rotated, decoded);
  if (!decoded) return FALSE; // the bitmap stays as it was
  Cleanup();
  if (ok) {
    m_block = std::move(rotated);
    m_bValid = TRUE;
  }
  return m_bValid;
}

void CDIBitmap::Show(IDibCanvas& canvas, CRect dest, UINT flags, CRect source) const {
  const BITMAPINFOHEADER* info = getInfo();
  if (info == nullptr) return;
  if (source.Width() == 0) {
    source.left = 0;
    source.right = info->biWidth;
  }
  if (source.Height() == 0) {
    source.top = 0;
    source.bottom = std::abs(info->biHeight);
  }
  canvas.SetStretchMode(HALFTONE);
  const DWORD rop = (flags & kShowMasked) ? SRCAND : (flags & kShowInverted) ? NOTSRCCOPY : SRCCOPY;
  CRect target = dest;
  if (flags & kShowSunken) target.OffsetRect(1, 1);
  const BYTE* bits = getBits(info);
  const auto before = static_cast<std::size_t>(bits - m_block.data());
  canvas.StretchDIBits(target, source, info, bits, before < m_block.size() ? m_block.size() - before : 0, rop);
  if (!(flags & kShowSunken)) return;

  // A sunken frame, drawn pixel by pixel from (0, 0) in the size of `dest`.
  const COLORREF black = RGB(0, 0, 0);
  const COLORREF grey = RGB(96, 96, 96);
  const COLORREF white = RGB(255, 255, 255);
  const int w = dest.Width();
  const int h = dest.Height();
  for (int y = 0; y < h; ++y) {
    canvas.SetPixel(0, y, black);
    canvas.SetPixel(w - 1, y, black);
    if (y >= 1 && y < h - 1) canvas.SetPixel(1, y, grey);
    if (y >= 2 && y < h - 2) canvas.SetPixel(2, y, grey);
    if (y >= 2 && y < h - 1) canvas.SetPixel(w - 2, y, white);
  }
  for (int x = 0; x < w; ++x) {
    canvas.SetPixel(x, 0, black);
    canvas.SetPixel(x, h - 1, black);
    if (x >= 1 && x < w - 1) canvas.SetPixel(x, 1, grey);
    if (x >= 2 && x < w - 2) canvas.SetPixel(x, 2, grey);
    if (x >= 2 && x < w - 1) canvas.SetPixel(x, h - 2, white);
  }
}

BOOL CDIBitmap::Copy() const {
  IDibDesktop* desktop = g_desktop.load();
  if (desktop == nullptr || !HasImage()) return FALSE;
  return desktop->PutDibOnClipboard(m_block) ? TRUE : FALSE;
}

template <typename Recolour>
void CDIBitmap::ForEachColour(Recolour recolour) {
  if (!HasImage()) return;
  const BITMAPINFOHEADER header = ReadHeader(m_block.data());
  const std::uint64_t colours = ColourCount(header);
  if (colours != 0) { // palette image: the table changes, the pixels stay
    if (header.biSize + 4 * colours > m_block.size()) return;
    auto* table = reinterpret_cast<RGBQUAD*>(m_block.data() + header.biSize);
    for (std::uint64_t i = 0; i < colours; ++i) recolour(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    return;
  }
  // Deeper images: blue, green, red per pixel, rows padded to 4 bytes.
  if (header.biBitCount != 24 && header.biBitCount != 32) return;
  const std::uint64_t pixelBytes = header.biBitCount / 8;
  const std::uint64_t stride = RowBytes(header);
  const std::uint64_t rows = AbsHeight(header);
  if (BitsOffset(header) + stride * rows > m_block.size()) return;
  BYTE* bits = m_block.data() + BitsOffset(header);
  for (std::uint64_t row = 0; row < rows; ++row) {
    BYTE* pixel = bits + row * stride;
    for (LONG x = 0; x < header.biWidth; ++x, pixel += pixelBytes) recolour(pixel[2], pixel[1], pixel[0]);
  }
}

COLORREF CDIBitmap::FindMatchingGray(COLORREF colour) const { return MatchingGray(colour, FaceColour()); }

void CDIBitmap::AdjustGrayLevels(BOOL all) {
  const COLORREF face = FaceColour();
  ForEachColour([&](BYTE& red, BYTE& green, BYTE& blue) {
    if (!all && !(red == green && green == blue)) return;
    const COLORREF shade = MatchingGray(RGB(red, green, blue), face);
    red = GetRValue(shade);
    green = GetGValue(shade);
    blue = GetBValue(shade);
  });
}

void CDIBitmap::AlphaBlending(BOOL enable, COLORREF colour, int percent) {
  if (!enable) return;
  ForEachColour([&](BYTE& red, BYTE& green, BYTE& blue) {
    red = Blend(red, GetRValue(colour), percent);
    green = Blend(green, GetGValue(colour), percent);
    blue = Blend(blue, GetBValue(colour), percent);
  });
}
