// The monitoring list's client-side sort: a click on the date column's
// header sorts the rows by date, a second click reverses them, and a hit
// that arrives while the list is sorted goes to the top with newest first,
// else to the bottom.
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/TrefferSortMap.h"
#include "HitList/Shared/SortKeys.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLTip.h"
#include "HitList/Control/TLTreffer.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include <gtest/gtest.h>

namespace {

using namespace zuitest;

// The hit's time as one number (year to minute), -1 without one.
std::int64_t HitMinute(IZavSuche* suche, int index) {
  // The tests run on the first call that fails or leaves its pointer null, so no later line uses a
  // missing hit or time. The -1 lies below the number of a real date, so a hit without a time
  // counts as the oldest.
  CComPtr<IZavTreffer> hit;
  CComPtr<IZavSuchzeit> time;
  if (FAILED(suche->get_m_Treffer(index, 0, &hit)) || !hit || FAILED(hit->get_m_Time(&time)) || !time) return -1;
  LONG y = 0, mo = 0, d = 0, h = 0, mi = 0;
  time->get_m_Jahr(&y);
  time->get_m_Monat(&mo);
  time->get_m_Tag(&d);
  time->get_m_Stunde(&h);
  time->get_m_Minute(&mi);
  // Two decimal places for each part after the year make number order equal to time order: 5 March
  // 2024, 14:07 gives 202403051407. That is beyond 32 bits, hence the LL on the first factor.
  return (((y * 100LL + mo) * 100 + d) * 100 + h) * 100 + mi;
}

TEST(TrefferSortMap, ANewHitGoesToTheTopWithNewestFirstElseToTheBottom) {
  for (bool newestFirst : {false, true}) {
    CTrefferSortMap map;
    int count = 5;
    // The source takes count by reference, so the map sees a later change of it without being
    // told. The hits themselves are null: the places checked here must come out right with no
    // title to compare.
    map.Order().SetHitSource([&] { return count; }, [](int) { return CComPtr<IZavTreffer>(); });
    map.Order().SetNewestFirst(newestFirst);
    ASSERT_TRUE(map.SetSort(kSortTitle, 1));
    ++count;
    // The search has grown from 5 to 6 hits, so the new one has search index 5. It lands in row 0
    // with newest first and in row 5 otherwise. A second call finds all 6 hits placed already and
    // returns -1.
    const int row = map.AddNewSearchIndex();
    EXPECT_EQ(row, newestFirst ? 0 : 5) << newestFirst;
    EXPECT_EQ(map.GetSearchIndex(row), 5);
    EXPECT_EQ(map.AddNewSearchIndex(), -1) << "the search has no further hit";
  }
  CTrefferSortMap map;
  // Columns are looked up by their key; a key the map does not know gives 0, no criterion.
  EXPECT_EQ(map.CriterionOf(u"Datum"_qs), kSortDate);
  EXPECT_EQ(map.CriterionOf(u"Unbekannt"_qs), 0);
}

TEST(TrefferSortMap, RemovedHitsLeaveTheOrderAndTheRestKeepTheirRows) {
  struct Case {
    bool newestFirst;
    std::vector<int> newIndex; // old search index -> new one (-1: removed)
    std::vector<int> order;    // search index of each row afterwards
  } cases[] = {{false, {-1, 0, 1}, {0, 1}},
               {false, {0, -1, 1}, {0, 1}},
               {true, {-1, 0, 1}, {1, 0}},
               {true, {0, 1, -1}, {1, 0}},
               {false, {-1, -1, -1}, {}}};
  for (const Case& c : cases) {
    CTrefferSortMap map;
    int count = 3;
    map.Order().SetHitSource([&] { return count; }, [](int) { return CComPtr<IZavTreffer>(); });
    map.Order().SetNewestFirst(c.newestFirst);
    // Three hits stand as 0, 1, 2, or as 2, 1, 0 with newest first. Removing hit 0 from the second
    // order leaves the old hits 2 and 1, which are now called 1 and 0, so the rows read {1, 0}.
    map.Order().Rebuild(true);
    map.Remap(c.newIndex, true);
    // From here on the hit source reports only the hits that are left, in step with the map just
    // renumbered.
    count = static_cast<int>(c.order.size());
    EXPECT_EQ(map.Order().Order(), c.order) << c.newestFirst;
    // Row to hit and back must end at the same row, which fails if the two directions of the map
    // drift apart after a removal.
    for (int row = 0; row < static_cast<int>(c.order.size()); ++row)
      EXPECT_EQ(map.GetRowIndex(map.GetSearchIndex(row)), row) << c.newestFirst << " row " << row;
  }
}

// Runs a real search on a started server. The members go in reverse order, so the search and the
// session are released before the server that serves them.
class ListDialogSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    // The lists read their settings through this global pointer, which refers to a member of the
    // fixture; TearDown takes it back before that member is destroyed.
    SetHitListSettings(&settings);
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
    ASSERT_TRUE(suche);
    ASSERT_EQ(suche->get_m_NrOfTreffer(&count), S_OK);
    ASSERT_GT(count, 20);
  }
  void TearDown() override { SetHitListSettings(nullptr); }

  std::vector<std::int64_t> RowTimes(CZavTrefferListeDlg& dialog) {
    std::vector<std::int64_t> times;
    // Takes the row's hit number from the dialog but the time from the search itself, so the
    // result shows the row order and not what the list happens to have loaded.
    for (int row = 0; row < count; ++row) times.push_back(HitMinute(suche, dialog.TrefferFromRow(row)));
    return times;
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  LONG count = 0;
};

