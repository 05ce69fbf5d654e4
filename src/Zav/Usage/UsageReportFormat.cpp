/*
 * Turns the numbers of a usage query into finished texts for display, print, copy and CSV.
 * BuildRecord formats one result in three versions at once (decimal points, decimal commas, CSV
 * field lists), and BuildTextReport and BuildCsvReport later only put such records together under
 * a head built separately. Head and records must therefore be made with the same connect-time
 * setting, or headings and columns no longer match. The press-release functions skip the record
 * and format their rows directly. Nothing is kept between calls; labels and headings come from the
 * string resources.
 */
#include "Usage/UsageReportFormat.h"

#include "uikit/Strings.h"

namespace usage {
namespace {

constexpr UINT IDS_SUM = 755, IDS_TOTAL_SUM = 756, IDS_USAGE_FOR = 752, IDS_USER = 753, IDS_PERIOD = 754,
               IDS_DAY_HEADER = 749, IDS_DAY_HEADER_CONNECT = 750, IDS_DOC_HEADER = 751, IDS_PEX_FOR = 757,
               IDS_SENDER = 758, IDS_PEX_PERIOD = 759, IDS_PEX_HEADER = 760;

// The break between the lines inside a record's texts; BuildTextReport looks for exactly this pair
// when it puts in the markup's break.
const QString kCrLf = QStringLiteral("\r\n");
// The leading blank belongs to the unit, so the amount's width is counted without it. CSV lines
// write EURO as a field of its own instead.
const QString kEuro = QStringLiteral(" EURO");

// Pads on the left and never cuts: a text longer than the width stays whole and pushes the rest of
// the line to the right.
QString Right(const QString& text, int width) { return QStringLiteral("%1").arg(text, width); }

// A column after another: a text that fills its width (the format "ZAV_MELDUNGSTEXT"
// in 15) still keeps a blank to the column before it.
QString NextColumn(const QString& text, int width) {
  // A text of exactly the width also gets the blank: 15 characters in 15 become 16, and the
  // columns after it move by one.
  return text.size() < width ? Right(text, width) : QLatin1Char(' ') + text;
}

// FormatDayLine does not pad its first column, so the blanks here are what widens the label in the
// date's place.
QString SumLabel() { return zui::loadString(IDS_SUM) + QStringLiteral("     "); }

QString DayDate(const DayRow& row, bool sum) { return sum ? SumLabel() : FormatReportDate(row.datum); }

// The header's words joined with the separator (blanks at the ends dropped).
QString JoinedWords(UINT id, const QString& separator) {
  // Each blank in the resource text separates two columns, and runs of blanks count as one. A
  // heading that itself contained a blank would become two columns.
  return zui::loadString(id).split(QLatin1Char(' '), Qt::SkipEmptyParts).join(separator);
}

QString DayHeaderId(bool connectTime, const QString& separator) {
  return JoinedWords(connectTime ? IDS_DAY_HEADER_CONNECT : IDS_DAY_HEADER, separator);
}

QString Joined(const std::vector<QString>& lines, const QString& separator) {
  QString out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += separator;
    out += lines[i];
  }
  return out;
}

// The number of fields does not depend on the cost: an invalid one leaves two empty fields for
// amount and unit. A line has four fields, or five with the connect time.
CsvFields DayCsv(const DayRow& row, bool sum, bool connectTime) {
  CsvFields fields{sum ? zui::loadString(IDS_SUM) : FormatReportDate(row.datum)};
  if (connectTime) fields << row.connectTime.trimmed();
  fields << FormatAmount(row.units, Decimal::Comma);
  if (row.costValid) fields << FormatAmount(row.cost, Decimal::Comma) << QStringLiteral("EURO");
  else fields << QString() << QString();
  return fields;
}

// Five fields in each case; BuildRecord lays out the grand total to match, with the amount in the
// fourth.
CsvFields DocCsv(const DocRow& row, bool sum) {
  CsvFields fields{sum ? zui::loadString(IDS_SUM) : row.artikel.trimmed(), row.format.trimmed(),
                   QString::number(row.anzahl)};
  if (row.costValid) fields << FormatAmount(row.cost, Decimal::Comma) << QStringLiteral("EURO");
  else fields << QString() << QString();
  return fields;
}

QString CsvLine(const CsvFields& fields, const QString& separator) {
  QString out;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i) out += separator;
    // Quoting happens per field before joining. With a comma as separator, the amount 12,34 goes
    // out in quotes and stays one field.
    out += CsvField(fields[i], separator);
  }
  return out;
}

} // namespace

