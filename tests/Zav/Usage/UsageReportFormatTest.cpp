// The usage reports' lines, records, heads, marked-up and CSV reports.
#include "Usage/UsageReportFormat.h"

#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

using namespace usage;

// Words such as "Sum", "Total sum" and "User:" depend on the language, which is process-wide, so
// it is set again before each test.
struct EnglishTexts : ::testing::Test {
  void SetUp() override { zui::setLanguage(zui::Language::English); }
};

// Units and cost are in hundredths: 250 units print as 2.50 and a cost of 1234 as 12.34. With
// `valid` false the cost counts as unknown, which is not the same as zero.
DayRow Day(const QString& datum, long units, long cost, bool valid = true, const QString& connect = {}) {
  return DayRow{datum, units, cost, valid, connect};
}

// Here the count is a whole number and just the cost is in hundredths, so 3 stays 3 while 900
// prints as 9.00.
DocRow Doc(const QString& name, const QString& format, long count, long cost, bool valid = true) {
  return DocRow{name, format, count, cost, valid};
}

// The sums are set by hand and must match the rows: 250 + 100 = 350 units, 1234 + 66 = 1300 for
// the days, 900 + 400 = 1300 for the documents, so the grand total is 26.00. The second day has a
// 14-character date, and one document name contains points that must survive the change to decimal
// commas.
UsageResult TwoDays() {
  UsageResult r;
  r.days = {Day("20240102", 250, 1234, true, "00:10:00"), Day("20240103120000", 100, 66, true, "00:01:00")};
  r.documents = {Doc("Frankfurter Zeitung", "RMINP", 3, 900), Doc("F.A.Z.", "ASCII", 1, 400)};
  r.daySum = Day("", 350, 1300, true, "00:11:00");
  r.documentSum = Doc("", "", 4, 1300);
  return r;
}

using DateCase = std::pair<const char*, const char*>;
class ReportDate : public EnglishTexts, public ::testing::WithParamInterface<DateCase> {};

