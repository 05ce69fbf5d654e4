// Printing to PDF offscreen, read back with poppler's tools: a message with
// pictures over several pages, a title list, the hit list with its contents
// in front, and a job cancelled between pages.
#include "Output/HtmlPrintJobs.h"
#include "Output/HitTextPrefetch.h"
#include "Output/PrintBitmaps.h"
#include "Output/PrintJob.h"
#include "Output/TitleListLayout.h"
#include "OutputTestSupport.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTcpServer>

namespace {

::testing::AssertionResult PopplerInstalled() { return zavtest::ToolsInstalled({"pdftotext", "pdfinfo", "pdftoppm"}); }

// Builds a hit whose title, source, time and text all derive from number, so a test can look for
// one particular hit in the text read back from the PDF. The title is repeated as the first line
// of the text, which lets a test tell a printed title from a printed message by counting.
std::shared_ptr<COutputHitRecord> Message(int number, int paragraphs) {
  auto hit = std::make_shared<COutputHitRecord>();
  hit->titel = CString::Formatted(u"Meldung %d: Wahlen in Österreich", number);
  hit->source = CString::Formatted(u"Agentur %d", number);
  // The remainder keeps the minute in range for lists longer than an hour: hit 59 gets 14:59, hit
  // 60 gets 14:00 and hit 120 gets 14:00 again.
  hit->time = OutputTime{2024, 3, 5, 14, number % 60};
  // The markup sits inside the text as codes starting with ¿, so these strings take the
  // formatter's path for fonts, highlights and line breaks.
  CString text = CString::Formatted(u"¿F1Meldung %d: Wahlen in Österreich¿F0¿BR¿BR", number);
  // Paragraphs count from 1, and zero leaves just the heading and the closing line. The full stop
  // after the number matters to the searches: "Absatz 4." is not found within "Absatz 40."
  for (int p = 1; p <= paragraphs; ++p)
    text += CString::Formatted(u"Absatz %d. Die ¿H1Wahl¿H0 in Wien brachte ein knappes Ergebnis; die Auszählung "
                               u"dauerte bis in die Nacht, und erst am Morgen stand fest, wer gewonnen hat.¿BR",
                               p);
  // A fixed last line lets a test see that the end of the message reached the last page.
  text += u"Ende der Meldung.";
  hit->text = text;
  return hit;
}

// The tests share these options and change single fields where they need to. The codes in the
// footer template are replaced while printing: &p and &P come out as the page and the page count,
// which the tests look for as "Seite 1 von 3". The one image kind matches a format that the
// attachments here offer.
COutputOptions PrintOptions() {
  COutputOptions options;
  options.printRun = 1;
  options.headerTemplate.value = u"Uvo-Zavdesk&b&d";
  options.footerTemplate.value = u"&s&bSeite &p von &P";
  options.searchTitle = u"Wahlen";
  options.Hilight = 1;
  options.ImageKinds = {u"RMINP"};
  return options;
}

// The same name gives the same path, so a later print under that name meets the earlier document.
// Tests that expect no document either use a name of their own or remove the old file first.
QString PdfPath(const char* name) { return outtest::ArtefactPath(QString::fromLatin1(name) + QStringLiteral(".pdf")); }

// Each call sets up a new printer, so one job can be printed several times and to different paths.
// The callback runs after a page and cancels the job by returning true; left empty, the job prints
// to its end.
PrintResult PrintToPdf(CPrintJob& job, const QString& path, const CPrintJob::PageCallback& afterPage = {}) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  return job.Print(printer, afterPage);
}

// Returns -1 when the output has no "Pages:" line, so a lower bound checked by the caller fails as
// well. The EXPECT inside records a failed tool run but does not end the calling test.
int PdfPages(const QString& path) {
  QString info;
  EXPECT_TRUE(outtest::RunTool(QStringLiteral("pdfinfo"), {path}, info));
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page 0 stands for the whole document; a positive page is passed as both first and last, so just
// that page is read. The closing "-" sends the text to standard output, where RunTool picks it up,
// and -layout keeps words printed side by side on one line.
QString PdfText(const QString& path, int page = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  args << path << QStringLiteral("-");
  QString text;
  EXPECT_TRUE(outtest::RunTool(QStringLiteral("pdftotext"), args, text));
  return text;
}

// Page images for a person to look at: <name>-<page>.png beside the PDF.
void SavePageImages(const QString& path, int first, int last) {
  // RunTool needs somewhere to put the output; here the result is the image file, so the text is
  // not looked at.
  QString out;
  // Cuts the four characters of ".pdf", so path has to end in an extension of that length. Because
  // -singlefile adds no page number, the number is put into the file name below; otherwise the
  // last page would overwrite the first.
  const QString stem = path.left(path.size() - 4);
  // When first and last are the same page, its image is written twice under one name, with the
  // same result.
  for (int page : {first, last})
    EXPECT_TRUE(outtest::RunTool(QStringLiteral("pdftoppm"),
                                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                  QString::number(page), QStringLiteral("-l"), QString::number(page),
                                  QStringLiteral("-singlefile"), path, stem + QStringLiteral("-") + QString::number(page)},
                                 out));
}

