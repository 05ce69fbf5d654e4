// The drawing half of the message formatter: line marks and wrapping, the
// line limit with its ellipsis, emphasis runs, no-wrap and vertical centring.
#include "Output/MarkupPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// Runs a UTF-16 literal through Parse, so that a test can write marks such as ¿BR and ¿F1 inline
// and hand the painter the parsed form it works on.
CTripString Parsed(const char16_t* text) {
  CTripString parsed;
  parsed.Parse(CString(text), nullptr);
  return parsed;
}

// GoogleTest builds a new fixture for each test, so neither the painter's font nor ink in the
// image carries over. The image serves both as the device to measure against and as the canvas.
// QImage leaves its pixels uninitialised here, so a test that looks for ink has to fill it with
// white first.
class MarkupPainterTest : public ::testing::Test {
 protected:
  MarkupPainterTest() : image(300, 100, QImage::Format_RGB32) {
    // A size in pixels rather than points keeps the text metrics independent of the device's
    // resolution, on which the pixel widths below rely.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.SetFont(font);
  }
  // Returns the largest x that holds ink, or -1 for a blank image. The mask drops the unused top
  // byte of the RGB32 pixel, and what differs from pure white counts, including faint antialiased
  // edges.
  int InkRight(const QImage& drawn) const {
    int right = -1;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if ((drawn.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) right = std::max(right, x);
    return right;
  }
  CMarkupPainter painter;
  QImage image;
};

TEST_F(MarkupPainterTest, LineMarksBreakLinesAndMeasuringGivesTheirHeight) {
  // Rectangle and line count go in and come back changed. The height starts at 0 and returns as
  // the measured one; a count of 0 sets no limit and returns as the lines laid out, here 3 for two
  // marks.
  zui::Rect rect(0, 0, 200, 0);
  int lines = 0;
  EXPECT_FALSE(painter.DrawFormatted(nullptr, &image, rect, lines, Parsed(u"eins¿BRzwei¿BRdrei"), kMarkupMeasureOnly));
  EXPECT_EQ(lines, 3);
  // Three pixels of slack let the measured block be a little tighter than three full line heights:
  // with a line height of 15, 42 is enough.
  EXPECT_GE(rect.Height(), 3 * painter.LineHeight(&image) - 3);
  EXPECT_EQ(painter.LineTexts(&image, 200, 0, Parsed(u"eins¿BRzwei"), 0), (QStringList{"eins", "zwei"}));
}

TEST_F(MarkupPainterTest, TheLastPermittedLineEndsInAnEllipsisWhenTextIsLeft) {
  const CTripString text = Parsed(u"Bundesregierung beschliesst Haushalt für das kommende Jahr und die Jahre danach");
  // At 120 pixels the sentence needs more than the two permitted lines, so the second has to stand
  // for all that follows. The first ends at an ordinary wrap and must stay unmarked.
  const QStringList shown = painter.LineTexts(&image, 120, 2, text, 0);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[1].endsWith(QChar(0x2026))) << shown[1].toStdString();
  EXPECT_FALSE(shown[0].endsWith(QChar(0x2026)));
  // From 10 to 130 is again 120 pixels, so the drawing works with the width and limit that
  // LineTexts was just asked about.
  zui::Rect rect(10, 10, 130, 90);
  int lines = 2;
  image.fill(Qt::white);
  QPainter p(&image);
  // True reports that text was left over, in contrast to the three lines above, which fitted and
  // gave false.
  EXPECT_TRUE(painter.DrawFormatted(&p, nullptr, rect, lines, text, 0));
  p.end();
  EXPECT_EQ(lines, 2);
  // The right edge is exclusive: column 129 is the last that may hold ink, and the ellipsis has to
  // fit before it as well.
  EXPECT_LT(InkRight(image), 130);
  // Fitting text is whole and not marked; a single line that ends at a line mark gets the ellipsis.
  EXPECT_EQ(painter.LineTexts(&image, 300, 2, Parsed(u"kurz"), 0), QStringList{"kurz"});
  EXPECT_EQ(painter.LineTexts(&image, 300, 1, Parsed(u"oben¿BRunten"), 0), QStringList{QStringLiteral("oben…")});
}

