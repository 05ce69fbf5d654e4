/*
 * Bridges the bitmap class and Qt in both directions. For drawing, a CQtDeviceContext wraps a
 * QPainter in a canvas behind an HDC__, and the canvas turns each stretch call into a QImage and
 * draws it. For conversion, the ImageOf functions read a bitmap or handle into a QImage. Both ways
 * meet in DibImage, which copies the pixels, so its result does not depend on the bitmap's
 * lifetime.
 */
#include "Controls/DibPainter.h"

#include "utility/DIBitmap.h"
#include "utility/GdiObjects.h"

#include <QPainter>

#include <cstdlib>
#include <cstring>

namespace {

// The pixel rows of a packed DIB as a QImage; info and bits come from a
// CDIBitmap, which has checked that the rows lie inside its block.
QImage DibImage(const BITMAPINFOHEADER* info, const BYTE* bits) {
  if (info == nullptr || bits == nullptr || info->biWidth <= 0 || info->biHeight == 0) return {};
  const int width = info->biWidth;
  const int height = std::abs(info->biHeight);
  const bool bottomUp = info->biHeight > 0;
  const int depth = info->biBitCount;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes.
  const std::size_t rowBytes = (static_cast<std::size_t>(depth) * width + 31) / 32 * 4;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + info->biSize);
  // A count of 0 in the header means the full table for the depth, such as 16 entries for 4 bits.
  const int colours = info->biClrUsed != 0 ? static_cast<int>(info->biClrUsed) : (depth <= 8 ? 1 << depth : 0);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // A positive height stores the lowest row first, so output row 0 is read from the last stored
    // row.
    const BYTE* row = bits + rowBytes * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (depth) {
      case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
      case 32: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
      case 16: {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8); // 5-5-5
        out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
        break;
      }
      default: { // 1, 4 or 8 bits through the colour table
        const int perByte = 8 / depth;
        // The leftmost pixel sits in the highest bits. With 4 bits, pixel 0 is shifted by 4 and
        // pixel 1 by 0, and the mask 15 keeps one nibble. An index beyond the table gives black
        // instead of reading past it.
        const int shift = (perByte - 1 - x % perByte) * depth;
        const int index = (row[x / perByte] >> shift) & ((1 << depth) - 1);
        const RGBQUAD c = index < colours ? table[index] : RGBQUAD{0, 0, 0, 0};
        out[x] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
      }
      }
    }
  }
  return image;
}

QPainter::CompositionMode ModeOf(DWORD rop) {
  switch (rop) {
  case SRCAND: return QPainter::RasterOp_SourceAndDestination;
  case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
  // The images from DibImage are opaque, so this mode amounts to a plain copy.
  default: return QPainter::CompositionMode_SourceOver;
  }
}

class CQtDibCanvas final : public IDibCanvas {
 public:
  explicit CQtDibCanvas(QPainter& painter) : m_painter(painter) {}
  void SetStretchMode(int mode) override;
  void StretchDIBits(const CRect& dest, const CRect& source, const BITMAPINFOHEADER* info, const BYTE* bits,
                     DWORD rop) override;
  void SetPixel(int x, int y, COLORREF colour) override;

 private:
  QPainter& m_painter;
};

} // namespace

// The handle's context points at the canvas, so the canvas must be declared, and thus built,
// first. Living on the heap, both keep their addresses; the painter is only referenced and must
// outlive them.
struct CQtDeviceContext::Parts {
  explicit Parts(QPainter& painter) : canvas(painter), dc(&canvas) {}
  CQtDibCanvas canvas;
  HDC__ dc;
};

CQtDeviceContext::CQtDeviceContext(QPainter& painter) : m_parts(std::make_unique<Parts>(painter)) {}
CQtDeviceContext::~CQtDeviceContext() = default;
HDC__* CQtDeviceContext::Handle() { return &m_parts->dc; }

void CQtDibCanvas::SetStretchMode(int mode) {
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, mode == HALFTONE);
}

void CQtDibCanvas::StretchDIBits(const CRect& dest, const CRect& source, const BITMAPINFOHEADER* info,
                                 const BYTE* bits, DWORD rop) {
  const QImage image = DibImage(info, bits);
  if (image.isNull()) return;
  const QPainter::CompositionMode before = m_painter.compositionMode();
  m_painter.setCompositionMode(ModeOf(rop));
  // DibImage has already put the rows upright, so the source rectangle counts from the picture's
  // top row, whatever the order in memory.
  m_painter.drawImage(QRect(dest.left, dest.top, dest.Width(), dest.Height()), image,
                      QRect(source.left, source.top, source.Width(), source.Height()));
  m_painter.setCompositionMode(before);
}

void CQtDibCanvas::SetPixel(int x, int y, COLORREF colour) {
  m_painter.fillRect(x, y, 1, 1, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

QImage ImageOf(const CDIBitmap& bitmap) {
  const BITMAPINFOHEADER* info = bitmap.getInfo();
  return info ? DibImage(info, CDIBitmap::getBits(info)) : QImage();
}

QImage ImageOfBitmap(HBITMAP handle) {
  CDIBitmap bitmap;
  if (!bitmap.LoadFromHBITMAP(handle)) return {};
  return ImageOf(bitmap);
}

QImage TakeImageOfBitmap(HBITMAP handle) {
  // Owns the handle from here on, so it is freed on return even when the bitmap cannot be loaded.
  const zav::UniqueBitmap owned(handle);
  return ImageOfBitmap(owned.get());
}
