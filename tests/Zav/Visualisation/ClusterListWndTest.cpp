// The cluster list against zavserver: one row per cluster with its hits,
// keywords and a chart on the shared axis under a time header; tips; a
// click, the keys and a double click report to the host; a typed letter
// moves without a report; the header menu cannot hide the last column, a
// drag below 50 pixels snaps back, and a layout from the host waits until
// the list shows; the hover holds the mouse until the pointer leaves; the
// archive brings rows, selection and top row back.
#include "ServerSearches.h"
#include "Visualisation/ClusterListWnd.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

namespace {

using zuitest::pumpUntil;

// Parent widget and receiver of the list's callbacks in one object. Three callbacks append to
// vectors, so a test can compare sizes before and after an action to see whether a report came;
// the callbacks these tests don't need do nothing.
class CListHost : public QWidget, public CZavVisualisationAbstractDlg {
 public:
  CListHost() {
    resize(900, 400);
    wnd = new CClusterListWnd(this, this);
    // No layout manager is involved: the list keeps exactly this rectangle until a test sets
    // another, and the width sums in the header test count on that.
    wnd->setGeometry(0, 0, 900, 400);
    // The two hints differ so that GetHintText alone tells which state the list is in.
    wnd->SetText(zvis::kHintNoSearch, QStringLiteral("no search"));
    wnd->SetText(zvis::kHintNotComputed, QStringLiteral("not clustered"));
    wnd->SetBackColor(RGB(255, 255, 255));
    wnd->SetSolidColor(RGB(120, 160, 210));
    wnd->SetLineColor(RGB(40, 70, 120));
    wnd->SetSelectionColors({RGB(255, 255, 255), RGB(0, 80, 160), RGB(0, 0, 0), RGB(200, 200, 200), 0xFFFFFFFF});
  }
  // Each call adds an entry, while focus, delay and scroll code are overwritten, so those three
  // describe the latest report only. The first bool is ignored.
  void OnClusterSelectionChanged(std::vector<int> items, int focus, bool, bool delayed, int scrollCode) override {
    reported.push_back(items);
    lastFocus = focus;
    lastDelayed = delayed;
    lastScroll = scrollCode;
  }
  void OnTimeSliceSelectionChanged(std::vector<int>, int, bool, bool, bool) override {}
  // An empty vector is recorded as well, so the size of chosen counts requests, including those
  // that name no cluster.
  void DoClusterSelection(std::vector<int> clusters) override { chosen.push_back(clusters); }
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int, int, bool) override {}
  void OnListLayoutChanged(QString layout) override { layouts.push_back(layout); }
  void OnEntitySelectionChanged(const CEntityListState&, bool, bool) override {}
  TimeInterval GetCurrentInterval() override { return Tag; }
  QMenu* CreateContextMenu() override { return nullptr; }

  CClusterListWnd* wnd = nullptr;
  std::vector<std::vector<int>> reported;
  std::vector<std::vector<int>> chosen;
  std::vector<QString> layouts;
  // -2 cannot be mistaken for a reported value: -1 is a real scroll code, sent with key reports,
  // so a field nobody wrote fails the comparison.
  int lastFocus = -2;
  bool lastDelayed = false;
  int lastScroll = -2;
};

class ClusterListWndTest : public ServerSearchTest {
 protected:
  // Starts clustering by day and runs the event loop until the server has finished. The checks are
  // EXPECT because gtest's ASSERT cannot be used in a function that returns a value; after a
  // timeout the search is still returned and the test goes on.
  CComPtr<IZavSuche> ClusteredList(const char16_t* term) {
    CComPtr<IZavSuche> search = Search(term);
    ErrorLevel level = StopOp;
    EXPECT_EQ(search->StartClustering(Tag, &level), S_OK);
    EXPECT_TRUE(pumpUntil([&] {
      // Set afresh on every poll, so a call that fails without writing a state counts as not
      // ready.
      ClusterStateType state = NotClustered;
      search->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    }));
    return search;
  }
  // The centre of a cell of the list's own area.
  static QPoint CellOf(CClusterListWnd* wnd, int row, int kind) {
    // visualRect answers in viewport coordinates, which is why callers send their clicks to
    // viewport() and not to the list. The row must exist and the column must show, otherwise there
    // is no cell to aim at.
    const QRect r = wnd->visualRect(wnd->model()->index(row, kind));
    return r.center();
  }
};

