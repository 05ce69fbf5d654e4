// A batch of HTML documents for one owner: the documents in order, numbered
// by the counter the owners share, one print dialog, one notice at the end;
// as one printer run or a job each; a cancelled dialog or the owner's cancel
// drops the rest; a failing document is told and the batch goes on.
#include "OutputTestSupport.h"
#include "Output/HtmlPrintBatch.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"

#include "../../utility/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

class HtmlPrintBatchTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    batch = std::make_unique<CHtmlPrintBatch>(
        std::make_unique<CHtmlPrintJobs>(u"<p>#prefix# #count#</p>"_qs, QString(), QImage(),
                                         HtmlPrintTexts{u"Dokument:%d/Seite:"_qs, u"Nevo ausdrucken:"_qs}),
        GetParam());
    batch->Queue().preparePrinter = [this](QPrinter& printer) {
      ++runs;
      printer.setOutputFormat(QPrinter::PdfFormat);
      // A folder that does not exist: that printer job takes nothing.
      printer.setOutputFileName(runs == brokenRun ? dir.filePath(u"fehlt/x.pdf"_qs) : Pdf(runs));
    };
    batch->askPrintDialog = [this](QPrinter&) {
      ++dialogs;
      return acceptDialog;
    };
    batch->documentCounter = &counter;
    batch->done = [this](const HtmlPrintBatchResult& result) { results.push_back(result); };
  }
  QString Pdf(int run) const { return dir.filePath(QStringLiteral("run%1.pdf").arg(run)); }
  QString PrintedText() const {
    QString all;
    for (int run = 1; run <= runs; ++run) {
      QString text;
      if (run != brokenRun && outtest::RunTool(u"pdftotext"_qs, {u"-layout"_qs, Pdf(run), u"-"_qs}, text))
        all += text;
    }
    return all;
  }
  static std::vector<HtmlBatchJob> Documents(const QStringList& texts) {
    std::vector<HtmlBatchJob> jobs;
    for (const QString& text : texts) jobs.push_back({u"<html><body><p>"_qs + text + u"</p></body></html>"_qs});
    return jobs;
  }
  void AwaitNotice() {
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !results.empty(); }));
    zuitest::pump(20);
    ASSERT_EQ(results.size(), 1u) << "the owner is told once";
    EXPECT_FALSE(batch->Running());
  }

  SettingsSandbox settings;
  QTemporaryDir dir;
  std::unique_ptr<CHtmlPrintBatch> batch;
  std::vector<HtmlPrintBatchResult> results;
  int counter = 1, runs = 0, dialogs = 0, brokenRun = 0;
  bool acceptDialog = true;
};

TEST_P(HtmlPrintBatchTest, ThreeDocumentsPrintInOrderNumberedOneTwoThreeWithOneDialog) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  batch->prompt = true;
  batch->Print(Documents({u"Erste"_qs, u"Zweite"_qs, u"Dritte"_qs}));
  EXPECT_TRUE(batch->Running());
  EXPECT_TRUE(results.empty()) << "nothing prints inside the call";
  AwaitNotice();
  EXPECT_EQ(results[0].printed, 3);
  EXPECT_FALSE(results[0].cancelled);
  EXPECT_TRUE(results[0].errors.isEmpty()) << results[0].errors.join(u'\n').toStdString();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(runs, GetParam() ? 1 : 3) << "one printer run when queued, else a job each";

  const QString text = PrintedText();
  const qsizetype one = text.indexOf(u"Dokument:1/Seite:1"_qs), two = text.indexOf(u"Dokument:2/Seite:1"_qs),
                  three = text.indexOf(u"Dokument:3/Seite:1"_qs);
  ASSERT_GE(one, 0) << text.toStdString();
  EXPECT_LT(one, text.indexOf(u"Erste"_qs));
  EXPECT_LT(one, two);
  EXPECT_LT(two, three);
  EXPECT_LT(text.indexOf(u"Zweite"_qs), text.indexOf(u"Dritte"_qs));

  // An empty list starts nothing and tells nothing.
  batch->Print({});
  zuitest::pump(20);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_FALSE(batch->Running());
}

TEST_P(HtmlPrintBatchTest, ACancelledDialogOrTheOwnersCancelDropsTheRest) {
  batch->prompt = true;
  acceptDialog = false;
  batch->Print(Documents({u"Eins"_qs, u"Zwei"_qs}));
  AwaitNotice();
  EXPECT_TRUE(results[0].cancelled);
  EXPECT_EQ(results[0].printed, 0);
  EXPECT_EQ(runs, 1) << "no further printer is readied after the dialog was cancelled";

  // The owner cancels while the first document prints: what is posted
  // meanwhile runs between the documents, so the program answers.
  results.clear();
  batch->prompt = false;
  batch->Print(Documents({u"A"_qs, u"B"_qs, u"C"_qs}));
  QMetaObject::invokeMethod(qApp, [&] { batch->Cancel(); }, Qt::QueuedConnection);
  AwaitNotice();
  EXPECT_TRUE(results[0].cancelled);
  EXPECT_EQ(results[0].printed, 1);
}

TEST_P(HtmlPrintBatchTest, AFailingDocumentIsToldAndTheBatchGoesOnPlainForAllHasNoTemplate) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  batch->plainForAll = true;
  brokenRun = 1; // the first printer job takes nothing; the next document readies another
  batch->Print(Documents({u"Eins"_qs, u"Zwei"_qs, u"Drei"_qs}));
  AwaitNotice();
  ASSERT_EQ(results[0].errors.size(), 1) << results[0].errors.join(u'\n').toStdString();
  EXPECT_TRUE(results[0].errors[0].contains(u"printer"_qs));
  EXPECT_EQ(results[0].printed, 2);
  const QString text = PrintedText();
  EXPECT_TRUE(text.contains(u"Drei"_qs)) << text.toStdString();
  EXPECT_FALSE(text.contains(u"Dokument:"_qs)) << "plain documents have no template";
}

// An empty mail lays out to no page: nothing failed, yet it did not print,
// and the owner hears which document it was.
TEST_P(HtmlPrintBatchTest, ADocumentThatLaysOutToNoPageIsNamedAndTheRestPrint) {
  std::vector<HtmlBatchJob> documents = Documents({u"Eins"_qs, u"Zwei"_qs, u"Drei"_qs});
  documents[1].html.clear();
  batch->Print(documents);
  AwaitNotice();
  EXPECT_EQ(results[0].printed, 2);
  EXPECT_TRUE(results[0].errors.isEmpty()) << results[0].errors.join(u'\n').toStdString();
  EXPECT_EQ(results[0].nothingToPrint, std::vector<int>{2});
}

INSTANTIATE_TEST_SUITE_P(Modes, HtmlPrintBatchTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OneRun" : "AJobEach"; });

} // namespace
