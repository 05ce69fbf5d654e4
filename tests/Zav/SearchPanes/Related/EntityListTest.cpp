// The entity lists: how a page spreads over lists and moves, how a choice
// follows presses with and without Ctrl across lists, the state's equality
// and archive form, and the window against a stand-in search and against
// the server's clustering.
#include "FakeSucheBase.h"
#include "PaneSearches.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "SearchPanes/Related/EntityListRules.h"
#include "Visualisation/LineColorListCtrl.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "Controls/buttons/StateButtons.h"
#include "platform/com/ComObject.h"
#include "support/UiTest.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include <string>

using zuitest::pumpUntil;

namespace {

// ----- the arithmetic -----

TEST(EntityListRulesTest, APageSpreadsOverTheListsThatFitAndFewEntitiesUseFourAtMost) {
  // The lists that fit are the width less the buttons, divided by the slot: (732 - 32) / 100 gives
  // 7, while (50 - 32) / 100 gives 0 and is raised to 1. The cap of four applies below 4 * 10 = 40
  // entities, which is why 39 and 40 stand side by side.
  struct Case {
    int width, buttons, slot;
    int32_t entities;
    int rows, lists;
  } cases[] = {
      {1032, 32, 100, 1000, 10, 10}, // ten fit
      {2032, 32, 100, 1000, 10, 10}, // never more than ten
      {732, 32, 100, 1000, 10, 7},
      {50, 32, 100, 1000, 10, 1},    // at least one
      {1032, 32, 100, 39, 10, 4},    // fewer than four pages: four
      {1032, 32, 100, 40, 10, 10},   // four full pages: all that fit
      {332, 32, 100, 5, 10, 3},      // the cap only lowers
      {1032, 32, 0, 1000, 10, 10},   // a zero slot counts as one pixel
  };
  for (const Case& c : cases)
    EXPECT_EQ(entitylist::ListsInUse(c.width, c.buttons, c.slot, c.entities, c.rows), c.lists)
        << c.width << " wide, " << c.entities << " entities";
}

// PageEnd is one past the last entity shown: 0 + 3 * 10 gives 30, and 80 + 30 = 110 is cut to 95.
// Forward and back move by the rows passed in, 10 here, not by the whole page of 30. From 90 a
// step would reach 100, so it stops at the last index, 94; with no entities it stays at 0 instead
// of going to -1.
TEST(EntityListRulesTest, PagingStopsAtBothEnds) {
  EXPECT_EQ(entitylist::PageEnd(0, 3, 10, 95), 30);
  EXPECT_EQ(entitylist::PageEnd(80, 3, 10, 95), 95);
  EXPECT_EQ(entitylist::PageBack(0, 10), 0);
  EXPECT_EQ(entitylist::PageBack(5, 10), 0);
  EXPECT_EQ(entitylist::PageBack(25, 10), 15);
  EXPECT_EQ(entitylist::PageForward(80, 10, 95), 90);
  EXPECT_EQ(entitylist::PageForward(90, 10, 95), 94) << "the last entity stays on the page";
  EXPECT_EQ(entitylist::PageForward(0, 10, 0), 0);
}

// The last two arguments bound the entries of the list that sent the change, 20 to 30 here.
// Choosing 22 without Ctrl drops 2 and 14, which belong to other lists, and keeps 25 and 21. The
// vector is changed in place and keeps the order of the presses, not the numeric order.
TEST(EntityListRulesTest, WithoutCtrlOnlyTheSendingListsEntriesStayWithCtrlAllStay) {
  std::vector<int32_t> chosen = {2, 14, 25};
  entitylist::ApplyRowChange(chosen, 21, true, /*ctrl*/ true, 20, 30);
  EXPECT_EQ(chosen, (std::vector<int32_t>{2, 14, 25, 21}));
  entitylist::ApplyRowChange(chosen, 21, true, true, 20, 30);
  EXPECT_EQ(chosen.size(), 4u) << "no entry twice";
  entitylist::ApplyRowChange(chosen, 22, true, /*ctrl*/ false, 20, 30);
  EXPECT_EQ(chosen, (std::vector<int32_t>{25, 21, 22}));
  entitylist::ApplyRowChange(chosen, 25, false, true, 20, 30);
  EXPECT_EQ(chosen, (std::vector<int32_t>{21, 22}));
}

// ----- the state -----

CEntityListState State(std::vector<int32_t> chosen, int32_t shown, int32_t first) {
  CEntityListState state;
  state.chosen = std::move(chosen);
  state.shown = shown;
  state.firstVisible = first;
  state.type = QStringLiteral("P");
  return state;
}

// The comparison is deliberately coarse: {3, 8, 9} equals {3, 7, 9}, since only the size and the
// two ends count. {3, 9} has the same ends but fails on the size. Code relying on SameView must
// therefore not take it as proof of an identical choice.
TEST(EntityListStateTest, EqualMeansTheSameFirstEntityShownEntitySizeAndEndsOfTheChoice) {
  const CEntityListState base = State({3, 7, 9}, -1, 10);
  struct Case {
    CEntityListState other;
    bool same;
  } cases[] = {
      {State({3, 7, 9}, -1, 10), true},
      {State({3, 8, 9}, -1, 10), true}, // the middle is not compared
      {State({3, 7, 9}, -1, 20), false},
      {State({3, 7, 9}, 4, 10), false},
      {State({3, 9}, -1, 10), false},
      {State({4, 7, 9}, -1, 10), false},
      {State({3, 7, 8}, -1, 10), false},
  };
  for (const Case& c : cases) EXPECT_EQ(base.SameView(c.other), c.same);
  // An empty choice has no first or last entry to compare, so this case must be settled by the
  // size alone.
  EXPECT_TRUE(State({}, -1, 0).SameView(State({}, -1, 0)));
}

TEST(EntityListStateTest, TheArchiveFormRoundTripsAndARecordCutShortIsRefusedWhole) {
  CEntityListState state = State({5, 1, 12}, 7, 30);
  state.type = QStringLiteral("O");
  state.viewRect = zui::Rect(0, 1, 640, 200);
  CArchive out;
  state.Serialize(out);
  const std::vector<std::uint8_t> bytes = out.buffer();
  // 16 rectangle, 4 shown, 4 first, the UTF-16 mark, length and one character, 4 count, 3*4 indices.
  ASSERT_EQ(bytes.size(), 16u + 4 + 4 + (3 + 1 + 2) + 4 + 12);
  // The rectangle fills bytes 0 to 15, so byte 16 is the lowest byte of the shown entity, which is
  // stored with its low byte first.
  EXPECT_EQ(bytes[16], 7) << "the shown entity after the rectangle";

  // The same Serialize writes or reads depending on the archive: one made empty collects bytes,
  // one made from bytes hands them back.
  CArchive in(bytes);
  CEntityListState loaded;
  loaded.Serialize(in);
  EXPECT_EQ(loaded.chosen, state.chosen);
  EXPECT_EQ(loaded.shown, 7);
  EXPECT_EQ(loaded.firstVisible, 30);
  EXPECT_EQ(loaded.type, QStringLiteral("O"));
  EXPECT_EQ(loaded.viewRect.right, 640);

  // The cuts fall in different fields of the 46 bytes: 0 has nothing, 10 ends inside the
  // rectangle, 20 after the shown entity, 30 just before the count, and 45 lacks one byte of the
  // last index. The state may be filled only after all of it has been read, or the late cuts would
  // leave it half changed.
  for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{20}, std::size_t{30}, bytes.size() - 1}) {
    CArchive shortIn(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    CEntityListState kept = State({9}, -1, 4);
    EXPECT_THROW(kept.Serialize(shortIn), CArchiveException) << cut << " bytes";
    EXPECT_EQ(kept.chosen, std::vector<int32_t>{9}) << "nothing taken of a short record";
    EXPECT_EQ(kept.firstVisible, 4);
  }
  // A count that promises more indices than the bytes hold.
  std::vector<std::uint8_t> lying = bytes;
  // The count starts 16 bytes before the end, ahead of its three indices of 4 bytes. Setting its
  // lowest byte to 0xFF and its highest to 0x7F turns 3 into 0x7F0000FF, a positive number of over
  // two thousand million, so a test for negative counts alone would let it through.
  lying[bytes.size() - 16] = 0xFF;
  lying[bytes.size() - 13] = 0x7F;
  CEntityListState unchanged;
  // FromVariant reports a broken record by returning false, where Serialize throws.
  EXPECT_FALSE(CEntityListState::FromVariant(QByteArray(reinterpret_cast<const char*>(lying.data()),
                                                        static_cast<qsizetype>(lying.size())),
                                             unchanged));
  CEntityListState back;
  ASSERT_TRUE(CEntityListState::FromVariant(state.ToVariant(), back));
  EXPECT_TRUE(back.SameView(state));
}

