// The PDF viewer's sizes, scroll bars, fit and zoom rules, and the printed
// page's place and resolution, as tables without widgets.
#include "PdfViewer/PdfGeometry.h"

#include <gtest/gtest.h>

namespace {

const QSizeF kA4(595, 842);

TEST(PdfGeometry, APageSideIsItsPointsAtTheZoomAndResolution) {
  EXPECT_EQ(PdfPagePixels(100, 595, 96), 793);
  EXPECT_EQ(PdfPagePixels(200, 595, 96), 1587);
  EXPECT_EQ(PdfPagePixels(10, 842, 96), 112);
  EXPECT_EQ(PdfPageSize(50, kA4, 96, 72), QSize(397, 421));
}

TEST(PdfGeometry, ScrollBarsMarginsAndCentring) {
  struct Case {
    QSize window, page;
    PdfLayout layout;
  };
  const Case cases[] = {
      // Fits: centred both ways, no bars.
      {{800, 600}, {400, 500}, {false, false, 200, 50, 200, 50, 800, 600}},
      // Too tall: a vertical bar (17), the page centred in the width left.
      {{800, 600}, {400, 900}, {false, true, 191, 5, 192, 5, 783, 910}},
      // Too wide and tall: both bars, margins of 5.
      {{800, 600}, {1600, 900}, {true, true, 5, 5, 5, 5, 1610, 910}},
      // Just fits with 10 to spare: no bar.
      {{410, 510}, {400, 500}, {false, false, 5, 5, 5, 5, 410, 510}},
      // Only too wide, and the horizontal bar then takes the height the page needed.
      {{800, 510}, {900, 500}, {true, true, 5, 5, 5, 5, 910, 510}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutPdfPage(c.window, c.page, 17), c.layout)
        << c.window.width() << "x" << c.window.height() << " page " << c.page.width() << "x" << c.page.height();
  }
}

TEST(PdfGeometry, FitPageAndFitWidth) {
  // A window of 610 x 410 at 72 dpi: the width fit is 100 %, the height fit 50 %.
  EXPECT_DOUBLE_EQ(PdfFitPageZoom({605, 431}, kA4, 72, 72), 50.0);
  EXPECT_DOUBLE_EQ(PdfFitWidthZoom({605, 431}, kA4, 72, 72, 17), (605.0 - 17 - 10) * 100 / 595);
  // A tall window: the width fit is below the height fit and taken as it is.
  EXPECT_DOUBLE_EQ(PdfFitWidthZoom({605, 2000}, kA4, 72, 72, 17), 100.0);
  EXPECT_DOUBLE_EQ(PdfFitPageZoom({605, 2000}, kA4, 72, 72), 100.0);
}

TEST(PdfGeometry, ZoomStepsWheelAndLimits) {
  EXPECT_EQ(StepPdfZoom(100, 10), 110);
  EXPECT_EQ(StepPdfZoom(195, 10), 200);
  EXPECT_EQ(StepPdfZoom(15, -10), 10);
  EXPECT_EQ(StepPdfZoom(37, 0), 100);
  EXPECT_EQ(WheelPdfZoom(100, 120), 102);
  EXPECT_EQ(WheelPdfZoom(100, -240), 96);
  EXPECT_EQ(WheelPdfZoom(100, 59), 100); // less than half a notch does nothing
  EXPECT_EQ(WheelPdfZoom(100, 60), 101);
  EXPECT_EQ(WheelPdfZoom(199, 1200), 200);
  EXPECT_EQ(WheelPdfZoom(11, -1200), 10);
}

TEST(PdfGeometry, APrintedPageFitsTheAreaAndIsRenderedAtMost300Dpi) {
  EXPECT_EQ(FitPdfPageInto(kA4, QRect(0, 0, 1190, 1190)), QRect(174, 0, 841, 1190));
  EXPECT_EQ(FitPdfPageInto(QSizeF(842, 595), QRect(10, 10, 842, 1190)), QRect(10, 307, 842, 595));
  EXPECT_EQ(PdfPrintResolution(1200, kA4), 300);
  EXPECT_EQ(PdfPrintResolution(150, kA4), 150);
  // A poster of 2 x 2 metres would need gigabytes at 300 dpi: its image stays within 64 MiB.
  const QSizeF poster(5669, 5669);
  const int dpi = PdfPrintResolution(1200, poster);
  const double bytes = 4.0 * (poster.width() / 72 * dpi) * (poster.height() / 72 * dpi);
  EXPECT_LE(bytes, double(kPdfPrintImageBytes));
  EXPECT_GT(dpi, 50);
}

} // namespace
