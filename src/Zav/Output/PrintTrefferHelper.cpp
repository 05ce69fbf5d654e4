/*
 * Lays hits out into a list of page records and later prints any one of those records. PaginateHit
 * and PaginateContents append to m_pages; each record holds its pictures, its text or contents
 * rows, and how much was still unprinted where the page starts. PrintStoredPage replays a record
 * from that start value, so both passes have to use the same cell sizes, row wrapping and space
 * kept for the page mark. The page rectangles are shared state: a header call comes before each
 * layout or print that reads them. Contents pages are laid out behind the hits and then rotated to
 * the front.
 */
#include "Output/PrintTrefferHelper.h"

#include "Output/OutputHit.h"
#include "Output/OutputOptions.h"
#include "Output/OutputServices.h"
#include "Output/OutputText.h"
#include "Output/PrintBitmaps.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <algorithm>
#include <climits>

namespace {

constexpr UINT IDS_PRINT_ATTACHMENT_QUESTION = 620;

// The size scaled into a box of side `box`, keeping its aspect, centred.
zui::Rect FitKeepAspect(int w, int h, int box) {
  // A 400 by 300 picture in a box of 200 becomes 200 by 150 at y 25; at 300 by 600 the height
  // would be 400, so the second step makes it 100 by 200 at x 50. The product is taken in 64 bits
  // so that large pictures don't overflow.
  if (w <= 0 || h <= 0 || box <= 0) return {};
  int fw = box, fh = static_cast<int>(static_cast<long long>(h) * box / w);
  if (fh > box) {
    fh = box;
    fw = static_cast<int>(static_cast<long long>(w) * box / h);
  }
  const int x = (box - fw) / 2, y = (box - fh) / 2;
  return {x, y, x + fw, y + fh};
}

CString FlatTitleOf(CString title) {
  // Each pass only shortens a run of break marks, so three in a row need two passes to become one.
  // The one left turns into a single space before parsing, which keeps the words on either side
  // apart.
  while (title.Replace(u"\u00BFBR\u00BFBR", u"\u00BFBR") > 0) {
  }
  title.Replace(u"\u00BFBR", u" ");
  CTripString parsed;
  parsed.Parse(title, nullptr);
  CString text = parsed.GetText();
  return text.Trim();
}

// Joins the long date and the non-empty names with commas; a missing time or missing names leave
// no stray comma, and with neither the line is empty.
CString DateLineOf(IOutputHit& hit) {
  CString line;
  if (const std::optional<OutputTime> time = hit.Time()) line = LongDateText(*time);
  CString names;
  for (const CString& name : hit.MutationNames()) {
    if (name.IsEmpty()) continue;
    if (!names.IsEmpty()) names += u", ";
    names += name;
  }
  if (!names.IsEmpty()) line = line.IsEmpty() ? names : line + u", " + names;
  return line;
}

} // namespace

// Drops the pages of an earlier layout; the paginating methods only append, so without this a
// second layout would follow the first.
void CPrintTrefferHelper::Prepare(COutputOptions* options, bool secondCache) {
  CPrintHelper::Prepare(options, secondCache);
  m_pages.clear();
  m_miniPerRow = 5;
}

// The factor is 4 mm in inches, and the one in MarkGap is 3 mm: at 600 dpi they give 94 and 70
// dots. Layout and printing both take the sum off the bottom of the page.
int CPrintTrefferHelper::MarkHeight(const CPrinterDc& dc) const {
  return static_cast<int>(dc.Caps().dpiY * 0.1574803148);
}
int CPrintTrefferHelper::MarkGap(const CPrinterDc& dc) const { return static_cast<int>(dc.Caps().dpiY * 0.1181102361); }

// The space a picture takes in its row, which can exceed the picture: a mini gets a square of its
// longer side. A full picture takes the whole width unless that makes it too tall: 200 by 300 at
// width 1000 would be 1500 high, so with 1200 free it becomes 800 by 1200.
void CPrintTrefferHelper::CellSize(const PrintPicture& picture, int width, int freeHeight, int& cw, int& ch) {
  const int w = picture.fitRect.Width(), h = picture.fitRect.Height();
  if (picture.isMini) {
    cw = ch = std::max(w, h);
  } else if (picture.isFull && w > 0) {
    const int scaled = static_cast<int>(static_cast<long long>(width) * h / w);
    if (scaled > freeHeight) {
      cw = h > 0 ? static_cast<int>(static_cast<long long>(freeHeight) * w / h) : 0;
      ch = freeHeight;
    } else {
      cw = width;
      ch = scaled;
    }
  } else {
    cw = w;
    ch = h;
  }
}

