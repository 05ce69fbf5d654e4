/*
 * Turns page sizes in points (72 to the inch) into pixels, scroll layout, zooms and print
 * resolution. The functions keep no state and work on their arguments alone. The two fit zooms
 * come back without being held to the zoom limits, whereas the step and wheel zooms are clamped.
 */
#include "PdfViewer/PdfGeometry.h"

#include <algorithm>
#include <cmath>

int PdfPagePixels(double zoom, double points, int dpi) {
  // Adding 0.5 before the cast rounds to the nearest pixel: 595 points at 100 percent and 96 dpi
  // are 793.33, giving 793.
  return static_cast<int>(zoom / 100.0 * points * dpi / 72.0 + 0.5);
}

QSize PdfPageSize(double zoom, QSizeF points, int dpiX, int dpiY) {
  return {PdfPagePixels(zoom, points.width(), dpiX), PdfPagePixels(zoom, points.height(), dpiY)};
}

PdfLayout LayoutPdfPage(QSize window, QSize page, int barExtent) {
  PdfLayout layout;
  const int need = 2 * kPdfMargin;
  // A first guess that ignores the horizontal bar and is decided again below. With a 400x400
  // window, a 395x385 page and bars of 15, it says no (400 against 395), the width needs a bar
  // (400 against 405), and the second look says yes (385 against 395).
  layout.verticalBar = window.height() < page.height() + need;
  layout.horizontalBar = window.width() - (layout.verticalBar ? barExtent : 0) < page.width() + need;
  // A horizontal bar takes height, which may call for the vertical one.
  layout.verticalBar = window.height() - (layout.horizontalBar ? barExtent : 0) < page.height() + need;
  const int clientWidth = window.width() - (layout.verticalBar ? barExtent : 0);
  const int clientHeight = window.height() - (layout.horizontalBar ? barExtent : 0);
  // A page that does not fit keeps the default margins. One that fits is centred, and the right
  // side takes the odd pixel: 301 in 400 gives 49 and 50, so the range equals the client width.
  if (page.width() + need <= clientWidth) {
    layout.left = (clientWidth - page.width()) / 2;
    layout.right = clientWidth - page.width() - layout.left;
  }
  if (page.height() + need <= clientHeight) {
    layout.top = (clientHeight - page.height()) / 2;
    layout.bottom = clientHeight - page.height() - layout.top;
  }
  layout.rangeX = page.width() + layout.left + layout.right;
  layout.rangeY = page.height() + layout.top + layout.bottom;
  return layout;
}

namespace {

double WidthFit(QSize window, QSizeF points, int dpiX, int reserved) {
  // The page's width in pixels at 100 percent; a page without width would divide by zero and gets
  // 100 instead.
  const double perZoom = dpiX * points.width() / 72.0;
  return perZoom > 0 ? (window.width() - reserved - 2 * kPdfMargin) * 100.0 / perZoom : 100.0;
}

double HeightFit(QSize window, QSizeF points, int dpiY) {
  const double perZoom = dpiY * points.height() / 72.0;
  return perZoom > 0 ? (window.height() - 2 * kPdfMargin) * 100.0 / perZoom : 100.0;
}

} // namespace

double PdfFitPageZoom(QSize window, QSizeF points, int dpiX, int dpiY) {
  return std::min(WidthFit(window, points, dpiX, 0), HeightFit(window, points, dpiY));
}

double PdfFitWidthZoom(QSize window, QSizeF points, int dpiX, int dpiY, int verticalBarWidth) {
  const double width = WidthFit(window, points, dpiX, 0);
  // When width is the tighter side, the page at this zoom is no taller than the window and needs
  // no vertical bar. Otherwise the bar's width is set aside first.
  if (width < HeightFit(window, points, dpiY)) return width;
  return WidthFit(window, points, dpiX, verticalBarWidth);
}

double ClampPdfZoom(double zoom) { return std::clamp(zoom, kPdfMinZoom, kPdfMaxZoom); }

double StepPdfZoom(double zoom, int step) { return step == 0 ? 100.0 : ClampPdfZoom(zoom + step); }

double WheelPdfZoom(double zoom, int delta) { return ClampPdfZoom(zoom + std::trunc(2.0 * delta / 120.0)); }

QSize PdfRenderPixels(QSize wanted, long long maxPixels) {
  if (wanted.isEmpty()) return {};
  const double area = static_cast<double>(wanted.width()) * wanted.height();
  if (area <= static_cast<double>(maxPixels)) return wanted;
  // The square root spreads the cut over both sides: 8192x8192 with a limit of 16 Mi pixels has
  // four times too many, so each side is halved to 4096.
  const double scale = std::sqrt(static_cast<double>(maxPixels) / area);
  const int height = std::max(1, static_cast<int>(wanted.height() * scale));
  // A side that cannot shrink below one pixel leaves the other the rest.
  const int width = std::max(1, static_cast<int>(std::min(wanted.width() * scale, static_cast<double>(maxPixels / height))));
  return {width, height};
}

QRect FitPdfPageInto(QSizeF points, const QRect& area) {
  if (points.isEmpty() || area.isEmpty()) return {};
  const double scale = std::min(area.width() / points.width(), area.height() / points.height());
  const int width = static_cast<int>(std::lround(points.width() * scale));
  const int height = static_cast<int>(std::lround(points.height() * scale));
  return {area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height};
}

int PdfPrintResolution(int printerDpi, QSizeF points, long long maxBytes) {
  int dpi = std::min(std::max(printerDpi, 1), 300);
  const double squareInches = points.width() / 72.0 * points.height() / 72.0;
  if (squareInches > 0) {
    // Four bytes per pixel: 64 MiB hold 16 Mi pixels, so a page of 100 by 100 inches is bounded at
    // 40 dpi.
    const double bound = std::sqrt(static_cast<double>(maxBytes) / 4.0 / squareInches);
    dpi = std::min(dpi, std::max(1, static_cast<int>(bound)));
  }
  return dpi;
}
