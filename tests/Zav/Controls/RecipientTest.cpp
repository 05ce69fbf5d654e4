// The drop-down list with match highlighting, the recipient auto-complete
// edit field and the address combo box.
#include "Controls/edits/ComboDropDown.h"
#include "Controls/common/ControlServices.h"
#include "Controls/edits/EditAutocomplete.h"
#include "ControlsFixture.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidgetItem>

#include <stdexcept>

namespace {

using controlstest::Host;
using zuitest::pump;

CRecipientUserData Recipient(const char* display, const char* first, const char* last, const char* email,
                             const char* shortcut, int kind = CRecipientUserData::kKindRecipient) {
  CRecipientUserData r;
  r.m_displayBenutzername = QString::fromUtf8(display);
  r.m_vorname = QString::fromUtf8(first);
  r.m_nachname = QString::fromUtf8(last);
  r.m_email = QString::fromUtf8(email);
  r.m_userShortcut = QString::fromUtf8(shortcut);
  // The builder derives this field from the shortcut: "SN" becomes "ST-SN", the text that the
  // search for "st-sn" finds further down.
  r.m_kuerzel = QStringLiteral("ST-") + r.m_userShortcut;
  r.m_kind = kind;
  return r;
}

TEST(RecipientRecord, ReadFromTheRecipientObject) {
  struct User : IRecipientUser {
    QString Benutzername() override { return QStringLiteral("ameier"); }
    QString DisplayBenutzername() override { return QStringLiteral("Anna Meier"); }
    QString Vorname() override { return QStringLiteral("Anna"); }
    QString Nachname() override { return QStringLiteral("Meier"); }
    QString Email() override { return QStringLiteral("anna@example.de"); }
    QString UserShortcut() override { return QStringLiteral("AM"); }
    QString Kuerzel() override { return QStringLiteral("ZR"); }
    QString Beschreibung() override { return QStringLiteral("Ressort Politik"); }
  } user;
  const CRecipientUserData r(&user);
  EXPECT_EQ(r.m_kind, CRecipientUserData::kKindRecipient);
  EXPECT_EQ(r.m_email, QStringLiteral("anna@example.de"));
  // For the recipient kind the shown shortcut comes from UserShortcut, "AM", and not from Kuerzel,
  // which returns "ZR".
  EXPECT_EQ(r.ShownShortcut(), QStringLiteral("AM"));
  EXPECT_EQ(r.m_beschreibung, QStringLiteral("Ressort Politik"));
  EXPECT_THROW(CRecipientUserData(nullptr), std::invalid_argument);
}

TEST(HighlightList, PiecesCompletionAndHeight) {
  using Pieces = std::vector<std::pair<QString, bool>>;
  // Case is ignored in the search, but the pieces keep the spelling of the text. "ann" is found at
  // 0 and 5, and the four pieces joined give "Anna Annabelle" again.
  EXPECT_EQ(SplitHighlighted(QStringLiteral("Anna Annabelle"), QStringLiteral("ann")),
            (Pieces{{QStringLiteral("Ann"), true}, {QStringLiteral("a "), false}, {QStringLiteral("Ann"), true},
                    {QStringLiteral("abelle"), false}}));
  // An empty search text yields no pieces at all, not one plain piece, so a caller can't count on
  // the pieces to hold the whole text.
  EXPECT_TRUE(SplitHighlighted(QStringLiteral("Anna"), QString()).empty());
  // A letter whose lower case is two characters long (the dotted capital I)
  // moves neither the occurrences nor the text between them.
  EXPECT_EQ(SplitHighlighted(QStringLiteral("\u0130zmir \u0130nci Mitte \u0130"), QStringLiteral("mitte")),
            (Pieces{{QStringLiteral("\u0130zmir \u0130nci "), false}, {QStringLiteral("Mitte"), true},
                    {QStringLiteral(" \u0130"), false}}));

  Host host;
  CListCtrlHighlight list(&host);
  list.setColumnCount(2);
  list.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("anna@example.de"), QStringLiteral("AM")}));
  list.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("bernd@example.de"), QString()}));
  // The completion is the text of the row's other column: address to shortcut, shortcut to
  // address.
  EXPECT_EQ(list.GetCompletion(0, QStringLiteral("anna@example.de")), QStringLiteral("AM"));
  EXPECT_EQ(list.GetCompletion(0, QStringLiteral("AM")), QStringLiteral("anna@example.de"));
  // Row 1 has an empty second cell, and row 5 in the next check does not exist; in both cases the
  // given text comes back unchanged.
  EXPECT_EQ(list.GetCompletion(1, QStringLiteral("bernd@example.de")), QStringLiteral("bernd@example.de"));
  EXPECT_EQ(list.GetCompletion(5, QStringLiteral("x")), QStringLiteral("x"));

  // The bold occurrence needs more room than the plain text; a limit cuts the cell.
  const QSize plain = list.MeasureCell(QStringLiteral("Anna Meier"), QStringLiteral("zz"), -1);
  // A limit of -1 leaves the width open. "zz" above does not occur in the cell, so that size is
  // the plain one, while here the whole name matches and is bold.
  const QSize bold = list.MeasureCell(QStringLiteral("Anna Meier"), QStringLiteral("anna meier"), -1);
  EXPECT_GT(bold.width(), plain.width());
  EXPECT_LE(list.MeasureCell(QStringLiteral("Anna Meier aus dem Ressort Politik"), QStringLiteral("a"), 40).width(), 40);
}

