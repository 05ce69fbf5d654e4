// The hills without GL: heights and labels, the seeded placement and its
// forces and clamps, the terrain grid (mean of cones, colours, normals,
// peaks), the projection, the label placement and hit test, the camera's
// clamps, momentum and click rule, the tips and the archive.
#include "Visualisation/ThreeD/HillsCamera.h"
#include "Visualisation/ThreeD/HillsLabelLayout.h"
#include "Visualisation/ThreeD/HillsLabels.h"
#include "Visualisation/ThreeD/HillsState.h"
#include "Visualisation/ThreeD/HillsTerrain.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>

namespace {

// The default description holds four keywords, one more than the longest label keeps, so each
// branch of the label rule has something to cut. With slices false, Build gives the cluster no
// hill.
ClusterWebCluster HillCluster(LONG hits, const char* description = "Alpen / Schnee / Lawine / Bahn", bool slices = true) {
  return {hits, QString::fromUtf8(description), 500, slices, QStringLiteral("01.02.2026, 10:00 - 03.02.2026, 18:30")};
}

// The order of the clusters matters to callers: the first one is the reference for the heights,
// and the position decides how many keywords a label keeps.
ClusterWebSource HillSource(std::vector<ClusterWebCluster> clusters) {
  ClusterWebSource s;
  s.hits = 1000;
  s.clusters = std::move(clusters);
  return s;
}

// Returns a reference into the mesh's own vertices, so the mesh must outlive it, and a later Build
// changes or invalidates what it shows. Columns run along x and rows along z; on the 60 grid,
// column 30 and row 30 are the origin.
const C3DVertex& VertexAt(const C3DTerrainMesh& mesh, unsigned c, unsigned r) { return mesh.Vertices()[mesh.VertexIndex(c, r)]; }

class HillsTest : public ::testing::Test {
 protected:
  // The language is shared by the whole process and the tips test leaves it on German. Setting it
  // before each test keeps the expected texts independent of the order in which the tests run.
  void SetUp() override { zui::setLanguage(zui::Language::English); }
};

TEST_F(HillsTest, HeightsFollowTheFirstClusterAndLabelsKeepThreeTwoOrOneKeyword) {
  struct Row {
    long hits;
    double height;
    int index;
    const char* label;
  };
  // The height is 4 x hits / reference, so 25 of 100 gives 1 and the reference itself gives 4. The
  // label keeps three keywords at index 0, two at 1 and 2, and one from 3 on.
  const Row rows[] = {{100, 4, 0, "Alpen / Schnee / Lawine"}, {50, 2, 1, "Alpen / Schnee"},
                      {25, 1, 2, "Alpen / Schnee"},            {10, 0.4, 3, "Alpen"},
                      {0, 0, 7, "Alpen"}};
  for (const Row& r : rows) {
    EXPECT_NEAR(HillHeight(r.hits, 100), r.height, 1e-6) << r.hits;
    EXPECT_EQ(HillLabel(QStringLiteral("Alpen / Schnee / Lawine / Bahn"), r.index), QString::fromUtf8(r.label));
  }
  EXPECT_EQ(HillHeight(5, 0), 0) << "no reference: no height, never a division by zero";

  CCluster3DState state;
  // The third cluster has no slices. It is left out of the hills but still takes up index 2, so
  // the cluster with 25 hits is hill 2 while its label is cut as for index 3.
  state.Build(HillSource({HillCluster(100), HillCluster(50), HillCluster(7, "ohne Zeit", false), HillCluster(25)}));
  ASSERT_EQ(state.m_hills.size(), 3u) << "a cluster without slices gets no hill";
  // Descriptions, periods and hit counts run parallel to the hills, so the skipped cluster must be
  // missing from each of them. An entry left behind would give the following hills the texts of
  // their neighbours.
  EXPECT_EQ(state.m_descriptions.size(), 3u);
  EXPECT_EQ(state.m_periods.size(), 3u);
  EXPECT_EQ(state.m_hitCounts, (std::vector<std::int32_t>{100, 50, 25}));
  EXPECT_DOUBLE_EQ(state.m_hills[0].height, 4);
  EXPECT_DOUBLE_EQ(state.m_hills[1].height, 2);
  EXPECT_DOUBLE_EQ(state.m_hills[2].height, 1);
  EXPECT_EQ(state.m_hills[0].label, QStringLiteral("Alpen / Schnee / Lawine"));
  EXPECT_EQ(state.m_hills[2].label, QStringLiteral("Alpen"))
      << "the label rule counts clusters, the fourth cluster keeps one keyword";
  EXPECT_DOUBLE_EQ(state.m_hills[0].radius, 0.8);
}

TEST_F(HillsTest, TheSameResultLaysOutTheSameAndNoTwoHillsShareASpot) {
  // Two states built from one source must agree exactly, so placement may depend on nothing but
  // the result: no clock, no address, no global generator.
  const ClusterWebSource source = HillSource({HillCluster(100), HillCluster(50), HillCluster(25), HillCluster(20), HillCluster(12)});
  CCluster3DState a, b;
  a.Build(source);
  b.Build(source);
  ASSERT_EQ(a.m_hills.size(), 5u);
  EXPECT_EQ(a.m_hills, b.m_hills) << "the generator is seeded from the result";
  // 4 high at index 1 and 2 high at index 2 draw from one seed; they must still end apart.
  for (std::size_t i = 0; i < a.m_hills.size(); ++i)
    for (std::size_t j = i + 1; j < a.m_hills.size(); ++j)
      EXPECT_GT(std::hypot(a.m_hills[i].x - a.m_hills[j].x, a.m_hills[i].z - a.m_hills[j].z), 0.5) << i << " " << j;
  // The ground reaches from -5 to 5 on both axes. A centre held within 4 leaves room for the usual
  // radius of 0.8, whose foot then ends at 4.8 at the farthest.
  for (const C3DHillInfo& h : a.m_hills) {
    EXPECT_LE(std::abs(h.x), 4.0);
    EXPECT_LE(std::abs(h.z), 4.0);
  }
  // Each pair of hills has one edge, so five hills give 5 x 4 / 2 = 10.
  EXPECT_EQ(a.m_edges.size(), 10u) << "the graph is complete";
  // For five hills this is 2 x sqrt(20), about 8.94. The distance shrinks as hills are added.
  EXPECT_NEAR(a.m_idealDistance, 2 * std::sqrt(100.0 / 5), 1e-12);
  EXPECT_DOUBLE_EQ(a.m_maxHeight, 4);
  // The lowest hill has 12 of 100 hits: 4 x 0.12 = 0.48.
  EXPECT_NEAR(a.m_minHeight, 0.48, 1e-6);
}

TEST_F(HillsTest, AddHillRefusesBadSizesAndTheForcesFavourSmallHills) {
  CCluster3DState state;
  // A negative height, a zero radius and a NaN height are each refused, and a refused hill leaves
  // the state as it was. NaN needs its own care because a plain test for "less than zero" is false
  // for it.
  EXPECT_FALSE(state.AddHill(-1, 0.8, {}));
  EXPECT_FALSE(state.AddHill(1, 0, {}));
  EXPECT_FALSE(state.AddHill(std::numeric_limits<double>::quiet_NaN(), 0.8, {}));
  EXPECT_TRUE(state.m_hills.empty());
  ASSERT_TRUE(state.AddHill(4, 0.8, QStringLiteral("gross")));
  ASSERT_TRUE(state.AddHill(2, 0.8, QStringLiteral("klein")));
  // AddHill alone does not prepare these two values for the forces, so the test sets them by hand.
  // The distance passed below equals the ideal one, which leaves the height factor as the only
  // difference between the two pushes.
  state.m_maxHeight = 4;
  state.m_idealDistance = 3;
  EXPECT_DOUBLE_EQ(state.RepulsiveForce(0, 1, 3), 3) << "the highest hill pushes once";
  // The first index is the hill whose height sets the factor. At height 2 of 4 the push is 3 x 1.5
  // = 4.5, while the attraction at the same distance stays at 3.
  EXPECT_DOUBLE_EQ(state.RepulsiveForce(1, 0, 3), 4.5) << "half as high pushes one and a half times";
  // Hills at one spot have no direction to be pushed in, and the result must be a plain 0 rather
  // than an infinity or NaN that would spread into the positions.
  EXPECT_DOUBLE_EQ(state.RepulsiveForce(0, 1, 0), 0);
  EXPECT_DOUBLE_EQ(state.AttractiveForce(0, 1, 3), 3);
  // A layout whose hills were thrown far out ends clamped on the square.
  state.m_vertices[0] = {100, -100, 0, 0};
  // FinishLayout carries the vertex positions over to the hills. The first vertex was set far
  // outside on both axes and with both signs, so both ends of the clamp are reached.
  state.FinishLayout();
  for (const C3DHillInfo& h : state.m_hills) {
    EXPECT_LE(std::abs(h.x), 4.0);
    EXPECT_LE(std::abs(h.z), 4.0);
  }
}

TEST_F(HillsTest, OneHillIsAConeAndOverlappingHillsTakeTheMeanNeverTheSum) {
  C3DTerrainMesh mesh;
  // Sixty cells a side need 61 points a side. Four further vertices follow those of the grid.
  EXPECT_EQ(mesh.Vertices().size(), 61u * 61u + 4u);
  // Each cell is two triangles of three indices, which makes 21600. The remaining 24 indices are
  // eight triangles beyond the cells.
  EXPECT_EQ(mesh.Indices().size(), (3u * 60u * 60u + 12u) * 2u);
  // A COLORREF keeps red in its lowest byte, so 0x91360F is red 0x0F, green 0x36 and blue 0x91.
  // The checks on the foot colour would catch a swap of red and blue.
  const COLORREF base = 0x91360F, peak = 0xFFFFFF;
  mesh.Build({{0, 0, 4, 0.8, QStringLiteral("eins")}}, base, peak);
  const C3DVertex& top = VertexAt(mesh, 30, 30);
  EXPECT_FLOAT_EQ(top.y, 4);
  EXPECT_EQ(top.r, 255) << "the top colour is reached below the summit";
  // One grid step is 1/6: 0.667 from the centre the cone stands at (1 - 0.667/0.8) x 4.
  EXPECT_NEAR(VertexAt(mesh, 34, 30).y, (1 - (4.0 / 6) / 0.8) * 4, 1e-5);
  // Five grid steps are 0.833, just past the radius of 0.8. Without a cut at the radius the cone
  // formula would go below the ground here.
  EXPECT_FLOAT_EQ(VertexAt(mesh, 35, 30).y, 0) << "beyond the radius the ground stays flat";
  const C3DVertex& foot = VertexAt(mesh, 0, 0);
  EXPECT_EQ(foot.r, 0x0F);
  EXPECT_EQ(foot.g, 0x36);
  EXPECT_EQ(foot.b, 0x91);
  EXPECT_FLOAT_EQ(foot.ny, 1);
  // Column 33 lies 0.5 from the summit on the positive x side, halfway down the slope, so a normal
  // pointing outwards has a positive x.
  EXPECT_GT(VertexAt(mesh, 33, 30).nx, 0.1f) << "the slope's normal leans away from the summit";
  EXPECT_GT(VertexAt(mesh, 33, 30).ny, 0) << "normals point up";
  ASSERT_EQ(mesh.Peaks().size(), 1u);
  EXPECT_FLOAT_EQ(mesh.Peaks()[0].y, 4);
  EXPECT_NEAR(mesh.Peaks()[0].x, 0, 1e-5);

  // Two hills 0.5 apart: the point midway is covered by both at equal cones.
  mesh.Build({{-0.25, 0, 4, 0.8, {}}, {0.25, 0, 2, 0.8, {}}}, base, peak);
  // Each cone stands at 0.6875 of its height here, 2.75 and 1.375. Their mean is 2.0625, whereas a
  // sum would give 4.125 and rise above the tallest hill.
  const double each = 1 - 0.25 / 0.8;
  const float mid = VertexAt(mesh, 30, 30).y;
  EXPECT_NEAR(mid, (each * 4 + each * 2) / 2, 1e-5) << "the mean of the two cones";
  // At the first hill's own centre the neighbour's cone still stands at (1 - 0.5 / 0.8) x 2 =
  // 0.75, so the mean there is 2.375 instead of 4. A peak has to be read from the finished
  // terrain, not copied from the hill's height.
  EXPECT_LT(mesh.Peaks()[0].y, 4.f) << "a close neighbour lowers a hill near its summit";
}

// Compares bit by bit, without tolerance: a height of -0.0 against 0.0 counts as a difference in
// the vertices, though it would not with ==. Colours and normals are covered because they are part
// of the vertex.
bool SameMesh(const C3DTerrainMesh& a, const C3DTerrainMesh& b) {
  // The sizes come first because the loops and the memcmp below run by the counts of the first
  // mesh and would read past the end of a smaller second one.
  if (a.Vertices().size() != b.Vertices().size() || a.Peaks().size() != b.Peaks().size()) return false;
  for (unsigned t = 0; t < a.TriangleCount(); ++t)
    if (a.FaceNormalOf(t) != b.FaceNormalOf(t)) return false;
  for (std::size_t i = 0; i < a.Peaks().size(); ++i)
    if (std::memcmp(&a.Peaks()[i], &b.Peaks()[i], sizeof(C3DPeak)) != 0) return false;
  return std::memcmp(a.Vertices().data(), b.Vertices().data(), a.Vertices().size() * sizeof(C3DVertex)) == 0;
}

TEST_F(HillsTest, ARebuildLeavesNothingOfTheHillsBeforeAndEveryNormalFollowsItsFaces) {
  const COLORREF base = 0x91360F, peak = 0xFFFFFF;
  const std::vector<C3DHillInfo> before = {{-3, -3, 4, 1.5, {}}, {3, 2, 2, 0.8, {}}, {0.1, 0.1, 3, 2.2, {}}};
  // These hills lie elsewhere than those before, and the second one reaches over the edge of the
  // ground near a corner. Points the former hills had raised must therefore fall back to zero
  // without a new hill covering them.
  const std::vector<C3DHillInfo> after = {{2.5, -2.5, 1, 0.8, {}}, {-4.9, 4.9, 3, 0.6, {}}};
  // A mesh rebuilt for other hills equals one built for them from fresh.
  C3DTerrainMesh reused, fresh;
  reused.Build(before, base, peak);
  reused.Build(after, base, peak);
  fresh.Build(after, base, peak);
  EXPECT_TRUE(SameMesh(reused, fresh)) << "no height, colour, normal or peak left over";
  C3DTerrainMesh flat;
  // An empty list is a valid input and gives level ground, not an untouched mesh.
  flat.Build({}, base, peak);
  reused.Build({}, base, peak);
  EXPECT_TRUE(SameMesh(reused, flat)) << "no hills, flat ground";
  // This covers the four vertices beyond the grid as well. ASSERT ends the test at the first wrong
  // vertex instead of printing thousands.
  for (const C3DVertex& v : flat.Vertices()) ASSERT_EQ(std::make_tuple(v.y, v.nx, v.ny, v.nz), std::make_tuple(0.f, 0.f, 1.f, 0.f));

  // On grids of any width (rows not in fours) every grid vertex's normal is
  // the normalised sum of the normals of the faces the index list gives it,
  // and each face's normal is its edges' cross product.
  for (unsigned n : {7u, 13u, 60u}) {
    C3DTerrainMesh mesh(n);
    mesh.Build(before, base, peak);
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    // Sized for every vertex, including the four beyond the grid, because the index list refers to
    // those too. Doubles keep the reference sum more exact than the floats it is compared with.
    std::vector<std::array<double, 3>> sums(v.size(), {0, 0, 0});
    for (unsigned t = 0; t < mesh.TriangleCount(); ++t) {
      const C3DVertex &a = v[idx[3 * t]], &b = v[idx[3 * t + 1]], &c = v[idx[3 * t + 2]];
      const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
      // This is w x u, not u x w. With the order in which the index list gives the corners, this
      // product points up; swapping the factors, or two corners of a triangle, would turn each
      // normal over.
      std::array<double, 3> cross = {wy * uz - wz * uy, wz * ux - wx * uz, wx * uy - wy * ux};
      const double len = std::hypot(cross[0], cross[1], cross[2]);
      const std::array<float, 3> face = mesh.FaceNormalOf(t);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(face[k], cross[k] / len, 1e-5) << n << " face " << t;
      // The face normals have unit length, so each face at a vertex weighs the same whatever its
      // area. Adding the raw cross products instead would favour large, steep faces and give other
      // normals.
      for (int corner = 0; corner < 3; ++corner)
        for (int k = 0; k < 3; ++k) sums[idx[3 * t + corner]][k] += face[k];
    }
    // The grid's (n + 1) x (n + 1) vertices come first in the vector, so this bound leaves out
    // just the four extra ones. Their triangles have still been added to the sums of the corners
    // they use.
    for (unsigned i = 0; i < (n + 1) * (n + 1); ++i) {
      const double len = std::hypot(sums[i][0], sums[i][1], sums[i][2]);
      EXPECT_NEAR(v[i].nx, sums[i][0] / len, 1e-5) << n << " vertex " << i;
      EXPECT_NEAR(v[i].ny, sums[i][1] / len, 1e-5) << n << " vertex " << i;
      EXPECT_NEAR(v[i].nz, sums[i][2] / len, 1e-5) << n << " vertex " << i;
    }
  }
}

// The mesh's bytes (vertices, every face normal, peaks) as one FNV-1a hash.
std::uint64_t MeshHash(const C3DTerrainMesh& mesh) {
  std::uint64_t h = 14695981039346656037ull;
  // The hash runs on through all calls, so the order of vertices, face normals and peaks is part
  // of the result. The product wraps at 64 bits, which unsigned arithmetic defines.
  auto add = [&h](const void* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
  };
  // The raw structs are hashed. Adding, reordering or resizing a field of C3DVertex therefore
  // changes each expected hash, even when the terrain itself is the same.
  add(mesh.Vertices().data(), mesh.Vertices().size() * sizeof(C3DVertex));
  for (unsigned t = 0; t < mesh.TriangleCount(); ++t) {
    const std::array<float, 3> face = mesh.FaceNormalOf(t);
    add(face.data(), sizeof(face));
  }
  add(mesh.Peaks().data(), mesh.Peaks().size() * sizeof(C3DPeak));
  return h;
}

// Hills thrown over the square and a little beyond by a fixed generator:
// radii 0.3 to 2.3, heights 0 to 4, some of them at one spot.
std::vector<C3DHillInfo> ThrownHills(unsigned seed, int count) {
  std::mt19937 random(seed);
  // Dividing the 32-bit output by 2^32 gives values from 0 up to but not including 1. The sequence
  // of mt19937 is fixed by the standard, whereas std::uniform_real_distribution may give other
  // numbers with another library and so other hashes.
  auto unit = [&random] { return static_cast<double>(random()) / 4294967296.0; };
  std::vector<C3DHillInfo> hills;
  for (int i = 0; i < count; ++i) {
    // Items 6, 13, 20 and so on repeat the first hill and draw no random numbers. With 30 hills
    // that makes five at one spot. The first repeat comes after six hills, so front() exists.
    if (i % 7 == 6) {
      hills.push_back(hills.front());
      continue;
    }
    // Values in braces are evaluated from left to right, which fixes the draws as x, z, height,
    // radius. As arguments of an ordinary function call their order would be open, and the layouts
    // could differ between compilers.
    hills.push_back({unit() * 12 - 6, unit() * 12 - 6, unit() * 4, 0.3 + unit() * 2, {}});
  }
  return hills;
}

// The terrain's exact bytes for layouts of each kind: what a faster rebuild
// must give unchanged, to the bit. The hashes were taken from the rebuild
// before its last speed work.
TEST_F(HillsTest, TheTerrainOfKnownLayoutsKeepsItsBytes) {
  ClusterWebSource forty;
  forty.hits = 4000;
  // Hits fall by 9 from 400 to 49, so the heights run from 4 down to 0.49.
  for (int i = 0; i < 40; ++i)
    forty.clusters.push_back({static_cast<LONG>(400 - i * 9), QStringLiteral("Thema %1 / Ort").arg(i), 700, true, {}});
  CCluster3DState placed;
  // The first case takes its hills from here, so its hash depends on the placement too: a change
  // to the seeding or the forces moves it although the terrain code is untouched.
  placed.Build(forty);
  struct Case {
    const char* name;
    unsigned grid;
    std::vector<C3DHillInfo> hills;
    COLORREF base, peak;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"forty placed hills", 60, placed.m_hills, 0x91360F, 0xFFFFFF, 0x1ecdd0e36759c332ull},
      {"no hills", 60, {}, 0x91360F, 0xFFFFFF, 0x5ebdc67ffc893f3dull},
      {"one hill on a corner", 60, {{-5, 5, 3, 1.2, {}}}, 0x91360F, 0xFFFFFF, 0xac09995470019566ull},
      {"thrown, dark peaks", 60, ThrownHills(7, 30), 0x203040, 0x000000, 0xde3192ed126084f9ull},
      {"thrown, narrow grid", 13, ThrownHills(11, 12), 0x91360F, 0x80FF40, 0x74eaf6b7c48696ffull},
      {"thrown, odd grid", 61, ThrownHills(3, 45), 0x0000FF, 0xFFFFFF, 0xe38d3d08d0cc0a1eull},
  };
  for (const Case& c : cases) {
    C3DTerrainMesh fresh(c.grid);
    fresh.Build(c.hills, c.base, c.peak);
    // The message repeats the computed hash in hexadecimal, the notation of the table.
    EXPECT_EQ(MeshHash(fresh), c.hash) << c.name << std::hex << " 0x" << MeshHash(fresh);
  }
  // A mesh rebuilt through the cases, the colours changing between them,
  // ends as a fresh one of its last.
  C3DTerrainMesh reused;
  // The reused mesh has the default grid of 60 and keeps it, so the cases for other grids are left
  // out.
  for (const Case& c : cases)
    if (c.grid == 60) reused.Build(c.hills, c.base, c.peak);
  // This index must stay on the last case with a grid of 60. The loop has just built that case, so
  // the next Build also repeats the same hills and colours on one mesh.
  const Case& dark = cases[3];
  reused.Build(dark.hills, dark.base, dark.peak);
  C3DTerrainMesh fresh;
  fresh.Build(dark.hills, dark.base, dark.peak);
  EXPECT_EQ(MeshHash(reused), dark.hash);
  EXPECT_TRUE(SameMesh(reused, fresh));
}

