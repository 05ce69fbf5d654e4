/*
 * Turns clusters into hills, lays them out on the ground and stores the result in an archive.
 * Build scales each height against the first cluster, gives each hill a repeatable pseudo-random
 * start and links it to all earlier ones. FinishLayout then runs the inherited force layout with
 * the two force overrides and copies the centred positions back into the hills. During a build,
 * hill i and vertex i belong together, and the forces and the copying back depend on it.
 */
#include "Visualisation/ThreeD/HillsState.h"

#include "Visualisation/DescriptionKeywords.h"
#include "uikit/Strings.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kTipOneHit = 306;
constexpr UINT kTipHits = 307;
constexpr double kFirstHeight = 4.0;

// The generator of the classic C library with RAND_MAX 32767, kept local so
// the layout of a result never depends on what else drew numbers.
class CSeededGenerator {
 public:
  explicit CSeededGenerator(std::uint32_t seed) : m_state(seed) {}
  int Next() {
    // The unsigned arithmetic wraps at 32 bits by design, and bits 16 to 30 are the result, 0 to
    // 32767. Seed 0 gives the state 2531011 and so the number 38.
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7fff);
  }

 private:
  std::uint32_t m_state;
};

CString ToCString(const QString& text) { return CString(text.toStdU16String()); }
QString FromCString(const CString& text) { return QString::fromStdU16String(text.str()); }

// A count read from an archive is believed only as far as bytes remain.
void CheckCount(const CArchive& ar, std::uint32_t count, std::size_t minBytes) {
  // The position is capped at the buffer's size so that the subtraction cannot wrap below zero;
  // the product is taken in 64 bits so that a huge count cannot overflow it.
  const std::size_t left = ar.buffer().size() - std::min(ar.position(), ar.buffer().size());
  if (static_cast<std::uint64_t>(count) * minBytes > left) throw CArchiveException(CArchiveException::endOfFile);
}

// The count is checked before anything is reserved, so a damaged archive cannot ask for gigabytes.
// minBytes is the least an element takes in the archive; a value set too high would reject good
// data.
template <typename T, typename Read>
void LoadVector(CArchive& ar, std::vector<T>& out, std::size_t minBytes, Read read) {
  std::uint32_t count = 0;
  ar >> count;
  CheckCount(ar, count, minBytes);
  out.clear();
  out.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(read());
}

} // namespace

// The reference itself comes out 4 high, and 50 hits against 200 give 1. A reference of zero or
// less gives a flat 0 rather than a division by zero.
double HillHeight(long hits, long referenceHits) {
  if (referenceHits <= 0) return 0;
  return static_cast<double>(static_cast<float>(static_cast<double>(hits) / referenceHits * kFirstHeight));
}

// The first cluster keeps three keywords, the next two keep two each and the rest one.
QString HillLabel(const QString& description, int clusterIndex) {
  const int keep = clusterIndex == 0 ? 3 : clusterIndex <= 2 ? 2 : 1;
  return CDescriptionKeywords(description).Join(keep);
}

void CCluster3DState::ResetData() {
  m_descriptions.clear();
  m_periods.clear();
  m_hitCounts.clear();
  m_cohesions.clear();
  m_hills.clear();
  Clear();
}

void CCluster3DState::Build(const ClusterWebSource& source) {
  ResetData();
  // The first cluster sets the scale even when it has no slices and gets no hill itself. Likewise
  // the label below goes by the index in the source, not by the number of the hill.
  const long reference = source.clusters.empty() ? 0 : source.clusters.front().hits;
  for (std::size_t i = 0; i < source.clusters.size(); ++i) {
    const ClusterWebCluster& c = source.clusters[i];
    if (!c.hasSlices) continue; // neither hill nor tip: the vectors stay in step
    m_descriptions.push_back(c.description);
    m_periods.push_back(u'\n' + c.period);
    m_hitCounts.push_back(c.hits);
    m_cohesions.push_back(c.cohesion);
    AddHill(HillHeight(c.hits, reference), kHillRadius, HillLabel(c.description, static_cast<int>(i)));
  }
  FinishLayout();
}

