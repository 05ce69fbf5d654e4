#pragma once
// The user interface's side of the bitmap class: a device context that draws
// with a QPainter (the one the middleware's pictures render into), and the
// conversion of bitmaps and bitmap handles into QImages. The bitmap types are
// only named here: their colour helpers differ from the program's own
// (uikit/WinDefs.h), so DibPainter.cpp is the one place that sees both Qt
// and them, and compiles on its own.
#include <QImage>

#include <memory>

class QPainter;
class CDIBitmap;
struct HBITMAP__;
struct HDC__;

class CQtDeviceContext {
 public:
  explicit CQtDeviceContext(QPainter& painter);
  ~CQtDeviceContext();
  CQtDeviceContext(const CQtDeviceContext&) = delete;
  CQtDeviceContext& operator=(const CQtDeviceContext&) = delete;

  // The context to hand to a picture's Render; valid while this object lives.
  HDC__* Handle();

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
