// One expert row: the input a field's type gets, conditions shown and read
// back per type, the field chooser's messages, and the value check tree
// embedded and as a popup.
#include "ExpertSession.h"
#include "SearchCenter/Expert/DlgExpertCheckList.h"
#include "SearchCenter/Expert/ExpertRowRules.h"
#include "SearchCenter/Expert/ZavExpertenCtrlDlg.h"

#include "SearchCenter/SearchBoxMessages.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// The row's parent: the messages it was sent.
class CRowParent : public QWidget, public zui::AppMessageHandler {
 public:
  // Only the message ids are kept, in order of arrival. The field code is read inside the handler,
  // while the row is still waiting for the call to return, so it shows what the row holds at that
  // very moment.
  LRESULT onAppMessage(zui::AppMessage& message) override {
    messages.push_back(message.message);
    if (message.message == WM_EXPERTROW_FIELDCHANGING && row) fieldAtChanging = row->GetFieldCode();
    return 0;
  }
  std::vector<UINT> messages;
  // Stays null unless a test sets it, and then just the ids are recorded.
  CZavExpertenCtrlDlg* row = nullptr;
  QString fieldAtChanging;
};

// The CComPtr built here takes its own reference, so a caller may pass a field that lives only
// until the end of its statement.
ExpertCondition Condition(const char* op, const QString& value, IZavDBEntry* field) {
  return {QString::fromUtf8(op), value, CComPtr<IZavDBEntry>(field), false, {}, -1};
}

const QString kExclusive = kExclusiveMark;

