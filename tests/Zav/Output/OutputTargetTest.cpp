// Save runs into files: text, RTF with its table of contents, DOC, DOCX (read
// back by python3-docx) and HTML; the overwrite question, continuing an open
// document and the error report.
#include "Output/HitsHtmlPage.h"
#include "Output/OutputRun.h"
#include "Output/OutputTarget.h"
#include "Output/RtfReader.h"
#include "Output/TripStringFormatterRTF.h"
#include "OutputTestSupport.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

std::shared_ptr<COutputHitRecord> Hit(const char16_t* title, const char16_t* text) {
  auto hit = std::make_shared<COutputHitRecord>();
  hit->titel = title;
  hit->text = text;
  hit->source = u"dpa";
  hit->time = OutputTime{2024, 3, 5, 14, 30};
  // The empty name in the middle is there to be skipped: the contents line must read "Erste,
  // Zweite" without a doubled comma.
  hit->mutations = {u"Erste", u"", u"Zweite"};
  return hit;
}

CString Path(const QString& folder, const char* name) { return CString((folder + QLatin1Char('/') + name).toStdU16String()); }

// Writes the hits as one document of the format; the path.
CString WriteHits(const char* format, std::vector<std::shared_ptr<COutputHitRecord>> hits, DWORD area = kPartHitMessages,
                  bool contents = true) {
  // Runs the full sequence of a save: open, reset, add the hits, write the body, write the end,
  // convert, close. The formats share this one path, so each test below differs only in the file
  // it reads back.
  COutputOptions options;
  options.formats = QStringList{QString::fromLatin1(format)};
  options.SPOption = area;
  options.Inhaltsverzeichnis = contents;
  options.Hilight = 1;
  COutputTarget target(options);
  // One formatter is passed to all steps from Open to WriteEnd.
  CTripStringFormatterRTF rtf;
  const CString path = Path(outtest::TempFolder(), (std::string("hits.") + format).c_str());
  EXPECT_EQ(target.Open(path, &rtf), kOutputOk);
  target.ResetDocument();
  for (std::size_t i = 0; i < hits.size(); ++i)
    EXPECT_EQ(target.AddHitText(&rtf, hits[i].get(), CString(), nullptr, i + 1 < hits.size(), false), kOutputOk);
  // AddHitText only collects; the texts reach the file with WriteBody, and WriteEnd closes the
  // document after them.
  EXPECT_EQ(target.WriteBody(&rtf), kOutputOk);
  EXPECT_EQ(target.WriteEnd(&rtf, u"end"), kOutputOk);
  // Called for each format: it has work to do for docx and must report success for the others. It
  // comes before Close, while the target still has its document.
  EXPECT_EQ(target.ConvertToDocx(path), kOutputOk);
  target.Close();
  // A step could return success and still record an error, so the list is checked as well and the
  // report is shown on failure.
  EXPECT_TRUE(target.Options().errorOperations.empty()) << target.GetErrorReport().toStdString();
  return path;
}

// Chosen to cover what the formats must carry over: bold text, a single and a doubled break, and
// characters outside ASCII. The first title has marks of its own, which the contents must not
// show.
std::vector<std::shared_ptr<COutputHitRecord>> ThreeHits() {
  return {Hit(u"Erste ¿F1Meldung¿F0", u"¿F1Erste Meldung¿F0¿BR¿BRText mit Ümlaut."),
          Hit(u"Zweite", u"Zweiter Text¿BRzweite Zeile"), Hit(u"Dritte", u"Dritter Text € 5")};
}

TEST(OutputTargetTest, TextDocumentHoldsThePlainTextsOneAfterAnother) {
  const CString path = WriteHits("txt", ThreeHits());
  const std::string text = outtest::ReadFile(QString::fromStdU16String(path.str()));
  // The rule stands between two hits and not after the last one, which is what the "more follow"
  // argument of AddHitText is for.
  const std::string rule = "\r\n" + std::string(67, '_') + "\r\n";
  // Full equality also shows that the file is UTF-8 without a byte order mark, that titles are not
  // written here, and that a doubled break leaves an empty line.
  EXPECT_EQ(text, "Erste Meldung\r\n\r\nText mit Ümlaut." + rule + "Zweiter Text\r\nzweite Zeile" + rule +
                      "Dritter Text € 5");
}

