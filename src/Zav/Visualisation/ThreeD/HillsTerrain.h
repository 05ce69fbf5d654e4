#pragma once
// The hills as one smooth height field: a 60 x 60 grid over the ground
// square whose every point takes the mean of the cones of the hills that
// cover it, coloured from the foot colour up to the top colour towards the
// peaks, with face and vertex normals, four border vertices that skirt the
// grid, and each hill's peak. Pure arithmetic: the GL module only uploads it.
#include "Visualisation/ThreeD/HillsState.h"
#include "Visualisation/ThreeD/HillsVertex.h"

#include <array>
#include <cstdint>
#include <vector>

struct C3DPeak {
  float x = 0, y = 0, z = 0;
};

class C3DTerrainMesh {
 public:
  static constexpr unsigned kGridSize = 60;

  explicit C3DTerrainMesh(unsigned gridSize = kGridSize, float width = 10.f, float depth = 10.f);

  // Heights, colours, normals and peaks from the hills.
  void Build(const std::vector<C3DHillInfo>& hills, COLORREF base, COLORREF peak);

  unsigned GridSize() const { return m_n; }
  unsigned VertexIndex(unsigned column, unsigned row) const { return column + (m_n + 1) * row; }
  const std::vector<C3DVertex>& Vertices() const { return m_vertices; }
  const std::vector<std::uint16_t>& Indices() const { return m_indices; }
  // The normal of grid triangle t (cell t / 2 in row order, its first or second face).
  std::array<float, 3> FaceNormalOf(unsigned triangle) const;
  unsigned TriangleCount() const { return 2 * m_n * m_n; }
  const std::vector<C3DPeak>& Peaks() const { return m_peaks; }
  float Width() const { return m_width; }
  float Depth() const { return m_depth; }

 private:
  void LowerLastHills(COLORREF base);
  void AddCones(const std::vector<C3DHillInfo>& hills);
  void ColourAndLift(const std::vector<C3DHillInfo>& hills, COLORREF base, COLORREF peak);
  void FaceRowNormals(unsigned r);
  void VertexRowNormals(unsigned r);
  // x, y, z (part 0..2) of the first faces or (3..5) of the second faces of a padded row.
  float* FaceRow(unsigned paddedRow, unsigned part);

  // The grid points of a hill's square: beyond it the hill covers nothing.
  struct Reach {
    unsigned c0, c1, r0, r1;
  };
  Reach ReachOf(const C3DHillInfo& hill) const;

  unsigned m_n;
  float m_width, m_depth;
  std::vector<C3DVertex> m_vertices;
  std::vector<std::uint16_t> m_indices;
  // The face normals by rows of cells, with a ring of zero faces around the
  // grid: per padded row the x, y, z of the cells' first faces, then of
  // their second faces, N + 2 each.
  std::vector<float> m_faceNormals;
  // Per padded cell: 1 where its four corners are on the ground (and on the ring).
  std::vector<std::uint8_t> m_flatCells;
  std::vector<C3DPeak> m_peaks;
  // The grid's positions never change: a rebuild lowers and recolours only
  // the points the last hills covered, and the whole grid only when the
  // foot colour changes.
  bool m_coloured = false;
  COLORREF m_base = 0;
  // Scratch of Build, kept so a rebuild allocates nothing. The cones are
  // summed only over the points the hills reach, and each point's sums are
  // cleared again once it is coloured. m_nearestRise is 1 - d / radius of
  // the nearest hill's cone, its place on the colour ramp.
  std::vector<double> m_sum, m_nearest, m_nearestRise;
  std::vector<int> m_count, m_owner;
  std::vector<unsigned> m_covered; // grid points with a cone, in the order first met, kept to the next rebuild
  std::size_t m_coveredCount = 0;
  std::vector<double> m_rampTop;
  std::vector<float> m_best;
  std::vector<unsigned> m_bestPoint;
  // The grid points' heights (zero but where a hill covers them), and the
  // steps between the columns and rows: x[c + 1] - x[c], z[r + 1] - z[r]
  // and z[r] - z[r + 1].
  std::vector<float> m_heights, m_stepX, m_stepZ, m_backZ;
  // The grid points' x and z as the cones measure them.
  std::vector<double> m_gridX, m_gridZ;
  // One run of a row within a hill's radius: distances, 1 - d / radius and cone heights.
  std::vector<double> m_runDistance, m_runRise, m_runCone;
};