// The length alone decides: 8 characters are a date, 14 a date whose time is dropped. Lengths 7, 9
// and 0 come back unchanged.
TEST_P(ReportDate, EightAndFourteenCharactersBecomeDayMonthYearOthersStay) {
  EXPECT_EQ(FormatReportDate(QString::fromUtf8(GetParam().first)), QString::fromUtf8(GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReportDate,
                         ::testing::Values(DateCase{"20240102", "02.01.2024"}, DateCase{"20240102235959", "02.01.2024"},
                                           DateCase{"2024010", "2024010"}, DateCase{"202401021", "202401021"},
                                           DateCase{"", ""}));

TEST_F(EnglishTexts, AmountsInHundredthsWithPointOrComma) {
  EXPECT_EQ(FormatAmount(1234), "12.34");
  EXPECT_EQ(FormatAmount(1234, Decimal::Comma), "12,34");
  // Amounts below one keep a leading zero and two decimals.
  EXPECT_EQ(FormatAmount(5), "0.05");
  // The sign appears once, in front of the whole part, and not again at the remainder 50.
  EXPECT_EQ(FormatAmount(-250), "-2.50");
}

// The first flag chooses columns padded with blanks or separated by tabs, the second adds the
// connect time between date and units.
TEST_F(EnglishTexts, DayLineColumnsWithAndWithoutConnectTime) {
  const DayRow row = Day("20240102", 250, 1234, true, "00:10:00");
  EXPECT_EQ(FormatDayLine(row, false, {true, false, Decimal::Point}), "02.01.2024         2.50    12.34 EURO");
  EXPECT_EQ(FormatDayLine(row, false, {true, true, Decimal::Point}),
            "02.01.2024      00:10:00       2.50    12.34 EURO");
  EXPECT_EQ(FormatDayLine(row, false, {false, false, Decimal::Point}), "02.01.2024\t    2.50\t    12.34 EURO");
  EXPECT_EQ(FormatDayLine(row, false, {true, false, Decimal::Comma}), "02.01.2024         2,50    12,34 EURO");
  // A sum line names the sum in the date column; an invalid cost leaves the amount out.
  EXPECT_EQ(FormatDayLine(Day("", 350, 0, false), true, {true, false, Decimal::Point}), "Sum" + QString(14, ' ') + "3.50");
}

TEST_F(EnglishTexts, DocumentLineAndGrandTotal) {
  const DocRow doc = Doc("Frankfurter Zeitung", "RMINP", 3, 900);
  EXPECT_EQ(FormatDocumentLine(doc, false, {true, false, Decimal::Point}),
            QString(11, ' ') + "Frankfurter Zeitung" + QString(10, ' ') + "RMINP       3    9.00 EURO");
  EXPECT_EQ(FormatDocumentLine(doc, false, {false, false, Decimal::Point}),
            "Frankfurter Zeitung\tRMINP\t3\t    9.00 EURO");
  // A format or name that fills its column keeps a blank to the column before it.
  EXPECT_EQ(FormatDocumentLine(Doc(QString(30, 'N'), "ZAV_MELDUNGSTEXT", 12345678, 900), false,
                               {true, false, Decimal::Point}),
            QString(30, 'N') + " ZAV_MELDUNGSTEXT 12345678    9.00 EURO");
  const DayRow daySum = Day("", 0, 1300);
  // The total adds the two sums' costs: 1300 + 1300 = 2600, printed as 26.00.
  EXPECT_EQ(FormatGrandTotal(daySum, Doc("", "", 4, 1300), {true, false, Decimal::Point}), "Total sum    26.00 EURO");
  // Without a valid document-sum cost the total has no amount.
  EXPECT_EQ(FormatGrandTotal(daySum, Doc("", "", 4, 0, false), {true, false, Decimal::Point}), "Total sum ");
  // The tabs stay when the amount is missing. The day sum's valid 1300 is not shown alone, since a
  // partial total would look like a full one.
  EXPECT_EQ(FormatGrandTotal(daySum, Doc("", "", 4, 0, false), {false, false, Decimal::Point}), "Total sum\t\t");
}

// Pex dates are passed through as delivered; the report test further down likewise finds 20240102
// without points. The two flags mark a sum line and choose padded columns over tabs.
TEST_F(EnglishTexts, PexLineKeepsTheDeliveredDate) {
  EXPECT_EQ(FormatPexLine(PexRow{"2024-01-02", 5, 120}, false, true),
            "  2024-01-02" + QString(17, ' ') + "5" + QString(14, ' ') + "120");
  EXPECT_EQ(FormatPexLine(PexRow{"", 5, 120}, true, false).left(4), "Sum\t");
}

TEST_F(EnglishTexts, RecordJoinsLinesWithCrLfAndKeepsCommaCopies) {
  const UsageReportRecord r = BuildRecord(TwoDays(), "anna, bert", false);
  EXPECT_EQ(r.users, "anna, bert");
  // Two day lines need one break between them, and none follows the last.
  EXPECT_EQ(r.dayLines.count("\r\n"), 1);
  EXPECT_FALSE(r.dayLines.endsWith("\r\n"));
  EXPECT_TRUE(r.dayLines.startsWith("02.01.2024"));
  EXPECT_TRUE(r.dayLines.contains("03.01.2024"));
  EXPECT_TRUE(r.dayLines.contains("12.34 EURO"));
  // The copy keeps the dates' points and the database's points, amounts take commas.
  EXPECT_TRUE(r.dayLinesCopy.startsWith("02.01.2024"));
  EXPECT_TRUE(r.dayLinesCopy.contains("12,34 EURO"));
  // Points in names stay while amounts take commas, so the comma has to be set when an amount is
  // formatted; replacing points in the finished line would give F,A,Z, and break the dates.
  EXPECT_TRUE(r.documentLinesCopy.contains("F.A.Z."));
  EXPECT_TRUE(r.grandTotalCopy.contains("26,00 EURO"));
}

TEST_F(EnglishTexts, TextHeadAndReportOfAllRecords) {
  std::vector<UsageReportRecord> records;
  for (const char* user : {"anna", "bert", "carl"}) records.push_back(BuildRecord(TwoDays(), user, false));
  const ReportHead head = BuildTextHead({true, "ACME", "20240101", "20240131", false, false});
  // The search period is printed as passed in, without turning the dates into day, month and year.
  EXPECT_EQ(head.head, "Usage information for ACME\n\nSearch period: 20240101-20240131\n\n");
  EXPECT_EQ(head.dayHeader, "Date\tUnits\tCosts");
  // Index -1 takes all records. The head appears once, the user line and the opening mark once per
  // record.
  const QString all = BuildTextReport(head, records, -1, false, true, "<BR>", "<T1>", "<T0>");
  EXPECT_EQ(all.count("Usage information for"), 1);
  EXPECT_EQ(all.count("User: "), 3);
  EXPECT_EQ(all.count("<T1>"), 3);
  // The records join their lines with CR LF, so the report has to replace those breaks with the
  // one given by the caller.
  EXPECT_FALSE(all.contains("\r\n"));
  EXPECT_TRUE(all.contains("User: bert<BR><BR><T1>Date\tUnits\tCosts<BR>" + QString(34, '-') + "<BR>02.01.2024"));
  // An index of 0 or more picks that single record, here bert's.
  const QString one = BuildTextReport(head, records, 1, false, false, "<BR>", "", "");
  EXPECT_EQ(one.count("User: "), 1);
  EXPECT_TRUE(one.contains("User: bert"));
  EXPECT_TRUE(one.contains("12.34 EURO"));
  // The Oxa edition has no day part.
  EXPECT_FALSE(BuildTextReport(head, records, 0, true, false, "<BR>", "", "").contains("<BR>" + QString(34, '-') + "<BR>"));
  // The first member switches the head on; when false the head text stays empty.
  EXPECT_TRUE(BuildTextHead({false, {}, {}, {}, false, false}).head.isEmpty());
}

// The separator is held as the INI writes it, with escapes undecoded; the test decodes it before
// building the report.
struct CsvCase {
  const char* iniValue;
  bool connectTime;
};
class CsvReport : public EnglishTexts, public ::testing::WithParamInterface<CsvCase> {};

// Expected lines are joined with the same decoded separator, so one set of checks serves each
// separator. With connect time a day line has five fields, without it four.
TEST_P(CsvReport, FieldsPerLineFollowTheSeparatorAndConnectTime) {
  const QString sep = DecodeSeparator(QString::fromUtf8(GetParam().iniValue));
  const bool ct = GetParam().connectTime;
  const std::vector<UsageReportRecord> records{BuildRecord(TwoDays(), "anna", ct)};
  const ReportHead head = BuildCsvHead({true, "ACME", "20240101", "20240131", false, ct}, sep);
  const QString csv = BuildCsvReport(head, records, -1, false, sep);
  EXPECT_TRUE(csv.startsWith("Search period:" + sep + "20240101-20240131\n\n"));
  EXPECT_TRUE(csv.contains("User:" + sep + "anna\n\n"));
  const QStringList day = {"02.01.2024", "00:10:00", "2,50", "12,34", "EURO"};
  const QStringList dayNoCt = {"02.01.2024", "2,50", "12,34", "EURO"};
  EXPECT_TRUE(csv.contains((ct ? day : dayNoCt).join(sep))) << csv.toStdString();
  // A database name keeps its blanks and its points.
  EXPECT_TRUE(csv.contains(QStringList{"Frankfurter Zeitung", "RMINP", "3", "9,00", "EURO"}.join(sep)));
  EXPECT_TRUE(csv.contains(QStringList{"F.A.Z.", "ASCII", "1", "4,00", "EURO"}.join(sep)));
  // The document sum has an empty format field.
  EXPECT_TRUE(csv.contains(QStringList{"Sum", "", "4", "13,00", "EURO"}.join(sep)));
  // Report lines end in LF alone, although the records' text lines are joined with CR LF.
  EXPECT_FALSE(csv.contains("\r"));
}

INSTANTIATE_TEST_SUITE_P(Separators, CsvReport,
                         ::testing::Values(CsvCase{"\\t", false}, CsvCase{"\\t", true}, CsvCase{";", false},
                                           CsvCase{";", true}, CsvCase{"\\n", false}));

TEST_F(EnglishTexts, CsvQuotesFieldsHoldingTheSeparatorAQuoteOrABreak) {
  EXPECT_EQ(CsvField("plain name", ";"), "plain name");
  EXPECT_EQ(CsvField("Meier; Partner", ";"), "\"Meier; Partner\"");
  // Inner quotes are doubled and the whole field is wrapped in another pair, so a name with two
  // quotes ends up with six.
  EXPECT_EQ(CsvField("The \"Blatt\"", ";"), "\"The \"\"Blatt\"\"\"");
  EXPECT_EQ(CsvField("two\nlines", ";"), "\"two\nlines\"");
  UsageResult r = TwoDays();
  r.documents = {Doc("Meier; Partner", "RMINP", 1, 100)};
  // Quoting also has to reach the list of users, which holds the separator here, and not just the
  // document names.
  const QString csv = BuildCsvReport(BuildCsvHead({}, ";"), {BuildRecord(r, "anna; bert", false)}, -1, false, ";");
  EXPECT_TRUE(csv.contains("\"Meier; Partner\";RMINP;1;1,00;EURO"));
  EXPECT_TRUE(csv.contains("User:;\"anna; bert\""));
}

TEST_F(EnglishTexts, CopyAllOfThreeRecordsGivesOneHeadAndThreeBlocks) {
  std::vector<UsageReportRecord> records;
  for (const char* user : {"anna", "bert", "carl"}) records.push_back(BuildRecord(TwoDays(), user, false));
  const QString csv = BuildCsvReport(BuildCsvHead({true, "ACME", "20240101", "20240131"}, "\t"), records, -1, false, "\t");
  EXPECT_EQ(csv.count("Search period:"), 1);
  EXPECT_EQ(csv.count("User:\t"), 3);
  // Three tabs mean two empty fields, so the total stands in the fourth column, where the document
  // lines have their cost.
  EXPECT_EQ(csv.count("Total sum\t\t\t26,00\tEURO"), 3);
}

// The counterpart to the invalid document sum above: here the day sum lacks its cost, and the
// total again loses its amount though the documents' 1300 is valid.
TEST_F(EnglishTexts, SumsWithoutValidCostsLeaveTheAmountEmpty) {
  UsageResult r = TwoDays();
  r.daySum.costValid = false;
  const UsageReportRecord rec = BuildRecord(r, "anna", false);
  EXPECT_EQ(rec.grandTotal, "Total sum ");
  // The CSV total keeps its five fields, four of them empty, so the column count stays the same.
  EXPECT_EQ(rec.grandTotalCsv, (QStringList{"Total sum", "", "", "", ""}));
  EXPECT_FALSE(rec.daySum.contains("EURO"));
}

TEST_F(EnglishTexts, PexReportHeadLinesAndRules) {
  PexResult r;
  r.rows = {PexRow{"20240102", 3, 40}, PexRow{"20240103", 1, 9}};
  r.sum = PexRow{"", 4, 49};
  const ReportHead head = BuildPexHead({true, "ACME", "20240101", "20240131"}, "dpa, ots");
  EXPECT_EQ(head.head, "Pex usage information for ACME\n\nSender: dpa, ots\nSearch period: 20240101-20240131\n\n");
  EXPECT_EQ(head.documentHeader, "Day\tArticles\tLines");
  const QString text = BuildPexTextReport(head, r, "<BR>", "<T1>", "<T0>", true);
  // The report has two rules of 47 dashes, longer than the 34 of the usage report's day part.
  EXPECT_EQ(text.count(QString(47, '-')), 2);
  EXPECT_TRUE(text.contains("    20240102"));
  EXPECT_TRUE(text.endsWith("<BR><T0>"));
  // One break means two lines: the rows alone, without the sum.
  EXPECT_EQ(PexLines(r).count("\r\n"), 1);
}

// Escapes of two characters become one control character, so \r\n yields two; text without an
// escape passes through.
TEST_F(EnglishTexts, SeparatorEscapesFromTheIni) {
  EXPECT_EQ(DecodeSeparator("\\t"), "\t");
  EXPECT_EQ(DecodeSeparator("\\n"), "\n");
  EXPECT_EQ(DecodeSeparator("\\r\\n"), "\r\n");
  EXPECT_EQ(DecodeSeparator(";"), ";");
}

// The lower bound is exact: 19691231 fails and 19700101 passes, while 2034 shows no upper limit at
// that point. Month 13, day 32, a wrong length and non-digits are refused.
TEST_F(EnglishTexts, InactivityFromAnyValidDateSince1970) {
  EXPECT_FALSE(IsValidInactivityDate("19691231"));
  EXPECT_TRUE(IsValidInactivityDate("19700101"));
  EXPECT_TRUE(IsValidInactivityDate("20331231"));
  EXPECT_TRUE(IsValidInactivityDate("20340101"));
  EXPECT_TRUE(IsValidInactivityDate("20250301120000"));
  EXPECT_FALSE(IsValidInactivityDate("20241301"));
  EXPECT_FALSE(IsValidInactivityDate("20240132"));
  EXPECT_FALSE(IsValidInactivityDate("2024010"));
  EXPECT_FALSE(IsValidInactivityDate("2024-1-01"));
  EXPECT_FALSE(IsValidInactivityDate(""));
  EXPECT_EQ(UserDisplayName("anna", "20240301", true), "anna (inaktiv seit 01.03.2024)");
  // An empty name means that the user is not listed, because inactive users are hidden.
  EXPECT_EQ(UserDisplayName("anna", "20240301", false), "");
  // A date before 1970 does not count as inactivity, so the user keeps the plain name even with
  // inactive users hidden.
  EXPECT_EQ(UserDisplayName("anna", "19690301", false), "anna");
}

} // namespace