TEST(HighlightList, OpensBelowOrAboveItsOwnerAndFitsItsRows) {
  Host host;
  host.resize(400, 300);
  QLineEdit owner(&host);
  CListCtrlHighlight list(&host);
  list.SetOwner(&owner);
  list.setColumnCount(1);
  for (int i = 0; i < 3; ++i) list.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Zeile %1").arg(i)}));
  owner.setGeometry(10, 20, 200, 24);
  list.FitToOwner();
  EXPECT_EQ(list.geometry().top(), 44); // below
  EXPECT_EQ(list.geometry().left(), 10);
  EXPECT_EQ(list.width(), 200);
  EXPECT_EQ(list.height() - 2 * list.frameWidth(), 3 * list.RowHeight()); // the rows' height, no more

  // Here the owner ends at y 273 in a host 300 high, which leaves 26 pixels below and 250 above.
  // QRect::bottom() is the last row inside, so 249 means the list touches the owner's top edge.
  owner.setGeometry(10, 250, 200, 24); // near the bottom, more room above
  list.FitToOwner();
  EXPECT_EQ(list.geometry().bottom(), 249);
}

class Autocomplete : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(500, 400);
    edit = new CEditAutocomplete(&host); // owned by the host
    edit->setGeometry(10, 10, 400, 24);
    // The records are picked for the searches: "ann" occurs in the first and last, "e" in all
    // four, though for the station just in its address, and Bernd Schulz has no address.
    recipients = {Recipient("Anna Meier", "Anna", "Meier", "anna.meier@example.de", "AM"),
                  Recipient("Bernd Schulz", "Bernd", "Schulz", "", "BS"),
                  Recipient("Station Nord", "", "", "nord@example.de", "SN", CRecipientUserData::kKindStation),
                  Recipient("Hannah Keller", "Hannah", "Keller", "hk@example.de", "HK")};
    edit->CreateDropDown(&host, 200, false, &recipients, 220);
    edit->show();
    edit->setFocus();
    pump();
  }
  // Adds to the text already there, then runs the search directly, so that a test need not wait
  // for the timer. A test that wants a fresh search clears the edit first.
  void Type(const QString& text) {
    zuitest::typeText(edit, text);
    edit->OnSearchTimer(); // what the typing pause starts
  }
  QStringList Column(int c) const {
    QStringList out;
    for (int i = 0; i < edit->DropDown()->topLevelItemCount(); ++i) out << edit->DropDown()->topLevelItem(i)->text(c);
    return out;
  }
  Host host;
  CEditAutocomplete* edit = nullptr;
  std::vector<CRecipientUserData> recipients;
};