TEST_F(ClusterListWndTest, TheRowsShowTheServersClustersWithChartsOnOneAxisAndTheirTips) {
  CComPtr<IZavSuche> search = ClusteredList(u"Gletscherbahn ODER Lawinengefahr");
  CListHost host;
  host.show();
  EXPECT_EQ(host.wnd->GetHintText(), QStringLiteral("no search"));
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(false);
  EXPECT_EQ(host.wnd->model()->rowCount(), 0) << "no rebuild asked: nothing read";
  host.wnd->UpdateClusters(true);
  LONG clusters = 0;
  ASSERT_EQ(search->get_m_NrOfClusters(&clusters), S_OK);
  // Two rows are the least this test can work with: row 1 is hit and hovered below, and a shared
  // axis means something only with a second chart.
  ASSERT_GE(clusters, 2);
  const CClusterListState& state = host.wnd->GetState();
  ASSERT_EQ(host.wnd->model()->rowCount(), clusters);
  EXPECT_EQ(host.wnd->GetDataState(), zvis::kReady);
  for (int row = 0; row < clusters; ++row) {
    CComPtr<IZavSuche> cluster;
    ASSERT_EQ(search->get_m_Cluster(row, &cluster), S_OK);
    LONG hits = 0;
    cluster->get_m_NrOfTreffer(&hits);
    EXPECT_EQ(host.wnd->model()->index(row, zvis::kColumnHits).data().toString(), QString::number(hits));
    // A cluster with a single keyword has no " / " in its text, so a description that is not empty
    // is enough.
    EXPECT_TRUE(host.wnd->model()->index(row, zvis::kColumnKeywords).data().toString().contains(QStringLiteral(" / ")) ||
                !state.descriptions[static_cast<std::size_t>(row)].isEmpty());
  }
  ASSERT_EQ(state.charts.size(), static_cast<std::size_t>(clusters));
  // The bar counts are asserted first because the inner loop uses one index for this chart and for
  // chart 0.
  for (const CTimeSliceBarChart& chart : state.charts) {
    ASSERT_EQ(chart.GetBarCount(), state.charts[0].GetBarCount()) << "every row on one axis";
    for (int bar = 0; bar < chart.GetBarCount(); ++bar)
      EXPECT_EQ(chart.state.bars[static_cast<std::size_t>(bar)].left, state.charts[0].state.bars[static_cast<std::size_t>(bar)].left);
  }
  const QString header = host.wnd->TimeHeaderText();
  // Only two letters are compared because a narrow time column may cut the interval's name down to
  // that.
  EXPECT_TRUE(header.contains(GetIntervalDisplayName(Tag).left(2))) << header.toStdString();
  EXPECT_EQ(host.wnd->model()->headerData(zvis::kColumnTime, Qt::Horizontal, Qt::DisplayRole).toString(), header);

  // Has to run before the bar rectangles and hit tests below, which need the charts where painting
  // puts them.
  zuitest::grabWidget(host.wnd); // painted: the charts take their places
  // The first cluster with exactly one hit, or -1 if the server's data has none; the check of the
  // singular "article" is then skipped.
  const int oneHit = [&] {
    for (int row = 0; row < clusters; ++row)
      if (state.counts[static_cast<std::size_t>(row)] == 1) return row;
    return -1;
  }();
  // A plain row number asks for the row's tip: the description, a line break, then the count with
  // its noun, such as "3 articles" for three hits.
  const QString tip = host.wnd->GetClusterTipText(0);
  EXPECT_TRUE(tip.startsWith(state.descriptions[0] + u'\n')) << tip.toStdString();
  const QString noun = state.counts[0] == 1 ? QStringLiteral(" article") : QStringLiteral(" articles");
  EXPECT_TRUE(tip.endsWith(QString::number(state.counts[0]) + noun)) << tip.toStdString();
  if (oneHit >= 0) {
    EXPECT_TRUE(host.wnd->GetClusterTipText(oneHit).endsWith(QStringLiteral("\n1 article")));
  }
  // Codes on either side of the valid rows, -1 for nothing hit and a row past the last one, give
  // an empty text.
  EXPECT_TRUE(host.wnd->GetClusterTipText(-1).isEmpty());
  EXPECT_TRUE(host.wnd->GetClusterTipText(clusters + 3).isEmpty());

  // Over the keywords the row, over a bar of the chart the bar with its slice's tip.
  EXPECT_EQ(host.wnd->HitTestCluster({CellOf(host.wnd, 1, zvis::kColumnKeywords).x(), CellOf(host.wnd, 1, 2).y()}), 1);
  const auto& bar = state.charts[1].state.bars.front();
  const zui::Rect barRect = state.charts[1].GetBarRect(0);
  // A first slice without hits has no bar to point at, so these checks run only when there is one.
  if (bar.count > 0) {
    // Bars stand on their bottom edge, so a point just above it is on the bar even when the bar is
    // low.
    const int code = host.wnd->HitTestCluster({barRect.left + 1, barRect.bottom - 1});
    // The row is in the low 16 bits and the bar's index plus one above them: row 1 with bar 0
    // gives 1 + 65536 = 65537. The plus one keeps bar 0 apart from row 1 without a bar, which is
    // 1.
    EXPECT_EQ(code, 1 | (1 << 16));
    EXPECT_EQ(host.wnd->GetClusterTipText(code), state.charts[1].GetTipText(0));
    zuitest::mouseMove(host.wnd->viewport(), {barRect.left + 1, barRect.bottom - 1});
    EXPECT_EQ(host.wnd->HoverRow(), 1);
    EXPECT_EQ(host.wnd->HoverSlice(), 0);
  }
  EXPECT_EQ(host.wnd->HitTestCluster({5, host.wnd->viewport()->height() - 2}), -1) << "below the rows";
  // The point tested next lies on row 1, so the -1 comes from the availability alone. It is
  // switched back on because the picture and the print follow.
  host.wnd->SetAvailable(false);
  EXPECT_EQ(host.wnd->HitTestCluster({CellOf(host.wnd, 1, 2).x(), CellOf(host.wnd, 1, 2).y()}), -1);
  host.wnd->SetAvailable(true);
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.wnd), QStringLiteral("cluster_list")).isEmpty());

  // Printed at half the width: a scaled copy draws titles and rows, the window keeps its own widths.
  const int ownWidth = host.wnd->header()->sectionSize(zvis::kColumnKeywords);
  const std::size_t ownBars = state.charts[0].state.bars.size();
  QImage print(450, 200, QImage::Format_RGB32);
  // A new QImage has undefined pixels; without the white ground the ink count below would mean
  // nothing.
  print.fill(Qt::white);
  {
    // The painter lives in its own block so that it has ended before the pixels are read.
    QPainter painter(&print);
    zui::Dc dc(painter);
    const zui::Rect area(0, 0, 450, 200);
    host.wnd->DrawToDC(&dc, nullptr, &area);
  }
  int inked = 0;
  // Looks at the top 60 lines only, where the titles and first rows are. The mask drops the high
  // byte, which holds no colour in this format.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 450; ++x) inked += (print.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(inked, 200) << "titles, charts and keywords";
  EXPECT_EQ(host.wnd->header()->sectionSize(zvis::kColumnKeywords), ownWidth);
  EXPECT_EQ(state.charts[0].state.bars.size(), ownBars);
  EXPECT_FALSE(zuitest::saveArtefact(print, QStringLiteral("cluster_list_print")).isEmpty());
}

