#include "Visualisation/ThreeD/HillsTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline std::array<float, 3> Normalised(std::array<float, 3> v) {
  const float len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (len2 == 0) return {0, 1, 0};
  const float inv = 1.f / std::sqrt(len2);
  return {v[0] * inv, v[1] * inv, v[2] * inv};
}

// The normal of a grid triangle a, b, c, upward seen from above, from the
// edges u = b - a and v = c - a.
inline std::array<float, 3> FaceNormal(float ux, float uy, float uz, float vx, float vy, float vz) {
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
  const std::size_t gridPoints = static_cast<std::size_t>(n + 1) * (n + 1);
  // The faces with a ring of zero faces around them (see FaceAndVertexNormals).
  m_faceNormals.assign(6 * static_cast<std::size_t>(n + 2) * (n + 2), 0.f);
  m_flatCells.assign(static_cast<std::size_t>(n + 2) * (n + 2), 1);
  m_vertices.resize(vertexCount);
  m_sum.assign(gridPoints, 0.0);
  m_nearest.assign(gridPoints, 0.0);
  m_nearestRise.assign(gridPoints, 0.0);
  m_count.assign(gridPoints, 0);
  m_owner.assign(gridPoints, -1);
  // One slot beyond the grid: a cone writes each point it meets there before
  // counting it, also once every point is covered already.
  m_covered.resize(gridPoints + 1);
  // The grid's steps as the vertices' float positions give them.
  const double cellX = static_cast<double>(m_width) / n, cellZ = static_cast<double>(m_depth) / n;
  auto gridX = [&](unsigned c) { return static_cast<float>(-m_width / 2.0 + c * cellX); };
  auto gridZ = [&](unsigned r) { return static_cast<float>(-m_depth / 2.0 + r * cellZ); };
  m_stepX.resize(n);
  m_stepZ.resize(n);
  m_backZ.resize(n);
  for (unsigned i = 0; i < n; ++i) {
    m_stepX[i] = gridX(i + 1) - gridX(i);
    m_stepZ[i] = gridZ(i + 1) - gridZ(i);
    m_backZ[i] = gridZ(i) - gridZ(i + 1);
  }
  m_heights.assign(gridPoints, 0.f);
  m_runDistance.resize(n + 1);
  m_runRise.resize(n + 1);
  m_runCone.resize(n + 1);
  m_gridX.resize(n + 1);
  m_gridZ.resize(n + 1);
  for (unsigned i = 0; i <= n; ++i) {
    m_gridX[i] = -m_width / 2.0 + i * cellX;
    m_gridZ[i] = -m_depth / 2.0 + i * cellZ;
  }
  // The flat grid and its skirt; Build gives them their colour.
  for (unsigned r = 0; r <= n; ++r) {
    const auto z = static_cast<float>(-m_depth / 2.0 + r * cellZ);
    C3DVertex* vertices = &m_vertices[VertexIndex(0, r)];
    for (unsigned c = 0; c <= n; ++c) vertices[c] = C3DVertex{static_cast<float>(-m_width / 2.0 + c * cellX), 0.f, z};
  }
  const float bx = m_width / 2 + 0.1f, bz = m_depth / 2 + 0.1f;
  const float corners[4][2] = {{-bx, -bz}, {-bx, bz}, {bx, -bz}, {bx, bz}};
  for (std::size_t i = 0; i < 4; ++i) m_vertices[gridPoints + i] = C3DVertex{corners[i][0], 0, corners[i][1]};
}

C3DTerrainMesh::Reach C3DTerrainMesh::ReachOf(const C3DHillInfo& h) const {
  const unsigned n = m_n;
  const double cellX = static_cast<double>(m_width) / n, cellZ = static_cast<double>(m_depth) / n;
  auto first = [n](double from, double cell) {
    return static_cast<unsigned>(std::clamp(std::ceil(from / cell), 0.0, static_cast<double>(n)));
  };
  auto last = [n](double to, double cell) {
    return std::min(n, static_cast<unsigned>(std::max(0.0, std::floor(to / cell))));
  };
  return {first(h.x - h.radius + m_width / 2.0, cellX), last(h.x + h.radius + m_width / 2.0, cellX),
          first(h.z - h.radius + m_depth / 2.0, cellZ), last(h.z + h.radius + m_depth / 2.0, cellZ)};
}

