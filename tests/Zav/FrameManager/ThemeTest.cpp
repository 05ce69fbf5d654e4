/*
 * Paints each of the themes 0 to 3 into a small off-screen image and checks it by single pixels
 * and, for two of them, against golden images. Further tests check when selecting a theme makes a
 * new object, and which rectangles the button and caption calls return. The current theme is one
 * global object behind FMSelectTheme, FMGetTheme and FMDestroyTheme, so tests that depend on its
 * start-up state destroy it before they select.
 */
#include "FrameManager/FMTheme.h"
#include "FrameManager/FrameServices.h"

#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

using zuitest::pixel;

// COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the two can't be compared
// directly. RGB(40, 90, 200) is 0xC85A28 as a COLORREF and becomes 0x285AC8. The alpha byte stays
// zero, as in the plain literals such as 0x7F7F7F that the tests compare with pixel().
QRgb Rgb(COLORREF c) { return static_cast<QRgb>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); }

// One sample of everything a theme paints, at fixed places.
QImage RenderSample(CFMTheme& theme) {
  QImage image(240, 80, QImage::Format_RGB32);
  // The white ground matters: a point that no theme call touches must read 0xFFFFFF, as the check
  // at (50, 74) expects.
  image.fill(Qt::white);
  QPainter painter(&image);
  zui::Dc dc(painter);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  dc.SelectFont(font);
  theme.DrawBorder(dc, zui::Rect(0, 0, 240, 80));
  theme.DrawSplitterBar(dc, 0, zui::Rect(100, 1, 103, 79), true);
  theme.DrawTitleBackground(dc, zui::Rect(1, 1, 100, 21), false, 0);
  // Each call returns the area left for the next one, so the state button, the maximise button and
  // the caption have to keep this order.
  zui::Rect area = theme.DrawStateButton(dc, zui::Rect(1, 1, 100, 21), 2, true, 0, 0, 1, false);
  area = theme.DrawMaximizeButton(dc, area, 1, true, 0, false);
  bool cut = false;
  theme.DrawCaption(dc, area, QStringLiteral("Liste"), RGB(0, 0, 0), 1, cut);
  theme.DrawTitleBackground(dc, zui::Rect(104, 1, 239, 31), true, RGB(40, 90, 200));
  theme.DrawStateButton(dc, zui::Rect(104, 40, 140, 60), 1, true, 1, 1, 0, true);
  theme.DrawStateButton(dc, zui::Rect(150, 40, 190, 60), 1, false, 1, 1, 1, false);
  theme.DrawBottomLine(dc, zui::Rect(1, 70, 99, 75), RGB(255, 0, 0));
  return image;
}

TEST(Themes, EachThemePaintsItsColoursAtTheSamplePoints) {
  struct Case { int number; COLORREF edge; COLORREF bar; bool gradient; };
  const Case cases[] = {{0, RGB(200, 200, 200), RGB(220, 220, 220), false},
                        {1, RGB(200, 200, 200), RGB(220, 220, 220), true},
                        {2, RGB(249, 249, 247), RGB(249, 249, 247), false},
                        {3, RGB(239, 238, 234), RGB(239, 238, 234), false}};
  for (const Case& c : cases) {
    // Selecting the number that is already current keeps its object, which may hold colours
    // refreshed from the settings. Destroying it first makes every case start from built-in
    // colours.
    FMDestroyTheme();
    FMSelectTheme(c.number);
    QImage image = RenderSample(*FMGetTheme());
    zuitest::saveArtefact(image, QStringLiteral("theme-%1").arg(c.number));
    EXPECT_EQ(pixel(image, 0, 40), Rgb(c.edge)) << c.number;
    EXPECT_EQ(pixel(image, 239, 0), Rgb(c.edge)) << c.number;
    EXPECT_EQ(pixel(image, 101, 40), Rgb(c.bar)) << c.number;
    // State button of a 20-pixel title: a 15-pixel square from (3, 3), enabled grey.
    EXPECT_EQ(pixel(image, 3, 3), 0x7F7F7Fu) << c.number;
    // Right and bottom edges are exclusive: the square runs from 3 up to, but not including, 18,
    // so 17 is its last pixel.
    EXPECT_EQ(pixel(image, 17, 17), 0x7F7F7Fu) << c.number;
    // Hovered: light orange with a dark blue frame one pixel outside.
    const zui::Rect hovered(106, 42, 121, 57);
    EXPECT_EQ(pixel(image, hovered.left, hovered.top), 0xFFE3B0u) << c.number;
    EXPECT_EQ(pixel(image, hovered.left - 1, hovered.top - 1), 0x0A246Au) << c.number;
    EXPECT_EQ(pixel(image, 50, 75), 0xFF0000u) << c.number; // along the rectangle's bottom edge
    EXPECT_EQ(pixel(image, 50, 74), 0xFFFFFFu) << c.number;
    // The given title colour: plain, or a gradient lighter above and darker below.
    const QRgb given = Rgb(RGB(40, 90, 200));
    if (c.gradient) {
      // The title covers rows 1 to 30, so rows 2 and 30 lie near its two ends. A blue of 200
      // leaves room to get both lighter and darker.
      EXPECT_GT(qBlue(image.pixel(200, 2)), qBlue(given)) << c.number;
      EXPECT_LT(qBlue(image.pixel(200, 30)), qBlue(given)) << c.number;
    } else {
      EXPECT_EQ(pixel(image, 200, 2), given) << c.number;
      EXPECT_EQ(pixel(image, 200, 30), given) << c.number;
    }
  }
}

