// The topic and source selection and the source list dialog offscreen: the
// views follow the model, the owner hears of each change once, the quick
// search runs after typing, favourites go to the owner.
#include "Controls/buttons/Checkbox.h"
#include "Controls/edits/XPEdit.h"
#include "Controls/trees/TreeCtrls.h"
#include "SearchControls/QuellenAuswahlDlg.h"
#include "SearchControls/SourceArea.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Must stay outside the unnamed namespace: GoogleTest finds PrintTo through the namespace of the
// argument's type, which for Qt's classes is the global one.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace {

using zuitest::pump;
using zuitest::pumpUntil;

// Each source has type 'T', so the tests here differ only in code, name and entitlement. A source
// that is not entitled gives a disabled row in the source list dialog.
QuelleRef ListedSource(const char* kuerzel, const char* name, bool berechtigt = true) {
  auto r = std::make_shared<QuelleRecord>();
  r->kuerzel = QString::fromUtf8(kuerzel);
  r->name = QString::fromUtf8(name);
  r->berechtigt = berechtigt;
  r->typ = 'T';
  return r;
}

// The owner: counts the messages and keeps the favourites it is asked to save.
class Owner : public QWidget, public zui::AppMessageHandler, public IFavouriteOwner {
 public:
  // Answers 1 to every message, counted or not. For a deletion, lParam carries the index of the
  // favourite, which is 0 for the first one.
  LRESULT onAppMessage(zui::AppMessage& m) override {
    if (m.message == WM_SOURCES_CHANGED) ++changes;
    if (m.message == WM_SOURCELIST_CHANGED) ++listChanges;
    if (m.message == WM_DELETE_FAVOURITE) deleted.push_back(static_cast<int>(m.lParam));
    return 1;
  }
  // Accepts every name, so the tests never pass through a refusal. savedTyped holds the flag of
  // the latest call only.
  bool SaveAsFavorit(const QString& name, bool typed) override {
    saved.push_back(name);
    savedTyped = typed;
    return true;
  }
  // The counters are never reset, so the numbers a test expects are totals since its start, not
  // steps.
  int changes = 0, listChanges = 0;
  std::vector<int> deleted;
  QStringList saved;
  bool savedTyped = false;
};

// Gives each test a shown dialog over two topics and one favourite. The dialog is a child of owner
// and is deleted with it. owner is declared after favourites, whose address the dialog receives,
// so the dialog is gone before the favourites are destroyed.
class SourceSelectionDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare German captions and node names, so the language is set before the dialog
    // is built.
    zui::setLanguage(zui::Language::German);
    SourceTopic agencies;
    agencies.name = QStringLiteral("Agenturen");
    agencies.sources = {dpa, afp, rtr};
    SourceTopic papers;
    papers.name = QStringLiteral("Zeitungen");
    // DPA is in both topics, which lets the tests see a half-ticked node and a source that must be
    // counted once.
    papers.sources = {ftb, dpa};
    auto root = std::make_shared<SourceTopic>();
    root->topics = {agencies, papers};
    favourites.name = QStringLiteral("Favoriten");
    SourceTopic mine;
    mine.name = QStringLiteral("Meine");
    mine.editable = true;
    mine.sources = {afp};
    favourites.topics = {mine};
    owner.resize(900, 400);
    dlg = new CZavThemenQuellenAuswahlDlg(&owner);
    dlg->resize(900, 400);
    dlg->Load(root, &favourites, false);
    owner.show();
    pump();
  }
  // Searches all levels of the tree for the exact text and returns the first match, or null if
  // there is none; tests that go on to use a node check for null where a miss is possible.
  QTreeWidgetItem* Node(const char* text) {
    const auto found = dlg->Tree()->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }
  // Puts tick and text into one string, such as "+Reuters" or "-Reuters", so one comparison covers
  // the order, the names and the ticks of a list.
  QStringList Rows(CCheckListCtrl* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << (list->GetCheck(i) ? "+" : "-") + list->GetItemText(i);
    return out;
  }

  QuelleRef dpa = ListedSource("DPA", "Deutsche Presse-Agentur"), afp = ListedSource("AFP", "Agence France-Presse"),
            rtr = ListedSource("RTR", "Reuters"), ftb = ListedSource("FTB", "Frankfurter Tagesblatt");
  SourceTopic favourites;
  Owner owner;
  CZavThemenQuellenAuswahlDlg* dlg = nullptr;
};

