/*
 * Lays print parts out into pages and puts those pages on a printer, into a PDF or into a preview.
 * CPrintJob has each part paginate on a memory context, remembers the page counts and then plays
 * the pages in order, reusing the layout while the device stays the same. CHitPrintJob keeps its
 * laid-out pages in its helper, whereas CTitleListPrintJob keeps just the first row of each page
 * and draws the rows again from there. Paginate must therefore have run before PrintPage, and
 * measuring and drawing must use the same areas and fonts.
 */
#include "Output/PrintJob.h"

#include "Output/HitTextPrefetch.h"

#include "Output/OutputHit.h"
#include "Output/PrintBitmaps.h"
#include "Output/TitleListLayout.h"
#include "Output/OutputText.h"
#include "platform/Format.h"
#include "uikit/Strings.h"

#include <QDate>
#include <QFile>
#include <QPainter>
#include <QAction>
#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr UINT kStringGatheringTitles = 416, kStringGatheringMessages = 418;

// A difference in one value can already move line and page breaks, so a stored layout serves again
// only when all of them match.
bool SameLayout(const PrintDeviceCaps& a, const PrintDeviceCaps& b) {
  return a.offX == b.offX && a.offY == b.offY && a.dpiX == b.dpiX && a.dpiY == b.dpiY && a.horzRes == b.horzRes &&
         a.vertRes == b.vertRes;
}

// "05.03.2024 14:30  dpa": the line above a printed title.
QString TitleLineOf(IOutputHit& hit) {
  QString line;
  if (const std::optional<OutputTime> time = hit.Time()) {
    const QDate date(time->year, time->month, time->day);
    if (date.isValid()) line = date.toString(QStringLiteral("dd.MM.yyyy"));
    // Two digits each: hour 9 and minute 5 give " 09:05". A negative hour or minute means no time
    // is shown.
    if (time->hour >= 0 && time->minute >= 0)
      line += QStringLiteral(" %1:%2").arg(time->hour, 2, 10, QLatin1Char('0')).arg(time->minute, 2, 10, QLatin1Char('0'));
  }
  const QString source = QString::fromStdU16String(hit.SourceName().str());
  if (!source.isEmpty()) line += (line.isEmpty() ? QString() : QStringLiteral("  ")) + source;
  return line;
}

} // namespace

UINT PrintHighlightFlags(const COutputOptions* options) {
  // Null options give no flags. The two settings are independent, so both flags can be set at
  // once.
  UINT flags = 0;
  if (options && options->Bold) flags |= TDT_BOLDHIGHLIGHT;
  if (options && !options->Hilight) flags |= TDT_NOHIGHLIGHT;
  return flags;
}

// Index and count fill the loaded pattern, and a title goes on a second line. An empty title adds
// no line.
QString PrintLayoutProgressText(UINT stringId, int index, int count, const QString& title) {
  const std::u16string pattern = zui::loadString(stringId).toStdU16String();
  QString text = QString::fromStdU16String(zav::Format(std::u16string_view(pattern), index, count));
  if (!title.isEmpty()) text += u'\n' + title;
  return text;
}

// ----- the job -----

CPrintJob::CPrintJob(const COutputOptions& options, std::vector<std::shared_ptr<IPrintable>> parts)
    : m_options(options), m_parts(std::move(parts)) {
  // The job keeps the templates it was given (a copy of a record does not).
  m_options.headerTemplate.value = options.headerTemplate.value;
  m_options.footerTemplate.value = options.footerTemplate.value;
}