bool CCluster3DState::AddHill(double height, double radius, const QString& label) {
  // A NaN height passes the comparison with 0, so isfinite has to catch it.
  if (radius <= 0 || height < 0 || !std::isfinite(height)) return false;
  const auto count = static_cast<std::uint32_t>(m_hills.size());
  CSeededGenerator random(static_cast<std::uint32_t>(static_cast<int>(height * 100)) * count);
  double x = 0, z = 0;
  // The seed repeats (the first hill always draws from 0; 4 high at 1 and 2
  // high at 2 share one): a hill drawn onto another's spot would never be
  // pushed apart from it, so it draws on until the spot is free.
  for (int attempt = 0; attempt < 64; ++attempt) {
    // The draw of 0 to 32767 maps to -0.4 to +0.4 of the width, the same range FinishLayout clamps
    // to.
    x = (random.Next() / 32767.0 - 0.5) * (m_width * 0.8);
    z = (random.Next() / 32767.0 - 0.5) * (m_height * 0.8);
    const bool taken = std::any_of(m_vertices.begin(), m_vertices.end(),
                                   [&](const CVertex& v) { return v.x == x && v.y == z; });
    if (!taken) break;
  }
  m_hills.push_back({x, z, height, radius, label});
  AddVertex(x, z);
  const int added = static_cast<int>(m_vertices.size()) - 1;
  // Every pair of hills gets one edge: four hills make 0 + 1 + 2 + 3 = 6.
  for (int i = 0; i < added; ++i) AddEdge(i, added);
  return true;
}

// The largest height and the ideal distance are set before Iterate because the force functions
// below read them.
void CCluster3DState::FinishLayout() {
  if (m_hills.empty() || m_hills.size() != m_vertices.size()) return;
  m_maxHeight = 0;
  m_minHeight = 99999999.0;
  for (const C3DHillInfo& h : m_hills) {
    m_maxHeight = std::max(m_maxHeight, h.height);
    m_minHeight = std::min(m_minHeight, h.height);
  }
  // An area of 10 by 10 with four hills gives 2 * sqrt(25) = 10.
  m_idealDistance = 2 * std::sqrt(m_width * m_height / static_cast<double>(m_hills.size()));
  Iterate(50);
  // The mean position is taken off so that the hills gather round the origin. Only the hills
  // receive the centred and clamped places; the vertices keep theirs.
  double mx = 0, mz = 0;
  for (const CVertex& v : m_vertices) {
    mx += v.x;
    mz += v.y;
  }
  mx /= static_cast<double>(m_vertices.size());
  mz /= static_cast<double>(m_vertices.size());
  for (std::size_t i = 0; i < m_hills.size(); ++i) {
    const CVertex& v = m_vertices[i];
    m_hills[i].x = static_cast<float>(std::clamp(v.x - mx, -0.4 * m_width, 0.4 * m_width));
    m_hills[i].z = static_cast<float>(std::clamp(v.y - mz, -0.4 * m_height, 0.4 * m_height));
  }
}

// With a largest height of 4, a hill 4 high has the factor 1 and one 1 high 1.75. Distance 0 gives
// no force instead of a division by zero.
double CCluster3DState::RepulsiveForce(int i, int, double d) {
  if (d == 0 || m_maxHeight <= 0 || i < 0 || i >= static_cast<int>(m_hills.size())) return 0;
  // Small hills push harder, up to twice as hard.
  return (2 - m_hills[static_cast<std::size_t>(i)].height / m_maxHeight) * m_idealDistance * m_idealDistance / d;
}

// For the tallest hill this equals the repulsion exactly at the ideal distance, where both come to
// m_idealDistance.
double CCluster3DState::AttractiveForce(int, int, double d) {
  return m_idealDistance == 0 ? 0 : d * d / m_idealDistance;
}

