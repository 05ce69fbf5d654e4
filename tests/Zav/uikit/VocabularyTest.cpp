/*
 * Checks the value types that carry Windows conventions into Qt: rectangles with exclusive
 * corners, colours with red in the lowest byte, font records and the byte layout of CArchive. The
 * tests are independent of each other and mostly convert a value one way, check it, and bring it
 * back. Colours and fonts need a running QApplication and the installed fonts named in the cases.
 */
#include "uikit/Archive.h"
#include "uikit/Color.h"
#include "uikit/Font.h"
#include "uikit/Geometry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QPalette>

namespace {

TEST(Rect, RightAndBottomAreExclusiveAcrossQRect) {
  zui::Rect r(10, 20, 110, 70);
  QRect q = r.toQRect();
  // 110 - 10 gives a width of 100, and QRect's right is left + width - 1 = 109, so fromQRect has
  // to add the one back.
  EXPECT_EQ(q.width(), 100);
  EXPECT_EQ(q.right(), 109); // Qt's inclusive corner
  EXPECT_EQ(zui::Rect::fromQRect(q), r);
  EXPECT_TRUE(r.PtInRect({10, 20}));
  EXPECT_FALSE(r.PtInRect({110, 20}));
  EXPECT_TRUE(zui::Rect(5, 5, 5, 9).IsRectEmpty());
  zui::Rect both;
  // The two share only the edge x = 10, which the left one excludes and the right one includes.
  // Nothing overlaps, and the result is set to the null rectangle.
  EXPECT_FALSE(both.IntersectRect(zui::Rect(0, 0, 10, 10), zui::Rect(10, 0, 20, 10)));
  EXPECT_TRUE(both.IsRectNull());
}

TEST(Colorref, IsBgrAndConvertsBothWays) {
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  QColor c = zui::toQColor(RGB(245, 245, 242));
  EXPECT_EQ(c, QColor(245, 245, 242));
  EXPECT_EQ(zui::fromQColor(QColor(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(zui::GetSysColor(zui::COLOR_WINDOW), zui::fromQColor(QApplication::palette().color(QPalette::Base)));
}

TEST(Font, WindowsFacesBecomeInstalledDebianFonts) {
  struct Case { const char* windows; const char* debian; };
  for (Case c : {Case{"Arial", "Liberation Sans"}, Case{"tahoma", "DejaVu Sans"}, Case{"Times New Roman", "Liberation Serif"},
                 Case{"Courier New", "Liberation Mono"}, Case{"Segoe UI", "DejaVu Sans"}}) {
    LOGFONT lf;
    lf.SetFaceName(QString::fromLatin1(c.windows).toStdU16String());
    // A negative height means the character height in pixels, so -13 becomes a pixel size of 13.
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    QFont font = zui::toQFont(lf);
    // QFontInfo reports the font really matched, not the one asked for, so a font that isn't
    // installed fails here.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.debian)) << c.windows; // really installed
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.bold());
  }
  EXPECT_EQ(zui::MapFaceName(QStringLiteral("Unknown Face")), QStringLiteral("Unknown Face"));
}

TEST(Font, RecordSurvivesTheRoundTripAndCutsLongFaceNames) {
  LOGFONT lf;
  lf.SetFaceName(u"DejaVu Sans");
  lf.lfHeight = -16;
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  LOGFONT back = zui::fromQFont(zui::toQFont(lf));
  EXPECT_EQ(back.lfHeight, -16);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfUnderline, 1);
  EXPECT_EQ(back.FaceName(), CString(u"DejaVu Sans"));
  // The record's face name has room for 32 characters including the terminator, so 40 are cut to
  // 31.
  lf.SetFaceName(std::u16string(40, u'x'));
  EXPECT_EQ(lf.FaceName().GetLength(), 31);
  // 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels, negative by the same convention.
  EXPECT_EQ(zui::PointsToHeight(9, 96), -12);
}

TEST(Archive, WritesTheClassLibraryLayout) {
  CArchive out;
  out << std::int32_t(-2) << std::uint16_t(0x1234) << CString(u"ab");
  // 0x10000 doesn't fit in 16 bits, so the count is written as 0xFFFF followed by the full 32-bit
  // value.
  out.WriteCount(0x10000);
  const std::vector<std::uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xFF, 0xFE, 0xFF, 0x02, 0x61, 0x00,
                                              0x62, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00};
  EXPECT_EQ(out.buffer(), expected);

  CArchive in(out.buffer());
  std::int32_t i = 0;
  std::uint16_t w = 0;
  CString s;
  in >> i >> w >> s;
  EXPECT_EQ(i, -2);
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(s, CString(u"ab"));
  EXPECT_EQ(in.ReadCount(), 0x10000u);
  // The reads above used up the buffer, so another one runs past its end. The next line writes to
  // an archive opened for reading.
  EXPECT_THROW(in >> i, CArchiveException);
  EXPECT_THROW(in << i, CArchiveException);
}

TEST(Archive, ReadsLongAndEightBitStringsAndRefusesShortData) {
  CArchive out;
  // 300 characters are too many for a one-byte length, so this takes a longer length form.
  CString longText(u'z', 300);
  out << longText;
  CArchive in(out.buffer());
  CString back;
  in >> back;
  EXPECT_EQ(back, longText);

  // Without the Unicode mark the first byte is the length, here 3, followed by one byte for each
  // character.
  CArchive ansi(std::vector<std::uint8_t>{3, 'a', 'b', 'c'});
  ansi >> back;
  EXPECT_EQ(back, CString(u"abc"));

  // The length claims ten characters but only one follows.
  CArchive truncated(std::vector<std::uint8_t>{0xFF, 0xFE, 0xFF, 10, 'a', 0});
  try {
    truncated >> back;
    FAIL() << "read past the end";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
}

} // namespace
