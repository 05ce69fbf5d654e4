// Bitmaps drawn by the user interface: a device context over a QPainter, the
// raster operations of the bitmap class and bitmap handles turned into images.
#include "Controls/DibPainter.h"

#include "utility/DIBitmap.h"
#include "utility/GdiObjects.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstring>
#include <vector>

namespace {

// A bottom-up 24-bit DIB of 2 x 1 pixels: red, then white.
CDIBitmap RedWhite() {
  std::vector<BYTE> dib(40 + 8, 0);
  const BITMAPINFOHEADER header{40, 2, 1, 1, 24, 0, 0, 0, 0, 0, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  const BYTE pixels[] = {0, 0, 255, 255, 255, 255};
  std::memcpy(dib.data() + 40, pixels, sizeof pixels);
  return CDIBitmap(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()));
}

TEST(DibPainterTest, CopiesAndMasksOntoThePainter) {
  const CDIBitmap bitmap = RedWhite();
  QImage target(4, 2, QImage::Format_RGB32);
  target.fill(QColor(0, 0, 255));
  {
    QPainter painter(&target);
    CQtDeviceContext dc(painter);
    bitmap.Show(*dc.Handle()->canvas, CRect{0, 0, 2, 1}, 0, CRect{});
    // Masked: white lets the background through, red keeps only what both have.
    bitmap.Show(*dc.Handle()->canvas, CRect{0, 1, 2, 2}, CDIBitmap::kShowMasked, CRect{});
    // Stretched: the whole image into four pixels.
    bitmap.Show(*dc.Handle()->canvas, CRect{2, 0, 4, 2}, 0, CRect{0, 0, 1, 1});
  }
  EXPECT_EQ(target.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(target.pixelColor(1, 0), QColor(255, 255, 255));
  EXPECT_EQ(target.pixelColor(0, 1), QColor(0, 0, 0));
  EXPECT_EQ(target.pixelColor(1, 1), QColor(0, 0, 255));
  EXPECT_EQ(target.pixelColor(3, 1), QColor(255, 0, 0));
}

TEST(DibPainterTest, BitmapHandleBecomesAnImage) {
  zav::UniqueBitmap handle(RedWhite().CreateHBITMAP());
  const QImage image = ImageOfBitmap(handle.get());
  ASSERT_EQ(image.size(), QSize(2, 1));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_TRUE(ImageOfBitmap(nullptr).isNull());
  EXPECT_TRUE(ImageOf(CDIBitmap()).isNull());
}

} // namespace