TEST_F(ListDialogSortTest, TheDateHeaderSortsAndASecondClickReverses) {
  CDlgList pane;
  pane.SetDisplayMode(6);
  pane.CreateDlg(nullptr);
  pane.resize(800, 400);
  pane.show();
  pane.SetSuche(suche, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane.ListDialog();
  dialog.SetConnection(server->Connection());
  std::vector<bool> locks;
  // Records each lock and unlock in turn. It is set before the first click so that the first sort
  // is seen from its start.
  dialog.pollerLock = [&](bool lock) { locks.push_back(lock); };
  ASSERT_TRUE(dynamic_cast<CTrefferSortMap*>(dialog.SortMap())) << "the monitoring pane sorts in the client";
  CTLControl* list = dialog.ActiveList();
  ASSERT_TRUE(list && list->HasHeader());
  ASSERT_EQ(list->GetTrefferCount(), count);
  pump();

  CTLHeader* header = list->GetHeader();
  int section = -1;
  // The search ends at the first visible date column. The index is the logical one, which the
  // position and size calls below expect.
  for (int logical = 0; logical < header->count() && section < 0; ++logical)
    if (const auto* column = static_cast<const CTLColumn*>(header->GetColumn(logical));
        column && column->m_visible && GetSortCriterion(column->Key()) == kSortDate)
      section = logical;
  ASSERT_GE(section, 0) << "the monitoring list shows a date column";
  // The middle of the section, away from its edges, where a header takes the mouse for resizing.
  const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);

  // The hits load first, off this thread; the sort runs when they are here.
  click(header->viewport(), at);
  ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 30000));
  pump();
  const std::vector<std::int64_t> ascending = RowTimes(dialog);
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
  // Sortedness alone would also hold if all times were equal, or -1 throughout; this makes sure
  // that there was something to sort.
  EXPECT_LT(ascending.front(), ascending.back());
  EXPECT_EQ(locks, (std::vector<bool>{true, false}));

  click(header->viewport(), at);
  pump();
  const std::vector<std::int64_t> descending = RowTimes(dialog);
  // Ascending when read from the end means descending from the top. The hits are loaded by now, so
  // one pump is enough. The second sort locks and unlocks once more, which makes four entries.
  EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
  EXPECT_EQ(locks.size(), 4u);

  // The rows show the hits of their new places.
  for (int row : {0, count - 1}) {
    // The row may not have its hit yet, so the comparison is made only when there is one.
    // IsEqualObject compares the objects' identity, not the interface pointers.
    CComPtr<IZavTreffer> shown = list->GetTreffer(row, true);
    CComPtr<IZavTreffer> expected;
    ASSERT_EQ(suche->get_m_Treffer(dialog.TrefferFromRow(row), 0, &expected), S_OK);
    if (shown) {
      EXPECT_TRUE(shown.IsEqualObject(expected)) << row;
    }
  }
}