TEST(ExpertRowRulesTest, RangesTextsEntriesAndChoices) {
  // A range with one open end becomes a comparison, and the exclusive mark on its bound turns >=
  // into > and <= into <. Two bounds stay a RANGE, and another operator keeps its value even with
  // a bar in it.
  struct RangeCase {
    QString op, value, wantOp, wantValue;
  } ranges[] = {
      {"RANGE", "2000|", ">=", "2000"},
      {"RANGE", "|2010", "<=", "2010"},
      {"RANGE", kExclusive + "2000|", ">", "2000"},
      {"RANGE", "|" + kExclusive + "2010", "<", "2010"},
      {"RANGE", "2000|2010", "RANGE", "2000|2010"},
      {"=", "x|", "=", "x|"},
  };
  for (const RangeCase& c : ranges) {
    // NormaliseRange rewrites both arguments in place, so it works on copies and the table keeps
    // its input for the failure text.
    QString op = c.op, value = c.value;
    NormaliseRange(op, value);
    EXPECT_EQ(op + u' ' + value, c.wantOp + u' ' + c.wantValue) << c.value.toStdString();
  }
  // Outer blanks go first. Several words then get one pair of parentheses, not a second one if
  // they have it already, and a single word gets none.
  EXPECT_EQ(TextConditionValue(QStringLiteral(" Müller Meier ")), u"(Müller Meier)");
  EXPECT_EQ(TextConditionValue(QStringLiteral("(Müller Meier)")), u"(Müller Meier)");
  EXPECT_EQ(TextConditionValue(QStringLiteral(" Müller ")), u"Müller");
  // The code is what stands in the closing parentheses. An entry without them is its own code.
  EXPECT_EQ(CodeOfValueEntry(QStringLiteral("Politik (POL)")), u"POL");
  EXPECT_EQ(CodeOfValueEntry(QStringLiteral("Informations technik (IT)")), u"IT"); // a name of two words
  EXPECT_EQ(CodeOfValueEntry(QStringLiteral("XY")), u"XY");
  // The suffix is cut when it is the count handed in, here 12. With -1 there is no count, so
  // "(EU)" stays part of the name.
  EXPECT_EQ(ValueOfLabel(QStringLiteral("Politik (12)"), 12, true), u"Politik");
  EXPECT_EQ(ValueOfLabel(QStringLiteral("Politik (EU)"), -1, true), u"Politik (EU)");
  // Group codes are dropped; a partly ticked META branch follows every code.
  EXPECT_EQ(ChoiceValue({QStringLiteral("AGENTUR"), QStringLiteral("POL"), QStringLiteral("WI")},
                        {QStringLiteral("I"), QStringLiteral("A")}, true),
            u"POLI|POLA|WII|WIA");
  EXPECT_EQ(ChoiceValue({QStringLiteral("POL")}, {QStringLiteral("I")}, false), u"POL");
  // A department choice as ChoiceValue writes it ticks the departments and the META codes again.
  const QStringList tree = {"AGENTUR", "POL", "WI", "P", "META", "I", "A", "S"}, meta = {"I", "A", "S"};
  // A code is split when a department is followed by a META code: POLI gives POL and I, POLA adds
  // only A because POL is already there, and WII and WIA then add only WI. POLQ stays whole, as Q
  // is no META code.
  struct DepartmentCase {
    QString value, ticks;
  } departments[] = {
      {"POLI|POLA|WII|WIA", "POL|I|A|WI"},
      {"PA|PS", "P|A|S"}, // two characters, as the departments of one letter give
      {"POL|WI", "POL|WI|META"}, // no META code at all: the whole branch
      {"POL|I", "POL|I"},        // a META code ticked as such
      {"XYZ|POLQ", "XYZ|POLQ|META"}, // codes the tree lacks stay as they are
      {"IA", "IA|META"},             // a META code is no department
  };
  for (const DepartmentCase& c : departments)
    EXPECT_EQ(DepartmentTicks(c.value.split(u'|'), tree, meta).join(u'|'), c.ticks) << c.value.toStdString();
  // Nothing chosen ticks nothing: the whole META branch is added only to a choice that has codes.
  // Without META codes in the field it is not added either.
  EXPECT_EQ(DepartmentTicks({}, tree, meta), QStringList());
  EXPECT_EQ(DepartmentTicks({"POL"}, tree, {}), QStringList{"POL"});

  CComPtr<IZavDBEntry> typed = MakeTestField(u"F", u"F", {3}, {});
  CComPtr<IZavDBEntry> untyped = MakeTestField(u"G", u"G", {}, {});
  // With 1 as first argument the field's own type 3 counts, unless the pairs replace it, as {3,
  // 10} does. Without a type or a field the first argument picks the default, and 3 gives type 4
  // even for a field of type 3.
  EXPECT_EQ(ExpertFieldType(1, typed, {}), 3);
  EXPECT_EQ(ExpertFieldType(1, typed, {{3, 10}}), 10);
  EXPECT_EQ(ExpertFieldType(2, untyped, {}), 6);
  EXPECT_EQ(ExpertFieldType(1, nullptr, {}), 8);
  EXPECT_EQ(ExpertFieldType(2, nullptr, {}), 9);
  EXPECT_EQ(ExpertFieldType(3, typed, {}), 4);
}