void C3DTerrainMesh::Build(const std::vector<C3DHillInfo>& hills, COLORREF base, COLORREF peak) {
  LowerLastHills(base);
  AddCones(hills);
  ColourAndLift(hills, base, peak);
  // A row's vertex normals need the faces of the cells above and below it:
  // each is worked once the second of them is known.
  for (unsigned r = 0; r < m_n; ++r) {
    FaceRowNormals(r);
    VertexRowNormals(r);
  }
  VertexRowNormals(m_n);
}

// Back to flat ground in the foot colour: where the last hills stood, or
// everywhere when the colour is a new one. The normals are all worked anew.
void C3DTerrainMesh::LowerLastHills(COLORREF base) {
  const auto r = static_cast<std::uint8_t>(GetRValue(base)), g = static_cast<std::uint8_t>(GetGValue(base)),
             b = static_cast<std::uint8_t>(GetBValue(base));
  for (std::size_t k = 0; k < m_coveredCount; ++k) {
    const unsigned i = m_covered[k];
    C3DVertex& v = m_vertices[i];
    v.y = 0;
    v.r = r;
    v.g = g;
    v.b = b;
    m_heights[i] = 0;
  }
  m_coveredCount = 0;
  if (m_coloured && base == m_base) return;
  for (C3DVertex& v : m_vertices) {
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = 255;
  }
  m_coloured = true;
  m_base = base;
}

void C3DTerrainMesh::AddCones(const std::vector<C3DHillInfo>& hills) {
  std::size_t covered = 0;
  for (std::size_t k = 0; k < hills.size(); ++k) {
    const C3DHillInfo& h = hills[k];
    const Reach reach = ReachOf(h);
    const double radius2 = h.radius * h.radius;
    const int owner = static_cast<int>(k);
    for (unsigned r = reach.r0; r <= reach.r1; ++r) {
      const double dz = m_gridZ[r] - h.z;
      auto distance2 = [&](int c) {
        const double dx = m_gridX[static_cast<std::size_t>(c)] - h.x;
        return dx * dx + dz * dz;
      };
      // The row's points within the radius are one run (the distance only
      // grows away from the centre): trimmed from both ends, the points
      // in between need no test and no branch the processor mispredicts.
      int lo = static_cast<int>(reach.c0), hi = static_cast<int>(reach.c1);
      while (lo <= hi && distance2(lo) > radius2) ++lo;
      while (hi >= lo && distance2(hi) > radius2) --hi;
      // The run's distances and cone heights first, two at a time where
      // the processor allows (each lane rounds as the single operations do).
      const int run = hi - lo + 1;
      double* ds = m_runDistance.data();
      double* rises = m_runRise.data();
      double* cones = m_runCone.data();
      int j = 0;
#if defined(__SSE2__)
      const __m128d one = _mm_set1_pd(1.0), radius = _mm_set1_pd(h.radius), height = _mm_set1_pd(h.height);
      for (; j + 2 <= run; j += 2) {
        const __m128d d = _mm_sqrt_pd(_mm_set_pd(distance2(lo + j + 1), distance2(lo + j)));
        const __m128d rise = _mm_sub_pd(one, _mm_div_pd(d, radius));
        _mm_storeu_pd(ds + j, d);
        _mm_storeu_pd(rises + j, rise);
        _mm_storeu_pd(cones + j, _mm_mul_pd(rise, height));
      }
#endif
      for (; j < run; ++j) {
        ds[j] = std::sqrt(distance2(lo + j));
        rises[j] = 1 - ds[j] / h.radius;
        cones[j] = rises[j] * h.height;
      }
      for (int c = lo; c <= hi; ++c) {
        const double d = ds[c - lo];
        const unsigned i = VertexIndex(static_cast<unsigned>(c), r);
        m_covered[covered] = i;
        covered += m_count[i]++ == 0;
        m_sum[i] += cones[c - lo];
        const bool nearer = m_owner[i] < 0 || d < m_nearest[i];
        m_owner[i] = nearer ? owner : m_owner[i];
        m_nearest[i] = nearer ? d : m_nearest[i];
        m_nearestRise[i] = nearer ? rises[c - lo] : m_nearestRise[i];
      }
    }
  }
  m_coveredCount = covered;
}

