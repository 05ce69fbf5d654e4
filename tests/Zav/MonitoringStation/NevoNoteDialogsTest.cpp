// The station's note dialog, the send-button member delete dialog and the
// group and receiver rename dialog.
#include "MonitoringStation/Dialogs/DlgNevoGroupRename.h"
#include "MonitoringStation/Dialogs/DlgNevoNotes.h"

#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(NevoNoteDialogsTest, TheNoteDialogShowsTheMessageAndGivesBackTheNoteOnOkOnly) {
  zui::setLanguage(zui::Language::German);
  struct Case {
    bool kiv, ok;
    const char16_t* caption;
    const char16_t* note;
  };
  // The caption follows kiv. With OK the note becomes the edited text, two lines in the first case
  // and "neu" in the second. With Cancel m_strNote keeps "alt" although the edit was changed.
  for (const Case& c : std::vector<Case>{{false, true, u"Notiz", u"neu\nzweite Zeile"}, {true, true, u"Memo", u"neu"},
                                         {false, false, u"Notiz", u"alt"}}) {
    CDlgNevoNotes dialog(c.kiv);
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdU16String(c.caption));
    dialog.m_strMessageNumber = u"AB123"_qs;
    dialog.m_strTitle = u"Bahn streikt"_qs;
    dialog.m_strNote = u"alt"_qs;
    // Registered before DoModal, which doesn't return until the dialog closes. The callback does
    // the user's part from inside that call.
    zuitest::whenModalShows([&](QWidget*) {
      EXPECT_EQ(dialog.NumberEdit()->text(), u"AB123"_qs);
      EXPECT_TRUE(dialog.NumberEdit()->isReadOnly() && dialog.TitleEdit()->isReadOnly());
      EXPECT_EQ(dialog.TitleEdit()->toPlainText(), u"Bahn streikt"_qs);
      EXPECT_EQ(dialog.NoteEdit()->toPlainText(), u"alt"_qs);
      dialog.NoteEdit()->setPlainText(u"neu\nzweite Zeile"_qs);
      if (c.kiv) dialog.NoteEdit()->setPlainText(u"neu"_qs);
      if (c.ok) dialog.accept();
      else dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), c.ok ? IDOK : IDCANCEL);
    EXPECT_EQ(dialog.m_strNote, QString::fromStdU16String(c.note)) << c.ok;
  }
}

