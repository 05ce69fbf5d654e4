// The rich-text layout on a device: line breaking, the ellipsis, line
// breaks with and without the multi-break flag, highlight colours, the
// printer's character counting, table columns, and the page geometry of
// printing (printable rectangle, kind icons, picture rows, page records).
#include "Output/PrintTrefferHelper.h"
#include "Output/TripStringFormatter.h"
#include "OutputTestSupport.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Member order matters: the painter opens on the image and the dc wraps the painter, so each must
// be declared after the one it uses. Destruction runs the other way round, which ends the painter
// while its image still exists.
struct Canvas {
  Canvas() : image(400, 200, QImage::Format_RGB32), painter(&image), dc(painter) { image.fill(Qt::white); }
  QImage image;
  QPainter painter;
  zui::Dc dc;
};

CTripString Text(const char16_t* markup) {
  CTripString text;
  text.Parse(markup, nullptr);
  return text;
}

// What a DrawText call hands back: its overflow result, and the line count and rectangle as it
// left them.
struct Layout {
  bool overflow;
  int lines;
  zui::Rect rect;
};

// Adds DT_CALCRECT to the flags, so the call is for measuring. The count goes in as the line limit
// and comes back as the lines used; the rectangle comes back fitted to the text. The default
// height of 1000 leaves width and line limit to decide the result.
Layout Lay(CTripStringFormatter& f, const char16_t* markup, int width, int lines, UINT flags, int height = 1000) {
  Canvas canvas;
  zui::Rect rect(0, 0, width, height);
  int count = lines;
  const bool overflow = f.DrawText(&canvas.dc, rect, count, Text(markup), flags | DT_CALCRECT);
  return {overflow, count, rect};
}

TEST(LayoutTest, LinesBreakAtBlanksAndCutWordsLongerThanALine) {
  outtest::FixedFontScope fonts;
  CTripStringFormatter f;
  // The line height is measured once, on a canvas of its own, so the height check below can be a
  // whole multiple of it whatever the font gives.
  const int lineHeight = [&] {
    Canvas c;
    return f.GetLineHeight(&c.dc);
  }();
  EXPECT_EQ(Lay(f, u"eins zwei drei vier", 1000, 10, 0).lines, 1);
  const Layout narrow = Lay(f, u"eins zwei drei vier", 90, 10, 0);
  EXPECT_GE(narrow.lines, 2);
  EXPECT_EQ(narrow.rect.Height(), narrow.lines * lineHeight);
  EXPECT_GE(Lay(f, u"Donaudampfschifffahrtsgesellschaft", 60, 10, 0).lines, 3) << "cut between characters";
  // With a limit of one line the count stays at 1 and the overflow result tells that text was left
  // over.
  const Layout one = Lay(f, u"eins zwei drei vier fünf sechs", 90, 1, 0);
  EXPECT_TRUE(one.overflow);
  EXPECT_EQ(one.lines, 1);
  EXPECT_FALSE(Lay(f, u"kurz", 400, 1, 0).overflow);
}