TEST(OutputTargetTest, RtfDocumentHasContentsWithBookmarksThenTheBodies) {
  const CString path = WriteHits("rtf", ThreeHits());
  const std::string rtf = outtest::ReadFile(QString::fromStdU16String(path.str()));
  // Each hit needs both halves under the same name: the link in the contents and the bookmark at
  // its body. The backslash of the link's switch is doubled in the file, as RTF demands, and
  // doubled again in the C++ literal.
  for (const char* bookmark : {"BM1", "BM2", "BM3"}) {
    EXPECT_NE(rtf.find(std::string("HYPERLINK \\\\l \"") + bookmark + "\""), std::string::npos) << bookmark;
    EXPECT_NE(rtf.find(std::string("{\\*\\bkmkstart ") + bookmark + "}"), std::string::npos) << bookmark;
  }
  EXPECT_NE(rtf.find("\\li400"), std::string::npos);
  EXPECT_EQ(rtf.back(), '}');
  const RtfDocument doc = ReadRtf(rtf);
  ASSERT_TRUE(doc.complete);
  std::vector<std::u16string> texts;
  // Empty paragraphs are dropped first, so the indexes below count only paragraphs with text.
  for (const std::u16string& p : doc.ParagraphTexts())
    if (!p.empty()) texts.push_back(p);
  ASSERT_GE(texts.size(), 8u);
  EXPECT_EQ(texts[0], u"Inhaltsverzeichnis");
  EXPECT_EQ(texts[2], u"1.\tErste Meldung ");
  // The seven characters are the tab, "dpa" and " - ". The date after them is not compared, only
  // the names that follow it.
  EXPECT_EQ(texts[3].substr(0, 7), u"\tdpa - ");
  EXPECT_NE(texts[3].find(u", Erste, Zweite"), std::u16string::npos);

  // The current message alone gets no contents, whatever the option says.
  const std::string single = outtest::ReadFile(QString::fromStdU16String(WriteHits("rtf", ThreeHits(), kPartMessage).str()));
  EXPECT_EQ(single.find("HYPERLINK"), std::string::npos);
}

TEST(OutputTargetTest, DocIsAnRtfDocumentUnderItsName) {
  const std::string doc = outtest::ReadFile(QString::fromStdU16String(WriteHits("doc", ThreeHits()).str()));
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" check.
  EXPECT_EQ(doc.rfind("{\\rtf1", 0), 0u);
}

