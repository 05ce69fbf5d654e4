/*
 * Draws text and shapes through zui::Dc into small white images and checks the pixels, the
 * rectangle and the returned height. Draw makes a new image for each call, Ink reduces an image to
 * the box around what was painted, and Metrics gives the widths and heights to expect. Metrics
 * must use the same font and image format as Draw, or the expected numbers no longer fit what was
 * drawn.
 */
#include "uikit/Dc.h"

#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

namespace {

QFont TestFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  // A size in pixels keeps the font independent of the screen's resolution.
  font.setPixelSize(12);
  return font;
}

// The bounding box of every non-white pixel (empty when nothing is drawn).
zui::Rect Ink(const QImage& image) {
  // Starts inside out, which counts as empty, so the first union takes over the pixel's own
  // rectangle.
  zui::Rect box(image.width(), image.height(), 0, 0);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box.UnionRect(box, zui::Rect(x, y, x + 1, y + 1));
  // A blank 300 by 120 image would leave (300, 120, 0, 0) here; turning that into a plain Rect
  // lets callers compare with zui::Rect().
  return box.IsRectEmpty() ? zui::Rect() : box;
}

struct Drawn {
  QImage image;
  zui::Rect rect;
  int result;
};

// rect is a copy, so the caller's box stays as it was, and what DrawText made of it comes back in
// Drawn::rect.
Drawn Draw(const QString& text, zui::Rect rect, UINT format, int bkMode = TRANSPARENT) {
  QImage image(300, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  zui::Dc dc(painter);
  dc.SelectFont(TestFont());
  dc.SetBkMode(bkMode);
  // Red can only show up where an opaque background is filled; in the default transparent mode it
  // stays unseen.
  dc.SetBkColor(RGB(255, 0, 0));
  int result = dc.DrawText(text, rect, format);
  // Painting ends before the image is copied into the result.
  painter.end();
  return {image, rect, result};
}

const QFontMetrics& Metrics() {
  // Made at the first call and not at program start, when there is no application object for fonts
  // yet. device comes first because fm is built for it.
  static QImage device(1, 1, QImage::Format_RGB32);
  static QFontMetrics fm(TestFont(), &device);
  return fm;
}

TEST(DcDrawText, CalcRectMeasuresWithTheTextRules) {
  const auto& fm = Metrics();
  struct Case {
    const char* name;
    QString text;
    UINT format;
    // -1 stands for a width that only has to stay within the box.
    int width;   // expected right - left
    int lines;   // expected height in lines
  };
  // A tab stop lies every eight average characters, so in "a\tb" the b starts at 8 * avg whatever
  // the width of the a.
  const int avg = fm.averageCharWidth();
  const Case cases[] = {
      {"single line", QStringLiteral("Datei"), DT_SINGLELINE, fm.horizontalAdvance(QStringLiteral("Datei")), 1},
      {"prefix removed", QStringLiteral("&Datei"), DT_SINGLELINE, fm.horizontalAdvance(QStringLiteral("Datei")), 1},
      {"no prefix", QStringLiteral("&Datei"), DT_SINGLELINE | DT_NOPREFIX, fm.horizontalAdvance(QStringLiteral("&Datei")), 1},
      {"double ampersand", QStringLiteral("A&&B"), DT_SINGLELINE, fm.horizontalAdvance(QStringLiteral("A&B")), 1},
      {"line feeds", QStringLiteral("eins\nzwei\ndrei"), DT_LEFT, fm.horizontalAdvance(QStringLiteral("zwei")), 3},
      {"single line ignores line feeds", QStringLiteral("a\nb"), DT_SINGLELINE, fm.horizontalAdvance(QStringLiteral("a b")), 1},
      {"word break", QStringLiteral("aaaa bbbb cccc"), DT_WORDBREAK, fm.horizontalAdvance(QStringLiteral("aaaa bbbb")), 2},
      {"tabs expanded", QStringLiteral("a\tb"), DT_SINGLELINE | DT_EXPANDTABS, 8 * avg + fm.horizontalAdvance(QStringLiteral("b")), 1},
      {"ellipsis narrows", QStringLiteral("Ein sehr langer Titel einer Meldung"), DT_SINGLELINE | DT_END_ELLIPSIS, -1, 1},
      {"empty", QString(), DT_SINGLELINE, 0, 0},
  };
  // Two of the three words fit with 2 pixels to spare and the third doesn't, which gives the word
  // break case its two lines.
  const int boxWidth = fm.horizontalAdvance(QStringLiteral("aaaa bbbb")) + 2;
  for (const Case& c : cases) {
    Drawn d = Draw(c.text, zui::Rect(5, 5, 5 + boxWidth, 100), c.format | DT_CALCRECT);
    EXPECT_EQ(d.result, c.lines * fm.height()) << c.name;
    EXPECT_EQ(d.rect.Height(), c.lines * fm.height()) << c.name;
    if (c.width >= 0) EXPECT_EQ(d.rect.Width(), c.width) << c.name;
    else EXPECT_LE(d.rect.Width(), boxWidth) << c.name;
    EXPECT_EQ(Ink(d.image), zui::Rect()) << c.name << ": measuring drew something";
  }
}

TEST(DcDrawText, AlignsClipsAndElidesWhatItDraws) {
  const zui::Rect box(20, 10, 220, 50);
  const QString word = QStringLiteral("Wort");
  const int width = Metrics().horizontalAdvance(word);

  zui::Rect left = Ink(Draw(word, box, DT_SINGLELINE).image);
  zui::Rect right = Ink(Draw(word, box, DT_SINGLELINE | DT_RIGHT).image);
  zui::Rect center = Ink(Draw(word, box, DT_SINGLELINE | DT_CENTER | DT_VCENTER).image);
  // Glyphs don't fill their advance width exactly, so the ink may be off the box edge by a pixel
  // or two.
  EXPECT_NEAR(left.left, box.left, 2);
  EXPECT_NEAR(right.right, box.right, 2);
  EXPECT_NEAR(center.CenterPoint().x, box.CenterPoint().x, 2);
  EXPECT_NEAR(center.CenterPoint().y, box.CenterPoint().y, 3);
  EXPECT_LT(left.top, center.top);
  Drawn bottom = Draw(word, box, DT_SINGLELINE | DT_BOTTOM);
  EXPECT_EQ(bottom.result, box.Height()); // offset from the top to the text's bottom
  // "Wort" has nothing below the baseline, so its ink ends a little above the bottom of the text
  // line.
  EXPECT_NEAR(Ink(bottom.image).bottom, box.bottom, 4);

  const QString longText = QStringLiteral("Ein sehr langer Titel einer Meldung aus dem Archiv");
  const zui::Rect narrow(20, 10, 20 + 3 * width, 40);
  zui::Rect clipped = Ink(Draw(longText, narrow, DT_SINGLELINE).image);
  EXPECT_LE(clipped.right, narrow.right);
  zui::Rect unclipped = Ink(Draw(longText, narrow, DT_SINGLELINE | DT_NOCLIP).image);
  EXPECT_GT(unclipped.right, narrow.right);
  zui::Rect elided = Ink(Draw(longText, narrow, DT_SINGLELINE | DT_END_ELLIPSIS).image);
  EXPECT_LE(elided.right, narrow.right);
  // The lower bound catches an ellipsis that cuts too early: the kept text must end within two W
  // widths of the edge.
  EXPECT_GT(elided.right, narrow.right - Metrics().horizontalAdvance(QStringLiteral("W")) * 2);
}

TEST(DcDrawText, UnderlinesTheMnemonicAndFillsOpaqueBackground) {
  const zui::Rect box(10, 10, 200, 40);
  QImage plain = Draw(QStringLiteral("Datei"), box, DT_SINGLELINE).image;
  QImage marked = Draw(QStringLiteral("&Datei"), box, DT_SINGLELINE).image;
  QImage hidden = Draw(QStringLiteral("&Datei"), box, DT_SINGLELINE | DT_HIDEPREFIX).image;
  EXPECT_GT(Ink(marked).bottom, Ink(plain).bottom); // the underline lies below the glyphs
  // With the prefix hidden the '&' takes no room and draws no line, so the images match pixel for
  // pixel.
  EXPECT_EQ(hidden, plain);

  Drawn opaque = Draw(QStringLiteral("Datei"), box, DT_SINGLELINE, OPAQUE);
  EXPECT_EQ(zuitest::pixel(opaque.image, box.left, box.top), 0xFF0000u);
  // The text ends far left of x = 198, so the fill must not have reached this pixel.
  EXPECT_EQ(zuitest::pixel(opaque.image, box.right - 2, box.top), 0xFFFFFFu); // only behind the text
}

TEST(DcShapes, FramesFillsAndTransparentBitmaps) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    zui::Dc dc(painter);
    dc.FillSolidRect(zui::Rect(0, 0, 10, 10), RGB(0, 0, 255));
    dc.FrameRect(zui::Rect(10, 10, 20, 20), RGB(0, 128, 0));
    dc.Draw3dRect(zui::Rect(20, 20, 30, 30), RGB(255, 0, 0), RGB(0, 0, 0));
    QImage sprite(4, 4, QImage::Format_RGB32);
    sprite.fill(QColor(255, 0, 255));
    // The one pixel that isn't the transparent colour. Drawn at (30, 0), it lands on (31, 1),
    // while (30, 0) itself keeps the white below.
    sprite.setPixel(1, 1, qRgb(10, 20, 30));
    dc.DrawTransparentBitmap(sprite, 30, 0, RGB(255, 0, 255));
  }
  using zuitest::pixel;
  EXPECT_EQ(pixel(image, 9, 9), 0x0000FFu);
  EXPECT_EQ(pixel(image, 10, 9), 0xFFFFFFu); // right edge exclusive
  EXPECT_EQ(pixel(image, 10, 10), 0x008000u);
  EXPECT_EQ(pixel(image, 19, 19), 0x008000u);
  EXPECT_EQ(pixel(image, 15, 15), 0xFFFFFFu);
  // Left and right edge are read at half height, away from the corners where the two colours meet.
  EXPECT_EQ(pixel(image, 20, 25), 0xFF0000u);
  EXPECT_EQ(pixel(image, 29, 25), 0x000000u);
  EXPECT_EQ(pixel(image, 30, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel(image, 31, 1), 0x0A141Eu);
}

} // namespace