// ----- the window -----

// A clustered search with `count` entities of each type, named "E<i>", with 100 - i hits.
class CEntitySearch : public CComObjectRootEx<CComMultiThreadModel>, public CFakeSucheBase {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuche>>;
  // The getters use the comma operator to fill the out parameter and return S_OK in one
  // expression.
  HRESULT get_m_NrOfTreffer(LONG* n) override { return *n = 500, S_OK; }
  HRESULT get_m_ClusterState(ClusterStateType* s) override { return *s = state, S_OK; }
  HRESULT get_m_RechercheId(USHORT* id) override { return *id = 1, S_OK; }
  HRESULT get_m_NrOfClusters(LONG* n) override { return *n = 0, S_OK; }
  HRESULT get_m_NrOfEntities(BSTR, LONG* n) override { return *n = count, S_OK; }
  HRESULT get_m_EntityName(BSTR, LONG i, BSTR* name) override {
    // Indices outside the count fail, so the window has to stay within the number it was told. For
    // a good index, Detach gives the string to the caller, who then has to free it.
    if (i < 0 || i >= count) return E_FAIL;
    *name = CComBSTR(QStringLiteral("E%1").arg(i).toStdU16String().c_str()).Detach();
    return S_OK;
  }
  // The index isn't checked here, and from 100 on the number is zero or negative: entity 249 has
  // -149. The tests compare the hits of E0 only.
  HRESULT get_m_EntityCardinality(BSTR, LONG i, LONG* n) override { return *n = 100 - i, S_OK; }
  HRESULT get_m_ParallelMode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_ParallelMode(LONG) override { return E_NOTIMPL; }
  HRESULT DoSucheBilderKette(LONG, LONG, IZavSuche**) override { return E_NOTIMPL; }
  HRESULT DoSucheImage(IZavTreffer*, LONG, IZavSuchvorlageCross*, LONG, IZavSuche**) override { return E_NOTIMPL; }
  // Both fields are public so that a test can change them while the window holds the search; the
  // getters give the new values from the next call on.
  LONG count = 95;
  ClusterStateType state = ClusteringAvail;
};

