/*
 * Turns packed bitmaps into QImages and lets code that draws through a device context handle paint
 * into a QPainter. DecodeDib measures the header, masks, colour table and rows against the byte
 * count before it reads a pixel, and both the canvas and the ImageOf functions go through it.
 * CQtDeviceContext owns the canvas together with the HDC__ that points to it, so a call on the
 * handle ends at the painter given to the constructor. A bitmap that fails to decode yields a null
 * image and a DibFault, and the canvas keeps the outcome of its latest StretchDIBits for
 * LastFault.
 */
#include "Controls/pictures/DibPainter.h"

#include "utility/DIBitmap.h"
#include "utility/GdiObjects.h"

#include <QPainter>

#include <QDebug>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr DWORD kBiBitfields = 3;

// One colour channel of a bit-field pixel: where its bits lie and how many.
struct Channel {
  // An empty mask leaves top at 0, which Value reads as a channel that is absent. For 0x03E0 the
  // shift becomes 5 and top 31.
  explicit Channel(std::uint32_t mask) : mask(mask) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    // Counted in 64 bits, because a mask with all 32 bits set needs a shift by 32.
    top = (std::uint64_t{1} << std::popcount(mask)) - 1;
  }
  // Stretches the channel to 0..255: under mask 0x7C00 a raw 16 becomes 16 * 255 / 31 = 131.
  int Value(std::uint32_t pixel) const { return top == 0 ? 0 : static_cast<int>(((pixel & mask) >> shift) * 255 / top); }
  std::uint32_t mask;
  int shift = 0;
  std::uint64_t top = 0;
};

std::uint32_t ReadLE(const BYTE* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint32_t{p[i]} << (8 * i);
  return value;
}

} // namespace

QString DibFaultText(DibFault fault) {
  switch (fault) {
  case DibFault::None: return {};
  case DibFault::Missing: return QStringLiteral("no bitmap");
  case DibFault::BadHeader: return QStringLiteral("the bitmap's header is damaged");
  case DibFault::Compressed: return QStringLiteral("compressed bitmaps are not drawn");
  case DibFault::Truncated: return QStringLiteral("the bitmap is shorter than its header says");
  }
  return {};
}

DibDecoding DecodeDib(const void* dib, std::size_t size) {
  if (dib == nullptr || size == 0) return {{}, DibFault::Missing};
  if (size < sizeof(BITMAPINFOHEADER)) return {{}, DibFault::Truncated};
  const auto* block = static_cast<const BYTE*>(dib);
  BITMAPINFOHEADER h;
  // The header is copied out, so the block needs no particular alignment for these reads.
  std::memcpy(&h, block, sizeof h);
  const int depth = h.biBitCount;
  if (h.biSize < sizeof h || h.biSize > 1024 || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == std::numeric_limits<LONG>::min() ||
      (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32))
    return {{}, DibFault::BadHeader};
  const bool bitfields = h.biCompression == kBiBitfields;
  if (h.biCompression != BI_RGB && !bitfields) return {{}, DibFault::Compressed};
  if (bitfields && depth != 16 && depth != 32) return {{}, DibFault::BadHeader};
  // QImage takes no more than 32767 pixels a side; no picture of ours does.
  const std::int64_t width = h.biWidth;
  const std::int64_t height = std::llabs(h.biHeight);
  if (width > 32767 || height > 32767) return {{}, DibFault::BadHeader};

  // Masks lie in a larger header, else right after the plain one.
  std::uint64_t offset = h.biSize;
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (depth == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0x00FF00;
    masks[2] = 0x0000FF;
  }
  if (bitfields) {
    // A header of 52 bytes or more carries the masks itself, straight after the plain fields.
    // Behind a shorter one they stand on their own, and the colour table then starts 12 bytes
    // later.
    const std::uint64_t at = h.biSize >= 52 ? sizeof h : h.biSize;
    if (h.biSize < 52) offset += 12;
    if (at + 12 > size) return {{}, DibFault::Truncated};
    for (int i = 0; i < 3; ++i) masks[i] = ReadLE(block + at + 4 * i, 4);
  }
  // Zero stands for the full table at 8 bits or less, so 16 entries at depth 4. Deeper pixels need
  // no table, but one that is announced still moves the start of the rows.
  const std::uint64_t colours = h.biClrUsed != 0 ? h.biClrUsed : (depth <= 8 ? std::uint64_t{1} << depth : 0);
  if (colours > 256 && depth <= 8) return {{}, DibFault::BadHeader};
  const auto* table = reinterpret_cast<const RGBQUAD*>(block + offset);
  offset += 4 * colours;
  // Rows are padded to whole groups of four bytes: 5 pixels of 24 bits fill 15 bytes and take (120
  // + 31) / 32 * 4 = 16.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(depth) * width + 31) / 32 * 4;
  // The offset is compared first, since size - offset would wrap round if the table ended past the
  // block. The table and rows are read only after this test.
  if (offset > size || rowBytes * height > size - offset) return {{}, DibFault::Truncated};
  const BYTE* bits = block + offset;

  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  const bool bottomUp = h.biHeight > 0;
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    // A positive height means the lowest row is stored first: in a picture 10 high, y = 0 reads
    // stored row 9.
    const BYTE* row = bits + rowBytes * static_cast<std::uint64_t>(bottomUp ? height - 1 - y : y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (depth) {
      case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
      case 16:
      case 32: {
        const std::uint32_t v = ReadLE(row + (depth / 8) * x, depth / 8);
        out[x] = qRgb(red.Value(v), green.Value(v), blue.Value(v));
        break;
      }
      default: { // 1, 4 or 8 bits through the colour table
        const int perByte = 8 / depth;
        // The leftmost pixel sits in the highest bits: at depth 4, x = 0 shifts by 4 and x = 1 by
        // 0.
        const int shift = (perByte - 1 - x % perByte) * depth;
        const unsigned index = (row[x / perByte] >> shift) & ((1u << depth) - 1);
        // A pixel may name an entry beyond a shortened table; it is drawn black instead of reading
        // into the rows.
        const RGBQUAD c = index < colours ? table[index] : RGBQUAD{0, 0, 0, 0};
        out[x] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
      }
      }
    }
  }
  return {image, DibFault::None};
}

