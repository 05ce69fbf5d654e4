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
  const std::vector<std::array<float, 3>>& FaceNormals() const { return m_faceNormals; }
  const std::vector<C3DPeak>& Peaks() const { return m_peaks; }
  float Width() const { return m_width; }
  float Depth() const { return m_depth; }

 private:
  unsigned m_n;
  float m_width, m_depth;
  std::vector<C3DVertex> m_vertices;
  std::vector<std::uint16_t> m_indices;
  std::vector<std::array<float, 3>> m_faceNormals;
  std::vector<C3DPeak> m_peaks;
  // Scratch of Build, kept so a rebuild allocates nothing.
  std::vector<double> m_sum, m_nearest;
  std::vector<int> m_count, m_owner;
  std::vector<std::uint8_t> m_touched;
  std::vector<std::array<float, 3>> m_normalSums;
  std::vector<float> m_best;
};