// Records what the window reports to its host: each changed choice goes into states, each request
// to show a choice into shows. The other callbacks do nothing, so a test that needs one has to
// record it first.
class CEntityHost : public CZavVisualisationAbstractDlg {
 public:
  void OnClusterSelectionChanged(std::vector<int>, int, bool, bool, int) override {}
  void OnTimeSliceSelectionChanged(std::vector<int>, int, bool, bool, bool) override {}
  void DoClusterSelection(std::vector<int> clusters) override { shows.push_back(clusters); }
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int, int, bool) override {}
  void OnListLayoutChanged(QString) override {}
  void OnEntitySelectionChanged(const CEntityListState& state, bool, bool) override { states.push_back(state); }
  TimeInterval GetCurrentInterval() override { return Tag; }
  QMenu* CreateContextMenu() override { return nullptr; }
  std::vector<CEntityListState> states;
  std::vector<std::vector<int>> shows;
};

class EntityListDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(zav::com::MakeObject(search), S_OK);
    list = std::make_unique<CEntityListDlg>(nullptr, 0, &host);
    list->SetText(zvis::kHintNothingToShow, QStringLiteral("no entities"));
  }
  // The size comes first because the number of lists depends on the width. The window is shown and
  // activated before it gets the search, and the events are processed last so that the rows have
  // their places when Click asks for them.
  void Show(int width, int height = 200) {
    list->resize(width, height);
    list->show();
    list->Activate(true);
    list->SetSuche(search);
    list->UpdateClusters(true);
    QCoreApplication::processEvents();
  }
  QStringList Names(int slot) const {
    QStringList names;
    QAbstractItemModel* model = list->List(slot)->model();
    for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
    return names;
  }
  // Sends a real mouse press to the viewport instead of setting the selection, so that the Ctrl
  // key takes the same path as for a user. The rectangle of a row is in viewport coordinates,
  // hence the viewport as target; the row must exist and be in view.
  void Click(int slot, int row, Qt::KeyboardModifiers modifiers) {
    CLineColorListCtrl* view = list->List(slot);
    const QRect at = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, at.center());
  }

  // The order of the members matters: they are destroyed from the last to the first, so the window
  // goes before the host whose address it holds.
  CComPtr<CComObject<CEntitySearch>> search;
  CEntityHost host;
  std::unique_ptr<CEntityListDlg> list;
};