TEST_F(MarkupPainterTest, EmphasisRunsAreBoldAndNoWrapCutsWithoutEllipsis) {
  // A thousand pixels are far more than the one word needs, so the returned width is that of the
  // text and not of a wrap. This makes the bold and the plain run comparable.
  zui::Rect plain(0, 0, 1000, 0), bold(0, 0, 1000, 0);
  int lines = 0;
  painter.DrawFormatted(nullptr, &image, plain, lines, Parsed(u"Schlagzeile"), kMarkupMeasureOnly);
  painter.DrawFormatted(nullptr, &image, bold, lines, Parsed(u"¿F1Schlagzeile¿F0"), kMarkupMeasureOnly);
  EXPECT_GT(bold.Width(), plain.Width());
  zui::Rect narrow(0, 0, 40, 0);
  // The calls above wrote their line count into this variable. Left alone it would act as a limit,
  // and the 1 expected below would prove nothing about no-wrap.
  lines = 0;
  EXPECT_TRUE(painter.DrawFormatted(nullptr, &image, narrow, lines, Parsed(u"ein langer Titel ohne Umbruch"),
                                    kMarkupMeasureOnly | kMarkupNoWrap));
  EXPECT_EQ(lines, 1);
  // The 40 pixels do not shorten the string: no-wrap hands back the whole title without an
  // ellipsis, so what is too long is cut at the cell's edge and not in the text.
  EXPECT_EQ(painter.LineTexts(&image, 40, 1, Parsed(u"ein langer Titel"), kMarkupNoWrap), QStringList{"ein langer Titel"});
}

TEST_F(MarkupPainterTest, ASingleLineCentresVertically) {
  image.fill(Qt::white);
  QPainter p(&image);
  // The rectangle spans the whole image height, so its middle is y = 50, the value the ink is
  // compared with below.
  zui::Rect rect(0, 0, 200, 100);
  int lines = 1;
  painter.DrawFormatted(&p, nullptr, rect, lines, Parsed(u"Mitte"), kMarkupCenterSingleLine);
  p.end();
  // Rows are scanned downwards: the first one with ink fixes top, the last one remains in bottom.
  // Both stay -1 on a blank image.
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        if (top < 0) top = y;
        bottom = y;
      }
  // Stops here if nothing was drawn, since the average of two -1 values would only give a
  // misleading distance.
  ASSERT_GE(top, 0);
  // The tolerance is needed because the line is centred, not its ink: the word has no descenders,
  // so its ink sits off the line's middle. Ink from row 44 to 53, for example, gives 48 and
  // passes.
  EXPECT_NEAR((top + bottom) / 2, 50, 6);
}

TEST_F(MarkupPainterTest, AnEmptyTextDrawsNothingAndMeasuresNothing) {
  // Height 45 and line count 3 go in on purpose, so the zeros expected below must have been
  // written by the call. The text is blanks and a tab, which count as empty.
  zui::Rect rect(0, 5, 100, 50);
  int lines = 3;
  EXPECT_FALSE(painter.DrawFormatted(nullptr, &image, rect, lines, Parsed(u"  \t "), kMarkupMeasureOnly));
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(rect.Height(), 0);
  // Without a device there are no font metrics to ask, and a fixed height of 10 is returned.
  EXPECT_EQ(painter.LineHeight(nullptr), 10);
}

TEST_F(MarkupPainterTest, AKeptLayoutDrawsAsAFreshOneAndFollowsWidthFontAndLimit) {
  const CTripString text = Parsed(u"¿F1Bundesregierung¿F0 beschliesst Haushalt für das kommende Jahr und danach");
  // Draws the same text on fresh white and returns a deep copy, because the next call paints over
  // the shared image. With a null cache the text is laid out anew, which gives the reference
  // picture for each comparison.
  auto draw = [&](CMarkupLayoutCache* cache, int width, int limit) {
    image.fill(Qt::white);
    QPainter p(&image);
    zui::Rect rect(0, 0, width, 100);
    int lines = limit;
    painter.DrawFormatted(&p, nullptr, rect, lines, text, 0, cache);
    return image.copy();
  };
  CMarkupLayoutCache cache;
  // Measured with width 150 and limit 2, exactly what the first comparison draws with, so that one
  // can use the kept layout as it is.
  zui::Rect measured(0, 0, 150, 0);
  int lines = 2;
  painter.DrawFormatted(nullptr, &image, measured, lines, text, kMarkupMeasureOnly, &cache);
  EXPECT_FALSE(cache.IsEmpty());
  EXPECT_EQ(draw(&cache, 150, 2), draw(nullptr, 150, 2)); // the measured layout drawn
  // From here each comparison changes one thing while the same cache is passed on: the width from
  // 150 to 250, then the limit from 2 to 1, then the font from 12 to 16 pixels. A layout kept in
  // spite of such a change would give a different picture from the fresh one.
  EXPECT_EQ(draw(&cache, 250, 2), draw(nullptr, 250, 2));
  EXPECT_EQ(draw(&cache, 250, 1), draw(nullptr, 250, 1));
  QFont larger = painter.Font();
  larger.setPixelSize(16);
  painter.SetFont(larger);
  EXPECT_EQ(draw(&cache, 250, 1), draw(nullptr, 250, 1));
}