// Hills wider than the whole ground (a stored layout may hold any radius):
// the second meets every point the first covered already.
TEST_F(HillsTest, HillsCoveringTheWholeGroundTwiceStayInsideTheMesh) {
  C3DTerrainMesh mesh(13);
  // With a radius of 100 both cones cover every point of the ground. At the origin they stand at 2
  // and about 2.96, so the mean there is about 2.48.
  mesh.Build({{0, 0, 2, 100, {}}, {1, -1, 3, 100, {}}}, 0x91360F, 0xFFFFFF);
  C3DTerrainMesh again(13);
  again.Build({{0, 0, 2, 100, {}}, {1, -1, 3, 100, {}}}, 0x91360F, 0xFFFFFF);
  // Two separate meshes must agree to the bit, which they would not if a point's value came from
  // memory left unset or written out of bounds.
  EXPECT_TRUE(SameMesh(mesh, again));
  mesh.Build({}, 0x91360F, 0xFFFFFF); // and a flat rebuild resets every point
  C3DTerrainMesh flat(13);
  flat.Build({}, 0x91360F, 0xFFFFFF);
  EXPECT_TRUE(SameMesh(mesh, flat));
}

TEST_F(HillsTest, TheOriginProjectsToTheMiddleAndHigherPointsRise) {
  const QSize viewport(400, 300);
  for (const hills3d::CameraPose pose : {hills3d::CameraPose{-0.61f, -2.09f, 23}, hills3d::CameraPose{-1.5f, 0.3f, 10},
                                         hills3d::CameraPose{0.0f, 3.0f, 40}}) {
    // The matrix on the right acts first: world to camera, then camera to clip space. The view
    // looks at the origin, so the origin lands in the middle of 400 x 300 from any pose.
    const QMatrix4x4 m = hills3d::ProjectionMatrix() * hills3d::ViewMatrix(pose);
    const QVector3D centre = hills3d::ProjectToScreen({0, 0, 0}, m, viewport);
    EXPECT_NEAR(centre.x(), 200, 1e-3);
    EXPECT_NEAR(centre.y(), 150, 1e-3);
    // The depth is the normalised one, and a value between -1 and 1 means the point lies between
    // the near and far planes.
    EXPECT_GT(centre.z(), -1);
    EXPECT_LT(centre.z(), 1);
    // Screen y grows downwards, so a point above the ground has a smaller y than the middle.
    EXPECT_LT(hills3d::ProjectToScreen({0, 2, 0}, m, viewport).y(), 150) << pose.pitch;
  }
  // The eye of the start camera, and the depth axis mirrored: at yaw 0 the
  // eye stands on the near side (negative z) and a point at positive x shows on the right.
  const hills3d::CameraPose front{-0.5f, 0.f, 20};
  EXPECT_LT(hills3d::EyeOf(front).z(), 0);
  const QMatrix4x4 m = hills3d::ProjectionMatrix() * hills3d::ViewMatrix(front);
  EXPECT_GT(hills3d::ProjectToScreen({3, 0, 0}, m, viewport).x(), 200);
  EXPECT_LT(hills3d::ProjectToScreen({0, 0, 3}, m, viewport).z(), hills3d::ProjectToScreen({0, 0, -3}, m, viewport).z() + 1)
      << "farther points are deeper";
  EXPECT_GT(hills3d::ProjectToScreen({0, 0, 3}, m, viewport).z(), hills3d::ProjectToScreen({0, 0, -3}, m, viewport).z());
}

