// The HTML subset renderer: parsing (tags, entities, attributes, colours,
// broken and hostile markup), placement rules and golden renderings.
#include "Controls/html/HTMLColors.h"
#include "Controls/html/HTMLDrawer.h"
#include "ControlsFixture.h"

#include <gtest/gtest.h>

#include <limits>

#include <QElapsedTimer>
#include <QPainter>

namespace {

using controlstest::Paint;

struct ParsedRun {
  QString text;
  bool bold;
  QString link;
};

std::vector<ParsedRun> Parse(const QString& markup) {
  std::vector<ParsedRun> out;
  for (const auto& a : html::ParseHtml(markup, CHTMLFont(), 0)) out.push_back({a->text, a->font.bold, a->link});
  return out;
}

TEST(HtmlParse, TableOfMarkup) {
  struct Case {
    const char* markup;
    std::vector<std::pair<const char*, bool>> runs; // text, bold
  };
  const Case cases[] = {
      {"plain <b>bold</b> again", {{"plain ", false}, {"bold", true}, {" again", false}}},
      {"<strong>s</strong><em>e</em>", {{"s", true}, {"e", false}}},
      {"a < b", {{"a < b", false}}},                      // "<" without ">" is text
      {"x&lt;y&gt;z&quot;", {{"x<y>z\"", false}}},         // entities
      {"&amp;lt;", {{"<", false}}},                       // an "&" that comes out starts a new entity
      {"a&nbsp;b", {{"ab", false}}},                      // unknown entities vanish
      {"<B>caps</B>", {{"caps", true}}},                  // tags ignore case
      {"<unknown>t</unknown>", {{"t", false}}},
      {"a<br>b", {{"a", false}, {"\r\n", false}, {"b", false}}},
      {"<p>x</p>", {{"x", false}, {"\r\n", false}}},       // no empty first line
      {"y<p>x</p>", {{"y", false}, {"\r\n", false}, {"x", false}, {"\r\n", false}}},
  };
  for (const Case& c : cases) {
    const std::vector<ParsedRun> runs = Parse(QString::fromUtf8(c.markup));
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, QString::fromUtf8(c.runs[i].first)) << c.markup << " run " << i;
      EXPECT_EQ(runs[i].bold, c.runs[i].second) << c.markup << " run " << i;
    }
  }
}

TEST(HtmlParse, LinksTitlesAndAttributes) {
  auto runs = html::ParseHtml(QStringLiteral("<a href=42 title=\"Mehr dazu\">go</a> after"), CHTMLFont(), 0);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]->link, QStringLiteral("42"));
  EXPECT_EQ(runs[0]->title, QStringLiteral("Mehr dazu"));
  EXPECT_TRUE(runs[1]->link.isEmpty());
  // An escaped title shows its text: a quote inside it cannot end the attribute.
  runs = html::ParseHtml(QStringLiteral("<a href=0 title=\"&quot;A&amp;B&quot; &lt;x&gt;\">t</a>"), CHTMLFont(), 0);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0]->title, QStringLiteral("\"A&B\" <x>"));
  // An escaped "&" before a later entity stays: only a name without "&" is one.
  EXPECT_EQ(html::ReplaceEntities(QStringLiteral("A&amp;B&quot; C&D; &amp;lt;")), QStringLiteral("A&B\" C <"));
  // Attributes: quoted values, unquoted up to the blank, single quotes are characters.
  const auto attrs = html::ParseTagAttributes(QStringLiteral(" face=\"Arial Black\" size=+2 color='red'"));
  ASSERT_EQ(attrs.size(), 3u);
  EXPECT_EQ(attrs[0].second, QStringLiteral("Arial Black"));
  EXPECT_EQ(attrs[1].second, QStringLiteral("+2"));
  EXPECT_EQ(attrs[2].second, QStringLiteral("'red'"));
  // An unclosed quote ends the attributes instead of looping for ever.
  const auto broken = html::ParseTagAttributes(QStringLiteral(" href=\"http://x title=y"));
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_TRUE(broken[0].second.isEmpty());
}