void C3DTerrainMesh::ColourAndLift(const std::vector<C3DHillInfo>& hills, COLORREF base, COLORREF peak) {
  double hmax = 0;
  for (const C3DHillInfo& h : hills) hmax = std::max(hmax, h.height);
  // Per hill: how far up the colour ramp its summit reaches, and its
  // highest owned point so far (none yet).
  m_rampTop.resize(hills.size());
  for (std::size_t k = 0; k < hills.size(); ++k) m_rampTop[k] = hmax > 0 ? hills[k].height * 1.5 / hmax : 0;
  m_best.assign(hills.size(), 0.f);
  m_bestPoint.assign(hills.size(), 0);
  for (std::size_t k = 0; k < m_coveredCount; ++k) {
    const unsigned i = m_covered[k];
    // Where hills overlap the surface takes their mean, never their sum.
    C3DVertex& v = m_vertices[i];
    const int count = m_count[i];
    v.y = static_cast<float>(count == 1 ? m_sum[i] : m_sum[i] / count);
    m_heights[i] = v.y;
    const auto owner = static_cast<std::size_t>(m_owner[i]);
    const double factor = hmax > 0 ? m_nearestRise[i] * m_rampTop[owner] : 0;
    // The sums are free for the next rebuild (a point without an owner has no nearest hill).
    m_sum[i] = 0;
    m_count[i] = 0;
    m_owner[i] = -1;
    v.r = Channel(GetRValue(base), GetRValue(peak), factor);
    v.g = Channel(GetGValue(base), GetGValue(peak), factor);
    v.b = Channel(GetBValue(base), GetBValue(peak), factor);
    // The peak is the owned point highest above the ground, of equal ones
    // the first in grid order.
    if (v.y > m_best[owner] || (v.y == m_best[owner] && v.y > 0 && i < m_bestPoint[owner])) {
      m_best[owner] = v.y;
      m_bestPoint[owner] = i;
    }
  }
  m_peaks.assign(hills.size(), C3DPeak{});
  for (std::size_t k = 0; k < hills.size(); ++k) {
    if (!(m_best[k] > 0)) continue; // owns nothing above the ground: the origin
    const C3DVertex& v = m_vertices[m_bestPoint[k]];
    m_peaks[k] = {v.x, v.y, v.z};
  }
}

float* C3DTerrainMesh::FaceRow(unsigned paddedRow, unsigned part) {
  return &m_faceNormals[(static_cast<std::size_t>(paddedRow) * 6 + part) * (m_n + 2)];
}

std::array<float, 3> C3DTerrainMesh::FaceNormalOf(unsigned triangle) const {
  const unsigned cell = triangle / 2, c = cell % m_n, r = cell / m_n, second = triangle % 2;
  const float* row = &m_faceNormals[static_cast<std::size_t>(r + 1) * 6 * (m_n + 2)];
  const std::size_t stride = m_n + 2, at = c + 1;
  return {row[(3 * second) * stride + at], row[(3 * second + 1) * stride + at], row[(3 * second + 2) * stride + at]};
}