// Returns the job's total of pages, 0 when there is nothing to print or the layout was cancelled.
// The second case is told apart by m_layoutCancelled.
int CPrintJob::Paginate(QPrinter& printer) {
  printer.setFullPage(true); // the margins are the program's own
  const PrintDeviceCaps caps = CapsOf(printer);
  // The preview asks for its pages repeatedly and printing asks again; with unchanged capabilities
  // they all get the stored layout.
  if (m_laidOut && SameLayout(caps, m_laidOutFor)) return m_pageCount;
  CMemoryPrinterDc memory(caps);
  CPrintInfo info;
  info.options = &m_options;
  info.cancelLayout = m_layoutCancel;
  info.layoutProgress = m_layoutProgress;
  m_partPages.clear();
  m_pageCount = 0;
  m_layoutCancelled = false;
  for (const auto& part : m_parts) {
    // A null part still gets its entry, with 0 pages. That keeps m_partPages in step with m_parts,
    // and PrintPages does not touch the null pointer because its page loop runs zero times.
    const int pages = part ? part->Paginate(memory.Get(), info) : 0;
    m_partPages.push_back(pages);
    m_pageCount += pages;
    if (info.layoutCancelled) {
      // A layout stopped half-way is no layout: nothing prints from it.
      m_layoutCancelled = true;
      m_partPages.clear();
      m_pageCount = 0;
      m_laidOut = false;
      return 0;
    }
  }
  // Recorded after the last part is done, so a layout in progress is not taken for a finished one.
  m_laidOutFor = caps;
  m_laidOut = true;
  // Counts real layouts, not calls answered from the stored one.
  ++m_paginations;
  return m_pageCount;
}

void CPrintJob::PrintPages(QPrinter& printer, QPainter& painter, const PageCallback& afterPage, bool& aborted) {
  // Draws with the capabilities the layout was made for, so the pages fit the stored breaks.
  CPrinterDc dc(painter, m_laidOutFor, &printer);
  CPrintInfo info;
  info.options = &m_options;
  info.maxPage = m_pageCount;
  // Two numbers run side by side: headers and footers get the number within the job, the part gets
  // its own. With parts of 2 and 3 pages, the second part's page 1 is page 3 of 5.
  int global = 0;
  for (std::size_t part = 0; part < m_parts.size() && !aborted; ++part) {
    for (int page = 1; page <= m_partPages[part]; ++page) {
      dc.StartPage();
      info.currentPage = ++global;
      m_parts[part]->PrintPage(dc, info, page);
      // A callback that returns true stops the job after the page just drawn. The inner loop is
      // left here and the outer one ends through its test of aborted.
      if (afterPage && afterPage(global, m_pageCount)) {
        printer.abort();
        aborted = true;
        break;
      }
    }
  }
}

PrintResult CPrintJob::Print(QPrinter& printer, const PageCallback& afterPage) {
  if (Paginate(printer) == 0) return m_layoutCancelled ? PrintResult::Cancelled : PrintResult::Nothing;
  QPainter painter;
  if (!painter.begin(&printer)) return PrintResult::Failed;
  bool aborted = false;
  PrintPages(printer, painter, afterPage, aborted);
  // Ends the document before the printer's state is read or the output file removed.
  painter.end();
  if (aborted) {
    // A file begun for a cancelled job is no document.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
      QFile::remove(printer.outputFileName());
    return PrintResult::Cancelled;
  }
  return printer.printerState() == QPrinter::Error ? PrintResult::Failed : PrintResult::Printed;
}