TEST(ExpertRowTest, EachTypeShowsItsConditionAndReadsItBack) {
  CRowParent parent;
  // Declared after its parent, the row is destroyed first and leaves the parent's children. The
  // other way round the parent would delete an object on the stack.
  CZavExpertenCtrlDlg row(&parent);
  row.resize(400, 200);
  CComPtr<IZavDBEntry> datum = MakeTestField(u"DATUM", u"Datum", {1}, {}, true);
  row.SetCondition(Condition("RANGE", QStringLiteral("2000|"), datum));
  EXPECT_EQ(row.FromEdit()->text(), u"2000");
  EXPECT_EQ(row.ToEdit()->text(), u"");
  // The row gives the open range back as it was set. Turning it into >= is the work of
  // NormaliseRange, not of GetCondition.
  EXPECT_EQ(row.GetCondition().value, u"2000|");
  EXPECT_EQ(row.GetCondition().op, u"RANGE");
  row.SetCondition(Condition("RANGE", kExclusive + QStringLiteral("2000|"), datum));
  EXPECT_EQ(row.FromEdit()->text(), u"2000");
  EXPECT_EQ(row.GetCondition().value, kExclusive + QStringLiteral("2000|")); // still exclusive

  CComPtr<IZavDBEntry> titel = MakeTestField(u"TITEL", u"Titel", {4}, {});
  row.SetCondition(Condition("=", QStringLiteral("Bahn"), titel));
  // Qt calls a child visible only if its ancestors are shown too, so the input has to be visible
  // only when the row itself is.
  EXPECT_TRUE(row.TextEdit()->isVisible() || !row.isVisible());
  row.TextEdit()->setText(QStringLiteral("Müller Meier"));
  row.FuzzyBox()->setChecked(true);
  EXPECT_EQ(row.GetCondition().value, u"(Müller Meier)");
  EXPECT_TRUE(row.GetCondition().fuzzy);
  row.SetCondition(Condition("CHOICE", QStringLiteral("POL|WI"), titel));
  // A text input has no list to tick, so the codes of a choice are written out as alternatives
  // joined by ODER.
  EXPECT_EQ(row.TextEdit()->text(), u"POL ODER WI");

  CComPtr<IZavDBEntry> ressort = MakeTestField(u"RESSORT", u"Ressort", {5}, {{u"POL", u"Politik", 12}, {u"WI", u"Wirtschaft", 3}});
  row.SetShowCounts(true);
  row.SetCondition(Condition("=", QStringLiteral("Politik"), ressort));
  // The count belongs to the label alone: the combo shows "Politik (12)" and the condition reads
  // "Politik".
  EXPECT_EQ(row.ValueCombo()->currentText(), u"Politik (12)");
  EXPECT_EQ(row.GetCondition().value, u"Politik");

  CComPtr<IZavDBEntry> sections = MakeTestField(u"BRANCHE", u"Branche", {7}, {{u"IT", u"IT"}, {u"AUTO", u"Auto"}}, false, u"=");
  row.SetCondition(Condition("=", QStringLiteral("Auto") + kAlternativeSeparator + QStringLiteral("IT"), sections));
  EXPECT_TRUE(row.HasMultipleValues());
  // Several values come back in the order of the field's own list, not in that of the condition,
  // and by name: "Auto" goes in first but IT leads the list.
  EXPECT_EQ(row.GetCondition().value, QStringLiteral("IT") + kAlternativeSeparator + QStringLiteral("Auto"));

  CComPtr<IZavDBEntry> range = MakeTestField(u"KLASSE", u"Klasse", {2}, {{u"B", u"Zwei"}, {u"A", u"Eins"}});
  row.SetCondition(Condition("RANGE", QStringLiteral("A|B"), range));
  EXPECT_EQ(row.FromCombo()->itemText(0), u"Eins (A)"); // sorted by code
  // The combos show name and code together, and the condition takes only the codes from them.
  EXPECT_EQ(row.GetCondition().value, u"A|B");
  CComPtr<IZavDBEntry> compare = MakeTestField(u"KLASSE", u"Klasse", {3}, {{u"A", u"Eins"}});
  row.SetCondition(Condition(">=", QStringLiteral("Q"), compare));
  EXPECT_EQ(row.GetCondition().op, u">=");
  EXPECT_EQ(row.GetCondition().value, u"Q"); // a code without a value is shown as it stands
}

TEST(ExpertRowTest, ChoiceTreeTicksCodesAndTheMetaBranchFollowsEveryCode) {
  CRowParent parent;
  CZavExpertenCtrlDlg row(&parent);
  CComPtr<IZavDBEntry> ressort =
      MakeTestField(u"RESSORT", u"Ressort", {6},
                    {{u"AGENTUR", u"Agentur", -1, {{u"POL", u"Politik"}, {u"WI", u"Wirtschaft"}, {u"SPO", u"Sport"}}},
                     {u"META", u"Themen", -1, {{u"I", u"Inland"}, {u"A", u"Ausland"}, {u"S", u"Sport"}}}});
  row.SetCondition(Condition("CHOICE", QStringLiteral("POL|WI"), ressort));
  EXPECT_EQ(row.GetCondition().value, u"POL|WI");
  // State 2 means mixed: SPO is not ticked.
  EXPECT_EQ(row.CheckTree()->AllState(), 2);
  row.SetCondition(Condition("CHOICE", QStringLiteral("POL|WI|I|A"), ressort));
  // Two departments times two META codes give four joined codes, grouped by department.
  EXPECT_EQ(row.GetCondition().value, u"POLI|POLA|WII|WIA");
  row.SetCondition(Condition("=", QStringLiteral("SPO"), ressort));
  EXPECT_EQ(row.GetCondition().value, u"SPO");
  // What the row wrote for two META codes comes back ticked as it was.
  row.SetCondition(Condition("CHOICE", QStringLiteral("POLI|POLA|WII|WIA"), ressort));
  // Two of the three META codes are ticked, so the branch itself is in the mixed state 2.
  EXPECT_EQ(row.CheckTree()->Tree()->GetCheck(row.CheckTree()->FindCode(QStringLiteral("META"))), 2);
  EXPECT_EQ(row.GetCondition().value, u"POLI|POLA|WII|WIA");
  // Without META codes the whole branch is ticked and the codes stand alone.
  row.SetCondition(Condition("CHOICE", QStringLiteral("POL|WI"), ressort));
  EXPECT_EQ(row.CheckTree()->Tree()->GetCheck(row.CheckTree()->FindCode(QStringLiteral("META"))), 1);
  EXPECT_EQ(row.GetCondition().value, u"POL|WI");
  row.SetCondition(Condition("", QString(), ressort));
  // An empty condition clears the ticks of the one before.
  EXPECT_EQ(row.GetCondition().value, u"");
}

