/*
 * Turns gathered hits into documents for an HTML print batch and keeps the preview pages of the
 * same hits beside them. Each item passes through BuildHtmlPrintJobs alone, so two hits never
 * share a document. Paginate and PrintPage both go through Pages(), which lays out nothing until
 * the first of these calls.
 */
#include "Output/HtmlBatchPages.h"

#include "Output/HtmlPrintQueue.h"


std::vector<HtmlBatchJob> BuildHtmlBatchDocuments(const std::vector<HtmlPrintItem>& items, const QString& pageTemplate,
                                                  int copies, const QString& separator) {
  std::vector<HtmlBatchJob> documents;
  for (HtmlPrintItem item : items) {
    // The copies of a hit within its document, each after the one before its separator.
    if (item.mailPage.isEmpty()) {
      // Kept apart because the rendering grows in the loop: with 3 copies R becomes R S R S R,
      // with no separator at the end. A fetched mail is not repeated.
      const QString once = item.rendering;
      for (int copy = 1; copy < copies; ++copy) item.rendering += separator + once;
    }
    for (const HtmlPrintJob& page : BuildHtmlPrintJobs({item}, pageTemplate, 1, separator))
      documents.push_back({page.page, false});
  }
  return documents;
}

CHtmlBatchPages::CHtmlBatchPages(std::vector<HtmlPrintJob> pages, QString styleSheet,
                                 std::vector<HtmlBatchJob> documents, HtmlPrintFrame frame)
    : m_pageJobs(std::move(pages)), m_styleSheet(std::move(styleSheet)), m_documents(std::move(documents)),
      m_frame(std::move(frame)) {}

CHtmlBatchPages::~CHtmlBatchPages() = default;

CHtmlPagesPrintJob& CHtmlBatchPages::Pages() {
  if (!m_pages) {
    // The header text is handed over only here, so SetHeaderText has to come before the first
    // Paginate or PrintPage.
    m_pages = std::make_unique<CHtmlPagesPrintJob>(m_pageJobs, m_styleSheet);
    m_pages->SetHeaderText(m_header);
  }
  return *m_pages;
}

int CHtmlBatchPages::Paginate(CPrinterDc& dc, CPrintInfo& info) { return Pages().Paginate(dc, info); }

void CHtmlBatchPages::PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) { Pages().PrintPage(dc, info, page); }

int& SharedHtmlDocumentCounter() {
  static int counter = 1;
  return counter;
}

std::unique_ptr<CHtmlPrintBatch> MakeHtmlPrintBatch(const HtmlPrintFrame& frame, bool oneRun) {
  auto batch = std::make_unique<CHtmlPrintBatch>(
      std::make_unique<CHtmlPrintJobs>(frame.printTemplate, frame.styleSheet, frame.banner, LoadHtmlPrintTexts()),
      oneRun);
  // The counter is a function's static, so the pointer stays valid as long as the batch.
  batch->documentCounter = &SharedHtmlDocumentCounter();
  return batch;
}