TEST(HtmlParse, FontSizesAndColours) {
  auto runs = html::ParseHtml(QStringLiteral("<font size=+2>big</font>small</font>x"), CHTMLFont(), 0);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_DOUBLE_EQ(runs[0]->font.pointSize, 12.0); // 8 × 1.5
  EXPECT_DOUBLE_EQ(runs[1]->font.pointSize, 8.0);
  EXPECT_DOUBLE_EQ(runs[2]->font.pointSize, 8.0); // a closing tag without an open one changes nothing
  EXPECT_EQ(html::ParseColor(QStringLiteral("khaki"), 0), RGB(240, 230, 140));
  EXPECT_EQ(html::ParseColor(QStringLiteral("KHAKI"), 0), RGB(240, 230, 140));
  EXPECT_EQ(html::ParseColor(QStringLiteral("#FFF"), 0), RGB(0, 15, 255));
  EXPECT_EQ(html::ParseColor(QStringLiteral("#12345678"), 0), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(html::ParseColor(QStringLiteral("grey"), RGB(1, 2, 3)), RGB(1, 2, 3)); // only the "gray" forms
  EXPECT_EQ(html::ParseColor(QStringLiteral("gray"), 0), RGB(128, 128, 128));
  EXPECT_EQ(HtmlColorCount(), 140);
  // Hostile steps saturate instead of wrapping round into small or negative sizes.
  runs = html::ParseHtml(QStringLiteral("<font size=2147483647><font size=+9>a</font></font><font size=-2147483647><font size=-9>b"),
                         CHTMLFont(), 0);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]->font.sizeStep, std::numeric_limits<int>::max());
  EXPECT_EQ(runs[1]->font.sizeStep, std::numeric_limits<int>::min());
  EXPECT_DOUBLE_EQ(HtmlSizeFactor(14), 6.0);
  EXPECT_DOUBLE_EQ(HtmlSizeFactor(-3), 1.0);
}

class HtmlLayout : public ::testing::Test {
 protected:
  int Layout(const QString& markup, zui::Rect rect, int vertical = 4) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    zui::Dc dc(painter);
    return drawer.Layout(dc, markup, CHTMLFont(), rect, 0, vertical);
  }
  std::vector<const CHTMLAtom*> Runs() const {
    std::vector<const CHTMLAtom*> out;
    for (const auto& r : drawer.Runs()) out.push_back(r.get());
    return out;
  }
  CHTMLDrawer drawer;
};

TEST_F(HtmlLayout, LineBreaksEmptyLinesAndParagraphs) {
  Layout(QStringLiteral("a<br><br>b"), zui::Rect(0, 0, 300, 100));
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 3u); // a, the blank of the empty line, b
  const CHTMLAtom* blank = runs[1];
  EXPECT_EQ(blank->text, QStringLiteral(" "));
  EXPECT_EQ(runs[2]->rect.top, blank->rect.bottom + 1);
  EXPECT_EQ(blank->rect.top, runs[0]->rect.bottom + 1);
  EXPECT_NE(blank->line, runs[0]->line); // an empty line never joins the line before
}

TEST_F(HtmlLayout, WordsWrapLongWordsBreakAndNarrowRectanglesEnd) {
  Layout(QStringLiteral("alpha beta gamma delta"), zui::Rect(0, 0, 60, 500));
  for (const CHTMLAtom* r : Runs()) EXPECT_LE(r->rect.right, 60) << r->text.toStdString();
  EXPECT_GT(Runs().back()->line, 0);
  // A word wider than the rectangle breaks between characters.
  Layout(QStringLiteral("Donaudampfschifffahrt"), zui::Rect(0, 0, 40, 500));
  EXPECT_GT(Runs().size(), 1u);
  // Narrower than one character: one character a line, and it ends.
  Layout(QStringLiteral("abc"), zui::Rect(0, 0, 1, 500));
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 3u);
  for (const CHTMLAtom* r : runs) EXPECT_EQ(r->text.size(), 1);
  // Umlauts and digits belong to their word: a word that does not fit goes
  // to the next line whole instead of breaking after its umlaut, and so does
  // a date after its last dot.
  QImage image(10, 10, QImage::Format_RGB32);
  const QFont font = CHTMLFont().CreateFont(&image);
  const QFontMetrics metrics(font, &image);
  for (const QString& word : {QStringLiteral("wöchentlich"), QStringLiteral("20.12.2026")}) {
    const QString text = QStringLiteral("ab ") + word;
    Layout(text, zui::Rect(0, 0, metrics.horizontalAdvance(text) - 1, 500));
    QString last;
    for (const CHTMLAtom* r : Runs())
      if (r->line == Runs().back()->line) last += r->text;
    EXPECT_TRUE(word.endsWith(last) && last.size() >= 4) << last.toStdString();
    EXPECT_NE(last, QStringLiteral("chentlich"));
  }
}