TEST_F(SourceSelectionDlgTest, CheckingANodeFillsTheSelectedListAndTellsTheOwnerOnce) {
  EXPECT_EQ(dlg->Tree()->currentItem(), Node("Favoriten")) << "first without a bundle of new sources, and it has children";
  // A parent node shows the sources of the topics below it: Favoriten holds none itself, and AFP
  // comes from Meine.
  EXPECT_EQ(Rows(dlg->AvailableList()), QStringList{"-Agence France-Presse"});
  QTreeWidgetItem* agencies = Node("Agenturen");
  ASSERT_TRUE(agencies);
  dlg->Tree()->setCurrentItem(agencies);
  // The topic was given DPA, AFP, RTR; the list sorts by name.
  EXPECT_EQ(Rows(dlg->AvailableList()),
            (QStringList{"-Agence France-Presse", "-Deutsche Presse-Agentur", "-Reuters"}));
  dlg->Tree()->setFocus();
  // Space ticks the chosen node and with it three sources, yet the owner gets one message for the
  // whole change.
  zuitest::pressKey(dlg->Tree(), Qt::Key_Space);
  EXPECT_EQ(owner.changes, 1);
  EXPECT_EQ(Rows(dlg->SelectedList()), (QStringList{"+Agence France-Presse", "+Deutsche Presse-Agentur", "+Reuters"}));
  EXPECT_EQ(Rows(dlg->AvailableList()), (QStringList{"+Agence France-Presse", "+Deutsche Presse-Agentur", "+Reuters"}));
  // State 2 means partly ticked: of FTB and DPA only DPA is selected.
  EXPECT_EQ(dlg->Tree()->GetCheck(Node("Zeitungen")), 2) << "DPA is also a newspaper bundle's member";
  EXPECT_EQ(dlg->GetSelectedSourceCount(), 3);
  EXPECT_EQ(dlg->SelectedCaption()->text(), QStringLiteral("Alle gew\u00E4hlten Quellen [ 3 ]"));

  // Unchecking a row of the available list leaves an unchecked selected row.
  dlg->AvailableList()->setCurrentRow(0);
  // Row 0 is AFP. Unticking it keeps its row in the selected list, so the caption now reads 2/3,
  // ticked out of listed, where it gave the single number 3 while all were ticked. Only
  // RemoveUncheckedSources takes the row away.
  zuitest::pressKey(dlg->AvailableList(), Qt::Key_Space);
  EXPECT_EQ(owner.changes, 2);
  EXPECT_EQ(Rows(dlg->SelectedList()), (QStringList{"-Agence France-Presse", "+Deutsche Presse-Agentur", "+Reuters"}));
  EXPECT_EQ(dlg->Tree()->GetCheck(agencies), 2);
  EXPECT_EQ(dlg->SelectedCaption()->text(), QStringLiteral("Alle gew\u00E4hlten Quellen [ 2/3 ]"));
  dlg->RemoveUncheckedSources();
  EXPECT_EQ(dlg->SelectedList()->count(), 2);
}

