// The field-group tab's three panes in a layout of their own with the hit
// list, against zavserver: the first search of the server's field group
// when the tab opens, a value ticked in a field's row narrowing the search
// and staying ticked, the term searched two seconds after the last key,
// and Go with nothing searched yet doing nothing.
#include "uikit/Strings.h"
#include "SearchCenter/SearchCenterFixture.h"
#include "SearchCenter/SearchTabLayout.h"
#include "SearchCenter/Expert/DlgExpertCheckList.h"
#include "SearchCenter/Expert/ExpertFormRow.h"
#include "SearchCenter/Expert/ZavExpertenCtrlDlg.h"
#include "SearchCenter/SearchTermInput.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"
#include "SearchPanes/DlgFieldGroups.h"
#include "SearchPanes/DlgFieldGroupsArt.h"
#include "SearchPanes/DlgFieldGroupsSearchCenter.h"
#include "SearchPanes/FieldGroupRules.h"
#include "ServerPaneSettings.h"
#include "ServerSession.h"
#include "Controls/edits/ZavComboBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include "uikit/Resources.h"
#include <QFile>
#include <QTemporaryDir>

namespace {

using zuitest::pumpUntil;
namespace fg = fieldgroups;

// The empty piece between two neighbouring separators is dropped, so four pieces give three
// values. The six fields carry the priorities 1, 5, 1, 3, 0 and 9: the highest comes first, A
// stays ahead of C at equal priority, which needs a stable order, and E comes sixth and falls off
// the five rows.
TEST(FieldGroupRules, ValuesSplitAtTheSeparatorAndFieldsGoByPriority) {
  EXPECT_EQ(fg::SplitValues(QStringLiteral("DPA\u00BFAFP\u00BF\u00BFREU")),
            (QStringList{QStringLiteral("DPA"), QStringLiteral("AFP"), QStringLiteral("REU")}));
  // An empty string must give no value at all; a plain split would return one empty value.
  EXPECT_TRUE(fg::SplitValues(QString()).isEmpty());
  const std::vector<fg::Field> fields = fg::RowOrder({{QStringLiteral("A"), {}, 1},
                                                      {QStringLiteral("B"), {}, 5},
                                                      {QStringLiteral("C"), {}, 1},
                                                      {QStringLiteral("D"), {}, 3},
                                                      {QStringLiteral("E"), {}, 0},
                                                      {QStringLiteral("F"), {}, 9}});
  QStringList codes;
  for (const fg::Field& f : fields) codes << f.code;
  EXPECT_EQ(codes, (QStringList{"F", "B", "D", "A", "C"})) << "five rows, equal priorities in the group's order";
}

// The mode turns on the number of fields with a 7 among their type codes: four of them beside a
// tree still make a form, the fifth makes value rows. In the second half a 6 or 7 makes a choice
// field whatever the flag says, while the flag decides only for a field without codes: set gives a
// choice row, unset a text row.
TEST(FieldGroupRules, AGroupWithFewValueListsIsAFormOfTextAndChoiceRows) {
  using F = fg::FormField;
  const F list{{7}, true}, tree{{6}, true}, range{{1}, true}, text{{4}, false}, untyped{{}, true}, none{{}, false};
  EXPECT_FALSE(fg::IsRowsMode({list, list, list, list, tree}));
  EXPECT_TRUE(fg::IsRowsMode({list, list, list, list, F{{4, 7}, false}})) << "a 7 among the codes counts";
  const struct {
    F field;
    bool choice;
  } cases[] = {{tree, true}, {F{{6, 1}, false}, true}, {range, false}, {F{{2}, true}, false}, {F{{3}, true}, false},
               {list, true}, {text, false}, {untyped, true}, {none, false}};
  for (const auto& c : cases) EXPECT_EQ(fg::IsFormChoiceField(c.field), c.choice) << c.field.types.size();
}

// The result is one flat list: the left column's text rows first, here indices 0 to 4, then the
// two right-hand rows at 5 and 6. The pair of flags says which right-hand rows hold a field, and
// the last argument adds the edit frame to the least height.
TEST(FieldGroupRules, TheFormsColumnsShareTheHeightBetweenTheirRows) {
  // Five text rows in 600 pixels: (600 - 110) / 5 = 98, at most 80; 10 apart from y = 40.
  std::vector<QRect> rects = fg::FormLayout(800, 600, 5, {true, false}, false);
  ASSERT_EQ(rects.size(), 7u);
  EXPECT_EQ(rects[0], QRect(10, 40, 375, 80));
  EXPECT_EQ(rects[4], QRect(10, 40 + 4 * 90, 375, 80));
  // Right: 570 available; the empty row gets its clamp of 120, the filled one the rest (450),
  // each below its 30-pixel caption.
  EXPECT_EQ(rects[5], QRect(405, 40, 385, 420));
  // The clamp of 120 includes the caption, so 90 pixels remain for the row itself. It starts at
  // 500 and ends at 590, which leaves the same margin of 10 below as above.
  EXPECT_EQ(rects[6], QRect(405, 10 + 450 + 10 + 30, 385, 90));
  // A low pane: the text rows keep their least height (54 with the edit frame), a filled row its 130.
  rects = fg::FormLayout(400, 200, 5, {true, true}, true);
  // The share would be (200 - 110) / 5 = 18 pixels, far below the least height, so the minimum
  // wins even though five such rows are taller than the pane.
  EXPECT_EQ(rects[0].height(), 54);
  EXPECT_EQ(rects[5].height(), 100);
  // Both right-hand rows are filled and an even share would be (200 - 30) / 2 = 85 each. The first
  // still takes 130, so the second row's top lands at 180, almost at the pane's lower edge.
  EXPECT_EQ(rects[6].top(), 10 + 130 + 10 + 30);
  // No field on the right: the empty rows share what there is, unclamped.
  rects = fg::FormLayout(400, 300, 5, {false, false}, false);
  // Each share is 135 with its caption and 105 without. That is above the clamp of 120, which
  // therefore applies only beside a filled row.
  EXPECT_EQ(rects[5].height(), (300 - 30) / 2 - 30);
  // With no height the same sum would give (0 - 30) / 2 - 30 = -45; the layout must stop at zero
  // and never hand out a negative height.
  EXPECT_TRUE(fg::FormLayout(400, 0, 5, {false, false}, false)[5].height() >= 0);
}

// The spare width is shared out in whole pixels: 75 / 4 gives 18, so a slot is 73 wide and the
// last 3 pixels stay unused. The first slot begins at 5, its row at 15 with a width of 53.
TEST(FieldGroupRules, TheCompactLineSetsItsRowsSideBySide) {
  // 5 + 4 × 55 = 225 of 300: 75 left, 18 more per slot; each narrowed by 10 on both sides.
  std::vector<QRect> rects = fg::OneRowLayout(300, 4);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(rects[0], QRect(15, 0, 53, 200));
  // QRect::right() is left plus width minus one, hence 11 and not 10: the fourth slot ends at 297
  // and its row's last pixel is 286.
  EXPECT_EQ(rects[3].right(), 5 + 4 * 73 - 11);
  // Only the slots that fit, unwidened.
  rects = fg::OneRowLayout(120, 7);
  // Two slots need 5 + 2 × 55 = 115 of the 120 pixels. Because slots were left out, the 5 spare
  // pixels are not shared: the second row starts at 5 + 55 + 10 = 70 and keeps 55 - 20 = 35.
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[1], QRect(70, 0, 35, 200));
  // A single slot already needs 60 pixels, so 40 give an empty list, not one squeezed row. Callers
  // have to cope with fewer rectangles than they asked for, down to none.
  EXPECT_TRUE(fg::OneRowLayout(40, 3).empty());
  EXPECT_TRUE(fg::OneRowLayout(400, 0).empty());
}

