// The boxes with a check box, the header and footer pane of the page
// set-up, and the print dialog's options pane, preview button and printer check.
#include "Dialogs/MessageCheckWnd.h"
#include "Dialogs/PrintDialogs.h"
#include "Output/OutputOptions.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QScrollArea>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The callback given to whenModalShows runs once the box is up, so it has to be set before DoModal
// blocks. The second button and Escape both return IDCANCEL; only m_bNo tells them apart, while
// m_nCheck must hold the ticked state on all three ways out.
TEST(CheckBoxDialogsTest, TheCheckStateComesBackHoweverTheBoxCloses) {
  struct Case {
    const char* how;
    int expected;
    bool no;
  } cases[] = {{"first", IDOK, false}, {"second", IDCANCEL, true}, {"escape", IDCANCEL, false}};
  for (const Case& c : cases) {
    CDlgQuestionCheck box(0);
    box.m_strMessage = QStringLiteral("Ordner löschen?");
    zuitest::whenModalShows([&](QWidget*) {
      box.CheckBox()->setChecked(true);
      // The std::string turns this into a comparison of text; two const char pointers would be
      // compared by address.
      if (c.how == std::string("first")) box.FirstButton()->click();
      else if (c.how == std::string("second")) box.SecondButton()->click();
      else QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(box.DoModal(), c.expected) << c.how;
    EXPECT_EQ(box.m_nCheck, 1) << c.how;
    EXPECT_EQ(box.m_bNo != 0, c.no) << c.how;
  }
  // Nobody ticks this box, so m_nCheck must still be 0 after OK.
  CMessageCheckWnd okOnly(0, true);
  okOnly.m_strMessage = QStringLiteral("Hinweis");
  zuitest::whenModalShows([&](QWidget*) {
    // isVisible() is false for every child of a window not yet shown, so this check means
    // something only while the box is open.
    EXPECT_FALSE(okOnly.SecondButton()->isVisible());
    EXPECT_EQ(okOnly.MessageLabel()->text(), QStringLiteral("Hinweis"));
    okOnly.FirstButton()->click();
  });
  EXPECT_EQ(okOnly.DoModal(), IDOK);
  EXPECT_EQ(okOnly.m_nCheck, 0);
}

// The first "&b" is the gap. In "a&bb&bc" it sits at index 1, so "a" goes left and everything from
// index 3, "b&bc", goes right; the second gap stays part of the right text. Without a gap, as in
// "&d", the whole header goes right and "Uvo-Zavdesk" fills the left, so what is written back
// differs from what was given.
TEST(PrintDialogsTest, HeaderSplitsAtItsFirstGapAndIsWrittenBackOnOk) {
  struct Case {
    QString header, left, right, written;
  } cases[] = {
      {QStringLiteral("&d"), QStringLiteral("Uvo-Zavdesk"), QStringLiteral("&d"), QStringLiteral("Uvo-Zavdesk&b&d")},
      {QStringLiteral("&b&d"), QString(), QStringLiteral("&d"), QStringLiteral("&b&d")},
      {QStringLiteral("a&bb&bc"), QStringLiteral("a"), QStringLiteral("b&bc"), QStringLiteral("a&bb&bc")},
  };
  for (const Case& c : cases) {
    CHeaderFooterDlg pane(c.header, QStringLiteral("&s&bSeite &p von &P"));
    EXPECT_EQ(pane.HeaderLeft()->text(), c.left);
    EXPECT_EQ(pane.HeaderRight()->text(), c.right);
    // The members are compared only after this call, which joins the two header fields with "&b"
    // again even when the left one is empty.
    pane.UpdateData();
    EXPECT_EQ(pane.m_strHeader, c.written);
    EXPECT_EQ(pane.m_strFooter, QStringLiteral("&s&bSeite &p von &P"));
  }
  CHeaderFooterDlg pane(QStringLiteral("a&bb"), QString());
  pane.Footer()->setText(QStringLiteral("Seite "));
  pane.Footer()->InsertPlaceholder(136);
  EXPECT_EQ(pane.Footer()->text(), QStringLiteral("Seite &p"));
}

TEST(PrintDialogsTest, PageSetupTakesThePaneOnlyOnOkAndKeepsTheMargins) {
  QPrinter printer;
  {
    // The four margins all differ, so two sides swapped on the way through the dialog would show
    // up in the comparison.
    CPageSetupDlg dialog(QStringLiteral("a&bb"), QStringLiteral("f"), {1000, 1500, 2000, 2500}, &printer);
    dialog.Pane()->Footer()->setText(QStringLiteral("neu"));
    zuitest::whenModalShows([&](QWidget*) { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.GetFooterText(), QStringLiteral("f")) << "Cancel takes nothing";
    EXPECT_EQ(dialog.GetMargins(), zui::Rect(1000, 1500, 2000, 2500));
  }
  CPageSetupDlg dialog(QStringLiteral("a&bb"), QStringLiteral("f"), {1200, 1500, 2000, 2500}, &printer);
  dialog.Pane()->Footer()->setText(QStringLiteral("neu"));
  zuitest::whenModalShows([&](QWidget*) { dialog.accept(); });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetFooterText(), QStringLiteral("neu"));
  EXPECT_EQ(dialog.GetHeaderText(), QStringLiteral("a&bb"));
  // OK writes the dialog's fields back: they show the margins it was given.
  EXPECT_EQ(dialog.GetMargins(), zui::Rect(1200, 1500, 2000, 2500));
}

TEST(PrintDialogsTest, PreviewButtonAcceptsAndAnUnusablePrinterCancels) {
  QPrinter printer;
  // With PDF output the printer object needs no installed device.
  printer.setOutputFormat(QPrinter::PdfFormat);
  COutputOptions offer;
  offer.parts = kPartMessage | kPartTitleList;
  {
    CZavPrintDlg dialog(&printer, kPartTitleList, offer, false);
    // The callback below dereferences the button, so a null pointer has to end the test here.
    ASSERT_NE(dialog.PreviewButton(), nullptr);
    ASSERT_NE(dialog.OptionsPane(), nullptr);
    zuitest::whenModalShows([&](QWidget*) { dialog.PreviewButton()->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(dialog.PreviewRequested());
    // Two parts were on offer, yet only the one passed as the second argument comes back: the
    // offer lists what can be chosen, the argument what is chosen at the start.
    EXPECT_EQ(dialog.GetOutputOptions().parts, kPartTitleList);
  }
  CZavPrintDlg dialog(&printer, kPartTitleList, offer, false);
  // Replacing the check makes any printer count as unusable. The preview button has to pass it
  // too: its click ends in the message, a rejected dialog and a single onCancel call.
  dialog.printerUsable = [](QPrinter&) { return false; };
  int cancels = 0;
  dialog.onCancel = [&] { ++cancels; };
  zuitest::ScriptedMessageBoxes boxes;
  // The answer is queued before the click, since the box comes up while exec() is still running.
  boxes.answer(IDOK);
  zuitest::whenModalShows([&](QWidget*) { dialog.PreviewButton()->click(); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(668));
  EXPECT_EQ(cancels, 1);

  // In this form the dialog has no preview button, so PreviewButton() may be null and callers must
  // allow for it.
  CZavPrintDlg plain(&printer, 0, offer, true);
  EXPECT_EQ(plain.PreviewButton(), nullptr);
  EXPECT_EQ(plain.GetOutputOptions().TLSelection, 1u);
}

// The options pane sits in a scroll area below the printer's controls: a
// screen too low for both scrolls the pane, one high enough shows it whole.
TEST(PrintDialogsTest, TheOptionsPaneScrollsOnALowScreen) {
  QPrinter printer;
  COutputOptions offer;
  offer.parts = kPartMessage | kPartTitleList;
  CZavPrintDlg dialog(&printer, kPartTitleList, offer, false);
  QScrollArea* area = dialog.OptionsArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->widget(), dialog.OptionsPane());
  dialog.FitOptionsPane({1280, 10000});
  EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_GE(area->minimumHeight(), dialog.OptionsPane()->sizeHint().height());
  // The same dialog is fitted a second time, so the minimum height set for the high screen has to
  // be lifted again; otherwise the area could not shrink below the pane's own height.
  dialog.FitOptionsPane({1280, 300});
  EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_LT(area->maximumHeight(), dialog.OptionsPane()->sizeHint().height());
  EXPECT_LE(dialog.height(), 300);
  EXPECT_GE(dialog.width(), dialog.OptionsPane()->sizeHint().width()) << "no scrolling sideways";
}

// On any machine, one with no printer too, the printers end with the PDF
// entry; printing to it asks for the file, proposed in the documents folder
// under the document's name, and a cancelled question keeps the dialog open.
TEST(PrintDialogsTest, ThePrintersEndWithThePdfEntryWhichAsksForTheFile) {
  QTemporaryDir folder;
  const QString chosen = folder.filePath(QStringLiteral("Titelliste.pdf"));
  QPrinter printer;
  // The colon and the slash each become an underscore in the proposed file name, while the blank
  // stays: "Titelliste_ Bahn_Zug.pdf".
  printer.setDocName(QStringLiteral("Titelliste: Bahn/Zug"));
  COutputOptions offer;
  offer.parts = kPartTitleList;
  CZavPrintDlg dialog(&printer, kPartTitleList, offer, false);
  auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
  ASSERT_NE(printers, nullptr);
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The proposal falls back to the home folder where the documents folder doesn't exist.
  if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
  EXPECT_EQ(dialog.ProposedPdfPath(), QDir(documents).filePath(QStringLiteral("Titelliste_ Bahn_Zug.pdf")));

  QStringList asked;
  QString answer;
  // This stands in for the file question. An empty answer counts as cancelled, and answer is
  // captured by reference, so the second press of OK gets the path set in between.
  dialog.askPdfFileName = [&](const QString& proposed) {
    asked << proposed;
    return answer;
  };
  auto pressOk = [&] { dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); };
  zuitest::whenModalShows([&](QWidget*) {
    ASSERT_GE(printers->count(), 1);
    // The text is fetched through Qt's own translation, so the comparison holds in whatever
    // language Qt runs.
    EXPECT_EQ(printers->itemText(printers->count() - 1), QPrintDialog::tr("Print to File (PDF)"));
    printers->setCurrentIndex(printers->count() - 1);
    // Qt's own file field stays hidden: the question is the one place to name the file.
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("filename"))->isVisibleTo(&dialog));
    pressOk(); // the question is cancelled
    EXPECT_TRUE(dialog.isVisible());
    answer = chosen;
    pressOk();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  // Both presses proposed the same path: the cancelled question left the proposal unchanged.
  EXPECT_EQ(asked, QStringList({dialog.ProposedPdfPath(), dialog.ProposedPdfPath()}));
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName(), chosen);

  // A preview from the PDF entry asks for no file and leaves none set.
  CZavPrintDlg preview(&printer, kPartTitleList, offer, false);
  preview.askPdfFileName = [&](const QString& proposed) {
    asked << proposed;
    return chosen;
  };
  zuitest::whenModalShows([&](QWidget*) {
    auto* box = preview.findChild<QComboBox*>(QStringLiteral("printers"));
    box->setCurrentIndex(box->count() - 1);
    preview.PreviewButton()->click();
  });
  EXPECT_EQ(preview.exec(), QDialog::Accepted);
  // The list still holds the two questions of the first dialog; a third entry would mean the
  // preview had asked.
  EXPECT_EQ(asked.size(), 2);
  // The printer is shared with the first dialog, which set chosen on it, so an empty name shows
  // that the preview cleared it.
  EXPECT_TRUE(printer.outputFileName().isEmpty());
}

} // namespace