namespace {

// Operations not listed are drawn as a plain copy, because decoded images are opaque and
// SourceOver then replaces what lies below.
QPainter::CompositionMode ModeOf(DWORD rop) {
  switch (rop) {
  case SRCAND: return QPainter::RasterOp_SourceAndDestination;
  case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
  default: return QPainter::CompositionMode_SourceOver;
  }
}

class CQtDibCanvas final : public IDibCanvas {
 public:
  explicit CQtDibCanvas(QPainter& painter) : m_painter(painter) {}
  void SetStretchMode(int mode) override;
  void StretchDIBits(const CRect& dest, const CRect& source, const BITMAPINFOHEADER* info, const BYTE* bits,
                     std::size_t bitsSize, DWORD rop) override;
  void SetPixel(int x, int y, COLORREF colour) override;
  DibFault LastFault() const { return m_fault; }

 private:
  QPainter& m_painter;
  DibFault m_fault = DibFault::None;
};

} // namespace

// The canvas is declared before dc, which takes its address on construction. The heap allocation
// keeps both in place for as long as the handle is in use.
struct CQtDeviceContext::Parts {
  explicit Parts(QPainter& painter) : canvas(painter), dc(&canvas) {}
  CQtDibCanvas canvas;
  HDC__ dc;
};

CQtDeviceContext::CQtDeviceContext(QPainter& painter) : m_parts(std::make_unique<Parts>(painter)) {}
CQtDeviceContext::~CQtDeviceContext() = default;
HDC__* CQtDeviceContext::Handle() { return &m_parts->dc; }
DibFault CQtDeviceContext::LastFault() const { return m_parts->canvas.LastFault(); }

void CQtDibCanvas::SetStretchMode(int mode) {
  m_painter.setRenderHint(QPainter::SmoothPixmapTransform, mode == HALFTONE);
}

void CQtDibCanvas::StretchDIBits(const CRect& dest, const CRect& source, const BITMAPINFOHEADER* info,
                                 const BYTE* bits, std::size_t bitsSize, DWORD rop) {
  // The rows end where the caller says; the header and table lie before them.
  const auto* start = reinterpret_cast<const BYTE*>(info);
  // The byte count is measured from the header, so the rows have to follow it in the same block.
  // With rows starting 1064 bytes in, DecodeDib is given 1064 + bitsSize.
  const bool laidOut = info != nullptr && bits != nullptr && bits >= start;
  const DibDecoding decoded =
      laidOut ? DecodeDib(info, static_cast<std::size_t>(bits - start) + bitsSize) : DibDecoding{{}, DibFault::Missing};
  // Set on success too, so a good bitmap clears the fault of the one before.
  m_fault = decoded.fault;
  if (decoded.fault != DibFault::None) {
    qWarning().noquote() << "Bitmap not drawn:" << DibFaultText(decoded.fault);
    return;
  }
  const QImage& image = decoded.image;
  // The painter belongs to the caller, so its mode is put back after the one drawing.
  const QPainter::CompositionMode before = m_painter.compositionMode();
  m_painter.setCompositionMode(ModeOf(rop));
  m_painter.drawImage(QRect(dest.left, dest.top, dest.Width(), dest.Height()), image,
                      QRect(source.left, source.top, source.Width(), source.Height()));
  m_painter.setCompositionMode(before);
}

void CQtDibCanvas::SetPixel(int x, int y, COLORREF colour) {
  m_painter.fillRect(x, y, 1, 1, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

QImage ImageOf(const CDIBitmap& bitmap) { return DecodeDib(bitmap.getInfo(), bitmap.getMemSize()).image; }

QImage ImageOfBitmap(HBITMAP handle) {
  CDIBitmap bitmap;
  if (!bitmap.LoadFromHBITMAP(handle)) return {};
  return ImageOf(bitmap);
}

QImage TakeImageOfBitmap(HBITMAP handle) {
  // Frees the handle on return, also when no image could be made; the image holds its own pixels
  // by then.
  const zav::UniqueBitmap owned(handle);
  return ImageOfBitmap(owned.get());
}
