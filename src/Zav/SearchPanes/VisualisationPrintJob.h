#pragma once
// The printout of the visualisation pane: the picture of the view shown,
// recorded when the print was asked for, as wide as the page allows, and
// its legend (the view, the search and the clusters with their hits).
#include "Output/PrintJob.h"
#include "Output/PrintVisualisationHelper.h"

#include <QPicture>
#include <QString>

class IGenericVisualisationWnd;

class CVisualisationPrintJob : public IPrintable {
 public:
  // picture: the view's drawing at size; legend: plain lines.
  CVisualisationPrintJob(QPicture picture, zui::Size size, QStringList legend);
  int Paginate(CPrinterDc& dc, CPrintInfo& info) override;
  void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) override;
  const CPrintVisualisationHelper& Helper() const { return m_helper; }

 private:
  QPicture m_picture;
  zui::Size m_size;
  QStringList m_legend;
  CPrintVisualisationHelper m_helper;
};

// Records the view's drawing at its window's size; null when there is nothing to print.
std::shared_ptr<IPrintable> MakeVisualisationPrintJob(IGenericVisualisationWnd& view, const QStringList& legend);
