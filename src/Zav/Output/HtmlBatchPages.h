#pragma once
// Hits printed as HTML through a print batch: each hit (or fetched mail) is a
// document of its own in the service's page template, so that the print
// template's header counts it ("Dokument:n/Seite:m"). The pages a preview
// shows of the same hits travel with the documents, so that one gathering
// serves both the preview and the batch.
#include "Output/HtmlPrintBatch.h"
#include "Output/HtmlPrintJobs.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// What the batch fills and lays its documents into: the service's print
// template, the style sheet of message HTML and the banner the template shows.
struct HtmlPrintFrame {
  QString printTemplate;
  QString styleSheet;
  QImage banner;
};

// One document per item, in order; copies: how often each rendering is
// repeated within its document (at least once).
std::vector<HtmlBatchJob> BuildHtmlBatchDocuments(const std::vector<HtmlPrintItem>& items, const QString& pageTemplate,
                                                  int copies = 1, const QString& separator = kArticleSeparator);

// The pages are laid out only when a preview asks for them: the batch prints
// its documents one per turn of the event loop, and laying out the pages of
// many hits at once would hold the program up for nothing.
class CHtmlBatchPages : public IPrintable {
 public:
  CHtmlBatchPages(std::vector<HtmlPrintJob> pages, QString styleSheet, std::vector<HtmlBatchJob> documents,
                  HtmlPrintFrame frame);
  ~CHtmlBatchPages() override;
  const std::vector<HtmlBatchJob>& Documents() const { return m_documents; }
  const HtmlPrintFrame& Frame() const { return m_frame; }
  // The preview's header line (the print options' header).
  void SetHeaderText(const QString& text) { m_header = text; }

  int Paginate(CPrinterDc& dc, CPrintInfo& info) override;
  void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) override;

 private:
  CHtmlPagesPrintJob& Pages();

  std::vector<HtmlPrintJob> m_pageJobs;
  QString m_styleSheet, m_header;
  std::unique_ptr<CHtmlPagesPrintJob> m_pages;
  std::vector<HtmlBatchJob> m_documents;
  HtmlPrintFrame m_frame;
};

// The number of the next document printed as HTML: one counter for every
// window that prints a batch; an owner sets it to 1 before its batch starts.
int& SharedHtmlDocumentCounter();

// A batch over the frame, its counter the shared one; oneRun: its documents
// print as one run (HtmlPrintsQueued()), else each as a printer job of its own.
std::unique_ptr<CHtmlPrintBatch> MakeHtmlPrintBatch(const HtmlPrintFrame& frame, bool oneRun);