TEST(OutputTargetTest, DocxDocumentOpensInAnIndependentReaderWithItsParagraphs) {
  // A missing Python or docx package fails the test instead of skipping it.
  ASSERT_TRUE(zavtest::ToolsInstalled({"/usr/bin/python3", "/usr/lib/python3/dist-packages/docx/__init__.py"}));
  // Without contents, so that the first paragraph is the first hit's text.
  const CString path = WriteHits("docx", ThreeHits(), kPartHitMessages, false);
  // The docx is made from an RTF file beside it, named with .rtf appended, which must be removed
  // after the conversion.
  EXPECT_FALSE(QFile::exists(QString::fromStdU16String(path.str()) + QStringLiteral(".rtf"))) << "the RTF step is gone";
  QString output;
  // The script prints each paragraph on a line of its own and then one last line with the bold
  // runs, joined by bars. That order is why the bold check looks at the last line.
  ASSERT_TRUE(outtest::RunTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import docx,sys\nd=docx.Document(sys.argv[1])\n"
                      "for p in d.paragraphs:\n  print(p.text)\n"
                      "print('BOLD:'+'|'.join(r.text for p in d.paragraphs for r in p.runs if r.bold))"),
       QString::fromStdU16String(path.str())},
      output));
  QStringList lines;
  // Separators and empty paragraphs print as blank lines; without them the texts can be found by
  // index.
  for (const QString& line : output.split(QLatin1Char('\n')))
    if (!line.trimmed().isEmpty()) lines << line;
  ASSERT_GE(lines.size(), 6) << output.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("Erste Meldung"));
  EXPECT_EQ(lines[1], QStringLiteral("Text mit Ümlaut."));
  EXPECT_TRUE(lines.contains(QStringLiteral("Zweiter Text")));
  EXPECT_TRUE(lines.contains(QStringLiteral("zweite Zeile")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Dritter Text € 5")));
  EXPECT_TRUE(lines.back().startsWith(QStringLiteral("BOLD:Erste Meldung")));
}

TEST(OutputTargetTest, HtmlFileIsUtf16WithByteOrderMark) {
  const std::string html = outtest::ReadFile(QString::fromStdU16String(WriteHits("html", ThreeHits()).str()));
  ASSERT_GE(html.size(), 4u);
  // The cast is needed because char may be signed, and 0xFF would then compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(html[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(html[1]), 0xFE);
  // Two bytes of mark are skipped, which is one UTF-16 unit: a file of 100 bytes has 50 units, of
  // which 49 are text.
  const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(html.data() + 2),
                                          static_cast<qsizetype>(html.size() / 2 - 1));
  EXPECT_TRUE(text.contains(QStringLiteral("<b>Erste Meldung</b>")));
  EXPECT_TRUE(text.contains(QStringLiteral("Dritter Text € 5")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("</body></html>\n")));
}

TEST(OutputTargetTest, OpenRefusesOtherFormatsAndAsksBeforeReplacingAFile) {
  const QString folder = outtest::TempFolder();
  // Both an unknown format and two formats at once are refused. Open must fail before it creates
  // the file, which the check after the loop proves.
  for (const QStringList& formats : {QStringList{QStringLiteral("pdf")}, QStringList{QStringLiteral("rtf"), QStringLiteral("txt")}}) {
    COutputOptions options;
    options.formats = formats;
    COutputTarget target(options);
    EXPECT_EQ(target.Open(Path(folder, "refused.rtf"), nullptr), kOutputFailed);
  }
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/refused.rtf")));

  const CString existing = Path(folder, "old.rtf");
  QFile file(QString::fromStdU16String(existing.str()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("alt");
  // Closed before Open, so the old bytes are on disk and the file is not held by the test.
  file.close();
  COutputOptions options;
  options.formats = QStringList{QStringLiteral("rtf")};
  COutputTarget target(options);
  CTripStringFormatterRTF rtf;
  {
    // The box script lives just for this block, because Open is the one call that asks.
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDNO);
    EXPECT_EQ(target.Open(existing, &rtf), kOutputDeclined);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("old.rtf")));
  }
  // A No counts as cancelling the run, and it is also recorded as an error, so it appears in the
  // report with the quoted path.
  EXPECT_TRUE(target.IsCancelled());
  EXPECT_EQ(outtest::ReadFile(QString::fromStdU16String(existing.str())), "alt") << "the old file is untouched";
  ASSERT_EQ(target.Options().errorOperations.size(), 1u);
  EXPECT_TRUE(target.GetErrorReport().contains(QStringLiteral("\"") + QString::fromStdU16String(existing.str()) +
                                              QStringLiteral("\" : ")));
}