// Forty paragraphs make the message long enough to break across pages, so headers, footers and the
// text around a page break can be checked in one document.
TEST(PrintToPdfTest, MessageWithPicturesPrintsItsTextHeadsAndPageNumbers) {
  ASSERT_TRUE(PopplerInstalled());
  outtest::FixedFontScope fonts;
  auto hit = Message(1, 40);
  // Of the two formats offered, RMINP is the one listed in ImageKinds of the options.
  for (int i = 0; i < 3; ++i) hit->attachments.push_back(std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP|SNAPS"));
  CPrintJob job(PrintOptions(), {std::make_shared<CHitPrintJob>(std::vector<std::shared_ptr<IOutputHit>>{hit}, kPartMessage)});
  const QString pdf = PdfPath("print-message");
  ASSERT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
  const int pages = PdfPages(pdf);
  // This has to stop the test: with fewer than two pages no break would be tested, and a count of
  // -1 passed to PdfText would read the whole document instead of the last page.
  ASSERT_GE(pages, 2);
  // Compares two independent counts, the pages pdfinfo finds in the file and the pages the job
  // believes it laid out.
  EXPECT_EQ(pages, job.PageCount());
  const QString first = PdfText(pdf, 1), last = PdfText(pdf, pages);
  EXPECT_TRUE(first.contains(QStringLiteral("Agentur 1"))) << "the source heads every page";
  EXPECT_TRUE(first.contains(QStringLiteral("Dieser Meldung sind Dateien beigefügt")));
  EXPECT_TRUE(first.contains(QStringLiteral("Meldung 1: Wahlen in Österreich")));
  EXPECT_TRUE(first.contains(QStringLiteral("Seite 1 von %1").arg(pages)));
  EXPECT_TRUE(first.contains(QStringLiteral("Wahlen"))) << "the search title in the footer";
  // One arg() call replaces both %1 markers, so with three pages the text looked for is "Seite 3
  // von 3".
  EXPECT_TRUE(last.contains(QStringLiteral("Seite %1 von %1").arg(pages)));
  EXPECT_TRUE(last.contains(QStringLiteral("Ende der Meldung.")));
  // Every paragraph reaches the paper once: nothing is lost or doubled at a page break.
  const QString all = PdfText(pdf);
  // A count of exactly one catches both errors at a page break: 0 means the paragraph was lost, 2
  // that it was printed on both pages.
  for (int p = 1; p <= 40; ++p)
    EXPECT_EQ(all.count(QStringLiteral("Absatz %1.").arg(p)), 1) << p;
  SavePageImages(pdf, 1, pages);
}

// With 120 titles the list has to break at least twice, so there is a first, a middle and a last
// page.
TEST(PrintToPdfTest, TitleListPrintsEveryTitleWithPageNumbers) {
  ASSERT_TRUE(PopplerInstalled());
  outtest::FixedFontScope fonts;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  for (int i = 1; i <= 120; ++i) hits.push_back(Message(i, 1));
  CPrintJob job(PrintOptions(), {std::make_shared<CTitleListPrintJob>(hits)});
  const QString pdf = PdfPath("print-titles");
  ASSERT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
  const int pages = PdfPages(pdf);
  ASSERT_GE(pages, 3);
  const QString all = PdfText(pdf);
  // A count of one also shows that the list prints titles without the messages: the text of each
  // hit repeats its title and would raise the count to 2. The colon keeps "Meldung 1:" apart from
  // "Meldung 12:".
  for (int i = 1; i <= 120; ++i)
    EXPECT_EQ(all.count(QStringLiteral("Meldung %1: Wahlen").arg(i)), 1) << i;
  EXPECT_TRUE(PdfText(pdf, 1).contains(QStringLiteral("Uvo-Zavdesk")));
  EXPECT_TRUE(PdfText(pdf, pages).contains(QStringLiteral("Seite %1 von %1").arg(pages)));
  SavePageImages(pdf, 1, pages);
}

TEST(TitleListLayout, ThePageEndMarkIsTheSquareOnTheLastPageAndTheArrowsBefore) {
  struct Case {
    int page, lastPage, rows, markBottom;
    UINT mark;
  };
  // The lowest position a mark may reach: a mark ending at 1000 still fits, one ending at 1001
  // does not.
  const int printBottom = 1000;
  // The first four cases fit and depend just on whether the page is the last. The others try the
  // edge: with one row and a bottom of 1001 there is no mark, on a middle page and on the last
  // alike; two rows with the same bottom still get the arrows, and so does one row whose mark ends
  // exactly at 1000.
  const Case cases[] = {
      {1, 1, 5, 900, IDB_END_MARK},  {1, 3, 5, 900, IDB_MORE_MARK}, {2, 3, 5, 900, IDB_MORE_MARK},
      {3, 3, 5, 900, IDB_END_MARK},  {2, 3, 1, 1001, 0},            {3, 3, 1, 1001, 0},
      {2, 3, 2, 1001, IDB_MORE_MARK}, {2, 3, 1, 1000, IDB_MORE_MARK},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TitleListPageEndMark(c.page, c.lastPage, c.rows, c.markBottom, printBottom), c.mark)
        << c.page << "/" << c.lastPage << " rows " << c.rows << " mark bottom " << c.markBottom;
}

// Parses the text as the formatter would, so codes such as ¿H1 in a cell become formatting instead
// of printed characters.
CTripString Cell(const char16_t* text) {
  CTripString cell;
  cell.Parse(CString(text), nullptr);
  return cell;
}

TEST(TitleListLayout, CellsGoUnderTheListsColumnsOrRunOverTheEmptyCellsAfterThem) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> cells;
    std::vector<TripColumn> heads;
    std::vector<TitleListCellBox> boxes; // cell, left, right, name
  };
  // The line starts at 10 and is 300 wide, so the last box always ends at 310. Without heads the
  // cells share the width evenly: four cells get 75 each, and when the second and third are empty
  // the first runs to 10 + 3 * 75 = 235. With heads, the right edges 50 and 80 move by the start
  // to 60 and 90, the last column is stretched to 310, and the empty middle cell keeps its own
  // box.
  const Case cases[] = {
      {"one cell is the title over the width", {u"a"}, {}, {{0, 10, 310, CString(u"Titel")}}},
      {"empty middle cell", {u"a", u"", u"c"}, {}, {{0, 10, 210, CString()}, {2, 210, 310, CString()}}},
      {"two empty cells after the first", {u"a", u"", u"", u"d"}, {}, {{0, 10, 235, CString()}, {3, 235, 310, CString()}}},
      {"every cell filled", {u"a", u"b", u"c"}, {}, {{0, 10, 110, CString()}, {1, 110, 210, CString()}, {2, 210, 310, CString()}}},
      {"the list's columns",
       {u"a", u"", u"c"},
       {{CString(u"Zeit"), 50}, {CString(u"Quelle"), 80}, {CString(u"Titel"), 300}},
       {{0, 10, 60, CString(u"Zeit")}, {1, 60, 90, CString(u"Quelle")}, {2, 90, 310, CString(u"Titel")}}},
  };
  for (const Case& c : cases) {
    // The cells are parsed anew for each case, since the table holds plain text.
    TripCells cells;
    for (const char16_t* text : c.cells) cells.push_back(Cell(text));
    const std::vector<TitleListCellBox> boxes = TitleListLineColumns(cells, c.heads, 10, 300);
    // The sizes must agree before the loop, which uses one index for both vectors.
    ASSERT_EQ(boxes.size(), c.boxes.size()) << c.name;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].cell, c.boxes[i].cell) << c.name << " " << i;
      EXPECT_EQ(boxes[i].left, c.boxes[i].left) << c.name << " " << i;
      EXPECT_EQ(boxes[i].right, c.boxes[i].right) << c.name << " " << i;
      EXPECT_TRUE(boxes[i].name == c.boxes[i].name) << c.name << " " << i;
    }
  }
  struct PictureCase {
    int width, height;
    zui::Rect rect;
  };
  // The column runs from 10 to 90, so its width of 80 limits both sides. A picture of 400 x 300
  // becomes 80 x 60 and ends at 20 + 60 = 80; one of 300 x 600 becomes 40 x 80 and ends at 50 and
  // 100. A size of 0 x 0 must not be divided by and gives a rectangle without height.
  const PictureCase pictures[] = {
      {400, 300, zui::Rect(10, 20, 90, 80)}, // landscape: the column's width
      {300, 600, zui::Rect(10, 20, 50, 100)}, // portrait: as high as the column is wide
      {0, 0, zui::Rect(10, 20, 90, 20)},      // none: no height
  };
  for (const PictureCase& c : pictures) {
    const zui::Rect rect = TitleListPictureRect(c.width, c.height, 10, 20, 90);
    EXPECT_EQ(rect.toQRect(), c.rect.toQRect()) << c.width << "x" << c.height;
  }
  // The name of the head alone decides on the icon, and -1 means that the head is printed as text.
  EXPECT_EQ(TitleListHeadIcon(CString(u"Kostenpflichtig")), 4);
  EXPECT_EQ(TitleListHeadIcon(CString(u"Bild")), 5);
  EXPECT_EQ(TitleListHeadIcon(CString(u"Quelle")), -1);
  // Two things choose the font: whether the column is a title, for which "Titel" and "Termin-Text"
  // both count, and the flag, which switches between the two pairs of list fonts.
  EXPECT_EQ(TitleListCellFont(CString(u"Titel"), true), kTripFontListInfoTitle);
  EXPECT_EQ(TitleListCellFont(CString(u"Termin-Text"), false), kTripFontListTitle);
  EXPECT_EQ(TitleListCellFont(CString(u"Quelle"), true), kTripFontListInfo);
  EXPECT_EQ(TitleListCellFont(CString(u"Quelle"), false), kTripFontListHeader);
}

