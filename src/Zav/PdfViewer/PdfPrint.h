#pragma once
// Printing PDF documents: every page of each document in turn, scaled to fit
// the printable area inside the margins keeping its aspect and centred in
// it. A page is rendered at the printer's resolution but never above 300 dpi
// and never into an image of more than 64 MiB, so no page needs hundreds of
// megabytes whatever the printer or the page size.
#include "uikit/Geometry.h"

#include <QString>

#include <vector>

class IPdfDocument;
class QPrinter;

struct PdfPrintRequest {
  std::vector<IPdfDocument*> documents;
  zui::Rect margins{1000, 1000, 1000, 1000}; // left, top, right, bottom in 1/100 mm
  int copies = 1;
  int onlyPage = -1; // one page of the first document; -1 all pages
};

// False when the printer could not be started or a page could not be ended
// (the error's text then says why).
bool PrintPdfDocuments(QPrinter& printer, const PdfPrintRequest& request, QString* error = nullptr);
// The printed pages' count.
int PdfPrintPageCount(const PdfPrintRequest& request);