TEST(Themes, GoldenImagesOfTheDefaultAndGradientLooks) {
  for (int number : {0, 1}) {
    FMDestroyTheme();
    FMSelectTheme(number);
    EXPECT_TRUE(zuitest::matchesGolden(RenderSample(*FMGetTheme()), QStringLiteral("theme-%1").arg(number)));
  }
}

TEST(Themes, SelectionKeepsTheCurrentObjectAndMakesNewOnesFresh) {
  FMDestroyTheme();
  EXPECT_EQ(FMGetTheme(), nullptr);
  FMSelectTheme(2);
  CFMTheme* startup = FMGetTheme();
  FMSelectTheme(2);
  EXPECT_EQ(FMGetTheme(), startup);
  FMSelectTheme(0);
  auto* base = dynamic_cast<CFrameMgrBaseTheme*>(FMGetTheme());
  ASSERT_NE(base, nullptr);
  // A new object shows its built-in colours until RefreshFromSettings replaces them with those of
  // the options.
  EXPECT_EQ(base->GetBarColor(), RGB(220, 220, 220));
  EXPECT_EQ(base->GetEdgeColor(), RGB(200, 200, 200));
  EXPECT_TRUE(base->RefreshFromSettings());
  EXPECT_EQ(base->GetBarColor(), RGB(245, 245, 242));
  EXPECT_EQ(base->GetEdgeColor(), RGB(205, 202, 194));
  EXPECT_TRUE(base->HasTabFonts());
  // Where lfHeight is negative, adding one makes the font a pixel smaller: -12 becomes -11.
  EXPECT_EQ(base->GetTabFont(true).lfHeight, FrameServices().GetFont(0).lfHeight + 1);
  EXPECT_EQ(base->GetTabFont(true).lfWeight, FW_NORMAL);
  // Number 7 gets the default class, but the object still reports the number it was selected with.
  FMSelectTheme(7);
  EXPECT_NE(dynamic_cast<CFrameMgrDefaultTheme*>(FMGetTheme()), nullptr);
  EXPECT_EQ(FMGetTheme()->GetNumber(), 7);
  FMSelectTheme(3);
  auto* grey = dynamic_cast<CFrameMgrBaseTheme*>(FMGetTheme());
  EXPECT_TRUE(grey->RefreshFromSettings());
  EXPECT_EQ(grey->GetEdgeColor(), RGB(239, 238, 234)); // the start-up looks ignore options 19 and 20
  EXPECT_FALSE(grey->HasTabFonts());
  // The theme outlives the test, so a fresh number 0 is left behind.
  FMDestroyTheme();
  FMSelectTheme(0);
}

TEST(Themes, ButtonRectanglesAndCaptionCut) {
  CFrameMgrDefaultTheme theme;
  QImage image(200, 40, QImage::Format_RGB32);
  QPainter painter(&image);
  zui::Dc dc(painter);
  EXPECT_EQ(theme.GetStateButtonRect(dc, zui::Rect(0, 0, 100, 20), 1, 0, 0, 1), zui::Rect(2, 2, 17, 17));
  // The button is placed from the right: 100 - 2 = 98, and 98 - 15 = 83.
  EXPECT_EQ(theme.GetMaximizeButtonRect(dc, zui::Rect(0, 0, 100, 20), 1, 0), zui::Rect(83, 2, 98, 17));
  EXPECT_EQ(theme.GetMaximizeButtonRect(dc, zui::Rect(0, 0, 100, 20), 0, 0), zui::Rect());
  // Too little height for a real square still gives a width of 1, whereas an empty title gives an
  // empty rectangle.
  EXPECT_EQ(theme.GetStateButtonRect(dc, zui::Rect(0, 0, 100, 4), 1, 0, 0, 1).Width(), 1);
  EXPECT_EQ(theme.GetStateButtonRect(dc, zui::Rect(), 1, 0, 0, 1), zui::Rect());

  bool cut = false;
  const zui::Rect area(10, 0, 60, 20);
  zui::Rect rest = theme.DrawCaption(dc, area, QStringLiteral("Eine viel zu lange Überschrift"), 0, 1, cut);
  EXPECT_TRUE(cut);
  // A caption that was cut uses up the area, so only its last two pixels remain: 60 - 2 = 58.
  EXPECT_EQ(rest.left, area.right - 2);
  rest = theme.DrawCaption(dc, zui::Rect(10, 0, 190, 20), QStringLiteral("Kurz"), 0, 0, cut);
  EXPECT_FALSE(cut);
  // Measured on the same image the caption is drawn on, so that both use the same resolution.
  const QFontMetrics fm(zui::toQFont(theme.GetTitleFont(false)), &image);
  EXPECT_EQ(rest.left, 10 + 2 + fm.horizontalAdvance(QStringLiteral("Kurz")) + 2);
  // An empty area draws nothing and keeps the area.
  EXPECT_EQ(theme.DrawStateButton(dc, zui::Rect(), 1, true, 0, 0, 1, false), zui::Rect());
}

} // namespace
