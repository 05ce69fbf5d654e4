/*
 * Prints prepared entity lines in two stages: Paginate breaks them into pages that the helper
 * keeps, and PrintPage draws one of those by its number. Paginate must therefore run first on the
 * same job; before that there are no pages and PrintPage draws nothing.
 */
#include "SearchPanes/EntityPrintJob.h"

CEntityPrintJob::CEntityPrintJob(QStringList lines) : m_lines(std::move(lines)) {}

int CEntityPrintJob::Paginate(CPrinterDc& dc, CPrintInfo& info) {
  m_helper.Prepare(info.options);
  m_helper.CalcPrintRect(dc, true);
  m_helper.Formatter().SetFontSize(kTripFontVisualisationLabel);
  m_helper.PrintHeader(dc, &info, false, CString(), nullptr);
  if (m_helper.BodyRect().IsRectEmpty() || m_lines.isEmpty()) return 0;
  // Each line as plain text (the names are the server's, not markup), one per row.
  QStringList escaped;
  // Each line is escaped before the join, so the marks put between the lines still act as line
  // breaks.
  for (const QString& line : m_lines) escaped << QString::fromStdU16String(VisualisationLegendText(line).str());
  const int pages = m_helper.Paginate(dc, CString(escaped.join(QStringLiteral("\u00BFBR")).toStdU16String()), {});
  m_helper.ResetFormatter();
  return pages;
}

void CEntityPrintJob::PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) {
  const auto& pages = m_helper.Pages();
  // Page numbers start at 1 and the stored pages at 0.
  if (page < 1 || page > static_cast<int>(pages.size())) return;
  m_helper.CalcPrintRect(dc, true);
  m_helper.Formatter().SetFontSize(kTripFontVisualisationLabel);
  m_helper.PrintHeader(dc, &info, false, CString(), nullptr);
  m_helper.PrintLegend(dc, pages[static_cast<std::size_t>(page) - 1]);
  m_helper.PrintFooter(dc, info, nullptr, -1);
  m_helper.ResetFormatter();
}