PrintResult CPrintJob::Preview(QPrinter& printer, QWidget* parent, const BeforePrint& beforePrint) {
  // Done before the dialog exists, so that its first paint request can find a layout and the
  // printer is already set to full page.
  Paginate(printer);
  QPrintPreviewDialog dialog(&printer, parent);
  PrintResult printed = PrintResult::Nothing;
  bool printing = false;
  // The same signal serves showing and printing. The flag printing tells them apart, so that
  // merely showing the pages leaves the result at Nothing.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
    if (Paginate(*target) == 0) return;
    QPainter painter;
    if (!painter.begin(target)) {
      if (printing) printed = PrintResult::Failed;
      return;
    }
    bool aborted = false;
    PrintPages(*target, painter, {}, aborted);
    painter.end();
    if (printing) printed = target->printerState() == QPrinter::Error ? PrintResult::Failed : PrintResult::Printed;
  });
  // Qt's own print button opens its plain print dialog, which knows nothing
  // of the PDF entry's file question and writes nothing there: the button
  // prints the shown pages on the printer this run chose.
  QPrintPreviewWidget* pages = dialog.findChild<QPrintPreviewWidget*>();
  QAction* print = PreviewPrintAction(dialog);
  if (print && pages) {
    // Named for the whole-program checks, which find it on the screen by name.
    for (QToolBar* bar : dialog.findChildren<QToolBar*>())
      if (QWidget* button = bar->widgetForAction(print)) button->setObjectName(QStringLiteral("previewPrint"));
    // Takes away the dialog's own reaction to the button, which would otherwise run besides the
    // one connected next.
    QObject::disconnect(print, &QAction::triggered, &dialog, nullptr);
    QObject::connect(print, &QAction::triggered, &dialog, [&, pages] {
      // A refusal here leaves the preview open and prints nothing.
      if (beforePrint && !beforePrint(printer)) return;
      printing = true;
      // print() emits paintRequested before it returns, so the flag must be set around this call
      // for the handler above to record the result.
      pages->print();
      printing = false;
      dialog.accept();
    });
  }
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // With the button taken over, the handler has recorded what happened. Otherwise Qt's own button
  // was in use and the dialog's acceptance is the only sign of a print.
  if (print && pages) return printed;
  return accepted ? PrintResult::Printed : PrintResult::Nothing;
}

// Finds the button by its caption, translated in the dialog's own context so that it matches under
// a loaded translation as well. Null when no action bears that text; Preview then leaves the
// dialog as Qt made it.
QAction* PreviewPrintAction(QPrintPreviewDialog& dialog) {
  const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QAction* action : dialog.findChildren<QAction*>())
    if (action->text() == text) return action;
  return nullptr;
}

// ----- hits in full -----

CHitPrintJob::CHitPrintJob(std::vector<std::shared_ptr<IOutputHit>> hits, DWORD area, bool secondCache)
    : m_hits(std::move(hits)), m_area(area), m_secondCache(secondCache) {}

// Lays the hits out one after another in the helper. The table of contents comes last, since it
// needs the page each hit starts on, and is then moved to the front. On cancel the pages so far
// are returned, and CPrintJob::Paginate discards them because info.layoutCancelled is set.
int CHitPrintJob::Paginate(CPrinterDc& dc, CPrintInfo& info) {
  m_helper.Prepare(info.options, m_secondCache);
  m_helper.CalcPrintRect(dc, true);
  const bool contents = m_area == kPartHitMessages && info.options && info.options->Inhaltsverzeichnis;
  if (contents) m_helper.PrintContentsHeader(dc, info);
  m_helper.PrintPageHeader(dc, info, m_area != kPartTitleList, 0);
  std::vector<int> starts;
  // Several hits' texts come on a worker ahead of the layout, which answers
  // Cancel while it waits for one.
  std::optional<CHitTextPrefetch> texts;
  if (m_hits.size() > 1) texts.emplace(m_hits, info.options && info.options->MetaSection);
  // LayoutCancelled remembers a yes, so a stop noticed while waiting for a text is still seen by
  // the job after the return.
  const auto cancelled = [&info] { return info.LayoutCancelled(); };
  for (std::size_t i = 0; i < m_hits.size(); ++i) {
    if (info.LayoutCancelled()) return m_helper.PageCount();
    // Noted for a null hit too, so that starts and m_hits keep the same indices for the table of
    // contents.
    starts.push_back(m_helper.PageCount());
    const std::shared_ptr<IOutputHit>& hit = m_hits[i];
    if (info.layoutProgress && m_area == kPartHitMessages) {
      CTripString title;
      if (hit) title.Parse(hit->Titel(), nullptr);
      // Index counts from 1 and is reported before the hit is laid out: the second of four hits
      // shows 50 percent.
      const int count = static_cast<int>(m_hits.size()), index = static_cast<int>(i) + 1;
      info.LayoutProgress(PrintLayoutProgressText(kStringGatheringMessages, index, count,
                                                  QString::fromStdU16String(title.ToPlainText(0).str())),
                          static_cast<int>(100.0 / count * index));
    }
    // A single hit has no worker; it is laid out directly.
    if (!texts) {
      if (hit) m_helper.PaginateHit(info, dc, *hit);
      continue;
    }
    std::optional<CString> text = texts->Take(i, cancelled);
    if (!text) return m_helper.PageCount();
    if (!hit) continue;
    CFetchedTextHit fetched(*hit, std::move(*text));
    m_helper.PaginateHit(info, dc, fetched);
  }
  if (contents && !m_hits.empty()) {
    // The length of the contents shifts the hits' page numbers, and those numbers are in the
    // contents. The first pass has no length to go by and passes -1. If the hits fill 20 pages and
    // that pass ends at 22, the second runs with 2 contents pages; should it end at 23, a third
    // runs with 3.
    const int before = m_helper.PageCount();
    const int first = m_helper.PaginateContents(dc, m_hits, starts, -1, &info);
    // Tested after each pass, so that contents broken off half-way are not counted with or moved.
    if (info.LayoutCancelled()) return m_helper.PageCount();
    int count = m_helper.PaginateContents(dc, m_hits, starts, first - before, &info);
    if (info.LayoutCancelled()) return m_helper.PageCount();
    // Wider page numbers may need another contents page: one more pass.
    if (count != first) count = m_helper.PaginateContents(dc, m_hits, starts, count - before, &info);
    if (info.LayoutCancelled()) return m_helper.PageCount();
    m_helper.MoveContentsToFront(before, count);
  }
  return m_helper.PageCount();
}