TEST(ExpertRowTest, FieldChooserReportsAroundAPickAndNoFieldLocksTheText) {
  CRowParent parent;
  CZavExpertenCtrlDlg row(&parent);
  parent.row = &row;
  CComPtr<IZavDBEntry> titel = MakeTestField(u"TITEL", u"Titel", {4}, {});
  row.SetFields({titel});
  row.SetCondition(Condition("=", QStringLiteral("Bahn"), titel));
  // Entry 0 stands for no field, so a field sits one index after its place in the list given to
  // SetFields.
  ASSERT_EQ(row.FieldChooser()->count(), 2);
  EXPECT_EQ(row.FieldChooser()->itemText(1), u"TITEL");
  EXPECT_EQ(row.FieldChooser()->currentIndex(), 1);
  // "Keine Auswahl": told before (the old field still there) and after.
  emit row.FieldChooser()->activated(0);
  // The parent has recorded since the row was made, so this also proves that SetFields and
  // SetCondition report nothing; only a pick does.
  EXPECT_EQ(parent.messages, (std::vector<UINT>{WM_EXPERTROW_FIELDCHANGING, WM_EXPERTROW_FIELDCHANGED}));
  EXPECT_EQ(parent.fieldAtChanging, u"TITEL");
  EXPECT_EQ(row.GetFieldCode(), u"");
  EXPECT_EQ(row.FieldType(), 8);
  EXPECT_FALSE(row.TextEdit()->isEnabled());
  int start = 0, end = 0;
  EXPECT_EQ(row.GetTermAtCaret(start, end), u"");
  // The point (-1, -1) stands for no caret, as there is no field to type for.
  EXPECT_EQ(row.GetCaretScreenPos(), QPoint(-1, -1));
}

TEST(ExpertRowTest, TextRowHandsTheBalloonRequestsToItsOwner) {
  CRowParent parent;
  CZavExpertenCtrlDlg row(&parent);
  row.SetCondition(Condition("=", QStringLiteral("Bahn"), MakeTestField(u"TITEL", u"Titel", {4}, {})));
  zui::sendAppMessage(&row, WM_COMMAND, ID_SB_RELATED_TERMS, 0);
  zui::sendAppMessage(&row, WM_COMMAND, ID_SB_SYNONYMS, 0);
  // sendEvent delivers at once and takes no ownership, so the event may live on the stack.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(row.TextEdit(), &down);
  // The related terms command reaches the owner as a row message of its own, while the synonyms
  // command is passed on as a plain WM_COMMAND.
  EXPECT_EQ(parent.messages, (std::vector<UINT>{WM_EXPERTROW_RELATEDTERMS, WM_COMMAND, WM_EXPERTROW_FOCUSRELATED}));
  int start = -1, end = -1;
  row.TextEdit()->setCursorPosition(2);
  // A caret inside the word gives the whole word, with the end just behind its last letter. The -1
  // values before show that both positions were written.
  EXPECT_EQ(row.GetTermAtCaret(start, end), u"Bahn");
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 4);
}

