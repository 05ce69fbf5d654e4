#pragma once
// The resource cache's packed bitmaps. The bitmap class's colour helpers
// differ in type from the user-interface kit's, so the code that touches it
// lives in a source of its own, and everyone else sees it through these.
#include <QImage>
#include <QSize>

#include <memory>

class CDIBitmap;

struct DibDeleter {
  void operator()(CDIBitmap* bitmap) const noexcept;
};
using DibPtr = std::unique_ptr<CDIBitmap, DibDeleter>;

// A bitmap read from a file; invalid when the file is missing or unreadable.
DibPtr LoadDibFile(const char16_t* path);
// A bitmap of a picture; invalid for a null picture.
DibPtr DibFromImage(const QImage& picture);
bool DibIsValid(const CDIBitmap* bitmap);
// The size of a valid bitmap, else empty.
QSize DibSize(const CDIBitmap* bitmap);