// A yes clears the attachment's warning flag, so the same attachment isn't asked about again; a no
// leaves the flag set, and the question returns at the next layout.
bool CPrintTrefferHelper::ConfirmAttachmentPrint(IOutputAttachment& attachment) {
  if (!attachment.Warnen() || !OutputServices().AttachmentWarn()) return true;
  const QString question = zui::loadString(IDS_PRINT_ATTACHMENT_QUESTION)
                               .replace(QStringLiteral("%s"), QString::fromStdU16String(attachment.WarnText().str()));
  if (zui::messageBox(nullptr, question, {}, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  attachment.SetWarnen(false);
  return true;
}

// Appends the hit's pages, pictures first and the text below them, and returns the count of all
// pages so far, not just this hit's. A hit without text falls back to its title.
int CPrintTrefferHelper::PaginateHit(CPrintInfo& info, CPrinterDc& dc, IOutputHit& hit) {
  COutputOptions* options = info.options;
  CString markup = hit.Text(options && options->MetaSection);
  if (markup.IsEmpty()) markup = hit.Titel();
  CTripString text;
  text.Parse(markup, nullptr);
  std::vector<CString> kinds;
  const std::vector<std::shared_ptr<IOutputAttachment>> attachments = hit.Attachments();
  for (const auto& attachment : attachments) {
    if (!attachment) continue;
    for (const CString& format : SplitAttachmentFormats(attachment->Formats()))
      if (std::find(kinds.begin(), kinds.end(), format) == kinds.end()) kinds.push_back(format);
  }
  const CString source = hit.SourceName();
  PrintHeader(dc, &info, true, source, &kinds);

  const int left = m_bodyRect.left, top = m_bodyRect.top, right = m_bodyRect.right;
  // The mark's height and gap stay free below this limit; PrintStoredPage lowers its area by the
  // same amount, so the text breaks at the same places.
  const int yLimit = m_bodyRect.bottom - MarkHeight(dc) - MarkGap(dc);
  const int width = right - left;
  int x = left, y = top, rowHeight = 0;
  std::vector<PrintPicture> pending;
  const int maxBox = std::max(width / 2, (yLimit - top) / 2);
  // Moves the pending pictures into the new record, so they belong to exactly one page and the
  // next starts empty. A textPos of 0 marks a page without text.
  auto pageOf = [&](const CString& header, int textPos, bool endMark) {
    HitPrintPage page;
    page.headerText = header;
    page.pageText = text;
    page.pictures = std::move(pending);
    pending.clear();
    page.textPos = textPos;
    page.endMark = endMark;
    page.kinds = kinds;
    m_pages.push_back(std::move(page));
  };
  const std::vector<CString> noFormats;
  for (const CString& format : options ? options->ImageKinds : noFormats) {
    if (format.IsEmpty()) continue;
    const bool mini = format == u"RMINP";
    const int box = mini ? width / std::max(1, m_miniPerRow) : maxBox;
    // With SinglePicture only the first attachment is looked at; if it lacks the format, no later
    // one takes its place. Options can't be null here, as the loop then runs over the empty list.
    const std::size_t considered = options->SinglePicture ? std::min<std::size_t>(1, attachments.size()) : attachments.size();
    for (std::size_t i = 0; i < considered; ++i) {
      IOutputAttachment* attachment = attachments[i].get();
      if (!attachment) continue;
      // The permission is tested before the question, so nobody is asked about an attachment that
      // may not be printed in full anyway.
      const bool taken = format == u"RMINP" || format == u"SNAPS" ||
                         (format == u"VOLLB" && attachment->Vollberechtigung() && ConfirmAttachmentPrint(*attachment));
      if (!taken || !attachment->IsFormatAvailable(format)) continue;
      PrintPicture picture;
      picture.picture = attachment->Image(format);
      picture.isMini = mini;
      picture.isFull = format == u"VOLLB";
      if (!picture.picture.isNull()) picture.fitRect = FitKeepAspect(picture.picture.width(), picture.picture.height(), box);
      else continue; // an element without picture takes no cell
      int cw = 0, ch = 0;
      CellSize(picture, width, yLimit - top, cw, ch);
      // Closes the page with the pictures gathered so far and puts the current one first on the
      // next, so x and the row height already include it.
      auto pageBreak = [&] {
        pageOf(CString(), 0, true);
        pending.push_back(picture);
        y = top;
        rowHeight = ch;
        x = left + cw;
      };
      // A full row wraps first, and only then is the height checked, with the finished row added.
      // With a width of 1000 and cells of 200, the sixth picture starts the second row.
      if (x + cw > right) {
        if (y + rowHeight + ch >= yLimit) {
          pageBreak();
        } else {
          y += rowHeight;
          pending.push_back(picture);
          rowHeight = ch;
          x = left + cw;
        }
      } else if (y + ch > yLimit) {
        pageBreak();
      } else {
        pending.push_back(picture);
        x += cw;
        rowHeight = std::max(rowHeight, ch);
      }
    }
  }
  y += rowHeight;
  x = left;
  // INT_MAX stands for the whole text not yet begun; it is capped to the text's length below, so
  // that a first page that takes nothing is also noticed.
  int remaining = text.GetText().IsEmpty() ? 0 : INT_MAX;
  zui::Rect area(x, y, right, yLimit);
  while (remaining > 0) {
    const int before = std::min(remaining, text.GetText().GetLength());
    // The page is recorded before the text is drawn, because DrawText changes remaining and the
    // record needs the value at its start. The first of these pages also takes the pictures still
    // pending.
    pageOf(source, remaining, false);
    m_formatter.DrawText(&dc.Dc(), area, remaining, text, TDT_MULTIBREAK);
    area = zui::Rect(left, top, right, yLimit);
    if (remaining >= before) break; // a page that takes nothing ends the text
  }
  // Pictures without any text never reach the loop above, so their last page is recorded here.
  if (text.GetText().IsEmpty() && !pending.empty()) pageOf(CString(), 0, true);
  if (!m_pages.empty()) m_pages.back().endMark = true;
  return PageCount();
}

int CPrintTrefferHelper::PaginateContents(CPrinterDc& dc, const std::vector<std::shared_ptr<IOutputHit>>& hits,
                                          const std::vector<int>& startPages, int pagesToDrop, CPrintInfo* info) {
  // A thousand hits take a second to lay out as contents: Cancel is looked at
  // every page of rows and every hundred entries read.
  auto cancelled = [info] { return info && info->LayoutCancelled(); };
  // With -1 nothing is dropped. Otherwise the last pages are removed, so an earlier contents
  // layout must still be at the end, not yet moved to the front.
  if (pagesToDrop != -1)
    for (int i = 0; i < pagesToDrop && !m_pages.empty(); ++i) m_pages.pop_back();
  std::vector<ContentsEntry> entries;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (i % 100 == 99 && cancelled()) return PageCount();
    IOutputHit& hit = *hits[i];
    // Start pages count from 0 and shift by the contents pages in front: a hit at 4 behind 2
    // contents pages is listed as page 7.
    const int start = (i < startPages.size() ? startPages[i] : 0) + 1 + (pagesToDrop != -1 ? pagesToDrop : 0);
    entries.push_back({hit.SourceName(), FlatTitleOf(hit.Titel()), DateLineOf(hit), CString::Formatted(u"%d", start)});
  }
  zui::Rect lowered = m_contentsRect;
  lowered.bottom -= MarkHeight(dc) + MarkGap(dc);
  int remaining = static_cast<int>(entries.size());
  zui::Rect area = lowered;
  while (remaining >= 1) {
    if (cancelled()) return PageCount();
    const int before = remaining;
    HitPrintPage page;
    // Counts the rows still to print, not those done. Each page keeps the full list, so this
    // number alone tells where it begins.
    page.textPos = remaining;
    page.endMark = false;
    page.rows = entries;
    m_pages.push_back(std::move(page));
    m_formatter.DrawContentsRows(dc.Dc(), area, remaining, entries);
    area = lowered;
    if (remaining >= before) break; // a page that takes no row ends the contents
  }
  if (!m_pages.empty()) m_pages.back().endMark = true;
  return PageCount();
}

// Here count is the end of the range, not its length: first 6 and count 8 bring pages 6 and 7 to
// the front and move 0 to 5 back by two, as the listed page numbers expect.
int CPrintTrefferHelper::MoveContentsToFront(int first, int count) {
  count = std::min(count, PageCount());
  if (first < 0 || first >= count) return PageCount();
  std::rotate(m_pages.begin(), m_pages.begin() + first, m_pages.begin() + count);
  return PageCount();
}

bool CPrintTrefferHelper::IsContentsPage(int page) const {
  return page >= 1 && page <= PageCount() && !m_pages[static_cast<std::size_t>(page - 1)].rows.empty();
}

int CPrintTrefferHelper::PrintPageHeader(CPrinterDc& dc, CPrintInfo& info, bool hitHeader, int page) {
  if (page >= 1 && page <= PageCount()) {
    const HitPrintPage& record = m_pages[static_cast<std::size_t>(page - 1)];
    return PrintHeader(dc, &info, hitHeader, hitHeader ? record.headerText : CString(), &record.kinds);
  }
  return PrintHeader(dc, &info, hitHeader, CString(), nullptr);
}

int CPrintTrefferHelper::PrintContentsHeader(CPrinterDc& dc, CPrintInfo& info) {
  HeaderFooterTexts texts;
  if (info.options) info.options->GetHeaderLines(info.currentPage, info.maxPage, texts);
  zui::Rect area = CalcPrintRect(dc, true);
  const int h = m_formatter.PrintContentsHeader(dc.Dc(), area, m_pageRect, zui::loadCString(IDS_TABLE_OF_CONTENTS),
                                                texts.centre, info.options ? info.options->templateTitle : CString(),
                                                dc.Caps().dpiY);
  // The header's height comes off both top and bottom: a page from 0 to 3000 with a height of 200
  // leaves 200 to 2800. The body gets the same rectangle, since PrintStoredPage wraps its rows by
  // it.
  m_contentsRect = m_bodyRect = m_pageRect;
  m_contentsRect.top += h;
  m_contentsRect.bottom -= h;
  m_bodyRect = m_contentsRect;
  return h;
}

int CPrintTrefferHelper::PrintStoredPage(CPrinterDc& dc, int page, UINT flags) {
  if (page < 1 || page > PageCount()) return 0;
  const HitPrintPage& record = m_pages[static_cast<std::size_t>(page - 1)];
  zui::Rect area = record.rows.empty() ? m_bodyRect : m_contentsRect;
  area.bottom -= MarkHeight(dc) + MarkGap(dc);
  int x = area.left, y = area.top, rowHeight = 0;
  for (const PrintPicture& picture : record.pictures) {
    int cw = 0, ch = 0;
    CellSize(picture, area.Width(), area.bottom - m_bodyRect.top, cw, ch);
    // Wraps as the layout did but needs no height check, since the record holds only what fitted
    // the page.
    if (x + cw > m_bodyRect.right) {
      y += rowHeight;
      x = m_bodyRect.left;
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, ch);
    const int w = picture.fitRect.Width(), h = picture.fitRect.Height();
    zui::Rect target = picture.isFull ? zui::Rect(x, y, x + cw, y + ch) : zui::Rect(x, y, x + w, y + h);
    // Centres a mini in its square cell: 200 by 150 moves down by 25. The inset that follows keeps
    // neighbours apart.
    if (picture.isMini) target.OffsetRect((cw - w) / 2, (ch - h) / 2);
    target.DeflateRect(10, 10);
    if (!picture.picture.isNull() && target.Width() > 0 && target.Height() > 0)
      dc.Painter().drawImage(target.toQRect(), picture.picture);
    x += cw;
  }
  y += rowHeight;
  x = m_bodyRect.left;
  zui::Rect textArea(area.left, y, area.right, area.bottom);
  // The record keeps its start, so the page prints the same every time.
  int position = record.textPos;
  if (!record.rows.empty()) {
    m_formatter.DrawContentsRows(dc.Dc(), textArea, position, record.rows);
  } else if (position > 0) {
    m_formatter.DrawText(&dc.Dc(), textArea, position, record.pageText, flags | TDT_MULTIBREAK);
  } else {
    // Without text the area ends at the last picture row, so the mark sits right under the
    // pictures instead of at the foot of the page.
    textArea.bottom = y;
  }
  const QImage mark = PrintBitmap(record.endMark ? IDB_END_MARK : IDB_MORE_MARK);
  const int m3 = MarkGap(dc), m4 = MarkHeight(dc);
  const int b = textArea.bottom;
  if (!mark.isNull())
    DrawBitmap(dc, mark, zui::Rect(x, b + m3, x + m4 * mark.width() / std::max(1, mark.height()), b + m3 + m4), zui::Rect());
  return position;
}
