#pragma once
// The PDF viewer's rules without widgets: a page's size in pixels at a zoom,
// which scroll bars it needs, its margins and centring, the fit-to-window
// zooms, the zoom steps and limits, the wheel steps and the printed page's
// place inside the margins.
#include <QRect>
#include <QSize>
#include <QSizeF>

constexpr double kPdfMinZoom = 10.0;
constexpr double kPdfMaxZoom = 200.0;
constexpr int kPdfMargin = 5;

// A page side in pixels at a zoom (percent) and resolution (dots per inch).
int PdfPagePixels(double zoom, double points, int dpi);
QSize PdfPageSize(double zoom, QSizeF points, int dpiX, int dpiY);

// Where the page sits in the window and what the scroll bars span.
struct PdfLayout {
  bool horizontalBar = false, verticalBar = false;
  int left = kPdfMargin, top = kPdfMargin, right = kPdfMargin, bottom = kPdfMargin;
  int rangeX = 0, rangeY = 0; // page plus both margins
  bool operator==(const PdfLayout&) const = default;
};
// window: the viewer's size without scroll bars; barExtent: a scroll bar's thickness.
PdfLayout LayoutPdfPage(QSize window, QSize page, int barExtent);

// The zoom that fits the whole page, and the one that fits its width.
double PdfFitPageZoom(QSize window, QSizeF points, int dpiX, int dpiY);
double PdfFitWidthZoom(QSize window, QSizeF points, int dpiX, int dpiY, int verticalBarWidth);

double ClampPdfZoom(double zoom);
// Zoom in and out by step percent; a step of 0 sets 100.
double StepPdfZoom(double zoom, int step);
// Ctrl+wheel: 2 per notch of 120, truncated toward zero, within the limits.
double WheelPdfZoom(double zoom, int delta);

// The pixels a page on screen is drawn into: its size, scaled down keeping
// its aspect when it has more than maxPixels, so that no page needs more
// than 64 MiB however large it or its zoom is (the window scales it up).
constexpr long long kPdfMaxRenderPixels = 16LL * 1024 * 1024;
QSize PdfRenderPixels(QSize wanted, long long maxPixels = kPdfMaxRenderPixels);

// A page of points scaled to fit the area keeping its aspect, centred in it.
QRect FitPdfPageInto(QSizeF points, const QRect& area);
// The resolution a printed page is rendered at: the printer's, at most 300
// dpi, and less for a page so large that its 32-bit image would pass maxBytes.
constexpr long long kPdfPrintImageBytes = 64LL * 1024 * 1024;
int PdfPrintResolution(int printerDpi, QSizeF points, long long maxBytes = kPdfPrintImageBytes);
