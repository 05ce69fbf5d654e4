// RTF and HTML of one message with every markup kind, text beyond ASCII and
// hostile text, compared with golden documents and read back; the HTML link
// rules and the template's content marker.
#include "Output/RtfReader.h"
#include "Output/TripStringFormatterHTML.h"
#include "Output/TripStringFormatterRTF.h"
#include "OutputTestSupport.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Every style code, line breaks, a meta block, German and other scripts,
// and text that tries to become markup in each output.
constexpr char16_t kMessage[] =
    u"¿F1Wahlen in Österreich¿F0¿BR¿BR"
    u"Ein ¿K1Kursiv¿K0, ¿U1Unterstrichen¿U0, ¿I1Invers¿I0, ¿V1Groß¿V0 und ¿H1Treffer¿H0 Text.¿BR"
    u"¿T1fest  gesetzt¿T0 ¿S1Begriff¿S0 ¿C1punktiert¿C0 <zavmeta field=\"Ort\">Wien</zavmeta>¿BR"
    u"Preis 5 € – Zürich, 東京, emoji 😀.¿BR¿BR"
    u"Feind: <script>alert(1)</script> \"><img src=x onerror=alert(2)> {\\rtf1 \\par} %%INHALT%% & mehr";

// Sets the semantic flag before parsing, because the formatter takes part in the parse. The RTF
// test parses with one formatter and renders with another, while the HTML test uses the same one
// for both.
CTripString Parse(CTripStringFormatter& formatter) {
  formatter.m_bSemantic = true;
  CTripString text;
  text.Parse(kMessage, &formatter);
  return text;
}

// Pins the four colours to constants so that the rendered document compares equal to a stored
// golden whatever colours the formatter starts with. It has to run before the header and body are
// written.
void FixColours(CTripStringFormatter& formatter) {
  formatter.m_clrText = RGB(0, 0, 0);
  formatter.m_clrBack = RGB(255, 255, 255);
  formatter.m_clrHighlight = RGB(255, 255, 0);
  formatter.m_clrHighlightText = RGB(0, 0, 128);
}

// Narrows the RTF to bytes, one per UTF-16 unit. A character such as ö (0xF6) must already have
// been written as an RTF escape, otherwise the check below reports it.
std::string Ascii(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a string.
    EXPECT_LT(c, 0x80) << "RTF must be ASCII";
    bytes += static_cast<char>(c);
  }
  return bytes;
}

// Builds a complete document from the three parts the formatter writes separately. The font scope
// is declared before the formatter, so the cache that m_pResourceCache points to is destroyed
// after it.
std::u16string RtfDocumentOf(const CTripString& text, const std::vector<CString>* attachments, int flags) {
  outtest::FixedFontScope fonts;
  CTripStringFormatterRTF rtf;
  rtf.m_pResourceCache = &fonts.fonts;
  FixColours(rtf);
  std::u16string header, body, end;
  rtf.GetRtfHeader(header);
  rtf.GetRtfBody(body, text, attachments, flags, kTripFontProportional, u"BM1");
  CTripStringFormatterRTF::GetRtfEnd(end);
  // The body names fonts and colours by number (\f0, \cf2), and these are positions in tables of
  // the header, so the parts are useful only together and in this order.
  return header + body + end;
}