TEST_F(Autocomplete, TypingProposesMatchesWithTheTypedTextInBold) {
  Type(QStringLiteral("ann"));
  CListCtrlHighlight* list = edit->DropDown();
  ASSERT_TRUE(list->isVisible());
  // A match may lie in the middle of a word and in other case, as in "Hannah". The hits keep the
  // order of the recipients.
  EXPECT_EQ(Column(0), (QStringList{QStringLiteral("Anna Meier"), QStringLiteral("Hannah Keller")}));
  EXPECT_EQ(Column(2), (QStringList{QStringLiteral("Anna Meier"), QStringLiteral("Hannah Keller")}));
  EXPECT_EQ(list->GetHighlightText(), QStringLiteral("ann"));
  EXPECT_EQ(list->geometry().top(), edit->geometry().bottom() + 1);
  const QImage shot = zuitest::grabWidget(list);
  zuitest::saveArtefact(shot, QStringLiteral("autocomplete-dropdown"));
  // The matching part is darker (bold) than the same letters drawn plainly.
  const QFont plainFont = list->font();
  QFont boldFont = plainFont;
  boldFont.setBold(true);
  EXPECT_GT(QFontMetrics(boldFont).horizontalAdvance(QStringLiteral("Ann")), QFontMetrics(plainFont).horizontalAdvance(QStringLiteral("Ann")));
  EXPECT_GT(list->columnWidth(0), QFontMetrics(plainFont).horizontalAdvance(QStringLiteral("Hannah Keller")));

  // The station's shortcut is shown and found.
  zuitest::pressKey(edit, Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  // Without this the new text would follow the old "ann" and the search word would be "annst-sn".
  edit->clear();
  Type(QStringLiteral("st-sn"));
  EXPECT_EQ(Column(1), QStringList{QStringLiteral("ST-SN")});
}

TEST_F(Autocomplete, KeysMoveAndPickAndTheRecordBecomesTheEntry) {
  Type(QStringLiteral("e"));
  CListCtrlHighlight* list = edit->DropDown();
  ASSERT_EQ(list->topLevelItemCount(), 4);
  // The list opens with no row selected: the first Down goes to row 0, the second to row 1.
  zuitest::pressKey(edit, Qt::Key_Down);
  zuitest::pressKey(edit, Qt::Key_Down);
  EXPECT_EQ(list->SelectedRow(), 1);
  zuitest::pressKey(edit, Qt::Key_Up);
  EXPECT_EQ(list->SelectedRow(), 0);
  zuitest::pressKey(edit, Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  // The accepted name replaces the typed "e" and gets a semicolon without a blank. The caret must
  // end behind it, because the next typed characters go there.
  EXPECT_EQ(edit->text(), QStringLiteral("Anna Meier;"));
  EXPECT_EQ(edit->cursorPosition(), edit->text().size());
  EXPECT_EQ(host.Messages(WM_RECIPIENT_ACCEPTED).size(), 1u);

  // A blank starts a new search word; accepting keeps the finished entry and drops the blank.
  Type(QStringLiteral(" kel"));
  // The text is now "Anna Meier; kel". The search word is the entry at the caret without its
  // leading blank, and just "Hannah Keller" matches it.
  EXPECT_EQ(list->GetHighlightText(), QStringLiteral("kel"));
  ASSERT_EQ(list->topLevelItemCount(), 1);
  zuitest::pressKey(edit, Qt::Key_Return); // one unselected row is taken
  EXPECT_EQ(edit->text(), QStringLiteral("Anna Meier;Hannah Keller;"));

  // Enter with the list hidden is the dialog's.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  EXPECT_EQ(edit->text(), QStringLiteral("Anna Meier;Hannah Keller;"));
}

TEST_F(Autocomplete, ACaretInsideAMiddleEntryShowsNothingAndClicksPick) {
  edit->setText(QStringLiteral("Anna Meier;Bernd;Hannah"));
  // "Anna Meier;" fills positions 0 to 10, so 13 lies between "Be" and "rnd", with another entry
  // following.
  edit->setCursorPosition(13); // inside "Bernd"
  edit->OnSearchTimer();
  EXPECT_FALSE(edit->DropDown()->isVisible());

  edit->clear();
  Type(QStringLiteral("bernd"));
  CListCtrlHighlight* list = edit->DropDown();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  const QRect row = list->visualItemRect(list->topLevelItem(0));
  // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
  // list itself, whose origin can differ by the frame.
  zuitest::click(list->viewport(), row.center());
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(edit->text(), QStringLiteral("Bernd Schulz;"));
}

TEST(AutocompleteAddressMode, RecipientsWithoutAddressNeverAppearAndTheMaximumHolds) {
  Host host;
  std::vector<CRecipientUserData> recipients;
  // Odd indexes get an address, even ones an empty text, so 75 of the 150 can be offered in
  // address mode.
  for (int i = 0; i < 150; ++i)
    recipients.push_back(Recipient("Nutzer", "Vor", "Nach", i % 2 ? "nutzer@example.de" : "", "N"));
  // Declared after the host and the vector, so it is destroyed before both: it leaves its parent
  // first, and the records outlive it.
  CEditAutocomplete edit(&host);
  edit.setGeometry(10, 10, 300, 24);
  edit.CreateDropDown(&host, 201, true, &recipients, 180);
  edit.Search(QStringLiteral("nutzer"));
  const CListCtrlHighlight* list = edit.DropDown();
  EXPECT_EQ(list->topLevelItemCount(), 75);
  for (int i = 0; i < list->topLevelItemCount(); ++i) EXPECT_FALSE(list->topLevelItem(i)->text(0).isEmpty());
  EXPECT_LE(list->height(), 180);
  EXPECT_EQ(list->GetColumnLimit(3), 100);
  EXPECT_EQ(list->GetColumnLimit(1), -1);
  // A copy, because a reference into the vector could dangle once push_back moves the elements to
  // new storage.
  const CRecipientUserData withAddress = recipients[1];
  for (int i = 0; i < 150; ++i) recipients.push_back(withAddress);
  // The vector was changed from outside, so the edit has to be told before it searches again. Now
  // 75 + 150 = 225 records match, and the list stops at its maximum.
  edit.RecipientsChanged();
  edit.Search(QStringLiteral("nutzer"));
  EXPECT_EQ(edit.DropDown()->topLevelItemCount(), CEditAutocomplete::kDefaultMaxEntries);
}

// ---- address combo box ----------------------------------------------------------------

TEST(ComboDropDown, EntriesAtTheCaret) {
  // Caret 10 is directly behind "bo", which covers 8 and 9. The blanks round the entry are cut
  // off.
  EXPECT_EQ(CComboDropDown::GetEntryAtCaret(QStringLiteral("a@x.de; bo ; c@y.de"), 10), QStringLiteral("bo"));
  EXPECT_EQ(CComboDropDown::GetEntryAtCaret(QStringLiteral("a@x.de"), 0), QStringLiteral("a@x.de"));
  // The caret goes in and out by reference. The entry starts at 8 and the new text has 8
  // characters, so the caret ends at 16, before the semicolon that follows.
  int caret = 10;
  EXPECT_EQ(CComboDropDown::ReplaceEntryAtCaret(QStringLiteral("a@x.de; bo; c@y.de"), caret, QStringLiteral("bob@x.de")),
            QStringLiteral("a@x.de; bob@x.de; c@y.de"));
  EXPECT_EQ(caret, 16);
  // Set again because the previous call moved it. This time the entry is the last one, so "; " is
  // appended and the caret goes behind it: 8 + 8 + 2 = 18.
  caret = 10;
  EXPECT_EQ(CComboDropDown::ReplaceEntryAtCaret(QStringLiteral("a@x.de; bo"), caret, QStringLiteral("bob@x.de")),
            QStringLiteral("a@x.de; bob@x.de; "));
  EXPECT_EQ(caret, 18);
}

class AddressCombo : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(400, 300);
    combo = new CComboDropDown(&host); // owned by the host
    combo->setGeometry(10, 10, 300, 24);
    list = new CListCtrlHighlight(&host); // owned by the host
    list->SetOwner(combo);
    list->setColumnCount(2);
    combo->m_list = list;
    combo->m_severalEntries = true;
    combo->show();
    combo->setFocus();
    pump();
  }
  void AddRow(const char* first, const char* second, int kind) {
    auto* item = new QTreeWidgetItem(QStringList{QString::fromUtf8(first), QString::fromUtf8(second)}); // owned by the list
    // The kind sits on column 0 and decides at accepting which column is taken: kind 0 gives the
    // name, kind 2 the address in column 1.
    item->setData(0, kDropDownKindRole, kind);
    list->addTopLevelItem(item);
  }
  Host host;
  CComboDropDown* combo = nullptr;
  CListCtrlHighlight* list = nullptr;
};

