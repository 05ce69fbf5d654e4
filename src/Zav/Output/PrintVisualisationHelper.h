#pragma once
// The layout of a printed visualisation: pictures of known size in rows
// from the top left of the body, then the legend text, over as many pages
// as they take. It only lays out; the pane prints each page from its
// record, between the header and footer of the print helper.
#include "Output/PrintHelper.h"
#include "Output/TripString.h"

#include <cstdint>
#include <vector>

// One picture: what the caller draws there, and its size (only width and height count).
struct VisualisationItem {
  std::uint32_t handle = 0;
  zui::Rect rect;
};

struct VisualisationPrintPage {
  CTripString pageText;                   // the whole legend
  std::vector<VisualisationItem> items;   // placed here, each {0, 0, width, height}
  int textPos = 0;                        // the legend left at the page's start, counted from the end; 0 none
  std::vector<zui::Point> positions;      // where each item stands, as the layout placed it
  int textTop = 0;                        // where the legend begins on the page
};

class CPrintVisualisationHelper : public CPrintHelper {
 public:
  using CPrintHelper::Prepare;
  // The job's options; the pages of an earlier layout go.
  virtual void Prepare(COutputOptions* options);
  // Appends the pages of these items and this legend (text with markup)
  // after the body set by PrintHeader; the number of pages held.
  int Paginate(CPrinterDc& dc, const CString& text, const std::vector<VisualisationItem>& items);
  // Prints the legend of a page (the items are the caller's).
  void PrintLegend(CPrinterDc& dc, const VisualisationPrintPage& page);

  const std::vector<VisualisationPrintPage>& Pages() const { return m_pages; }

 private:
  std::vector<VisualisationPrintPage> m_pages;
};

// Outside text for a legend: what would read as markup is taken out.
CString VisualisationLegendText(const QString& text);
