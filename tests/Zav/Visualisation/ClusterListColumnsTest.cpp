// The cluster list's rules without a widget: stored layouts (both defaults,
// a hidden column, texts that are no layout), fitting the columns into the
// width with the 50-pixel floor, the widths a drag may give, the last
// visible column that cannot be hidden, the time header spread over its
// column, type-ahead, and the time axis every row's chart shares.
#include "Visualisation/ClusterListColumns.h"
#include "Visualisation/ClusterListState.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "kind:width" of the visible columns in display order, "(kind)" for hidden ones.
std::string ShownColumns(const CClusterListColumns& columns) {
  std::string shown;
  for (int kind : columns.KindsInOrder()) {
    const ColumnInfo& c = columns.Column(kind);
    if (!shown.empty()) shown += ' ';
    shown += c.visible ? std::to_string(kind) + ":" + std::to_string(c.width) : "(" + std::to_string(kind) + ")";
  }
  return shown;
}

TEST(ClusterListColumnsTest, StoredLayoutsShowTheirColumnsInOrderAndOddOnesGiveTheDefault) {
  struct Case {
    const char* layout;
    const char* shown;
    const char* text; // the layout text afterwards
    bool readable;
  };
  const Case cases[] = {
      {"0;300;1;50;2;500;3;50;", "0:300 1:50 2:500 3:50", "0;300;1;50;2;500;3;50;", true},
      // The settings' default names no keywords: they stay, after the named columns.
      {"0;400;1;70;3;-300;", "0:400 1:70 (3) 2:500", "0;400;1;70;3;-300;2;500;", true},
      {"0;-300;1;50;2;500;3;50;", "(0) 1:50 2:500 3:50", "0;-300;1;50;2;500;3;50;", true},
      // Columns not named follow in the order they had (3 and 1 from the layout before).
      {"2;400;0;200;", "2:400 0:200 (3) (1)", "2;400;0;200;3;-10;1;-20;", true},
      // The keywords cannot be hidden by a layout either.
      {"2;-500;1;60;", "2:500 1:60 (3) (0)", "2;500;1;60;3;-10;0;-300;", true},
      {"0;300;1;50;2;500;3;50;9", "0:300 1:50 2:500 3:50", "0;300;1;50;2;500;3;50;", true},
      {"", "0:300 1:50 2:500 3:50", "0;300;1;50;2;500;3;50;", false},
      {"0;", "0:300 1:50 2:500 3:50", "0;300;1;50;2;500;3;50;", false},
      {"a;b;c;d;", "0:300 1:50 2:500 3:50", "0;300;1;50;2;500;3;50;", false},
      {"7;100;", "0:300 1:50 2:500 3:50", "0;300;1;50;2;500;3;50;", false},
      {"1;100;1;200;", "0:300 1:50 2:500 3:50", "0;300;1;50;2;500;3;50;", false},
      {"0;99999999999;", "0:100000 (3) (1) 2:500", "0;100000;3;-10;1;-20;2;500;", true},
  };
  for (const Case& c : cases) {
    CClusterListColumns columns;
    columns.ApplyLayout(QStringLiteral("3;-10;1;20;")); // something other than the default before
    EXPECT_EQ(columns.ApplyLayout(QString::fromUtf8(c.layout)), c.readable) << c.layout;
    EXPECT_EQ(ShownColumns(columns), c.shown) << c.layout;
    EXPECT_EQ(columns.LayoutText().toStdString(), c.text) << c.layout;
  }
}

TEST(ClusterListColumnsTest, FittingFillsTheWidthWithTheLastColumnAndNeverGoesBelowFifty) {
  struct Case {
    const char* layout;
    int target;
    const char* shown;
  };
  const Case cases[] = {
      {"0;300;1;50;2;500;3;50;", 900, "0:300 1:50 2:500 3:50"}, // already fits
      {"0;300;1;50;2;500;3;50;", 1199, "0:300 1:50 2:500 3:349"}, // the last takes the rest
      {"0;300;1;50;2;500;3;50;", 799, "0:262 1:50 2:437 3:50"},   // shrunk in proportion, two passes
      {"0;300;1;50;2;500;3;50;", 120, "0:50 1:50 2:50 3:50"},     // none below 50, even if too wide
      {"0;300;1;50;2;500;3;-50;", 1000, "0:300 1:50 2:650 (3)"},  // the last visible one
      {"0;10;1;20;2;30;3;-5;", 0, "0:10 1:20 2:30 (3)"},          // no width: nothing
      {"0;10;1;20;2;30;3;-5;", 400, "0:50 1:50 2:300 (3)"},
  };
  for (const Case& c : cases) {
    CClusterListColumns columns;
    columns.ApplyLayout(QString::fromUtf8(c.layout));
    columns.Fit(c.target);
    EXPECT_EQ(ShownColumns(columns), c.shown) << c.layout << " in " << c.target;
    EXPECT_GE(columns.Column(zvis::kColumnHitBar).width, c.target > 0 ? 50 : 5) << "hidden columns are widened too";
  }
}