// The list's columns fill the printable width: an empty column keeps the room
// its head needs, the title takes what is left, and a table too wide gives
// back from its widest columns.
TEST(TitleListLayout, TheListsColumnsFillTheWidthAndKeepRoomForTheirHeads) {
  struct Case {
    const char* name;
    std::vector<TripColumn> edges; // right edges as the formatter left them
    // Holds one entry per column, in the same order as edges. These are widths, whereas edges and
    // expected are positions from the left.
    std::vector<int> minimum;
    std::vector<int> expected;     // right edges after the fit
  };
  // In the first case the edges 0, 0, 0, 40, 200 mean widths of 0, 0, 0, 40 and 160. The first
  // three rise to their minimums of 10, 12 and 10, which with 40 makes 72, and the title takes the
  // other 328 up to 400. For the equal columns, 300 and 300 exceed 400 by 200, so each gives up
  // 100. Two minimums of 300 cannot shrink, and the table ends at 600.
  const Case cases[] = {
      {"empty first columns keep their heads' room, the title takes the rest",
       {{CString(u"Typ"), 0}, {CString(u"Status"), 0}, {CString(u"Meldung"), 0}, {CString(u"Ressort"), 40},
        {CString(u"Titel"), 200}},
       {10, 12, 10, 10, 10},
       {10, 22, 32, 72, 400}},
      {"without a title the last column takes the rest", {{CString(u"Zeit"), 50}, {CString(u"Quelle"), 90}}, {5, 5}, {50, 400}},
      {"the appointment text when there is no title",
       {{CString(u"Termin-Text"), 100}, {CString(u"Zeit"), 150}}, {5, 5}, {350, 400}},
      {"too wide: the widest gives way first",
       {{CString(u"Quelle"), 100}, {CString(u"Titel"), 700}}, {10, 10}, {100, 400}},
      {"too wide: equal columns give way in turn",
       {{CString(u"A"), 300}, {CString(u"B"), 600}}, {10, 10}, {200, 400}},
      {"minimums wider than the page stay",
       {{CString(u"A"), 0}, {CString(u"B"), 0}}, {300, 300}, {300, 600}},
  };
  for (const Case& c : cases) {
    // The fit rewrites the edges in place, so it works on a copy of the constant case.
    std::vector<TripColumn> columns = c.edges;
    TitleListFitColumns(columns, c.minimum, 400);
    ASSERT_EQ(columns.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(columns[i].nWidth, c.expected[i]) << c.name << " " << i;
  }
}

// The list's columns print as a table: a head too narrow for its name keeps
// the first letter and the legend spells it out; icon heads print their icon
// and, but for the picture's, a legend entry.
TEST(PrintToPdfTest, TitleListTablePrintsTheListsColumnsWithNarrowAndIconHeadsInTheLegend) {
  ASSERT_TRUE(PopplerInstalled());
  outtest::FixedFontScope fonts;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  CTitleListTable table;
  // A width of 1 is too narrow for a name, which forces the first three heads to be cut or shown
  // as icons. "Quelle" has no icon and is cut, while "Kostenpflichtig" and "Bild" have one.
  table.heads = {{CString(u"Quelle"), 1}, {CString(u"Kostenpflichtig"), 1}, {CString(u"Bild"), 1}, {CString(u"Titel"), 0}};
  for (int i = 1; i <= 3; ++i) {
    hits.push_back(Message(i, 1));
    // Row i belongs to hit i, and its cells stand in the order of the heads.
    table.rows.push_back({{Cell(u"X"), Cell(u"ja"), Cell(u""), Cell(CString::Formatted(u"Meldung %d: Wahlen in Österreich", i).c_str())}});
  }
  CPrintJob job(PrintOptions(), {std::make_shared<CTitleListPrintJob>(hits, table)});
  const QString pdf = PdfPath("print-title-table");
  ASSERT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
  // Rows and legend have to share one page here, so the text of the whole document can be searched
  // for both.
  ASSERT_EQ(PdfPages(pdf), 1);
  const QString text = PdfText(pdf);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(text.count(QStringLiteral("Meldung %1: Wahlen").arg(i)), 1) << i;
  EXPECT_TRUE(text.contains(QStringLiteral("Q - Quelle"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Titel")));
  EXPECT_TRUE(text.contains(QStringLiteral("- Kostenpflichtig"))) << "the icon's legend entry";
  EXPECT_FALSE(text.contains(QStringLiteral("K - Kostenpflichtig"))) << "an icon head is not cut";
  // This search covers the whole document, so it relies on "Bild" occurring in none of the cells,
  // titles or page heads used here.
  EXPECT_FALSE(text.contains(QStringLiteral("Bild"))) << "the picture head is an icon without legend";
  SavePageImages(pdf, 1, 1);
}

// Pixels of a page image (at 60 dpi) near the given colour.
int PixelsOfColour(const QString& pdf, const QString& name, COLORREF colour) {
  QString out;
  // The name goes in without an extension, because pdftoppm adds ".png" itself. With -singlefile
  // and no page range it renders the first page, so the count covers that page alone.
  const QString stem = outtest::ArtefactPath(name);
  EXPECT_TRUE(outtest::RunTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
                                pdf, stem},
                               out));
  const QImage image(stem + QStringLiteral(".png"));
  // An image that failed to load has no width or height, so the loops below do not run and the
  // count is 0.
  EXPECT_FALSE(image.isNull()) << name.toStdString();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The differences of the three channels are added up, which lets slightly altered shades
      // through. Against pure yellow, (250, 250, 10) differs by 5 + 5 + 10 = 20 and counts; (240,
      // 240, 5) differs by 35 and does not.
      if (std::abs(c.red() - GetRValue(colour)) + std::abs(c.green() - GetGValue(colour)) +
              std::abs(c.blue() - GetBValue(colour)) < 30)
        ++count;
    }
  return count;
}

// A cell's search words print highlighted as in the message text, unless the
// job's highlight option is off; the words are printed either way.
TEST(PrintToPdfTest, TitleListCellsPrintTheirHighlightsAsTheOptionsSay) {
  ASSERT_TRUE(PopplerInstalled());
  outtest::FixedFontScope fonts;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  CTitleListTable table;
  table.heads = {{CString(u"Quelle"), 1}, {CString(u"Titel"), 0}};
  for (int i = 1; i <= 3; ++i) {
    hits.push_back(Message(i, 1));
    // Each cell holds "Wahlen in" twice, which over three rows gives the six matches expected
    // below. The codes stand between the words and must disappear without splitting them.
    table.rows.push_back({{Cell(u"APA"), Cell(u"Die ¿H1Wahlen¿H0 in Österreich und die ¿H1Wahlen¿H0 in Wien")}});
  }
  // The colour is taken from the print formatter itself, so the test follows when that colour
  // changes.
  const COLORREF highlight = CTripStringFormatterPrint().m_clrHighlight;
  int pixels[2] = {0, 0};
  // The option's value also serves as the index into pixels, so it has to stay 0 or 1.
  for (DWORD hilight : {0u, 1u}) {
    COutputOptions options = PrintOptions();
    options.Hilight = hilight;
    CPrintJob job(options, {std::make_shared<CTitleListPrintJob>(hits, table)});
    const QString name = QStringLiteral("print-title-highlight-%1").arg(hilight);
    const QString pdf = outtest::ArtefactPath(name + QStringLiteral(".pdf"));
    ASSERT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
    EXPECT_EQ(PdfText(pdf).count(QStringLiteral("Wahlen in")), 6) << hilight;
    pixels[hilight] = PixelsOfColour(pdf, name, highlight);
  }
  // The run with the option off gives the base count, so pixels that happen to be near the colour
  // do not pass as highlighting; the margin of 100 asks for a real area.
  EXPECT_GT(pixels[1], pixels[0] + 100) << "the highlighted words lie on the highlight colour";
}

// In the film view a "Bild" cell prints its hit's picture, in its own
// proportions within the column; a hit without one leaves the cell empty.
TEST(PrintToPdfTest, TitleListPrintsTheHitsPicturesInTheFilmView) {
  ASSERT_TRUE(PopplerInstalled());
  outtest::FixedFontScope fonts;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  CTitleListTable table;
  table.heads = {{CString(u"Bild"), 120}, {CString(u"Titel"), 0}};
  for (int i = 1; i <= 3; ++i) {
    auto hit = Message(i, 1);
    // The second hit gets no attachment, so the film view also meets a row with no picture to
    // print.
    if (i != 2) hit->attachments.push_back(std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP"));
    hits.push_back(hit);
    table.rows.push_back({{Cell(u""), Cell(CString::Formatted(u"Meldung %d: Wahlen in Österreich", i).c_str())}});
  }
  int pixels[2] = {0, 0};
  // Both passes use the same hits and rows and differ just in the pictures flag, so a difference
  // in yellow pixels comes from that flag.
  for (bool film : {false, true}) {
    table.pictures = film;
    CPrintJob job(PrintOptions(), {std::make_shared<CTitleListPrintJob>(hits, table)});
    const QString name = QStringLiteral("print-title-pictures-%1").arg(film ? 1 : 0);
    const QString pdf = outtest::ArtefactPath(name + QStringLiteral(".pdf"));
    ASSERT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
    const QString text = PdfText(pdf);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(text.contains(QStringLiteral("Meldung %1: Wahlen").arg(i))) << film << " " << i;
    pixels[film ? 1 : 0] = PixelsOfColour(pdf, name, RGB(255, 255, 0));
  }
  EXPECT_EQ(pixels[0], 0) << "no pictures outside the film view";
  // Two pictures of 120 px at 96 dpi, 4:3, seen at 60 dpi: each about 75 x 56 less the inset.
  EXPECT_GT(pixels[1], 2 * 40 * 25) << "both pictures are printed";
  // At 60 dpi, 120 px of 96 dpi are 120 / 96 * 60 = 75 pixels, and three quarters of that are
  // about 56. The two bounds therefore come to 2000 and 8400 pixels for both pictures together.
  EXPECT_LT(pixels[1], 2 * 75 * 56) << "and no larger than their column";
}

TEST(PrintToPdfTest, HitListWithContentsNumbersTheHitsWithTheContentsInFront) {
  ASSERT_TRUE(PopplerInstalled());
  outtest::FixedFontScope fonts;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  // Hits 7, 14, 21 and 28 are much longer than the others, so the starting pages do not follow a
  // regular step that a wrong count could match by chance.
  for (int i = 1; i <= 30; ++i) hits.push_back(Message(i, i % 7 == 0 ? 25 : 2));
  COutputOptions options = PrintOptions();
  options.Inhaltsverzeichnis = 1;
  options.templateTitle = u"Wahlen Vorlage";
  // The test keeps its own pointer to the part, because it reads the part's page records after the
  // job has printed.
  auto part = std::make_shared<CHitPrintJob>(hits, kPartHitMessages);
  CPrintJob job(options, {part});
  const QString pdf = PdfPath("print-contents");
  ASSERT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
  const int pages = PdfPages(pdf);
  // The contents pages belong to the job's count too, so the numbers in the contents must already
  // include the pages in front.
  ASSERT_EQ(pages, job.PageCount());
  const QString front = PdfText(pdf, 1);
  EXPECT_TRUE(front.contains(QStringLiteral("Inhaltsverzeichnis")));
  EXPECT_TRUE(front.contains(QStringLiteral("Wahlen Vorlage")));
  // Each contents row names the page its hit starts on.
  const std::vector<HitPrintPage>& records = part->Helper().Pages();
  // Takes the rows of the first record, which is the contents page at the front of the document.
  for (const ContentsEntry& entry : records.front().rows) {
    // An empty page number becomes 0 and fails the check below; std::stoi would throw on it.
    const int page = entry.pageNumber.ToUtf8() == "" ? 0 : std::stoi(entry.pageNumber.ToUtf8());
    ASSERT_GE(page, 1);
    ASSERT_LE(page, pages);
    EXPECT_TRUE(PdfText(pdf, page).contains(QString::fromStdU16String(entry.source.str())))
        << entry.source.ToUtf8() << " on page " << page;
    // Page numbers start at 1 and records at 0. This comparison is exact, where the search in the
    // page text is looser: "Agentur 3" is also found in "Agentur 30".
    EXPECT_TRUE(records[static_cast<std::size_t>(page - 1)].headerText == entry.source);
  }
  SavePageImages(pdf, 1, pages);
}

TEST(PrintToPdfTest, CancelBetweenPagesAbortsAndLeavesNoDocument) {
  outtest::FixedFontScope fonts;
  CPrintJob job(PrintOptions(),
                {std::make_shared<CHitPrintJob>(std::vector<std::shared_ptr<IOutputHit>>{Message(1, 60)}, kPartMessage)});
  const QString pdf = PdfPath("print-cancelled");
  int asked = 0;
  // Returns true just when the second call is also for page 2. If a page were skipped or reported
  // twice, the job would print to its end and the result would not be Cancelled.
  EXPECT_EQ(PrintToPdf(job, pdf, [&](int page, int) { return ++asked == 2 && page == 2; }), PrintResult::Cancelled);
  EXPECT_EQ(asked, 2) << "asked after each page, stopped at once";
  EXPECT_FALSE(QFile::exists(pdf));
  // The pages stay laid out: printing again does not paginate again.
  EXPECT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
  // Two prints and one pagination: the cancelled run had finished its layout, so the second run
  // could use it again.
  EXPECT_EQ(job.Paginations(), 1);
}

TEST(PrintToPdfTest, ACancelWhileTheHitsAreLaidOutStopsBeforeTheFirstPage) {
  outtest::FixedFontScope fonts;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  for (int i = 0; i < 200; ++i) hits.push_back(Message(i, 1));
  // Asked before each hit of a message list and each page of a title list.
  for (DWORD area : {kPartHitMessages, kPartTitleList}) {
    // The two branches make pointers to different classes, so the first is converted to the common
    // base for the conditional to have one type.
    std::shared_ptr<IPrintable> part = area == kPartTitleList ? std::shared_ptr<IPrintable>(std::make_shared<CTitleListPrintJob>(hits))
                                                              : std::make_shared<CHitPrintJob>(hits, area);
    CPrintJob job(PrintOptions(), {part});
    int asked = 0;
    // True for the third question alone. A job that went on asking would get false and push the
    // count past 3, which the check on asked would show.
    job.SetLayoutCancel([&] { return ++asked == 3; });
    const QString pdf = PdfPath("print-layout-cancelled");
    // The pass for the first area ends by printing to this path, so without the removal the second
    // pass would find that document and fail.
    QFile::remove(pdf);
    int pages = 0;
    // The count never falls below 0, so this callback counts pages without ever cancelling; the
    // Cancelled result can come just from the layout.
    EXPECT_EQ(PrintToPdf(job, pdf, [&](int, int) { return ++pages < 0; }), PrintResult::Cancelled) << area;
    EXPECT_EQ(asked, 3) << area << ": stopped at once";
    EXPECT_EQ(pages, 0) << area;
    EXPECT_FALSE(QFile::exists(pdf)) << area;
    // Without the cancel the same job lays out again and prints.
    job.SetLayoutCancel({});
    // A layout that was broken off must not be taken for a finished one, or this run would print
    // an incomplete document or none.
    EXPECT_EQ(PrintToPdf(job, pdf), PrintResult::Printed) << area;
  }
}

// The layout tells the progress window which hit it reached: each hit of a
// message list with its title, each page's first row of a title list.
TEST(PrintToPdfTest, TheLayoutTellsTheProgressWhichHitItReached) {
  outtest::FixedFontScope fonts;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  for (int i = 1; i <= 60; ++i) hits.push_back(Message(i, 1));
  for (DWORD area : {kPartHitMessages, kPartTitleList}) {
    std::shared_ptr<IPrintable> part = area == kPartTitleList ? std::shared_ptr<IPrintable>(std::make_shared<CTitleListPrintJob>(hits))
                                                              : std::make_shared<CHitPrintJob>(hits, area);
    CPrintJob job(PrintOptions(), {part});
    std::vector<std::pair<QString, int>> told;
    job.SetLayoutProgress([&](const QString& text, int percent) { told.emplace_back(text, percent); });
    // No output file is set, because Paginate lays the pages out for this printer's page size and
    // prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const int pages = job.Paginate(printer);
    ASSERT_FALSE(told.empty()) << area;
    if (area == kPartHitMessages) {
      // The later checks read the first and last entries as the first and last hit, which holds
      // when there is exactly one report per hit.
      ASSERT_EQ(told.size(), hits.size());
      EXPECT_EQ(told.front().first,
                QStringLiteral("Zu druckende Meldungen werden abgerufen.\nMeldung 1 von 60\nMeldung 1: Wahlen in Österreich"));
      EXPECT_EQ(told.back().second, 100);
    } else {
      ASSERT_EQ(static_cast<int>(told.size()), pages) << "once per page";
      EXPECT_EQ(told.front().first, QStringLiteral("Zu druckende Meldungstitel werden gesammelt.\nMeldung 1 von 60"));
      // Which hit opens the last page depends on the layout, so just the total is checked.
      EXPECT_TRUE(told.back().first.contains(QStringLiteral(" von 60"))) << told.back().first.toStdString();
    }
    // The percentage may stand still between reports but must not go back, as the progress shown
    // would otherwise jump.
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i].second, told[i - 1].second) << area << " " << i;
  }
}