QString FormatAmount(long hundredths, Decimal decimal) {
  // asprintf writes a point whatever the locale, so the replacement below finds it. 1234 gives
  // 12.34, 5 gives 0.05.
  QString text = QString::asprintf("%.2f", static_cast<double>(hundredths) / 100.0);
  if (decimal == Decimal::Comma) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

QString FormatReportDate(const QString& datum) {
  // Drops the time part: 20240305120000 becomes 20240305 and then 05.03.2024. Only the length is
  // looked at, not whether the characters are digits.
  const QString date = datum.size() == 14 ? datum.left(8) : datum;
  if (date.size() != 8) return date;
  return date.mid(6, 2) + QLatin1Char('.') + date.mid(4, 2) + QLatin1Char('.') + date.left(4);
}

QString FormatDayLine(const DayRow& row, bool sum, const LineStyle& style) {
  const QString date = DayDate(row, sum);
  const QString units = Right(FormatAmount(row.units, style.decimal), 8);
  QString amount;
  // Stays empty without a valid cost, so the line ends after the units. The TAB is part of the
  // amount, which avoids a trailing TAB in that case.
  if (row.costValid)
    amount = (style.textForm ? QString() : QStringLiteral("\t")) + Right(FormatAmount(row.cost, style.decimal), 9) +
             kEuro;
  if (style.connectTime) {
    if (style.textForm) return date + QStringLiteral("   ") + Right(row.connectTime, 11) + QStringLiteral("   ") + units + amount;
    return date + QLatin1Char('\t') + Right(row.connectTime, 11) + QLatin1Char('\t') + units + amount;
  }
  if (style.textForm) return date + QStringLiteral("     ") + units + amount;
  return date + QLatin1Char('\t') + units + amount;
}

QString FormatDocumentLine(const DocRow& row, bool sum, const LineStyle& style) {
  const QString name = sum ? zui::loadString(IDS_SUM) : row.artikel;
  const QString count = QString::number(row.anzahl);
  QString amount;
  if (row.costValid)
    amount = (style.textForm ? QString() : QStringLiteral("\t")) + Right(FormatAmount(row.cost, style.decimal), 8) +
             kEuro;
  // The name is the first column and needs no blank before it; format and count go through
  // NextColumn so that they cannot run into their neighbour.
  if (style.textForm) return Right(name, 30) + NextColumn(row.format, 15) + NextColumn(count, 8) + amount;
  return name + QLatin1Char('\t') + row.format + QLatin1Char('\t') + count + amount;
}

QString FormatGrandTotal(const DayRow& daySum, const DocRow& documentSum, const LineStyle& style) {
  QString amount;
  // A total is given only if both parts have a valid cost; otherwise the label stands alone rather
  // than a partial sum.
  if (documentSum.costValid && daySum.costValid)
    amount = (style.textForm ? QString() : QStringLiteral("\t")) +
             Right(FormatAmount(documentSum.cost + daySum.cost, style.decimal), 8) + kEuro;
  // In TAB form the two TABs here and the one in the amount put it in the fourth column, where
  // FormatDocumentLine has its amounts.
  return zui::loadString(IDS_TOTAL_SUM) + (style.textForm ? QStringLiteral(" ") : QStringLiteral("\t\t")) + amount;
}

QString FormatPexLine(const PexRow& row, bool sum, bool textForm) {
  const QString date = sum ? zui::loadString(IDS_SUM) : row.datum;
  const QString documents = Right(QString::number(row.documents), 18);
  const QString lines = Right(QString::number(row.lines), 17);
  // The widths 12, 18 and 17 add up to 47, the length of the rule in BuildPexTextReport; change
  // them together.
  if (textForm) return Right(date, 12) + documents + lines;
  return date + QLatin1Char('\t') + documents + QLatin1Char('\t') + lines;
}

UsageReportRecord BuildRecord(const UsageResult& result, const QString& users, bool connectTime) {
  // Both styles are fixed-width and differ only in the decimal sign, so shown and copied lines
  // have the same columns.
  const LineStyle shown{true, connectTime, Decimal::Point};
  const LineStyle copy{true, connectTime, Decimal::Comma};
  UsageReportRecord record;
  record.users = users;
  std::vector<QString> days, daysCopy, docs, docsCopy;
  for (const DayRow& row : result.days) {
    days.push_back(FormatDayLine(row, false, shown));
    daysCopy.push_back(FormatDayLine(row, false, copy));
    record.dayCsv.push_back(DayCsv(row, false, connectTime));
  }
  for (const DocRow& row : result.documents) {
    docs.push_back(FormatDocumentLine(row, false, shown));
    docsCopy.push_back(FormatDocumentLine(row, false, copy));
    record.documentCsv.push_back(DocCsv(row, false));
  }
  record.dayLines = Joined(days, kCrLf);
  record.dayLinesCopy = Joined(daysCopy, kCrLf);
  record.documentLines = Joined(docs, kCrLf);
  record.documentLinesCopy = Joined(docsCopy, kCrLf);
  // The sums are taken as delivered in the result, not added up from the rows; only the grand
  // total is calculated here.
  record.daySum = FormatDayLine(result.daySum, true, shown);
  record.daySumCopy = FormatDayLine(result.daySum, true, copy);
  record.documentSum = FormatDocumentLine(result.documentSum, true, shown);
  record.documentSumCopy = FormatDocumentLine(result.documentSum, true, copy);
  record.grandTotal = FormatGrandTotal(result.daySum, result.documentSum, shown);
  record.grandTotalCopy = FormatGrandTotal(result.daySum, result.documentSum, copy);
  record.daySumCsv = DayCsv(result.daySum, true, connectTime);
  record.documentSumCsv = DocCsv(result.documentSum, true);
  // The total's amount stands in the documents' amount column.
  record.grandTotalCsv = CsvFields{zui::loadString(IDS_TOTAL_SUM), QString(), QString()};
  if (result.daySum.costValid && result.documentSum.costValid)
    record.grandTotalCsv << FormatAmount(result.daySum.cost + result.documentSum.cost, Decimal::Comma)
                         << QStringLiteral("EURO");
  else record.grandTotalCsv << QString() << QString();
  return record;
}

ReportHead BuildTextHead(const ReportQuery& query) {
  ReportHead head;
  // The day header stays empty in this edition, and the report builders must be given the same oxa
  // value to leave out the day part.
  if (!query.oxa) head.dayHeader = DayHeaderId(query.connectTime, QStringLiteral("\t"));
  head.documentHeader = JoinedWords(IDS_DOC_HEADER, QStringLiteral("\t"));
  // Without a query only this introduction is missing; the column headers are still filled.
  if (query.present)
    head.head = zui::loadString(IDS_USAGE_FOR) + query.kunde + QStringLiteral("\n\n") + zui::loadString(IDS_PERIOD) +
                query.from + QLatin1Char('-') + query.until + QStringLiteral("\n\n");
  return head;
}

ReportHead BuildCsvHead(const ReportQuery& query, const QString& separator) {
  ReportHead head;
  if (!query.oxa) head.dayHeader = DayHeaderId(query.connectTime, separator);
  head.documentHeader = JoinedWords(IDS_DOC_HEADER, separator);
  // Unlike the text head, this one does not name the customer. From and until share one field,
  // joined by a hyphen.
  if (query.present)
    head.head = zui::loadString(IDS_PERIOD).trimmed() + separator + query.from + QLatin1Char('-') + query.until +
                QStringLiteral("\n\n");
  return head;
}

QString BuildTextReport(const ReportHead& head, const std::vector<UsageReportRecord>& records, int index, bool oxa,
                        bool forCopy, const QString& nl, const QString& before, const QString& after) {
  const QString dayRule(34, QLatin1Char('-'));
  const QString docRule(67, QLatin1Char('-'));
  QString text = head.head;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Any negative index takes all records; one past the end takes none and leaves just the head.
    if (index >= 0 && static_cast<std::size_t>(index) != i) continue;
    const UsageReportRecord& r = records[i];
    // The codes before and after are written once per record, so each record's columns are
    // enclosed on their own.
    text += zui::loadString(IDS_USER) + r.users + nl + nl + before;
    // Leaves out the day block only; the grand total below is the one BuildRecord made, with the
    // day sum in it.
    if (!oxa)
      text += head.dayHeader + nl + dayRule + nl + (forCopy ? r.dayLinesCopy : r.dayLines) + nl + dayRule + nl +
              (forCopy ? r.daySumCopy : r.daySum) + nl;
    text += nl + head.documentHeader + nl + docRule + nl + (forCopy ? r.documentLinesCopy : r.documentLines) + nl +
            docRule + nl + (forCopy ? r.documentSumCopy : r.documentSum) + nl;
    text += nl + (forCopy ? r.grandTotalCopy : r.grandTotal) + nl + after + nl;
  }
  // Converts the breaks inside the record texts. Single LFs, as in a head from BuildTextHead, are
  // not touched, so the head has to go through MarkupHead first if nl is something else.
  text.replace(kCrLf, nl);
  return text;
}

