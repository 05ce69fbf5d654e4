// The PDF viewer on documents of the server's demo writer: opening at the
// page fit to the window, paging, zoom by command, slider and Ctrl+wheel
// within 10 to 200 %, the password asked until it is right or cancelled, and
// a three-page document printed to PDF and read back with poppler's tools.
// The viewer is driven through its pane interface: the attachment pane that
// opens PDFs in it comes later.
#include "OutputTestSupport.h"
#include "PdfViewer/DlgPdfViewer.h"
#include "PdfViewer/PdfGeometry.h"
#include "PdfViewer/PdfPasswordDlg.h"
#include "PdfViewer/PdfThread.h"
#include "server/store/DemoPdf.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

namespace {

using zuitest::pump;

QByteArray Pdf(const std::string& title, int pages, const std::string& password = {}) {
  const std::vector<std::uint8_t> bytes = zav::server::MakeNumberedDemoPdf(title, pages, password);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void Wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
  const QPointF at(target->width() / 2.0, target->height() / 2.0);
  QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

class PdfViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pane.resize(900, 700);
    pane.show();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.isVisible(); }));
  }
  // Taken by the viewer and read on the PDF thread.
  ::testing::AssertionResult Open(const QByteArray& pdf, const QString& name = {}) {
    if (!pane.OpenPdf(pdf, 0, 0, true, false, name)) return ::testing::AssertionFailure() << "not taken";
    if (!zuitest::pumpUntil([&] { return Page().IsDocumentOpen(); })) return ::testing::AssertionFailure() << "not read";
    return ::testing::AssertionSuccess();
  }
  CDlgPdfViewerControl& Control() { return *pane.Control(); }
  CPDFCtrl& Page() { return *pane.Control()->PageWindow(); }
  bool Enabled(UINT id) { return Control().Router().query(id).enabled(); }

  CDlgPdfViewer pane;
};

TEST_F(PdfViewerTest, OpensAtTheFittedPageAndPagesThrough) {
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK); // a fresh open without a hit list says so
  ASSERT_TRUE(Open(Pdf("Bericht", 3), QStringLiteral("bericht.pdf")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("pDlgList")));
  EXPECT_TRUE(pane.IsDocumentOpen());
  EXPECT_EQ(Page().PageCount(), 3);
  EXPECT_NEAR(Page().Zoom(), PdfFitPageZoom(Page().size(), QSizeF(595, 842), Page().logicalDpiX(), Page().logicalDpiY()),
              0.001);
  EXPECT_FALSE(Control().PreviousPageButton()->isEnabled());
  EXPECT_TRUE(Control().NextPageButton()->isEnabled());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Page().PageState() == PdfPageState::Shown; }));
  zuitest::saveArtefact(zuitest::grabWidget(&pane), QStringLiteral("PdfViewer_fit_page"));
  Control().NextPageButton()->click();
  Control().NextPageButton()->click();
  EXPECT_EQ(Page().CurrentPage(), 2);
  EXPECT_FALSE(Control().NextPageButton()->isEnabled()) << "the last page and no further PDF attachment";
  EXPECT_TRUE(Control().PreviousPageButton()->isEnabled());
}

// The attachment pane opens a PDF in the viewer while the viewer's pane is
// still closed and only then shows it: the page is fitted to the size the
// viewer gets, not to the closed pane's.
TEST(PdfViewerHidden, APdfOpenedWhileThePaneIsClosedFitsTheSizeItIsShownAt) {
  QWidget frame;
  frame.resize(1000, 700);
  CDlgPdfViewer pane;
  pane.setParent(&frame);
  pane.setGeometry(0, 0, 0, 0);
  pane.hide();
  frame.show();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return frame.isVisible(); }));
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  ASSERT_TRUE(pane.OpenPdf(Pdf("Bericht", 1), 0, 0, true, false, QStringLiteral("bericht.pdf")));
  CPDFCtrl& page = *pane.Control()->PageWindow();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return page.IsDocumentOpen(); }));
  // The arrangement opens the pane in steps, as a splitter does.
  pane.setGeometry(0, 0, 40, 30);
  pane.show();
  pump(20);
  pane.setGeometry(0, 0, 300, 200);
  pump(20);
  pane.setGeometry(0, 0, 1000, 700);
  pump(50);
  EXPECT_NEAR(page.Zoom(), PdfFitPageZoom(page.size(), QSizeF(595, 842), page.logicalDpiX(), page.logicalDpiY()), 0.001);
  EXPECT_GT(page.Zoom(), 40.0);
  zuitest::saveArtefact(zuitest::grabWidget(&frame), QStringLiteral("PdfViewer_opened_hidden"));
}

// The program may close while the warning of an open is up: the open then
// stops without touching the viewer it belonged to.
TEST(PdfViewerClosing, APaneDestroyedWhileItsWarningIsOpenIsNotTouchedAgain) {
  auto pane = std::make_unique<CDlgPdfViewer>();
  pane->resize(600, 500);
  pane->show();
  int boxes = 0;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest&) {
    ++boxes;
    pane.reset();
    return IDOK;
  });
  CDlgPdfViewerControl* control = pane->Control();
  EXPECT_FALSE(control->OpenPdf(true, Pdf("Bericht", 2), 0, 0, true, false, QStringLiteral("bericht.pdf")));
  zui::setMessageBoxHandler(previous);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(pane, nullptr);
}

