#include "Output/PrintVisualisationHelper.h"

#include <climits>

void CPrintVisualisationHelper::Prepare(COutputOptions* options) {
  CPrintHelper::Prepare(options, false);
  m_pages.clear();
}

int CPrintVisualisationHelper::Paginate(CPrinterDc& dc, const CString& markup, const std::vector<VisualisationItem>& items) {
  CTripString text;
  text.Parse(markup, nullptr);
  const zui::Rect body = m_bodyRect;
  const int gap = static_cast<int>(dc.Caps().dpiY * 0.1968503935); // 5 mm
  int x = body.left, y = body.top + gap, rowHeight = 0;
  VisualisationPrintPage pending;
  auto flush = [&](int textPos, int textTop) {
    pending.pageText = text;
    pending.textPos = textPos;
    pending.textTop = textTop;
    m_pages.push_back(std::move(pending));
    pending = VisualisationPrintPage();
  };
  for (const VisualisationItem& item : items) {
    const int w = item.rect.Width(), h = item.rect.Height();
    x += w;
    if (x > body.right) {
      // A row of its own also for an item wider than the body: only the next one breaks again.
      x = body.left + w;
      y += rowHeight;
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, h);
    zui::Point at{x - w, y};
    // A page that holds nothing yet takes the item however tall: breaking
    // first would print an empty page before it.
    if (y + rowHeight > body.bottom && !pending.items.empty()) {
      flush(0, body.top);
      // The item stands alone at the top; the next begins at the left below it.
      rowHeight = 0;
      y = body.top + h;
      x = body.left;
      at = {body.left, body.top};
    }
    pending.items.push_back({item.handle, {0, 0, w, h}});
    pending.positions.push_back(at);
  }
  y += rowHeight + gap;
  x = body.left;
  int remaining = text.GetText().GetLength() > 0 ? INT_MAX : 0;
  bool fromTop = false; // the page's legend starts at the body's top
  while (!pending.items.empty() || remaining > 0) {
    flush(remaining, y);
    if (remaining > 0) {
      const int before = remaining;
      zui::Rect area(x, y, body.right, body.bottom);
      m_formatter.DrawText(&dc.Dc(), area, remaining, text, TDT_MULTIBREAK);
      // A whole page that takes nothing of the legend (not one line fits)
      // would take nothing on every page after it: the legend ends here.
      if (fromTop && remaining >= before) {
        if (m_pages.back().items.empty()) m_pages.pop_back();
        break;
      }
    }
    x = body.left;
    y = body.top;
    fromTop = true;
  }
  return static_cast<int>(m_pages.size());
}

void CPrintVisualisationHelper::PrintLegend(CPrinterDc& dc, const VisualisationPrintPage& page) {
  if (page.textPos <= 0) return;
  int remaining = page.textPos;
  zui::Rect area(m_bodyRect.left, page.textTop, m_bodyRect.right, m_bodyRect.bottom);
  m_formatter.DrawText(&dc.Dc(), area, remaining, page.pageText, TDT_MULTIBREAK);
}

CString VisualisationLegendText(const QString& text) {
  QString plain = text;
  plain.replace(QChar(0x00BF), u' ');
  plain.replace(QStringLiteral("<zavmeta"), QStringLiteral("<zav meta"));
  return CString(plain.toStdU16String());
}