// Two rules that have to agree: the heights the pane offers and the height at which it changes its
// shape. An offered 70 must lead to the compact line and an offered 200 to the lists.
TEST(FieldGroupRules, ThePaneOffersItsHeightsAndTurnsCompactByItsHeight) {
  using S = fg::HeightStep;
  // Without a form the steps are 70 and 200, and multiple selection takes the 70 away. A form
  // offers 70 and its full height, 198 + 300 - 20 = 478 in the third case. In the fourth the same
  // sum would be 380, yet 402 is offered, so the tall step has a lower bound. With the third flag
  // unset, only 70 remains.
  const struct {
    fg::HeightInputs in;
    std::vector<S> steps;
  } offered[] = {
      {{false, false, true, 198, 300}, {{70, 0}, {200, 200}}},
      {{false, true, true, 198, 300}, {{200, 200}}},
      {{true, true, true, 198, 300}, {{70, 0}, {198 + 300 - 20, 0}}},
      {{true, false, true, 400, 0}, {{70, 0}, {402, 0}}},
      {{true, false, false, 400, 300}, {{70, 0}}},
  };
  for (const auto& c : offered) EXPECT_EQ(fg::HeightSteps(c.in), c.steps) << c.in.formMode << c.in.multiSelection;
  // The value rows switch with a gap: 68 makes them compact, 198 opens them, and at 150 a compact
  // pane stays compact, so dragging the splitter does not make it flip to and fro. A form has no
  // such gap and opens at 69 already. With multiple selection the height changes nothing, in
  // either direction.
  const struct {
    bool compact, form, multi;
    int height;
    bool after;
  } resized[] = {
      {false, false, false, 68, true},  {true, false, false, 198, false}, {true, false, false, 150, true},
      {true, true, false, 69, false},   {false, true, false, 68, true},   {false, false, true, 68, false},
      {true, false, true, 198, true},   {false, false, false, 198, false},
  };
  for (const auto& c : resized)
    EXPECT_EQ(fg::CompactAfterResize(c.compact, c.form, c.multi, c.height), c.after) << c.height << c.form << c.multi;
  EXPECT_EQ(fg::ResultHeight(true), 70);
  EXPECT_EQ(fg::ResultHeight(false), 200);
}

