/*
 * Records views as pictures and replays them on the printer's pages, followed by their legends.
 * The view draws once, in RecordVisualisationItem; from then on the job works from its own
 * recording and no longer needs the view. Paginate has to run before PrintPage, because it leaves
 * the pages in m_helper, where PrintPage looks them up. An item's handle, its index in m_items,
 * leads from a place on a page back to the recording, so m_items must keep its order between the
 * two calls.
 */
#include "SearchPanes/VisualisationPrintJob.h"

#include "Visualisation/GenericVisualisationWnd.h"

#include <QPainter>

namespace {
// The lines are joined by the markup's line break, with none after the last.
CString LegendText(const QStringList& legend) {
  QStringList lines;
  for (const QString& line : legend) lines << QString::fromStdU16String(VisualisationLegendText(line).str());
  return CString(lines.join(QStringLiteral("\u00BFBR")).toStdU16String());
}
} // namespace

CVisualisationPrintJob::CVisualisationPrintJob(std::vector<CVisualisationPrintItem> items, QStringList clusterLegend,
                                               QStringList timeLegend)
    : m_items(std::move(items)), m_legends{std::move(clusterLegend), std::move(timeLegend)} {}

// The single item is marked as not of the time family, so its legend goes into the first slot. The
// empty time legend is never laid out, as no time item exists.
CVisualisationPrintJob::CVisualisationPrintJob(QPicture picture, zui::Size size, QStringList legend)
    : CVisualisationPrintJob({{std::move(picture), size, false}}, std::move(legend), {}) {}

int CVisualisationPrintJob::Paginate(CPrinterDc& dc, CPrintInfo& info) {
  m_helper.Prepare(info.options);
  m_helper.CalcPrintRect(dc, true);
  m_helper.Formatter().SetFontSize(kTripFontVisualisationLabel);
  m_helper.PrintHeader(dc, &info, false, CString(), nullptr);
  const zui::Rect body = m_helper.BodyRect();
  if (body.IsRectEmpty()) return 0;
  int pages = 0;
  // Each family's views, then its legend; the handle of an item is its index.
  for (const bool time : {false, true}) {
    std::vector<VisualisationItem> layout;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      const CVisualisationPrintItem& item = m_items[i];
      // Items of the other family wait for their own pass. Those without a size are dropped, which
      // also keeps the divisions below from dividing by zero.
      if (item.time != time || item.size.cx <= 0 || item.size.cy <= 0) continue;
      // As wide as the body, but no higher than two thirds of it: the legend starts on the page.
      int w = body.Width();
      // In a body of 900 by 900, a view of 800 by 600 would become 900 by 675. That exceeds the
      // limit of 600, so it is set to 800 by 600. The products are formed in 64 bits, as printer
      // units can be large.
      int h = static_cast<int>(static_cast<long long>(w) * item.size.cy / item.size.cx);
      if (h > body.Height() * 2 / 3) {
        h = body.Height() * 2 / 3;
        w = static_cast<int>(static_cast<long long>(h) * item.size.cx / item.size.cy);
      }
      layout.push_back({static_cast<std::uint32_t>(i), zui::Rect(0, 0, w, h)});
    }
    // A family without a printable view gets no legend either.
    if (layout.empty()) continue;
    // The count of the last call is what the method returns; the two families' counts are not
    // added up.
    pages = m_helper.Paginate(dc, LegendText(m_legends[time ? 1 : 0]), layout);
  }
  m_helper.ResetFormatter();
  return pages;
}

void CVisualisationPrintJob::PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) {
  const auto& pages = m_helper.Pages();
  // Pages count from 1, and a number outside the laid-out range prints nothing.
  if (page < 1 || page > static_cast<int>(pages.size())) return;
  m_helper.CalcPrintRect(dc, true);
  m_helper.Formatter().SetFontSize(kTripFontVisualisationLabel);
  m_helper.PrintHeader(dc, &info, false, CString(), nullptr);
  const VisualisationPrintPage& p = pages[static_cast<std::size_t>(page) - 1];
  QPainter& painter = dc.Painter();
  for (std::size_t i = 0; i < p.items.size() && i < p.positions.size(); ++i) {
    if (p.items[i].handle >= m_items.size()) continue;
    const CVisualisationPrintItem& item = m_items[p.items[i].handle];
    const zui::Rect& r = p.items[i].rect;
    // Saving and restoring keeps the shift, scale and clip of one picture from affecting the next
    // one and the legend.
    painter.save();
    painter.translate(p.positions[i].x, p.positions[i].y);
    // From here on the painter works in the picture's own units: a view 800 wide in a rectangle
    // 400 wide is scaled by 0.5. The shift is set before the scale, so the position itself is not
    // scaled.
    painter.scale(static_cast<double>(r.Width()) / item.size.cx, static_cast<double>(r.Height()) / item.size.cy);
    // The clip is given in the view's units and therefore has to be set before the next scaling,
    // which would shrink it.
    painter.setClipRect(0, 0, item.size.cx, item.size.cy);
    // A picture plays back at the size it had on its own device: the page's resolution is undone.
    if (QPaintDevice* device = painter.device(); device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
      painter.scale(static_cast<double>(item.picture.logicalDpiX()) / device->logicalDpiX(),
                    static_cast<double>(item.picture.logicalDpiY()) / device->logicalDpiY());
    // A picture recorded at 96 dpi would play back 6.25 times too large on a device of 600 dpi;
    // the factor 96 / 600 = 0.16 cancels this.
    painter.drawPicture(0, 0, item.picture);
    painter.restore();
  }
  m_helper.PrintLegend(dc, p);
  m_helper.PrintFooter(dc, info, nullptr, -1);
  m_helper.ResetFormatter();
}

std::optional<CVisualisationPrintItem> RecordVisualisationItem(IGenericVisualisationWnd& view, bool time) {
  const zui::Size size = view.GetPictureSize();
  if (size.cx <= 0 || size.cy <= 0) return std::nullopt;
  CVisualisationPrintItem item{QPicture(), size, time};
  try {
    // The painter and its Dc end with the try block, so the recording is complete before the item
    // is returned.
    QPainter painter(&item.picture);
    zui::Dc dc(painter);
    const zui::Rect area(0, 0, size.cx, size.cy);
    dc.FillSolidRect(area, view.GetBackColor());
    view.DrawToDC(&dc, nullptr, &area);
  } catch (const _com_error&) {
    return std::nullopt; // the search could not be read: there is no picture to print
  }
  return item;
}

std::shared_ptr<IPrintable> MakeVisualisationPrintJob(IGenericVisualisationWnd& view, const QStringList& legend) {
  std::optional<CVisualisationPrintItem> item = RecordVisualisationItem(view, false);
  if (!item) return nullptr;
  return std::make_shared<CVisualisationPrintJob>(std::vector<CVisualisationPrintItem>{std::move(*item)}, legend,
                                                  QStringList{});
}