// The list's rows are the hits it was told of: a bind's count taken before
// the last hits came (their news still on its way), newest first switched on
// meanwhile, then the news, then a removal. The client order follows the rows
// at every step, not the search's count, so each row names its own hit.
TEST_F(ListDialogSortTest, TheClientOrderHoldsTheRowsTheListWasToldOfNotTheSearchsCount) {
  CDlgList pane;
  pane.SetDisplayMode(6);
  pane.CreateDlg(nullptr);
  pane.resize(800, 400);
  pane.show();
  pane.SetSuche(suche, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane.ListDialog();
  ASSERT_TRUE(dynamic_cast<CTrefferSortMap*>(dialog.SortMap()));
  dialog.SetNewestFirst(false);
  const int all = static_cast<int>(count), told = all - 5;
  const auto rowHits = [&] {
    std::vector<int> hits;
    for (int row = 0; row < dialog.GetTrefferCount(); ++row) hits.push_back(dialog.TrefferFromRow(row));
    return hits;
  };
  // The rows expected for n hits: upTo(3, false) is {0, 1, 2}, upTo(3, true) is {2, 1, 0}.
  const auto upTo = [](int n, bool newestFirst) {
    std::vector<int> hits(static_cast<std::size_t>(n));
    std::iota(hits.begin(), hits.end(), 0);
    if (newestFirst) std::reverse(hits.begin(), hits.end());
    return hits;
  };
  std::vector<int> afterRemoval = upTo(all - 2, true);
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<int> rows;
  };
  // The steps build on one another and must run in this order. With 30 hits the rows go from 0..24
  // to 24..0, then to 29..0 when the five are added, to 27..0 after the removal, whose kept hits
  // are renumbered from 0, and at last to 0..27.
  const Step steps[] = {
      {"the bind's count", [&] { dialog.SetTrefferCount(told); }, upTo(told, false)},
      {"newest first", [&] { dialog.SetNewestFirst(true); }, upTo(told, true)},
      {"the news of the last hits", [&] { dialog.AddNewTreffers(5, false); }, upTo(all, true)},
      {"the first two hits removed", [&] { dialog.RemoveTreffer({{0, 1}}); }, afterRemoval},
      {"the search order again", [&] { dialog.SetNewestFirst(false); }, upTo(all - 2, false)},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(rowHits(), step.rows) << "after " << step.what;
  }
}

TEST_F(ListDialogSortTest, OnlyAMonitoringTitleTipKeepsItsFormattingAndHidesByItself) {
  for (int mode : {6, 1}) {
    CDlgList pane;
    pane.SetDisplayMode(static_cast<unsigned>(mode));
    pane.CreateDlg(nullptr);
    pane.resize(800, 400);
    pane.show();
    pane.SetSuche(suche, nullptr, 0, nullptr, QString());
    CZavTrefferListeDlg& dialog = pane.ListDialog();
    CTLControl* list = dialog.ActiveList();
    ASSERT_TRUE(list);
    CTLTreffer* entry = nullptr;
    // The entry is fetched anew at each try, since the row is loaded while messages are pumped.
    ASSERT_TRUE(pumpUntil([&] { return (entry = list->GetTrefferEntry(0)) && entry->IsLoaded(); }));
    CTLTrefferItem* title = entry->FindItem(u"Titel"_qs);
    ASSERT_TRUE(title) << mode;
    CTLTip tip(nullptr);
    for (const auto& [seconds, expected] : {std::pair{7, 7}, {-1, 0}}) {
      settings.SetOption(kOptionTooltipPreview, static_cast<DWORD>(seconds));
      // A value that neither case expects, so a PrepareTip that leaves the time alone is noticed
      // in both modes. A setting of -1 must come out as 0.
      tip.SetHideAfter(99);
      dialog.PrepareTip(tip, title);
      EXPECT_EQ(tip.CopyFormatting(), mode == 6) << mode;
      EXPECT_EQ(tip.HideAfter(), mode == 6 ? expected : 0) << mode << " " << seconds;
    }
    CTLTrefferItem* other = nullptr;
    for (const QString& key : {u"Datum"_qs, u"Quelle"_qs, u"Zeit"_qs})
      if (!other) other = entry->FindItem(key);
    if (other) {
      // The tip still carries what the title gave it, so in mode 6 the flag has to be taken back
      // here, not merely left unset.
      dialog.PrepareTip(tip, other);
      EXPECT_FALSE(tip.CopyFormatting()) << "only the title previews";
    }
  }
}

} // namespace