QString CsvField(const QString& field, const QString& separator) {
  // An empty separator must be excluded because contains() finds an empty string in every text,
  // which would quote every field.
  const bool quote = (!separator.isEmpty() && field.contains(separator)) || field.contains(QLatin1Char('"')) ||
                     field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
  if (!quote) return field;
  QString quoted = field;
  // Inner quotes are doubled before the outer ones are added, otherwise those would be doubled
  // too: a"b becomes "a""b".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString BuildCsvReport(const ReportHead& head, const std::vector<UsageReportRecord>& records, int index, bool oxa,
                       const QString& separator) {
  const QString lf = QStringLiteral("\n");
  QString text = head.head;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (index >= 0 && static_cast<std::size_t>(index) != i) continue;
    const UsageReportRecord& r = records[i];
    text += zui::loadString(IDS_USER).trimmed() + separator + CsvField(r.users, separator) + lf + lf;
    if (!oxa) {
      std::vector<QString> days;
      for (const CsvFields& fields : r.dayCsv) days.push_back(CsvLine(fields, separator));
      // Joined leaves no break after the last day, so of the two that follow one ends the line and
      // one makes an empty line before the sum.
      text += head.dayHeader + lf + Joined(days, lf) + lf + lf + CsvLine(r.daySumCsv, separator) + lf;
    }
    text += lf + head.documentHeader + lf;
    // Here each line brings its own break, so the two added below give two empty lines before the
    // sum.
    for (const CsvFields& fields : r.documentCsv) text += CsvLine(fields, separator) + lf;
    text += lf + lf + CsvLine(r.documentSumCsv, separator) + lf;
    text += lf + CsvLine(r.grandTotalCsv, separator) + lf + lf;
  }
  return text;
}

