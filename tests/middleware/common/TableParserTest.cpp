// Tables found in plain message texts and marked for a fixed layout.
#include "middleware/common/TableParser.h"

#include "../../support/TempHome.h"

#include <gtest/gtest.h>

namespace {

const CString kReport(
    u"Kopfzeile eins\nKopfzeile zwei\nKopfzeile drei\nDie Ergebnisse der Wahl:\n"
    u"Partei      Stimmen    Prozent\nCDU         12000      30,1\nSPD         11000      28,0\n"
    u"Gruene       8000      20,2\nFDP          4000      10,0\n"
    u"Nach der Tabelle folgt ein Satz, der lang genug ist, um mit der\n"
    u"naechsten Zeile zu einem Absatz verbunden zu werden, wie gewuenscht.\nSchluss.");

TEST(TableParserTest, FindsAlignedColumnsAndJoinsWrappedLines) {
  CString text = kReport;
  CTableParser parser(text);
  EXPECT_EQ(parser.Classes(), (std::vector<int>{8, 8, 8, 0, 1, 1, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(text, u"Kopfzeile eins\u00BFBRKopfzeile zwei\u00BFBRKopfzeile drei\u00BFBRDie Ergebnisse der Wahl:\u00BFBR"
                  u"\u00BFT1Partei      Stimmen    Prozent\u00BFBRCDU         12000      30,1\u00BFBR"
                  u"SPD         11000      28,0\u00BFBRGruene       8000      20,2\u00BFBR"
                  u"FDP          4000      10,0\u00BFBR\u00BFT0Nach der Tabelle folgt ein Satz, der lang genug ist, um "
                  u"mit der naechsten Zeile zu einem Absatz verbunden zu werden, wie gewuenscht. Schluss.\u00BFBR\u00BFBR");
  CString grid;
  parser.GridDump(grid);
  // The grid names the length of each column block where it starts.
  EXPECT_NE(grid.Find(u"Partei5     Stimmen    Prozent"), -1);
  EXPECT_NE(grid.Find(u"CDU   5     120004     30,1"), -1);
}

TEST(TableParserTest, ShortAndMarkedTextsAreNotScanned) {
  // Five lines are never scanned: the lines joined with the break mark.
  CString five(u"a    b    c\nd    e    f\ng    h    i\nj    k    l\nm    n    o");
  CTableParser fiveParser(five);
  EXPECT_EQ(five, u"a    b    c\u00BFBRd    e    f\u00BFBRg    h    i\u00BFBRj    k    l\u00BFBRm    n    o\u00BFBR\u00BFBR");

  // A text that marks its tables keeps exactly those.
  CString marked(u"eins\nzwei\ndrei\n\u00BFT1x    y\nz    w\n\u00BFT0vier\nfuenf\nsechs");
  CTableParser markedParser(marked);
  EXPECT_EQ(markedParser.Classes(), (std::vector<int>{0, 0, 0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(marked, u"eins\u00BFBRzwei\u00BFBRdrei\u00BFBR\u00BFT1x    y\u00BFBRz    w\u00BFBR\u00BFT0vier\u00BFBR"
                    u"fuenf\u00BFBRsechs\u00BFBR\u00BFBR");

  // With three head and three tail lines, six lines hold no table.
  CString six(u"a    b\nc    d\ne    f\ng    h\ni    j\nk    l");
  CTableParser sixParser;
  sixParser.Parse(six, true);
  EXPECT_EQ(sixParser.Classes(), std::vector<int>(6, CTableParser::kExcluded));
}

TEST(TableParserTest, MarkersOnRequest) {
  CString out;
  CTableParser parser(kReport, out, u"<table>", u"</table>");
  EXPECT_NE(out.Find(u"Die Ergebnisse der Wahl:\n<table>Partei"), -1);
  EXPECT_NE(out.Find(u"10,0\n</table>Nach der Tabelle"), -1);
  // Nothing is joined.
  EXPECT_NE(out.Find(u"mit der\nnaechsten"), -1);
  EXPECT_EQ(parser.SetTableStartMarker(u"[["), u"<table>");
  EXPECT_EQ(parser.SetHeadCount(-1), 3);
}

TEST(TableParserTest, FilesAreMarkedIntoAFileBesideThem) {
  zavtest::TempHome home;
  const auto input = home.Root() / "a.txt";
  zavtest::WriteFile(input, kReport.ToUtf8() + "\n");
  CTableParser parser(input.string(), std::string());
  const std::string out = zavtest::ReadFile(home.Root() / "a.txt.output");
  EXPECT_NE(out.find("Die Ergebnisse der Wahl:\r\n [*TABLE*] Partei      Stimmen    Prozent\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\nSchluss.\r\n"), std::string::npos);
  // A missing file gives an empty text, marked all the same.
  CTableParser missing((home.Root() / "none.txt").string(), (home.Root() / "none.out").string());
  EXPECT_EQ(zavtest::ReadFile(home.Root() / "none.out"), "\r\n");
}

} // namespace
