// The cluster web without a window: building from clusters (at most 15,
// none for a cluster without slices, the middle circle's texts), the layout
// with its radius range and overlap passes, the neighbour an arrow key
// reaches and the keys' selections, the archive, and the placement's forces.
#include "Visualisation/ClusterWebState.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The description goes through fromUtf8 because it carries umlauts. With slices false, Build reads
// the cluster's hits but makes no circle for it.
ClusterWebCluster Cluster(LONG hits, const char* description = "Thema / Nebenthema", bool slices = true) {
  return {hits, QString::fromUtf8(description), 500, slices, QStringLiteral("01.02.2026, 10:00 - 03.02.2026, 18:30")};
}

// isCluster and description stay at their defaults, which makes the source a top-level search. A
// test that wants the web of a cluster sets both afterwards.
ClusterWebSource Source(std::vector<ClusterWebCluster> clusters, LONG hits = 1234) {
  ClusterWebSource s;
  s.hits = hits;
  s.clusters = std::move(clusters);
  return s;
}

class ClusterWebLayoutTest : public ::testing::Test {
 protected:
  // The tips are compared as English text, singular and plural included, so the language has to be
  // fixed before each test.
  void SetUp() override { zui::setLanguage(zui::Language::English); }
};

TEST_F(ClusterWebLayoutTest, FourHundredByThreeHundredWithSixCirclesKeepsEveryDiscInsideAndApart) {
  CClusterWebState state;
  state.Build(Source({Cluster(10), Cluster(20), Cluster(30), Cluster(40), Cluster(50)}), 400, 300);
  ASSERT_EQ(state.m_circles.size(), 6u);
  // Each of the six circles gets an equal share of the area: 400 * 300 / 6 = 20000. Half the side
  // of that square is 70.71, and the smallest radius is half of that again, 35.36.
  EXPECT_NEAR(state.m_maxRadius, 0.5 * std::sqrt(20000.0), 1e-9);
  EXPECT_NEAR(state.m_minRadius, 35.355339, 1e-6);
  // The root holds 100 / 6 and neither 400 nor 300: this distance, about 8.16, belongs to the
  // placement's own plane and is not in pixels.
  EXPECT_NEAR(state.m_idealDistance, 2 * std::sqrt(100.0 / 6), 1e-9);
  EXPECT_EQ(state.m_vertices.size(), 6u);
  // Five edges lead to the middle and 5 * 4 / 2 = 10 join the clusters among themselves.
  EXPECT_EQ(state.m_edges.size(), 15u) << "every cluster joined to the middle and to every earlier one";
  // Radii by hits: the fewest get the smallest, the most the largest; the middle the smallest.
  EXPECT_DOUBLE_EQ(state.m_circles[0].radius, state.m_minRadius);
  EXPECT_DOUBLE_EQ(state.m_circles[1].radius, state.m_minRadius);
  EXPECT_DOUBLE_EQ(state.m_circles[5].radius, state.m_maxRadius);
  // 30 hits lie halfway between 10 and 50, so the radius lies halfway too: about 53.03.
  EXPECT_NEAR(state.m_circles[3].radius, (state.m_minRadius + state.m_maxRadius) / 2, 1e-9);
  EXPECT_DOUBLE_EQ(state.m_circles[0].x, 200) << "the search stays in the middle";
  EXPECT_DOUBLE_EQ(state.m_circles[0].y, 150);
  for (std::size_t i = 0; i < 6; ++i)
    for (std::size_t j = i + 1; j < 6; ++j) {
      const auto& a = state.m_circles[i];
      const auto& b = state.m_circles[j];
      // Two percent of overlap is tolerated. The middle (35.36) and the largest circle (70.71)
      // touch at 106.07, so their centres must be at least 103.94 apart.
      EXPECT_GE(std::hypot(a.x - b.x, a.y - b.y), 0.98 * (a.radius + b.radius) - 1e-6) << i << " " << j;
    }
  for (const auto& c : state.m_circles) {
    EXPECT_GE(c.x, c.radius - 1e-9);
    // 399 is the last pixel column of a width of 400, so the largest circle's centre may go no
    // further right than 328.29.
    EXPECT_LE(c.x, 399 - c.radius + 1e-9);
    EXPECT_GE(c.y, c.radius - 1e-9);
    EXPECT_LE(c.y, 299 - c.radius + 1e-9);
    // Both offsets have to be back at zero on every circle once the layout is done, the middle
    // included.
    EXPECT_EQ(c.dx, 0);
    EXPECT_EQ(c.dy, 0);
  }
}