// Opening a branch closes the others (not those above it); a chosen topic
// inside a branch that closes gives way to that branch.
TEST_F(SourceSelectionDlgTest, OnlyOneBranchOfTheTopicTreeIsOpen) {
  QTreeWidgetItem* favs = Node("Favoriten");
  QTreeWidgetItem* all = Node("Alle Quellen alphabetisch");
  ASSERT_TRUE(favs && all);
  ASSERT_TRUE(favs->isExpanded()) << "the first bundle opens with the tree";
  // Opening this branch must close Favoriten, which is a sibling and not a parent of it.
  dlg->Tree()->expandItem(all);
  EXPECT_FALSE(favs->isExpanded());
  EXPECT_TRUE(all->isExpanded());
  // The alphabetical branch groups sources by first letter, and AFP is the only name under A.
  // Choosing this node puts the current item inside the branch that is about to close.
  dlg->Tree()->setCurrentItem(Node("A"));
  EXPECT_EQ(Rows(dlg->AvailableList()), QStringList{"-Agence France-Presse"});
  dlg->Tree()->expandItem(favs);
  EXPECT_FALSE(all->isExpanded());
  EXPECT_EQ(dlg->Tree()->currentItem(), all);
  // Four rows, since DPA appears once although two topics hold it.
  EXPECT_EQ(dlg->AvailableList()->count(), 4) << "the branch's sources show";
}

// A branch holding the chosen topic stays open when it is closed; with the
// branch itself chosen it closes.
TEST_F(SourceSelectionDlgTest, ABranchAboveTheChosenTopicStaysOpen) {
  QTreeWidgetItem* favs = Node("Favoriten");
  ASSERT_TRUE(favs && favs->isExpanded());
  dlg->Tree()->setCurrentItem(Node("Meine"));
  dlg->Tree()->collapseItem(favs);
  EXPECT_TRUE(favs->isExpanded());
  EXPECT_EQ(dlg->Tree()->currentItem(), Node("Meine"));
  // Once the choice has moved up to the branch itself, the same collapse that was undone above
  // takes effect.
  dlg->Tree()->setCurrentItem(favs);
  dlg->Tree()->collapseItem(favs);
  EXPECT_FALSE(favs->isExpanded());
}

// The edit commands reach the field with the focus (the quick-search field or
// the favourite name) and are off elsewhere; a paste into the search field
// starts its quick search as typing does.
TEST_F(SourceSelectionDlgTest, EditCommandsActOnTheFocusedField) {
  constexpr UINT copy = 57634, cut = 57635, paste = 57637, selectAll = 57642, undo = 57643;
  // Qt gives a widget the keyboard focus only in an active window, so the window is activated
  // before any hasFocus wait.
  owner.activateWindow();
  dlg->Tree()->setFocus();
  ASSERT_TRUE(pumpUntil([&] { return dlg->Tree()->hasFocus(); }));
  // With the tree focused no field can take an edit command, and OnCommand answers false to show
  // that it did not handle the id.
  for (UINT id : {copy, cut, paste, selectAll, undo}) {
    EXPECT_FALSE(dlg->IsCommandEnabled(id)) << id;
    EXPECT_FALSE(dlg->OnCommand(id)) << id;
  }
  QLineEdit* name = dlg->FavouriteName()->lineEdit();
  name->setFocus();
  ASSERT_TRUE(pumpUntil([&] { return name->hasFocus(); }));
  // setText marks nothing, so copy stays off until selectAll has marked the text; selectAll itself
  // needs only some text in the field.
  name->setText(QStringLiteral("reut"));
  EXPECT_FALSE(dlg->IsCommandEnabled(copy)) << "nothing marked";
  EXPECT_TRUE(dlg->IsCommandEnabled(selectAll));
  EXPECT_TRUE(dlg->OnCommand(selectAll));
  EXPECT_TRUE(dlg->IsCommandEnabled(copy));
  EXPECT_TRUE(dlg->OnCommand(copy));
  dlg->SearchField()->setFocus();
  ASSERT_TRUE(pumpUntil([&] { return dlg->SearchField()->hasFocus(); }));
  EXPECT_TRUE(dlg->IsCommandEnabled(paste));
  // The text travels through the clipboard from the favourite name to the search field, so the
  // copy above has to come first.
  EXPECT_TRUE(dlg->OnCommand(paste));
  EXPECT_EQ(dlg->SearchField()->text(), QStringLiteral("reut"));
  EXPECT_EQ(name->text(), QStringLiteral("reut")) << "the copy left the favourite name as it was";
  // The search runs some time after the paste, so the test waits for its result. "reut" finds
  // "Reuters" whatever the case.
  ASSERT_TRUE(pumpUntil([&] { return dlg->Model().SearchResult() != nullptr; }));
  EXPECT_EQ(Rows(dlg->AvailableList()), QStringList{"-Reuters"});
  EXPECT_TRUE(dlg->IsCommandEnabled(undo));
  // One undo takes back the whole paste and leaves the field as empty as it was before.
  EXPECT_TRUE(dlg->OnCommand(undo));
  EXPECT_TRUE(dlg->SearchField()->text().isEmpty());
}