// Rows 0 to 4 share one setup and rows 5 and 6 another, matching the left and right columns of the
// form. The compact state adds the pair (6, 10); the form test below sees the same change on the
// screen, where the agencies' row goes from kind 6 to kind 10.
TEST(FieldGroupRules, EachFormRowIsSetUpByItsPlaceAndTheCompactState) {
  using M = std::vector<std::pair<int, int>>;
  const struct {
    int row;
    bool compact;
    fg::RowSetup setup;
  } cases[] = {
      {0, false, {1, false, 5, 7, M{{7, 5}}}},
      {4, true, {1, true, 5, 7, M{{7, 5}, {6, 10}}}},
      {5, false, {2, true, 4, 6, M{}}},
      {6, true, {2, true, 4, 10, M{{7, 5}, {6, 10}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(fg::FormRowSetup(c.row, c.compact), c.setup) << c.row << c.compact;
}

// Turns the frame ids used in SetUp into real windows. The field and term panes get their row and
// input makers passed in here, so the panes themselves need not know the concrete classes. An id
// not listed gives no window.
class FieldGroupFactory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 991: return new CDlgFieldGroups(&CExpertFormRow::Make);
      case 992: return new CDlgFieldGroupsArt;
      case 993: return new CDlgFieldGroupsSearchCenter(&CSearchTermInput::Make);
      case 143: return new CDlgList;
      case 177: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  // The windows are handed out as raw pointers and come back here to be deleted, so the factory
  // has to outlive the frames.
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

// The fixture builds the whole tab anew for each test but keeps one server for the suite. A test
// may therefore change panes and choices freely, while messages added to the server would shift
// the hit counts of the tests that follow.
class FieldGroupsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    // Every expected count below comes from these messages: 4 hits for the term alone, 3 with DPA
    // and 1 with AFP.
    for (int i = 0; i < 3; ++i) server->AddMessage("DPA", "Zahnradbahn fährt wieder");
    server->AddMessage("AFP", "Zahnradbahn im Schnee");
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // The language is set before any pane exists, as the tests compare German texts. The frame tree
  // is described first and turned into windows by Create, and only then can the panes be fetched
  // by their frame ids.
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    FMSelectTheme(0);
    // The area and the term side by side over the fields beside the list.
    auto* area = new CFMFrameInfoDialog(2, "FieldGroupsArt", &factory, 992);
    auto* term = new CFMFrameInfoDialog(3, "FieldGroupsSearchCenter", &factory, 993);
    auto* inputs = new CFMFrameInfoSplitter(4, "Inputs", &factory, 177, 0, 3, area, term);
    inputs->SetSplitPos(220);
    auto* fields = new CFMFrameInfoDialog(5, "FieldGroups", &factory, 991);
    auto* list = new CFMFrameInfoDialog(6, "List", &factory, 143);
    auto* lower = new CFMFrameInfoSplitter(7, "Lower", &factory, 177, 1, 3, fields, list);
    lower->SetSplitPos(200);
    root = std::make_unique<CFMFrameInfoSplitter>(1, "FieldGroupsRoot", &factory, 177, 1, 3, inputs, lower);
    root->SetSplitPos(70);
    host->root = root.get();
    host->resize(900, 600);
    CFMFrameBase* frame = root->Create(root.get(), host.get());
    root->UpdateAppearance();
    // Qt calls a widget visible only when all its parents are shown, so the isVisible checks in
    // the tests depend on the host being shown.
    host->show();
    if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
    center = dynamic_cast<CDlgFieldGroupsSearchCenter*>(root->FindByFrameId(993)->GetWindow());
    fieldPane = dynamic_cast<CDlgFieldGroups*>(root->FindByFrameId(991)->GetWindow());
    areaPane = dynamic_cast<CDlgFieldGroupsArt*>(root->FindByFrameId(992)->GetWindow());
    listPane = dynamic_cast<CDlgList*>(root->FindByFrameId(143)->GetWindow());
    // A window of another class comes out of the casts as null. A fatal failure in SetUp makes
    // gtest skip the test body, so the tests can use the four pointers unchecked.
    ASSERT_TRUE(center && fieldPane && areaPane && listPane);
  }
  void TearDown() override {
    // A message box nobody expected fails the test even when its own checks pass. This covers the
    // refused range in the form test too: it has to be turned down without a box.
    for (const auto& box : boxes.shown()) ADD_FAILURE() << "box: " << box.text.toStdString();
    // The frames go before the host they were created in, while their windows can still be
    // returned to the factory.
    root.reset();
    host.reset();
  }
  // Finds a row by its field, since its place follows from the group's priorities. The tests keep
  // the returned row across searches, but null means the group shows no such field.
  CFieldGroupRow* RowOf(const QString& code) {
    for (int i = 0; i < fg::kRows; ++i)
      if (fieldPane->Row(i)->GetFieldCode() == code) return fieldPane->Row(i);
    return nullptr;
  }
  // Compares the value stored with the entry, because the visible text also carries the hit count,
  // as in "DPA (3)". The tests look an entry up again after each search instead of keeping its
  // pointer.
  static QListWidgetItem* Item(CFieldGroupRow* row, const QString& value) {
    for (int i = 0; i < row->List()->count(); ++i)
      if (row->List()->item(i)->data(Qt::UserRole).toString() == value) return row->List()->item(i);
    return nullptr;
  }
  // Starts from -1, so a missing search can be told from one that found nothing.
  static LONG Hits(IZavSuche* search) {
    LONG hits = -1;
    if (search) search->get_m_NrOfTreffer(&hits);
    return hits;
  }

  static CServerSession* server;
  zuitest::ScriptedMessageBoxes boxes;
  sctest::Settings settings;
  // Reads the server while the fixture is being constructed. That works because gtest runs
  // SetUpTestSuite before it constructs the first fixture.
  ServerPaneSettings paneSettings{server->Connection()};
  FieldGroupFactory factory;
  std::unique_ptr<sctest::HostView> host = std::make_unique<sctest::HostView>();
  std::unique_ptr<CFMFrameInfoSplitter> root;
  CDlgFieldGroupsSearchCenter* center = nullptr;
  CDlgFieldGroups* fieldPane = nullptr;
  CDlgFieldGroupsArt* areaPane = nullptr;
  CDlgList* listPane = nullptr;
};
CServerSession* FieldGroupsTest::server = nullptr;

TEST_F(FieldGroupsTest, TheTabSearchesItsGroupAndATickedValueNarrowsTheSearch) {
  // The first search is not run within SetUp's calls but arrives through the event loop, so each
  // test waits for it before counting server calls or reading rows.
  ASSERT_TRUE(pumpUntil([&] { return center->GetSuche() != nullptr; })) << "the first search when the tab opens";
  EXPECT_EQ(areaPane->Combo()->count(), 2);
  EXPECT_EQ(areaPane->GetSelectedName(), QStringLiteral("Meldungen"));
  // Compares the objects themselves: the list must show the very search the term pane holds, not
  // an equal one. It is checked again after the tick, which must reach the list as well.
  EXPECT_EQ(listPane->GetSearch().get(), static_cast<IUnknown*>(center->GetSuche()));
  CFieldGroupRow* sources = RowOf(QStringLiteral("QUELLE"));
  ASSERT_TRUE(sources);
  ASSERT_TRUE(RowOf(QStringLiteral("RESSORT")));

  center->SetSuchbegriff(QStringLiteral("Zahnradbahn"));
  zuitest::click(center->GoButton(), QPoint(5, 5));
  EXPECT_EQ(Hits(center->GetSuche()), 4);
  ASSERT_TRUE(Item(sources, QStringLiteral("DPA")));
  EXPECT_EQ(Item(sources, QStringLiteral("DPA"))->text(), QStringLiteral("DPA (3)"));
  EXPECT_EQ(Item(sources, QStringLiteral("AFP"))->text(), QStringLiteral("AFP (1)"));
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.get()), QStringLiteral("fieldgroups_values")).isEmpty());

  // The tests count server calls against a starting value, since the server and its counter are
  // shared by the whole suite.
  const std::int64_t searches = server->ServerCalls("r_DoRechercheFieldGroups");
  // Setting the check state raises the list's change signal at once, so the search has already run
  // when the next line counts. Refilling the list with the tick restored must not count as another
  // change, or the count would rise by more than one.
  Item(sources, QStringLiteral("DPA"))->setCheckState(Qt::Checked);
  EXPECT_EQ(server->ServerCalls("r_DoRechercheFieldGroups"), searches + 1) << "a tick searches at once";
  EXPECT_EQ(Hits(center->GetSuche()), 3);
  EXPECT_EQ(sources->ChosenValues(), QStringList{QStringLiteral("DPA")}) << "ticked again after the search";
  EXPECT_EQ(listPane->GetSearch().get(), static_cast<IUnknown*>(center->GetSuche()));
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.get()), QStringLiteral("fieldgroups_ticked")).isEmpty());

  Item(sources, QStringLiteral("DPA"))->setCheckState(Qt::Unchecked);
  EXPECT_EQ(Hits(center->GetSuche()), 4) << "the whole term again";

  // The row's first entry says whether anything is chosen; once something is, it takes the choice back.
  QListWidget* list = sources->List();
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Bitte wählen"));
  Item(sources, QStringLiteral("AFP"))->setCheckState(Qt::Checked);
  EXPECT_EQ(Hits(center->GetSuche()), 1);
  // Fatal on purpose: the click below only means something while the first entry offers to take
  // the choice back.
  ASSERT_EQ(list->item(0)->text(), QStringLiteral("Auswahl aufheben"));
  // Item views receive their mouse events in the viewport, and visualItemRect is given in the
  // viewport's coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  EXPECT_TRUE(sources->ChosenValues().isEmpty());
  EXPECT_EQ(Hits(center->GetSuche()), 4);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("Bitte wählen"));
}

