#pragma once
// The printout of the visualisation pane: the pictures of the printed views,
// recorded when the print was asked for, each as wide as the page allows,
// in rows from the body's corner, with the legend of their family after
// them: the cluster views and their legend first, then the time views and
// theirs.
#include "Output/PrintJob.h"
#include "Output/PrintVisualisationHelper.h"

#include <QPicture>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class IGenericVisualisationWnd;

// One printed view: its drawing at its size, and whether it is of the time family.
struct CVisualisationPrintItem {
  QPicture picture;
  zui::Size size;
  bool time = false;
};

class CVisualisationPrintJob : public IPrintable {
 public:
  // legends: plain lines of the cluster family's and the time family's text.
  CVisualisationPrintJob(std::vector<CVisualisationPrintItem> items, QStringList clusterLegend, QStringList timeLegend);
  // One cluster view with its legend.
  CVisualisationPrintJob(QPicture picture, zui::Size size, QStringList legend);
  int Paginate(CPrinterDc& dc, CPrintInfo& info) override;
  void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) override;
  const CPrintVisualisationHelper& Helper() const { return m_helper; }

 private:
  std::vector<CVisualisationPrintItem> m_items;
  QStringList m_legends[2]; // cluster, time
  CPrintVisualisationHelper m_helper;
};

// Records the view's drawing at its window's size; nothing when there is nothing to print.
std::optional<CVisualisationPrintItem> RecordVisualisationItem(IGenericVisualisationWnd& view, bool time);
// The job of one view; null when there is nothing to print.
std::shared_ptr<IPrintable> MakeVisualisationPrintJob(IGenericVisualisationWnd& view, const QStringList& legend);