void C3DTerrainMesh::FaceRowNormals(unsigned r) {
  const unsigned n = m_n, row = n + 1;
  // Cell (c, r) has the faces (f, f + 1, f + row) and (f + row, f + 1,
  // f + row + 1) with f its top-left corner. On the grid the edges of a
  // face run along x and z, so only their heights change from cell to
  // cell: u = (dx, y10 - y00, 0), v = (0, y01 - y00, dz) for the first face,
  // u = (dx, y10 - y01, -dz), v = (dx, y11 - y01, 0) for the second, with the
  // zeros kept so each normal rounds as the general formula does. A face
  // with a raised corner gets its own normal, a flat one the ground's. A
  // row is worked four cells at a time where the processor allows; cell c
  // sits at column c + 1 of its padded row r + 1.
  const float* yT = &m_heights[VertexIndex(0, r)];
  const float* yB = yT + row;
  const float* dxs = m_stepX.data();
  const float dz = m_stepZ[r], back = m_backZ[r];
  float *x0 = FaceRow(r + 1, 0) + 1, *y0 = FaceRow(r + 1, 1) + 1, *z0 = FaceRow(r + 1, 2) + 1;
  float *x1 = FaceRow(r + 1, 3) + 1, *y1 = FaceRow(r + 1, 4) + 1, *z1 = FaceRow(r + 1, 5) + 1;
  // Which cells have all four corners on the ground, for the vertex normals.
  std::uint8_t* flat = &m_flatCells[static_cast<std::size_t>(r + 1) * (n + 2) + 1];
  unsigned c = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.f), vdz = _mm_set1_ps(dz), vback = _mm_set1_ps(back);
  // Normalised as Normalised does, and the ground's normal for a flat face.
  auto store = [&](float* ox, float* oy, float* oz, __m128 nx, __m128 ny, __m128 nz, __m128 ground) {
    const __m128 len2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, nx), _mm_mul_ps(ny, ny)), _mm_mul_ps(nz, nz));
    const __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(len2));
    const __m128 up = _mm_or_ps(ground, _mm_cmpeq_ps(len2, zero));
    _mm_storeu_ps(ox, _mm_andnot_ps(up, _mm_mul_ps(nx, inv)));
    _mm_storeu_ps(oy, _mm_or_ps(_mm_and_ps(up, one), _mm_andnot_ps(up, _mm_mul_ps(ny, inv))));
    _mm_storeu_ps(oz, _mm_andnot_ps(up, _mm_mul_ps(nz, inv)));
  };
  for (; c + 4 <= n; c += 4) {
    const __m128 y00 = _mm_loadu_ps(yT + c), y10 = _mm_loadu_ps(yT + c + 1);
    const __m128 y01 = _mm_loadu_ps(yB + c), y11 = _mm_loadu_ps(yB + c + 1);
    const __m128 dx = _mm_loadu_ps(dxs + c);
    const __m128 flat00 = _mm_cmpeq_ps(y00, zero), flat10 = _mm_cmpeq_ps(y10, zero);
    const __m128 flat01 = _mm_cmpeq_ps(y01, zero), flat11 = _mm_cmpeq_ps(y11, zero);
    const int flatCells = _mm_movemask_ps(_mm_and_ps(_mm_and_ps(flat00, flat10), _mm_and_ps(flat01, flat11)));
    for (unsigned j = 0; j < 4; ++j) flat[c + j] = static_cast<std::uint8_t>((flatCells >> j) & 1);
    if (flatCells == 0xF) {
      // Four cells of flat ground.
      for (float* out : {x0, z0, x1, z1}) _mm_storeu_ps(out + c, zero);
      for (float* out : {y0, y1}) _mm_storeu_ps(out + c, one);
      continue;
    }
    {
      const __m128 uy = _mm_sub_ps(y10, y00), vy = _mm_sub_ps(y01, y00);
      store(x0 + c, y0 + c, z0 + c, _mm_sub_ps(_mm_mul_ps(vy, zero), _mm_mul_ps(vdz, uy)),
            _mm_sub_ps(_mm_mul_ps(vdz, dx), _mm_mul_ps(zero, zero)),
            _mm_sub_ps(_mm_mul_ps(zero, uy), _mm_mul_ps(vy, dx)), _mm_and_ps(_mm_and_ps(flat00, flat10), flat01));
    }
    {
      const __m128 uy = _mm_sub_ps(y10, y01), vy = _mm_sub_ps(y11, y01);
      store(x1 + c, y1 + c, z1 + c, _mm_sub_ps(_mm_mul_ps(vy, vback), _mm_mul_ps(zero, uy)),
            _mm_sub_ps(_mm_mul_ps(zero, dx), _mm_mul_ps(dx, vback)),
            _mm_sub_ps(_mm_mul_ps(dx, uy), _mm_mul_ps(vy, dx)), _mm_and_ps(_mm_and_ps(flat01, flat10), flat11));
    }
  }
#endif
  for (; c < n; ++c) {
    const float dx = dxs[c];
    flat[c] = yT[c] == 0 && yT[c + 1] == 0 && yB[c] == 0 && yB[c + 1] == 0;
    const std::array<float, 3> first = yT[c] == 0 && yT[c + 1] == 0 && yB[c] == 0
                                           ? std::array<float, 3>{0, 1, 0}
                                           : FaceNormal(dx, yT[c + 1] - yT[c], 0, 0, yB[c] - yT[c], dz);
    const std::array<float, 3> second = yB[c] == 0 && yT[c + 1] == 0 && yB[c + 1] == 0
                                            ? std::array<float, 3>{0, 1, 0}
                                            : FaceNormal(dx, yT[c + 1] - yB[c], back, dx, yB[c + 1] - yB[c], 0);
    x0[c] = first[0];
    y0[c] = first[1];
    z0[c] = first[2];
    x1[c] = second[0];
    y1[c] = second[1];
    z1[c] = second[2];
  }
}