// The steps build on each other: the click selects row 1, Up moves from there to row 0, and Return
// then chooses row 0.
TEST_F(ClusterListWndTest, ClicksKeysAndDoubleClicksReportToTheHostAndATypedLetterOnlyMoves) {
  CComPtr<IZavSuche> search = ClusteredList(u"Gletscherbahn ODER Lawinengefahr");
  CListHost host;
  host.show();
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(true);
  ASSERT_GE(host.wnd->model()->rowCount(), 2);

  zuitest::click(host.wnd->viewport(), CellOf(host.wnd, 1, zvis::kColumnKeywords));
  ASSERT_EQ(host.reported.size(), 1u);
  EXPECT_EQ(host.reported[0], std::vector<int>{1});
  EXPECT_EQ(host.lastFocus, 1);
  EXPECT_FALSE(host.lastDelayed);
  // The scroll code packs two numbers as top row × 10000 + rows on the page: 12 rows from row 0
  // give 12, and from row 3 they would give 30012.
  EXPECT_EQ(host.lastScroll / 10000, 0) << "the page: its top row";
  EXPECT_GT(host.lastScroll % 10000, 0) << "and its rows";
  EXPECT_EQ(host.wnd->GetSelection(), std::vector<int>{1});

  zuitest::pressKey(host.wnd, Qt::Key_Up);
  ASSERT_EQ(host.reported.size(), 2u);
  EXPECT_EQ(host.reported[1], std::vector<int>{0});
  EXPECT_TRUE(host.lastDelayed) << "keys report after the longer delay";
  // A key report carries -1 in place of the page that a click sends.
  EXPECT_EQ(host.lastScroll, -1);

  // Return goes to DoClusterSelection, the same callback as a double click, and acts on the row
  // the Up key reached.
  zuitest::pressKey(host.wnd, Qt::Key_Return);
  ASSERT_EQ(host.chosen.size(), 1u);
  EXPECT_EQ(host.chosen[0], std::vector<int>{0});

  zuitest::doubleClick(host.wnd->viewport(), CellOf(host.wnd, 1, zvis::kColumnHits));
  ASSERT_FALSE(host.chosen.empty());
  EXPECT_EQ(host.chosen.back(), std::vector<int>{1}) << "the row under the double click";

  // A typed letter selects the next cluster whose first keyword starts with it, and reports nothing.
  const std::vector<QString>& rows = host.wnd->GetState().descriptions;
  const QChar first = rows[0].front();
  // Taken only now because the double click may have reported a selection of its own.
  const std::size_t reportsBefore = host.reported.size();
  const std::vector<int> reportedBefore = host.wnd->GetSelection();
  // With no current row the search begins at the top, so the first letter of row 0 must find row 0
  // itself.
  host.wnd->SetSelection({}, -1, -1);
  // Typed in lower case, while the expected row is computed from the letter as it stands: case
  // must not matter.
  zuitest::typeText(host.wnd, QString(first.toLower()));
  // SelectedRows is what the view shows and GetSelection what the host knows; after a typed letter
  // the two differ on purpose.
  EXPECT_EQ(host.wnd->SelectedRows(), std::vector<int>{TypeAheadRow(rows, -1, first)});
  EXPECT_EQ(host.reported.size(), reportsBefore);
  EXPECT_TRUE(host.wnd->GetSelection().empty()) << "what was reported stays";

  // Nothing while the view is unavailable.
  host.wnd->SetAvailable(false);
  zuitest::pressKey(host.wnd, Qt::Key_Return);
  zuitest::click(host.wnd->viewport(), CellOf(host.wnd, 0, zvis::kColumnKeywords));
  EXPECT_EQ(host.reported.size(), reportsBefore);
  // Still the two choices from Return and the double click, which also shows that the double click
  // chose only once.
  EXPECT_EQ(host.chosen.size(), 2u);
}

