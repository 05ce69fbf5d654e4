/*
 * Lays a copy of the page out in printer-sized pages and draws one per call; Paginate must run
 * first, since PrintPage relies on the area, scale and page size it leaves behind.
 */
#include "Message/HtmlPagePrintJob.h"

#include "Output/OutputOptions.h"
#include "Output/PrintDevice.h"
#include "Output/PrintHelper.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <algorithm>

namespace {
constexpr double kLayoutDpi = 96.0; // the page is laid out as on the screen
constexpr int kDefaultMargin = 1500;  // hundredths of a millimetre, where the run sets none
} // namespace

CHtmlPagePrintJob::CHtmlPagePrintJob(const QTextDocument& page) : m_document(page.clone()) {}

// Defined here, where QTextDocument is complete: the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
CHtmlPagePrintJob::~CHtmlPagePrintJob() = default;

int CHtmlPagePrintJob::Paginate(CPrinterDc& dc, CPrintInfo& info) {
  const PrintDeviceCaps& caps = dc.Caps();
  if (caps.horzRes <= 0 || caps.vertRes <= 0) return 0;
  CPrintHelper helper;
  const zui::Rect none;
  helper.SetMargins(info.options && !(info.options->Margins == none)
                        ? info.options->Margins
                        : zui::Rect(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin));
  m_area = helper.CalcPrintRect(dc, true);
  if (m_area.Width() <= 0 || m_area.Height() <= 0) return 0;
  // At 600 dpi the scale is 6.25, so a printable width of 4800 device units gives a layout 768
  // units wide.
  m_scale = std::max(1, caps.dpiX) / kLayoutDpi;
  m_document->setPageSize(QSizeF(m_area.Width() / m_scale, m_area.Height() / m_scale));
  return m_document->isEmpty() ? 0 : m_document->pageCount();
}

void CHtmlPagePrintJob::PrintPage(CPrinterDc& dc, CPrintInfo&, int page) {
  if (page < 1 || page > m_document->pageCount()) return;
  const QSizeF size = m_document->pageSize();
  QPainter& painter = dc.Painter();
  painter.save();
  painter.translate(m_area.left, m_area.top);
  painter.scale(m_scale, m_scale);
  // The document is one tall column: with a page height of 1000, page 3 starts at 2000 and is
  // shifted up by that much, the clip hiding its neighbours.
  const QRectF area(0, (page - 1) * size.height(), size.width(), size.height());
  painter.translate(0, -area.top());
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = area;
  painter.setClipRect(area);
  m_document->documentLayout()->draw(&painter, context);
  painter.restore();
}