TEST(FormatterOutputTest, RtfOfEveryMarkupKindMatchesItsGoldenAndReadsBack) {
  CTripStringFormatterRTF parser;
  const CTripString text = Parse(parser);
  const std::vector<CString> attachments = {u"/tmp/a/Bild - Wien.jpg", u"/tmp/a/Ton.mp3"};
  const std::string rtf = Ascii(RtfDocumentOf(text, &attachments, RTF_PARAGRAPHS | RTF_FINAL_PAR));
  // A mismatch here does not end the test, so the read-back below still shows whether the changed
  // output means the same.
  EXPECT_TRUE(outtest::MatchesGoldenText(rtf, QStringLiteral("message.rtf")));

  const RtfDocument doc = ReadRtf(rtf);
  // Fatal, because the paragraphs and runs checked below mean little if the reader did not reach
  // the end of the document.
  ASSERT_TRUE(doc.complete);
  EXPECT_EQ(doc.fonts.size(), 8u);
  EXPECT_EQ(doc.colours.size(), 6u);
  std::vector<std::u16string> paragraphs;
  // The double line breaks of the message may leave empty paragraphs. They are dropped, so the
  // indices below count paragraphs with text.
  for (const std::u16string& p : doc.ParagraphTexts())
    if (!p.empty()) paragraphs.push_back(p);
  ASSERT_GE(paragraphs.size(), 6u);
  EXPECT_EQ(paragraphs[0], u"Wahlen in Österreich");
  EXPECT_EQ(paragraphs[1], u"Ein Kursiv, Unterstrichen, Invers, Groß und Treffer Text.");
  // The two spaces inside the fixed-pitch piece survive, and of the meta block only its value is
  // shown, not the tag or its field name.
  EXPECT_EQ(paragraphs[2], u"fest  gesetzt Begriff punktiert Wien");
  EXPECT_EQ(paragraphs[3], u"Preis 5 € – Zürich, 東京, emoji 😀.");
  // Braces and backslashes of the message are text, not RTF.
  EXPECT_EQ(paragraphs[4], u"Feind: <script>alert(1)</script> \"><img src=x onerror=alert(2)> {\\rtf1 \\par} "
                           u"%%INHALT%% & mehr");
  EXPECT_EQ(paragraphs[5], u"Gespeicherte Anhänge:");
  EXPECT_EQ(paragraphs[6], u"Bild - Wien.jpg");

  // The styles arrive on the right runs.
  auto runOf = [&](std::u16string_view piece) -> const RtfRun* {
    // A run matches only by its whole text. If italics spread to the comma after "Kursiv", the run
    // would read "Kursiv," and would not be found, so a hit also proves where the style starts and
    // ends.
    for (const RtfBlock& b : doc.blocks)
      for (const RtfRun& r : b.paragraph.runs)
        if (r.text == piece) return &r;
    return nullptr;
  };
  ASSERT_NE(runOf(u"Wahlen in Österreich"), nullptr);
  EXPECT_TRUE(runOf(u"Wahlen in Österreich")->bold);
  EXPECT_TRUE(runOf(u"Kursiv")->italic);
  EXPECT_TRUE(runOf(u"Unterstrichen")->underline);
  // RTF counts font sizes in half points: normal text is \fs20, which is 10 points, so doubled
  // text is 40, or 20 points.
  EXPECT_EQ(runOf(u"Groß")->halfPoints, 40) << "large doubles the size";
  // The number is a position in the colour table, the same one that \highlight3 names in the body
  // test below.
  EXPECT_EQ(runOf(u"Treffer")->highlight, 3);
  EXPECT_EQ(runOf(u"fest  gesetzt")->font, 1) << "fixed pitch is the second font";
  EXPECT_TRUE(runOf(u"punktiert")->dotted);
  EXPECT_TRUE(runOf(u"Wien")->underline) << "a meta value";
  // The link is the bare file name without the folder /tmp/a, so it does not depend on where the
  // attachment lay when the document was made.
  EXPECT_EQ(runOf(u"Bild - Wien.jpg")->link, u"Bild - Wien.jpg");
  bool bookmarked = false;
  // Looks through every block, since the test does not fix which paragraph carries the name passed
  // to GetRtfBody.
  for (const RtfBlock& b : doc.blocks)
    for (const std::u16string& name : b.paragraph.bookmarks) bookmarked = bookmarked || name == u"BM1";
  EXPECT_TRUE(bookmarked);
}