TEST_F(ClusterListWndTest, AnUnclusteredSearchClustersOnTheFirstClickOrSpace) {
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn");
  CListHost host;
  host.show();
  host.wnd->SetSearch(search);
  // SetSearch alone reaches this state; no UpdateClusters is needed.
  EXPECT_EQ(host.wnd->GetDataState(), zvis::kNotComputed);
  EXPECT_EQ(host.wnd->GetHintText(), QStringLiteral("not clustered"));
  // There are no rows yet and so no cell to aim at; a point inside the empty area serves.
  zuitest::click(host.wnd->viewport(), {100, 50});
  zuitest::pressKey(host.wnd, Qt::Key_Space);
  ASSERT_EQ(host.chosen.size(), 2u);
  EXPECT_TRUE(host.chosen[0].empty()) << "an empty choice asks for the clusters";
  EXPECT_TRUE(host.chosen[1].empty());
  EXPECT_TRUE(host.reported.empty());
}

TEST_F(ClusterListWndTest, TheHeaderKeepsOneColumnRefusesNarrowWidthsAndTellsTheHostItsLayout) {
  CComPtr<IZavSuche> search = ClusteredList(u"Gletscherbahn ODER Lawinengefahr");
  CListHost host;
  host.show();
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(true);
  QHeaderView* header = host.wnd->header();
  // The columns are fitted to one pixel less than the viewport. The default widths add up to 300 +
  // 50 + 500 + 50 = 900, more than the 899 this can be at most, so they have to shrink here.
  const int fullWidth = host.wnd->viewport()->width() - 1;
  int sum = 0;
  // Qt gives 0 as the size of a hidden section, so the sum covers the visible columns.
  for (int kind = 0; kind < zvis::kClusterListColumns; ++kind) sum += header->sectionSize(kind);
  EXPECT_LE(sum, fullWidth) << "the columns fit the width";
  EXPECT_GE(sum, fullWidth - 2) << "and fill it but for the rounding of their shrinking";

  // The settings' default: the hit bar hidden, the keywords last.
  host.wnd->SetColumnLayout(QStringLiteral("0;400;1;70;3;-300;"));
  EXPECT_TRUE(header->isSectionHidden(zvis::kColumnHitBar));
  EXPECT_EQ(header->visualIndex(zvis::kColumnKeywords), 3);
  EXPECT_EQ(header->sectionSize(zvis::kColumnTime), 400);
  EXPECT_EQ(header->sectionSize(zvis::kColumnKeywords), fullWidth - 470) << "the last visible column takes the rest";

  // The hidden-column example: the chart goes, the others show in order.
  host.wnd->SetColumnLayout(QStringLiteral("0;-300;1;50;2;500;3;50;"));
  EXPECT_TRUE(header->isSectionHidden(zvis::kColumnTime));
  EXPECT_FALSE(header->isSectionHidden(zvis::kColumnHitBar));
  // visualIndex counts hidden sections too: the time column keeps place 0 although it does not
  // show.
  EXPECT_EQ(header->visualIndex(zvis::kColumnHits), 1);

  // A drag to 40 pixels snaps back.
  const int before = header->sectionSize(zvis::kColumnHits);
  // resizeSection sends the same signal as a drag by hand, and the list must have put the old
  // width back by the time the call returns.
  header->resizeSection(zvis::kColumnHits, 40);
  EXPECT_EQ(header->sectionSize(zvis::kColumnHits), before);
  header->resizeSection(zvis::kColumnHits, fullWidth);
  EXPECT_EQ(header->sectionSize(zvis::kColumnHits), before) << "no room would be left for the others";
  // An allowed one is read on the release and goes to the host.
  header->resizeSection(zvis::kColumnHits, 120);
  zuitest::mouseRelease(header->viewport(), {5, 5});
  // The report may come through the event loop after the release. The wait works only because no
  // layout was reported before: one set by the host is not sent back to it.
  ASSERT_TRUE(pumpUntil([&] { return !host.layouts.empty(); }));
  EXPECT_TRUE(host.layouts.back().startsWith(QStringLiteral("0;-300;1;120;"))) << host.layouts.back().toStdString();

  // The header's menu: one command per column in display order; the only visible one cannot go.
  host.wnd->SetColumnLayout(QStringLiteral("2;500;0;-300;1;-50;3;-50;"));
  // The signal is emitted directly in place of a right click; the menu is then found by its object
  // name among the list's children.
  emit header->customContextMenuRequested({20, header->height() / 2});
  QMenu* menu = host.wnd->findChild<QMenu*>(QStringLiteral("ClusterListColumns"));
  ASSERT_TRUE(menu);
  ASSERT_TRUE(pumpUntil([&] { return menu->isVisible(); }));
  EXPECT_EQ(menu->parentWidget(), host.wnd) << "the list owns it";
  const QList<QAction*> entries = menu->actions();
  ASSERT_EQ(entries.size(), 4);
  // In display order: keywords, time, hits, hit bar. 179 breaks the run of numbers, so a command
  // cannot be computed from its column's kind.
  const int commands[] = {510, 508, 509, 179};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(entries[i]->data().toInt(), commands[i]) << i;
    EXPECT_EQ(entries[i]->text(), zui::loadString(commands[i])) << i;
    EXPECT_EQ(entries[i]->isChecked(), i == 0) << i;
  }
  EXPECT_FALSE(entries[0]->isEnabled()) << "the last visible column";
  EXPECT_TRUE(entries[1]->isEnabled());
  // Qt ignores trigger() on a disabled action, so the column must still show afterwards.
  entries[0]->trigger();
  EXPECT_FALSE(header->isSectionHidden(zvis::kColumnKeywords));
  // Read after the refused command, so the one extra report below belongs to the second entry.
  const std::size_t layoutsBefore = host.layouts.size();
  entries[1]->trigger(); // shows the time distribution again
  EXPECT_FALSE(header->isSectionHidden(zvis::kColumnTime));
  ASSERT_EQ(host.layouts.size(), layoutsBefore + 1);
  EXPECT_TRUE(host.layouts.back().startsWith(QStringLiteral("2;"))) << host.layouts.back().toStdString();
  EXPECT_EQ(host.wnd->GetLayoutText(), host.layouts.back());
  // These are the actions fetched before the command, so the open menu has to update its own
  // entries; a newly built menu would not pass.
  EXPECT_TRUE(entries[0]->isEnabled() && entries[1]->isChecked()) << "the states follow the command at once";
  menu->hide();
}

