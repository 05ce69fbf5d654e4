// The cluster landscape without a window: the hills' geometry on the hit
// scale (the 600 × 300 example, a window lower than a line, no hits at
// all), labels of the first keywords and the one that finds no place, the
// tips of clusters behind one without time slices, the animations'
// in-between states and the hit tests.
#include "Visualisation/ClusterLandscapeState.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

using Hill = CClusterLandscapeState::Hill;
// Indexes into a hill's points array, shortened because nearly every check below picks a single
// corner out of it.
constexpr auto kSummit = CClusterLandscapeState::kSummit;
constexpr auto kLeftTop = CClusterLandscapeState::kLeftTop;
constexpr auto kBottomLeft = CClusterLandscapeState::kBottomLeft;
constexpr auto kBottomRight = CClusterLandscapeState::kBottomRight;
const QString kPeriod = QStringLiteral("01.02.2026, 10:00 - 03.02.2026, 18:30");

// A 16-pixel line, a 40-pixel ruler, 7 pixels a character.
LandscapeMetrics Metrics() {
  // Fixed numbers and a measure that needs no font make the expected pixels the same on every
  // machine. A text of 20 characters is 140 pixels wide and 14 high.
  LandscapeMetrics m;
  m.lineHeight = 16;
  m.rulerTextWidth = 33;
  m.rulerTextHeight = 12;
  m.measure = [](const QString& text) { return zui::Size{7 * static_cast<int>(text.size()), 14}; };
  return m;
}

// One cluster for each entry of hits, in that order, all with the same keywords and period. A test
// that has to tell clusters apart overwrites the fields afterwards.
ClusterWebSource Source(std::vector<LONG> hits, const char* description = "Alpha / Beta / Gamma / Delta") {
  ClusterWebSource s;
  for (LONG h : hits) s.clusters.push_back({h, QString::fromUtf8(description), 300, true, kPeriod});
  return s;
}

CClusterLandscapeState Built(const ClusterWebSource& source, int cx = 600, int cy = 300) {
  CClusterLandscapeState state;
  // Must be set before Build, which does not set it itself and leaves a state without it empty.
  state.m_valid = true;
  state.Build(source, cx, cy, Metrics());
  return state;
}

class ClusterLandscapeStateTest : public ::testing::Test {
 protected:
  // The tips contain words such as "articles", which the tests compare literally, so the language
  // has to be fixed before any state is built.
  void SetUp() override { zui::setLanguage(zui::Language::English); }
};

TEST_F(ClusterLandscapeStateTest, FiveClustersInSixHundredByThreeHundredStandOnTheHitScale) {
  // The plot is 600 less the 40 of the ruler, so five hills get 112 pixels each. Its height is 300
  // less one line of 16. With 100 as the most hits, 60 hits rise 60 % of 284, which is 170 after
  // rounding down.
  const CClusterLandscapeState state = Built(Source({100, 80, 60, 40, 20}));
  ASSERT_EQ(state.m_ruler.Width(), 40);
  ASSERT_EQ(state.m_regions.size(), 5u);
  // W = 560, G = 284: hill 2 spans 224…336 behind the ruler, its summit at 284 − 170 below the line.
  const Hill& h = state.m_regions[2];
  EXPECT_EQ(h.points[kBottomLeft], (zui::Point{40 + 224, 300}));
  EXPECT_EQ(h.points[kSummit], (zui::Point{40 + 280, 114 + 16}));
  EXPECT_EQ(h.points[kBottomRight], (zui::Point{40 + 336, 300}));
  // The valley on its left: the smaller neighbour's 60 hits over 2.5.
  EXPECT_EQ(h.points[kLeftTop], (zui::Point{40 + 224, 284 - 68 + 16}));
  // The full 284 pixels are used up here: 284 - 284 + 16 leaves the line above free for the label.
  EXPECT_EQ(state.m_regions[0].points[kSummit].y, 16) << "the most hits reach a line below the top";
  EXPECT_GT(state.m_ruler.Ticks().size(), 3u);
  // Labels: three keywords for the first hill, two for the next two, one for the rest.
  EXPECT_EQ(state.m_regions[0].label, QStringLiteral("Alpha / Beta / Gamma"));
  EXPECT_EQ(state.m_regions[2].label, QStringLiteral("Alpha / Beta"));
  EXPECT_EQ(state.m_regions[3].label, QStringLiteral("Alpha"));
  // The hover text carries a blank on either side, which the label does not.
  EXPECT_EQ(state.m_regions[3].hoverText, QStringLiteral(" Alpha "));
  EXPECT_EQ(state.m_regions[2].labelRect.bottom, h.points[kSummit].y - 1) << "a free label ends above its summit";
  // The tip names all four keywords although this hill's label shows only two of them.
  EXPECT_EQ(state.TipText(2), QStringLiteral("Alpha / Beta / Gamma / Delta\n60 articles\n") + kPeriod);
  EXPECT_EQ(state.TipText(5), QString());
  EXPECT_EQ(state.TipText(-1), QString());
}