TEST_F(HillsTest, OverlappingLabelsMoveUpUntilClearButNeverAboveTheView) {
  const QSize text(40, 12);
  const QSize view(640, 480);
  // Two peaks at one spot: the second box moves up until, grown by 2, it clears the first.
  auto two = hills3d::PlaceLabels({{100, 200, 0.5f}, {100, 200, 0.4f}}, {text, text}, view);
  ASSERT_EQ(two.size(), 2u);
  // The text of 40 x 12 gets a margin of 2 on each side, which makes a box of 44 x 16. Its bottom
  // lies 6 above the peak: 200 - 6 = 194, and 194 - 16 = 178.
  EXPECT_EQ(two[0].box, (zui::Rect{100, 178, 144, 194}));
  EXPECT_EQ(two[0].text, (zui::Rect{102, 180, 142, 192}));
  EXPECT_EQ(two[0].anchor, (zui::Point{100, 200}));
  // After 17 steps the second box would end at 177 and, grown by 2, still reach past 178. The 18th
  // step brings it to 176, which just clears the first box.
  EXPECT_EQ(two[1].box.top, 178 - 18);
  EXPECT_EQ(two[1].box.bottom + 2, two[0].box.top);
  EXPECT_EQ(two[1].text.top - two[1].box.top, 2) << "the text moves with its box";
  // Apart from each other nothing moves.
  auto apart = hills3d::PlaceLabels({{100, 200, 0}, {300, 200, 0}}, {text, text}, view);
  EXPECT_EQ(apart[1].box.top, 178);
  // Near the top of the view the box stops at the edge, overlapping.
  auto top = hills3d::PlaceLabels({{100, 30, 0}, {100, 30, 0}}, {text, text}, view);
  // The box starts at 8 and would need 18 steps to clear, but only 8 are left before the edge.
  // Staying in view wins over not overlapping.
  EXPECT_EQ(top[1].box.top, 0);
  // Far down, the shift ends after 1000 steps.
  auto deep = hills3d::PlaceLabels({{0, 5000, 0}, {10, 5000, 0}}, {QSize(40, 3000), QSize(40, 3000)}, view);
  // The boxes are 3004 high, so clearing would take 3006 steps. The first top is at 1990, which
  // leaves the second at 990, so it is the step limit and not the top edge that ends the shift.
  EXPECT_EQ(deep[0].box.top - deep[1].box.top, hills3d::kMaxLabelShift);
  // Farthest first in the drawing order.
  EXPECT_EQ(hills3d::DrawOrder(two), (std::vector<int>{0, 1}));
  // A greater z is farther away. Drawing from far to near lets the closer label cover the other
  // one where they overlap.
  auto swapped = hills3d::PlaceLabels({{100, 200, 0.1f}, {300, 200, 0.9f}}, {text, text}, view);
  EXPECT_EQ(hills3d::DrawOrder(swapped), (std::vector<int>{1, 0}));
}

