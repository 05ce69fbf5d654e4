// The search-term entry: one line or several (the edits switch with the
// text, selection and focus), the text made one line on reading, the clear
// and earlier-searches buttons, and the earlier searches newest on top.
#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"
#include "SearchCenterFixture.h"

namespace {

using sctest::Host;
using zuitest::pump;

class EntryTest : public ::testing::Test {
 protected:
  // The host deletes the entry as its child when the fixture goes, so a test must not delete it;
  // the plain pointer is valid for the whole test.
  EntryTest() {
    entry = new CZavSuchbegriffCtrlDlg(&host); // owned by the host
    entry->setGeometry(10, 10, 320, 80);
    entry->show();
    pump();
  }
  Host host;
  CZavSuchbegriffCtrlDlg* entry;
};

TEST_F(EntryTest, MoreLinesSwitchToTheMultiLineEditKeepingTextSelectionAndFocus) {
  entry->SetSuchbegriff(QStringLiteral("Wahl Berlin"));
  entry->OneLineEdit()->setFocus(Qt::OtherFocusReason);
  // The end is exclusive: in "Wahl Berlin" the second word takes positions 5 to 10, so 5 and 11
  // select "Berlin".
  entry->SetEditSel(5, 11);
  pump();
  // Setting the term has already sent a change message. The records are cleared after pumping, so
  // what is counted below comes from the line switch alone.
  host.records.clear();
  entry->SetLineCount(3);
  pump();
  ASSERT_EQ(entry->CurrentEdit(), entry->MultiLineEdit());
  EXPECT_FALSE(entry->OneLineEdit()->isVisible());
  EXPECT_EQ(entry->MultiLineEdit()->text(), QStringLiteral("Wahl Berlin"));
  EXPECT_EQ(entry->MultiLineEdit()->selectedText(), QStringLiteral("Berlin"));
  EXPECT_TRUE(entry->MultiLineEdit()->hasFocus());
  // Lines two and three each add one line height to the height of the one-line edit.
  EXPECT_EQ(entry->MultiLineEdit()->height(), entry->OneLineHeight() + 2 * entry->LineHeight());
  // -1 stands for the current number of lines, which is 3 here.
  EXPECT_EQ(entry->GetHeightForLines(-1), entry->GetHeightForLines(3));
  const auto changed = host.Messages(WM_SB_LINES_CHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].lParam, 1);
  EXPECT_TRUE(host.Messages(WM_SB_TERM_CHANGED).empty()); // the switch is no change of the term
  entry->SetLineCount(3);
  EXPECT_EQ(host.Messages(WM_SB_LINES_CHANGED).size(), 1u); // the same count again sends nothing
  // Framed, the entry draws the frame and needs four pixels more.
  const int plain = entry->GetHeightForLines(1);
  entry->SetFramed(true);
  EXPECT_EQ(entry->GetHeightForLines(1), plain + 4);
  // With the frame drawn by the entry, the edit gives up its own, so there are not two.
  EXPECT_EQ(entry->MultiLineEdit()->frameShape(), QFrame::NoFrame);
}

TEST_F(EntryTest, ReadingTheTermMakesItOneLineWithoutAChangeMessage) {
  entry->SetLineCount(2);
  // Blanks at both ends are cut and the line break becomes one space, which leaves "Wahl Berlin".
  entry->MultiLineEdit()->setPlainText(QStringLiteral("  Wahl\nBerlin\t"));
  pump();
  host.records.clear();
  // The getter has a side effect: it writes the one-line text back into the edit. It must do so
  // silently, or merely reading the term would reach the parent as an edit by the user.
  EXPECT_EQ(entry->GetSuchbegriff(), QStringLiteral("Wahl Berlin"));
  EXPECT_EQ(entry->MultiLineEdit()->text(), QStringLiteral("Wahl Berlin"));
  EXPECT_TRUE(host.Messages(WM_SB_TERM_CHANGED).empty());
  // Typing is a change.
  zuitest::typeText(entry->MultiLineEdit(), QStringLiteral("x"));
  EXPECT_EQ(host.Messages(WM_SB_TERM_CHANGED).size(), 1u);
}

