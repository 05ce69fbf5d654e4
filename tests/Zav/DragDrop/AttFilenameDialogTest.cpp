// The attachment file-name dialog: parts reordered and unticked land in the
// record's slots with the labels of their parts; the title length is range
// checked; without a record nothing changes.
#include "Controls/buttons/CheckListCtrl.h"
#include "FrameSupport/DlgAttFilename.h"
#include "FrameSupport/OutputOptions.h"
#include "FrameSupport/ZavFileDlg.h"
#include "Output/OutputOptions.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

namespace {

// A record in its initial order: slot i holds part i, ticked, with string 212 + i as its label, so
// part 2 has string 214. The labels are loaded in the current language, so a test that looks them
// up by their German text must set the language before calling this.
COutputOptions Fields() {
  COutputOptions options;
  for (int kind = 0; kind < 7; ++kind)
    options.FileFields[static_cast<std::size_t>(kind)] = {CString(zui::loadString(212 + static_cast<UINT>(kind)).toStdU16String()),
                                                         kind, TRUE};
  options.AttTitleLength = 100;
  return options;
}

TEST(AttFilenameDialog, OrderChecksAndLengthGoIntoTheRecord) {
  zui::setLanguage(zui::Language::German);
  COutputOptions options = Fields();
  CDlgAttFilename dialog(&options);
  CCheckListCtrl* list = dialog.List();
  ASSERT_EQ(list->count(), 7);
  // The selection moves along with the row, so repeated calls carry "Quelle" from row 2 to row 0,
  // and the third call finds no row above. The order of parts is then 2, 0, 1, 3, 4, 5, 6.
  list->setCurrentRow(2); // "Quelle"
  dialog.OnUp();
  dialog.OnUp();
  dialog.OnUp(); // the first stays first
  EXPECT_EQ(list->GetItemText(0), u"Quelle"_qs);
  list->setCurrentRow(6);
  dialog.OnDown(); // the last stays last
  EXPECT_EQ(list->GetItemText(6), u"Format"_qs);
  list->SetCheck(list->FindItemByText(u"Uhrzeit"_qs), false);
  dialog.TitleLength()->setText(u"40"_qs);

  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // One past the largest length allowed. The list is already reordered at this point, yet slot 0
  // must still hold part 0, because the record is written only when the dialog is accepted.
  dialog.TitleLength()->setText(u"1000"_qs);
  dialog.accept();
  EXPECT_EQ(boxes.shown().size(), 1u) << "past 999 the dialog stays";
  EXPECT_EQ(options.FileFields[0].part, 0) << "nothing changed yet";

  dialog.TitleLength()->setText(u"40"_qs);
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(options.FileFields[0].part, 2);
  EXPECT_EQ(options.FileFields[0].name, CString(u"Quelle"));
  EXPECT_EQ(options.FileFields[1].part, 0);
  EXPECT_EQ(options.FileFields[1].name, CString(u"Meldungstitel"));
  // "Uhrzeit" is part 4, the only one unticked. Comparing by part rather than by slot shows that
  // each tick moved together with its part.
  for (const COutputFileField& field : options.FileFields) EXPECT_EQ(field.selected != FALSE, field.part != 4) << field.part;
  EXPECT_EQ(options.AttTitleLength, 40);
}

// A null record is permitted: the list stays empty, and accepting closes the dialog with nothing
// to write to.
TEST(AttFilenameDialog, WithoutRecordNothingIsListedOrChanged) {
  CDlgAttFilename dialog(nullptr);
  EXPECT_EQ(dialog.List()->count(), 0);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The save-as options pane opens the dialog from its button and the run
// takes the new parts; the print pane, which writes no files, hides the button.
TEST(AttFilenameDialog, TheSaveAsOptionsPaneOpensItAndTheRunTakesTheParts) {
  zui::setLanguage(zui::Language::German);
  COutputOptions options = Fields();
  options.parts = kPartMessage;
  CZavFileDlg save(u"Meldung"_qs, kPartMessage, options, nullptr, u"rtf"_qs, u"RTF (*.rtf)|*.rtf||"_qs);
  CFileOptionsDlg* pane = save.GetOptionsPane();
  ASSERT_NE(pane, nullptr);
  QPushButton* names = nullptr;
  // The button is found by its control id, so the search does not depend on the wording of its
  // label.
  for (QPushButton* button : pane->findChildren<QPushButton*>())
    if (button->property("controlId").toUInt() == CFileOptionsDlg::IDC_ATTACHMENT_NAMES) names = button;
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->text(), u"Dateinamen für Anh&änge..."_qs);
  int shown = 0;
  // Takes the place of the modal loop, which would block the test. The hook must therefore finish
  // the dialog itself and return its result, since the pane takes over the parts only when that
  // says accepted.
  pane->runDialog = [&](QDialog& dialog) {
    auto& attachments = static_cast<CDlgAttFilename&>(dialog);
    CCheckListCtrl* list = attachments.List();
    list->SetCheck(list->FindItemByText(u"Datum"_qs), false);
    attachments.TitleLength()->setText(u"25"_qs);
    ++shown;
    attachments.accept();
    return attachments.result();
  };
  names->click();
  EXPECT_EQ(shown, 1);
  // Nothing was reordered, so slot 3 still holds "Datum". Its neighbour in slot 2 stays ticked,
  // which shows that only the one part changed.
  const COutputOptions taken = pane->GetOutputOptions(false);
  EXPECT_FALSE(taken.FileFields[3].selected) << "the date part was unticked";
  EXPECT_TRUE(taken.FileFields[2].selected);
  EXPECT_EQ(taken.AttTitleLength, 25);

  // The earlier accepted length of 25 must survive, not the 100 the pane started with.
  pane->runDialog = [](QDialog&) { return int(QDialog::Rejected); };
  names->click();
  EXPECT_EQ(pane->GetOutputOptions(false).AttTitleLength, 25) << "a cancelled dialog changes nothing";

  CFileOptionsDlg print(nullptr, kPartMessage, options);
  for (QPushButton* button : print.findChildren<QPushButton*>())
    if (button->property("controlId").toUInt() == CFileOptionsDlg::IDC_ATTACHMENT_NAMES) {
      // The pane is never shown, so isVisible would be false for every button. isVisibleTo tells
      // whether the button would appear once the pane is shown, and so detects one that was hidden
      // on purpose.
      EXPECT_FALSE(button->isVisibleTo(&print));
    }
}

} // namespace