// A frame reuses the boxes of the one before only while nothing they depend
// on changed: any change gives what a fresh placement would.
TEST_F(HillsTest, TheKeptLabelLayoutFollowsEveryChangeOfPeaksTextsFontAndView) {
  QFont small = QFont();
  small.setPixelSize(11);
  QFont big = small;
  big.setPixelSize(19);
  const std::vector<QString> texts = {QStringLiteral("Alpen / Schnee"), QStringLiteral("Bahn")};
  // The peaks lie a few pixels apart, so the second box is pushed by the first and a change to
  // either one can move it.
  const std::vector<QVector3D> peaks = {{100, 200, 0.5f}, {104, 203, 0.4f}};
  struct Frame {
    const char* what;
    QFont font;
    std::vector<QString> texts;
    std::vector<QVector3D> peaks;
    QSize view;
  };
  const Frame frames[] = {
      {"first", small, texts, peaks, {640, 480}},
      {"the same again", small, texts, peaks, {640, 480}},
      {"a peak moved", small, texts, {{100, 200, 0.5f}, {104, 150, 0.4f}}, {640, 480}},
      {"a longer text", small, {texts[0], QStringLiteral("Bahn / Streik / Lokführer")}, peaks, {640, 480}},
      {"a bigger font", big, texts, peaks, {640, 480}},
      {"a narrower view", big, texts, {{630, 200, 0.5f}, {634, 203, 0.4f}}, {300, 480}},
      {"one hill fewer", big, {texts[0]}, {peaks[0]}, {640, 480}},
  };
  // One layout lives through all frames, and their order matters: each frame is compared after the
  // one before it has filled the kept boxes. The second frame repeats the first, and the last one
  // must shrink the list from two labels to one.
  CHillsLabelLayout layout;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.what);
    const QFontMetrics metrics(f.font);
    std::vector<QSize> sizes;
    for (const QString& t : f.texts) sizes.emplace_back(metrics.horizontalAdvance(t), metrics.height());
    const auto fresh = hills3d::PlaceLabels(f.peaks, sizes, f.view);
    const auto& kept = layout.Layout(f.font, f.texts, f.peaks, f.view);
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      EXPECT_EQ(kept[i].box, fresh[i].box) << i;
      EXPECT_EQ(kept[i].text, fresh[i].text) << i;
      // The prepared texts must follow along with the boxes; a stale one would draw the former
      // words in a box measured for the new ones.
      EXPECT_EQ(layout.Text(i).text(), f.texts[i]);
      EXPECT_EQ(layout.Text(i).textFormat(), Qt::PlainText) << "a label is never read as markup";
    }
  }
}

