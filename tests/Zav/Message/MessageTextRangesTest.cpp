// The clickable parts of a shown message: marked ranges at the positions of
// the text control's document (built from the same parsed text), detected
// mail and web addresses, where a click may go, the word at a position and
// the tooltip text rules.
#include "Message/MessageDocument.h"
#include "Message/MessageLinks.h"
#include "Message/MessageTextRanges.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>

namespace {

CTripString Parsed(const char16_t* markup, bool semantic = true) {
  CTripStringFormatter formatter;
  formatter.m_bSemantic = semantic;
  CTripString text;
  text.Parse(CString(markup), &formatter);
  return text;
}

QString DocumentText(const CTripString& text, int start, int end) {
  CTripStringFormatter formatter;
  QTextDocument document;
  BuildMessageDocument(document, text, MessageDocumentStyle(formatter));
  QTextCursor cursor(&document);
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  return cursor.selectedText().replace(QChar(0x2029), u'\n');
}

TEST(MessageRanges, RangesSitWhereTheDocumentShowsTheirText) {
  // Two line breaks before the range and one inside it: the document counts each as a character.
  const CTripString text = Parsed(u"Titel\u00BFBR\u00BFBRDie \u00BFS1Wind\u00BFBRenergie\u00BFS0 und "
                                  u"\u00BFC1Klimaschutz\u00BFC0.");
  const CRangeList meta = CollectMarkedRanges(text, TRIP_SEMANTIC);
  ASSERT_EQ(meta.size(), 1u);
  EXPECT_EQ(meta[0].text, QStringLiteral("Wind energie"));
  EXPECT_EQ(DocumentText(text, meta[0].start, meta[0].end), QStringLiteral("Wind\nenergie"));
  const CRangeList keywords = CollectMarkedRanges(text, TRIP_DOTTED);
  ASSERT_EQ(keywords.size(), 1u);
  EXPECT_EQ(keywords[0].text, QStringLiteral("Klimaschutz"));
  EXPECT_EQ(DocumentText(text, keywords[0].start, keywords[0].end), QStringLiteral("Klimaschutz"));
}

TEST(MessageRanges, WithoutSemanticCodesThereAreNoTermRanges) {
  const CTripString text = Parsed(u"Die \u00BFS1Windenergie\u00BFS0 w\u00E4chst", false);
  EXPECT_TRUE(CollectMarkedRanges(text, TRIP_SEMANTIC).empty());
}

TEST(MessageRanges, AnUnclosedRangeAndAStrayCloseGiveNothing) {
  EXPECT_TRUE(CollectMarkedRanges(Parsed(u"a \u00BFH0b c"), TRIP_HIGHLIGHT).empty());
  EXPECT_TRUE(CollectMarkedRanges(Parsed(u"a \u00BFH1b c"), TRIP_HIGHLIGHT).empty());
}

TEST(MessageRanges, EntitiesOfMetaBlocksSitWhereTheDocumentShowsThem) {
  CTripStringFormatter formatter;
  formatter.m_bSemantic = true;
  CTripString text;
  text.Parse(CString(u"Eins\u00BFBRZwei <zavmeta typ=\"AGENTUR\" field=\"RE\" value=\"WI/WI-ENE\" seperator=\"/\">"
                     u"Wirtschaft/Energie</zavmeta> drei"),
             &formatter);
  ASSERT_EQ(formatter.m_Metas.size(), 1u);
  TextLink link = TextLinkFromMeta(formatter.m_Metas[0]);
  EXPECT_EQ(link.kind, QStringLiteral("AGENTUR"));
  EXPECT_EQ(link.hoverEnd, link.end);
  EXPECT_EQ(DocumentText(text, link.start, link.end), QStringLiteral("Wirtschaft/Energie"));
  // The pointer on the first part: the hover ends at its separator, the phrase names the first code.
  link.hoverEnd = LinkHoverEndAt(link, link.start + 2);
  EXPECT_EQ(link.hoverEnd, link.start + 10);
  EXPECT_EQ(link.GetSuchbegriff(false, true), QStringLiteral("RE=\"WI\""));
  link.hoverEnd = LinkHoverEndAt(link, link.end - 1);
  EXPECT_EQ(link.hoverEnd, link.end);
  EXPECT_EQ(link.GetSuchbegriff(false, false), QStringLiteral("RE=WI/WI-ENE"));
}

struct AddressCase {
  const char16_t* text;
  std::vector<CDetectedLink> links;
};

TEST(MessageRanges, MailAddressesNeedADotThatDoesNotEndTheWord) {
  const AddressCase cases[] = {
      {u"an presse@swm.example schreiben", {{3, 21, true}}},
      {u"kein Punkt: name@host hier", {}},
      {u"@start.example am Anfang", {}},
      {u"Punkt danach: name@.example", {}},
      {u"nur am Ende: name@host.", {}},
      {u"weiter vorn: name@mail.host.", {{13, 28, true}}},
      {u"(in Klammern: a.b@c.de)", {{14, 22, true}}},
      {u"Zeilen\nx@y.z\nende", {{7, 12, true}}},
      {u"zu kurz ab@c.", {}}, // the @ among the last three characters
  };
  for (const AddressCase& c : cases) {
    const QString text = QString::fromStdU16String(c.text);
    EXPECT_EQ(DetectEmailLinks(text), c.links) << text.toStdString();
  }
}

TEST(MessageRanges, WebAddressesStartAWordAndLeaveTrailingPunctuation) {
  const QString text = QStringLiteral("Siehe https://www.a.example/b. Oder www.c.example, ftp://d.example/e) "
                                      "und file:///etc/passwd sowie http: allein.");
  const std::vector<CDetectedLink> links = DetectUrlLinks(text);
  std::vector<QString> found;
  for (const CDetectedLink& link : links) found.push_back(text.mid(link.start, link.end - link.start));
  EXPECT_EQ(found, (std::vector<QString>{QStringLiteral("https://www.a.example/b"), QStringLiteral("www.c.example"),
                                         QStringLiteral("ftp://d.example/e"), QStringLiteral("file:///etc/passwd")}));
}

TEST(MessageLinks, OnlyWebAndMailSchemesAreOpened) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://www.a.example/b", "https://www.a.example/b"},
      {"http://a.example", "http://a.example"},
      {"ftp://d.example/e", "ftp://d.example/e"},
      {"www.c.example", "http://www.c.example"},
      {"presse@swm.example", "mailto:presse@swm.example"},
      {"mailto:presse@swm.example", "mailto:presse@swm.example"},
      {"file:///etc/passwd", ""},
      {"../relative/path.html", ""},
      {"/absolute/path", ""},
      {"javascript:alert(1)", ""},
      {"data:text/html,<b>x</b>", ""},
      {"telnet://host.example", ""},
      {"news:de.comp", ""},
      {"http://", ""},
      {"mailto:", ""},
  };
  for (const auto& [link, target] : cases)
    EXPECT_EQ(MessageLinkTarget(QString::fromLatin1(link)), QString::fromLatin1(target)) << link;
}

TEST(MessageRanges, TheWordAtAPositionIsItsLettersAndDigits) {
  const QString text = QStringLiteral("Die Stadtwerke (SWM) bauen 2027.");
  EXPECT_EQ(WordAt(text, 6), QStringLiteral("Stadtwerke"));
  EXPECT_EQ(WordAt(text, 17), QStringLiteral("SWM"));
  EXPECT_EQ(WordAt(text, 30), QStringLiteral("2027"));
  EXPECT_EQ(WordAt(text, 15), QString());
  EXPECT_EQ(WordAt(text, 99), QString());
}

TEST(MessageRanges, AnAmpersandOfAnEntityStaysOneAmpersandInItsTooltip) {
  const QString source = EntityTooltipSource(QStringLiteral("Rhein & Ruhr"));
  EXPECT_EQ(source, QStringLiteral("Rhein &&& Ruhr"));
  EXPECT_EQ(TooltipDisplayText(QStringLiteral("Info '") + source + u'\''), QStringLiteral("Info 'Rhein & Ruhr'"));
  EXPECT_EQ(TooltipDisplayText(QStringLiteral("&Datei && mehr")), QStringLiteral("Datei & mehr"));
}

} // namespace