TEST(HtmlPrintJobs, ConsecutiveHitsShareAPageAndAMailIsAPageOfItsOwn) {
  const QString frame = QStringLiteral("<html><body>%%INHALT%%</body></html>");
  const QString sep = kArticleSeparator;
  // A hit has content and no mail page, a mail the reverse; which of the two fields is filled
  // decides how an item is treated.
  auto hit = [](const char* text) { return HtmlPrintItem{QStringLiteral("Titel"), {}, QString::fromLatin1(text)}; };
  auto page = [&](const QString& content) { return QStringLiteral("<html><body>") + content + QStringLiteral("</body></html>"); };
  // Hits in a row become one page with a separator between them and none after the last. The job's
  // title stays empty.
  EXPECT_EQ(BuildHtmlPrintJobs({hit("a"), hit("b"), hit("c")}, frame),
            (std::vector<HtmlPrintJob>{{page("a" + sep + "b" + sep + "c"), QString()}}));
  const HtmlPrintItem mail{QStringLiteral("Einladung"), QStringLiteral("<html><pre>Mail</pre></html>"), {}};
  // A mail ends the running page: "a" keeps its separator although nothing follows it there, and
  // that page already carries the mail's title. The mail's page is used as it is, without the
  // frame, and "c" starts a new page with an empty title.
  EXPECT_EQ(BuildHtmlPrintJobs({hit("a"), mail, hit("c")}, frame),
            (std::vector<HtmlPrintJob>{{page("a" + sep), QStringLiteral("Einladung")},
                                       {mail.mailPage, QStringLiteral("Einladung")},
                                       {page("c"), QString()}}));
  // With two copies each hit is repeated in place, not the whole page. The separator follows both
  // copies of "a", while the copies of "b", the last hit, get none, which gives a, separator, a,
  // separator, b, b.
  EXPECT_EQ(BuildHtmlPrintJobs({hit("a"), hit("b")}, frame, 2),
            (std::vector<HtmlPrintJob>{{page("a" + sep + "a" + sep + "b" + "b"), QString()}}));
  EXPECT_TRUE(BuildHtmlPrintJobs({}, frame).empty());
  // Without the service's template the content still makes a page.
  EXPECT_EQ(BuildHtmlPrintJobs({hit("a")}, QString()).front().page, page("a"));
}