TEST_F(HillsTest, ALabelOfAPeakInSightIsShiftedInsideEveryEdge) {
  const QSize view(640, 480), text(40, 12);
  struct Row {
    QVector3D peak;
    zui::Rect box;
  };
  // Unshifted a box is [x, y - 22, x + 44, y - 6].
  for (const Row& r : {Row{{300, 200, 0}, {300, 178, 344, 194}},  // inside: stays
                       Row{{630, 200, 0}, {596, 178, 640, 194}},  // right edge: moves left
                       Row{{0, 200, 0}, {0, 178, 44, 194}},       // left edge: already in
                       Row{{300, 10, 0}, {300, 0, 344, 16}},      // top edge: moves down
                       Row{{300, 479, 0}, {300, 457, 344, 473}},  // bottom edge: above its peak
                       Row{{639, 5, 0}, {596, 0, 640, 16}},       // a corner: both
                       Row{{700, 200, 0}, {700, 178, 744, 194}},  // peak out of sight: stays beside it
                       Row{{300, -30, 0}, {300, -52, 344, -36}}}) {
    // Each peak is placed alone, so any shift comes from the edges. A peak at x 630 would have its
    // box end at 674 and moves left by 34 to 596.
    const auto placed = hills3d::PlaceLabels({r.peak}, {text}, view);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].box, r.box) << r.peak.x() << "," << r.peak.y();
    EXPECT_EQ(placed[0].text.left - placed[0].box.left, 2) << "the text moves with its box";
    EXPECT_EQ(placed[0].text.top - placed[0].box.top, 2);
    EXPECT_EQ(placed[0].anchor, (zui::Point{static_cast<int>(r.peak.x()), static_cast<int>(r.peak.y())}))
        << "the leader line still starts at the peak";
  }
  // A label wider than the view keeps its start in sight.
  EXPECT_EQ(hills3d::PlaceLabels({{600, 200, 0}}, {QSize(700, 12)}, view)[0].box.left, 0);
  // Two labels at the right edge: both inside, the second above the first.
  const auto two = hills3d::PlaceLabels({{620, 200, 0}, {625, 200, 0}}, {text, text}, view);
  for (const C3DLabelBox& l : two) EXPECT_LE(l.box.right, 640);
  // Both boxes are first pulled in to 596 to 640 and so share one column, which makes the second
  // one climb. Testing for overlap before the pull would compare boxes at places where they are
  // not drawn.
  EXPECT_EQ(two[1].box.bottom + 2, two[0].box.top);
}