// The hover holds the mouse so that the pointer leaving the rows is seen;
// leaving, a press or hiding the list lets it go.
TEST_F(ClusterListWndTest, TheHoverHoldsTheMouseUntilThePointerLeavesTheRows) {
  CComPtr<IZavSuche> search = ClusteredList(u"Gletscherbahn ODER Lawinengefahr");
  CListHost host;
  host.show();
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(true);
  ASSERT_GE(host.wnd->model()->rowCount(), 2);
  QWidget* rows = host.wnd->viewport();
  const QPoint onRow = CellOf(host.wnd, 1, zvis::kColumnKeywords);

  zuitest::mouseMove(rows, onRow);
  // The list's own flag and Qt's grabber are checked side by side, since the two have to agree.
  EXPECT_TRUE(host.wnd->IsMouseCaptured());
  EXPECT_EQ(QWidget::mouseGrabber(), rows);
  zuitest::mouseMove(rows, {onRow.x(), rows->height() + 30}); // below the list, still reported to it
  EXPECT_FALSE(host.wnd->IsMouseCaptured());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(host.wnd->HoverRow(), -1);

  zuitest::mouseMove(rows, onRow);
  // Needs a list high enough to leave free space under its last row.
  zuitest::mouseMove(rows, {5, rows->height() - 2}); // below the last row, inside the list
  EXPECT_FALSE(host.wnd->IsMouseCaptured()) << "nothing hovered";

  // The hover is set up again first so that the press has a capture to end.
  zuitest::mouseMove(rows, onRow);
  zuitest::click(rows, onRow);
  EXPECT_FALSE(host.wnd->IsMouseCaptured()) << "a press lets go";
  zuitest::mouseMove(rows, onRow + QPoint(1, 0));
  ASSERT_TRUE(host.wnd->IsMouseCaptured());
  // A hidden widget that kept the grab would go on taking the mouse events of the whole program.
  host.wnd->hide();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  host.wnd->show();
  zuitest::mouseMove(rows, onRow);
  EXPECT_TRUE(host.wnd->IsMouseCaptured());
}