TEST_F(ClusterLandscapeStateTest, OddSizesAndCountsBuildWhatCanBeShown) {
  struct Case {
    const char* what;
    std::vector<LONG> hits;
    int cx, cy;
    std::size_t hills;
  };
  // The last case guards the scale: measured against the first cluster's 10 hits, the 40 would
  // rise to four times the plot's height and end far above the window, so the lower bound of 0
  // would fail.
  const Case cases[] = {
      {"a window lower than a line", {100, 50, 10}, 600, 10, 3},
      {"no hits in any cluster", {0, 0, 0}, 600, 300, 0},
      {"no area", {100, 50}, 0, 0, 0},
      {"more hits behind the first than in it", {10, 40, 5}, 600, 300, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CClusterLandscapeState state = Built(Source(c.hits), c.cx, c.cy);
    ASSERT_EQ(state.m_regions.size(), c.hills);
    for (const Hill& h : state.m_regions)
      for (const zui::Point& p : h.points) {
        EXPECT_GE(p.y, 0) << "every summit stays in the window";
        // In the window of height 10 the ground line is at 16, below the window's own edge, so the
        // bound there is the line height instead of cy.
        EXPECT_LE(p.y, std::max(c.cy, 16));
      }
  }
  // Lower than a line, the ground is at the top: every hill lies flat on the bottom line.
  for (const Hill& h : Built(Source({100, 50, 10}), 600, 10).m_regions)
    for (const zui::Point& p : h.points) EXPECT_EQ(p.y, 16);
  // Without hits there is nothing to measure a height against, so no hill is built, yet each
  // cluster keeps its description.
  const CClusterLandscapeState none = Built(Source({0, 0, 0}));
  EXPECT_EQ(none.MaxHits(), 0);
  EXPECT_EQ(none.m_descriptions.size(), 3u) << "the texts stay for the tips";
  CClusterLandscapeState unbuilt;
  unbuilt.Build(Source({100}), 600, 300, Metrics());
  EXPECT_TRUE(unbuilt.m_regions.empty()) << "a state not set valid builds no hills";
}

TEST_F(ClusterLandscapeStateTest, AClusterWithoutTimeSlicesKeepsItsTextsSoLaterTipsStayOnTheirHills) {
  // Tips are found by the hill's index, so the texts need one entry per cluster. Were the middle
  // cluster left out, index 1 would answer "Dritter" and index 2 nothing.
  ClusterWebSource source = Source({100, 80, 60});
  source.clusters[0].description = QStringLiteral("Erster");
  source.clusters[1].description = QStringLiteral("Zweiter");
  source.clusters[1].hasSlices = false;
  source.clusters[1].period.clear();
  source.clusters[2].description = QStringLiteral("Dritter");
  const CClusterLandscapeState state = Built(source);
  ASSERT_EQ(state.m_regions.size(), 3u);
  ASSERT_EQ(state.m_descriptions.size(), 3u);
  EXPECT_EQ(state.TipText(1), QStringLiteral("Zweiter\n80 articles")) << "no period without slices";
  EXPECT_EQ(state.TipText(2), QStringLiteral("Dritter\n60 articles\n") + kPeriod);
  // A single hit takes the singular form.
  ClusterWebSource one = Source({1});
  EXPECT_EQ(Built(one).TipText(0), QStringLiteral("Alpha / Beta / Gamma / Delta\n1 article\n") + kPeriod);
}

TEST_F(ClusterLandscapeStateTest, ALabelThatCannotAvoidThoseBeforeItIsDroppedWhileItsHoverLabelStays) {
  // Twenty narrow hills of one height under long labels in a window of two lines.
  const CClusterLandscapeState state =
      Built(Source(std::vector<LONG>(20, 50), "Ein sehr langes Stichwort / noch eins"), 600, 40);
  // Each hill has 560 / 20 = 28 pixels, while the first keyword alone has 25 characters and needs
  // 175, more than six columns. Equal hits put all the summits at one height, so the labels
  // compete for the same two lines.
  ASSERT_EQ(state.m_regions.size(), 20u);
  EXPECT_FALSE(state.m_regions[0].label.isEmpty()) << "the first label always stands";
  int dropped = 0;
  for (const Hill& h : state.m_regions) {
    // Trimmed first, because the padding blanks alone would make an empty hover text look filled.
    EXPECT_FALSE(h.hoverText.trimmed().isEmpty());
    if (h.label.isEmpty()) {
      ++dropped;
      // An empty rectangle intersects nothing, so the pairwise check below can include the dropped
      // labels without skipping them.
      EXPECT_TRUE(h.labelRect.IsRectEmpty());
    }
    EXPECT_FALSE(h.hoverRect.IsRectEmpty());
  }
  EXPECT_GT(dropped, 0);
  // The labels that stand overlap none of the others.
  for (std::size_t i = 0; i < state.m_regions.size(); ++i)
    for (std::size_t j = i + 1; j < state.m_regions.size(); ++j) {
      zui::Rect common;
      EXPECT_FALSE(common.IntersectRect(state.m_regions[i].labelRect, state.m_regions[j].labelRect)) << i << " " << j;
    }
}

TEST_F(ClusterLandscapeStateTest, GrowthAndDrillDownMoveBetweenFlatAndSpreadStates) {
  const CClusterLandscapeState full = Built(Source({100, 80, 60, 40, 20}));
  const CClusterLandscapeState flat = full.Flattened(300);
  for (const Hill& h : flat.m_regions)
    for (const zui::Point& p : h.points) EXPECT_EQ(p.y, 300) << "the growth starts on the ground";
  // The ruler's ticks and their texts sink along with the hills, so that the scale rises together
  // with them.
  for (const CRuler::Tick& t : flat.m_ruler.Ticks()) {
    EXPECT_EQ(t.y1, 300);
    EXPECT_EQ(t.textRect.top, 300);
  }
  CClusterLandscapeState mid = flat;
  // Step 15 of 30 moves each point half of its way: 300 + (130 - 300) / 2 = 215. The feet are at
  // 300 in both states and therefore stay put.
  mid.Interpolate(flat, full, 15, 30);
  EXPECT_EQ(mid.m_regions[2].points[kSummit].y, 215) << "half way from 300 to 130";
  EXPECT_EQ(mid.m_regions[2].points[kBottomLeft].y, 300);
  CClusterLandscapeState end = flat;
  // The last step has to land exactly on the target, with no rounding left over, or the finished
  // picture would differ from the built one.
  end.Interpolate(flat, full, 30, 30);
  for (std::size_t i = 0; i < full.m_regions.size(); ++i) EXPECT_EQ(end.m_regions[i].points, full.m_regions[i].points);
  CClusterLandscapeState other = Built(Source({100, 80}));
  // Points are paired by hill, which is impossible between a state of two hills and two states of
  // five.
  other.Interpolate(flat, full, 15, 30);
  EXPECT_EQ(other.m_regions.size(), 2u) << "states of other hills leave it as it was";
  EXPECT_EQ(other.m_regions[0].points, Built(Source({100, 80})).m_regions[0].points);

  // Hill 2 takes the whole width from 0 to 600, over the ruler as well. The hills to its left
  // shrink to a single point at the left foot, those to its right to one at the right foot,
  // summits included.
  const CClusterLandscapeState spread = full.Spread(2, 0, 600);
  EXPECT_EQ(spread.m_regions[2].points[kBottomLeft].x, 0);
  EXPECT_EQ(spread.m_regions[2].points[kBottomRight].x, 600);
  EXPECT_EQ(spread.m_regions[2].points[kSummit], full.m_regions[2].points[kSummit]) << "the summit keeps its place";
  for (const zui::Point& p : spread.m_regions[0].points) EXPECT_EQ(p, (zui::Point{0, 300}));
  for (const zui::Point& p : spread.m_regions[4].points) EXPECT_EQ(p, (zui::Point{600, 300}));
}

TEST_F(ClusterLandscapeStateTest, HitTestsFindTheLabelFirstThenTheColumn) {
  const CClusterLandscapeState state = Built(Source({100, 80, 60, 40, 20}));
  const zui::Rect client(0, 0, 600, 300);
  // x = 340 lies in the column of hill 2, which runs from 264 to 376; y plays no part in the
  // choice once no label is hit.
  EXPECT_EQ(state.HitTestHill({40 + 300, 290}, client), 2);
  EXPECT_EQ(state.HitTestHill({20, 290}, client), -1) << "the ruler is no hill";
  // The same x of 300 would be in hill 2's column, but an empty client area has no hits.
  EXPECT_EQ(state.HitTestHill({300, 290}, zui::Rect()), -1);
  const zui::Rect label = state.m_regions[0].labelRect;
  // The first label has 20 characters and is 140 pixels wide, more than its column of 112, so its
  // right edge lies over hill 1. The answer 0 shows that labels are asked before columns.
  EXPECT_EQ(state.HitTestHill({label.right, label.top}, client), 0) << "a label's edges count";
  // The column is one pixel wider than the hill on both sides and ends one pixel above the
  // client's bottom.
  EXPECT_EQ(state.GetColumnRect(2, client), (zui::Rect{40 + 224 - 1, 0, 40 + 336 + 1, 299}));
  EXPECT_TRUE(state.GetColumnRect(5, client).IsRectEmpty());
  EXPECT_EQ(state.GetItemsRect(1, 9, client), state.GetColumnRect(1, client)) << "a last beyond the hills: the first's";
  EXPECT_TRUE(state.GetItemsRect(-1, 2, client).IsRectEmpty());
}

TEST_F(ClusterLandscapeStateTest, LabelBoxesStayInsideThePlot) {
  const zui::Rect plot(40, 1, 599, 299);
  struct Case {
    zui::Size text;
    zui::Point anchor;
    zui::Rect box;
  };
  // The box is centred on the anchor and ends one pixel above it: 300 - 50 to 300 + 50, and 130 -
  // 1 = 129 less 14 for the top. Centred on 50 it would start at 0, so it moves to 42, two pixels
  // inside the plot; centred on 590 it would end at 640, so it moves back to 597.
  const Case cases[] = {
      {{100, 14}, {300, 130}, {250, 115, 350, 129}},
      {{100, 14}, {50, 130}, {42, 115, 142, 129}},    // pushed right to the plot's left edge
      {{100, 14}, {590, 130}, {497, 115, 597, 129}},  // pushed left to its right edge
      {{2000, 14}, {300, 130}, {42, 115, 587, 129}},  // no wider than the plot less 10
  };
  for (const Case& c : cases) EXPECT_EQ(LandscapeLabelBox(plot, c.text, c.anchor), c.box);
  // An empty plot gives the all-zero rectangle, which is stricter than merely empty.
  EXPECT_TRUE(LandscapeLabelBox(zui::Rect(), {100, 14}, {300, 130}).IsRectNull());
}

// The states here are built without a font, as Build leaves them.
TEST_F(ClusterLandscapeStateTest, OnlyTheSameHitsAndKeywordsAtTheSameSizeAndFontKeepTheHills) {
  // The cases keep only a pointer to this font, so it has to outlive them. A null pointer stands
  // for no font, which matches how the states were built.
  const QFont font(QStringLiteral("Sans"), 9);
  struct Case {
    const char* what;
    ClusterWebSource source;
    int cx;
    const QFont* asked;
    bool same;
  };
  // Changes everything in the source that the hills' shapes and labels do not depend on: periods,
  // the slices flag and a cohesion.
  ClusterWebSource otherPeriods = Source({100, 80, 60});
  for (ClusterWebCluster& c : otherPeriods.clusters) c.period = QStringLiteral("01.01.2026, 00:00 - 31.01.2026, 23:59");
  otherPeriods.clusters[1].hasSlices = false;
  otherPeriods.clusters[2].cohesion = 77;
  ClusterWebSource otherKeywords = Source({100, 80, 60});
  otherKeywords.clusters[2].description = QStringLiteral("Epsilon");
  const Case cases[] = {
      {"another interval: only periods and cohesions differ", otherPeriods, 600, nullptr, true},
      {"a cluster's hits", Source({100, 81, 60}), 600, nullptr, false},
      {"a cluster's keywords", otherKeywords, 600, nullptr, false},
      {"one cluster more", Source({100, 80, 60, 5}), 600, nullptr, false},
      {"another width", Source({100, 80, 60}), 601, nullptr, false},
      {"a font where it was built without", Source({100, 80, 60}), 600, &font, false},
  };
  for (const Case& c : cases) {
    CClusterLandscapeState state = Built(Source({100, 80, 60}));
    EXPECT_EQ(state.BuildsSameHills(c.source, c.cx, 300, c.asked), c.same) << c.what;
  }
  CClusterLandscapeState pending = Built(Source({100, 80, 60}));
  // The inputs are identical here, but hills whose layout is still due cannot be kept as they are.
  pending.m_layoutPending = true;
  EXPECT_FALSE(pending.BuildsSameHills(Source({100, 80, 60}), 600, 300, nullptr)) << "a layout still to come";

  // Kept, the tips name the new periods exactly as a build from that source would.
  CClusterLandscapeState kept = Built(Source({100, 80, 60}));
  // Replaces the texts and cohesions without touching the hills. Cluster 1 has lost its slices in
  // this source, so its tip has to change in the same way as in a full build.
  kept.TakeTipTexts(otherPeriods);
  const CClusterLandscapeState rebuilt = Built(otherPeriods);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kept.TipText(i), rebuilt.TipText(i)) << i;
  EXPECT_EQ(kept.m_cohesions, rebuilt.m_cohesions);
  EXPECT_EQ(kept.m_regions.size(), rebuilt.m_regions.size());
}

} // namespace
