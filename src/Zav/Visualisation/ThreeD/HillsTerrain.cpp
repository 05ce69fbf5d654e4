#include "Visualisation/ThreeD/HillsTerrain.h"

#include <algorithm>
#include <cmath>

namespace {

inline std::array<float, 3> Normalised(std::array<float, 3> v) {
  const float len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (len2 == 0) return {0, 1, 0};
  const float inv = 1.f / std::sqrt(len2);
  return {v[0] * inv, v[1] * inv, v[2] * inv};
}

// Upward for a grid triangle seen from above.
std::array<float, 3> FaceNormal(const C3DVertex& a, const C3DVertex& b, const C3DVertex& c) {
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return Normalised({vy * uz - vz * uy, vz * ux - vx * uz, vx * uy - vy * ux});
}

// base + (peak - base) x factor, clamped to a channel and rounded.
inline std::uint8_t Channel(int base, int peak, double factor) {
  const double v = std::clamp(base + (peak - base) * factor, 0.0, 255.0);
  return static_cast<std::uint8_t>(v + 0.5);
}

} // namespace

C3DTerrainMesh::C3DTerrainMesh(unsigned gridSize, float width, float depth)
    : m_n(gridSize), m_width(width), m_depth(depth) {
  const unsigned n = m_n;
  const auto vertexCount = static_cast<std::uint16_t>((n + 1) * (n + 1) + 4);
  m_indices.reserve((3 * n * n + 12) * 2);
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < n; ++j) {
      const auto f = static_cast<std::uint16_t>(j + (n + 1) * i);
      const auto n1 = static_cast<std::uint16_t>(n + 1);
      m_indices.insert(m_indices.end(), {f, static_cast<std::uint16_t>(f + 1), static_cast<std::uint16_t>(f + n1),
                                         static_cast<std::uint16_t>(f + n1), static_cast<std::uint16_t>(f + 1),
                                         static_cast<std::uint16_t>(f + n1 + 1)});
    }
  // The skirt: the grid's corners joined to the four border vertices.
  const std::uint16_t b0 = vertexCount - 4, b1 = vertexCount - 3, b2 = vertexCount - 2, b3 = vertexCount - 1;
  const auto c00 = std::uint16_t{0}, c0n = static_cast<std::uint16_t>(n);
  const auto cn0 = static_cast<std::uint16_t>(n * (n + 1));
  const auto cnn = static_cast<std::uint16_t>((n + 1) * (n + 1) - 1);
  m_indices.insert(m_indices.end(), {b0, c00, b1, b1, c00, cn0, b0, b2, c00, b2, c0n, c00,
                                     b1, cn0, b3, b3, cn0, cnn, b3, cnn, b2, b2, cnn, c0n});
  m_faceNormals.resize(2 * n * n);
  m_vertices.resize(vertexCount);
}