ReportHead BuildPexHead(const ReportQuery& query, const QString& senders) {
  ReportHead head;
  head.documentHeader = JoinedWords(IDS_PEX_HEADER, QStringLiteral("\t"));
  if (query.present)
    head.head = zui::loadString(IDS_PEX_FOR) + query.kunde + QStringLiteral("\n\n") + zui::loadString(IDS_SENDER) +
                senders + QStringLiteral("\n") + zui::loadString(IDS_PEX_PERIOD) + query.from + QLatin1Char('-') +
                query.until + QStringLiteral("\n\n");
  return head;
}

QString PexLines(const PexResult& result) {
  std::vector<QString> lines;
  // Always the fixed-width form, and rows only; BuildPexTextReport adds the sum line itself.
  for (const PexRow& row : result.rows) lines.push_back(FormatPexLine(row, false, true));
  return Joined(lines, kCrLf);
}

QString BuildPexTextReport(const ReportHead& head, const PexResult& result, const QString& nl, const QString& before,
                           const QString& after, bool textForm) {
  const QString rule(47, QLatin1Char('-'));
  std::vector<QString> lines;
  for (const PexRow& row : result.rows) lines.push_back(FormatPexLine(row, false, textForm));
  QString text = head.head + nl + before + head.documentHeader + nl;
  // The rules are drawn only for fixed-width columns; in TAB form they would be rows without
  // fields.
  if (textForm) text += rule + nl;
  text += Joined(lines, nl) + nl;
  if (textForm) text += rule + nl;
  return text + FormatPexLine(result.sum, true, textForm) + nl + after;
}

QString MarkupHead(const QString& text, const QString& nl) {
  QString out = text;
  // LF is replaced before TAB, so a TAB inside nl would be widened to blanks as well.
  out.replace(QLatin1Char('\n'), nl);
  out.replace(QLatin1Char('\t'), QStringLiteral("    "));
  return out;
}

QString DecodeSeparator(const QString& raw) {
  QString out = raw;
  // Replaces the two characters backslash and t by one TAB. No replacement yields a new backslash,
  // so the order of the three does not matter; other text such as a semicolon passes unchanged.
  out.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
  out.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
  out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  return out;
}

bool IsValidInactivityDate(const QString& date) {
  // An empty date fails here, which UserDisplayName takes to mean that the user is active.
  if (date.size() != 8 && date.size() != 14) return false;
  for (QChar c : date)
    if (!c.isDigit()) return false;
  const int year = date.left(4).toInt(), month = date.mid(4, 2).toInt(), day = date.mid(6, 2).toInt();
  // The day is not compared with the month's length, and of a time part only the digits are
  // checked.
  return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

QString UserDisplayName(const QString& name, const QString& inactiveSince, bool showInactive) {
  // Comes first so that active users keep their plain name whatever showInactive says. The empty
  // text below is the sign to hide the user.
  if (!IsValidInactivityDate(inactiveSince)) return name;
  if (!showInactive) return QString();
  return name + QStringLiteral(" (inaktiv seit ") + FormatReportDate(inactiveSince) + QLatin1Char(')');
}

} // namespace usage