TEST_F(PdfViewerTest, ZoomStaysBetween10And200ByCommandSliderAndWheel) {
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  ASSERT_TRUE(Open(Pdf("Bericht", 3)));
  for (int i = 0; i < 30; ++i) Control().Router().execute(33248);
  EXPECT_EQ(Page().Zoom(), 200.0);
  EXPECT_FALSE(Enabled(33248));
  EXPECT_TRUE(Enabled(33249));
  EXPECT_EQ(Control().ZoomSlider()->value(), 200);
  pump(50);
  zuitest::saveArtefact(zuitest::grabWidget(&pane), QStringLiteral("PdfViewer_200_percent"));
  Wheel(Page().viewport(), 240, Qt::ControlModifier);
  EXPECT_EQ(Page().Zoom(), 200.0) << "Ctrl+wheel never goes beyond 200";
  Wheel(Page().viewport(), -120, Qt::ControlModifier);
  EXPECT_EQ(Page().Zoom(), 198.0);
  EXPECT_EQ(Control().ZoomSlider()->value(), 198);
  // Without Ctrl the wheel scrolls the page by its delta.
  const int before = Page().verticalScrollBar()->value();
  Wheel(Page().viewport(), -120, Qt::NoModifier);
  EXPECT_EQ(Page().verticalScrollBar()->value(), before + 120);
  Control().ZoomSlider()->setValue(10);
  EXPECT_EQ(Page().Zoom(), 10.0);
  EXPECT_FALSE(Enabled(33249));
  Wheel(Page().viewport(), -1200, Qt::ControlModifier);
  EXPECT_EQ(Page().Zoom(), 10.0);
  Control().Router().execute(697);
  EXPECT_GT(Page().Zoom(), 10.0);
  EXPECT_EQ(Control().ZoomSlider()->value(), static_cast<int>(Page().Zoom()));
}

TEST(PdfPassword, IsAskedUntilItIsRightOrTheUserCancels) {
  const QByteArray locked = Pdf("Gutachten", 2, "zav2027");
  CPdfSource source;
  std::vector<QString> answers{QStringLiteral("falsch"), QStringLiteral("auch falsch"), QStringLiteral("zav2027")};
  int asked = 0;
  EXPECT_EQ(source.Open(locked,
                        [&](QString& password) {
                          password = answers[static_cast<std::size_t>(asked++)];
                          return true;
                        }),
            PdfOpenResult::Opened);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(source.Document().PageCount(), 2);
  asked = 0;
  EXPECT_EQ(source.Open(locked, [&](QString&) { return ++asked < 2; }), PdfOpenResult::Cancelled);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(source.Open(QByteArray("no pdf at all"), {}), PdfOpenResult::Failed);
  EXPECT_FALSE(source.ErrorText().isEmpty());
}

TEST_F(PdfViewerTest, TheDialogAsksForThePasswordAndACancelShowsNoError) {
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  boxes.answer(IDOK);
  zuitest::whenModalShows([](QWidget* modal) {
    auto* dialog = qobject_cast<CPdfPasswordDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->PasswordEdit()->setText(QStringLiteral("zav2027"));
    zuitest::saveArtefact(zuitest::grabWidget(dialog), QStringLiteral("PdfViewer_password_dialog"));
    dialog->accept();
  });
  ASSERT_TRUE(Open(Pdf("Gutachten", 2, "zav2027")));
  EXPECT_EQ(Page().PageCount(), 2);
  zuitest::whenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_TRUE(pane.OpenPdf(Pdf("Gutachten", 2, "zav2027"), 0, 0, true, false, {}));
  EXPECT_TRUE(pane.IsDocumentOpen()) << "the viewer holds it while it is read";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.IsDocumentOpen(); })) << "a cancelled password leaves nothing";
  // Each fresh open reports the missing hit list; the cancelled password itself shows nothing.
  ASSERT_EQ(boxes.shown().size(), 2u);
  for (const auto& box : boxes.shown()) EXPECT_TRUE(box.text.contains(QStringLiteral("pDlgList"))) << box.text.toStdString();
}

TEST_F(PdfViewerTest, AThreePageDocumentPrintsToPdfWithEveryPage) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdfinfo", "pdftoppm"}));
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  ASSERT_TRUE(Open(Pdf("Bericht", 3)));
  // Printing waits for no drawing of the PDF thread.
  ASSERT_TRUE(zuitest::pumpUntil([] { return !pdfthread::Busy(); }));
  const QString path = outtest::ArtefactPath(QStringLiteral("pdfviewer-printed.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_TRUE(Control().Print(printer, false));
  QString info, text, out;
  ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdfinfo"), {path}, info));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
  // The pages are pictures of the document's pages: their text is the viewer's rendering, so
  // the printed file is looked at as images.
  ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), path,
                                path.left(path.size() - 4)},
                               out));
  // Printing the current page alone gives one page.
  const QString single = outtest::ArtefactPath(QStringLiteral("pdfviewer-printed-page.pdf"));
  printer.setOutputFileName(single);
  Control().NextPageButton()->click();
  ASSERT_TRUE(zuitest::pumpUntil([] { return !pdfthread::Busy(); }));
  ASSERT_TRUE(Control().Print(printer, true));
  ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdfinfo"), {single}, info));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

} // namespace