TEST(FormatterOutputTest, RtfBodyRulesOfBreaksHighlightsAndRows) {
  outtest::FixedFontScope fonts;
  CTripStringFormatterRTF rtf;
  std::u16string header;
  // The header text is not checked here. The call keeps the order of a real document, with the
  // header written before any body.
  rtf.GetRtfHeader(header);
  // Renders one piece of markup without attachments or a bookmark name. The same formatter serves
  // all calls, so every body has to state its font, size and colour anew and may not lean on the
  // one before.
  auto body = [&](const char16_t* markup, int flags) {
    CTripString text;
    text.Parse(markup, &rtf);
    std::u16string out;
    rtf.GetRtfBody(out, text, nullptr, flags, kTripFontProportional, CString());
    return out;
  };
  EXPECT_EQ(body(u"ab", 0), u"\\plain\\f0\\fs20\\cf2 ab");
  // \plain clears the character formatting, so each run spells out its attributes in full. That is
  // how the fixed font ends at "c".
  EXPECT_NE(body(u"a¿T1b¿T0c", 0).find(u"\\plain\\f1\\fs20\\cf2 b\\plain\\f0"), std::u16string::npos);
  EXPECT_NE(body(u"x¿H1t¿H0", 0).find(u"\\highlight3\\cf4 t"), std::u16string::npos);
  EXPECT_NE(body(u"x¿H1t¿H0", RTF_NO_HIGHLIGHT).find(u"\\cf2 t"), std::u16string::npos);
  EXPECT_NE(body(u"x¿H1t¿H0", RTF_BOLD_HIGHLIGHT).find(u"\\b\\highlight3\\cf4 t"), std::u16string::npos);
  // A single break does not end the paragraph. It becomes a space and the next piece starts a new
  // run.
  EXPECT_EQ(body(u"a¿BRb", 0), u"\\plain\\f0\\fs20\\cf2 a \\plain\\f0\\fs20\\cf2 b");
  const std::u16string twoBreaks = body(u"a¿BR¿BRb", 0);
  // The first and last find agree when the code does not occur a second time, so two breaks must
  // not give two paragraph ends.
  EXPECT_EQ(twoBreaks.find(u"\\par\\pard"), twoBreaks.rfind(u"\\par\\pard")) << "one paragraph end";
  EXPECT_EQ(body(u"¿BRa", RTF_PARAGRAPHS).find(u"\\par"), std::u16string::npos) << "no leading paragraph";
  EXPECT_NE(body(u"a", RTF_PAGE_BREAK | RTF_SEPARATOR).find(u"\\page"), std::u16string::npos);
  // With both flags set the page break wins and the separator line is left out.
  EXPECT_EQ(body(u"a", RTF_PAGE_BREAK | RTF_SEPARATOR).find(u"___"), std::u16string::npos);

  // The numbers are right edges measured from the start of the row, not widths: they go out
  // unchanged as \cellx1000 and \cellx5000, where widths would have put the second edge at 6000.
  std::vector<TripColumn> columns = {{u"Datum", 1000}, {u"Titel", 5000}};
  TripCells cells(2);
  cells[0].Parse(u"1/2/3", nullptr);
  cells[1].Parse(u"Titel", nullptr);
  std::u16string row;
  rtf.GetRtfTableRow(row, cells, columns, 0, false);
  // \- is RTF's optional hyphen. After each slash it lets a date wrap in a narrow column, and it
  // leaves no character behind when the row is read back.
  EXPECT_NE(row.find(u"1/\\-2/\\-3"), std::u16string::npos);
  EXPECT_TRUE(row.starts_with(u"\\trowd\\trgaph30\\trautofit1 \\cellx1000\\cellx5000"));
  EXPECT_TRUE(row.ends_with(u"\\row"));
  // A row alone is not a document, so it is wrapped in an RTF group before it is read.
  const RtfDocument read = ReadRtf("{\\rtf1 " + Ascii(row) + "}");
  ASSERT_EQ(read.blocks.size(), 1u);
  ASSERT_EQ(read.blocks[0].cells.size(), 2u);
  EXPECT_EQ(read.blocks[0].cells[0][0].Text(), u"1/2/3 ");
  EXPECT_EQ(read.blocks[0].cellEdges, (std::vector<int>{1000, 5000}));
}

TEST(FormatterOutputTest, HtmlOfEveryMarkupKindMatchesItsGoldenAndCarriesNoForeignMarkup) {
  CTripStringFormatterHTML html;
  const CTripString text = Parse(html);
  std::u16string fragment;
  html.GetHtmlBody(fragment, text, true, true);
  EXPECT_TRUE(outtest::MatchesGoldenText(CString(fragment).ToUtf8(), QStringLiteral("message.html")));
  // Nothing of the message became a tag or an attribute.
  for (std::u16string_view bad : {u"<script", u"<img"})
    EXPECT_EQ(fragment.find(bad), std::u16string::npos) << CString(bad).ToUtf8();
  EXPECT_NE(fragment.find(u"&lt;script&gt;"), std::u16string::npos);
  // The quote has to be escaped as well as the angle brackets, since a raw quote could end an
  // attribute value.
  EXPECT_NE(fragment.find(u"&quot;&gt;&lt;img src=x onerror=alert(2)&gt;"), std::u16string::npos);

  // The marker is filled once, in one pass: the one in the text stays text.
  const std::u16string page = FillHtmlTemplate(u"<html><body>%%INHALT%%<p>%%INHALT%%</p></body></html>",
                                               u"%%INHALT%%", fragment);
  // Only the template's first marker is directly followed by a <p>. The message's own marker is
  // followed by "& mehr", so this search tells the two apart.
  EXPECT_EQ(page.find(u"%%INHALT%%<p>"), std::u16string::npos);
  EXPECT_EQ(page.substr(0, 12), u"<html><body>");
  EXPECT_NE(page.find(u"&amp; mehr<p>%%INHALT%%</p>"), std::u16string::npos);
}