// Typing a favourite's name opens the list over the names that fit, and the
// typing goes on in the field.
TEST_F(SourceSelectionDlgTest, TypingAFavouriteNameDropsTheFittingNames) {
  owner.activateWindow();
  QComboBox* combo = dlg->FavouriteName();
  combo->setFocus();
  ASSERT_TRUE(pumpUntil([&] { return combo->hasFocus(); }));
  // Keys go to whatever widget holds the focus, as a user's would. If the opened list took the
  // focus, the later letters would not reach the field and the text checks would fail.
  zuitest::typeText(QApplication::focusWidget(), QStringLiteral("m"));
  ASSERT_TRUE(pumpUntil([&] { return combo->view()->isVisible(); }));
  // The one favourite is Meine, and "m" fits it without regard to case.
  EXPECT_EQ(combo->count(), 1);
  zuitest::typeText(QApplication::focusWidget(), QStringLiteral("ei"));
  // The text stays as typed: the fitting name is offered in the list but not filled in, or this
  // would read "Meine".
  EXPECT_EQ(combo->currentText(), QStringLiteral("mei"));
  EXPECT_EQ(combo->count(), 1);
  zuitest::typeText(QApplication::focusWidget(), QStringLiteral("x"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("meix"));
  EXPECT_EQ(combo->count(), 0) << "no name fits";
}

// The focus given to the dialog (as by its owner after a refused favourite
// name) lands in the quick-search field, where typing goes on.
TEST_F(SourceSelectionDlgTest, TheFocusGivenToTheDialogGoesToTheSearchField) {
  owner.activateWindow();
  // The focus starts on the tree, so that its arrival in the search field can only come from the
  // call on the dialog.
  dlg->Tree()->setFocus();
  dlg->setFocus();
  EXPECT_TRUE(pumpUntil([&] { return dlg->SearchField()->hasFocus(); }));
}

TEST_F(SourceSelectionDlgTest, QuickSearchRunsAfterTypingAndItsButtonSelectsTheFound) {
  zuitest::typeText(dlg->SearchField(), QStringLiteral("presse"));
  // The search waits for a timer after the last key, so the result is not there as soon as the
  // typing ends.
  ASSERT_TRUE(pumpUntil([&] { return dlg->Model().SearchResult() != nullptr; }));
  EXPECT_EQ(dlg->Tree()->currentItem()->text(0), QStringLiteral("Suchergebnisse 'presse'"));
  EXPECT_EQ(Rows(dlg->AvailableList()), (QStringList{"-Agence France-Presse", "-Deutsche Presse-Agentur"}));
  EXPECT_EQ(dlg->SearchButton()->text(), QStringLiteral("Selektieren"));
  // The button's text names what the next press does. The first press selects both sources found
  // and turns it to Deselektieren; the second press then takes both out again.
  dlg->OnGo(false);
  EXPECT_EQ(dlg->GetSelectedSourceCount(), 2);
  EXPECT_EQ(dlg->SearchButton()->text(), QStringLiteral("Deselektieren"));
  EXPECT_EQ(owner.changes, 1);
  dlg->OnGo(false);
  EXPECT_EQ(dlg->GetSelectedSourceCount(), 0);

  // A click while the search waits for its timer is carried out after it.
  zuitest::typeText(dlg->SearchField(), QStringLiteral(", RTR"));
  dlg->OnGo(false);
  EXPECT_EQ(dlg->GetSelectedSourceCount(), 0);
  // Runs the waiting search at once instead of leaving it to the timer, so the outcome does not
  // depend on timing.
  dlg->FlushQuickSearch();
  // A new search replaces the bundle of the one before; if both were kept, there would be six
  // items.
  EXPECT_EQ(dlg->Tree()->topLevelItemCount(), 5) << "one result bundle at a time";
  EXPECT_EQ(Rows(dlg->AvailableList()),
            (QStringList{"+Agence France-Presse", "+Deutsche Presse-Agentur", "+Reuters"}))
      << "the waiting click selected what the search found";
  EXPECT_EQ(dlg->GetSelectedSourceCount(), 3);
}

TEST_F(SourceSelectionDlgTest, FavouritesGoToTheOwnerAndTheDeleteKeyAsksForAFavourite) {
  ASSERT_TRUE(Node("Meine"));
  dlg->FavouriteName()->setEditText(QStringLiteral("Neu"));
  dlg->SaveFavourite();
  EXPECT_EQ(owner.saved, QStringList{"Neu"});
  dlg->Tree()->setCurrentItem(Node("Meine"));
  zuitest::pressKey(dlg->Tree(), Qt::Key_Delete);
  // Meine is the first favourite, hence index 0. The key only sends the owner a message, and the
  // decision to delete is left to it.
  EXPECT_EQ(owner.deleted, std::vector<int>{0});
  dlg->Tree()->setCurrentItem(Node("Agenturen"));
  zuitest::pressKey(dlg->Tree(), Qt::Key_Delete);
  EXPECT_EQ(owner.deleted.size(), 1u) << "only favourites can be deleted";

  // Without an owner that keeps favourites the user is told so.
  QWidget plain;
  CZavThemenQuellenAuswahlDlg orphan(&plain);
  std::vector<QString> shown;
  // Takes the place of the real message box, which would wait for a user, and notes each text
  // shown.
  auto previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& r) {
    shown.push_back(r.text);
    return IDOK;
  });
  orphan.SaveFavourite();
  // The handler is put back before the assertion, because a failing ASSERT leaves the test at once
  // and the handler refers to the local vector shown.
  zui::setMessageBoxHandler(previous);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], zui::loadString(676));
}

