// One save of several ticked parts through the view: the parts go one after
// the other into the document the user chose, in every format; the run asks
// once about a file that was there before it and never about its own; and
// the pictures it could not read are told in one message, not written.
#include "FrameManager/AppServices.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "Output/DocxWriter.h"
#include "Output/OutputTarget.h"
#include "Output/RtfReader.h"
#include "Output/TripStringFormatterRTF.h"
#include "OutputTestSupport.h"
#include "View/FMViewBase.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace saverun {
namespace {

// Drives a save from the dialog's answer to the finished file and reads the result back. Fixture
// installs the application services, and its Save scripts the dialog and calls the view's SaveAs.
// The view hands out two WritingPanes, which write their parts one after the other into the chosen
// path, each through a COutputTarget of its own. The tests then compare the text from TextOf, the
// files in the folder and the message boxes shown.
std::shared_ptr<COutputHitRecord> Hit(const QString& title, const QString& text) {
  auto hit = std::make_shared<COutputHitRecord>();
  hit->titel = CString(title.toStdU16String());
  hit->text = CString(text.toStdU16String());
  hit->source = u"dpa";
  return hit;
}

// A pane that writes its parts through the output target the way the
// program's message and list panes do: the message as a document, the titles
// and the messages in full as one document each, with the hits' attachments
// beside it.
class WritingPane : public CFMDialogBase, public IOutputPane {
 public:
  explicit WritingPane(DWORD offers) : m_offers(offers) {}
  // Cuts the asked parts down to those this pane writes; false means none is left.
  bool AddOutputParts(DWORD& parts) override {
    parts &= m_offers;
    return parts != 0;
  }
  // Negative codes are passed on as they come, and errors that were only collected in the target's
  // report become kOutputFailed. A declined file gives 1 for the message but 0 for the two list
  // parts. The message part takes the first hit, so hits must not be empty.
  int WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) override {
    COutputTarget target(run);
    // The format follows the file's extension in lower case, so "Wahlen.RTF" is written as rtf.
    target.Options().formats = QStringList{QFileInfo(path).suffix().toLower()};
    target.Options().SPOption = part;
    CTripStringFormatterRTF formatter;
    const CString file(path.toStdU16String());
    if (part == kPartMessage) {
      const int written = target.WriteHitDocument(file, &formatter, hits.front().get(), CString(), nullptr);
      target.Close();
      // Declined is tested before the sign, so a file the user keeps does not count as an error.
      if (written == kOutputDeclined) return 1;
      return written < 0 ? written : target.GetErrorReport().isEmpty() ? 0 : kOutputFailed;
    }
    const int opened = target.Open(file, &formatter);
    if (opened == kOutputDeclined) return 0;
    if (opened < 0) return opened;
    target.ResetDocument();
    const CString folder(QFileInfo(path).absolutePath().toStdU16String());
    for (std::size_t i = 0; i < hits.size(); ++i) {
      // A fresh list per hit, so that a hit's text names only its own attachments.
      std::vector<CString> saved;
      std::shared_ptr<COutputHitRecord> hit = hits[i];
      // A title list entry is a new record with the title as its text too. The pane's hit stays
      // unchanged for the full messages, and the new record has no attachments to save.
      if (part == kPartTitleList) hit = Hit(QString::fromStdU16String(hits[i]->titel.str()), QString::fromStdU16String(hits[i]->titel.str()));
      else target.SaveHitAttachments(folder, CString(), hit.get(), saved);
      // The flag is true while another hit follows: for three hits true, true, false.
      target.AddHitText(&formatter, hit.get(), CString(), &saved, i + 1 < hits.size(), false);
    }
    target.WriteBody(&formatter);
    target.WriteEnd(&formatter, u"end");
    // Called for every format, after the end of the document is written and before the target
    // closes.
    target.ConvertToDocx(file);
    target.Close();
    return target.GetErrorReport().isEmpty() ? 0 : kOutputFailed;
  }
  std::vector<std::shared_ptr<COutputHitRecord>> hits;

 private:
  DWORD m_offers;
};