TEST(OutputTargetTest, OpeningTheOpenDocumentAgainContinuesItBeforeItsEnd) {
  COutputOptions options;
  options.formats = QStringList{QStringLiteral("rtf")};
  COutputTarget target(options);
  CTripStringFormatterRTF rtf;
  const CString path = Path(outtest::TempFolder(), "twice.rtf");
  // The same hit object is used for both parts and gets a new text in between.
  auto hit = Hit(u"T", u"eins");
  ASSERT_EQ(target.Open(path, &rtf), kOutputOk);
  target.ResetDocument();
  target.AddHitText(&rtf, hit.get(), CString(), nullptr, false, false);
  target.WriteBody(&rtf);
  target.WriteEnd(&rtf, u"end");
  // No Close came before this, so the target still has the document open and continues it rather
  // than starting a new one.
  ASSERT_EQ(target.Open(path, &rtf), kOutputOk);
  hit->text = u"zwei";
  // Clears what was collected for the first part, so that the second body holds only the new text.
  target.ResetDocument();
  target.AddHitText(&rtf, hit.get(), CString(), nullptr, false, false);
  target.WriteBody(&rtf);
  target.WriteEnd(&rtf, u"end");
  target.Close();
  const std::string rtfText = outtest::ReadFile(QString::fromStdU16String(path.str()));
  // First and last position being equal means that the header occurs once.
  EXPECT_EQ(rtfText.find("{\\rtf1"), rtfText.rfind("{\\rtf1")) << "one document start";
  const RtfDocument doc = ReadRtf(rtfText);
  EXPECT_TRUE(doc.complete);
  EXPECT_NE(rtfText.find("eins"), std::string::npos);
  EXPECT_NE(rtfText.find("zwei"), std::string::npos);
  // The end written after the first part has to be taken back before the second is added; a brace
  // left there would close the document too early.
  EXPECT_EQ(rtfText.substr(rtfText.size() - 5), "zwei}") << "one end, after the second text";
}

// A page an earlier part of the run wrote, of the service's template, gets
// the next part before its body's end, in the encoding it was written in.
TEST(OutputTargetTest, ALaterPartGoesIntoThePageBeforeItsEndInThePagesEncoding) {
  // The body tag is in capitals, so the search for the page's end must ignore case. The head names
  // utf-8 in both rounds, so for the UTF-16 page the byte order mark has to win over the meta tag.
  const QString page = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><BODY><div>Erste \u00C4nderung</div></BODY></html>\n");
  for (const bool utf16 : {false, true}) {
    const CString path = Path(outtest::TempFolder(), "page.html");
    const QString file = QString::fromStdU16String(path.str());
    if (utf16) {
      ASSERT_EQ(WriteUtf16Page(file, page), 0);
    } else {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(page.toUtf8());
    }
    COutputOptions options;
    options.formats = QStringList{QStringLiteral("html")};
    options.run = std::make_shared<COutputRun>();
    // The page is entered in the run as already written, which marks it as an earlier part of the
    // same output.
    options.run->AddWritten(path);
    COutputTarget target(options);
    ASSERT_EQ(target.ContinueHtmlDocument(path, QStringLiteral("<p>Zweite \u00C4nderung</p>")), kOutputOk) << utf16;
    const QByteArray bytes = QByteArray::fromStdString(outtest::ReadFile(file));
    const QString text = utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                               : QString::fromUtf8(bytes);
    // The mark is kept where it was, and a UTF-8 page does not get one.
    EXPECT_EQ(bytes.startsWith("\xFF\xFE"), utf16);
    // A rule is put before the new part, and the page's old end is replaced by a newly written one
    // in small letters.
    EXPECT_EQ(text, QStringLiteral("<html><head><meta charset=\"utf-8\"></head><BODY><div>Erste \u00C4nderung</div>"
                                   "<hr/>\n<p>Zweite \u00C4nderung</p></body></html>\n"))
        << utf16;
  }
}

TEST(OutputTargetTest, ErrorsWithoutSystemTextAndWithoutFileName) {
  COutputTarget target;
  // The system has no text for this code, so the error text falls back to the number as eight hex
  // digits. Without a file name the report omits the quoted path and its colon, and the operation
  // is followed directly by the text.
  target.AddError(u"Speichern", 0x7ABCDEF0);
  EXPECT_EQ(target.Options().errorTexts[0], u"Error 0x7abcdef0");
  EXPECT_EQ(target.GetErrorReport(), QStringLiteral("SpeichernError 0x7abcdef0\n"));
}

} // namespace