TEST_F(ClusterWebLayoutTest, CirclesStartOnAnEllipseClockwiseFromTheRight) {
  CClusterWebState state;
  state.Build(Source({Cluster(1), Cluster(1), Cluster(1), Cluster(1)}), 2000, 2000);
  // This is 2π rounded to single precision. The double value differs by about 1.7e-7, which at
  // three quarters of a turn and radius 3 already exceeds the tolerance of 1e-9.
  const double turn = 6.2831854820251465;
  ASSERT_EQ(state.m_vertices.size(), 5u);
  EXPECT_EQ(state.m_vertices[0].x, 0);
  for (int i = 1; i < 5; ++i) {
    const double a = (i - 1) * turn / 4;
    // A square window makes both half axes 3: cluster 1 starts at (3, 0), cluster 2 at (0, 3),
    // cluster 3 at (-3, 0). The vertices are read after Build, so they must still hold the
    // starting places while the circles hold the result.
    EXPECT_NEAR(state.m_vertices[static_cast<std::size_t>(i)].x, std::cos(a) * 3, 1e-9) << i;
    EXPECT_NEAR(state.m_vertices[static_cast<std::size_t>(i)].y, std::sin(a) * 3, 1e-9) << i;
  }
  // The first cluster starts right of the middle, the second below it (y grows downward).
  EXPECT_GT(state.m_circles[1].x, state.m_circles[0].x);
  EXPECT_GT(state.m_circles[2].y, state.m_circles[0].y);
}

TEST_F(ClusterWebLayoutTest, EqualHitsGiveEveryCircleTheLargestRadiusAndAZeroAreaChangesNothing) {
  CClusterWebState state;
  // With fewest and most hits equal, the span between them is zero and a radius scaled by it would
  // be 0 / 0. The largest radius is taken instead, for the middle as well.
  state.Build(Source({Cluster(7), Cluster(7), Cluster(7)}), 600, 400);
  for (const auto& c : state.m_circles) EXPECT_DOUBLE_EQ(c.radius, state.m_maxRadius);
  // A copy, because Layout moves the circles in place.
  const auto before = state.m_circles;
  const double maxRadius = state.m_maxRadius;
  state.Layout(0, 0);
  // The old width stays, so a zero area must be turned away before anything is stored.
  EXPECT_EQ(state.m_cx, 600);
  EXPECT_DOUBLE_EQ(state.m_maxRadius, maxRadius);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(state.m_circles[i].x, before[i].x);
}

TEST_F(ClusterWebLayoutTest, FifteenOfTwentyClustersAndOneWithoutSlicesLeftOutWhileItsHitsStillCount) {
  std::vector<ClusterWebCluster> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(Cluster(10 + i));
  {
    CClusterWebState state;
    state.Build(Source(twenty), 800, 600);
    EXPECT_EQ(state.m_circles.size(), 16u) << "the middle and the first 15";
    // The hits run from 10 to 29, and the 15th cluster has 24.
    EXPECT_EQ(state.m_maxHits, 24) << "clusters after the 15th are not read";
    EXPECT_EQ(state.m_minHits, 10);
  }
  // This cluster is among the first 15, so it uses up one of the places: 14 clusters and the
  // middle make 15 circles, and the 16th cluster does not move up. Its 1000 hits still stretch the
  // range, so the largest circle drawn, with 24 hits, gets only 14 / 990 of the way from the
  // smallest radius to the largest.
  twenty[3] = Cluster(1000, "Ohne Zeit", false);
  CClusterWebState state;
  state.Build(Source(twenty), 800, 600);
  ASSERT_EQ(state.m_circles.size(), 15u);
  EXPECT_EQ(state.m_maxHits, 1000) << "the range covers every cluster read";
  for (const auto& c : state.m_circles) {
    EXPECT_NE(c.description, QStringLiteral("Ohne Zeit"));
    EXPECT_LT(c.radius, state.m_maxRadius);
  }
  // Circles 1 to 3 have 10, 11 and 12 hits. The cluster with 13 was replaced, so circle 4 is the
  // one with 14.
  EXPECT_EQ(state.m_circles[4].hitCount, 14) << "the cluster after the left-out one follows on";
}