TEST_F(FieldGroupsTest, AboveTheResultEachValueRowIsADropDownOfItsValuesThatKeepsItsChoice) {
  ASSERT_TRUE(pumpUntil([&] { return center->GetSuche() != nullptr; }));
  CFieldGroupRow* sources = RowOf(QStringLiteral("QUELLE"));
  ASSERT_TRUE(sources);
  center->SetSuchbegriff(QStringLiteral("Zahnradbahn"));
  zuitest::click(center->GoButton(), QPoint(5, 5));
  // The search itself has made the pane compact; the drop-downs exist on screen only in that
  // state, so the checks below rest on it.
  ASSERT_TRUE(fieldPane->IsCompact());
  CZavComboBox* combo = sources->Combo();
  EXPECT_TRUE(combo->isVisible());
  EXPECT_FALSE(sources->List()->isVisible());
  QStringList entries;
  for (int i = 0; i < combo->count(); ++i) entries << combo->DisplayText(i);
  ASSERT_FALSE(entries.isEmpty());
  EXPECT_EQ(entries[0], QStringLiteral("Bitte wählen"));
  EXPECT_TRUE(entries.contains(QStringLiteral("DPA (3)"))) << "the values with their hit counts";
  const int afp = static_cast<int>(entries.indexOf(QStringLiteral("AFP (1)")));
  // A missing entry would give -1, and 0 is the prompt; neither may be used as the choice.
  ASSERT_GT(afp, 0);
  EXPECT_EQ(combo->currentIndex(), 0);

  // A choice searches at once, is sent as the row's condition and is chosen again in the new result.
  const std::int64_t searches = server->ServerCalls("r_DoRechercheFieldGroups");
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test sets
  // the index and then sends the signal itself.
  combo->setCurrentIndex(afp);
  emit combo->activated(afp);
  EXPECT_EQ(server->ServerCalls("r_DoRechercheFieldGroups"), searches + 1);
  EXPECT_EQ(Hits(center->GetSuche()), 1);
  EXPECT_EQ(sources->ChosenValues(), QStringList{QStringLiteral("AFP")});
  ASSERT_GE(combo->currentIndex(), 0);
  EXPECT_TRUE(combo->DisplayText(combo->currentIndex()).startsWith(QStringLiteral("AFP")));
  EXPECT_EQ(combo->DisplayText(0), QStringLiteral("Auswahl aufheben"));
  EXPECT_TRUE(fieldPane->IsCompact()) << "a row change keeps the line";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.get()), QStringLiteral("fieldgroups_compact_values")).isEmpty());
  // Choosing the same value again does not search.
  emit combo->activated(combo->currentIndex());
  EXPECT_EQ(server->ServerCalls("r_DoRechercheFieldGroups"), searches + 1);

  // Made as tall as the rows, the pane shows the lists again with the choice ticked.
  fieldPane->resize(fieldPane->width(), fg::kRowsHeight);
  EXPECT_FALSE(fieldPane->IsCompact());
  EXPECT_TRUE(sources->List()->isVisible());
  EXPECT_FALSE(combo->isVisible());
  EXPECT_EQ(Item(sources, QStringLiteral("AFP"))->checkState(), Qt::Checked);
  fieldPane->resize(fieldPane->width(), fg::kCompactHeight);
  ASSERT_TRUE(fieldPane->IsCompact());

  // The first entry takes the choice back.
  emit combo->activated(0);
  // The signal for entry 0 is enough, although the combo still stood on AFP: the row clears its
  // choice, searches, and moves the combo back to the prompt.
  EXPECT_TRUE(sources->ChosenValues().isEmpty());
  EXPECT_EQ(Hits(center->GetSuche()), 4);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(combo->DisplayText(0), QStringLiteral("Bitte wählen"));
}

