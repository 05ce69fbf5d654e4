// The station's note dialog and the send-button member delete dialog.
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
  for (const Case& c : std::vector<Case>{{false, true, u"Notiz", u"neu\nzweite Zeile"}, {true, true, u"Memo", u"neu"},
                                         {false, false, u"Notiz", u"alt"}}) {
    CDlgNevoNotes dialog(c.kiv);
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdU16String(c.caption));
    dialog.m_strMessageNumber = u"AB123"_qs;
    dialog.m_strTitle = u"Bahn streikt"_qs;
    dialog.m_strNote = u"alt"_qs;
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

TEST(NevoNoteDialogsTest, TheMemberDeleteListsEveryMemberAndGivesNothingWithoutAChoice) {
  CDlgNevoReceiverDelete dialog;
  dialog.SetMembers({u"Sport"_qs, u"Politik"_qs, u"Sport"_qs});
  ASSERT_EQ(dialog.Combo()->count(), 3) << "two of one name both show";
  EXPECT_EQ(dialog.Combo()->currentIndex(), -1);
  zuitest::whenModalShows([&](QWidget*) { dialog.accept(); });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetChosen(), QString()) << "nothing chosen, nothing deleted";
  zuitest::whenModalShows([&](QWidget*) {
    dialog.Combo()->setCurrentIndex(1);
    dialog.accept();
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetChosen(), u"Politik"_qs);
}

} // namespace
