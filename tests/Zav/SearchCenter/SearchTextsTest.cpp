// The texts the search center makes of a search: the description above the
// results (cut terms, source counts and titles, every value escaped), the
// titles with their period, the brackets around a term, and what a display
// request gives the search (its template's name, dates and sources).
#include "Controls/html/HTMLDrawer.h"
#include "FrameManager/TextLink.h"
#include "SearchCenter/SearchBrackets.h"
#include "SearchCenter/SearchDescription.h"
#include "SearchCenter/SearchTitle.h"
#include "app/instance/DisplaySearchRequest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

// Fixed inputs are turned into the search texts and compared with the exact German strings, with
// no server and no state carried from one test to the next. Facts supplies a complete description
// record, with a search, a template, and a period from 3 May to 12 November 2024. A test then
// changes only the fields its case is about before building the HTML. Absolute does the same for
// one end of a title's period. The last tests fill a display request and a text link directly and
// read back the values derived from them.
SearchDescriptionFacts Facts(const QString& term, std::vector<QString> names) {
  SearchDescriptionFacts facts;
  facts.hasSearch = facts.hasTemplate = true;
  facts.term = term;
  facts.from = {3, 5, 2024};
  facts.to = {12, 11, 2024};
  // The count has to be read before the next line moves the names away. Tests that need count and
  // names to differ overwrite templateSources afterwards.
  facts.templateSources = static_cast<long>(names.size());
  facts.sourceNames = std::move(names);
  return facts;
}

TEST(SearchDescription, TermsSourcesAndDatesAsTheirLinksShowThem) {
  // These two lengths sit on either side of the cut. 33 characters are shown whole, while 34
  // become the first 30 plus "...", which is 33 again. An empty term keeps an empty title and
  // shows string 316 as its link text.
  const QString term33 = QString(33, u'a');
  const QString term34 = QStringLiteral("b") + QString(33, u'a');
  const struct {
    QString term;
    QString shown;
  } terms[] = {{term33, term33}, {term34, term34.left(30) + QStringLiteral("...")}, {QString(), zui::loadString(316)}};
  for (const auto& t : terms) {
    const QString html = BuildSearchDescription(Facts(t.term, {QStringLiteral("dpa")}));
    // The full term is the link's title, the shown term its text.
    EXPECT_TRUE(html.contains(QStringLiteral("TITLE=\"%1\">%2</A>").arg(t.term, t.shown))) << html.toStdString();
  }
  const QString html = BuildSearchDescription(Facts(QStringLiteral("Bahn"), {QStringLiteral("dpa")}));
  EXPECT_TRUE(html.startsWith(QStringLiteral("<A HREF=11>Suchvorlage speichern"))) << html.toStdString();
  // Single-digit days and months are padded with a blank, not a zero, so 3 May reads " 3. 5.2024"
  // with the blank inside the link. The end date below has two digits in both places and needs no
  // padding.
  EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=1 TITLE=\"SearchCenter komplett öffnen und zur Einstellung der "
                                           "Von-Zeit wechseln\"> 3. 5.2024</A>")));
  EXPECT_TRUE(html.contains(QStringLiteral(">12.11.2024</A>")));
  EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=3 TITLE=\"dpa\">dpa</A>")));
}

// A search without a period (the server sent none, so its days are 0) is
// described without one, in every language of the table; one end missing
// is as good as none.
TEST(SearchDescription, ASearchWithoutAPeriodLeavesThePeriodOut) {
  // The second and third rows have one real end each. They make sure that a single missing end
  // drops the whole period and does not leave half of it in the text.
  const struct {
    SearchDay from, to;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{3, 5, 2024}, {0, 0, 0}}, {{0, 0, 0}, {12, 11, 2024}}};
  for (const auto& c : cases) {
    SearchDescriptionFacts facts = Facts(QStringLiteral("Windenergie"), {QStringLiteral("dpa")});
    facts.from = c.from;
    facts.to = c.to;
    const QString html = BuildSearchDescription(facts);
    // The whole text is compared, not a part of it, so a leftover preposition, an empty date link
    // or a stray blank from the omitted period would fail here.
    EXPECT_EQ(html, QStringLiteral("<A HREF=11>Suchvorlage speichern      </A>    Derzeitige Sucheinstellung: "
                                   "<B><A HREF=0 TITLE=\"Windenergie\">Windenergie</A></B>, in "
                                   "<A HREF=3 TITLE=\"dpa\">dpa</A>"))
        << html.toStdString();
  }
}

