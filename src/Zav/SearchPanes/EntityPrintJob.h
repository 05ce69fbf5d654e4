#pragma once
// The printout of the entity pane: the entity text of one tab (one line per
// person or location with its hits) under the page header; the lists
// themselves are not put on paper.
#include "Output/PrintJob.h"
#include "Output/PrintVisualisationHelper.h"

#include <QStringList>

class CEntityPrintJob : public IPrintable {
 public:
  explicit CEntityPrintJob(QStringList lines);
  int Paginate(CPrinterDc& dc, CPrintInfo& info) override;
  void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) override;

 private:
  QStringList m_lines;
  CPrintVisualisationHelper m_helper;
};