// The view owns both panes and hands out their addresses, so they live as long as it does. Their
// masks do not overlap: each part has exactly one pane to write it.
class TwoPaneView : public CFMViewBase {
 public:
  TwoPaneView() {
    message.hits = {Hit(QStringLiteral("Gezeigte Meldung"), QStringLiteral("Der Text der gezeigten Meldung."))};
    for (int i = 1; i <= 3; ++i)
      list.hits.push_back(Hit(QStringLiteral("Titel Nummer %1").arg(i), QStringLiteral("Volltext Nummer %1.").arg(i)));
  }
  bool GetOutputPanes(CViewOutputPanes& panes) override {
    panes.text = &message;
    panes.list = &list;
    return true;
  }
  CFMDialogBase* GetPrintPane() override { return &message; }
  CString GetPrintTitle() override { return u"Wahlen"; }
  CString GetPrintSubTitle() override { return u""; }
  WritingPane message{kPartMessage};
  WritingPane list{kPartTitleList | kPartHitMessages};
};

// Returns no progress window, so a run has to manage with null. shownFile stays empty until a
// finished file is offered.
class QuietApp : public CDefaultAppServices {
 public:
  IOutputProgress* ShowProgress(const QString&, const QString&, const QString&, int) override { return nullptr; }
  void ShowProgressFile(const QString& file) override { shownFile = file; }
  QString shownFile;
};

constexpr DWORD kAllThree = kPartMessage | kPartTitleList | kPartHitMessages;

// The destructor takes the global services pointer and the dialog runner back before the members
// go, so neither outlives the test that set it.
struct Fixture {
  Fixture() { SetAppServices(&app); }
  ~Fixture() {
    CFMViewBase::SetSaveDialogRunner({});
    SetAppServices(nullptr);
  }
  // Saves the parts into the file of that name in the test's folder; its path.
  QString Save(const QString& name, DWORD parts) {
    const QString path = folder + QLatin1Char('/') + name;
    // The runner holds parts and path by reference, so it is good only while Save runs; each call
    // sets a new one.
    CFMViewBase::SetSaveDialogRunner([&](const QString&, DWORD, COutputOptions& chosen) {
      chosen.parts = parts;
      chosen.targetPath = path;
      // The kind the test pictures carry.
      chosen.ImageKinds = {u"RMINP"};
      return true;
    });
    view.SaveAs();
    return path;
  }
  outtest::FixedFontScope fonts;
  QuietApp app;
  TwoPaneView view;
  // A folder per fixture: the tests compare its whole file list.
  QString folder = outtest::TempFolder();
};

// The document's text as a reader sees it.
QString TextOf(const QString& path) {
  const std::string bytes = outtest::ReadFile(path);
  const QString suffix = QFileInfo(path).suffix();
  if (suffix == u"rtf") {
    const RtfDocument document = ReadRtf(bytes);
    EXPECT_TRUE(document.complete) << path.toStdString();
    QString text;
    for (const std::u16string& paragraph : document.ParagraphTexts()) text += QString::fromStdU16String(paragraph) + u'\n';
    return text;
  }
  if (suffix == u"html") {
    EXPECT_TRUE(bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE');
    // Skips the byte order mark: 10 bytes are 5 units, of which 4 are text.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), static_cast<qsizetype>(bytes.size() / 2 - 1));
  }
  if (suffix == u"docx") {
    QString text;
    // Reads the file with python-docx, so the check does not rest on the program's own code.
    EXPECT_TRUE(outtest::RunTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QStringLiteral("import docx,sys\nfor p in docx.Document(sys.argv[1]).paragraphs: print(p.text)"), path},
        text));
    return text;
  }
  return QString::fromUtf8(QByteArray::fromStdString(bytes));
}

