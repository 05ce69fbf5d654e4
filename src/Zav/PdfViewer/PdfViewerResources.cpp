/*
 * Registers the PDF viewer's buttons, each a command paired with a picture index, under one tool
 * bar id; call_once lets callers on different threads ask for it again while the registration
 * itself is done once.
 */
#include "PdfViewer/PdfViewerResources.h"

#include "PdfViewer/DlgPdfViewerControl.h"
#include "uikit/Resources.h"

#include <mutex>

namespace {

// Picture indexes in pdfbar.svg.
constexpr zui::ToolbarButton kPdfToolbar[] = {
    {pdfcmd::NextArticle, 0}, {pdfcmd::PreviousArticle, 1}, {0, -1},          {pdfcmd::FitPage, 2},
    {pdfcmd::FitWidth, 3},    {0, -1},                      {pdfcmd::ZoomIn, 4}, {pdfcmd::ZoomOut, 5},
    {pdfcmd::PdfChain, 6},    {pdfcmd::PrintPdf, 7},        {0, -1},          {pdfcmd::ZoomSlider, -1}};

} // namespace

void RegisterPdfViewerResources() {
  static std::once_flag once;
  std::call_once(once, [] { zui::registerToolbar(pdfcmd::ToolbarId, kPdfToolbar, QStringLiteral(":/zav/images/pdfbar.svg")); });
}
