// Bitmaps drawn by the user interface: a device context over a QPainter, the
// raster operations of the bitmap class and bitmap handles turned into images.
#include "Controls/pictures/DibPainter.h"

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

// A packed bitmap of the header's fields followed by `rest` (table, masks, rows).
std::vector<BYTE> Dib(LONG width, LONG height, WORD depth, DWORD compression, std::vector<BYTE> rest,
                      DWORD sizeImage = 0, DWORD coloursUsed = 0) {
  std::vector<BYTE> dib(40);
  const BITMAPINFOHEADER header{40, width, height, 1, depth, compression, sizeImage, 0, 0, coloursUsed, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  dib.insert(dib.end(), rest.begin(), rest.end());
  return dib;
}

TEST(DibPainterTest, DamagedOrCompressedBitmapsAreRefusedWithoutReadingPastThem) {
  const struct {
    const char* what;
    std::vector<BYTE> dib;
    DibFault fault;
  } cases[] = {
      {"run-length rows", Dib(4, 4, 8, 1, std::vector<BYTE>(4 * 256 + 4, 0), 4), DibFault::Compressed},
      {"PNG rows", Dib(2, 1, 24, 5, {1, 2, 3, 4, 5, 6, 7, 8}), DibFault::Compressed},
      {"rows cut short", Dib(2, 3, 24, 0, std::vector<BYTE>(8 * 2 + 5, 0)), DibFault::Truncated},
      {"colour table cut short", Dib(1, 1, 8, 0, std::vector<BYTE>(40, 0)), DibFault::Truncated},
      {"masks cut short", Dib(1, 1, 16, 3, {0, 0xF8, 0, 0}), DibFault::Truncated},
      {"twelve bits a pixel", Dib(1, 1, 12, 0, std::vector<BYTE>(8, 0)), DibFault::BadHeader},
      {"no width", Dib(0, 1, 24, 0, std::vector<BYTE>(8, 0)), DibFault::BadHeader},
      {"a colour table of 300", Dib(1, 1, 8, 0, std::vector<BYTE>(4 * 300 + 4, 0), 0, 300), DibFault::BadHeader},
      {"header only in part", std::vector<BYTE>(20, 0), DibFault::Truncated},
  };
  for (const auto& c : cases) {
    // An exact-size copy, so the sanitizer sees any read past its end.
    const std::vector<BYTE> exact(c.dib);
    const DibDecoding decoded = DecodeDib(exact.data(), exact.size());
    EXPECT_EQ(decoded.fault, c.fault) << c.what;
    EXPECT_TRUE(decoded.image.isNull()) << c.what;
    EXPECT_FALSE(DibFaultText(c.fault).isEmpty()) << c.what;
  }
  EXPECT_EQ(DecodeDib(nullptr, 40).fault, DibFault::Missing);
}

TEST(DibPainterTest, ACompressedBitmapTheBitmapClassKeepsIsNotDrawn) {
  // The bitmap class keeps run-length rows as they are (it saves them as a
  // BMP file): four stated bytes of rows, far less than 4 x 4 plain pixels.
  const std::vector<BYTE> rle = Dib(4, 4, 8, 1, [] {
    std::vector<BYTE> rest(4 * 256, 0);
    rest.insert(rest.end(), {4, 1, 0, 1}); // four pixels of colour 1, end of bitmap
    return rest;
  }(), 4);
  const CDIBitmap bitmap(reinterpret_cast<const BITMAPINFOHEADER*>(rle.data()));
  ASSERT_TRUE(bitmap.IsValid());
  QImage target(4, 4, QImage::Format_RGB32);
  target.fill(QColor(0, 0, 255));
  {
    QPainter painter(&target);
    CQtDeviceContext dc(painter);
    bitmap.Show(*dc.Handle()->canvas, CRect{0, 0, 4, 4}, 0, CRect{});
    EXPECT_EQ(dc.LastFault(), DibFault::Compressed);
    RedWhite().Show(*dc.Handle()->canvas, CRect{0, 0, 2, 1}, 0, CRect{});
    EXPECT_EQ(dc.LastFault(), DibFault::None);
  }
  EXPECT_EQ(target.pixelColor(0, 3), QColor(0, 0, 255));
  EXPECT_EQ(target.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_TRUE(ImageOf(bitmap).isNull());
}

TEST(DibPainterTest, DrawsEveryPlainDepthAndBitFieldRows) {
  const QColor red(255, 0, 0);
  const struct {
    const char* what;
    std::vector<BYTE> dib;
  } cases[] = {
      {"1 bit", Dib(1, 1, 1, 0, {0, 0, 0, 0, 0, 0, 255, 0, 0x80, 0, 0, 0})},
      {"4 bits", Dib(1, 1, 4, 0, [] {
         std::vector<BYTE> rest(64, 0);
         rest[4 * 3 + 2] = 255;
         rest.insert(rest.end(), {0x30, 0, 0, 0});
         return rest;
       }())},
      {"8 bits, two colours used", Dib(1, 1, 8, 0, {0, 0, 0, 0, 0, 0, 255, 0, 1, 0, 0, 0}, 0, 2)},
      {"16 bits 5-5-5", Dib(1, 1, 16, 0, {0x00, 0x7C, 0, 0})},
      {"16 bits 5-6-5 masks", Dib(1, 1, 16, 3, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0x00, 0xF8, 0, 0})},
      {"32 bits", Dib(1, 1, 32, 0, {0, 0, 255, 0})},
      {"top-down 24 bits", Dib(1, -1, 24, 0, {0, 0, 255, 0})},
  };
  for (const auto& c : cases) {
    const DibDecoding decoded = DecodeDib(c.dib.data(), c.dib.size());
    ASSERT_EQ(decoded.fault, DibFault::None) << c.what;
    EXPECT_EQ(decoded.image.pixelColor(0, 0), red) << c.what;
  }
}

} // namespace