void C3DTerrainMesh::VertexRowNormals(unsigned r) {
  // Each vertex sums the faces it shares in the faces' order: the second
  // face of the cell up-left, both of the cell up, both of the cell left,
  // the first of its own cell. The ring of zero faces around the grid adds
  // nothing at the edges, and a vertex amid flat faces comes out straight
  // up, as the ground's normal is. Vertex c finds cell c - 1 at column c
  // and cell c at column c + 1 of the padded rows r and r + 1.
  const unsigned row = m_n + 1;
  const float *up0x = FaceRow(r, 0), *up0y = FaceRow(r, 1), *up0z = FaceRow(r, 2);
  const float *up1x = FaceRow(r, 3), *up1y = FaceRow(r, 4), *up1z = FaceRow(r, 5);
  const float *own0x = FaceRow(r + 1, 0), *own0y = FaceRow(r + 1, 1), *own0z = FaceRow(r + 1, 2);
  const float *own1x = FaceRow(r + 1, 3), *own1y = FaceRow(r + 1, 4), *own1z = FaceRow(r + 1, 5);
  C3DVertex* vertices = &m_vertices[VertexIndex(0, r)];
  unsigned c = 0;
#if defined(__SSE2__)
  // Four vertices at a time, each lane rounding as Normalised does; the
  // normals go back with the row's z before them, one 16-byte store a
  // vertex. Four vertices amid flat cells (or the ring) point straight up,
  // as their sums would give: nothing to add up there.
  static_assert(offsetof(C3DVertex, nx) == offsetof(C3DVertex, z) + 4 && offsetof(C3DVertex, nz) == offsetof(C3DVertex, z) + 12);
  const __m128 one = _mm_set1_ps(1.f), zero = _mm_setzero_ps(), rowZ = _mm_set1_ps(vertices[0].z);
  const std::uint8_t* flatUp = &m_flatCells[static_cast<std::size_t>(r) * (m_n + 2)];
  const std::uint8_t* flatOwn = flatUp + (m_n + 2);
  auto sum = [&](const float* u0, const float* u1, const float* o0, const float* o1) {
    __m128 v = _mm_add_ps(zero, _mm_loadu_ps(u1 + c));
    v = _mm_add_ps(v, _mm_loadu_ps(u0 + c + 1));
    v = _mm_add_ps(v, _mm_loadu_ps(u1 + c + 1));
    v = _mm_add_ps(v, _mm_loadu_ps(o0 + c));
    v = _mm_add_ps(v, _mm_loadu_ps(o1 + c));
    return _mm_add_ps(v, _mm_loadu_ps(o0 + c + 1));
  };
  for (; c + 4 <= row; c += 4) {
    __m128 nx = zero, ny = one, nz = zero;
    if (!(flatUp[c] & flatUp[c + 1] & flatUp[c + 2] & flatUp[c + 3] & flatUp[c + 4] & flatOwn[c] & flatOwn[c + 1] &
          flatOwn[c + 2] & flatOwn[c + 3] & flatOwn[c + 4])) {
      const __m128 sx = sum(up0x, up1x, own0x, own1x), sy = sum(up0y, up1y, own0y, own1y),
                   sz = sum(up0z, up1z, own0z, own1z);
      const __m128 len2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(sx, sx), _mm_mul_ps(sy, sy)), _mm_mul_ps(sz, sz));
      const __m128 inv = _mm_div_ps(one, _mm_sqrt_ps(len2));
      const __m128 isZero = _mm_cmpeq_ps(len2, zero);
      nx = _mm_andnot_ps(isZero, _mm_mul_ps(sx, inv));
      ny = _mm_or_ps(_mm_and_ps(isZero, one), _mm_andnot_ps(isZero, _mm_mul_ps(sy, inv)));
      nz = _mm_andnot_ps(isZero, _mm_mul_ps(sz, inv));
    }
    __m128 depth = rowZ;
    _MM_TRANSPOSE4_PS(depth, nx, ny, nz);
    _mm_storeu_ps(&vertices[c].z, depth);
    _mm_storeu_ps(&vertices[c + 1].z, nx);
    _mm_storeu_ps(&vertices[c + 2].z, ny);
    _mm_storeu_ps(&vertices[c + 3].z, nz);
  }
#endif
  const float* ups0[3] = {up0x, up0y, up0z};
  const float* ups1[3] = {up1x, up1y, up1z};
  const float* owns0[3] = {own0x, own0y, own0z};
  const float* owns1[3] = {own1x, own1y, own1z};
  for (; c < row; ++c) {
    float s[3];
    for (unsigned k = 0; k < 3; ++k) {
      float v = 0;
      v += ups1[k][c];
      v += ups0[k][c + 1];
      v += ups1[k][c + 1];
      v += owns0[k][c];
      v += owns1[k][c];
      v += owns0[k][c + 1];
      s[k] = v;
    }
    const std::array<float, 3> n = Normalised({s[0], s[1], s[2]});
    vertices[c].nx = n[0];
    vertices[c].ny = n[1];
    vertices[c].nz = n[2];
  }
}