TEST_F(ClusterWebLayoutTest, LabelsTipsAndTheMiddleCircleOfATopLevelSearchAndOfACluster) {
  CClusterWebState state;
  state.Build(Source({Cluster(12, "Gletscherbahn / eröffnet / Zermatt")}, 1234), 400, 300);
  ASSERT_EQ(state.m_circles.size(), 2u);
  EXPECT_TRUE(state.m_circles[0].label.isEmpty());
  EXPECT_EQ(state.TipText(0), QStringLiteral("1234 Articles in total"));
  // The label is the part before the first " / ", while the tip keeps the whole description.
  EXPECT_EQ(state.m_circles[1].label, QStringLiteral("Gletscherbahn"));
  EXPECT_EQ(state.TipText(1), QString::fromUtf8("Gletscherbahn / eröffnet / Zermatt\n12 Articles\n"
                                                "01.02.2026, 10:00 - 03.02.2026, 18:30"));
  // There are two circles, so 2 is the first index past the end. An index out of range gives an
  // empty tip and no access.
  EXPECT_EQ(state.TipText(2), QString());
  EXPECT_EQ(state.TipText(-1), QString());

  ClusterWebSource cluster = Source({Cluster(3)}, 1);
  cluster.isCluster = true;
  cluster.description = QStringLiteral("Lawinengefahr");
  // Building again on the same state must replace the earlier circles and texts.
  state.Build(cluster, 400, 300);
  EXPECT_EQ(state.m_circles[0].label, QStringLiteral("Lawinengefahr"));
  EXPECT_EQ(state.TipText(0), QStringLiteral("Lawinengefahr\n1 Article"));
  // The arguments run day, month, year, hour, minute for each end. Days, months, hours and minutes
  // are padded to two digits.
  EXPECT_EQ(FormatClusterPeriod(1, 2, 2026, 9, 5, 31, 12, 2026, 23, 59), QStringLiteral("01.02.2026, 09:05 - 31.12.2026, 23:59"));
}

// Circles placed by hand: the middle, items 0 … 5 around and beside it.
CClusterWebState Cross() {
  CClusterWebState s;
  const double places[][2] = {{200, 150}, {300, 150}, {200, 250}, {100, 150}, {200, 50}, {400, 150}, {500, 150}};
  for (const auto& p : places) {
    CClusterWebState::CClusterCircle c;
    c.x = p[0];
    c.y = p[1];
    c.radius = 10;
    s.m_circles.push_back(c);
    // One vertex for each circle, as Build leaves it. All lie at the same place, so a direction
    // can only come from the circles' own positions.
    s.AddVertex(0, 0);
  }
  return s;
}