TEST_F(EntryTest, TheClearButtonFollowsTheText) {
  entry->SetSuchbegriff(QString());
  EXPECT_FALSE(entry->ClearButton()->isEnabled());
  EXPECT_TRUE(entry->ClearButton()->GetToolTipText().isEmpty());
  host.records.clear();
  entry->SetSuchbegriff(QStringLiteral("Wahl"));
  // A term set by the program is reported like a typed one, unlike the rewriting done on reading
  // or on a line switch.
  EXPECT_EQ(host.Messages(WM_SB_TERM_CHANGED).size(), 1u);
  EXPECT_TRUE(entry->ClearButton()->isEnabled());
  EXPECT_EQ(entry->ClearButton()->GetToolTipText(), QStringLiteral("Eingabe löschen"));
  zuitest::click(entry->ClearButton(), QPoint(3, 3));
  EXPECT_TRUE(entry->GetSuchbegriff().isEmpty());
  // The click leaves the focus in the edit, not on the button, so typing can go on at once.
  EXPECT_TRUE(entry->OneLineEdit()->hasFocus());
  EXPECT_FALSE(entry->ClearButton()->isEnabled());
}

TEST_F(EntryTest, EarlierSearchesStandNewestOnTopAndCountFromTheOldest) {
  EXPECT_FALSE(entry->HistoryButton()->isEnabled());
  EXPECT_TRUE(entry->HistoryButton()->GetToolTipText().isEmpty());
  // The return value is the search's index counted from the oldest, so it stays valid when later
  // searches are added. The list counts rows from the newest: with three searches, index 0 is row
  // 2.
  EXPECT_EQ(entry->AddPreviousSearch(QStringLiteral("Wahl"), 12), 0);
  EXPECT_EQ(entry->AddPreviousSearch(QStringLiteral("Bahn"), 3), 1);
  EXPECT_EQ(entry->AddPreviousSearch(QStringLiteral("Wetter"), 7), 2);
  EXPECT_TRUE(entry->HistoryButton()->isEnabled());
  EXPECT_EQ(entry->HistoryButton()->GetToolTipText(), QStringLiteral("Vorherige Suchen (mit Trefferanzahl)"));
  CSBSucherfolgComboBox* list = entry->HistoryList();
  EXPECT_EQ(list->GetItem(0)->text, QStringLiteral("Wetter")); // the newest on top
  EXPECT_EQ(list->GetItem(2)->text, QStringLiteral("Wahl"));
  EXPECT_EQ(list->DisplayText(0), QStringLiteral("3.  Wetter")); // numbered from the bottom
  EXPECT_EQ(entry->GetPreviousSearchText(0), QStringLiteral("Wahl"));
  // The valid indices are 0 to 2; one past the end gives an empty text.
  EXPECT_TRUE(entry->GetPreviousSearchText(3).isEmpty());
  list->SetCurSel(-1);
  EXPECT_EQ(entry->GetSelectedPreviousSearch(), -1);
  entry->SelectPreviousSearch(1);
  EXPECT_EQ(entry->GetSelectedPreviousSearch(), 1);
  // Row and index are turned into each other by count - 1 - index, here 3 - 1 - 1 = 1.
  EXPECT_EQ(list->currentIndex(), 1);
  // Picking an entry tells the parent.
  host.records.clear();
  // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the test emits
  // it to play the pick.
  emit list->activated(0);
  EXPECT_EQ(host.Messages(WM_SB_HISTORY_SELECTED).size(), 1u);
}

TEST_F(EntryTest, TheTextInputInterfaceWorksOnTheEditOnView) {
  entry->SetSuchbegriff(QStringLiteral("Merkel Berlin"));
  // Equal start and end set a bare caret, here inside "Merkel". The term around it is returned
  // with its bounds, the end exclusive: 0 and 6.
  entry->SetEditSel(2, 2);
  int start = 0, end = 0;
  EXPECT_EQ(entry->GetTermAtCaret(start, end), QStringLiteral("Merkel"));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 6);
  host.records.clear();
  // "Berlin" begins after "Merkel" and the space, at 7, and its six letters end before 13.
  entry->ReplaceTerm(7, 13, QStringLiteral("Paris"));
  EXPECT_EQ(entry->GetSuchbegriff(), QStringLiteral("Merkel Paris"));
  // The text is passed without a leading blank; AppendTerm puts the space in between.
  entry->AppendTerm(QStringLiteral("ODER Rom"));
  EXPECT_EQ(entry->GetSuchbegriff(), QStringLiteral("Merkel Paris ODER Rom"));
  // Replacing and appending must each be reported; how many messages one of them may send is left
  // open.
  EXPECT_GE(host.Messages(WM_SB_TERM_CHANGED).size(), 2u);
  entry->SetLineCount(2);
  // In "Merkel Paris ODER Rom" the third word takes positions 13 to 16, so caret 14 stands after
  // its first letter. The term is now looked up in the multi-line edit, which took over the text.
  entry->SetEditSel(14, 14);
  EXPECT_EQ(entry->GetTermAtCaret(start, end), QStringLiteral("ODER"));
}

} // namespace