QString CCluster3DState::TipText(int cluster) const {
  const std::size_t n = m_descriptions.size();
  // Each vector is loaded with a count of its own, so their lengths are compared before one index
  // is used in all four.
  if (cluster < 0 || m_periods.size() != n || m_hitCounts.size() != n || m_cohesions.size() != n ||
      static_cast<std::size_t>(cluster) >= n)
    return {};
  const auto i = static_cast<std::size_t>(cluster);
  const QString format = zui::loadString(m_hitCounts[i] == 1 ? kTipOneHit : kTipHits);
  // The description is an argument, never part of the format.
  return QString::fromStdU16String(zav::Format(format.toStdU16String(), m_descriptions[i].toStdU16String(),
                                               static_cast<int>(m_hitCounts[i]), m_periods[i].toStdU16String()));
}

// Both branches must keep the same order of fields, since the archive is read purely by position.
// Loading fills a separate state and moves it over at the very end, so an exception on the way
// leaves this object as it was.
void CCluster3DState::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CDiagPlacement::Serialize(ar);
    ar << static_cast<std::uint32_t>(m_descriptions.size());
    for (const QString& s : m_descriptions) ar << ToCString(s);
    ar << static_cast<std::uint32_t>(m_periods.size());
    for (const QString& s : m_periods) ar << ToCString(s);
    ar << static_cast<std::uint32_t>(m_hitCounts.size());
    for (std::int32_t v : m_hitCounts) ar << static_cast<std::uint32_t>(v);
    ar << static_cast<std::uint32_t>(m_cohesions.size());
    for (std::uint16_t v : m_cohesions) ar << v;
    ar << static_cast<std::uint32_t>(m_hills.size());
    for (const C3DHillInfo& h : m_hills) ar << h.x << h.z << h.height << h.radius << ToCString(h.label);
    ar << m_pitch << m_yaw << m_distance << static_cast<std::uint32_t>(m_crBase) << static_cast<std::uint32_t>(m_crPeak);
    return;
  }
  CCluster3DState loaded;
  loaded.CDiagPlacement::Serialize(ar);
  auto readText = [&ar] {
    CString s;
    ar >> s;
    return FromCString(s);
  };
  LoadVector(ar, loaded.m_descriptions, 4, readText);
  LoadVector(ar, loaded.m_periods, 4, readText);
  LoadVector(ar, loaded.m_hitCounts, 4, [&ar] {
    std::uint32_t v = 0;
    ar >> v;
    return static_cast<std::int32_t>(v);
  });
  LoadVector(ar, loaded.m_cohesions, 2, [&ar] {
    std::uint16_t v = 0;
    ar >> v;
    return v;
  });
  // 36 bytes are four doubles of 8 plus the 4 counted for a text above.
  LoadVector(ar, loaded.m_hills, 36, [&] {
    C3DHillInfo h;
    ar >> h.x >> h.z >> h.height >> h.radius;
    h.label = readText();
    return h;
  });
  std::uint32_t base = 0, peak = 0;
  ar >> loaded.m_pitch >> loaded.m_yaw >> loaded.m_distance >> base >> peak;
  loaded.m_crBase = base;
  loaded.m_crPeak = peak;
  // Hills that are not finite or not positive would poison the terrain.
  std::erase_if(loaded.m_hills, [](const C3DHillInfo& h) {
    // Written as !(radius > 0) so that a NaN radius is dropped too.
    return !std::isfinite(h.x) || !std::isfinite(h.z) || !std::isfinite(h.height) || !(h.radius > 0) || h.height < 0;
  });
  if (!std::isfinite(loaded.m_pitch)) loaded.m_pitch = kStartPitch;
  if (!std::isfinite(loaded.m_yaw)) loaded.m_yaw = kStartYaw;
  if (!std::isfinite(loaded.m_distance)) loaded.m_distance = kStartDistance;
  *this = std::move(loaded);
}
