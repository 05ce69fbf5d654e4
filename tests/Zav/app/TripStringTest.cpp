// The message-text markup: codes and meta blocks out of the text, marks in
// their places, and the plain text the marks give under each flag.
#include "Output/TripStringFormatter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CTripString Parsed(const char16_t* text, bool semantic = false) {
  CTripStringFormatter formatter;
  formatter.m_bSemantic = semantic;
  CTripString parsed;
  parsed.Parse(text, &formatter);
  return parsed;
}

std::string Utf8(const CString& text) { return text.ToUtf8(); }

TEST(TripStringTest, PlainTextOfLineMarksUnderEachFlag) {
  const std::u16string rule(67, u'_');
  struct Case {
    const char16_t* markup;
    int flags;
    std::u16string plain;
  } cases[] = {
      {u"Ein¿BRText", 0, u"Ein Text"},
      {u"Ein¿BRText", TRIP_PLAIN_ALL_BREAKS, u"Ein\r\nText"},
      {u"Ein¿BRText", TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF, u"Ein\nText"},
      {u"Ein¿BRText", TRIP_PLAIN_LF, u"Ein Text"},
      {u"a¿BR¿BRb", 0, u"a\r\nb"},
      {u"a¿BR¿BR¿BRb", TRIP_PLAIN_LF, u"a\nb"},
      {u"a¿BR¿BRb", TRIP_PLAIN_ALL_BREAKS, u"a\r\n\r\nb"},
      {u"a¿BR¿BRb", TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF, u"a\n\nb"},
      // The separator keeps CR LF whatever the line ends are.
      {u"x", TRIP_PLAIN_SEPARATOR, u"x\r\n" + rule + u"\r\n"},
      {u"x¿BR¿BRy", TRIP_PLAIN_SEPARATOR | TRIP_PLAIN_LF, u"x\ny\r\n" + rule + u"\r\n"},
      // Styles never reach the plain text; a mark at the end still counts.
      {u"¿F1Titel¿F0¿BR¿BRText¿H1Treffer¿H0", TRIP_PLAIN_LF, u"Titel\nTextTreffer"},
      {u"Ende¿BR¿BR¿BRx", TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF, u"Ende\n\n\nx"},
      // Tabs are blanks, the ends are trimmed before parsing.
      {u"\t a\tb \r\n", 0, u"a b"},
      {u"  \r\n ", 0, u""},
      {u"", TRIP_PLAIN_ALL_BREAKS, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(Parsed(c.markup).ToPlainText(c.flags)), Utf8(CString(c.plain)))
        << Utf8(c.markup) << " flags " << c.flags;
}

TEST(TripStringTest, CodesBecomeMarksOrVanish) {
  struct Case {
    const char16_t* markup;
    const char16_t* text;
    TripMarks marks;
  } cases[] = {
      {u"Ein¿BRText", u"EinText", {{3, 0, 0, 1}}},
      {u"a¿BR¿BRb", u"ab", {{1, 0, 0, 2}}},
      {u"a¿F1b¿F0c", u"abc", {{1, TRIP_BOLD, 0, 0}, {2, 0, TRIP_BOLD, 0}}},
      // Contradicting codes at one place stay apart, in order: bold is on afterwards.
      {u"a¿F0¿F1b", u"ab", {{1, 0, TRIP_BOLD, 0}, {1, TRIP_BOLD, 0, 0}}},
      {u"a¿F1¿K1¿BRb", u"ab", {{1, TRIP_BOLD | TRIP_ITALIC, 0, 0}, {1, 0, 0, 1}}},
      // Cut-off codes stay text; unknown letters and lower case vanish without a mark.
      {u"x¿", u"x¿", {}},
      {u"x¿F", u"x¿F", {}},
      {u"¿Z1x", u"x", {}},
      {u"¿f1x", u"x", {}},
      {u"¿¿¿x", u"x", {}},
      // Semantic terms and dotted lines are off in the plain formatter.
      {u"a¿S1b¿S0¿C1c¿C0", u"abc", {}},
  };
  for (const Case& c : cases) {
    const CTripString parsed = Parsed(c.markup);
    EXPECT_EQ(Utf8(parsed.GetText()), Utf8(c.text)) << Utf8(c.markup);
    EXPECT_EQ(parsed.GetMarks(), c.marks) << Utf8(c.markup);
  }
}

TEST(TripStringTest, SemanticTermsOverlappingADottedLineLoseTheirStyle) {
  struct Case {
    const char16_t* markup;
    int semanticMarks, dottedMarks; // marks still carrying the bit
  } cases[] = {
      {u"a¿S1b¿S0c", 2, 0},
      {u"¿C1a¿S1b¿S0c¿C0", 0, 2}, // inside the dotted line
      {u"¿C1a¿C0¿S1b¿S0", 2, 2},  // opens where the dotted line closes
      {u"¿S1a¿S0¿C1b¿C0", 0, 2},  // closes where the dotted line opens
      {u"¿C1a¿S1b¿C0c¿S0", 0, 2}, // starts inside, ends after
      {u"¿C1a¿S1b¿C0c¿S0d¿S1e¿C1f¿S0g¿C0", 0, 4},
  };
  for (const Case& c : cases) {
    int semantic = 0, dotted = 0;
    const CTripString parsed = Parsed(c.markup, true);
    for (const TripMark& m : parsed.GetMarks()) {
      semantic += ((m.nSet | m.nClear) & TRIP_SEMANTIC) ? 1 : 0;
      dotted += ((m.nSet | m.nClear) & TRIP_DOTTED) ? 1 : 0;
      EXPECT_TRUE(m.nSet || m.nClear || m.nBreaks) << Utf8(c.markup);
    }
    EXPECT_EQ(semantic, c.semanticMarks) << Utf8(c.markup);
    EXPECT_EQ(dotted, c.dottedMarks) << Utf8(c.markup);
  }
}

TEST(TripStringTest, MetaBlocksLeaveTheirValueAndARecord) {
  CTripStringFormatter formatter;
  CTripString parsed;
  parsed.Parse(u"ab<zavmeta field=\"X\">Wert</zavmeta>", &formatter);
  EXPECT_EQ(Utf8(parsed.GetText()), "abWert");
  EXPECT_EQ(parsed.GetMarks(), (TripMarks{{2, TRIP_META, 0, 0}, {6, 0, TRIP_META, 0}}));
  ASSERT_EQ(formatter.m_Metas.size(), 1u);
  const TripMeta& meta = formatter.m_Metas[0];
  EXPECT_EQ(Utf8(meta.strText), "Wert");
  EXPECT_EQ(Utf8(meta.strField), "X");
  EXPECT_EQ(meta.nStart, 2);
  EXPECT_EQ(meta.nEnd, 6);
  EXPECT_EQ(meta.nKettentyp, 0);

  // A line break before the block moves it on by one; one inside the value vanishes;
  // "kettentyp=" is not read as "typ=".
  parsed.Parse(u"a¿BRb<zavmeta kettentyp=\"3\" typ=\"ort\" src=\"q\">W¿BRx</zavmeta>c¿BR¿BRd", &formatter);
  EXPECT_EQ(Utf8(parsed.GetText()), "abWxcd");
  EXPECT_EQ(Utf8(parsed.ToPlainText(TRIP_PLAIN_LF)), "a bWxc\nd");
  ASSERT_EQ(formatter.m_Metas.size(), 1u);
  EXPECT_EQ(formatter.m_Metas[0].nStart, 3);
  EXPECT_EQ(formatter.m_Metas[0].nEnd, 5);
  EXPECT_EQ(formatter.m_Metas[0].nKettentyp, 3);
  EXPECT_EQ(Utf8(formatter.m_Metas[0].strTyp), "ort");
  EXPECT_EQ(Utf8(formatter.m_Metas[0].strSrc), "q");

  // An incomplete block stays text, and so does everything after it.
  for (const char16_t* open : {u"a<zavmeta x>b¿BRc", u"a<zavmeta x b¿BRc</zavmeta>"}) {
    parsed.Parse(open, &formatter);
    EXPECT_EQ(parsed.GetText().Find(u"<zavmeta"), 1) << Utf8(open);
    EXPECT_TRUE(formatter.m_Metas.empty());
  }
}

// Every cut of a text full of codes and blocks parses and prints without a fault.
TEST(TripStringTest, CutOffMarkupNeverFaults) {
  const std::u16string full =
      u"¿F1T¿F0¿BR¿BR<zavmeta typ=\"a\" field=\"b\">v¿H1w¿H0</zavmeta>¿S1x¿C1y¿S0¿C0¿T1z¿BR<zavmeta>\"\"</zavmeta>¿";
  for (bool semantic : {false, true})
    for (std::size_t n = 0; n <= full.size(); ++n) {
      const CTripString parsed = Parsed(full.substr(0, n).c_str(), semantic);
      for (int flags : {0, 1, 2, 0x20, 0x23}) {
        const CString plain = parsed.ToPlainText(flags);
        EXPECT_LE(parsed.GetText().GetLength(), plain.GetLength());
      }
      for (const TripMark& m : parsed.GetMarks()) {
        EXPECT_GE(m.nPos, 0);
        EXPECT_LE(m.nPos, parsed.GetText().GetLength());
      }
    }
}

TEST(TripStringTest, MarksMergeOnlyWhenTheyAgree) {
  TripMarks marks;
  AddTripMark(marks, {1, TRIP_BOLD, 0, 0});
  AddTripMark(marks, {1, TRIP_ITALIC, 0, 0});
  AddTripMark(marks, {1, 0, 0, 1});
  AddTripMark(marks, {1, 0, 0, 2});
  AddTripMark(marks, {2, 0, TRIP_BOLD, 0});
  AddTripMark(marks, {2, TRIP_BOLD, 0, 0});
  EXPECT_EQ(marks, (TripMarks{{1, TRIP_BOLD | TRIP_ITALIC, 0, 0}, {1, 0, 0, 3}, {2, 0, TRIP_BOLD, 0}, {2, TRIP_BOLD, 0, 0}}));
  RemoveTripMark(marks, 4);
  RemoveTripMark(marks, -1);
  RemoveTripMark(marks, 0);
  EXPECT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks.front(), (TripMark{1, 0, 0, 3}));
}

} // namespace