void C3DTerrainMesh::Build(const std::vector<C3DHillInfo>& hills, COLORREF base, COLORREF peak) {
  const unsigned n = m_n;
  const std::size_t gridPoints = static_cast<std::size_t>(n + 1) * (n + 1);
  const double cellX = static_cast<double>(m_width) / n, cellZ = static_cast<double>(m_depth) / n;
  const auto baseR = static_cast<std::uint8_t>(GetRValue(base)), baseG = static_cast<std::uint8_t>(GetGValue(base)),
             baseB = static_cast<std::uint8_t>(GetBValue(base));
  // Flat ground first; only the points a hill covers are worked out below.
  for (unsigned r = 0; r <= n; ++r)
    for (unsigned c = 0; c <= n; ++c)
      m_vertices[VertexIndex(c, r)] = C3DVertex{static_cast<float>(-m_width / 2.0 + c * cellX), 0.f,
                                                static_cast<float>(-m_depth / 2.0 + r * cellZ), 0, 1, 0,
                                                baseR, baseG, baseB, 255};
  double hmax = 0;
  for (const C3DHillInfo& h : hills) hmax = std::max(hmax, h.height);
  m_sum.assign(gridPoints, 0.0);
  m_count.assign(gridPoints, 0);
  m_owner.assign(gridPoints, -1);
  m_nearest.assign(gridPoints, 0.0);
  auto firstCell = [](double from, double cell, unsigned last) {
    return static_cast<unsigned>(std::clamp(std::ceil(from / cell), 0.0, static_cast<double>(last)));
  };
  for (std::size_t k = 0; k < hills.size(); ++k) {
    const C3DHillInfo& h = hills[k];
    // The grid points within the hill's square: the others are beyond its radius.
    const unsigned c0 = firstCell(h.x - h.radius + m_width / 2.0, cellX, n);
    const unsigned c1 = std::min(n, static_cast<unsigned>(std::max(0.0, std::floor((h.x + h.radius + m_width / 2.0) / cellX))));
    const unsigned r0 = firstCell(h.z - h.radius + m_depth / 2.0, cellZ, n);
    const unsigned r1 = std::min(n, static_cast<unsigned>(std::max(0.0, std::floor((h.z + h.radius + m_depth / 2.0) / cellZ))));
    for (unsigned r = r0; r <= r1; ++r)
      for (unsigned c = c0; c <= c1; ++c) {
        const double dx = -m_width / 2.0 + c * cellX - h.x, dz = -m_depth / 2.0 + r * cellZ - h.z;
        const double d2 = dx * dx + dz * dz;
        if (d2 > h.radius * h.radius) continue;
        const double d = std::sqrt(d2);
        const std::size_t i = VertexIndex(c, r);
        m_sum[i] += (1 - d / h.radius) * h.height;
        ++m_count[i];
        if (m_owner[i] < 0 || d < m_nearest[i]) {
          m_owner[i] = static_cast<int>(k);
          m_nearest[i] = d;
        }
      }
  }
  for (std::size_t i = 0; i < gridPoints; ++i) {
    if (m_count[i] == 0) continue;
    // Where hills overlap the surface takes their mean, never their sum.
    C3DVertex& v = m_vertices[i];
    v.y = static_cast<float>(m_sum[i] / m_count[i]);
    const C3DHillInfo& h = hills[static_cast<std::size_t>(m_owner[i])];
    const double factor = hmax > 0 ? (1 - m_nearest[i] / h.radius) * (h.height * 1.5 / hmax) : 0;
    v.r = Channel(GetRValue(base), GetRValue(peak), factor);
    v.g = Channel(GetGValue(base), GetGValue(peak), factor);
    v.b = Channel(GetBValue(base), GetBValue(peak), factor);
  }
  const float bx = m_width / 2 + 0.1f, bz = m_depth / 2 + 0.1f;
  const std::size_t first = m_vertices.size() - 4;
  const float corners[4][2] = {{-bx, -bz}, {-bx, bz}, {bx, -bz}, {bx, bz}};
  for (std::size_t i = 0; i < 4; ++i)
    m_vertices[first + i] = C3DVertex{corners[i][0], 0, corners[i][1], 0, 1, 0, baseR, baseG, baseB, 255};
  // Face normals; a vertex beside a raised face sums the faces it shares,
  // every other one keeps the ground's normal.
  m_touched.assign(gridPoints, 0);
  m_normalSums.assign(gridPoints, {0, 0, 0});
  for (std::size_t t = 0; t < m_faceNormals.size(); ++t) {
    const std::uint16_t* tri = &m_indices[t * 3];
    const C3DVertex &a = m_vertices[tri[0]], &b = m_vertices[tri[1]], &c = m_vertices[tri[2]];
    if (a.y == 0 && b.y == 0 && c.y == 0) {
      m_faceNormals[t] = {0, 1, 0};
      continue;
    }
    m_faceNormals[t] = FaceNormal(a, b, c);
    m_touched[tri[0]] = m_touched[tri[1]] = m_touched[tri[2]] = 1;
  }
  for (std::size_t t = 0; t < m_faceNormals.size(); ++t) {
    const std::uint16_t* tri = &m_indices[t * 3];
    for (int k = 0; k < 3; ++k) {
      if (!m_touched[tri[k]]) continue;
      std::array<float, 3>& sum = m_normalSums[tri[k]];
      for (std::size_t a = 0; a < 3; ++a) sum[a] += m_faceNormals[t][a];
    }
  }
  for (std::size_t i = 0; i < gridPoints; ++i) {
    if (!m_touched[i]) continue;
    const std::array<float, 3> nrm = Normalised(m_normalSums[i]);
    m_vertices[i].nx = nrm[0];
    m_vertices[i].ny = nrm[1];
    m_vertices[i].nz = nrm[2];
  }
  m_peaks.assign(hills.size(), C3DPeak{});
  m_best.assign(hills.size(), 0.f);
  for (std::size_t i = 0; i < gridPoints; ++i) {
    if (m_owner[i] < 0) continue;
    const auto k = static_cast<std::size_t>(m_owner[i]);
    if (m_vertices[i].y > m_best[k]) {
      m_best[k] = m_vertices[i].y;
      m_peaks[k] = {m_vertices[i].x, m_vertices[i].y, m_vertices[i].z};
    }
  }
}
