// Hostile texts as the screen shows them: direction controls as a visible
// mark, stacked combining marks cut to a few, the length kept, and a bound
// that cuts before a whole character.
#include "uikit/DisplayText.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayText, DirectionControlsShowAndStackedMarksAreCut) {
  const QString shown(QChar(zui::kShownBidiControl));
  const QString acute(QChar(0x0301)), zws(QChar(0x200B));
  const struct {
    QString hostile;
    QString displayed;
  } cases[] = {
      // "\u202Eevil\u202D txt.exe" would read "txt.exe live".
      {QString::fromUtf16(u"\u202Eevil\u202D txt.exe"), shown + u"evil"_qs + shown + u" txt.exe"_qs},
      {QString::fromUtf16(u"a\u202Ab\u202Bc\u202Cd"), u"a"_qs + shown + u"b"_qs + shown + u"c"_qs + shown + u"d"_qs},
      {QString::fromUtf16(u"\u2066\u2067\u2068\u2069"), shown.repeated(4)},
      {QString::fromUtf16(u"\u200E\u200F\u061C"), shown.repeated(3)},
      // Combining marks: up to four stay on their letter; more turn into zero-width spaces.
      {u"e"_qs + acute.repeated(4) + u"x"_qs, u"e"_qs + acute.repeated(4) + u"x"_qs},
      {u"e"_qs + acute.repeated(8000), u"e"_qs + acute.repeated(4) + zws.repeated(7996)},
      // The count starts again at each letter, and enclosing marks count too.
      {u"a"_qs + acute.repeated(3) + u"b"_qs + acute.repeated(3), u"a"_qs + acute.repeated(3) + u"b"_qs + acute.repeated(3)},
      {u"o"_qs + QString(QChar(0x20DD)).repeated(6), u"o"_qs + QString(QChar(0x20DD)).repeated(4) + zws.repeated(2)},
      // Marks outside the first plane: a pair is one mark and becomes two zero-width spaces.
      {u"x"_qs + QString::fromUtf16(u"\U0001D167").repeated(5), u"x"_qs + QString::fromUtf16(u"\U0001D167").repeated(4) + zws + zws},
      // Writing that is right to left by its letters, spacing marks and emoji stay as they are.
      {QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD abc"), QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD abc")},
      {QString::fromUtf16(u"\u0915\u093F\u0928\u094D\u0926\u0940 \U0001F600"),
       QString::fromUtf16(u"\u0915\u093F\u0928\u094D\u0926\u0940 \U0001F600")},
      {QString::fromUtf16(u"Vi\u1EC7t Nam \u0103\u0323\u0302"), QString::fromUtf16(u"Vi\u1EC7t Nam \u0103\u0323\u0302")},
  };
  for (const auto& c : cases) {
    const QString displayed = zui::DisplaySafe(c.hostile);
    EXPECT_EQ(displayed, c.displayed) << c.hostile.toStdString();
    EXPECT_EQ(displayed.size(), c.hostile.size()) << "positions into the text stay";
    QString inPlace = c.hostile;
    EXPECT_EQ(zui::MakeDisplaySafe(inPlace), c.displayed != c.hostile);
  }
}

TEST(DisplayText, ABoundCutsBeforeAWholeCharacterWithAnEllipsis) {
  const QString ellipsis(QChar(0x2026));
  EXPECT_EQ(zui::DisplayBounded(u"kurz"_qs, 10), u"kurz"_qs);
  EXPECT_EQ(zui::DisplayBounded(QString(1 << 20, u'T'), 100), QString(99, u'T') + ellipsis);
  // A surrogate pair at the cut goes whole, and the kept part is made safe.
  const QString pairs = QString::fromUtf16(u"\U0001F600").repeated(10);
  EXPECT_EQ(zui::DisplayBounded(pairs, 6), pairs.left(4) + ellipsis);
  EXPECT_EQ(zui::DisplayBounded(QString::fromUtf16(u"\u202Eabcdef"), 4), QString(QChar(zui::kShownBidiControl)) + u"ab"_qs + ellipsis);
}

} // namespace