// Hostile titles as a row shows them: a megabyte without a break is laid out
// only as far as a cell can show and ends in an ellipsis, direction controls
// show as a mark, stacked combining marks are cut, and nothing is painted
// outside the cell.
TEST_F(MarkupPainterTest, HostileTitlesStayWithinTheirCellAndShowWhatTheyAre) {
  const QChar shown(0xFFFD), acute(0x0301);
  // 1 << 20 is 1,048,576 letters with no place to break, so wrapping has to split inside the word.
  const CTripString megabyte = Parsed(std::u16string(1u << 20, u'T').c_str());
  const QStringList wrapped = painter.LineTexts(&image, 280, 2, megabyte, 0);
  ASSERT_EQ(wrapped.size(), 2);
  EXPECT_TRUE(wrapped[1].endsWith(QChar(0x2026)));
  const QStringList unwrapped = painter.LineTexts(&image, 280, 1, megabyte, kMarkupNoWrap);
  ASSERT_EQ(unwrapped.size(), 1);
  // 2048 characters and the ellipsis make 2049.
  EXPECT_LE(unwrapped[0].size(), 2049) << "no more is laid out than a cell can show";
  // At this width some two thousand letters of the 12 pixel font fit with ease, so the cut
  // reported below does not depend on a narrow rectangle.
  zui::Rect measured(0, 0, 100000, 0);
  int lines = 1;
  EXPECT_TRUE(painter.DrawFormatted(nullptr, &image, measured, lines, megabyte, kMarkupMeasureOnly | kMarkupNoWrap));

  // Each direction control turns into one U+FFFD, so two in a row give two marks. In the last
  // title 4 of the 8000 accents stay and the others become zero-width spaces: 1 + 4 + 2043 = 2048
  // characters, then the ellipsis, so the final x is not reached.
  const struct {
    std::u16string title;
    QString line;
  } cases[] = {
      {u"\u202Eevil\u202D txt.exe", QString(shown) + QStringLiteral("evil") + shown + QStringLiteral(" txt.exe")},
      {u"Name \u2067abc\u2069 \u200F\u061C", QStringLiteral("Name ") + shown + QStringLiteral("abc") + shown + u' ' + shown + shown},
      {u"e" + std::u16string(8000, u'\u0301') + u" x", QStringLiteral("e") + QString(4, acute) + QString(2043, QChar(0x200B)) + QChar(0x2026)},
  };
  for (const auto& c : cases) {
    const CTripString title = Parsed(c.title.c_str());
    EXPECT_EQ(painter.LineTexts(&image, 100000, 1, title, kMarkupNoWrap), QStringList{c.line});
    // Drawn into a cell of one line in the middle of the image: no ink above or below it.
    image.fill(Qt::white);
    QPainter p(&image);
    // The cell leaves white on all four sides, 10 pixels to the left and right, so ink that strays
    // in any direction lands on pixels the loop below inspects.
    zui::Rect cell(10, 40, 290, 40 + painter.LineHeight(&image));
    int one = 1;
    painter.DrawFormatted(&p, nullptr, cell, one, title, kMarkupCenterSingleLine);
    p.end();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (y >= cell.top && y < cell.bottom && x >= cell.left && x < cell.right) continue;
        // The fatal form ends the test at the first stray pixel; otherwise one overflow could
        // report thousands of them.
        ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "ink outside the cell at " << x << "," << y;
      }
    }
  }
}

} // namespace