TEST_F(HillsTest, LabelHitTest) {
  std::vector<C3DLabelBox> labels(3);
  labels[0].box = {10, 10, 50, 30};
  // The box covers all the points tested below, yet no row expects 1: a left of -1 takes the label
  // out of the search without ending it.
  labels[1].box = {-1, 0, 400, 400}; // skipped
  labels[2].box = {40, 20, 90, 40};
  struct Row {
    zui::Point p;
    int hit;
  };
  // Right and bottom are exclusive, so x 50 is outside label 0 and falls to label 2. Where the two
  // overlap, as at 45,25, the lower index wins.
  for (const Row& r : {Row{{10, 10}, 0}, Row{{49, 29}, 0}, Row{{50, 29}, 2}, Row{{45, 25}, 0}, Row{{89, 39}, 2},
                       Row{{90, 39}, -1}, Row{{5, 5}, -1}})
    EXPECT_EQ(hills3d::HitTestLabel(labels, r.p), r.hit) << r.p.x << "," << r.p.y;
  // An empty box differs from the -1 mark: it stops the search. Label 2 does cover 45,25 but comes
  // after it and is not reached.
  labels[0].box = {};
  EXPECT_EQ(hills3d::HitTestLabel(labels, {45, 25}), -1) << "a box not yet placed ends the search";
  EXPECT_EQ(hills3d::HitTestLabel({}, {45, 25}), -1);
}