TEST(QuellenAuswahlDlgTest, TickAllIsItsOwnCallAndAMissTicksNothing) {
  Owner owner;
  CQuellenAuswahlDlg dlg(&owner);
  dlg.SetCaption(QStringLiteral("&Quellen"));
  EXPECT_FALSE(dlg.CaptionBox()->isEnabled()) << "an empty list's caption is disabled";
  // The rows are DPA 0, AFP 1 and the disabled LCK 2, so both -1 and 7 below are out of range.
  dlg.AddSources({ListedSource("DPA", "Deutsche Presse-Agentur"), ListedSource("AFP", "Agence France-Presse"),
                  ListedSource("LCK", "Gesperrt", false)});
  EXPECT_FALSE(dlg.TickKuerzel(QStringLiteral("Agence France-Presse")));
  dlg.SetCheck(-1, true);
  dlg.SetCheck(7, true);
  EXPECT_EQ(dlg.GetCheckedCount(), 0);
  EXPECT_EQ(owner.listChanges, 0) << "nothing changed, nothing sent";
  EXPECT_TRUE(dlg.TickKuerzel(QStringLiteral("AFP")));
  EXPECT_EQ(owner.listChanges, 1);
  EXPECT_EQ(dlg.CaptionBox()->GetCheck(), 2);
  // AFP is ticked already and DPA joins it, which sends one message for the whole call. The
  // caption shows 1, all ticked, because the disabled LCK does not count.
  dlg.SetCheckAll(true);
  EXPECT_EQ(dlg.GetCheckedCount(), 2) << "the disabled row stays unticked";
  EXPECT_EQ(dlg.CaptionBox()->GetCheck(), 1);
  // Removing a row is also a change the owner hears of: the total of three is made up of the tick,
  // the tick of all and this deletion.
  dlg.DeleteRow(0);
  EXPECT_EQ(dlg.GetCount(), 2);
  EXPECT_EQ(owner.listChanges, 3);
  // A user's tick in the list reaches the owner too.
  dlg.List()->setCurrentRow(1);
  zuitest::pressKey(dlg.List(), Qt::Key_Space);
  EXPECT_EQ(owner.listChanges, 3) << "a disabled row cannot be ticked";
}