TEST_F(FieldGroupsTest, TheTermIsSearchedTwoSecondsAfterTheLastKey) {
  ASSERT_TRUE(pumpUntil([&] { return center->GetSuche() != nullptr; }));
  const std::int64_t searches = server->ServerCalls("r_DoRechercheFieldGroups");
  center->TermInput()->EditWidget()->setFocus();
  // Eleven keys must end in one search, so each key has to restart the wait instead of starting
  // another one.
  QTest::keyClicks(center->TermInput()->EditWidget(), QStringLiteral("Zahnradbahn"));
  EXPECT_TRUE(center->IsChangePending());
  EXPECT_EQ(server->ServerCalls("r_DoRechercheFieldGroups"), searches) << "not while the user types";
  // The limit of six seconds leaves a slow machine room beyond the two-second wait; the pump
  // returns as soon as nothing is pending.
  ASSERT_TRUE(pumpUntil([&] { return !center->IsChangePending(); }, 6000));
  EXPECT_EQ(server->ServerCalls("r_DoRechercheFieldGroups"), searches + 1);
  EXPECT_EQ(Hits(center->GetSuche()), 4);
}

TEST_F(FieldGroupsTest, TheFormOfAGroupWithFewValueListsSearchesWhatItsRowsSayOnGo) {
  ASSERT_TRUE(pumpUntil([&] { return center->GetSuche() != nullptr; }));
  areaPane->Combo()->setCurrentIndex(1);
  emit areaPane->Combo()->activated(1);
  // Waits for both, as the term pane may still hold the earlier group's search while the fields
  // change over.
  ASSERT_TRUE(pumpUntil([&] { return fieldPane->IsFormMode() && center->GetSuche(); }));
  EXPECT_EQ(areaPane->GetSelectedName(), QStringLiteral("Meldungsformular"));
  EXPECT_EQ(areaPane->Combo()->count(), 2);
  // The range and the title down the left by priority, the agencies on the right.
  ASSERT_TRUE(fieldPane->FormRow(6));
  EXPECT_EQ(fieldPane->FormRow(0)->FieldCode(), QStringLiteral("DATUM"));
  EXPECT_EQ(fieldPane->FormRow(1)->FieldCode(), QStringLiteral("TITEL"));
  EXPECT_EQ(fieldPane->FormRow(5)->FieldCode(), QStringLiteral("QUELLE"));
  EXPECT_TRUE(fieldPane->FormRow(6)->FieldCode().isEmpty());
  EXPECT_TRUE(fieldPane->FormRow(6)->Widget()->isVisible());
  // Positions can be compared directly only among widgets with the same parent; here the
  // right-hand column must begin beyond the left one's edge.
  EXPECT_GT(fieldPane->FormRow(5)->Widget()->x(), fieldPane->FormRow(0)->Widget()->geometry().right());
  EXPECT_FALSE(fieldPane->Row(0)->isVisible()) << "the value rows give way to the form";
  EXPECT_FALSE(listPane->GetSearch()) << "the list waits until the form is searched";

  // The rows move between the form and the compact line: each is found by its field.
  auto rowOf = [&](const char* code) -> CZavExpertenCtrlDlg* {
    for (int i = 0; IFieldGroupFormRow* row = fieldPane->FormRow(i); ++i)
      if (row->FieldCode() == QLatin1String(code)) return dynamic_cast<CZavExpertenCtrlDlg*>(row->Widget());
    return nullptr;
  };
  ASSERT_TRUE(rowOf("DATUM") && rowOf("QUELLE"));
  EXPECT_EQ(rowOf("QUELLE")->DisplayKind(), 6) << "the agencies as a check tree";
  EXPECT_EQ(dynamic_cast<CZavExpertenCtrlDlg*>(fieldPane->FormRow(6)->Widget())->DisplayKind(), 6)
      << "an empty choice row of the form";
  EXPECT_EQ(dynamic_cast<CZavExpertenCtrlDlg*>(fieldPane->FormRow(4)->Widget())->DisplayKind(), 5)
      << "an empty text row of the form";
  auto* go = center->findChild<QPushButton*>(QStringLiteral("FieldGroupsGo"));
  ASSERT_TRUE(go);
  // Clicks Go and reads the hits in the same breath, which relies on Go searching before click
  // returns.
  auto searched = [&] {
    go->click();
    return Hits(center->GetSuche());
  };
  // Typing in a form's term starts no search of its own.
  QTest::keyClicks(center->TermInput()->EditWidget(), QStringLiteral("Zahnradbahn"));
  // Waits 2.6 seconds, longer than the delay after the last key, so a search started by typing
  // would show up here. The check passes when the wait runs out.
  EXPECT_FALSE(pumpUntil([&] { return listPane->GetSearch() != nullptr; }, 2600));
  EXPECT_EQ(searched(), 4);
  EXPECT_EQ(listPane->GetSearch().get(), static_cast<IUnknown*>(center->GetSuche()));
  // Beside the result the form is one line: its fields side by side, captions above, the tree behind a button.
  EXPECT_TRUE(fieldPane->IsCompact());
  ASSERT_TRUE(rowOf("DATUM") && rowOf("TITEL") && rowOf("QUELLE"));
  EXPECT_EQ(rowOf("TITEL")->y(), rowOf("DATUM")->y());
  EXPECT_GT(rowOf("TITEL")->x(), rowOf("DATUM")->geometry().right());
  EXPECT_TRUE(rowOf("DATUM")->IsCaptionAbove());
  EXPECT_EQ(rowOf("QUELLE")->DisplayKind(), 10);
  EXPECT_FALSE(fieldPane->FormRow(6)->Widget()->isVisible()) << "the line shows only the rows with a field";

  rowOf("DATUM")->FromEdit()->setText(QStringLiteral("19900101"));
  rowOf("DATUM")->ToEdit()->setText(QStringLiteral("19901231"));
  // Zero, not -1: the search did run, and none of the messages falls into 1990.
  EXPECT_EQ(searched(), 0);
  // Made taller, the pane is the whole form again and keeps what its rows hold.
  fieldPane->resize(fieldPane->width(), 400);
  EXPECT_FALSE(fieldPane->IsCompact());
  ASSERT_TRUE(rowOf("QUELLE"));
  EXPECT_EQ(rowOf("QUELLE")->DisplayKind(), 6);
  EXPECT_EQ(rowOf("DATUM")->FromEdit()->text(), QStringLiteral("19900101"));
  EXPECT_EQ(fieldPane->FormRow(5)->FieldCode(), QStringLiteral("QUELLE"));
  rowOf("DATUM")->FromEdit()->setText(QStringLiteral("20000101"));
  // An empty upper end leaves the range open, so everything from 2000 on counts and only the
  // ticked DPA narrows the four hits to three.
  rowOf("DATUM")->ToEdit()->clear();
  HTREEITEM dpa = rowOf("QUELLE")->CheckTree()->FindCode(QStringLiteral("DPA"));
  ASSERT_TRUE(dpa);
  rowOf("QUELLE")->CheckTree()->CheckValue(dpa, 1);
  // Enter in a row searches as Go does; Esc leaves the embedded tree where it is.
  CDlgExpertCheckList* tree = rowOf("QUELLE")->CheckTree();
  // The same tree also serves as a drop-down, where closing on Esc would make sense; embedded in
  // the form it would leave a hole.
  QTest::keyClick(tree, Qt::Key_Escape);
  EXPECT_TRUE(tree->isVisible());
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(Hits(center->GetSuche()), 3);
  // The rows show what was searched again after the search.
  EXPECT_EQ(rowOf("DATUM")->FromEdit()->text(), QStringLiteral("20000101"));
  EXPECT_EQ(rowOf("QUELLE")->GetCondition().value, QStringLiteral("DPA"));

  // A range the server refuses leaves the earlier hits.
  rowOf("DATUM")->FromEdit()->setText(QStringLiteral("1.1.2000"));
  // The date is not in the eight-digit form used above. The refused search must not replace the
  // one held by the term pane, so the count stays at 3 instead of becoming 0 or -1.
  QTest::keyClick(rowOf("DATUM")->FromEdit(), Qt::Key_Return);
  EXPECT_EQ(Hits(center->GetSuche()), 3);
}

