#pragma once
// A hit as the HTML printing renders it: its text read in the HTML format
// (a page of the service joins the printout with its body, any other text is
// escaped by the HTML formatter), and the pages of gathered hits laid into
// the connection's print template under its style sheet. The hit list's HTML
// printing and the full-text pane's print of the Kiv edition share them.
#include "Output/HtmlBatchPages.h"
#include "Output/HtmlPrintJobs.h"
#include "app/helpers/MiddlewareInterfaces.h"

#include <QString>

#include <memory>
#include <vector>

// The hit's HTML rendering. The hit's own format and kept text are not
// touched, so it may run on a worker while panes read the hit.
QString HitHtmlRendering(IZavTreffer* hit, bool searchSpans, bool highlightBold);
QString HitTitle(IZavTreffer* hit);

// What the pages are laid into: the connection's print template and the
// style sheet its file names (read here, so off the user-interface thread
// when the gathering runs there).
struct HitHtmlPagesFrame {
  QString htmlTemplate;
  QString styleSheet;
};
HitHtmlPagesFrame ReadHitHtmlPagesFrame(IZavConnection* connection);

// The frame of the pages with what a print batch adds: the service's print
// template and its banner picture. Read off the user-interface thread.
struct HitHtmlBatchFrame {
  HitHtmlPagesFrame pages;
  QString printTemplate;
  QImage banner;
};
HitHtmlBatchFrame ReadHitHtmlBatchFrame(IZavConnection* connection);

// The items as pages of the frame (copies: how often each rendering is
// repeated); null when nothing is left to print. User-interface thread.
std::shared_ptr<CHtmlPagesPrintJob> MakeHitHtmlPages(const std::vector<HtmlPrintItem>& items,
                                                     const HitHtmlPagesFrame& frame, int copies, const QString& header);
// The same pages, carrying one batch document per item in the page template.
std::shared_ptr<CHtmlBatchPages> MakeHitHtmlBatchPages(const std::vector<HtmlPrintItem>& items,
                                                       const HitHtmlBatchFrame& frame, int copies, const QString& header);
// The same with the connection's frame, read now.
std::shared_ptr<CHtmlPagesPrintJob> HitHtmlPages(const std::vector<HtmlPrintItem>& items, IZavConnection* connection,
                                                 int copies, const QString& header);