TEST(LayoutTest, LineBreakMarksWithAndWithoutMultiBreak) {
  outtest::FixedFontScope fonts;
  CTripStringFormatter f;
  // Without TDT_MULTIBREAK a single mark does not end the line and two in a row end it once. With
  // the flag each mark counts, so the doubled mark gives three lines, the middle one empty.
  struct Case {
    const char16_t* markup;
    UINT flags;
    int lines;
  } cases[] = {
      {u"a¿BRb", 0, 1},
      {u"a¿BRb", TDT_MULTIBREAK, 2},
      {u"a¿BR¿BRb", 0, 2},
      {u"a¿BR¿BRb", TDT_MULTIBREAK, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Lay(f, c.markup, 400, 10, c.flags).lines, c.lines) << CString(c.markup).ToUtf8();
}

TEST(LayoutTest, HighlightsAreDrawnOnTheHighlightColourUnlessSwitchedOff) {
  outtest::FixedFontScope fonts;
  CTripStringFormatter f;
  f.m_clrHighlight = RGB(255, 0, 0);
  f.m_clrHighlightText = RGB(255, 255, 255);
  f.m_clrText = RGB(0, 0, 0);
  // Draws for real, without DT_CALCRECT, and counts the pure red pixels. Since the text colours
  // are black and white, red can only come from the highlight background.
  auto redPixels = [&](UINT flags) {
    Canvas canvas;
    zui::Rect rect(0, 0, 400, 100);
    int lines = 5;
    f.DrawText(&canvas.dc, rect, lines, Text(u"vor ¿H1Treffer¿H0 nach"), flags);
    // The painter is ended before the pixels are read, so that all drawing has reached the image.
    canvas.painter.end();
    int red = 0;
    // Only the top 40 pixel rows are searched, enough for the single line of this text.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 400; ++x) red += zuitest::pixel(canvas.image, x, y) == 0xFF0000;
    return red;
  };
  EXPECT_GT(redPixels(0), 100);
  EXPECT_EQ(redPixels(TDT_NOHIGHLIGHT), 0);
  // Bold highlights are wider.
  const int plain = Lay(f, u"¿H1Treffer¿H0", 400, 1, TDT_CALCWIDTH).rect.Width();
  // TDT_CALCWIDTH makes the rectangle's width follow the text; otherwise both calls could report
  // the 400 passed in and the comparison would tell nothing.
  const int bold = Lay(f, u"¿H1Treffer¿H0", 400, 1, TDT_CALCWIDTH | TDT_BOLDHIGHLIGHT).rect.Width();
  EXPECT_GT(bold, plain);
}

// With m_bPrint set, DrawText's count argument is no line limit but the number of characters still
// to print. It is counted from the end of the text, so the same variable carries the position from
// page to page.
TEST(LayoutTest, PrinterModeCountsCharactersFromTheEnd) {
  outtest::FixedFontScope fonts;
  CTripStringFormatter f;
  f.m_bPrint = 1;
  const CTripString text = Text(u"¿F1Titel¿F0 eins zwei drei vier fünf sechs sieben acht neun zehn");
  Canvas canvas;
  int lineHeight = f.GetLineHeight(&canvas.dc);
  // The page is exactly two lines high, to force a stop in the middle of the text.
  zui::Rect page(0, 0, 120, 2 * lineHeight);
  // Starting with the full length means starting at the first character.
  int remaining = text.GetText().GetLength();
  f.DrawText(&canvas.dc, page, remaining, text, TDT_MULTIBREAK);
  EXPECT_GT(remaining, 0) << "two lines do not hold it";
  EXPECT_LT(remaining, text.GetText().GetLength());
  // The next page goes on where this one stopped, and ends the text.
  zui::Rect rest(0, 0, 120, 100 * lineHeight);
  // Same text, same variable: the call starts at length minus remaining. If 40 of 64 characters
  // were left, it would go on at index 24. Zero afterwards means that everything is printed.
  f.DrawText(&canvas.dc, rest, remaining, text, TDT_MULTIBREAK);
  EXPECT_EQ(remaining, 0);
}

TEST(LayoutTest, FontIdsAndTheFixedMessageFormat) {
  CTripStringFormatter f;
  // The "none" id does not stay in the formatter; it falls back to the proportional font.
  f.SetFontSize(kTripFontNone);
  EXPECT_EQ(f.m_nFontId, kTripFontProportional);
  outtest::FixedFontScope fonts;
  CTripStringFormatter fixed;
  // Message format 1 selects the fixed-width font, even though no font id was set. The family
  // checked below is the one the test fonts use for that id.
  fixed.m_nMessageFormat = 1;
  Canvas canvas;
  zui::Rect rect(0, 0, 400, 100);
  int lines = 1;
  fixed.DrawText(&canvas.dc, rect, lines, Text(u"abc"), DT_CALCRECT);
  EXPECT_EQ(fixed.m_pFont->family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST(LayoutTest, TableColumnsGiveWayUntilTheyLeaveAFifth) {
  outtest::FixedFontScope fonts;
  CTripStringFormatter f;
  Canvas canvas;
  std::vector<TripColumn> none;
  // Without rows and columns there is nothing to lay out, and the result is false.
  EXPECT_FALSE(f.CalcTableColumns({}, none, 100, &canvas.dc));
  // Two fixed picture columns of 9000 and 1000 (at 96 dpi), no text.
  std::vector<TripColumn> columns = {{u"Bild", 9000}, {u"Bild", 1000}};
  TripRowGroups rows{{TripCells(2)}};
  // 3780 dots per metre times 0.0254 is about 96 dpi. The expected widths hold for that resolution
  // only, so it is set before the columns are calculated.
  canvas.image.setDotsPerMeterX(3780); // 96 dpi
  ASSERT_TRUE(f.CalcTableColumns(rows, columns, 10000, &canvas.dc));
  // The average character width is added to each column as a gap. It is taken from the list font
  // on the same image, so it matches what the formatter measures.
  const int average = QFontMetrics(*TripFontSource().GetFont(nullptr, kTripFontListInfo, 0, false), &canvas.image).averageCharWidth();
  // With an average of 7 the columns want 9007 and 1007, together 10014 of 10000. The wide one
  // gives up half, rounded down: 9007 - 4503 = 4504.
  EXPECT_EQ(columns[0].nWidth, (9000 + average) - (9000 + average) / 2);
  // nWidth holds the right edge, not the column's own width, so the second value builds on the
  // first: 4504 + 1007 = 5511 in the same example.
  EXPECT_EQ(columns[1].nWidth, columns[0].nWidth + 1000 + average);
}

TEST(LayoutTest, PrintableRectangleFromMarginsAndOffsets) {
  CPrintTrefferHelper helper;
  PrintDeviceCaps caps{100, 100, 600, 600, 4800, 6600};
  CMemoryPrinterDc memory(caps);
  helper.SetMargins({1000, 1000, 1000, 1000});
  // A margin of 1000 comes to 236 dots at 600 dpi (1000 * 600 / 2540). The device's offset of 100
  // is already unprintable paper, so the left edge is 236 - 100 = 136 and the right one 4800 + 100
  // - 236 = 4664.
  EXPECT_EQ(helper.CalcPrintRect(memory.Get(), true), zui::Rect(136, 136, 4800 + 100 - 236, 6600 + 100 - 236));
  helper.SetMargins({0, 0, 0, 0});
  const zui::Rect before = helper.PageRect();
  // A margin smaller than the offset gives 0 at the left and top, not -100.
  EXPECT_EQ(helper.CalcPrintRect(memory.Get(), false), zui::Rect(0, 0, 4900, 6700));
  EXPECT_EQ(helper.PageRect(), before) << "without margins the page stays";
  // The kind names are compared with their case, so these spellings set no bit.
  EXPECT_EQ(AttachmentKindBits({u"gRAFIK", u"Pdf"}), 0);
  EXPECT_EQ(AttachmentKindBits({u"GRAFIK", u"SNAPS"}), 0x8);
  // Four kinds set four different bits, which are combined to 0x199.
  EXPECT_EQ(AttachmentKindBits({u"AUDIO", u"PDF", u"XLS", u"WRI"}), 0x1 | 0x10 | 0x80 | 0x100);
}

TEST(LayoutTest, MiniPicturesFillRowsOfFiveAndPicturePagesCloseWithTheSquare) {
  outtest::FixedFontScope fonts;
  CPrintTrefferHelper helper;
  COutputOptions options;
  options.ImageKinds = {u"RMINP"};
  helper.Prepare(&options, false);
  CMemoryPrinterDc memory({0, 0, 300, 300, 2480, 3508});
  CPrintInfo info;
  info.options = &options;
  COutputHitRecord hit; // no text, no title: pictures only
  // Six pictures make one full row of five and a second row with one; both still fit on one page.
  for (int i = 0; i < 6; ++i) hit.attachments.push_back(std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP"));
  ASSERT_EQ(helper.PaginateHit(info, memory.Get(), hit), 1);
  const HitPrintPage& page = helper.Pages()[0];
  EXPECT_EQ(page.pictures.size(), 6u);
  EXPECT_TRUE(page.endMark);
  EXPECT_EQ(page.textPos, 0);
  EXPECT_TRUE(page.headerText.IsEmpty());
  // Printing it twice gives the same page (the record keeps its start).
  EXPECT_EQ(helper.PrintStoredPage(memory.Get(), 1, 0), helper.PrintStoredPage(memory.Get(), 1, 0));
  // Page numbers count from 1 while Pages() is indexed from 0; a number past the end returns 0.
  EXPECT_EQ(helper.PrintStoredPage(memory.Get(), 2, 0), 0) << "no such page";
  EXPECT_FALSE(helper.IsContentsPage(0));
}

TEST(LayoutTest, ContentsPagesMoveInFrontOfTheHits) {
  outtest::FixedFontScope fonts;
  CPrintTrefferHelper helper;
  COutputOptions options;
  helper.Prepare(&options, false);
  CMemoryPrinterDc memory({0, 0, 300, 300, 2480, 3508});
  CPrintInfo info;
  info.options = &options;
  std::vector<std::shared_ptr<IOutputHit>> hits;
  for (int i = 0; i < 3; ++i) {
    auto hit = std::make_shared<COutputHitRecord>();
    hit->titel = CString::Formatted(u"Titel¿BR¿BR%d", i);
    hit->text = u"Text";
    hit->source = u"dpa";
    hit->mutations = {u"Variante"};
    hits.push_back(hit);
  }
  helper.CalcPrintRect(memory.Get(), true);
  helper.PrintContentsHeader(memory.Get(), info);
  std::vector<int> starts;
  for (auto& hit : hits) {
    // The page count before a hit is paginated is the index of its first page: 0, 1 and 2 here.
    starts.push_back(helper.PageCount());
    helper.PaginateHit(info, memory.Get(), *hit);
  }
  const int before = helper.PageCount();
  // The contents are paginated twice, because their own length shifts the page numbers they show.
  // The first pass, with -1, finds the page total; the second gets the difference to the hits'
  // pages as the shift. Both must end at the same total, or the numbers would be wrong.
  const int first = helper.PaginateContents(memory.Get(), hits, starts, -1);
  const int count = helper.PaginateContents(memory.Get(), hits, starts, first - before);
  EXPECT_EQ(count, first);
  helper.MoveContentsToFront(before, count);
  ASSERT_TRUE(helper.IsContentsPage(1));
  // The third hit starts at index 2; one contents page in front and counting from 1 make that page
  // 4. The two break marks in its title have become one blank.
  const ContentsEntry& row = helper.Pages()[0].rows[2];
  EXPECT_EQ(row.title, u"Titel 2");
  EXPECT_EQ(row.dateLine, u"Variante") << "no time: the names alone";
  EXPECT_EQ(row.pageNumber, u"4") << "one contents page in front";
}

} // namespace

namespace {

TEST(LayoutTest, AFullPictureWithAWarningIsPrintedOnlyWhenTheUserSaysYes) {
  outtest::FixedFontScope fonts;
  // Each answer gets a fresh helper and attachment, so the first answer cannot influence the
  // second round.
  for (const int answer : {IDNO, IDYES}) {
    CPrintTrefferHelper helper;
    COutputOptions options;
    options.ImageKinds = {u"VOLLB"};
    helper.Prepare(&options, false);
    CMemoryPrinterDc memory({0, 0, 300, 300, 2480, 3508});
    CPrintInfo info;
    info.options = &options;
    COutputHitRecord hit;
    hit.text = u"Text";
    auto picture = std::make_shared<outtest::FakeAttachment>(u"BILD", u"VOLLB", true);
    picture->warn = true;
    hit.attachments = {picture};
    // The scripted answer has to be in place before PaginateHit, since the question is asked while
    // the hit is paginated.
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(answer);
    helper.PaginateHit(info, memory.Get(), hit);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Kostenpflichtig")));
    // The hit's text gives a page even when the picture is refused.
    ASSERT_GE(helper.PageCount(), 1);
    EXPECT_EQ(helper.Pages()[0].pictures.size(), answer == IDYES ? 1u : 0u);
    // The attachment's own flag remembers the answer: Yes clears it, No leaves it set.
    EXPECT_EQ(picture->warn, answer == IDNO) << "a No asks again next time";
  }
}

} // namespace