TEST_F(HillsTest, TheCameraStaysInItsRangeWhateverTheInput) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Row {
    hills3d::CameraPose in;
    float pitch, distance;
  };
  // NaN fails every comparison, so a clamp made of two plain tests could let it through. Here it
  // must end at the lower bound for pitch and distance. Yaw has no range and only has to come out
  // finite.
  const Row rows[] = {{{-0.6f, 1, 23}, -0.6f, 23},       {{-5, 1, 100}, hills3d::kMinPitch, 40},
                      {{5, 1, -3}, hills3d::kMaxPitch, 10}, {{nan, nan, nan}, hills3d::kMinPitch, 10},
                      {{-inf, inf, inf}, hills3d::kMinPitch, 40}};
  for (const Row& r : rows) {
    const hills3d::CameraPose out = hills3d::Clamped(r.in);
    EXPECT_FLOAT_EQ(out.pitch, r.pitch);
    EXPECT_FLOAT_EQ(out.distance, r.distance);
    EXPECT_TRUE(std::isfinite(out.yaw));
  }
  hills3d::CameraPose pose{-0.6f, 0, 23};
  // The pose is carried from one turn to the next, so the huge drags go from one limit towards the
  // other and the small ones start at a limit.
  for (int dy : {100000, -100000, 7, -3}) {
    pose = hills3d::Turned(pose, 3, dy);
    EXPECT_GE(pose.pitch, hills3d::kMinPitch);
    EXPECT_LE(pose.pitch, hills3d::kMaxPitch);
  }
  EXPECT_NEAR(hills3d::Turned({-0.6f, 0, 23}, 5, 0).yaw, -3.14159265f / 180, 1e-6) << "a fifth of a degree a pixel";
}

