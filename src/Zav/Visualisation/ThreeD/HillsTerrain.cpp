#include "Visualisation/ThreeD/HillsTerrain.h"

#include <algorithm>
#include <cmath>

namespace {

std::array<float, 3> Normalised(std::array<float, 3> v) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (len == 0) return {0, 1, 0};
  return {v[0] / len, v[1] / len, v[2] / len};
}

// Upward for a grid triangle seen from above.
std::array<float, 3> FaceNormal(const C3DVertex& a, const C3DVertex& b, const C3DVertex& c) {
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return Normalised({vy * uz - vz * uy, vz * ux - vx * uz, vx * uy - vy * ux});
}

std::uint8_t Channel(int base, int peak, double factor) {
  const double v = (base / 255.0 + (peak / 255.0 - base / 255.0) * factor) * 255.0;
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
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
  double hmax = 0;
  for (const C3DHillInfo& h : hills) hmax = std::max(hmax, h.height);
  std::vector<int> owner((n + 1) * (n + 1), -1);
  for (unsigned r = 0; r <= n; ++r)
    for (unsigned c = 0; c <= n; ++c) {
      const double x = -m_width / 2.0 + c * static_cast<double>(m_width) / n;
      const double z = -m_depth / 2.0 + r * static_cast<double>(m_depth) / n;
      double sum = 0, nearest = 0;
      int count = 0, own = -1;
      for (std::size_t k = 0; k < hills.size(); ++k) {
        const C3DHillInfo& h = hills[k];
        const double d = std::hypot(x - h.x, z - h.z);
        if (d > h.radius) continue;
        sum += (1 - d / h.radius) * h.height;
        ++count;
        if (own < 0 || d < nearest) {
          own = static_cast<int>(k);
          nearest = d;
        }
      }
      // Where hills overlap the surface takes their mean, never their sum.
      C3DVertex& v = m_vertices[VertexIndex(c, r)];
      v.x = static_cast<float>(x);
      v.y = count ? static_cast<float>(sum / count) : 0.f;
      v.z = static_cast<float>(z);
      double factor = 0;
      if (own >= 0 && hmax > 0) {
        const C3DHillInfo& h = hills[static_cast<std::size_t>(own)];
        factor = (1 - nearest / h.radius) * (h.height * 1.5 / hmax);
      }
      v.r = Channel(GetRValue(base), GetRValue(peak), factor);
      v.g = Channel(GetGValue(base), GetGValue(peak), factor);
      v.b = Channel(GetBValue(base), GetBValue(peak), factor);
      v.a = 255;
      owner[VertexIndex(c, r)] = own;
    }
  const float bx = m_width / 2 + 0.1f, bz = m_depth / 2 + 0.1f;
  const std::size_t first = m_vertices.size() - 4;
  const float corners[4][2] = {{-bx, -bz}, {-bx, bz}, {bx, -bz}, {bx, bz}};
  for (std::size_t i = 0; i < 4; ++i) {
    C3DVertex& v = m_vertices[first + i];
    v = C3DVertex{corners[i][0], 0, corners[i][1], 0, 1, 0, static_cast<std::uint8_t>(GetRValue(base)),
                  static_cast<std::uint8_t>(GetGValue(base)), static_cast<std::uint8_t>(GetBValue(base)), 255};
  }
  std::vector<std::array<float, 3>> sums((n + 1) * (n + 1), {0, 0, 0});
  for (std::size_t t = 0; t < m_faceNormals.size(); ++t) {
    const std::uint16_t* tri = &m_indices[t * 3];
    m_faceNormals[t] = FaceNormal(m_vertices[tri[0]], m_vertices[tri[1]], m_vertices[tri[2]]);
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) sums[tri[k]][static_cast<std::size_t>(a)] += m_faceNormals[t][static_cast<std::size_t>(a)];
  }
  for (std::size_t i = 0; i < sums.size(); ++i) {
    const std::array<float, 3> nrm = Normalised(sums[i]);
    m_vertices[i].nx = nrm[0];
    m_vertices[i].ny = nrm[1];
    m_vertices[i].nz = nrm[2];
  }
  m_peaks.assign(hills.size(), C3DPeak{});
  std::vector<float> best(hills.size(), 0.f);
  for (std::size_t i = 0; i < owner.size(); ++i) {
    if (owner[i] < 0) continue;
    const auto k = static_cast<std::size_t>(owner[i]);
    if (m_vertices[i].y > best[k]) {
      best[k] = m_vertices[i].y;
      m_peaks[k] = {m_vertices[i].x, m_vertices[i].y, m_vertices[i].z};
    }
  }
}