// The same dialog runs twice, first accepted without a choice and then with one. IDOK alone
// doesn't tell the two apart, so a caller has to look at GetChosen for an empty string.
TEST(NevoNoteDialogsTest, TheMemberDeleteListsEveryMemberAndGivesNothingWithoutAChoice) {
  CDlgNevoReceiverDelete dialog;
  dialog.SetMembers({u"Sport"_qs, u"Politik"_qs, u"Sport"_qs});
  ASSERT_EQ(dialog.Combo()->count(), 3) << "two of one name both show";
  EXPECT_EQ(dialog.Combo()->currentIndex(), -1);
  zuitest::whenModalShows([&](QWidget*) { dialog.accept(); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetChosen(), QString()) << "nothing chosen, nothing deleted";
  zuitest::whenModalShows([&](QWidget*) {
    // Index 1 is "Politik", as the combo keeps the order given to SetMembers.
    dialog.Combo()->setCurrentIndex(1);
    dialog.accept();
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetChosen(), u"Politik"_qs);
}

// The cases call accept() directly, without a modal loop, and look at the result and the box it
// raised. The receiver's part then runs modally, to show that a refused name leaves the dialog
// open.
TEST(NevoNoteDialogsTest, TheRenameTakesLettersDigitsAndUnderscoresOnly) {
  zui::setLanguage(zui::Language::German);
  struct Case {
    const char* what;
    QString typed;
    bool allowEmpty;
    bool closes;
    const char16_t* message; // the box's text, empty for none
  } cases[] = {
      {"letters, digits, underscore and umlauts", u"Spät_Dienst2"_qs, false, true, u""},
      {"a blank is the invalid character", u"Spät Dienst"_qs, false, false,
       u"Der Name der Empfängergruppe enthält unzulässige Zeichen: ' '. Erlaubte Zeichen sind a-z, A-Z, 0-9 und _."},
      {"the first invalid character is named", u"a-b/c"_qs, false, false,
       u"Der Name der Empfängergruppe enthält unzulässige Zeichen: '-'. Erlaubte Zeichen sind a-z, A-Z, 0-9 und _."},
      {"empty without leave", u""_qs, false, false, u"Bitte geben Sie einen Gruppenname ein."},
      {"empty with leave", u""_qs, true, true, u""},
      {"fifty characters", QString(50, u'x'), false, true, u""},
      {"fifty-one characters given by the caller", QString(51, u'x'), false, false,
       u"Bitte geben Sie höchstens 50 Zeichen ein."},
  };
  for (const Case& c : cases) {
    zuitest::ScriptedMessageBoxes boxes;
    const QString message = QString::fromStdU16String(c.message);
    // An answer is scripted only where a box is expected. The count checked below is therefore 1
    // for a refused name and 0 for an accepted one.
    if (!message.isEmpty()) boxes.answer(IDOK);
    CDlgNevoGroupRename dialog;
    dialog.m_strName = c.typed;
    dialog.m_bAllowEmpty = c.allowEmpty;
    // Carries the fields set above into the controls, so it has to follow them.
    dialog.UpdateControls();
    // With 51 characters the edit still holds all 51; the limit of 50 is applied on accept, which
    // refuses the name with a message.
    EXPECT_EQ(dialog.NameEdit()->text(), c.typed) << c.what << ": the caller's name is not cut";
    dialog.accept();
    // A QDialog's result starts as Rejected, so an accept() that refuses the name leaves it at
    // that.
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes) << c.what;
    ASSERT_EQ(boxes.shown().size(), message.isEmpty() ? 0u : 1u) << c.what;
    if (!message.isEmpty()) {
      EXPECT_EQ(boxes.shown()[0].text, message) << c.what;
    }
    if (c.closes) {
      EXPECT_EQ(dialog.m_strName, c.typed) << c.what;
    }
  }

  // The group's rename is titled; a receiver's has the caller's caption and messages.
  CDlgNevoGroupRename group;
  group.UpdateControls();
  EXPECT_EQ(group.windowTitle(), u"Gruppe umbenennen"_qs);
  zuitest::ScriptedMessageBoxes boxes;
  // One answer for two accepts: "Kol.lege" raises the box because of the dot, while "Kollegin" has
  // to pass without one.
  boxes.answer(IDOK);
  CDlgNevoGroupRename receiver;
  // Caption and message id are set before the dialog runs. The invalid name is then reported in
  // the receiver's words, not the group's.
  receiver.m_strCaption = zui::loadString(CDlgNevoGroupRename::IDS_RECEIVER_RENAME);
  receiver.m_nInvalidMessage = CDlgNevoGroupRename::IDS_RECEIVER_INVALID;
  receiver.m_strName = u"Kollege"_qs;
  zuitest::whenModalShows([&](QWidget*) {
    EXPECT_EQ(receiver.NameEdit()->selectedText(), u"Kollege"_qs) << "the whole name is selected";
    receiver.NameEdit()->setText(u"Kol.lege"_qs);
    receiver.accept();
    // Reached with the dialog still open, as the first accept was refused. DoModal returns IDOK
    // for this second name only.
    receiver.NameEdit()->setText(u"Kollegin"_qs);
    receiver.accept();
  });
  EXPECT_EQ(receiver.DoModal(), IDOK);
  EXPECT_EQ(receiver.windowTitle(), u"Empfänger umbenennen"_qs);
  EXPECT_EQ(receiver.m_strName, u"Kollegin"_qs);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(u"Der Name der Empfänger enthält unzulässige Zeichen: '.'"_qs));
}

} // namespace