TEST(ClusterListColumnsTest, ADragKeepsFiftyForEveryOtherColumnAndTheLastVisibleColumnStays) {
  CClusterListColumns columns;
  // 900 wide, four columns: 900 - 1 - 3 × 50 = 749 at most.
  EXPECT_FALSE(columns.WidthAllowed(40, 900));
  EXPECT_TRUE(columns.WidthAllowed(50, 900));
  EXPECT_TRUE(columns.WidthAllowed(749, 900));
  EXPECT_FALSE(columns.WidthAllowed(750, 900));
  EXPECT_TRUE(columns.WidthAllowed(50, 100)) << "a narrow list still allows 50";

  columns.ApplyLayout(QStringLiteral("2;500;0;-300;1;-50;3;-50;"));
  EXPECT_FALSE(columns.CanToggle(zvis::kColumnKeywords)) << "the only visible column";
  EXPECT_FALSE(columns.Toggle(zvis::kColumnKeywords));
  EXPECT_TRUE(columns.Column(zvis::kColumnKeywords).visible);
  EXPECT_TRUE(columns.Toggle(zvis::kColumnHits));
  EXPECT_TRUE(columns.CanToggle(zvis::kColumnKeywords)) << "once another one shows";
  EXPECT_EQ(columns.KindOfCommand(179), zvis::kColumnHitBar);
  EXPECT_EQ(columns.KindOfCommand(33185), -1);
}

TEST(ClusterListColumnsTest, TheTimeHeaderSpreadsOverItsColumnAndCutsTheNameWhereItMust) {
  const auto sevenEach = [](const QString& text) { return static_cast<int>(text.size()) * 7; };
  struct Case {
    int width;
    const char* text;
  };
  // A text fits while 7 × its length stays below the width - 11.
  const Case cases[] = {
      {10, ""},                // narrower than 15
      {100, "01   Day  31"},   // 12 characters fit: blanks added left first, then right
      {120, "01    Day    31"}, // 15
      {60, "01 Da 31"},        // even the tightest form overflows: the name down to two characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(SpreadTimeHeader(QStringLiteral("01"), QStringLiteral("Day"), QStringLiteral("31"), c.width, sevenEach)
                  .toStdString(),
              c.text)
        << c.width;
  EXPECT_EQ(SpreadTimeHeader(QStringLiteral("2026"), QStringLiteral("Quarter hour"), QStringLiteral("2027"), 100, sevenEach),
            QStringLiteral("2026 Qu 2027"))
      << "shortened until it fits or two characters are left";
  const QString wide = SpreadTimeHeader(QStringLiteral("01"), QStringLiteral("Day"), QStringLiteral("31"), 100000, sevenEach);
  EXPECT_LE(wide.size(), 257) << "bounded however wide the column";
}