// The pages print one after another, a mail on a sheet of its own, and
// nothing a page names is loaded while they are laid out.
TEST(PrintToPdfTest, HtmlPagesPrintWithoutLoadingWhatTheyName) {
  ASSERT_TRUE(PopplerInstalled());
  QTcpServer remote;
  ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
  int requests = 0;
  QObject::connect(&remote, &QTcpServer::newConnection, [&] { ++requests; });
  // The port is known once listen has succeeded, since the system picks a free one.
  const QString outside = QStringLiteral("http://127.0.0.1:%1/").arg(remote.serverPort());
  const QString frame = QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1s.css\"></head><body>"
                                       "<script>document.write('Skript')</script>%%INHALT%%</body></html>")
                            .arg(outside);
  // The page names a stylesheet in its head and a picture in its second hit, both on the local
  // server, so loading either would show up as a connection there.
  const std::vector<HtmlPrintJob> jobs = BuildHtmlPrintJobs(
      {{QStringLiteral("Wahl"), {}, QStringLiteral("<h2>Wahl in Wien</h2><p>Ergebnis knapp.</p>")},
       {QStringLiteral("Bahn"), {}, QStringLiteral("<h2>Bahn streikt</h2><img src=\"%1p.png\">").arg(outside)},
       {QStringLiteral("Einladung"), QStringLiteral("<html><body><pre>Einladung zur Pressekonferenz</pre></body></html>"), {}}},
      frame);
  // The two hits share one page and the mail has its own, which makes two jobs out of three items.
  ASSERT_EQ(jobs.size(), 2u);
  auto part = std::make_shared<CHtmlPagesPrintJob>(jobs);
  CPrintJob job(PrintOptions(), {part});
  const QString pdf = PdfPath("print-html-pages");
  ASSERT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
  EXPECT_EQ(PdfPages(pdf), 2);
  const QString first = PdfText(pdf, 1), second = PdfText(pdf, 2);
  EXPECT_TRUE(first.contains(QStringLiteral("Wahl in Wien")) && first.contains(QStringLiteral("Bahn streikt")));
  EXPECT_FALSE(first.contains(QStringLiteral("Skript"))) << "the page's script does not run";
  EXPECT_TRUE(second.contains(QStringLiteral("Pressekonferenz")));
  EXPECT_EQ(requests, 0);
  // Zero requests alone could mean that the page never tried to load anything; a refused load
  // shows that it tried and was stopped.
  EXPECT_GE(part->RefusedLoads(), 1);
  SavePageImages(pdf, 1, 2);
}