TEST_F(EntityListDlgTest, APageFillsTheListsInOrderAndThePagingButtonsStopAtBothEnds) {
  search->count = 250;
  Show(1400);
  const int rows = list->RowsPerPage();
  ASSERT_GE(rows, 3);
  const int lists = list->ListsInUse();
  ASSERT_GE(lists, 2);
  // The premise of the paging checks: with all 250 entities on one page, the forward button would
  // have nothing to do.
  ASSERT_LT(lists * rows, 250) << lists << " lists of " << rows;
  EXPECT_EQ(Names(0).front(), QStringLiteral("E0"));
  EXPECT_EQ(Names(0).size(), rows);
  EXPECT_EQ(Names(1).front(), QStringLiteral("E%1").arg(rows)) << "the second list goes on where the first ends";
  EXPECT_EQ(list->List(0)->model()->index(0, 1).data().toString(), QStringLiteral("100"));
  EXPECT_FALSE(list->BackButton()->isEnabled()) << "the first page";
  EXPECT_TRUE(list->ForwardButton()->isEnabled());
  EXPECT_EQ(list->ListsCreated(), lists) << "no list made beyond those in use";

  Click(1, 2, Qt::NoModifier);
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(list.get()), QStringLiteral("entity_lists_first_page")).isEmpty());
  // The guard ends the loop after 200 clicks if the button never goes off; the check after it then
  // reports the failure instead of the test hanging.
  for (int guard = 0; list->ForwardButton()->isEnabled() && guard < 200; ++guard) list->ForwardButton()->click();
  EXPECT_FALSE(list->ForwardButton()->isEnabled()) << "the page ends with the last entity";
  EXPECT_TRUE(list->BackButton()->isEnabled());
  // The names of all lists are joined because the last page may end in any of them, with a list
  // that is only partly filled.
  QStringList last;
  for (int slot = 0; slot < lists; ++slot) last << Names(slot);
  EXPECT_EQ(last.back(), QStringLiteral("E249"));
  for (int guard = 0; list->BackButton()->isEnabled() && guard < 200; ++guard) list->BackButton()->click();
  EXPECT_EQ(Names(0).front(), QStringLiteral("E0"));
}

TEST_F(EntityListDlgTest, FewEntitiesUseAtMostFourListsInAWideWindow) {
  search->count = 12;
  Show(2400);
  // Twelve entities are fewer than four full lists as soon as a list has four rows, since 4 * 4 =
  // 16. The wide window would have room for more lists, so it is the cap that gives four.
  EXPECT_EQ(list->ListsInUse(), 4);
  search->count = 0;
  // The changed count is taken over by handing in the search again. The repaint runs at once, so
  // the status text can be read on the next line.
  list->SetSuche(search);
  list->repaint();
  EXPECT_EQ(list->StatusText(), QStringLiteral("no entities"));
  EXPECT_FALSE(list->List(0)->isVisible()) << "a search without entities shows its text alone";
  EXPECT_FALSE(list->BackButton()->isVisible());
  EXPECT_FALSE(list->LeftHeader()->isVisible());
}

// On the first page an entity's index is the list's number times the rows, plus the row. Row 0 of
// list 1 is therefore entity rows, and row 2 of list 2 is 2 * rows + 2. The last press comes
// without Ctrl and clears the marks of both other lists.
TEST_F(EntityListDlgTest, APressWithoutCtrlKeepsOnlyItsListsChoiceAndWithCtrlTheOthersStay) {
  Show(1400);
  ASSERT_GE(list->ListsInUse(), 3);
  const int rows = list->RowsPerPage();
  Click(0, 1, Qt::NoModifier);
  Click(1, 0, Qt::ControlModifier);
  EXPECT_EQ(list->GetState().chosen, (std::vector<int32_t>{1, rows}));
  EXPECT_EQ(list->List(0)->selectionModel()->selectedRows().size(), 1) << "Ctrl keeps list 0's mark";
  Click(2, 2, Qt::NoModifier);
  EXPECT_EQ(list->GetState().chosen, (std::vector<int32_t>{2 * rows + 2}));
  EXPECT_TRUE(list->List(0)->selectionModel()->selectedRows().isEmpty());
  EXPECT_TRUE(list->List(1)->selectionModel()->selectedRows().isEmpty());
  ASSERT_FALSE(host.states.empty());
  EXPECT_EQ(host.states.back().chosen, list->GetState().chosen) << "every change reaches the host";
  EXPECT_TRUE(list->HasSelection());
}