// The pane is created without a frame tree or server here. DoSuche has to notice that its partners
// are missing and report false, and the button takes the same way without leaving a search behind.
TEST(FieldGroupsAlone, GoBeforeAnySearchDoesNothing) {
  CDlgFieldGroupsSearchCenter center;
  center.CreateDlg(nullptr);
  EXPECT_FALSE(center.DoSuche(false, true, false, true)) << "without the other panes";
  center.GoButton()->click();
  EXPECT_FALSE(center.GetSuche());
}

TEST(FieldGroupsAlone, GoShowsItsPictureWithItsTextAsTooltipOrItsTextWithoutOne) {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("go.svg"));
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16"/></svg>)");
  file.close();
  for (const bool installed : {false, true}) {
    // The picture is registered before the pane is created, once with a path that does not exist
    // and once with the real file. The tooltip and the accessible name must be there in both
    // cases, since a button showing only a picture has no other text.
    zui::registerImage(205, installed ? picture : dir.filePath(QStringLiteral("missing.svg")));
    CDlgFieldGroupsSearchCenter center;
    center.CreateDlg(nullptr);
    center.resize(600, 65);
    center.show();
    CZavButton* go = center.GoButton();
    EXPECT_EQ(go->text().isEmpty(), installed);
    EXPECT_EQ(go->GetToolTipText(), QStringLiteral("Suchen"));
    EXPECT_EQ(go->accessibleName(), QStringLiteral("Suchen"));
    if (installed) {
      // The picture is 16 pixels wide, so the button adds 10 to it.
      EXPECT_EQ(go->width(), 26) << "as wide as its picture";
    }
  }
  // The image registry is global to the process; the entry is taken out again because the file
  // disappears with the temporary folder.
  zui::registerImage(205, QString());
}