TEST(RessortsListTest, HeadingsAndDisabledRowsAreGreyAndOnlyAnEnabledRowTakesTheSelection) {
  // The four selection colours all differ, so a mix-up of text and background, or of focused and
  // unfocused, shows as a wrong value.
  SelectionColors sel;
  sel.selectedText = RGB(1, 1, 1);
  sel.selectedBack = RGB(2, 2, 2);
  sel.selectedTextNoFocus = RGB(3, 3, 3);
  sel.selectedBackNoFocus = RGB(4, 4, 4);
  const COLORREF text = RGB(10, 10, 10), back = RGB(250, 250, 250), grey = CRessortsListCtrl::kGrey;
  // The row flags are heading, enabled, selected and focused, in that order; the look is text
  // colour, background and whether a check box is drawn. A selected but disabled row keeps grey on
  // the normal background, and only a heading goes without a check box.
  struct Case {
    RessortRowState row;
    RessortRowLook look;
  } cases[] = {
      {{true, false, true, true}, {grey, back, false}}, // a heading never looks selected
      {{false, true, false, true}, {text, back, true}},
      {{false, false, false, false}, {grey, back, true}},
      {{false, false, true, true}, {grey, back, true}},
      {{false, true, true, true}, {RGB(1, 1, 1), RGB(2, 2, 2), true}},
      {{false, true, true, false}, {RGB(3, 3, 3), RGB(4, 4, 4), true}},
  };
  for (const Case& c : cases) {
    const RessortRowLook look = RessortRowColours(c.row, text, back, sel);
    EXPECT_EQ(look.text, c.look.text) << c.row.heading << c.row.enabled << c.row.selected << c.row.focused;
    EXPECT_EQ(look.back, c.look.back) << c.row.heading << c.row.enabled << c.row.selected << c.row.focused;
    EXPECT_EQ(look.checkImage, c.look.checkImage) << c.row.heading;
  }
}

TEST(SourceAreaTest, DepartmentsShowInTheTreeOnlyForTheAgencyNewsOutsideTheOxaEdition) {
  struct Case {
    int mode;
    const char* edition;
    bool shown;
  };
  // The edition matters in mode 0 alone, where OXA is compared without regard to case and an empty
  // edition counts as any other. In modes 1 and 2 the departments stay hidden even for an edition
  // that shows them in mode 0.
  for (const Case& c : {Case{0, "ZAV", true}, Case{0, "", true}, Case{0, "Kiv", true}, Case{0, "OXA", false},
                        Case{0, "oxa", false}, Case{1, "ZAV", false}, Case{2, "ZAV", false}})
    EXPECT_EQ(CSourceArea::ShowsRessorts(c.mode, QString::fromLatin1(c.edition)), c.shown) << c.mode << c.edition;
}

} // namespace
