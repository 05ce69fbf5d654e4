#pragma once
// A print job: the parts to print (a message, a hit list as full texts or as
// titles, …) paginated once for a printer's page layout, then printed or
// previewed from those pages. A cancel between pages ends the job with the
// printer aborted and a returned state; nothing is thrown through Qt.
#include "Output/OutputOptions.h"
#include "Output/PrintTrefferHelper.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// One part of a job.
class IPrintable {
 public:
  virtual ~IPrintable() = default;
  // Lays the pages out on a context with the printer's capabilities; the page count.
  virtual int Paginate(CPrinterDc& dc, CPrintInfo& info) = 0;
  // Prints a page (from 1, of this part) on the printer; info holds the job's page number.
  virtual void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) = 0;
};

// How highlighted runs (the search words) print, from the job's options:
// bold with the one, in the text's colours, without their background, when
// the other is off.
UINT PrintHighlightFlags(const COutputOptions* options);

enum class PrintResult { Printed, Cancelled, Failed, Nothing };

class CPrintJob {
 public:
  CPrintJob(const COutputOptions& options, std::vector<std::shared_ptr<IPrintable>> parts);

  // Lays out for the printer's page layout; done again only when that changed. The page count.
  int Paginate(QPrinter& printer);
  int PageCount() const { return m_pageCount; }
  int Paginations() const { return m_paginations; }
  // Prints every page; afterPage (page, pages) is asked after each page and
  // answers true to cancel.
  using PageCallback = std::function<bool(int page, int pages)>;
  PrintResult Print(QPrinter& printer, const PageCallback& afterPage = {});
  // Asked between the hits while the pages are laid out (a long layout comes
  // before the first page); true cancels the job.
  void SetLayoutCancel(std::function<bool()> cancel) { m_layoutCancel = std::move(cancel); }
  // Told which hit the layout has reached (the progress window's text and bar).
  void SetLayoutProgress(std::function<void(const QString&, int)> progress) { m_layoutProgress = std::move(progress); }
  // The preview dialog; its print button prints the same pages on the
  // printer given, once beforePrint (when set) has readied it: it names the
  // PDF entry's file, and false keeps the preview open, printing nothing.
  // Printed when the print button wrote the pages, Failed when the printer
  // would not take them, else Nothing.
  using BeforePrint = std::function<bool(QPrinter&)>;
  PrintResult Preview(QPrinter& printer, QWidget* parent, const BeforePrint& beforePrint = {});
  COutputOptions& Options() { return m_options; }

 private:
  void PrintPages(QPrinter& printer, QPainter& painter, const PageCallback& afterPage, bool& aborted);

  COutputOptions m_options;
  std::vector<std::shared_ptr<IPrintable>> m_parts;
  std::vector<int> m_partPages;
  int m_pageCount = 0;
  int m_paginations = 0;
  PrintDeviceCaps m_laidOutFor{};
  bool m_laidOut = false;
  bool m_layoutCancelled = false;
  std::function<bool()> m_layoutCancel;
  std::function<void(const QString&, int)> m_layoutProgress;
};

// The print button of a preview dialog (Qt names it only by its text).
QAction* PreviewPrintAction(QPrintPreviewDialog& dialog);

// The progress text of the layout: the string's "%d of %d" for the hit
// reached, and the hit's title on a second line when there is one.
QString PrintLayoutProgressText(UINT stringId, int index, int count, const QString& title);

// The message or the hit list in full (area 1 or 4): pictures, text pages
// and, for the hit list with contents on, the contents pages in front.
class CHitPrintJob : public IPrintable {
 public:
  CHitPrintJob(std::vector<std::shared_ptr<IOutputHit>> hits, DWORD area, bool secondCache = false);
  int Paginate(CPrinterDc& dc, CPrintInfo& info) override;
  void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) override;
  CPrintTrefferHelper& Helper() { return m_helper; }

 private:
  std::vector<std::shared_ptr<IOutputHit>> m_hits;
  DWORD m_area;
  bool m_secondCache;
  CPrintTrefferHelper m_helper;
};

// The mark under a title-list page's last row: the filled square on the last
// page, the arrows on the others, none (0) when a page's only row leaves no
// room for it above the body's bottom.
UINT TitleListPageEndMark(int page, int lastPage, int rowsOnPage, int markBottom, int printBottom);

// The table a title list prints: per hit its lines (groups of cells), and
// the list's own columns (name and asked width) when the list shows them.
struct CTitleListTable {
  std::vector<TripRows> rows;
  std::vector<TripColumn> heads;
  // The film view: a "Bild" cell holds the picture of its hit's first attachment.
  bool pictures = false;
};

// The hit list as titles: without a table a row of date, source and title
// per hit; with one its cells under the column heads. Between the header
// without hit icons and the footer.
class CTitleListPrintJob : public IPrintable {
 public:
  explicit CTitleListPrintJob(std::vector<std::shared_ptr<IOutputHit>> hits, bool secondCache = false);
  CTitleListPrintJob(std::vector<std::shared_ptr<IOutputHit>> hits, CTitleListTable table, bool secondCache = false);
  int Paginate(CPrinterDc& dc, CPrintInfo& info) override;
  void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) override;

 private:
  // The rows from first that fit into area; y receives the bottom of the last.
  int DrawRows(CPrinterDc& dc, int first, const zui::Rect& area, bool draw, int* y = nullptr);
  int DrawTableRows(CPrinterDc& dc, int first, const zui::Rect& area, bool draw, int* y);
  // The head line; its height. legend receives the heads cut to their first letter.
  int DrawHeads(CPrinterDc& dc, const zui::Rect& area, bool draw, QStringList* legend);
  // The picture of a row's hit, fetched once per job (null: none).
  const QImage& PictureOf(std::size_t row);
  // The room each of the list's heads needs: its icon or its first letter.
  std::vector<int> HeadMinimums(CPrinterDc& dc);
  // The body without its last 7 mm, which keep the page-end mark clear of the footer.
  zui::Rect UsableArea(CPrinterDc& dc);

  std::vector<std::shared_ptr<IOutputHit>> m_hits;
  std::vector<CTripString> m_titles;
  std::vector<QString> m_lines;
  CTitleListTable m_table;
  std::vector<TripColumn> m_heads; // right edges over the printable width
  std::vector<int> m_pageStarts;   // first row of each page
  std::vector<std::optional<QImage>> m_pictures;
  UINT m_cellFlags = 0;            // how highlighted runs of the cells print
  bool m_secondCache;
  CPrintTrefferHelper m_helper;
};