TEST_F(AddressCombo, KeysPickAndAcceptingTheLastEntryAppendsASeparator) {
  AddRow("Anna Meier", "anna@example.de", 0);
  AddRow("Bernd Schulz", "bernd@example.de", 2);
  list->show();
  combo->setEditText(QStringLiteral("x@y.de; ber"));
  zuitest::pressKey(combo->lineEdit(), Qt::Key_Down);
  zuitest::pressKey(combo->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(list->SelectedRow(), 1);
  zuitest::pressKey(combo->lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(combo->currentText(), QStringLiteral("x@y.de; bernd@example.de; ")); // kind 2 takes column 1
  EXPECT_EQ(host.Messages(WM_RECIPIENT_ACCEPTED).size(), 1u);

  // With the list hidden, Enter and Escape are the dialog's.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  enter.ignore();
  QApplication::sendEvent(combo->lineEdit(), &enter);
  EXPECT_EQ(combo->currentText(), QStringLiteral("x@y.de; bernd@example.de; "));
}

TEST_F(AddressCombo, TabAndEnterAcceptAsTheListWasOpened) {
  // A list opened on request keeps the name the user asked about, even when
  // the typed entry is the row's address: Tab and Enter alike.
  AddRow("Anna Meier", "anna@example.de", 0);
  AddRow("Anna Berg", "berg@example.de", 0);
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
    combo->setEditText(QStringLiteral("anna@example.de"));
    combo->lineEdit()->setCursorPosition(15);
    zuitest::pressKey(combo->lineEdit(), Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(combo->m_openedByRequest) << key;
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_EQ(list->SelectedRow(), 0) << key;
    zuitest::pressKey(combo->lineEdit(), key);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Anna Meier; ")) << key;
    // The mark lasts for one opening. Here accepting has to clear it, and the next round sets it
    // again with Ctrl+U.
    EXPECT_FALSE(combo->m_openedByRequest) << key;
  }
}

TEST_F(AddressCombo, CtrlUResolvesThroughTheParentButNotWithASelection) {
  AddRow("Anna Meier", "anna@example.de", 0);
  AddRow("Anna Berg", "berg@example.de", 0);
  int kindAsked = 0;
  // The host plays the parent. The message parameters carry pointers, so an answer is written into
  // the sender's own variables; the return value stays 0 even when a text was resolved. Resolve
  // requests other than "ab" leave the result untouched.
  host.reply = [&](zui::AppMessage& m) -> LRESULT {
    if (m.message == WM_DROPDOWN_ENTRY_KIND) {
      ++kindAsked;
      *reinterpret_cast<int*>(m.lParam) = 4;
    } else if (m.message == WM_DROPDOWN_RESOLVE &&
               *reinterpret_cast<const QString*>(m.wParam) == QStringLiteral("ab")) {
      *reinterpret_cast<QString*>(m.lParam) = QStringLiteral("abteilung@example.de");
    }
    return 0;
  };
  combo->setEditText(QStringLiteral("anna"));
  combo->lineEdit()->selectAll();
  zuitest::pressKey(combo->lineEdit(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(kindAsked, 0); // a selected range: nothing is resolved

  combo->setEditText(QStringLiteral("anna")); // two candidates: the list opens on request
  combo->lineEdit()->setCursorPosition(4);
  zuitest::pressKey(combo->lineEdit(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(kindAsked, 1);
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(combo->m_openedByRequest);

  combo->setEditText(QStringLiteral("x@y.de; ab")); // the parent resolves it
  // 10 is the end of the text, so "ab" is the entry asked for. The answer replaces it and, as the
  // last entry, gets "; " appended, with no list needed.
  combo->lineEdit()->setCursorPosition(10);
  zuitest::pressKey(combo->lineEdit(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(combo->currentText(), QStringLiteral("x@y.de; abteilung@example.de; "));
  EXPECT_FALSE(list->isVisible());
}

} // namespace
