/*
 * Makes CDIBitmap objects from a file or a QImage and reports their validity and size. Callers
 * hold them through DibPtr, whose deleter is defined here because delete needs the complete class.
 */
#include "app/drawing/ResourceDib.h"

#include "utility/DIBitmap.h"

#include <cstring>
#include <vector>

void DibDeleter::operator()(CDIBitmap* bitmap) const noexcept { delete bitmap; }

DibPtr LoadDibFile(const char16_t* path) { return DibPtr(new CDIBitmap(path, TRUE)); }

DibPtr DibFromImage(const QImage& picture) {
  if (picture.isNull()) return DibPtr(new CDIBitmap());
  // The packed 24-bit layout: rows bottom-up, each padded to four bytes, BGR.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  // Rounds each row up to a multiple of four: width 5 gives 15 bytes, and (15 + 3) & ~3 = 16. The
  // vector starts zeroed, so padding bytes stay 0.
  const int stride = (rgb.width() * 3 + 3) & ~3;
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(stride) * rgb.height());
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = rgb.width();
  header.biHeight = rgb.height();
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biSizeImage = static_cast<DWORD>(stride * rgb.height());
  std::memcpy(dib.data(), &header, sizeof header);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* line = rgb.constScanLine(y);
    // The positive biHeight means bottom-up rows, so with height 2 picture row 0 lands one stride
    // past the header.
    BYTE* out = dib.data() + sizeof header + static_cast<std::size_t>(rgb.height() - 1 - y) * stride;
    for (int x = 0; x < rgb.width(); ++x) {
      out[3 * x] = line[3 * x + 2];
      out[3 * x + 1] = line[3 * x + 1];
      out[3 * x + 2] = line[3 * x];
    }
  }
  return DibPtr(new CDIBitmap(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data())));
}

bool DibIsValid(const CDIBitmap* bitmap) { return bitmap && bitmap->IsValid(); }

QSize DibSize(const CDIBitmap* bitmap) {
  if (!DibIsValid(bitmap)) return {};
  // A top-down bitmap has a negative height; the size drops the sign.
  return {static_cast<int>(bitmap->getWidth()), static_cast<int>(std::abs(bitmap->getHeight()))};
}
