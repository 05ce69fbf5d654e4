/*
 * Checks font arithmetic, the choice of display fonts, URL query parsing and the tip window.
 * One-pixel images stand for devices of a known resolution, so the results do not depend on the
 * screen. The font choice reads settings through a global pointer, which its test sets and clears
 * again.
 */
#include "FrameManager/FrameServices.h"
#include "FrameSupport/DisplayFonts.h"
#include "FrameSupport/UrlQuery.h"
#include "FrameSupport/ZavTipWindow.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// QImage stores dots per metre, so dpi is divided by 0.0254 and rounded: 96 gives 3779.5, stored
// as 3780, which converts back to 96.
QImage Device(int dpi) {
  QImage image(1, 1, QImage::Format_RGB32);
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterX(image.dotsPerMeterY());
  return image;
}

// A zero divisor and a result beyond int both give -1: 2^30 * 8 is 2^33. Otherwise -13 * 72 / 96 =
// -9.75 becomes -10.
TEST(DisplayFonts, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {{10, 96, 72, 13}, {-13, 72, 96, -10}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {3, 1, 2, 2},
               {7, 0, 3, 0},     {5, 5, 0, -1},     {-6, 3, -2, 9}, {1 << 30, 8, 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DisplayFonts, PointsAndHeightsConvertAtTheDevicesResolution) {
  const QImage screen96 = Device(96);
  // Points become a negative height: 10 * 96 / 72 = 13.3 gives -13, and at 600 dpi 83.3 gives -83.
  EXPECT_EQ(PointsToFontHeight(10, &screen96), -13);
  EXPECT_EQ(FontHeightToPoints(-13, &screen96), 10);
  const QImage printer600 = Device(600);
  EXPECT_EQ(PointsToFontHeight(10, &printer600), -83);
  LOGFONT lf;
  lf.lfHeight = -16;
  EXPECT_EQ(FontPointsOf(&lf, &screen96), 12);
  // Takes the 16 itself as a point size, 16 * 96 / 72 = 21.3, while the line above converts the
  // other way, 16 * 72 / 96 = 12.
  EXPECT_EQ(FontHeightAsPoints(&lf, &screen96), 21);
  EXPECT_EQ(GetFontHeight(nullptr), -1);
  // A missing font counts as height -1, which at 96 dpi is 0.75 points and rounds to 1.
  EXPECT_EQ(FontPointsOf(nullptr, &screen96), 1);
}

TEST(DisplayFonts, MonitoringFontsComeFromTheServerSideSettings) {
  class Settings : public CDefaultFrameServices {
   public:
    // The fake heights tell which call was made: ten times the id, plus 1 for the printer, or 1000
    // plus the id for a monitoring font.
    LOGFONT GetDisplayFont(int fontId, bool printer) override { return Font(fontId * 10 + (printer ? 1 : 0)); }
    LOGFONT GetNevoFont(int fontId) override { return Font(1000 + fontId); }
    DWORD GetNevoOption(int optionId) override { return optionId == 16 ? 1 : 0; }
    static LOGFONT Font(int height) {
      LOGFONT lf;
      lf.lfHeight = height;
      return lf;
    }
  } settings;
  SetFrameServices(&settings);
  const std::pair<int, int> mapped[] = {{1, 11}, {2, 12}, {6, 9}, {7, 10}, {3, 3}, {0, 0}, {14, 14}};
  for (auto [id, nevo] : mapped) EXPECT_EQ(MapNevoFontId(id), nevo) << id;
  EXPECT_EQ(GetDisplayFont(1, false, false).lfHeight, 10);
  EXPECT_EQ(GetDisplayFont(1, true, false).lfHeight, 11);
  EXPECT_EQ(GetDisplayFont(1, false, true).lfHeight, 1011); // the monitoring counterpart
  EXPECT_EQ(GetDisplayFont(3, false, true).lfHeight, 30);   // no counterpart
  // Id 12 comes from GetNevoFont although the monitoring flag is off.
  EXPECT_EQ(GetDisplayFont(12, false, false).lfHeight, 1012);
  EXPECT_EQ(GetNoneFont().lfHeight, 140);
  EXPECT_TRUE(PrinterUsesDisplayFonts(true));
  settings.PutBool(kOptionPrinterUsesDisplayFonts, false);
  EXPECT_FALSE(PrinterUsesDisplayFonts(false));
  // The settings are a local object, so the global pointer must be cleared before they go out of
  // scope.
  SetFrameServices(nullptr);
}

// False covers both an address without a query and a refused one. The UTF-8 escape %C3%BC and the
// lone %FC must both come out as ü, and %2541 stops at %41 because a second pass would make it A.
TEST(UrlQuery, ReadsPairsAndRefusesHostileAddresses) {
  struct Case {
    const char* name;
    QString address;
    bool result;
    UrlQueryMap query;
  } cases[] = {
      {"empty", QString(), false, {}},
      {"blank page", QStringLiteral("about:blank"), false, {}},
      {"empty values and bare names skipped", QStringLiteral("https://zav.example/p?a=1&b=&c"), true,
       {{QStringLiteral("a"), QStringLiteral("1")}}},
      {"escapes decoded", QStringLiteral("https://zav.example/?x=%41%42"), true, {{QStringLiteral("x"), QStringLiteral("AB")}}},
      {"later value wins", QStringLiteral("http://h/?a=1&a=2"), true, {{QStringLiteral("a"), QStringLiteral("2")}}},
      {"fragment without query", QStringLiteral("https://h/page#a=1"), false, {}},
      {"fragment after query", QStringLiteral("https://h/?ZAV_PRODUKT=News#top"), true,
       {{QStringLiteral("ZAV_PRODUKT"), QStringLiteral("News")}}},
      {"empty name", QStringLiteral("https://h/?=1&b=2"), true, {{QStringLiteral("b"), QStringLiteral("2")}}},
      {"value keeps further equals", QStringLiteral("https://h/?q=a=b"), true, {{QStringLiteral("q"), QStringLiteral("a=b")}}},
      {"bad escape kept as is", QStringLiteral("https://h/?x=%4G&y=%4"), true,
       {{QStringLiteral("x"), QStringLiteral("%4G")}, {QStringLiteral("y"), QStringLiteral("%4")}}},
      {"escaped NUL kept undecoded", QStringLiteral("https://h/?x=a%00b"), true, {{QStringLiteral("x"), QStringLiteral("a%00b")}}},
      {"NUL ends the address", QStringLiteral("https://h/?a=1") + QChar(u'\0') + QStringLiteral("&b=2"), true,
       {{QStringLiteral("a"), QStringLiteral("1")}}},
      {"escapes decoded once only", QStringLiteral("https://h/?x=%2541"), true, {{QStringLiteral("x"), QStringLiteral("%41")}}},
      {"UTF-8 escapes", QStringLiteral("https://h/?q=M%C3%BCnchen"), true, {{QStringLiteral("q"), QStringLiteral("München")}}},
      {"Latin-1 escapes", QStringLiteral("https://h/?q=M%FCnchen"), true, {{QStringLiteral("q"), QStringLiteral("München")}}},
      {"no scheme", QStringLiteral("zav.example/?a=1"), false, {}},
      {"other scheme", QStringLiteral("javascript://x/?a=1"), false, {}},
      {"overlong", QStringLiteral("https://h/?a=") + QString(kMaxUrlLength, QLatin1Char('x')), false, {}},
  };
  for (const Case& c : cases) {
    // The stale entry must vanish even when the address is refused, so the caller is not left with
    // pairs of an earlier one.
    UrlQueryMap query{{QStringLiteral("stale"), QStringLiteral("1")}};
    EXPECT_EQ(ParseUrlQuery(c.address, query), c.result) << c.name;
    EXPECT_EQ(query, c.query) << c.name;
  }
}

TEST(UrlQuery, UnescapingFailsSafe) {
  EXPECT_EQ(UrlUnescapeText(QStringLiteral("a%20b")), QStringLiteral("a b"));
  EXPECT_EQ(UrlUnescapeText(QStringLiteral("100%")), QStringLiteral("100%"));
  EXPECT_EQ(UrlUnescapeText(QStringLiteral("%00")), QStringLiteral("%00"));
}

TEST(TipWindow, ShowsALineForEachLineFeedAtThePoint) {
  CZavTipWindow tip;
  tip.SetTipText({}, QStringLiteral("01.01.2024\n31.12.2024"), true);
  tip.ShowAt(QPoint(40, 60));
  EXPECT_EQ(tip.GetLines(), (QStringList{QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024")}));
  EXPECT_EQ(tip.pos(), QPoint(40, 60));
  const int twoLines = tip.height();
  tip.SetTipText({}, QStringLiteral("Heute"), true);
  tip.ShowAt(QPoint(50, 60));
  // Without a line feed the list of lines is empty, so nothing of the two dates remains in the
  // reused window.
  EXPECT_TRUE(tip.GetLines().isEmpty()); // the description as it is
  EXPECT_LT(tip.height(), twoLines);
  EXPECT_TRUE(tip.testAttribute(Qt::WA_ShowWithoutActivating));
}

} // namespace