TEST(FormatterOutputTest, HtmlTagsLinksAndMailAddresses) {
  struct Case {
    const char16_t* markup;
    std::u16string html;
  } cases[] = {
      {u"a¿F1b¿F0", u"a<b>b</b>"},
      {u"¿F1a¿F0¿K1b", u"<b>a</b><i>b"},
      {u"a¿BR¿BRb", u"a<br/><br/>b"},
      {u"x ¿H1t¿H0", u"x <b><span class=\"searchHighlight\">t</span></b>"},
      {u"¿K1a¿K0¿F1b", u"<i>a</i><b>b"},
      {u"Siehe www.zav.de.", u"Siehe <a href=\"http://www.zav.de\" target=\"_blank\">www.zav.de</a>."},
      {u"HTTPS://Zav.DE/X ok", u"<a href=\"HTTPS://Zav.DE/X\" target=\"_blank\">HTTPS://Zav.DE/X</a> ok"},
      {u"https://a.de/b", u"<a href=\"https://a.de/b\" target=\"_blank\">https://a.de/b</a>"},
      {u"1 < 2 & 3", u"1 &lt; 2 &amp; 3"},
      {u"an info@zav.de bitte", u"an <a href=\"mailto:info@zav.de\">info@zav.de</a> bitte"},
      {u"a@b@c.de", u"a@b@c.de"},
      // An address cannot carry a quote into its link.
      {u"http://a.de/\"onmouseover=x", u"<a href=\"http://a.de/&quot;onmouseover=x\" target=\"_blank\">"
                                       u"http://a.de/&quot;onmouseover=x</a>"},
  };
  // One formatter serves all cases, so state must not carry over: "¿F1a¿F0¿K1b" ends with italics
  // still on, yet the next case must begin without a tag.
  CTripStringFormatterHTML html;
  for (const Case& c : cases) {
    CTripString text;
    text.Parse(c.markup, &html);
    std::u16string out;
    // The first switch is on just for the highlight case. The string_view makes this a comparison
    // of characters instead of pointers.
    html.GetHtmlBody(out, text, c.markup == std::u16string_view(u"x ¿H1t¿H0"), true);
    EXPECT_EQ(CString(out).ToUtf8(), CString(c.html).ToUtf8()) << CString(c.markup).ToUtf8();
  }
}

} // namespace

namespace {

TEST(FormatterOutputTest, BrokenRtfReadsWhatItCanAndNeverFails) {
  // One group per brace: a reader that recursed for each would need 200000 nested calls and could
  // exhaust the stack.
  const std::string deep(200000, '{');
  // Groups that never close, escapes cut off in the middle, numbers beyond the integer range and
  // table codes without a table. The last entry passes its length because it starts with a NUL,
  // which would otherwise end the string at once.
  const std::string cases[] = {
      "",
      "}}}}",
      "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x",
      "{\\rtf1 a\\u",
      "{\\rtf1 a\\'",
      "{\\rtf1 \\fs99999999999999999999 b\\uc2147483647\\u-99999999999 c}",
      "{\\rtf1 \\cell\\cell\\row\\row\\intbl x\\cell}",
      deep + "text",
      std::string("\0\xff\x80{\\rtf1 \\\\\\{\\}}", 16),
  };
  // There is no expected text for these. The loop passes when both reading and collecting the
  // paragraphs return.
  for (const std::string& rtf : cases) {
    const RtfDocument doc = ReadRtf(rtf);
    (void)doc.ParagraphTexts();
  }
  EXPECT_EQ(ReadRtf(deep + "text").ParagraphTexts(), std::vector<std::u16string>{u"text"});
  // Input whose group never closes still gives a document, but one marked as incomplete.
  EXPECT_FALSE(ReadRtf("{\\rtf1 x").complete);
}

} // namespace