// The print options' header heads every sheet on one line, above the page's
// own text, which it never covers.
TEST(PrintToPdfTest, HtmlPagesCarryTheHeaderTextOnEverySheet) {
  ASSERT_TRUE(PopplerInstalled());
  QString body;
  for (int i = 1; i <= 120; ++i) body += QStringLiteral("<p>Absatz %1 der Meldung.</p>").arg(i);
  const std::vector<HtmlPrintJob> jobs = BuildHtmlPrintJobs({{QStringLiteral("Wahl"), {}, body}}, QString());
  // The empty header is the counter-check. The other contains a line break, which has to become a
  // space, because the header is looked for as "Pressespiegel Montag" on one line.
  for (const QString& header : {QString(), QStringLiteral("Pressespiegel\r\nMontag")}) {
    auto part = std::make_shared<CHtmlPagesPrintJob>(jobs);
    part->SetHeaderText(header);
    CPrintJob job(PrintOptions(), {part});
    const QString pdf = PdfPath(header.isEmpty() ? "print-html-no-header" : "print-html-header");
    ASSERT_EQ(PrintToPdf(job, pdf), PrintResult::Printed);
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    QString all;
    for (int page = 1; page <= pages; ++page) {
      const QString text = PdfText(pdf, page);
      all += text;
      // Comparing the two truth values checks both runs at once: the header is on each sheet when
      // set and on none when empty.
      EXPECT_EQ(text.contains(QStringLiteral("Pressespiegel Montag")), !header.isEmpty()) << page;
      // Empty lines are dropped, so the first entry is the topmost line with text, and that has to
      // be the header.
      const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
      if (!header.isEmpty() && !lines.isEmpty()) {
        EXPECT_TRUE(lines.front().contains(QStringLiteral("Pressespiegel"))) << page;
      }
    }
    // The first, a middle and the last paragraph stand for the whole text, which must survive with
    // and without the header.
    for (int i : {1, 60, 120}) EXPECT_TRUE(all.contains(QStringLiteral("Absatz %1 der").arg(i))) << header.toStdString() << i;
    if (!header.isEmpty()) SavePageImages(pdf, 1, pages);
  }
}