TEST(FieldGroupsAlone, AnAppearanceUpdateGivesThePaneAndTheTermTheirColoursAndFrame) {
  sctest::Settings settings;
  settings.SetColor(1, 0x00FF00);
  settings.PutDWORD(22, 1);
  CDlgFieldGroupsSearchCenter center(&CSearchTermInput::Make);
  center.CreateDlg(nullptr);
  EXPECT_TRUE(center.UpdateAppearance());
  // The pane's colour is a Windows COLORREF with red in the lowest byte, so 0xDEE6E9 is the same
  // colour as the QColor E9, E6, DE below.
  EXPECT_EQ(center.GetBkColor(), 0xDEE6E9u);
  auto* input = dynamic_cast<CSearchTermInput*>(center.TermInput());
  ASSERT_TRUE(input);
  EXPECT_EQ(input->Control()->palette().color(QPalette::Window), QColor(0xE9, 0xE6, 0xDE));
  EXPECT_TRUE(input->IsFramed()) << "the frame in the frame colour";
  // isVisibleTo asks whether the button would show if its parent did. The pane is never shown in
  // this test, so isVisible would be false in any case and prove nothing.
  EXPECT_FALSE(input->Control()->HistoryButton()->isVisibleTo(input->Control())) << "no earlier searches here";
  // A changed setting takes effect with the next UpdateAppearance, and the frame has to go away
  // again as well as appear.
  settings.PutDWORD(22, 0);
  center.UpdateAppearance();
  EXPECT_FALSE(input->IsFramed());

  CDlgFieldGroupsArt area;
  area.CreateDlg(nullptr);
  settings.SetColor(51, 0x123456);
  EXPECT_TRUE(area.UpdateAppearance());
  EXPECT_TRUE(area.Combo()->m_border);
  EXPECT_EQ(area.Combo()->m_borderColor, 0x123456u) << "the area's combo draws its frame in the frame colour";
}

