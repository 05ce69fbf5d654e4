// A long message text a part at a time: where a part ends, and lines broken
// at a bounded length without splitting a code, a meta block or a character.
#include "Message/MessageParts.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageParts, APartEndsAtALineEndNearItsBoundOrAtTheBound) {
  const struct {
    QString text;
    int start, units;
    MessagePart expected;
  } cases[] = {
      {u"kurz"_qs, 0, 10, {0, 4, 4}},
      {QString(25, u'x'), 0, 10, {0, 10, 25}},
      {QString(25, u'x'), 20, 10, {20, 25, 25}},
      // A line end in the part's last tenth ends it; one earlier does not.
      {QString(9, u'a') + u'\n' + QString(20, u'b'), 0, 10, {0, 10, 30}},
      {QString(90, u'a') + u'\n' + QString(100, u'b'), 0, 100, {0, 91, 191}},
      {QString(50, u'a') + u'\n' + QString(100, u'b'), 0, 100, {0, 100, 151}},
      // A break code ends a line too; a code and a surrogate pair are never cut.
      {QString(92, u'a') + u"\u00BFBR"_qs + QString(100, u'b'), 0, 100, {0, 95, 195}},
      {QString(99, u'a') + u"\u00BFF1"_qs + QString(100, u'b'), 0, 100, {0, 99, 202}},
      {QString(99, u'a') + QString::fromUtf16(u"\U0001F600") + u"b"_qs, 0, 100, {0, 99, 102}},
  };
  for (const auto& c : cases) {
    const MessagePart part = MessagePartFrom(c.text, c.start, c.units);
    EXPECT_EQ(part.start, c.expected.start) << c.text.left(20).toStdString();
    EXPECT_EQ(part.end, c.expected.end) << c.text.left(20).toStdString();
    EXPECT_EQ(part.total, c.expected.total);
  }
  // The parts of a long text follow each other to its end.
  const QString text = QString(1000, u'x');
  int at = 0, parts = 0;
  for (MessagePart part = MessagePartFrom(text, 0, 64);; part = MessagePartFrom(text, part.end, 64)) {
    EXPECT_EQ(part.start, at);
    at = part.end;
    ++parts;
    if (!part.HasNext()) break;
  }
  EXPECT_EQ(at, 1000);
  EXPECT_EQ(parts, 16);
}

TEST(MessageParts, LongLinesBreakAtABlankNearTheBoundAndKeepCodesAndBlocksWhole) {
  const QString meta = u"<zavmeta typ=\"AGENTUR\" value=\"X\">Stadtwerke</zavmeta>"_qs;
  const struct {
    QString markup;
    QString expected;
  } cases[] = {
      {u"kurz und gut"_qs, u"kurz und\ngut"_qs},
      {QString(25, u'x'), QString(10, u'x') + u'\n' + QString(10, u'x') + u'\n' + QString(5, u'x')},
      // Lines as they come reset the count.
      {QString(10, u'x') + u'\n' + QString(10, u'y'), QString(10, u'x') + u'\n' + QString(10, u'y')},
      {QString(10, u'x') + u"\u00BFBR"_qs + QString(10, u'y'), QString(10, u'x') + u"\u00BFBR"_qs + QString(10, u'y')},
      // A blank in the last eighth of the line becomes its end; an earlier one does not.
      {u"aaaaaaaaa bbbbbbbbb"_qs, u"aaaaaaaaa\nbbbbbbbbb"_qs},
      {u"aaa bbbbbbbbbbbbbbbb"_qs, u"aaa bbbbbb\nbbbbbbbbbb"_qs},
      // A code, a meta block and a surrogate pair go to the next line whole.
      {QString(9, u'a') + u"\u00BFF1bb"_qs, QString(9, u'a') + u"\n\u00BFF1bb"_qs},
      {u"aaaa"_qs + meta, u"aaaa\n"_qs + meta},
      {QString(9, u'a') + QString::fromUtf16(u"\U0001F600") + u"b"_qs, QString(9, u'a') + u'\n' + QString::fromUtf16(u"\U0001F600") + u"b"_qs},
  };
  for (const auto& c : cases) EXPECT_EQ(WithBoundedLines(c.markup, 10), c.expected) << c.markup.toStdString();
  // Every line of a megabyte without a break stays within the bound.
  const QString broken = WithBoundedLines(QString(1 << 20, u'T'));
  for (const QStringView line : QStringView(broken).split(u'\n')) EXPECT_LE(line.size(), kMessageLineUnits);
}

// A page's long words get places to break, outside tags, references, style
// sheets and scripts; a page beyond its bound is cut before a tag.
TEST(MessageParts, PagesGetBreakableWordsAndABound) {
  const QString zws(QChar(0x200B));
  const QString x100(kLongestWord, u'x');
  const struct {
    QString text;
    bool html;
    QString expected;
  } cases[] = {
      {u"kurze Worte"_qs, true, u"kurze Worte"_qs},
      {x100 + u"yy"_qs, false, x100 + zws + u"yy"_qs},
      {x100 + u" "_qs + x100, false, x100 + u" "_qs + x100},
      // Tags, references and a style sheet count for nothing and are never broken.
      {u"<p class=\""_qs + x100 + u"\">"_qs + x100 + u"</p>"_qs, true, u"<p class=\""_qs + x100 + u"\">"_qs + x100 + u"</p>"_qs},
      {x100.left(99) + u"&amp;y"_qs, true, x100.left(99) + u"&amp;"_qs + zws + u"y"_qs},
      {u"<style>"_qs + x100 + x100 + u"</style>z"_qs, true, u"<style>"_qs + x100 + x100 + u"</style>z"_qs},
      {u"<style>"_qs + x100 + x100, true, u"<style>"_qs + x100 + zws + x100},
  };
  for (const auto& c : cases) EXPECT_EQ(WithBreakableWords(c.text, c.html), c.expected) << c.text.toStdString();
  const QString page = BoundedPage(u"<p>"_qs + QString(2 * kMaxPageUnits, u'x') + u"</p>"_qs);
  EXPECT_LE(page.size(), kMaxPageUnits + kMaxPageUnits / kLongestWord + 1);
  EXPECT_TRUE(page.endsWith(QChar(0x2026)));
}

} // namespace
