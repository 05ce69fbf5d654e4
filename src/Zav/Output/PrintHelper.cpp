/*
 * Works out the geometry of a printed page and draws header, text and footer in it. After Prepare,
 * each page goes through PrintHeader, which sets the body rectangle, then the body's drawing, then
 * PrintFooter, which takes its band from that rectangle. PrintDocument runs this sequence for a
 * whole text, first in memory to count the pages and then on the device.
 */
#include "Output/PrintHelper.h"

#include "Output/OutputOptions.h"

#include <algorithm>

CPrintHelper::CPrintHelper() = default;

void CPrintHelper::Prepare(COutputOptions* options, bool secondCache) {
  m_options = options;
  // The rectangles of an earlier job are dropped. The margins change only when options are given,
  // so without options those set by SetMargins stay.
  m_pageRect = m_bodyRect = m_contentsRect = zui::Rect();
  if (options) m_margins = options->Margins;
  m_formatter.m_pResourceCache = &TripFontSource(secondCache ? 1 : 0);
}

zui::Rect CPrintHelper::CalcPrintRect(CPrinterDc& dc, bool useMargins) {
  const PrintDeviceCaps& caps = dc.Caps();
  int mL, mT, mR, mB;
  if (useMargins) {
    // Margins are hundredths of a millimetre, 2540 to the inch: a left margin of 2000 at 600 dpi
    // is 472 units. The product is formed in long long so that it cannot overflow an int.
    mL = static_cast<int>(static_cast<long long>(caps.dpiX) * m_margins.left / 2540);
    mT = static_cast<int>(static_cast<long long>(caps.dpiY) * m_margins.top / 2540);
    mR = static_cast<int>(static_cast<long long>(caps.dpiX) * m_margins.right / 2540);
    mB = static_cast<int>(static_cast<long long>(caps.dpiY) * m_margins.bottom / 2540);
  } else {
    mL = mR = caps.dpiX / 2540;
    mT = mB = caps.dpiY / 2540;
  }
  // Coordinates count from the corner of the printable area, so the physical offset is taken off
  // the left and top margins; a margin smaller than the offset ends at 0.
  const zui::Rect rect(std::max(0, mL - caps.offX), std::max(0, mT - caps.offY), caps.horzRes + caps.offX - mR,
                       caps.vertRes + caps.offY - mB);
  // The body is the whole page until PrintHeader cuts it down.
  if (useMargins) m_pageRect = m_bodyRect = rect;
  return rect;
}

// Unknown kinds add nothing and repeated ones change nothing: PDF, XLS and PDF again give 0x90.
int AttachmentKindBits(const std::vector<CString>& kinds) {
  int bits = 0;
  for (const CString& kind : kinds) {
    if (kind == u"AUDIO") bits |= 0x1;
    else if (kind == u"GRAFIK" || kind == u"SNAPS") bits |= 0x8;
    else if (kind == u"PDF") bits |= 0x10;
    else if (kind == u"XLS") bits |= 0x80;
    else if (kind == u"WRI") bits |= 0x100;
  }
  return bits;
}

int CPrintHelper::PrintHeader(CPrinterDc& dc, CPrintInfo* info, bool hitHeader, const CString& leftText,
                              const std::vector<CString>* kinds) {
  HeaderFooterTexts texts;
  COutputOptions* options = info ? info->options : m_options;
  if (options && info) options->GetHeaderLines(info->currentPage, info->maxPage, texts);
  int bits = 0;
  if (hitHeader) {
    if (kinds) bits = AttachmentKindBits(*kinds);
    else if (options) bits = AttachmentKindBits(options->kindsSeen);
    // Replaces the template's left text on a hit header, even when leftText is empty.
    texts.left = leftText;
  }
  zui::Rect area = CalcPrintRect(dc, true);
  const int h = m_formatter.PrintHeader(dc.Dc(), area, m_pageRect, texts.left, texts.centre, texts.right,
                                        dc.Caps().dpiY, bits, hitHeader);
  m_bodyRect = m_pageRect;
  m_bodyRect.top += h;
  // The foot gets the header's height plus 20 units: with a page from 0 to 6000 and a header of
  // 150, the body runs from 150 to 5830.
  m_bodyRect.bottom -= h + 20;
  return h;
}

int CPrintHelper::PrintFooter(CPrinterDc& dc, CPrintInfo& info, const QStringList* legend, int documentNumber,
                              UINT legendStrip) {
  // Must be taken before CalcPrintRect below, which sets the body back to the whole page and would
  // leave a band of no height. For the same reason the next page needs PrintHeader before its body
  // is used.
  zui::Rect band(m_pageRect.left, m_bodyRect.bottom, m_pageRect.right, m_pageRect.bottom);
  HeaderFooterTexts texts;
  if (info.options) info.options->GetFooterLines(info.currentPage, info.maxPage, texts, documentNumber);
  const zui::Rect area = CalcPrintRect(dc, true);
  return m_formatter.PrintFooter(dc.Dc(), area, band, texts.left, texts.centre, texts.right, dc.Caps().dpiY, legend,
                                 legendStrip);
}

int CPrintHelper::PrintDocument(CPrinterDc& dc, const CTripString& text, bool hitHeader, UINT flags) {
  const int length = text.GetText().GetLength();
  // An empty text starts no page.
  if (length <= 0) {
    ResetFormatter();
    return length;
  }
  CPrintInfo own; // no options: header and footer carry no template texts
  int pages = 0;
  {
    // A trial run in memory, since the number of pages has to be known before the first real page
    // is printed.
    CMemoryPrinterDc memory(dc.Caps());
    CalcPrintRect(memory.Get(), true);
    PrintHeader(memory.Get(), &own, hitHeader, CString(), nullptr);
    for (int remaining = length; remaining > 0;) {
      const int before = remaining;
      zui::Rect body = m_bodyRect;
      m_formatter.DrawText(&memory.Get().Dc(), body, remaining, text, flags | TDT_MULTIBREAK);
      ++pages;
      if (remaining >= before) break; // a page that takes nothing ends the document
    }
  }
  own.maxPage = pages;
  // The real run starts again with the whole text and prints as many pages as the trial counted,
  // on the same capabilities and flags, so the breaks fall alike.
  int remaining = length;
  CalcPrintRect(dc, true);
  for (int page = 1; page <= pages; ++page) {
    own.currentPage = page;
    dc.StartPage();
    PrintHeader(dc, &own, hitHeader, CString(), nullptr);
    zui::Rect body = m_bodyRect;
    m_formatter.DrawText(&dc.Dc(), body, remaining, text, flags | TDT_MULTIBREAK);
    PrintFooter(dc, own, nullptr, -1);
  }
  ResetFormatter();
  return length;
}

void CPrintHelper::DrawBitmap(CPrinterDc& dc, const QImage& bitmap, const zui::Rect& destination,
                              const zui::Rect& source) {
  CTripStringFormatterPrint::DrawBitmap(dc.Dc(), bitmap, destination, source);
}