TEST(ClusterListColumnsTest, ATypedLetterJumpsToTheNextClusterWhoseFirstKeywordStartsWithIt) {
  const std::vector<QString> rows = {QStringLiteral("Bahn / Zermatt"), QStringLiteral("Lawine / Arosa"),
                                     QStringLiteral("berg / Davos"), QStringLiteral("Alpen / Bahn"),
                                     QStringLiteral("2026 / Wahl")};
  struct Case {
    int current;
    char16_t typed;
    int row;
  };
  const Case cases[] = {
      {-1, u'b', 0}, {0, u'b', 2}, {2, u'B', 0}, // the last b wraps to the first
      {1, u'l', -1},                             // only the current row matches
      {3, u'z', -1},                             // "Zermatt" is no first keyword
      {0, u'2', 4},  {4, u'a', 3}, {0, u'-', -1}, {0, u'ä', -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypeAheadRow(rows, c.current, QChar(c.typed)), c.row) << c.current << " " << char(c.typed);
  EXPECT_EQ(TypeAheadRow({}, -1, QChar(u'a')), -1);
}

// Three days of a day interval; the second cluster has only the first day.
TimeSliceInfo ClusterListDay(int day, unsigned hits) {
  TimeSliceInfo s;
  s.interval = Tag;
  s.count = hits;
  s.begin = {2026, 3, day, 0, 0, 10, 1, 1};
  s.end = {2026, 3, day, 23, 59, 10, 1, 1};
  return s;
}

TEST(ClusterListStateTest, EveryRowSharesOneTimeAxisAndAShortClusterLeavesItsPositionsEmpty) {
  ClusterListSource source;
  source.clusters.push_back({QStringLiteral("Bahn"), 9, 3, {ClusterListDay(2, 4), ClusterListDay(3, 1), ClusterListDay(4, 4)}});
  source.clusters.push_back({QStringLiteral("Lawine"), 2, 1, {ClusterListDay(2, 2)}});
  CClusterListState state;
  state.Fill(source);
  CTripStringFormatter formatter;
  state.BuildRowCharts(19, &formatter);
  ASSERT_EQ(state.charts.size(), 2u);
  EXPECT_EQ(state.sliceWeights, (std::vector<int>{1440, 1440, 1440}));
  const CTimeSliceBarChart& full = state.charts[0];
  const CTimeSliceBarChart& shorter = state.charts[1];
  ASSERT_EQ(full.GetBarCount(), 3);
  ASSERT_EQ(shorter.GetBarCount(), 3) << "the missing days keep their room";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(full.state.bars[static_cast<std::size_t>(i)].left, shorter.state.bars[static_cast<std::size_t>(i)].left);
    EXPECT_EQ(full.state.bars[static_cast<std::size_t>(i)].right, shorter.state.bars[static_cast<std::size_t>(i)].right);
  }
  for (int i : {1, 2}) {
    const auto& bar = shorter.state.bars[static_cast<std::size_t>(i)];
    EXPECT_EQ(bar.top, bar.bottom) << "no bar and no outline at a missing day";
  }
  EXPECT_EQ(shorter.GetSliceCount(), 1);
  EXPECT_EQ(state.ChartInterval(), Tag);
  EXPECT_EQ(state.MaxCount(), 9);

  state.BuildRowCharts(0, &formatter);
  EXPECT_EQ(state.charts.size(), 2u) << "no height: the charts stay";
}

TEST(ClusterListStateTest, TheArchiveKeepsRowsChartsAndSelectionAndRefusesWhatDisagrees) {
  zui::setLanguage(zui::Language::English);
  ClusterListSource source;
  source.clusters.push_back({QStringLiteral("Bahn / Zermatt"), 9, 3, {ClusterListDay(2, 4), ClusterListDay(3, 5)}});
  source.clusters.push_back({QStringLiteral("Lawine"), 2, 1, {ClusterListDay(2, 2)}});
  CClusterListState state;
  state.Fill(source);
  CTripStringFormatter formatter;
  state.BuildRowCharts(15, &formatter);
  state.selection = {1};
  state.focusRow = 1;
  state.listRect = {0, 20, 600, 300};
  state.columnsReady = true;
  CArchive out;
  state.Serialize(out);

  CClusterListState loaded;
  CArchive in(out.buffer());
  loaded.Serialize(in);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(loaded.descriptions, state.descriptions);
  EXPECT_EQ(loaded.counts, state.counts);
  EXPECT_EQ(loaded.cohesions, state.cohesions);
  EXPECT_EQ(loaded.selection, state.selection);
  EXPECT_EQ(loaded.focusRow, 1);
  EXPECT_EQ(loaded.listRect, state.listRect);
  EXPECT_EQ(loaded.sliceWeights, state.sliceWeights);
  ASSERT_EQ(loaded.charts.size(), 2u);
  EXPECT_EQ(loaded.charts[0].state.bars, state.charts[0].state.bars);
  EXPECT_EQ(loaded.charts[0].GetTipText(1), state.charts[0].GetTipText(1));

  // Cut short anywhere, or with a selection outside its rows: refused, nothing changed.
  std::vector<std::uint8_t> bytes = out.buffer();
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, bytes.size() / 2, bytes.size() - 1}) {
    CClusterListState kept = loaded;
    CArchive shortIn(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_THROW(kept.Serialize(shortIn), CArchiveException) << cut;
    EXPECT_EQ(kept.descriptions, loaded.descriptions) << cut;
    EXPECT_EQ(kept.selection, loaded.selection) << cut;
  }
  CClusterListState odd = state;
  odd.selection = {7};
  CArchive oddOut;
  odd.Serialize(oddOut);
  CClusterListState target;
  CArchive oddIn(oddOut.buffer());
  EXPECT_THROW(target.Serialize(oddIn), CArchiveException);
  EXPECT_TRUE(target.descriptions.empty());
}

} // namespace
