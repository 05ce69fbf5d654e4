/*
 * Prints the requested documents page by page as images, each fitted and centred inside the
 * margins. The whole set is repeated for each copy, so copies come out collated. The page count
 * follows the same rules for null documents, a single page and the minimum of one copy.
 */
#include "PdfViewer/PdfPrint.h"

#include "PdfViewer/PdfDocument.h"
#include "PdfViewer/PdfGeometry.h"

#include <QPainter>
#include <QPrinter>

int PdfPrintPageCount(const PdfPrintRequest& request) {
  int pages = 0;
  for (IPdfDocument* document : request.documents)
    if (document) pages += request.onlyPage >= 0 ? 1 : document->PageCount();
  // A single page is printed from the first document present only, so two documents and three
  // copies count 3, not 6.
  if (request.onlyPage >= 0) pages = std::min(pages, 1);
  return pages * std::max(1, request.copies);
}

bool PrintPdfDocuments(QPrinter& printer, const PdfPrintRequest& request, QString* error) {
  // Puts the origin at the paper's edge, so the margins below are measured from the paper and not
  // added to the printer's own.
  printer.setFullPage(true);
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error) *error = QStringLiteral("the printer could not be started");
    return false;
  }
  // Device pixels per hundredth of a millimetre: at 600 dpi a margin of 1000 (10 mm) becomes 236
  // pixels.
  const double perMm100 = printer.resolution() / 2540.0;
  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  const QRect area = paper.adjusted(static_cast<int>(request.margins.left * perMm100),
                                    static_cast<int>(request.margins.top * perMm100),
                                    -static_cast<int>(request.margins.right * perMm100),
                                    -static_cast<int>(request.margins.bottom * perMm100));
  bool first = true;
  for (int copy = 0; copy < std::max(1, request.copies); ++copy) {
    for (IPdfDocument* document : request.documents) {
      if (!document) continue;
      const int from = request.onlyPage >= 0 ? request.onlyPage : 0;
      const int to = request.onlyPage >= 0 ? std::min(request.onlyPage + 1, document->PageCount()) : document->PageCount();
      for (int page = from; page < to; ++page) {
        // Beginning the painter has already opened the first page; a new one is asked for only
        // before later pages, which avoids a blank sheet at either end.
        if (!first && !printer.newPage()) {
          if (error) *error = QStringLiteral("the page could not be ended");
          painter.end();
          return false;
        }
        first = false;
        const QSizeF points = document->PagePointSize(page);
        const QRect target = FitPdfPageInto(points, area);
        const int dpi = PdfPrintResolution(printer.resolution(), points);
        // The image's size follows the capped resolution, not the target's; drawing it into the
        // target scales it to the printer's pixels.
        const QSize pixels(std::max(1, static_cast<int>(points.width() / 72.0 * dpi)),
                           std::max(1, static_cast<int>(points.height() / 72.0 * dpi)));
        const QImage image = document->Render(page, pixels);
        painter.drawImage(target, image);
      }
      if (request.onlyPage >= 0) break;
    }
  }
  return painter.end();
}