TEST(SearchDescription, SourceCountsAndTheListOfTheirNames) {
  std::vector<QString> many;
  // 201 names is one more than the title can list. Facts gets its own copy of the vector, so
  // shortening it further down does not affect the record.
  for (int i = 1; i <= 201; ++i) many.push_back(QStringLiteral("Q%1").arg(i));
  SearchDescriptionFacts facts = Facts(QStringLiteral("x"), many);
  EXPECT_EQ(DescriptionSourceText(facts), QStringLiteral("201 Quellen"));
  // 199 names, then "..." at the 200th place of a longer list.
  const QString title = DescriptionSourceTitle(many);
  EXPECT_TRUE(title.endsWith(QStringLiteral("Q198, Q199, ..."))) << title.toStdString();
  // 199 names have 198 commas between them, and one more stands before the "...".
  EXPECT_EQ(title.count(u','), 199);
  // Exactly 200 names still fit. The 200th place holds Q200 itself, because nothing is left over
  // for the "..." to stand for.
  many.resize(200);
  EXPECT_TRUE(DescriptionSourceTitle(many).endsWith(QStringLiteral("Q199, Q200")));

  // One source by name; one that could not be read as "1 Quelle"; none as "0 Quellen".
  EXPECT_EQ(DescriptionSourceText(Facts(QStringLiteral("x"), {QStringLiteral("dpa")})), QStringLiteral("dpa"));
  // templateSources is the template's own count and sourceNames the names that could be read. With
  // no names the text falls back to the count, singular for 1 and plural for 0.
  facts = Facts(QStringLiteral("x"), {});
  facts.templateSources = 1;
  EXPECT_EQ(DescriptionSourceText(facts), QStringLiteral("1 Quelle"));
  facts.templateSources = 0;
  EXPECT_EQ(DescriptionSourceText(facts), QStringLiteral("0 Quellen"));
  // In the dates mode only the event sources count.
  facts = Facts(QStringLiteral("x"), {QStringLiteral("Termine Inland")});
  // The count of 3 disagrees with the single name on purpose. In the dates mode the text must
  // follow the name list, so the one name appears and not a number.
  facts.templateSources = 3;
  facts.datesMode = true;
  EXPECT_EQ(DescriptionSourceText(facts), QStringLiteral("Termine Inland"));
}

TEST(SearchDescription, EveryValueIsEscapedAndCutBeforeItsEscape) {
  // A term with a quote and an ampersand cannot end the title or start an entity.
  const QString term = QStringLiteral("\"A&B\" <C>");
  const QString html = BuildSearchDescription(Facts(term, {QStringLiteral("Dow \"Jones\" & Co")}));
  EXPECT_TRUE(html.contains(QStringLiteral("TITLE=\"&quot;A&amp;B&quot; &lt;C&gt;\">&quot;A&amp;B&quot; &lt;C&gt;</A>")))
      << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("TITLE=\"Dow &quot;Jones&quot; &amp; Co\">Dow &quot;Jones&quot; &amp; Co</A>")));
  // The raw term directly after a quote would mean that it had reached the TITLE attribute
  // unescaped and ended it at its own first quote.
  EXPECT_FALSE(html.contains(QStringLiteral("\"") + term));
  // And the label shows them as typed.
  EXPECT_EQ(html::ReplaceEntities(EscapeForLabel(term)), term);
  // Cut at 30 characters before escaping: the "&" at the cut stays whole.
  const QString longTerm = QString(29, u'x') + QStringLiteral("&bcdef") + QString(10, u'y');
  // The "&" is the 30th character, the last one kept. Escaping first would turn it into "&amp;",
  // and a cut at 30 would then leave a bare "&" of the entity.
  EXPECT_EQ(DescriptionTermShown(longTerm), QString(29, u'x') + QStringLiteral("&amp;..."));
  // A pending request's template name stands instead, escaped too.
  SearchDescriptionFacts automatic;
  // hasTemplate stays unset here, so the automatic text needs only the request's name. The empty
  // record below, without even a search, gives an empty text.
  automatic.hasSearch = automatic.automatic = true;
  automatic.automaticName = QStringLiteral("Börse & <Co>");
  EXPECT_EQ(BuildSearchDescription(automatic), QStringLiteral("Automatische Suche zu: Börse &amp; &lt;Co&gt;"));
  EXPECT_TRUE(BuildSearchDescription(SearchDescriptionFacts{}).isEmpty());
}

