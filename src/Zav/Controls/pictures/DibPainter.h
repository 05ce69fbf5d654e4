#pragma once
// The user interface's side of the bitmap class: a device context that draws
// with a QPainter (the one the middleware's pictures render into), and the
// conversion of bitmaps and bitmap handles into QImages. The bitmap types are
// only named here: their colour helpers differ from the program's own
// (uikit/WinDefs.h), so DibPainter.cpp is the one place that sees both Qt
// and them, and compiles on its own.
#include <QImage>
#include <QString>

#include <cstddef>
#include <memory>

class QPainter;
class CDIBitmap;
struct HBITMAP__;
struct HDC__;

// Why a packed bitmap gives no image.
enum class DibFault {
  None,
  Missing,    // no bitmap at all
  BadHeader,  // sizes, depth or colour table that no bitmap has
  Compressed, // run-length, JPEG or PNG rows: only plain rows are drawn
  Truncated,  // the rows or the colour table reach past the bitmap's bytes
};
QString DibFaultText(DibFault fault);

struct DibDecoding {
  QImage image; // null unless fault is None
  DibFault fault = DibFault::None;
};
// The image of a packed bitmap (header, colour table or bit-field masks,
// rows) of `size` bytes. Plain rows of 1, 4, 8, 16, 24 and 32 bits and
// bit-field rows of 16 and 32 bits are drawn; nothing is read past `size`.
DibDecoding DecodeDib(const void* dib, std::size_t size);

class CQtDeviceContext {
 public:
  explicit CQtDeviceContext(QPainter& painter);
  ~CQtDeviceContext();
  CQtDeviceContext(const CQtDeviceContext&) = delete;
  CQtDeviceContext& operator=(const CQtDeviceContext&) = delete;

  // The context to hand to a picture's Render; valid while this object lives.
  HDC__* Handle();
  // Why the last bitmap handed to this context was not drawn (None: it was).
  DibFault LastFault() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> m_parts;
};

// The image of a bitmap; a null image when it has none.
QImage ImageOf(const CDIBitmap& bitmap);
// The image of a bitmap handle (checked like any outside DIB); the caller keeps the handle.
QImage ImageOfBitmap(HBITMAP__* bitmap);
// The same for a handle handed over to the caller: it is freed afterwards.
QImage TakeImageOfBitmap(HBITMAP__* bitmap);