// Page is the number within this part; info.currentPage carries the number within the job. The
// body comes from the page stored by Paginate, so nothing is broken into pages again here.
void CHitPrintJob::PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) {
  if (m_area == kPartHitMessages && m_helper.IsContentsPage(page)) m_helper.PrintContentsHeader(dc, info);
  else m_helper.PrintPageHeader(dc, info, m_area != kPartTitleList, page);
  m_helper.PrintStoredPage(dc, page, PrintHighlightFlags(info.options));
  m_helper.PrintFooter(dc, info, nullptr, -1);
  m_helper.ResetFormatter();
}

// ----- titles -----

CTitleListPrintJob::CTitleListPrintJob(std::vector<std::shared_ptr<IOutputHit>> hits, bool secondCache)
    : m_hits(std::move(hits)), m_secondCache(secondCache) {
  // Read once here, so that measuring and drawing need not ask the hits again. A null hit gets an
  // empty title and line, which keeps the three lists on the same indices.
  for (const auto& hit : m_hits) {
    CTripString title;
    if (hit) title.Parse(hit->Titel(), nullptr);
    m_titles.push_back(title);
    m_lines.push_back(hit ? TitleLineOf(*hit) : QString());
  }
}

namespace {

// Printer pixels per millimetre.
double PixelsPerMm(const CPrinterDc& dc) { return dc.Caps().dpiY * 0.0393700787; }

} // namespace

// The last page gets the end mark and earlier pages the continuation mark: page 2 of 3 has
// IDB_MORE_MARK, page 3 IDB_END_MARK. Where a single row fills the page so far that the mark would
// pass the printable bottom, 0 means no mark.
UINT TitleListPageEndMark(int page, int lastPage, int rowsOnPage, int markBottom, int printBottom) {
  if (rowsOnPage == 1 && markBottom > printBottom) return 0;
  return page >= lastPage ? IDB_END_MARK : IDB_MORE_MARK;
}

// The part of the body that rows may fill. It rests on BodyRect, so the page header must have been
// printed before. Paginate and PrintPage both take it from here, which makes their rows break
// alike.
zui::Rect CTitleListPrintJob::UsableArea(CPrinterDc& dc) {
  zui::Rect area = m_helper.BodyRect();
  // Keeps 7 mm free for the mark under the rows: PrintPage leaves a gap of 3 mm and draws the mark
  // 4 mm high. At 600 dpi that is 165 units.
  area.bottom -= static_cast<int>(7 * PixelsPerMm(dc));
  if (!m_table.rows.empty()) area.top += DrawHeads(dc, area, false, nullptr);
  return area;
}

