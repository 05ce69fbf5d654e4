/*
 * Turns finished report texts into clipboard data or printed pages. Marked-up text is first parsed
 * into a CTripString; the clipboard route then hands it to the RTF formatter, the print route to a
 * print helper that carries the page margins. CSV text goes to the clipboard unparsed.
 */
#include "Usage/UsageReportOutput.h"

#include "Output/PrintDevice.h"
#include "Output/PrintHelper.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterRTF.h"

#include <QMimeData>
#include <QPainter>
#include <QPrinter>

namespace usage {

// The lead character U+00BF is written as an escape, so the encoding of the source file cannot
// change it.
QString MarkupBreak() { return QStringLiteral("\u00BFBR"); }
QString MarkupColumnsOn() { return QStringLiteral("\u00BFT1"); }
QString MarkupColumnsOff() { return QStringLiteral("\u00BFT0"); }

std::unique_ptr<QMimeData> MarkedUpReportMime(const QString& markup) {
  CTripString text;
  text.Parse(CString(markup.toStdU16String()), nullptr);
  CTripStringFormatterRTF formatter;
  std::u16string rtf, body;
  formatter.GetRtfHeader(rtf);
  formatter.GetRtfBody(body, text, nullptr, RTF_PARAGRAPHS, kTripFontFixed, CString());
  rtf += body;
  rtf += u'}'; // the document's end; assigning it through GetRtfEnd trips GCC 12's overflow check at -O2
  auto data = std::make_unique<QMimeData>();
  const QByteArray bytes = QString::fromStdU16String(rtf).toLatin1(); // the formatter writes ASCII
  data->setData(QStringLiteral("text/rtf"), bytes);
  data->setData(QStringLiteral("application/rtf"), bytes);
  // Taken from the same parsed text as the RTF, so the codes are already resolved and do not show
  // up as characters.
  data->setText(QString::fromStdU16String(text.ToPlainText(TRIP_PLAIN_ALL_BREAKS).str()));
  return data;
}

std::unique_ptr<QMimeData> CsvReportMime(const QString& csv) {
  auto data = std::make_unique<QMimeData>();
  data->setText(csv);
  data->setData(QStringLiteral("text/csv"), csv.toUtf8());
  return data;
}

bool PrintReportTexts(QPrinter& printer, const std::vector<QString>& markups, const zui::Rect& margins) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  CPrinterDc dc(painter, CapsOf(printer), &printer);
  for (const QString& markup : markups) {
    // Helper and text are made anew for each markup, so nothing parsed or laid out carries over.
    // An empty list draws nothing and still returns true.
    CPrintHelper helper;
    helper.SetMargins(margins);
    CTripString text;
    text.Parse(CString(markup.toStdU16String()), &helper.Formatter());
    helper.PrintDocument(dc, text, false, 0);
  }
  painter.end();
  return true;
}

} // namespace usage