TEST_F(HillsTest, AWheelNotchIsOneImpulseAndAHeldKeyTurnsSmoothly) {
  hills3d::CCameraMotion motion;
  hills3d::CameraPose pose{-0.6f, 0, 23};
  // The wheel key is set once and not released here. Step has to clear it itself, as the check
  // after the loop shows; otherwise one notch would zoom on to the limit.
  motion.SetKey(hills3d::kWheelIn, true);
  // Step returns true while the camera still moves. The cap of 1000 frames turns a motion that
  // does not come to rest into a failed check instead of an endless loop.
  int frames = 0;
  while (motion.Step(pose, 1.f / 30) && frames < 1000) ++frames;
  EXPECT_GT(frames, 30);
  EXPECT_LT(frames, 60) << "the impulse dies away within about 45 frames";
  EXPECT_LT(pose.distance, 23) << "the wheel forward zooms in";
  // The comparison with zero is exact: a tiny leftover speed would keep Step returning true and
  // the camera moving.
  EXPECT_EQ(motion.ZoomSpeed(), 0) << "once still, the speeds rest at zero";
  EXPECT_FALSE(motion.Key(hills3d::kWheelIn));

  motion.SetKey(hills3d::kTurnRight, true);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(motion.Step(pose, 1.f / 30));
  EXPECT_NEAR(motion.YawSpeed(), 1, 1e-3) << "at most a radian a second";
  motion.SetKey(hills3d::kZoomOut, true);
  // A thousand steps are about 33 seconds, ample for the range of 10 to 40, so the held key pushes
  // against the limit for a long time without passing it.
  for (int i = 0; i < 1000; ++i) motion.Step(pose, 1.f / 30);
  EXPECT_FLOAT_EQ(pose.distance, hills3d::kMaxDistance);
  motion.ClearKeys();
  for (int i = 0; i < 100; ++i) motion.Step(pose, 1.f / 30);
  EXPECT_FALSE(motion.Step(pose, 1.f / 30));

  hills3d::CFrameTimer timer;
  timer.Start(0);
  EXPECT_FLOAT_EQ(timer.FramesPerSecond(), 30);
  // No time has passed since Start, so a rate computed as one over the elapsed time would divide
  // by zero.
  timer.Tick(0);
  EXPECT_FLOAT_EQ(timer.FramesPerSecond(), 30) << "an unchanged clock changes nothing";
  timer.Tick(10'000'000); // 100 frames a second for this one
  // The new rate counts a quarter and the former one three quarters: 25 + 22.5 = 47.5. The clock
  // is in nanoseconds.
  EXPECT_FLOAT_EQ(timer.FramesPerSecond(), 0.25f * 100 + 0.75f * 30);
  // A gap of a minute, such as a suspended window, is a rate of 1/60 for this tick. The result
  // must still be at least 1, which keeps the time per frame derived from it at a second or less.
  timer.Tick(10'000'000 + 60'000'000'000LL);
  EXPECT_GE(timer.FramesPerSecond(), 1);
}

TEST_F(HillsTest, TwoPixelsStayAClickThreeTurnTheCamera) {
  struct Row {
    QPoint to;
    bool turns;
  };
  // Both signs and both axes are covered. The offset 2,2 stays a click although its diagonal is
  // about 2.8 pixels.
  for (const Row& r : {Row{{2, 2}, false}, Row{{-2, 0}, false}, Row{{0, -2}, false}, Row{{3, 0}, true},
                       Row{{0, -3}, true}, Row{{3, 3}, true}})
    EXPECT_EQ(hills3d::DragTurnsCamera({100, 100}, QPoint(100, 100) + r.to), r.turns) << r.to.x() << "," << r.to.y();
}

TEST_F(HillsTest, TipsUseOneOrManyHitsAndStopAtBadIndices) {
  CCluster3DState state;
  state.Build(HillSource({HillCluster(2, "Alpen / Schnee"), HillCluster(1, "Bahn")}));
  EXPECT_EQ(state.TipText(0), QStringLiteral("Alpen / Schnee\n2 articles\n01.02.2026, 10:00 - 03.02.2026, 18:30"));
  EXPECT_EQ(state.TipText(1), QStringLiteral("Bahn\n1 article\n01.02.2026, 10:00 - 03.02.2026, 18:30"));
  EXPECT_EQ(state.TipText(-1), QString());
  EXPECT_EQ(state.TipText(2), QString());
  // Index 0 still exists in each vector, so a check of the index alone would pass. TipText also
  // has to compare the lengths, since unequal ones mean the entries may no longer belong together.
  state.m_cohesions.pop_back();
  EXPECT_EQ(state.TipText(0), QString()) << "vectors out of step give no tip";
  zui::setLanguage(zui::Language::German);
  CCluster3DState german;
  // Handed on as a printf format, this description would read arguments that do not exist. It has
  // to come out unchanged.
  german.Build(HillSource({HillCluster(1, "%s %d")}));
  EXPECT_EQ(german.TipText(0), QStringLiteral("%s %d\n1 Meldung\n01.02.2026, 10:00 - 03.02.2026, 18:30"))
      << "a description is never read as a format";
}

TEST_F(HillsTest, TheArchiveKeepsHillsAndCameraAndTakesNothingOfAShortOne) {
  CCluster3DState state;
  state.Build(HillSource({HillCluster(100, "Zürich / See"), HillCluster(40), HillCluster(30)}));
  state.m_pitch = -1.0f;
  state.m_yaw = 0.5f;
  state.m_distance = 31;
  state.m_crBase = 0x123456;
  CArchive out;
  // An archive made without bytes is written to, one made from a buffer is read from; the same
  // Serialize does both, so the order of the fields must match in the two directions.
  state.Serialize(out);
  CCluster3DState loaded;
  CArchive in(out.buffer());
  loaded.Serialize(in);
  // Being at the end shows that reading consumed as many bytes as writing produced. A field
  // missing on one side would leave a rest or run short.
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(loaded.m_hills, state.m_hills);
  EXPECT_EQ(loaded.m_descriptions, state.m_descriptions);
  EXPECT_EQ(loaded.m_periods, state.m_periods);
  EXPECT_EQ(loaded.m_hitCounts, state.m_hitCounts);
  EXPECT_EQ(loaded.m_cohesions, state.m_cohesions);
  EXPECT_EQ(loaded.m_vertices, state.m_vertices);
  EXPECT_FLOAT_EQ(loaded.m_pitch, -1.0f);
  EXPECT_FLOAT_EQ(loaded.m_yaw, 0.5f);
  EXPECT_FLOAT_EQ(loaded.m_distance, 31);
  EXPECT_EQ(loaded.m_crBase, 0x123456u);
  CArchive again;
  loaded.Serialize(again);
  EXPECT_EQ(again.buffer(), out.buffer()) << "byte for byte";

  // The cuts fall before the first byte, early on, in the middle and just before the last byte.
  // The last is the hardest: nearly everything has been read by the time the failure shows.
  for (std::size_t cut : {std::size_t{0}, std::size_t{30}, out.buffer().size() / 2, out.buffer().size() - 1}) {
    std::vector<std::uint8_t> shortBytes(out.buffer().begin(), out.buffer().begin() + static_cast<long>(cut));
    CArchive shortIn(shortBytes);
    CCluster3DState kept = loaded;
    EXPECT_THROW(kept.Serialize(shortIn), CArchiveException) << cut;
    // The hills must outlast the exception, so Serialize may replace them only once the whole
    // archive has been read.
    EXPECT_EQ(kept.m_hills.size(), 3u) << "nothing of a short archive is taken";
  }
}

} // namespace