TEST_F(ClusterListWndTest, ALayoutForAHiddenListWaitsAndTheArchiveBringsTheListBack) {
  CComPtr<IZavSuche> search = ClusteredList(u"Gletscherbahn ODER Lawinengefahr");
  CListHost host;
  host.show();
  // Only the list is hidden while its host stays visible, so the waiting depends on the list
  // itself.
  host.wnd->hide();
  host.wnd->SetColumnLayout(QStringLiteral("0;-300;1;50;2;500;3;50;"));
  EXPECT_TRUE(host.wnd->IsLayoutPending());
  EXPECT_FALSE(host.wnd->header()->isSectionHidden(zvis::kColumnTime)) << "not yet";
  host.wnd->show();
  EXPECT_FALSE(host.wnd->IsLayoutPending());
  EXPECT_TRUE(host.wnd->header()->isSectionHidden(zvis::kColumnTime));

  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(true);
  const int rows = host.wnd->model()->rowCount();
  ASSERT_GE(rows, 2);
  host.wnd->SetSelection({1}, 1, -1);
  // A list a row and a half high, scrolled to its end: the top row is stored.
  const auto shortList = [](CListHost& h) {
    // Room for one and a half rows, fewer than the two or more there are, so the list has to
    // scroll. Multiplying before dividing keeps the half: a row of 19 pixels gives 28.
    h.wnd->setGeometry(0, 0, 900, h.wnd->header()->height() + h.wnd->RowHeight() * 3 / 2);
  };
  shortList(host);
  host.wnd->scrollToBottom();
  const int top = host.wnd->indexAt({1, 1}).row();
  // With top row 0 the last comparison would pass even if no scroll position were restored.
  ASSERT_GT(top, 0);
  CArchive out;
  host.wnd->Serialize(out);

  CListHost other;
  other.show();
  // The same height as the first list: how far a list can scroll depends on it, and a higher one
  // might not reach the saved top row.
  shortList(other);
  // UpdateClusters is not called here, so the rows checked below come from the archive.
  other.wnd->SetSearch(search);
  CArchive in(out.buffer());
  // The same Serialize reads or writes, depending on whether the archive was made from a buffer.
  other.wnd->Serialize(in);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(other.wnd->model()->rowCount(), rows);
  EXPECT_EQ(other.wnd->GetState().descriptions, host.wnd->GetState().descriptions);
  EXPECT_EQ(other.wnd->GetSelection(), std::vector<int>{1});
  EXPECT_EQ(other.wnd->GetSolidColor(), RGB(120, 160, 210));
  EXPECT_EQ(other.wnd->indexAt({1, 1}).row(), top) << "the saved top row at the top again";

  // A short archive: refused, the list stays as it was.
  std::vector<std::uint8_t> bytes = out.buffer();
  // The missing bytes are the very last ones, so reading fails only near its end; nothing may be
  // taken over before the whole archive has been read.
  bytes.resize(bytes.size() - 2);
  CArchive cut(bytes);
  EXPECT_THROW(other.wnd->Serialize(cut), CArchiveException);
  EXPECT_EQ(other.wnd->model()->rowCount(), rows);
}

} // namespace