TEST_F(EntityListDlgTest, AnEqualStateChangesNothingAndAnotherOneShowsItsPageAndChoice) {
  Show(1400);
  const int rows = list->RowsPerPage();
  CEntityListState state = list->GetState();
  state.chosen = {rows + 1};
  // The page now starts where the second list began, so the chosen entity rows + 1 moves into row
  // 1 of list 0.
  state.firstVisible = rows;
  list->SetState(state);
  EXPECT_EQ(Names(0).front(), QStringLiteral("E%1").arg(rows));
  EXPECT_EQ(list->List(0)->selectionModel()->selectedRows().size(), 1);

  // Equal by the rule (same first, shown, size and ends), though another search: nothing happens.
  CEntityListState equal = state;
  equal.firstVisible = rows;
  equal.search = nullptr;
  // The state handed in has no search. Had it been taken, the window's own state would have lost
  // its search as well, which is what the next line looks for.
  list->SetState(equal);
  EXPECT_TRUE(list->GetState().search) << "an equal state is not taken";
}

TEST_F(EntityListDlgTest, ColoursReachTheColumnsAndBackgroundsButNotTheHeadersOfListsMadeBefore) {
  Show(1400);
  // The header's colour is read before the change, so the last check compares it with its own
  // earlier value and not with a fixed one.
  const QColor header = list->List(0)->header()->palette().color(QPalette::Button);
  // Of the six colours, the first turns up behind the names, the fourth behind the hits and as the
  // lists' base colour. All six differ, so a swapped index would show.
  list->SetColors({RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(200, 0, 0), RGB(0, 200, 0)});
  EXPECT_EQ(list->List(0)->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(1, 2, 3));
  EXPECT_EQ(list->List(1)->model()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(10, 11, 12));
  EXPECT_EQ(list->List(0)->palette().color(QPalette::Base), QColor(10, 11, 12));
  EXPECT_EQ(list->List(0)->header()->palette().color(QPalette::Button), header);
}

TEST_F(EntityListDlgTest, EnterAsksTheHostForTheChoiceAndSpaceClustersAnUnclusteredSearch) {
  Show(800);
  // Nothing has been chosen yet, and Enter reaches the host all the same. Space is then tried with
  // the state set to unclustered, and a plain letter must not add a request.
  QTest::keyClick(list.get(), Qt::Key_Return);
  ASSERT_EQ(host.shows.size(), 1u);
  search->state = NotClustered;
  QTest::keyClick(list.get(), Qt::Key_Space);
  EXPECT_EQ(host.shows.size(), 2u);
  QTest::keyClick(list.get(), Qt::Key_A);
  EXPECT_EQ(host.shows.size(), 2u);
}

// ----- against the server -----

class EntityListServerTest : public ::testing::Test {
 protected:
  // The server is started and filled once for the whole suite, so tests added here share its
  // stories and must not count on a fresh one. It is held by a raw static pointer and deleted in
  // TearDownTestSuite, not at the end of the program.
  static void SetUpTestSuite() {
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  static CServerSession* server;
};
CServerSession* EntityListServerTest::server = nullptr;

TEST_F(EntityListServerTest, ThePersonsAndLocationsOfAClusteredSearchAreListedWithTheirHits) {
  CComPtr<IZavRechercheAgentur> session;
  ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
  // The term joins both stories with ODER, so the four openings and the three warnings make the
  // seven hits asserted next.
  CComPtr<IZavSuche> found = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  ASSERT_EQ(HitsOf(found), 7);
  ErrorLevel level = StopOp;
  ASSERT_EQ(found->StartClustering(Tag, &level), S_OK);
  // Clustering goes on after StartClustering has returned, so the state is polled while events are
  // pumped. A failed query counts as not ready yet and is tried again.
  ASSERT_TRUE(pumpUntil([&] {
    ClusterStateType state = NotClustered;
    return SUCCEEDED(found->get_m_ClusterState(&state)) && state == ClusteringAvail;
  }));
  CEntityHost host;
  // Kind 0 lists the persons and kind 1 the places. Each round builds its own window, which is
  // gone before the host declared outside the loop.
  for (int kind : {0, 1}) {
    CEntityListDlg list(nullptr, kind, &host);
    list.resize(900, 240);
    list.show();
    list.Activate(true);
    list.SetSuche(found);
    list.UpdateClusters(true);
    ASSERT_TRUE(list.IsReady());
    QAbstractItemModel* model = list.List(0)->model();
    if (kind == 0) {
      // The four openings name the same person and the warnings name none, so one row with four
      // hits is left.
      ASSERT_EQ(model->rowCount(), 1);
      EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Anna Berger"));
      EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("4"));
    } else {
      int shown = 0;
      // The seven places may be spread over several lists, so the rows of every list in use are
      // added up.
      for (int slot = 0; slot < list.ListsInUse(); ++slot) shown += list.List(slot)->model()->rowCount();
      EXPECT_EQ(shown, 7) << "seven places, once each";
    }
  }
}

} // namespace