CTitleListPrintJob::CTitleListPrintJob(std::vector<std::shared_ptr<IOutputHit>> hits, CTitleListTable table,
                                       bool secondCache)
    : CTitleListPrintJob(std::move(hits), secondCache) {
  // The hits are kept beside the table because PictureOf takes a row's picture from the hit with
  // the same index. Once the table has rows, they are printed instead of the plain titles.
  m_table = std::move(table);
}

// Measures and draws with one font, so the height UsableArea reserves is the height drawn. The
// height is that of one line and is returned in both modes; legend entries are added just when
// drawing and when a list is passed.
int CTitleListPrintJob::DrawHeads(CPrinterDc& dc, const zui::Rect& area, bool draw, QStringList* legend) {
  zui::Dc& out = dc.Dc();
  ITripFontSource& fonts = *m_helper.Formatter().m_pResourceCache;
  const bool listShown = !m_heads.empty();
  const QFont previous = out.GetFont();
  out.SelectFont(*fonts.GetFont(nullptr, TitleListHeadFont(listShown), 0, true));
  const int height = out.GetTextExtent(QStringLiteral("Xg")).cy;
  if (draw) {
    const int oldMode = out.SetBkMode(TRANSPARENT);
    out.SetTextColor(RGB(0, 0, 0));
    const QImage icons = PrintBitmap(IDB_LIST_HEAD_ICONS);
    for (const TitleListCellBox& box : TitleListLineColumns(TripCells(m_heads.size()), m_heads, area.left, area.Width())) {
      QString name = QString::fromStdU16String(box.name.str());
      if (const int icon = TitleListHeadIcon(box.name); icon >= 0 && !icons.isNull()) {
        // Square, as wide as the column allows and no higher than the head line.
        const int side = icons.height(), size = std::max(1, std::min(height, box.right - box.left));
        // Cuts one square out of the strip: icon 2 of a strip 28 high is x 56 to 84.
        m_helper.DrawBitmap(dc, icons, zui::Rect(box.left, area.top, box.left + size, area.top + size),
                            zui::Rect(icon * side, 0, (icon + 1) * side, side));
        // The picture column's icon explains itself.
        if (legend && icon < 5) legend->push_back(QStringLiteral("%1%2 - %3").arg(icon).arg(QChar(0x00BF)).arg(name));
        continue;
      }
      zui::Rect measured(box.left, area.top, box.left, area.top + height);
      out.DrawText(name, measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      // A head wider than its column keeps its first letter; the legend names it.
      if (measured.Width() > box.right - box.left && !name.isEmpty()) {
        // A head "Source" too wide for its column is printed as "S", with "S - Source" in the
        // legend.
        if (legend) legend->push_back(name.left(1) + QStringLiteral(" - ") + name);
        name = name.left(1);
      }
      out.DrawText(name, zui::Rect(box.left, area.top, box.right, area.top + height),
                   DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    out.SetBkMode(oldMode);
  }
  out.SelectFont(previous);
  return height;
}

// The picture of a table row, fetched when first wanted and then kept. DrawTableRows holds
// pointers to the results while it places a row, which works because the list is resized only when
// the number of table rows differs.
const QImage& CTitleListPrintJob::PictureOf(std::size_t row) {
  static const QImage none;
  if (m_pictures.size() != m_table.rows.size()) m_pictures.assign(m_table.rows.size(), std::nullopt);
  if (row >= m_pictures.size()) return none;
  std::optional<QImage>& picture = m_pictures[row];
  if (!picture) {
    // Filled with a null image before the look-up, so a row without a picture counts as asked and
    // is not looked up again.
    picture.emplace();
    if (row < m_hits.size() && m_hits[row]) {
      const std::vector<std::shared_ptr<IOutputAttachment>> attachments = m_hits[row]->Attachments();
      if (!attachments.empty() && attachments.front()) *picture = attachments.front()->Image(CString(u"RMINP"));
    }
  }
  return *picture;
}

// The least width of each column in the order of m_heads, for TitleListFitColumns. It uses the
// font DrawHeads takes for a shown list, and adds about a millimetre so that neighbouring heads do
// not touch.
std::vector<int> CTitleListPrintJob::HeadMinimums(CPrinterDc& dc) {
  zui::Dc& out = dc.Dc();
  const QFont previous = out.GetFont();
  out.SelectFont(*m_helper.Formatter().m_pResourceCache->GetFont(nullptr, TitleListHeadFont(true), 0, true));
  const int height = out.GetTextExtent(QStringLiteral("Xg")).cy;
  const int gap = std::max(1, static_cast<int>(PixelsPerMm(dc)));
  std::vector<int> minimum;
  for (const TripColumn& head : m_heads) {
    const QString name = QString::fromStdU16String(head.strName.str());
    // An icon is as high as the head line; a head in words at least its first letter.
    const int room = TitleListHeadIcon(head.strName) >= 0 ? height : name.isEmpty() ? 0 : out.GetTextExtent(name.left(1)).cx;
    minimum.push_back(room + gap);
  }
  out.SelectFont(previous);
  return minimum;
}

// Handles each row in two steps: all its cells are placed and measured first, then drawn if the
// row fits. It returns the number of rows that fit from first on, which is the same with and
// without draw as long as area is the same. yEnd receives the lower edge of the last one.
int CTitleListPrintJob::DrawTableRows(CPrinterDc& dc, int first, const zui::Rect& area, bool draw, int* yEnd) {
  zui::Dc& out = dc.Dc();
  CTripStringFormatterPrint& formatter = m_helper.Formatter();
  const bool listShown = !m_heads.empty();
  const int p = std::max(1, static_cast<int>(PixelsPerMm(dc)));
  const int previousFont = formatter.m_nFontId;
  int y = area.top, rows = 0;
  for (int i = first; i < static_cast<int>(m_table.rows.size()); ++i) {
    struct Placed {
      const CTripString* text;
      const QImage* picture;
      int font;
      zui::Rect rect;
    };
    std::vector<Placed> placed;
    int rowY = y;
    // A row can have several lines of cells; each begins below the tallest cell of the line before
    // it.
    for (const TripCells& cells : m_table.rows[static_cast<std::size_t>(i)]) {
      const int top = rowY + p;
      // Starting from top gives a line without content a height too, the gap p above and below.
      int bottom = top;
      for (const TitleListCellBox& box : TitleListLineColumns(cells, m_heads, area.left, area.Width())) {
        if (m_table.pictures && box.name == u"Bild") {
          const QImage& picture = PictureOf(static_cast<std::size_t>(i));
          const zui::Rect rect =
              TitleListPictureRect(picture.width(), picture.height(), box.left, top, std::max(box.left, box.right - p / 2));
          bottom = std::max(bottom, rect.bottom);
          if (!picture.isNull()) placed.push_back({nullptr, &picture, 0, rect});
          continue;
        }
        const CTripString& text = cells[box.cell];
        if (text.GetText().str().empty()) continue;
        const int font = TitleListCellFont(box.name, listShown);
        // Set again before drawing, because the cells placed in between can have other fonts.
        formatter.SetFontSize(font);
        zui::Rect rect(box.left, top, std::max(box.left + 1, box.right - p / 2), top);
        // The cell's marks (highlighted search words, bold) lay out as in the
        // message text; the job's options decide how highlights look.
        int all = INT_MAX;
        formatter.DrawText(&out, rect, all, text, DT_CALCRECT | DT_WORDBREAK | m_cellFlags);
        bottom = std::max(bottom, rect.bottom);
        placed.push_back({&text, nullptr, font, rect});
      }
      rowY = bottom + p;
    }
    // A row taller than a whole page is printed cut rather than never.
    if (rowY > area.bottom && rows > 0) break;
    if (draw)
      for (Placed& cell : placed) {
        if (cell.picture) {
          // Inset as the list insets its row pictures.
          zui::Rect inner = cell.rect;
          // Five pixels at 96 dpi, scaled to the device: 31 units at 600 dpi. A picture too small
          // for the inset is left out by the test below.
          const int inset = std::max(1, 5 * dc.Caps().dpiX / 96);
          inner.DeflateRect(inset, inset);
          if (inner.Width() > 0 && inner.Height() > 0) dc.Painter().drawImage(inner.toQRect(), *cell.picture);
          continue;
        }
        formatter.SetFontSize(cell.font);
        // A fresh count for each call: DrawText takes it by reference, and PrintDocument relies on
        // it going down as text is used. INT_MAX asks for the whole cell.
        int all = INT_MAX;
        formatter.DrawText(&out, cell.rect, all, *cell.text, DT_WORDBREAK | m_cellFlags);
      }
    y = rowY;
    ++rows;
  }
  // The formatter also serves the header and footer, so it gets back the font it had.
  formatter.m_nFontId = previousFont;
  if (yEnd) *yEnd = y;
  return rows;
}

// Like DrawTableRows, measures or draws by the same steps and returns how many rows fit. Without a
// table each hit is one row: its line of date and source, the title wrapped below and a thin rule.
int CTitleListPrintJob::DrawRows(CPrinterDc& dc, int first, const zui::Rect& area, bool draw, int* yEnd) {
  if (!m_table.rows.empty()) return DrawTableRows(dc, first, area, draw, yEnd);
  zui::Dc& out = dc.Dc();
  ITripFontSource& fonts = *m_helper.Formatter().m_pResourceCache;
  const QFont line = *fonts.GetFont(nullptr, kTripFontListInfo, TRIP_ITALIC, true);
  const QFont title = *fonts.GetFont(nullptr, kTripFontProportional, TRIP_BOLD, true);
  const int gap = std::max(1, static_cast<int>(PixelsPerMm(dc)));
  const QFont previous = out.GetFont();
  const int oldMode = out.SetBkMode(TRANSPARENT);
  out.SetTextColor(RGB(0, 0, 0));
  int y = area.top, rows = 0;
  for (int i = first; i < static_cast<int>(m_hits.size()); ++i) {
    out.SelectFont(line);
    zui::Rect lineRect(area.left, y + gap, area.right, y + gap);
    out.DrawText(m_lines[static_cast<std::size_t>(i)], lineRect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // Measuring narrows the rectangle to the text. The full width is put back for drawing, while
    // the measured bottom stays and places the title.
    lineRect.right = area.right;
    out.SelectFont(title);
    const QString text = QString::fromStdU16String(m_titles[static_cast<std::size_t>(i)].ToPlainText(0).str());
    zui::Rect titleRect(area.left, lineRect.bottom, area.right, lineRect.bottom);
    out.DrawText(text, titleRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    titleRect.right = area.right;
    const int bottom = titleRect.bottom + gap;
    // A row taller than a whole page is printed cut rather than never.
    if (bottom > area.bottom && rows > 0) break;
    if (draw) {
      out.SelectFont(line);
      out.DrawText(m_lines[static_cast<std::size_t>(i)], lineRect, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      out.SelectFont(title);
      out.DrawText(text, titleRect, DT_WORDBREAK | DT_NOPREFIX);
      // A three-hundredth of an inch, 2 units at 600 dpi, but at least one so that it stays
      // visible on coarse devices.
      out.SelectPen(PS_SOLID, std::max(1, dc.Caps().dpiY / 300), RGB(0xD2, 0xD2, 0xD2));
      out.MoveTo(area.left, bottom);
      out.LineTo(area.right, bottom);
    }
    y = bottom;
    ++rows;
  }
  out.SetBkMode(oldMode);
  out.SelectFont(previous);
  if (yEnd) *yEnd = y;
  return rows;
}

// Fixes the column widths first, because the row heights depend on them, and then measures page
// after page. The result is the first row of each page: 50 rows with 20 to a page give 0, 20 and
// 40.
int CTitleListPrintJob::Paginate(CPrinterDc& dc, CPrintInfo& info) {
  m_helper.Prepare(info.options, m_secondCache);
  m_cellFlags = PrintHighlightFlags(info.options);
  m_helper.CalcPrintRect(dc, true);
  m_helper.PrintPageHeader(dc, info, false, 0);
  m_pageStarts.clear();
  if (!m_table.rows.empty()) {
    // Copied anew for each layout, since fitting changes the widths and those of another device
    // must not remain.
    m_heads = m_table.heads;
    if (!m_heads.empty()) {
      TripRowGroups groups;
      // Only lines with one cell per head take part in working out the widths; lines with another
      // number of cells cannot be matched to the columns.
      for (const TripRows& row : m_table.rows)
        for (const TripCells& cells : row)
          if (cells.size() == m_heads.size()) groups.push_back({cells});
      const int width = m_helper.BodyRect().Width();
      // If no widths can be worked out the heads are dropped, and the rows are then laid out and
      // given fonts as for a table without heads.
      if (m_helper.Formatter().CalcTableColumns(groups, m_heads, width, &dc.Dc()))
        TitleListFitColumns(m_heads, HeadMinimums(dc), width);
      else
        m_heads.clear();
    }
  }
  const int rowCount = static_cast<int>(m_table.rows.empty() ? m_hits.size() : m_table.rows.size());
  for (int first = 0; first < rowCount;) {
    if (info.LayoutCancelled()) return static_cast<int>(m_pageStarts.size());
    m_pageStarts.push_back(first);
    info.LayoutProgress(PrintLayoutProgressText(kStringGatheringTitles, first + 1, rowCount, QString()),
                        static_cast<int>(100.0 / rowCount * (first + 1)));
    // At least one row is passed on each page, so the loop is sure to end.
    first += std::max(1, DrawRows(dc, first, UsableArea(dc), false));
  }
  return static_cast<int>(m_pageStarts.size());
}

void CTitleListPrintJob::PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) {
  // Checked before anything is drawn, as page - 1 is used as an index into m_pageStarts below.
  if (page < 1 || page > static_cast<int>(m_pageStarts.size())) return;
  // Comes first because it sets the body rectangle that UsableArea and the heads are placed by.
  m_helper.PrintPageHeader(dc, info, false, page);
  int y = 0;
  const zui::Rect area = UsableArea(dc);
  QStringList legend;
  // The heads go into the strip between the body's top and area.top, which UsableArea left free
  // for them.
  if (!m_table.rows.empty())
    DrawHeads(dc, zui::Rect(area.left, m_helper.BodyRect().top, area.right, area.top), true, &legend);
  const int rows = DrawRows(dc, m_pageStarts[static_cast<std::size_t>(page - 1)], area, true, &y);
  const double p = PixelsPerMm(dc);
  // Measured from the end of the last row, so on a short page the mark follows the rows and not
  // the page's bottom.
  const int top = y + static_cast<int>(3 * p), height = static_cast<int>(4 * p);
  const UINT markId =
      TitleListPageEndMark(page, static_cast<int>(m_pageStarts.size()), rows, top + height, m_helper.BodyRect().bottom);
  const QImage mark = markId ? PrintBitmap(markId) : QImage();
  // The width follows the picture's proportions: the 96 by 32 continuation mark drawn 94 units
  // high is 282 wide.
  if (!mark.isNull())
    m_helper.DrawBitmap(dc, mark,
                        zui::Rect(area.left, top, area.left + height * mark.width() / std::max(1, mark.height()), top + height),
                        zui::Rect());
  // Explains the heads that were cut to a letter or shown as icons, and so passes the strip those
  // icons came from instead of the default one. An empty legend is passed as null.
  m_helper.PrintFooter(dc, info, legend.isEmpty() ? nullptr : &legend, -1, IDB_LIST_HEAD_ICONS);
  m_helper.ResetFormatter();
}