TEST_F(HtmlLayout, VerticalAlignmentAndMixedSizes) {
  const int height = Layout(QStringLiteral("one<br>two<br>three"), zui::Rect(0, 0, 200, 10), 8);
  EXPECT_LT(Runs().front()->rect.top, 0); // bottom alignment moves a tall text up
  EXPECT_EQ(height, 10);
  Layout(QStringLiteral("small<font size=+2>BIG</font>"), zui::Rect(0, 0, 300, 100));
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0]->rect.bottom, runs[1]->rect.bottom);
  Layout(QStringLiteral("small<font size=+2>BIG</font><br>next"), zui::Rect(0, 0, 300, 100));
  EXPECT_EQ(Runs().back()->rect.top, Runs()[1]->rect.bottom + 1);
  // A zero bottom lays out in 5000 pixels (the label's rule) is the caller's; here centring.
  Layout(QStringLiteral("mid"), zui::Rect(0, 0, 100, 100), 0);
  EXPECT_GT(Runs().front()->rect.top, 30);
}

TEST_F(HtmlLayout, HostileMarkupStaysCheap) {
  QString hostile;
  for (int i = 0; i < 20000; ++i) hostile += QStringLiteral("<font size=+9 color=#ff00ff face=x>&amp;amp;");
  hostile += QString(100000, u'W');
  QElapsedTimer timer;
  timer.start();
  Layout(hostile, zui::Rect(0, 0, 200, 0));
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_FALSE(drawer.Runs().empty());
  for (const auto& run : drawer.Runs())
    EXPECT_LE(QFontInfo(run->font.CreateFont(nullptr)).pixelSize(), 1000);
}

TEST(HtmlRendering, GoldenImages) {
  struct Sample {
    const char* name;
    const char* markup;
    int alignment;
  };
  const Sample samples[] = {
      {"html-formats", "Text <b>fett</b>, <i>kursiv</i>, <u>unterstrichen</u><br><font color=khaki size=+2>Gro&szlig;</font> "
                       "&lt;Ende&gt;",
       0},
      {"html-links", "<a href=12>Suchvorlage speichern</a><br><a href=\"http://x\" title=\"t\">Web</a> "
                     "<a title=\"nur Titel\">Titel</a>",
       0},
      {"html-center", "<center>Mitte</center><p align=right>rechts</p>", 0},
  };
  for (const Sample& s : samples) {
    CHTMLDrawer drawer;
    const QImage image = Paint(220, 60, [&](zui::Dc& dc) {
      drawer.Layout(dc, QString::fromUtf8(s.markup), CHTMLFont(), zui::Rect(2, 2, 218, 58), s.alignment, 4);
      drawer.Draw(dc, RGB(255, 0, 0), RGB(0, 0, 255), true, true, 0);
    });
    zuitest::saveArtefact(image, QString::fromLatin1(s.name));
    EXPECT_TRUE(zuitest::matchesGolden(image, QString::fromLatin1(s.name))) << s.name;
  }
}

TEST(HtmlRendering, LinksAreColouredAndHoverChangesTheColour) {
  CHTMLDrawer drawer;
  auto draw = [&] {
    return Paint(160, 30, [&](zui::Dc& dc) {
      drawer.Draw(dc, RGB(255, 0, 0), RGB(0, 0, 255), true, true, -1);
    });
  };
  Paint(160, 30, [&](zui::Dc& dc) {
    drawer.Layout(dc, QStringLiteral("<a href=1>LINK</a> plain"), CHTMLFont(), zui::Rect(0, 0, 160, 30), 0, 4);
  });
  EXPECT_GT(controlstest::CountColour(draw(), qRgb(0, 0, 255), 60), 10);
  zui::Rect changed;
  EXPECT_TRUE(drawer.SetHoverLink(drawer.Links()[0], changed));
  EXPECT_FALSE(changed.IsRectEmpty());
  const QImage hovered = draw();
  EXPECT_GT(controlstest::CountColour(hovered, qRgb(255, 0, 0), 60), 10);
  EXPECT_EQ(controlstest::CountColour(hovered, qRgb(0, 0, 255), 60), 0);
}

} // namespace