TEST_F(ClusterWebLayoutTest, ArrowKeysReachTheNearestCircleInTheirDirectionAndNeverTheMiddle) {
  const CClusterWebState s = Cross();
  // From and expected are circle indices. From circle 1 at x 300, Right meets 5 at 400 before 6 at
  // 500; Left skips the middle 100 away and takes 3, 200 away. Circle 4 is 100 left of and 100
  // above circle 1, so Up does not count it. The middle may be a start but not a goal, and index 7
  // is no circle.
  struct Case {
    int from;
    int key;
    int expected;
  } cases[] = {
      {1, Qt::Key_Right, 5}, {1, Qt::Key_Left, 3}, // past the middle, which is nearer
      {1, Qt::Key_Up, -1},   {1, Qt::Key_Down, -1}, // diagonal circles are in no direction
      {3, Qt::Key_Right, 1}, {2, Qt::Key_Up, 4},    {4, Qt::Key_Down, 2},
      {0, Qt::Key_Right, 1}, {7, Qt::Key_Right, -1}, {1, Qt::Key_Home, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(s.FindNeighbour(c.from, c.key), c.expected) << c.from << " " << c.key;
  EXPECT_EQ(s.HitTestCircle(200, 150), 0) << "the middle circle first";
  // The point lies 5 right of and 5 below the centre, about 7.07 away and within the radius of 10.
  EXPECT_EQ(s.HitTestCircle(305, 155), 1);
  EXPECT_EQ(s.HitTestCircle(310, 150), -1) << "on the rim is outside";
}

TEST_F(ClusterWebLayoutTest, KeysSelectAloneWithCtrlOrAsARunFromTheAnchorAndSpaceToggles) {
  const CClusterWebState s = Cross();
  // Selection and focus are item numbers, one less than the circle index: Right from item 0 goes
  // from circle 1 to circle 5, which is item 4. The order of the selection counts, since its first
  // entry is the anchor. With {2, 0} the run goes from 2 to the item reached, and from anchor 4 to
  // item 2 it is 4, 3, 2, so the anchor stays in front for the next key.
  struct Case {
    const char* what;
    std::vector<int> selection;
    int focus;
    int key;
    bool ctrl, shift;
    bool changed;
    std::vector<int> expected;
    int expectedFocus;
  } cases[] = {
      {"right alone", {1}, 0, Qt::Key_Right, false, false, true, {4}, 4},
      {"ctrl keeps the selection", {1}, 0, Qt::Key_Right, true, false, true, {1}, 4},
      {"shift from anchor 2 to 5", {2, 0}, 4, Qt::Key_Right, false, true, true, {2, 3, 4, 5}, 5},
      {"shift downward run", {4}, 0, Qt::Key_Left, false, true, true, {4, 3, 2}, 2},
      {"shift on nothing", {}, 0, Qt::Key_Right, false, true, true, {4}, 4},
      {"no circle that way", {1}, 0, Qt::Key_Up, false, false, false, {1}, 0},
      {"no focus", {1}, -1, Qt::Key_Right, false, false, false, {1}, -1},
      {"space puts first", {3}, 0, Qt::Key_Space, false, false, true, {0, 3}, 0},
      {"space removes", {3, 0}, 0, Qt::Key_Space, false, false, true, {3}, 0},
      {"space without focus", {3}, -1, Qt::Key_Space, false, false, false, {3}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WebKeyResult r = ApplyWebKey(s, c.selection, c.focus, c.key, c.ctrl, c.shift);
    // An arrow or Space counts as used even when it changes nothing; only a key foreign to the
    // web, such as A below, does not.
    EXPECT_TRUE(r.used);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.selection, c.expected);
    EXPECT_EQ(r.focus, c.expectedFocus);
  }
  EXPECT_FALSE(ApplyWebKey(s, {}, 0, Qt::Key_A, false, false).used);
}

TEST_F(ClusterWebLayoutTest, TheStateArchivesWholeAndAShortOrOddArchiveLeavesItAsItWas) {
  CClusterWebState state;
  state.Build(Source({Cluster(5, "Zürich / Bahn"), Cluster(9)}), 400, 300);
  // These three values differ from what Build leaves, so a field missing from the archive would
  // show.
  state.m_layoutPending = true;
  state.m_circles[1].labelRect = {1, 2, 3, 4};
  state.m_anchorVertex = 0;
  CArchive out;
  state.Serialize(out);
  CClusterWebState loaded;
  CArchive in(out.buffer());
  loaded.Serialize(in);
  EXPECT_TRUE(in.atEnd());
  // Writing the loaded state again compares every archived field at once, without naming them.
  CArchive again;
  loaded.Serialize(again);
  EXPECT_EQ(again.buffer(), out.buffer()) << "byte for byte";
  EXPECT_EQ(loaded.m_circles[1].label, QString::fromUtf8("Zürich"));
  EXPECT_EQ(loaded.m_circles[1].labelRect, (zui::Rect{1, 2, 3, 4}));
  EXPECT_TRUE(loaded.m_layoutPending);
  EXPECT_EQ(loaded.m_edges.size(), 3u);

  // The cuts fall before the first byte, after the 20 bytes ahead of the vertices, in the middle,
  // and one byte before the end. Each starts from a fresh copy, so no cut can hide what an earlier
  // one changed.
  for (std::size_t cut : {std::size_t{0}, std::size_t{20}, out.buffer().size() / 2, out.buffer().size() - 1}) {
    std::vector<std::uint8_t> shortBytes(out.buffer().begin(), out.buffer().begin() + static_cast<long>(cut));
    CArchive shortIn(shortBytes);
    CClusterWebState kept = loaded;
    EXPECT_THROW(kept.Serialize(shortIn), CArchiveException) << cut;
    EXPECT_EQ(kept.m_circles.size(), 3u) << "nothing of a short archive is taken";
  }
  // A circle count far beyond the bytes is refused before anything is allocated.
  std::vector<std::uint8_t> odd = out.buffer();
  // The sum is 157 and follows the order of writing, with three vertices of 32 bytes and three
  // edges of 8. A field added or moved ahead of the circles shifts the count, and the bytes
  // overwritten below would then belong to something else.
  const std::size_t circleCount = 8 + 8 + 4 + 3 * 32 + 4 + 3 * 8 + 4 + 8 + 1;
  std::memset(odd.data() + circleCount, 0xFF, 4);
  CArchive oddIn(odd);
  CClusterWebState kept = loaded;
  EXPECT_THROW(kept.Serialize(oddIn), CArchiveException);
  EXPECT_EQ(kept.m_circles.size(), 3u);
}

TEST(DiagPlacementTest, ForcesEdgesAndTheIterationWithItsAnchor) {
  CDiagPlacement p(10, 10);
  p.m_k = 2;
  // With k = 2 and distance 4, repulsion is 4 / 4 = 1 and attraction 16 / 2 = 8. A distance of
  // zero gives no force and no division. No vertex exists yet, so the forces must not look one up.
  EXPECT_DOUBLE_EQ(p.RepulsiveForce(0, 1, 4), 1);
  EXPECT_DOUBLE_EQ(p.RepulsiveForce(0, 1, 0), 0);
  EXPECT_DOUBLE_EQ(p.AttractiveForce(0, 1, 4), 8);
  p.AddVertex(0, 0);
  p.AddVertex(5, 0);
  p.AddEdge(0, 1);
  p.AddEdge(0, 2);
  p.AddEdge(-1, 0);
  EXPECT_EQ(p.m_edges.size(), 1u) << "edges to no vertex are ignored";
  // The anchored vertex stays put and the other does all the moving. At distance 5 attraction is
  // 12.5 against a repulsion of 0.8, so it is drawn in until both are 2, at distance 2.
  p.m_anchorVertex = 0;
  p.Iterate(200);
  EXPECT_DOUBLE_EQ(p.m_vertices[0].x, 0);
  EXPECT_DOUBLE_EQ(p.m_vertices[0].y, 0);
  // Repulsion k²/d equals attraction d²/k where d = k.
  EXPECT_NEAR(std::hypot(p.m_vertices[1].x, p.m_vertices[1].y), 2, 0.05);

  CDiagPlacement flat(0, 10);
  flat.AddVertex(1, 1);
  flat.AddVertex(1, 2);
  flat.m_k = 1;
  // Without an edge only repulsion acts, 1 at this distance, so the second vertex would move if
  // the iteration ran.
  flat.Iterate(10);
  EXPECT_DOUBLE_EQ(flat.m_vertices[1].y, 2) << "a plane without width places nothing";

  CArchive out;
  p.Serialize(out);
  CDiagPlacement loaded;
  CArchive in(out.buffer());
  loaded.Serialize(in);
  EXPECT_EQ(loaded.m_vertices, p.m_vertices);
  EXPECT_EQ(loaded.m_edges, p.m_edges);
  EXPECT_EQ(loaded.m_anchorVertex, 0);
  // k was set by hand to 2, so it has to come from the archive and not from the size of the plane.
  EXPECT_DOUBLE_EQ(loaded.m_k, 2);
}

} // namespace
