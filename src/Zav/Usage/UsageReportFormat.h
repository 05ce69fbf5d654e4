#pragma once
// The usage reports' texts: the fixed-width lines of the report fields, the
// ready texts of one query (UsageReportRecord), the report head, the marked-up
// report the message-text formatter renders, and the CSV form. Plain values
// in, texts out: no widget and no middleware object is touched here.
#include <QString>
#include <QStringList>

#include <vector>

namespace usage {

// One day of usage; costs and units in hundredths.
struct DayRow {
  QString datum; // YYYYMMDD or YYYYMMDDhhmmss as delivered
  long units = 0;
  long cost = 0;
  bool costValid = false;
  QString connectTime;
};

// The documents of one database and format.
struct DocRow {
  QString artikel;
  QString format;
  long anzahl = 0;
  long cost = 0;
  bool costValid = false;
};

struct PexRow {
  QString datum; // shown as delivered
  long documents = 0;
  long lines = 0;
};

struct UsageResult {
  std::vector<DayRow> days;
  std::vector<DocRow> documents;
  DayRow daySum;
  DocRow documentSum;
};

struct PexResult {
  std::vector<PexRow> rows;
  PexRow sum;
};

// How amounts are written: the fields and print keep the point, the copies
// take the decimal comma.
enum class Decimal { Point, Comma };

// "12.34" of 1234 (or "12,34").
QString FormatAmount(long hundredths, Decimal decimal = Decimal::Point);
// DD.MM.YYYY of an 8-character date (the first 8 of 14); other lengths unchanged.
QString FormatReportDate(const QString& datum);

struct LineStyle {
  bool textForm = true;     // fixed-width columns; false: tab-separated
  bool connectTime = false; // the connect-time column
  Decimal decimal = Decimal::Point;
};

QString FormatDayLine(const DayRow& row, bool sum, const LineStyle& style);
QString FormatDocumentLine(const DocRow& row, bool sum, const LineStyle& style);
QString FormatGrandTotal(const DayRow& daySum, const DocRow& documentSum, const LineStyle& style);
QString FormatPexLine(const PexRow& row, bool sum, bool textForm);

// The fields of one CSV line before they are joined.
using CsvFields = QStringList;

// The ready texts of one query. The shown texts use points; the copy texts
// are the same lines with decimal commas; the CSV lines are field lists.
struct UsageReportRecord {
  QString users;
  QString dayLines, daySum, documentLines, documentSum, grandTotal;
  QString dayLinesCopy, daySumCopy, documentLinesCopy, documentSumCopy, grandTotalCopy;
  std::vector<CsvFields> dayCsv, documentCsv;
  CsvFields daySumCsv, documentSumCsv, grandTotalCsv;
};

// Lines are joined with CR LF.
UsageReportRecord BuildRecord(const UsageResult& result, const QString& users, bool connectTime);

// What the head of a report names.
struct ReportQuery {
  bool present = true; // without a query object the head is empty
  QString kunde, from, until;
  bool oxa = false;         // the edition without a day part
  bool connectTime = false; // the connect-time column is shown
};

struct ReportHead {
  QString head;
  QString dayHeader;      // empty in the Oxa edition
  QString documentHeader;
};

// Text form: the headers' words joined with TAB, the head's lines with LF.
ReportHead BuildTextHead(const ReportQuery& query);
// The headers as CSV fields joined with the separator.
ReportHead BuildCsvHead(const ReportQuery& query, const QString& separator);

// The marked-up report of the records (all for index -1), copy texts when
// forCopy, else the shown texts. nl, before and after are the markup's line
// break and the codes around the fixed-pitch columns.
QString BuildTextReport(const ReportHead& head, const std::vector<UsageReportRecord>& records, int index, bool oxa,
                        bool forCopy, const QString& nl, const QString& before, const QString& after);
// The CSV report (LF line ends), every field quoted where it must be.
QString BuildCsvReport(const ReportHead& head, const std::vector<UsageReportRecord>& records, int index, bool oxa,
                       const QString& separator);

// A CSV field, quoted when it holds the separator, a quote or a line break.
QString CsvField(const QString& field, const QString& separator);

// The press-release report: head with the senders, header joined with TAB.
ReportHead BuildPexHead(const ReportQuery& query, const QString& senders);
QString BuildPexTextReport(const ReportHead& head, const PexResult& result, const QString& nl, const QString& before,
                           const QString& after, bool textForm);
// The lines and the sum line of the fields.
QString PexLines(const PexResult& result);

// The head as the markup wants it: LF to the markup's break, TAB to four blanks.
QString MarkupHead(const QString& text, const QString& nl);

// The INI's separator with "\t", "\r" and "\n" written out as characters.
QString DecodeSeparator(const QString& raw);

// An inactivity date: 8 or 14 digits, year from 1970, month 1-12, day 1-31.
bool IsValidInactivityDate(const QString& date);
// The user list's text: the name, with " (inaktiv seit DD.MM.YYYY)" for an
// inactive user when inactive users are shown; empty when hidden.
QString UserDisplayName(const QString& name, const QString& inactiveSince, bool showInactive);

} // namespace usage
