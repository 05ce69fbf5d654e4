/*
 * Lays out a small graph by simulated forces and archives it. Edges refer to vertices by index, so
 * both ends must be added before AddEdge accepts the edge. Iterate sums a round's forces into dx
 * and dy first and moves the vertices afterwards, so positions stay fixed while forces are
 * computed. The default forces scale with m_k and vanish while it is 0.
 */
#include "Visualisation/DiagPlacement.h"

#include <algorithm>
#include <cmath>

namespace {
// A count read from an archive is believed only as far as bytes remain:
// each element needs at least minBytes, so an odd count ends as a short read.
void CheckCount(const CArchive& ar, std::uint32_t count, std::size_t minBytes) {
  // The position is capped at the buffer size because the unsigned subtraction would otherwise
  // wrap to a huge remainder.
  const std::size_t left = ar.buffer().size() - std::min(ar.position(), ar.buffer().size());
  if (static_cast<std::uint64_t>(count) * minBytes > left) throw CArchiveException(CArchiveException::endOfFile);
}
} // namespace

void CDiagPlacement::CVertex::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << x << y << dx << dy;
  else ar >> x >> y >> dx >> dy;
}

void CDiagPlacement::CEdge::Serialize(CArchive& ar) {
  if (ar.IsStoring()) ar << from << to;
  else ar >> from >> to;
}

void CDiagPlacement::AddVertex(double x, double y) { m_vertices.push_back({x, y, 0, 0}); }

void CDiagPlacement::AddEdge(int from, int to) {
  const auto n = static_cast<int>(m_vertices.size());
  if (from < 0 || to < 0 || from >= n || to >= n) return;
  m_edges.push_back({from, to});
}

void CDiagPlacement::Clear() {
  m_vertices.clear();
  m_edges.clear();
}

// Repulsion and attraction cancel at d == m_k. With m_k 100 and d 50 they are 200 and 25, so the
// ends of an edge move apart.
double CDiagPlacement::RepulsiveForce(int, int, double d) { return d == 0 ? 0 : m_k * m_k / d; }

double CDiagPlacement::AttractiveForce(int, int, double d) { return m_k == 0 ? 0 : d * d / m_k; }

void CDiagPlacement::Iterate(int iterations) {
  if (m_vertices.empty() || m_width == 0 || m_height == 0 || iterations <= 0) return;
  // The longest step allowed in a round, falling linearly: 400 by 300 gives 0.3 * 425 = 127.5, and
  // the last of 10 rounds still allows 12.75.
  const double t0 = 0.3 * std::sqrt(std::pow(0.85 * m_width, 2) + std::pow(0.85 * m_height, 2));
  const auto n = static_cast<int>(m_vertices.size());
  for (int i = 0; i < iterations; ++i) {
    for (CVertex& v : m_vertices) v.dx = v.dy = 0;
    const double t = (1.0 - static_cast<double>(i) / iterations) * t0;
    for (int k = 0; k < n; ++k)
      for (int l = 0; l < n; ++l) {
        // Only a is pushed here; b gets its share when the pair comes up the other way round.
        if (k == l) continue;
        CVertex& a = m_vertices[static_cast<std::size_t>(k)];
        const CVertex& b = m_vertices[static_cast<std::size_t>(l)];
        const double ddx = a.x - b.x, ddy = a.y - b.y;
        // Coinciding vertices give no direction, and d would be a zero divisor.
        if (ddx == 0 && ddy == 0) continue;
        const double d = std::sqrt(ddx * ddx + ddy * ddy);
        const double f = RepulsiveForce(k, l, d);
        a.dx += ddx / d * f;
        a.dy += ddy / d * f;
      }
    // One visit pulls both ends by equal and opposite amounts. An edge entered twice pulls twice;
    // one from a vertex to itself has no effect.
    for (const CEdge& e : m_edges) {
      CVertex& from = m_vertices[static_cast<std::size_t>(e.from)];
      CVertex& to = m_vertices[static_cast<std::size_t>(e.to)];
      const double ddx = to.x - from.x, ddy = to.y - from.y;
      if (ddx == 0 && ddy == 0) continue;
      const double d = std::sqrt(ddx * ddx + ddy * ddy);
      const double f = AttractiveForce(e.from, e.to, d);
      to.dx -= ddx / d * f;
      to.dy -= ddy / d * f;
      from.dx += ddx / d * f;
      from.dy += ddy / d * f;
    }
    for (CVertex& v : m_vertices) {
      const double len = std::sqrt(v.dx * v.dx + v.dy * v.dy);
      if (len == 0) continue;
      const double step = std::min(len, t);
      v.x += v.dx / len * step;
      v.y += v.dy / len * step;
    }
    if (m_anchorVertex >= 0 && m_anchorVertex < n) {
      // A copy, because the loop below also shifts the anchor itself; through a reference the
      // offset would become 0 for the vertices after it.
      const CVertex anchor = m_vertices[static_cast<std::size_t>(m_anchorVertex)];
      if (anchor.x != 0 || anchor.y != 0)
        for (CVertex& v : m_vertices) {
          v.x -= anchor.x;
          v.y -= anchor.y;
        }
    }
  }
}

void CDiagPlacement::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_width << m_height << static_cast<std::uint32_t>(m_vertices.size());
    for (CVertex& v : m_vertices) v.Serialize(ar);
    ar << static_cast<std::uint32_t>(m_edges.size());
    for (CEdge& e : m_edges) e.Serialize(ar);
    ar << m_anchorVertex << m_k;
    return;
  }
  CDiagPlacement loaded;
  std::uint32_t count = 0;
  ar >> loaded.m_width >> loaded.m_height >> count;
  // Four doubles make 32 bytes a vertex, two 32-bit indices 8 bytes an edge. The check has to come
  // before resize, which would otherwise allocate for whatever count was read.
  CheckCount(ar, count, 32);
  loaded.m_vertices.resize(count);
  for (CVertex& v : loaded.m_vertices) v.Serialize(ar);
  ar >> count;
  CheckCount(ar, count, 8);
  loaded.m_edges.resize(count);
  for (CEdge& e : loaded.m_edges) e.Serialize(ar);
  ar >> loaded.m_anchorVertex >> loaded.m_k;
  // Edges that name no vertex would index outside the graph in Iterate.
  const auto n = static_cast<std::int32_t>(loaded.m_vertices.size());
  std::erase_if(loaded.m_edges, [n](const CEdge& e) { return e.from < 0 || e.to < 0 || e.from >= n || e.to >= n; });
  // Reading is over here, so an archive exception has left the old graph intact. The anchor is
  // taken as read; Iterate tests its range.
  m_width = loaded.m_width;
  m_height = loaded.m_height;
  m_vertices = std::move(loaded.m_vertices);
  m_edges = std::move(loaded.m_edges);
  m_anchorVertex = loaded.m_anchorVertex;
  m_k = loaded.m_k;
}
