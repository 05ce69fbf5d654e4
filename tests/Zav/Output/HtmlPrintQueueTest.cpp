// Messages printed as HTML with the service's print template: the template
// filled in one pass, the banner the only picture the header shows, the
// count text and sheet number on every sheet, and the queue printing one
// document per turn of the event loop to one PDF, a dialog only where a job
// asks for it, a failing job told while the run goes on, the completion
// once, and no file left behind.
#include "OutputTestSupport.h"
#include "Output/HtmlPrintQueue.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"
#include "utility/Paths.h"

#include "../../utility/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QCoreApplication>

namespace {

TEST(HtmlPrintTemplate, EveryPlaceholderIsFilledOnceAndInsertedTextsAreNotReadAgain) {
  const struct {
    const char* name;
    QString printTemplate, expected;
  } cases[] = {
      {"each once", u"<img src=\"#banner#\"> #prefix# #count#"_qs, u"<img src=\"B\"> P #banner# C"_qs},
      {"the same twice", u"#count#|#count#"_qs, u"C|C"_qs},
      {"none", u"<p>Kopf</p>"_qs, u"<p>Kopf</p>"_qs},
      {"hashes around", u"##count##"_qs, u"#C#"_qs},
      {"an unknown one", u"#titel# #count"_qs, u"#titel# #count"_qs},
  };
  // The prefix holds a placeholder: it stays as it is.
  for (const auto& c : cases)
    EXPECT_EQ(FillPrintTemplate(c.printTemplate, u"C"_qs, u"B"_qs, u"P #banner#"_qs), c.expected) << c.name;
}

TEST(HtmlPrintTemplate, TheSheetNumberFollowsTheCountText) {
  CHtmlPrintJobs jobs(u"<p>#prefix# #count#</p>"_qs, {}, {}, {u"Dokument:%d/Seite:"_qs, u"Nevo ausdrucken:"_qs});
  EXPECT_EQ(jobs.HeaderOf(3, 2), u"<p>Nevo ausdrucken: Dokument:3/Seite:2</p>"_qs);
}

class HtmlPrintQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QImage banner(120, 20, QImage::Format_RGB32);
    banner.fill(QColor(0x20, 0x60, 0xC0));
    jobs = std::make_unique<CHtmlPrintJobs>(
        u"<table><tr><td><img src=\"#banner#\"></td><td>#prefix#</td><td>#count#</td></tr></table>"_qs,
        u"p { color: black; }"_qs, banner, HtmlPrintTexts{u"Dokument:%d/Seite:"_qs, u"Nevo ausdrucken:"_qs});
    jobs->preparePrinter = [this](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      // A folder that does not exist: that printer takes nothing.
      ++runs;
      printer.setOutputFileName(runs == brokenRun ? dir.filePath(u"fehlt/x.pdf"_qs) : Pdf(runs));
    };
    jobs->documentDone = [this](const HtmlPrintOutcome& outcome) { outcomes.push_back(outcome); };
    jobs->completed = [this] { ++completions; };
  }
  QString Pdf(int run) const { return dir.filePath(QStringLiteral("run%1.pdf").arg(run)); }
  static QString Page(const QString& text, int paragraphs = 1) {
    QString body;
    for (int i = 0; i < paragraphs; ++i) body += u"<p>"_qs + text + u"</p>"_qs;
    return u"<html><body>"_qs + body + u"</body></html>"_qs;
  }

  SettingsSandbox settings;
  QTemporaryDir dir;
  std::unique_ptr<CHtmlPrintJobs> jobs;
  std::vector<HtmlPrintOutcome> outcomes;
  int completions = 0, runs = 0;
  int brokenRun = 0; // the printer job of this number takes nothing
};