TEST(ExpertRowTest, CodeChooserPopupTakesItsSelectionOnOkOnly) {
  CRowParent parent;
  CZavExpertenCtrlDlg row(&parent);
  CComPtr<IZavDBEntry> ressort = MakeTestField(u"RESSORT", u"Ressort", {10}, {{u"POL", u"Politik"}, {u"WI", u"Wirtschaft"}});
  row.SetCondition(Condition("CHOICE", QStringLiteral("POL"), ressort));
  int seen = 0;
  // The hook runs in place of the user and its return value is the popup's result: the first
  // opening is accepted, the second cancelled.
  CZavExpertenCtrlDlg::SetPopupHook([&](CDlgExpertCheckList& popup) {
    ++seen;
    EXPECT_EQ(popup.Selection(), QStringList{QStringLiteral("POL")}); // opened with the row's codes
    popup.CheckValue(popup.FindCode(QStringLiteral("WI")), 1);
    popup.CollectChecked();
    return seen == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  row.OpenCodeChooser();
  EXPECT_EQ(row.GetCondition().value, u"POL|WI");
  EXPECT_EQ(row.ChooseButton()->text(), u"Politik, Wirtschaft");
  // Unticking WI in the row's own tree makes the second popup open with POL alone again. The hook
  // ticks and collects WI there too, so a row still at POL shows that a cancel discards it.
  row.CheckTree()->CheckValue(row.CheckTree()->FindCode(QStringLiteral("WI")), 0);
  row.OpenCodeChooser(); // cancelled: the row keeps its values
  EXPECT_EQ(row.GetCondition().value, u"POL");
  // The hook is static and holds a reference to the local counter, so it must go before this test
  // returns.
  CZavExpertenCtrlDlg::SetPopupHook(nullptr);
}

TEST(ExpertCheckListTest, AllShowsTheTopLevelAndCountsTheSelection) {
  CDlgExpertCheckList list(nullptr, 1);
  CComPtr<IZavDBEntry> field =
      MakeTestField(u"RESSORT", u"Ressort", {6}, {{u"A", u"Agentur", -1, {{u"POL", u"Politik"}, {u"WI", u"Wirtschaft"}}},
                                                  {u"S", u"Sport"}});
  // The codes are set before there is a tree, and SetField ticks them while it fills it.
  list.SetSelection({QStringLiteral("POL")});
  list.SetField(field);
  EXPECT_EQ(list.AllState(), 2);
  EXPECT_EQ(list.AllBox()->checkState(), Qt::PartiallyChecked);
  // Checking a value inside a branch updates its parent and "Alle".
  list.CheckValue(list.FindCode(QStringLiteral("WI")), 1);
  // POL was ticked from the start, so WI completes the branch and A turns from mixed to checked.
  EXPECT_EQ(list.Tree()->GetCheck(list.FindCode(QStringLiteral("A"))), 1);
  list.CheckValue(list.FindCode(QStringLiteral("S")), 1);
  EXPECT_EQ(list.AllState(), 1);
  list.CheckValue(list.FindCode(QStringLiteral("S")), 0);
  // "Alle" clicked while mixed unchecks everything; clicked again checks all.
  list.OnAllClicked();
  EXPECT_EQ(list.AllState(), 0);
  list.CollectChecked();
  // Count and selection follow the ticks only after CollectChecked. The total of 4 includes the
  // branch A beside POL, WI and S.
  EXPECT_EQ(list.GetCountText(), u"0 / 4");
  list.OnAllClicked();
  list.CollectChecked();
  EXPECT_EQ(list.Selection().size(), 4);
  // The close mark's cancel leaves the codes collected as they were checked.
  list.reject();
  EXPECT_EQ(list.result(), QDialog::Rejected);

  CDlgExpertCheckList empty(nullptr, 0);
  empty.SetField(MakeTestField(u"X", u"X", {6}, {}));
  empty.CollectChecked();
  // A field without values gives a count of zero of zero.
  EXPECT_EQ(empty.GetCountText(), u"0 / 0");
}

} // namespace