// Arguments run day, month, year, as in the German dates expected below. All are plain ints, so
// the compiler will not notice a swapped pair. Setting exists matters because a default
// TitleTime{} serves as the missing end in these tests.
TitleTime Absolute(int day, int month, int year, int hour, int minute) {
  TitleTime t;
  t.exists = true;
  t.day = day, t.month = month, t.year = year, t.hour = hour, t.minute = minute;
  return t;
}

TEST(SearchTitle, ThePeriodAndTheNameOfTheSearch) {
  // This end is a keyword, yet it still carries a day and a time. At 14:12 on the day the period
  // starts, the title is expected to name just the day, whereas an absolute end at 12:00 brings
  // the times in.
  TitleTime zulet = Absolute(3, 5, 2024, 14, 12);
  zulet.absolute = false;
  zulet.keyword = QStringLiteral("ZULET");
  // Times are left out when they add nothing. Midnight to 23:59 is one whole day ("am"), and
  // midnight to midnight of another day is a range of dates. A start at 09:07 puts the time on
  // both ends, even on 23:59. A missing end gives no period text.
  const struct {
    TitleTime from, to;
    const char* text;
  } cases[] = {
      {Absolute(3, 5, 2024, 0, 0), zulet, "am 03.05.2024"},
      {Absolute(3, 5, 2024, 0, 0), Absolute(3, 5, 2024, 23, 59), "am 03.05.2024"},
      {Absolute(3, 5, 2024, 0, 0), Absolute(5, 5, 2024, 0, 0), "von 03.05.2024 bis 05.05.2024"},
      {Absolute(3, 5, 2024, 9, 7), Absolute(3, 5, 2024, 23, 59), "von 03.05.2024, 09:07 bis 03.05.2024, 23:59"},
      {Absolute(3, 5, 2024, 0, 0), Absolute(3, 5, 2024, 12, 0), "von 03.05.2024, 00:00 bis 03.05.2024, 12:00"},
      {Absolute(3, 5, 2024, 0, 0), TitleTime{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchTimeText(c.from, c.to), QString::fromUtf8(c.text)) << c.text;
  const TitleTime from = Absolute(3, 5, 2024, 0, 0);
  EXPECT_EQ(SearchTitleWithTime({}, QStringLiteral("Bahn"), nullptr, from, zulet),
            QStringLiteral("Suche nach \"Bahn\" am 03.05.2024"));
  // "kein Suchbegriff" stands in only when there are neither a term nor sources. With sources
  // alone the title becomes "Suche in ...", as checked below.
  EXPECT_EQ(SearchTitleWithTime({}, {}, nullptr, from, zulet), QStringLiteral("Suche nach \"kein Suchbegriff\" am 03.05.2024"));
  // A name given as the first argument is the entire title, and the term does not appear in it.
  EXPECT_EQ(SearchTitleWithTime(QStringLiteral("Börse"), QStringLiteral("Bahn"), nullptr, from, TitleTime{}),
            QStringLiteral("Börse"));
  const QString sources = QStringLiteral("dpa, AFP, Reuters, AP, SID, KNA, epd");
  // The source list is cut to its first 25 characters with no dots added, even in the middle of a
  // name, so "SID" ends as "SI".
  EXPECT_EQ(SearchTitleWithTime({}, {}, &sources, TitleTime{}, TitleTime{}), QStringLiteral("Suche in dpa, AFP, Reuters, AP, SI"));
  EXPECT_EQ(SearchTitleWithTime({}, QStringLiteral("x"), &sources, TitleTime{}, TitleTime{}),
            QStringLiteral("Suche nach \"x\" in dpa, AFP, Reuters, AP, SI"));
}

TEST(SearchBrackets, OneGroupAroundTheTermUnlessItIsOne) {
  // Looking at the first and last character is not enough. "(Bahn ODER Zug) UND (Streik)" begins
  // and ends with a bracket, but its first group closes early, so it needs an outer pair. Terms
  // with unbalanced brackets and the empty term come back unchanged.
  const struct {
    const char* term;
    const char* result;
  } cases[] = {{"Bahn", "(Bahn)"},
               {"(Bahn ODER Zug) UND (Streik)", "((Bahn ODER Zug) UND (Streik))"},
               {"(Bahn ODER Zug)", "(Bahn ODER Zug)"},
               {")Bahn(", ")Bahn("},
               {"(Bahn", "(Bahn"},
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(EncloseInBrackets(QString::fromUtf8(c.term)), QString::fromUtf8(c.result)) << c.term;
}

TEST(DisplayRequestFields, TemplateNameDatesAndSources) {
  CDisplaySearchRequest request;
  // The name is cut at its last underscore, so "a_b_c" gives "a_b". A leading underscore does not
  // count as a cut, since "_x" would otherwise be shown as nothing.
  const struct {
    const char16_t* name;
    const char16_t* shown;
  } names[] = {{u"Inland_7", u"Inland"}, {u"_x", u"_x"}, {u"a_b_c", u"a_b"}, {u"Inland", u"Inland"}};
  for (const auto& n : names) {
    request.Set(CDisplaySearchRequest::Suchvorlage, CString(n.name));
    EXPECT_EQ(request.GetSuchvorlageDisplayName(), CString(n.shown));
  }
  // The time is taken only when hour and minute are both there, so the ten digits "2024050309"
  // give 00:00 and not 09:00. Seconds are dropped. A part that is not a number becomes 0 while the
  // others keep their values.
  const struct {
    const char16_t* text;
    int year, month, day, hour, minute;
  } dates[] = {{u"20240503", 2024, 5, 3, 0, 0},
               {u"2024050309", 2024, 5, 3, 0, 0},
               {u"202405030907", 2024, 5, 3, 9, 7},
               {u"20240503090712", 2024, 5, 3, 9, 7},
               {u"2024xx03", 2024, 0, 3, 0, 0}};
  for (const auto& d : dates) {
    // Starting at -1, a value no row expects, exposes an output that SplitDateTime leaves unset.
    int year = -1, month = -1, day = -1, hour = -1, minute = -1;
    CDisplaySearchRequest::SplitDateTime(CString(d.text), year, month, day, hour, minute);
    EXPECT_EQ(std::vector<int>({year, month, day, hour, minute}), std::vector<int>({d.year, d.month, d.day, d.hour, d.minute}));
  }
  // Splitting at the commas gives four pieces. Each is trimmed, the empty third one is dropped,
  // and the order is kept.
  request.Set(CDisplaySearchRequest::Quelle, CString(u" dpa,AFP  ,,REU "));
  EXPECT_EQ(request.GetQuellenList(), std::vector<CString>({CString(u"dpa"), CString(u"AFP"), CString(u"REU")}));
}

TEST(TextLinkTerms, ThePathDownToThePartUnderThePointer) {
  TextLink link;
  link.text = QStringLiteral("Alpha/Beta/Gamma");
  // Positions count from the surrounding text, not from the link. The 16 characters of the text
  // run from 100 to 116.
  link.start = 100;
  link.end = 116;
  link.fieldName = QStringLiteral("RE");
  link.value = QStringLiteral("A1/B2/C3");
  link.separator = QStringLiteral("/");
  // hoverEnd marks where the part under the pointer ends. At 110 the first 10 characters,
  // "Alpha/Beta", are visible, and these two parts select the first two parts of the value,
  // "A1/B2".
  const struct {
    int hoverEnd;
    const char* visible;
    const char* plain;
    const char* quoted;
  } cases[] = {{105, "Alpha", "RE=A1", "RE=\"A1\""},
               {110, "Alpha/Beta", "RE=A1/B2", "RE=\"A1/B2\""},
               {116, "Alpha/Beta/Gamma", "RE=A1/B2/C3", "RE=\"A1/B2/C3\""}};
  for (const auto& c : cases) {
    link.hoverEnd = c.hoverEnd;
    EXPECT_EQ(link.GetVisibleText(), QString::fromUtf8(c.visible));
    EXPECT_EQ(link.GetSuchbegriff(false, false), QString::fromUtf8(c.plain)) << c.visible;
    EXPECT_EQ(link.GetSuchbegriff(false, true), QString::fromUtf8(c.quoted)) << c.visible;
  }
  // The search syntax blanked out, one blank a character; no field: the value alone.
  TextLink plain;
  plain.value = plain.text = QStringLiteral("S&P (500)");
  plain.end = plain.hoverEnd = static_cast<int>(plain.text.size());
  // "&" and both brackets each turn into one blank, so the length stays 9. The second flag asks
  // for quotes, but without a field name none are added.
  EXPECT_EQ(plain.GetSuchbegriff(true, true), QStringLiteral("S P  500 "));
  EXPECT_EQ(plain.GetSuchbegriff(false, true), QStringLiteral("S&P (500)"));
}

} // namespace
