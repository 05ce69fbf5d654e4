#pragma once
// The usage reports on the clipboard and on paper: the marked-up report as
// RTF and plain text, the CSV report as plain text and text/csv, and the
// printing of report texts, each as a run of pages of its own.
#include "uikit/Geometry.h"

#include <QString>

#include <memory>
#include <vector>

class QMimeData;
class QPrinter;

namespace usage {

// The markup's codes: a line break, and the fixed-pitch columns on and off.
QString MarkupBreak();
QString MarkupColumnsOn();
QString MarkupColumnsOff();

// text/rtf and application/rtf (the formatter's RTF, ASCII) and text/plain.
std::unique_ptr<QMimeData> MarkedUpReportMime(const QString& markup);
// text/plain and text/csv, both UTF-8.
std::unique_ptr<QMimeData> CsvReportMime(const QString& csv);

// Prints each marked-up text as its own run of pages with the margins
// (hundredths of a millimetre); false when the printer would not start.
bool PrintReportTexts(QPrinter& printer, const std::vector<QString>& markups, const zui::Rect& margins);

} // namespace usage
