// The main frame's find dialog: opened once with the last text and flags,
// its events reach the focused pane, closing stores what was typed.
#include "MainWindowFixture.h"

#include "Dialogs/FindDialog.h"
#include "Panes/ZavDialogBase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace mwtest {
namespace {

class FindingPane : public CZavDialogBase {
 public:
  struct Event {
    QString text;
    int flags;
    bool ended;
  };
  bool FindText(const QString& text, int flags) override {
    found.push_back({text, flags, false});
    return true;
  }
  bool OnFindReplace(QWidget* dialog) override {
    auto* find = qobject_cast<CFindDialog*>(dialog);
    events.push_back(find ? Event{find->GetFindString(), find->Flags(), find->IsTerminating()} : Event{{}, 0, true});
    return true;
  }
  std::vector<Event> found, events;
};

// A pane that only finds, as the list and the text do, and offers the find commands while it may.
class TextLikePane : public FindingPane {
 public:
  bool offers = true;
  bool OnFindReplace(QWidget*) override { return false; }
  void OnUpdateCommand(zui::CmdUI* ui) override {
    if (ui) ui->Enable(offers && (ui->m_nID == 57636 || ui->m_nID == 57640));
  }
};

template <class Pane = FindingPane>
struct FrameWithPane {
  FrameWithPane() {
    frame = MakeFrame();
    pane.CreateDlg(frame->View()->GetRootWnd());
    pane.SetWnd(frame->View()->GetRootWnd());
    edit = new QLineEdit(&pane);
    pane.show();
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    edit->setFocus();
    zuitest::pump(5);
  }
  QPushButton* Button(const QString& text) {
    for (QPushButton* button : frame->FindDialog()->findChildren<QPushButton*>())
      if (button->text() == text) return button;
    return nullptr;
  }
  Services services;
  std::unique_ptr<CMainFrame> frame;
  Pane pane;
  QLineEdit* edit = nullptr;
};

TEST(FindDialog, OpensOnceWithTheLastSearchAndReportsToTheFocusedPane) {
  FrameWithPane<> s;
  ASSERT_EQ(s.frame->View()->GetFocusPane(), &s.pane);
  s.services.settings.PutFindOptions(QStringLiteral("Kanzler"), CFindDialog::FR_DOWN | CFindDialog::FR_MATCHCASE);
  s.frame->ShowFindDialog();
  CFindDialog* dialog = s.frame->FindDialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->CustomData(), &s.pane);
  s.frame->ShowFindDialog(); // one at a time
  EXPECT_EQ(s.frame->FindDialog(), dialog);
  EXPECT_EQ(dialog->GetFindString(), QStringLiteral("Kanzler"));
  EXPECT_TRUE(dialog->MatchCase());
  EXPECT_TRUE(dialog->SearchDown());
  EXPECT_FALSE(dialog->MatchWholeWord());

  QPushButton* findNext = s.Button(QStringLiteral("&Weitersuchen"));
  ASSERT_TRUE(findNext);
  findNext->click();
  ASSERT_EQ(s.pane.events.size(), 1u);
  EXPECT_EQ(s.pane.events[0].text, QStringLiteral("Kanzler"));
  EXPECT_EQ(s.pane.events[0].flags, CFindDialog::FR_DOWN | CFindDialog::FR_MATCHCASE | CFindDialog::FR_FINDNEXT);

  // An empty text finds nothing: the button waits for one.
  auto* text = dialog->findChild<QLineEdit*>();
  text->clear();
  EXPECT_FALSE(findNext->isEnabled());
  text->setText(QStringLiteral("Wahl"));
  dialog->findChildren<QCheckBox*>()[0]->setChecked(true); // whole word
  dialog->findChildren<QCheckBox*>()[1]->setChecked(false);
  for (QRadioButton* radio : dialog->findChildren<QRadioButton*>())
    if (radio->text() == QStringLiteral("Nach &oben")) radio->setChecked(true);
  dialog->reject();
  zuitest::pump(5);
  EXPECT_FALSE(s.frame->FindDialog());
  QString stored;
  DWORD flags = 0;
  s.services.settings.GetFindOptions(stored, flags);
  EXPECT_EQ(stored, QStringLiteral("Wahl"));
  EXPECT_EQ(flags, DWORD(CFindDialog::FR_WHOLEWORD)); // upwards, the end flag not stored
  EXPECT_EQ(s.pane.events.size(), 1u) << "the end goes to the list and text panes only";

  // Find next searches the focused pane again without the dialog.
  s.edit->setFocus();
  s.frame->FindNext();
  ASSERT_EQ(s.pane.found.size(), 1u);
  EXPECT_EQ(s.pane.found[0].text, QStringLiteral("Wahl"));
  EXPECT_EQ(s.pane.found[0].flags, CFindDialog::FR_WHOLEWORD);
  EXPECT_FALSE(s.frame->FindDialog());
}

TEST(FindDialog, FindNextWithoutAnEarlierSearchOpensTheDialog) {
  FrameWithPane<> s;
  s.frame->FindNext();
  EXPECT_TRUE(s.pane.found.empty());
  ASSERT_TRUE(s.frame->FindDialog());
  EXPECT_TRUE(s.frame->FindDialog()->GetFindString().isEmpty());
  EXPECT_TRUE(s.frame->FindDialog()->SearchDown());
  s.frame->FindDialog()->close(); // the window's own close ends it too
  zuitest::pump(5);
  EXPECT_FALSE(s.frame->FindDialog());
}

TEST(FindDialog, TheFindCommandsOfAPaneThatFindsOpenTheDialogAndSearchItsText) {
  FrameWithPane<TextLikePane> s;
  ASSERT_EQ(s.frame->View()->GetFocusPane(), &s.pane);
  // Off while the pane does not offer them: no dialog opens.
  s.pane.offers = false;
  s.frame->Router().execute(57636);
  EXPECT_FALSE(s.frame->FindDialog());
  s.pane.offers = true;
  s.frame->Router().execute(57636);
  CFindDialog* dialog = s.frame->FindDialog();
  ASSERT_TRUE(dialog);
  dialog->findChild<QLineEdit*>()->setText(QStringLiteral("Kanzler"));
  s.Button(QStringLiteral("&Weitersuchen"))->click();
  ASSERT_EQ(s.pane.found.size(), 1u);
  EXPECT_EQ(s.pane.found[0].text, QStringLiteral("Kanzler"));
  EXPECT_EQ(s.pane.found[0].flags, CFindDialog::FR_DOWN) << "the event's own flag stays with the dialog";
  // Find next looks for the same while the dialog is still open.
  s.frame->Router().execute(57640);
  ASSERT_EQ(s.pane.found.size(), 2u);
  EXPECT_EQ(s.pane.found[1].text, QStringLiteral("Kanzler"));
  dialog->close();
  zuitest::pump(5);
}

} // namespace
} // namespace mwtest
