#include "SearchPanes/VisualisationPrintJob.h"

#include "Visualisation/GenericVisualisationWnd.h"

#include <QPainter>

CVisualisationPrintJob::CVisualisationPrintJob(QPicture picture, zui::Size size, QStringList legend)
    : m_picture(std::move(picture)), m_size(size), m_legend(std::move(legend)) {}

int CVisualisationPrintJob::Paginate(CPrinterDc& dc, CPrintInfo& info) {
  m_helper.Prepare(info.options);
  m_helper.CalcPrintRect(dc, true);
  m_helper.Formatter().SetFontSize(kTripFontVisualisationLabel);
  m_helper.PrintHeader(dc, &info, false, CString(), nullptr);
  const zui::Rect body = m_helper.BodyRect();
  if (m_size.cx <= 0 || m_size.cy <= 0 || body.IsRectEmpty()) return 0;
  // As wide as the body, but no higher than two thirds of it: the legend starts on the page.
  int w = body.Width();
  int h = static_cast<int>(static_cast<long long>(w) * m_size.cy / m_size.cx);
  if (h > body.Height() * 2 / 3) {
    h = body.Height() * 2 / 3;
    w = static_cast<int>(static_cast<long long>(h) * m_size.cx / m_size.cy);
  }
  QStringList lines;
  for (const QString& line : m_legend) lines << QString::fromStdU16String(VisualisationLegendText(line).str());
  const CString legend((lines.join(QStringLiteral("\u00BFBR"))).toStdU16String());
  const int pages = m_helper.Paginate(dc, legend, {{1, zui::Rect(0, 0, w, h)}});
  m_helper.ResetFormatter();
  return pages;
}

void CVisualisationPrintJob::PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) {
  const auto& pages = m_helper.Pages();
  if (page < 1 || page > static_cast<int>(pages.size())) return;
  m_helper.CalcPrintRect(dc, true);
  m_helper.Formatter().SetFontSize(kTripFontVisualisationLabel);
  m_helper.PrintHeader(dc, &info, false, CString(), nullptr);
  const VisualisationPrintPage& p = pages[static_cast<std::size_t>(page) - 1];
  QPainter& painter = dc.Painter();
  for (std::size_t i = 0; i < p.items.size() && i < p.positions.size(); ++i) {
    const zui::Rect& r = p.items[i].rect;
    painter.save();
    painter.translate(p.positions[i].x, p.positions[i].y);
    painter.scale(static_cast<double>(r.Width()) / m_size.cx, static_cast<double>(r.Height()) / m_size.cy);
    painter.setClipRect(0, 0, m_size.cx, m_size.cy);
    // A picture plays back at the size it had on its own device: the page's resolution is undone.
    if (QPaintDevice* device = painter.device(); device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
      painter.scale(static_cast<double>(m_picture.logicalDpiX()) / device->logicalDpiX(),
                    static_cast<double>(m_picture.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, m_picture);
    painter.restore();
  }
  m_helper.PrintLegend(dc, p);
  m_helper.PrintFooter(dc, info, nullptr, -1);
  m_helper.ResetFormatter();
}

std::shared_ptr<IPrintable> MakeVisualisationPrintJob(IGenericVisualisationWnd& view, const QStringList& legend) {
  const zui::Size size = view.GetPictureSize();
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  QPicture picture;
  try {
    QPainter painter(&picture);
    zui::Dc dc(painter);
    const zui::Rect area(0, 0, size.cx, size.cy);
    dc.FillSolidRect(area, view.GetBackColor());
    view.DrawToDC(&dc, nullptr, &area);
  } catch (const _com_error&) {
    return nullptr; // the search could not be read: there is no picture to print
  }
  return std::make_shared<CVisualisationPrintJob>(std::move(picture), size, legend);
}