TEST(SaveRunTest, TheTickedPartsGoIntoOneDocumentInTheOrderTheyPrint) {
  QStringList formats{QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("html")};
  // Without the writer or the Python module docx is left out, and the other formats are still
  // tested.
  if (CanWriteDocx() && zavtest::ToolsInstalled({"/usr/bin/python3", "/usr/lib/python3/dist-packages/docx/__init__.py"}))
    formats << QStringLiteral("docx");
  for (const QString& format : formats) {
    Fixture f;
    zuitest::ScriptedMessageBoxes boxes; // none expected: the run asks nothing about its own file
    const QString path = f.Save(QStringLiteral("Wahlen.") + format, kAllThree);
    EXPECT_TRUE(boxes.shown().empty()) << format.toStdString();
    // Also catches intermediate files left beside the document.
    EXPECT_EQ(QDir(f.folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()}) << format.toStdString();
    const QString text = TextOf(path);
    const qsizetype message = text.indexOf(QStringLiteral("Der Text der gezeigten Meldung"));
    const qsizetype titles = text.indexOf(QStringLiteral("Titel Nummer 3"));
    const qsizetype full = text.indexOf(QStringLiteral("Volltext Nummer 3"));
    // Only the message needs a check for -1: the two comparisons after it fail by themselves when
    // a text is missing.
    EXPECT_GE(message, 0) << format.toStdString() << "\n" << text.toStdString();
    EXPECT_GT(titles, message) << format.toStdString();
    EXPECT_GT(full, titles) << format.toStdString();
    if (format == u"rtf") {
      // The search starts at 1 to pass over the document's own start; a later match would be a
      // second document appended to the first.
      EXPECT_EQ(outtest::ReadFile(path).find("{\\rtf1", 1), std::string::npos) << "one document start";
    }
    if (format == u"html") {
      EXPECT_EQ(text.count(QStringLiteral("<body")), 1);
      EXPECT_TRUE(text.endsWith(QStringLiteral("</body></html>\n")));
    }
    EXPECT_EQ(f.app.shownFile, QFileInfo(path).absoluteFilePath()) << "a save without errors offers its file";
  }
}

TEST(SaveRunTest, AFileThatWasThereIsAskedAboutOnce) {
  for (const int answer : {IDYES, IDNO}) {
    Fixture f;
    const QString path = f.folder + QStringLiteral("/Wahlen.txt");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    zuitest::ScriptedMessageBoxes boxes;
    // One answer for three parts: the reply given for the first has to hold for the rest of the
    // run.
    boxes.answer(answer);
    f.Save(QStringLiteral("Wahlen.txt"), kAllThree);
    ASSERT_EQ(boxes.shown().size(), 1u) << answer;
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Wahlen.txt")));
    const QString text = TextOf(path);
    if (answer == IDNO) {
      EXPECT_EQ(text, QStringLiteral("alt")) << "no part replaces the file the user kept";
      continue;
    }
    for (const char* part : {"Der Text der gezeigten Meldung", "Titel Nummer 1", "Volltext Nummer 2"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    // None of the hits' titles or texts contains these letters, so a match could only come from
    // the old content.
    EXPECT_FALSE(text.contains(QStringLiteral("alt")));
  }
}

TEST(SaveRunTest, PicturesThatCannotBeReadAreToldOnceAndNotWritten) {
  Fixture f;
  // Each picture claims the extension bmp whatever its bytes are, so the test can tell a name
  // taken from the content from one taken from the claim.
  const auto picture = [](const QByteArray& bytes) {
    auto attachment = std::make_shared<outtest::FakeAttachment>(u"BILD", u"RMINP");
    attachment->extensions[u"RMINP"] = u"bmp";
    attachment->content[u"RMINP"] = bytes;
    return attachment;
  };
  // One case per hit: no bytes at all, bytes that are no picture, and a real PNG. Hit 0 is "Titel
  // Nummer 1", so the message has to name numbers 1 and 2 but not 3.
  f.view.list.hits[0]->attachments = {picture(QByteArray())};
  f.view.list.hits[1]->attachments = {picture(QByteArray("kein Bild"))};
  f.view.list.hits[2]->attachments = {picture(outtest::PictureBytes("png"))};
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // Only the full messages save attachments; the title list would not reach the pictures.
  const QString path = f.Save(QStringLiteral("Meldungen.rtf"), kPartHitMessages);
  ASSERT_EQ(boxes.shown().size(), 1u) << "one message for the run";
  const QString told = boxes.shown()[0].text;
  EXPECT_TRUE(told.contains(QStringLiteral("Titel Nummer 1"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("Titel Nummer 2"))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("Titel Nummer 3"))) << told.toStdString();
  EXPECT_EQ(QDir(f.folder).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("Anhang.png"), QStringLiteral("Meldungen.rtf")}))
      << "no empty or unreadable picture file; the PNG under its own extension";
  // The third text shows that the document was written to its end despite the two failures before
  // it.
  EXPECT_TRUE(TextOf(path).contains(QStringLiteral("Volltext Nummer 3")));
}

} // namespace
} // namespace saverun