// The contents of a long message list take as long to lay out as many hits:
// a cancel while they are laid out stops there too.
TEST(PrintToPdfTest, ACancelWhileTheContentsAreLaidOutStopsBeforeTheFirstPage) {
  outtest::FixedFontScope fonts;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  constexpr int kHits = 300;
  for (int i = 0; i < kHits; ++i) hits.push_back(Message(i, 1));
  COutputOptions options = PrintOptions();
  options.Inhaltsverzeichnis = 1;
  CPrintJob job(options, {std::make_shared<CHitPrintJob>(hits, kPartHitMessages)});
  int asked = 0;
  // Once before each hit; the next looks are the contents'.
  job.SetLayoutCancel([&] { return ++asked == kHits + 2; });
  const QString pdf = PdfPath("print-contents-cancelled");
  QFile::remove(pdf);
  int pages = 0;
  EXPECT_EQ(PrintToPdf(job, pdf, [&](int, int) { return ++pages < 0; }), PrintResult::Cancelled);
  EXPECT_EQ(asked, kHits + 2);
  EXPECT_EQ(pages, 0);
  EXPECT_FALSE(QFile::exists(pdf));
}

// A hit whose text is still on its way from the server.
struct SlowTextHit : COutputHitRecord {
  // Guards asked and released, which the thread fetching the text and the thread running the test
  // both use.
  std::mutex lock;
  std::condition_variable changed;
  bool asked = false, released = false;
  // Blocks its caller until Release is called, after first making it known that the text was asked
  // for. The order matters: the cancel in the test waits for asked, and setting it after the wait
  // would leave both sides stuck.
  CString Text(bool meta) override {
    std::unique_lock guard(lock);
    asked = true;
    changed.notify_all();
    // Waiting gives up the lock, so Asked and Release can take it meanwhile. The condition also
    // covers a wake-up without cause and a Release that came before the wait.
    changed.wait(guard, [&] { return released; });
    return COutputHitRecord::Text(meta);
  }
  // released is never set back, so later calls of Text return without waiting, which the second
  // print relies on.
  void Release() {
    std::lock_guard guard(lock);
    released = true;
    changed.notify_all();
  }
  bool Asked() {
    std::lock_guard guard(lock);
    return asked;
  }
};