TEST_F(HtmlPrintQueueTest, QueuedDocumentsPrintAsOneRunWithTheTemplateOnEverySheet) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  const QString tempFolder = QString::fromStdU16String(GetZavTempPath().str());
  const QStringList tempBefore = QDir(tempFolder).entryList(QDir::Files);
  jobs->AddTemplateJob(Page(u"Erste Meldung"_qs), false, 1, u"*"_qs);
  jobs->AddTemplateJob(Page(u"Zweite Meldung, lang genug für zwei Blätter"_qs, 120), false, 2, u"*"_qs);
  jobs->AddJob(Page(u"Ohne Vorlage"_qs), u"*"_qs);
  // The program answers between the documents: what is posted while one
  // prints runs before the next.
  std::vector<int> answeredAtDocument;
  int answered = 0;
  jobs->documentDone = [&](const HtmlPrintOutcome& outcome) {
    outcomes.push_back(outcome);
    answeredAtDocument.push_back(answered);
    QMetaObject::invokeMethod(qApp, [&] { ++answered; }, Qt::QueuedConnection);
  };
  jobs->PrintQueued();
  EXPECT_TRUE(outcomes.empty()) << "nothing prints inside the call";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return completions > 0; }));
  zuitest::pump(20);
  EXPECT_EQ(completions, 1);
  ASSERT_EQ(outcomes.size(), 3u);
  for (const HtmlPrintOutcome& outcome : outcomes) EXPECT_EQ(outcome.result, PrintResult::Printed) << outcome.error.toStdString();
  EXPECT_EQ(answeredAtDocument, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(runs, 1) << "one printer job for the run";

  QString text;
  ASSERT_TRUE(outtest::RunTool(u"pdftotext"_qs, {u"-layout"_qs, Pdf(1), u"-"_qs}, text));
  const QStringList sheets = text.split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GE(sheets.size(), 4) << text.toStdString();
  EXPECT_TRUE(sheets[0].contains(u"Nevo ausdrucken:"_qs)) << sheets[0].toStdString();
  EXPECT_TRUE(sheets[0].contains(u"Dokument:1/Seite:1"_qs)) << sheets[0].toStdString();
  EXPECT_TRUE(sheets[0].contains(u"Erste Meldung"_qs));
  EXPECT_TRUE(sheets[1].contains(u"Dokument:2/Seite:1"_qs)) << sheets[1].toStdString();
  EXPECT_TRUE(sheets[2].contains(u"Dokument:2/Seite:2"_qs)) << sheets[2].toStdString();
  const QString& plain = sheets.back();
  EXPECT_TRUE(plain.contains(u"Ohne Vorlage"_qs));
  EXPECT_FALSE(plain.contains(u"Dokument:"_qs)) << "a plain document has no template";
  // Documents are kept in memory: nothing is written to the temporary folder.
  EXPECT_EQ(QDir(tempFolder).entryList(QDir::Files), tempBefore);
}

TEST_F(HtmlPrintQueueTest, TheDialogOnlyWhereAskedAFailingJobToldAndTheRunGoesOn) {
  QStringList asked;
  jobs->askPrintDialog = [&](QPrinter& printer) {
    asked << printer.outputFileName();
    return asked.size() > 1; // the first dialog is cancelled
  };
  jobs->AddTemplateJob(Page(u"Eins"_qs), true, 1, u"*"_qs);
  brokenRun = 2; // the second document's (the first asked its dialog)
  jobs->AddTemplateJob(Page(u"Zwei"_qs), false, 2, u"*"_qs);
  jobs->AddTemplateJob(Page(u"Drei"_qs), true, 3, u"*"_qs);
  jobs->AddTemplateJob(Page(u"Vier"_qs), false, 4, u"*"_qs);
  jobs->PrintQueued();
  jobs->PrintQueued(); // a second start while running starts no second run
  ASSERT_TRUE(zuitest::pumpUntil([&] { return completions > 0; }));
  zuitest::pump(20);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(asked.size(), 2);
  ASSERT_EQ(outcomes.size(), 4u);
  EXPECT_EQ(outcomes[0].result, PrintResult::Cancelled);
  EXPECT_EQ(outcomes[1].result, PrintResult::Failed);
  EXPECT_FALSE(outcomes[1].error.isEmpty());
  EXPECT_EQ(outcomes[2].result, PrintResult::Printed);
  EXPECT_EQ(outcomes[3].result, PrintResult::Printed);
  EXPECT_FALSE(jobs->Running());

  // An empty queue completes too.
  jobs->PrintQueued();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return completions == 2; }));
}

TEST_F(HtmlPrintQueueTest, ADocumentPrintedAtOnceShowsTheBannerAndLoadsNothingElse) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftoppm"}));
  const QString page = u"<html><body><p>Bild</p><img src=\"file:///etc/hostname\"><img src=\"#banner#\"></body></html>"_qs;
  EXPECT_EQ(jobs->PrintWithTemplate(page, false, 7), PrintResult::Printed);
  QString ignored;
  ASSERT_TRUE(outtest::RunTool(u"pdftoppm"_qs, {u"-r"_qs, u"40"_qs, u"-png"_qs, u"-singlefile"_qs, Pdf(1),
                                                 dir.filePath(u"sheet"_qs)},
                               ignored));
  const QImage sheet(dir.filePath(u"sheet.png"_qs));
  ASSERT_FALSE(sheet.isNull());
  zuitest::saveArtefact(sheet, u"Output_html_print_template_sheet"_qs);
  // The banner's blue shows in the header band; the page's own references show nothing.
  int blue = 0, blueBelowBand = 0;
  for (int y = 0; y < sheet.height(); ++y)
    for (int x = 0; x < sheet.width(); ++x) {
      const QColor c = sheet.pixelColor(x, y);
      if (c.blue() > 150 && c.red() < 80) {
        ++blue;
        if (y > sheet.height() / 3) ++blueBelowBand;
      }
    }
  EXPECT_GT(blue, 0);
  EXPECT_EQ(blueBelowBand, 0);
}

} // namespace
