#pragma once
// The shown HTML page as a part of a print job: the viewer's document laid
// out on the printable area in pages, as a browser prints a page. The page
// runs nothing and loads nothing while it prints: it is the viewer's own
// document, copied.
#include "Output/PrintJob.h"
#include "uikit/Geometry.h"

#include <memory>

class QTextDocument;

class CHtmlPagePrintJob : public IPrintable {
 public:
  explicit CHtmlPagePrintJob(const QTextDocument& page);
  ~CHtmlPagePrintJob() override;
  int Paginate(CPrinterDc& dc, CPrintInfo& info) override;
  void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) override;

 private:
  std::unique_ptr<QTextDocument> m_document;
  double m_scale = 1.0; // device units per layout unit
  zui::Rect m_area;     // the printable area inside the margins, in device units
};