TEST(FieldGroupsAlone, TheEditCommandsReachTheTermWhileItHasTheFocus) {
  CDlgFieldGroupsSearchCenter center(&CSearchTermInput::Make);
  center.CreateDlg(nullptr);
  center.show();
  zui::CmdUI copy(57634);
  center.OnUpdateCommand(&copy);
  EXPECT_FALSE(copy.enabled()) << "the term has no focus";
  // Qt gives the keyboard focus only within the active window, and the pump lets the focus events
  // arrive before hasFocus is checked.
  QApplication::setActiveWindow(&center);
  auto* edit = qobject_cast<QLineEdit*>(center.TermInput()->EditWidget());
  ASSERT_TRUE(edit);
  edit->setFocus();
  zuitest::pump();
  ASSERT_TRUE(edit->hasFocus());
  center.SetSuchbegriff(QStringLiteral("Tempolimit"));
  // Typed keys start the two-second wait, as the test above shows; a term set from code must not,
  // or the program's own updates would trigger searches.
  EXPECT_FALSE(center.IsChangePending()) << "a term set by the program is no user's change";
  EXPECT_TRUE(center.OnCommandEx(57642));
  EXPECT_EQ(edit->selectedText(), u"Tempolimit");
  // A fresh object is used because the first one still carries the disabled state. By now the term
  // has both the focus and selected text.
  zui::CmdUI after(57634);
  center.OnUpdateCommand(&after);
  EXPECT_TRUE(after.enabled());
}

} // namespace