// Cancel pressed while the layout waits for a text is answered then, not
// once the text has come; and the texts that come are the hits' own.
TEST(PrintToPdfTest, ACancelWhileAHitsTextIsStillFetchedStopsTheLayout) {
  outtest::FixedFontScope fonts;
  auto slow = std::make_shared<SlowTextHit>();
  slow->text = CString(u"Langsam");
  std::vector<std::shared_ptr<IOutputHit>> hits{Message(1, 1), slow, Message(3, 1)};
  CPrintJob job(PrintOptions(), {std::make_shared<CHitPrintJob>(hits, kPartHitMessages)});
  // Cancel is pressed once the slow text has been asked for.
  job.SetLayoutCancel([&] { return slow->Asked(); });
  const QString pdf = PdfPath("print-fetch-cancelled");
  QFile::remove(pdf);
  EXPECT_EQ(PrintToPdf(job, pdf), PrintResult::Cancelled);
  {
    // The fetch may still be inside Text on another thread, so the flag is read under the lock.
    // The block ends before Release, which takes the same lock and would otherwise hang.
    std::lock_guard guard(slow->lock);
    EXPECT_FALSE(slow->released) << "answered while the text was still on its way";
  }
  // Release has to come before the wait: the abandoned fetch still stands in Text and would not
  // end without it.
  slow->Release();
  CHitTextPrefetch::WaitForAbandoned();

  // A new job over the same hits shows that the cancelled fetch left them usable.
  CPrintJob again(PrintOptions(), {std::make_shared<CHitPrintJob>(hits, kPartHitMessages)});
  EXPECT_EQ(PrintToPdf(again, pdf), PrintResult::Printed);
}

} // namespace

namespace {

TEST(PrintToPdfTest, ThePreviewDrawsThePagesOfTheOnePagination) {
  outtest::FixedFontScope fonts;
  CPrintJob job(PrintOptions(),
                {std::make_shared<CHitPrintJob>(std::vector<std::shared_ptr<IOutputHit>>{Message(1, 60)}, kPartMessage)});
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Has to be set up before Preview is called, because the modal window holds that call until it
  // closes. The short pump lets the window handle its events, such as painting, before it is
  // closed.
  zuitest::whenModalShows([](QWidget* preview) {
    zuitest::pump(50);
    preview->close();
  });
  job.Preview(printer, nullptr);
  EXPECT_GE(job.PageCount(), 2);
  // One pagination for layout and drawing together: the preview showed the pages already laid out
  // instead of breaking them again.
  EXPECT_EQ(job.Paginations(), 1);
}

} // namespace
