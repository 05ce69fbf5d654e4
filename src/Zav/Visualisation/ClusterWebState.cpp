/*
 * Turns a search and its clusters into a ring of circles around a middle one, and draws,
 * hit-tests, navigates and archives them. ReadClusterSource makes the COM calls, Build fills
 * circles and vertices in step, and Layout scales a 10 by 10 model to pixels, sets the radii and
 * pushes overlapping circles apart. Circle 0 is the middle and no item, so item i is circle i + 1
 * wherever selection, hover or focus meet the circles. Draw relies on the centres and radii of the
 * last Layout and stores the label and bounds rectangles as it paints.
 */
#include "Visualisation/ClusterWebState.h"

#include "Visualisation/ComCheck.h"
#include "Visualisation/DescriptionKeywords.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "Visualisation/TimeSlices.h"
#include "app/helpers/SearchHelpers.h"
#include "uikit/Strings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {

constexpr UINT kTextInTotal = 343;
// The angle of a full turn as the seeding has always taken it: in single precision.
constexpr double kFullTurn = 6.2831854820251465;
constexpr COLORREF kMiddleFill = RGB(255, 255, 255);

QString TextOf(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

QString DescriptionOf(IZavSuche* search) {
  CComBSTR text;
  zvis::Check(search->get_m_Description(&text));
  return TextOf(text);
}

LONG HitsOf(IZavSuche* search) {
  LONG hits = 0;
  zvis::Check(search->get_m_NrOfTreffer(&hits));
  return hits;
}

// Four 32-bit values, 16 bytes in all; ReadRect must take them in the same order, and the size
// check in CClusterWebState::Serialize counts three of these per circle.
void WriteRect(CArchive& ar, const zui::Rect& r) {
  ar << static_cast<std::int32_t>(r.left) << static_cast<std::int32_t>(r.top) << static_cast<std::int32_t>(r.right)
     << static_cast<std::int32_t>(r.bottom);
}

zui::Rect ReadRect(CArchive& ar) {
  std::int32_t l = 0, t = 0, r = 0, b = 0;
  ar >> l >> t >> r >> b;
  return {l, t, r, b};
}

CString ToCString(const QString& text) { return CString(text.toStdU16String()); }
QString FromCString(const CString& text) { return QString::fromStdU16String(text.str()); }

// The period of a cluster: from the first slice with hits to the last one,
// or over all slices when none has hits.
QString PeriodOf(IZavSuche* cluster, ULONG slices) {
  // The slice count must not be 0, as the fallbacks below take the front and back of this vector;
  // ReadClusterSource calls only when there are slices.
  std::vector<std::optional<TimeSliceInfo>> read;
  for (ULONG i = 0; i < slices; ++i) {
    CComPtr<IZavTimeSlice> slice;
    zvis::Check(cluster->get_m_TimeSlice(i, &slice));
    if (!slice) throw _com_error(E_POINTER);
    read.push_back(ReadTimeSlice(slice));
  }
  auto hasHits = [](const std::optional<TimeSliceInfo>& s) { return s && s->count != 0; };
  auto first = std::find_if(read.begin(), read.end(), hasHits);
  // The search from the back finds the last slice with hits: counts of 0, 3, 0, 5, 0 give a period
  // from the begin of the second slice to the end of the fourth.
  auto last = std::find_if(read.rbegin(), read.rend(), hasHits);
  const SliceTime begin = first != read.end() ? (*first)->begin : read.front()->begin;
  const SliceTime end = last != read.rend() ? (*last)->end : read.back()->end;
  return FormatClusterPeriod(begin.day, begin.month, begin.year, begin.hour, begin.minute, end.day, end.month,
                             end.year, end.hour, end.minute);
}

} // namespace

QString FormatClusterPeriod(int bd, int bm, int by, int bh, int bmin, int ed, int em, int ey, int eh, int emin) {
  return QString::asprintf("%02d.%02d.%04d, %02d:%02d - %02d.%02d.%04d, %02d:%02d", bd, bm, by, bh, bmin, ed, em, ey,
                           eh, emin);
}

void CClusterWebState::CClusterCircle::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The order and widths here are the archive format, and the loading branch below has to mirror
    // them. Cohesion is 32 bits wide in memory but is stored in 16, which is enough because
    // ReadClusterSource reads it as a USHORT.
    ar << x << y << dx << dy << radius << hitCount << static_cast<std::uint16_t>(cohesion) << ToCString(label)
       << ToCString(description) << ToCString(period);
    WriteRect(ar, labelRect);
    WriteRect(ar, spareRect);
    WriteRect(ar, boundsRect);
    return;
  }
  std::uint16_t c = 0;
  CString l, d, p;
  ar >> x >> y >> dx >> dy >> radius >> hitCount >> c >> l >> d >> p;
  cohesion = c;
  label = FromCString(l);
  description = FromCString(d);
  period = FromCString(p);
  labelRect = ReadRect(ar);
  spareRect = ReadRect(ar);
  boundsRect = ReadRect(ar);
}

ClusterWebSource ReadClusterSource(IZavSuche* search, std::size_t maxClusters, bool withPeriods) {
  if (!search) throw _com_error(E_POINTER);
  ClusterWebSource source;
  CComPtr<IZavSuche> parent;
  zvis::Check(search->get_m_ParentCluster(&parent));
  // Having a parent is what makes the search a cluster. Only then is its description read;
  // otherwise it stays empty and Build describes the middle circle by the total of hits.
  source.isCluster = parent != nullptr;
  source.hits = HitsOf(search);
  if (source.isCluster) source.description = DescriptionOf(search);
  LONG n = 0;
  zvis::Check(search->get_m_NrOfClusters(&n));
  // A negative count is raised to 0 before the cast, since as std::size_t it would become huge and
  // be cut to maxClusters instead. With a maximum of 15, -1 gives 0, 9 gives 9 and 40 gives 15.
  n = static_cast<LONG>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max<LONG>(n, 0)), 0, maxClusters));
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavSuche> cluster;
    zvis::Check(search->get_m_Cluster(i, &cluster));
    if (!cluster) throw _com_error(E_POINTER);
    ClusterWebCluster c;
    c.hits = HitsOf(cluster);
    c.description = DescriptionOf(cluster);
    zvis::Check(cluster->get_m_Cohesion(&c.cohesion));
    // When this is skipped, hasSlices keeps its default of true, so Build gives every such cluster
    // a circle.
    if (withPeriods) {
      ULONG slices = 0;
      zvis::Check(cluster->get_m_NrOfTimeSlices(&slices));
      c.hasSlices = slices != 0;
      if (c.hasSlices) c.period = PeriodOf(cluster, slices);
    }
    source.clusters.push_back(std::move(c));
  }
  return source;
}

void CClusterWebState::BuildFromSearch(IZavSuche* search, int cx, int cy) {
  Build(ReadClusterSource(search, kMaxClusters), cx, cy);
}

void CClusterWebState::Build(const ClusterWebSource& source, int cx, int cy) {
  Clear();
  m_circles.clear();
  const std::size_t n = std::min<std::size_t>(source.clusters.size(), kMaxClusters);
  m_maxHits = 0;
  // Starting at INT_MAX lets the first cluster set the minimum. Without clusters the minimum stays
  // above the maximum, which Layout treats as no range. Clusters without slices count towards the
  // range as well.
  m_minHits = INT_MAX;
  for (std::size_t i = 0; i < n; ++i) {
    m_maxHits = std::max<std::int32_t>(m_maxHits, source.clusters[i].hits);
    m_minHits = std::min<std::int32_t>(m_minHits, source.clusters[i].hits);
  }
  CClusterCircle middle;
  if (source.isCluster) {
    middle.label = middle.description = source.description;
    middle.hitCount = source.hits;
  } else {
    // hitCount stays 0 here, so TipText shows this text alone and doesn't add a second line of
    // hits. The label stays empty too, leaving the disc blank.
    middle.description = FromCString(FormatTrefferCount(source.hits, -1, -1)) + u' ' + zui::loadString(kTextInTotal);
  }
  // The position is a placeholder until Layout; what matters is that each circle gets a vertex at
  // its own index.
  AddVertex(0, 0);
  m_circles.push_back(std::move(middle));
  for (std::size_t i = 0; i < n; ++i) {
    const ClusterWebCluster& c = source.clusters[i];
    if (!c.hasSlices) continue;
    CClusterCircle circle;
    circle.hitCount = c.hits;
    circle.description = c.description;
    circle.label = CDescriptionKeywords(c.description).Join(1);
    circle.cohesion = c.cohesion;
    circle.period = c.period;
    // Taken before AddVertex, so v is the index of the new vertex and the loop below links it to
    // the ones before it: the third circle gets the edges 0-2 and 1-2.
    const int v = static_cast<int>(m_vertices.size());
    AddVertex(0, 0);
    m_circles.push_back(std::move(circle));
    // The graph is complete; the web's own layout does not use the edges.
    for (int u = 0; u < v; ++u) AddEdge(u, v);
  }
  Layout(cx, cy);
}

void CClusterWebState::Layout(int cx, int cy) {
  // With both sides 0 there is nothing to lay out, and the earlier size, scales and positions are
  // kept.
  if (cx == 0 && cy == 0) return;
  m_cx = cx;
  m_cy = cy;
  // The model is 10 units wide and high with its origin in the middle. An area of 800 x 600 gives
  // scales of 80 and 60, so the ring of 3 units becomes an ellipse reaching 240 pixels sideways
  // and 180 up and down.
  m_width = m_height = 10.0;
  m_scaleX = cx / 10.0;
  m_scaleY = cy / 10.0;
  const auto count = static_cast<int>(m_circles.size());
  const double area = static_cast<double>(cx) * cy;
  // The first term shares the area among the circles, the second keeps a diameter below the
  // shorter side. For 800 x 600 and 16 circles the shares are 30000 pixels, so the maximum is
  // about 86.6 and the minimum 43.3; a lone circle would get 346.4 and is held to 285.7.
  m_maxRadius = std::min(0.5 * std::sqrt(area / std::max(count, 1)), std::min(cx, cy) / 2.1);
  m_minRadius = m_maxRadius * 0.5;
  if (count == 0) return;
  // The vertices and circles go together; an archive that disagrees is put right here.
  m_vertices.resize(m_circles.size());
  m_vertices[0].x = m_vertices[0].y = 0;
  for (int i = 1; i < count; ++i) {
    // Only the count - 1 outer circles share the turn. With a count of 1 the loop doesn't run, so
    // there is no division by zero. The first one sits to the right of the middle, and as y grows
    // downwards the others follow clockwise.
    const double a = (i - 1) * kFullTurn / (count - 1);
    m_vertices[static_cast<std::size_t>(i)].x = std::cos(a) * m_width * 0.3;
    m_vertices[static_cast<std::size_t>(i)].y = std::sin(a) * m_height * 0.3;
  }
  m_idealDistance = 2 * std::sqrt(m_width * m_height / static_cast<double>(m_vertices.size()));
  const bool ranged = m_maxHits > m_minHits;
  for (int i = 0; i < count; ++i) {
    CClusterCircle& c = m_circles[static_cast<std::size_t>(i)];
    const CVertex& v = m_vertices[static_cast<std::size_t>(i)];
    c.x = v.x * m_scaleX + cx * 0.5;
    c.y = v.y * m_scaleY + cy * 0.5;
    // Equal hits would make the divisor below 0, so all circles, the middle included, then get the
    // maximum. Otherwise the middle takes the minimum and the rest grow linearly in radius:
    // between 10 and 110 hits, a cluster of 60 lies halfway, at about 65 for radii of 43.3 to
    // 86.6.
    if (!ranged) c.radius = m_maxRadius;
    else if (i == 0) c.radius = m_minRadius;
    else
      c.radius = (static_cast<double>(static_cast<std::uint32_t>(c.hitCount)) - static_cast<std::uint32_t>(m_minHits)) /
                     (static_cast<double>(static_cast<std::uint32_t>(m_maxHits)) - static_cast<std::uint32_t>(m_minHits)) *
                     (m_maxRadius - m_minRadius) +
                 m_minRadius;
  }
  // Comes last because it needs the final radii and pixel centres. It moves the circles only; the
  // vertices keep their places on the ring.
  RemoveOverlaps(cx, cy);
}

void CClusterWebState::RemoveOverlaps(int cx, int cy) {
  auto clamp = [cx, cy](CClusterCircle& c) {
    // The upper bound first, so that a disc wider than the area keeps its left and top edge.
    c.x = std::max(std::min(c.x, cx - 1 - c.radius), c.radius);
    c.y = std::max(std::min(c.y, cy - 1 - c.radius), c.radius);
  };
  const std::size_t count = m_circles.size();
  // Parting one pair can push a circle into another, or clamp can push it back, so the pairs are
  // gone through again until a pass moves nothing. The limit ends crowded cases, where some
  // overlap may remain. At least one circle is required, which Layout ensures.
  for (int pass = 0; pass < kMaxOverlapPasses; ++pass) {
    // The middle takes no share in a push, yet clamp can still shift it in a narrow area: at a
    // width of 20 and a radius of 9.5 its upper bound is 9.5, left of the centre at 10. Each pass
    // therefore starts it from the centre again.
    m_circles[0].x = cx * 0.5;
    m_circles[0].y = cy * 0.5;
    bool moved = false;
    for (std::size_t j = 0; j < count; ++j) {
      CClusterCircle& a = m_circles[j];
      a.dx = a.dy = 0;
      for (std::size_t m = 0; m < count; ++m) {
        if (m == j) continue;
        CClusterCircle& b = m_circles[m];
        double ddx = a.x - b.x, ddy = a.y - b.y;
        // Two circles on the same centre would give d = 0 and a division by zero below; the tiny
        // offset gives them a direction to part in.
        if (ddx == 0) ddx = 0.0001;
        if (ddy == 0) ddy = 0.0001;
        const double d = std::sqrt(ddx * ddx + ddy * ddy);
        const double s = a.radius + b.radius;
        // A tolerance of 2 percent, so that pairs which nearly touch count as settled: with radii
        // 50 and 30, a distance of 78.4 is enough.
        if (d >= 0.98 * s) continue;
        // The two part by what they overlap, the middle circle holding its
        // place: moving each by the whole radius sum overshoots, so crowded
        // circles never settle and the middle ends in a corner.
        const double overlap = s - d;
        // With a radius sum of 80 and a distance of 60 the overlap is 20: two outer circles move
        // 10 each, while one that meets the middle moves the full 20.
        const double shareA = j == 0 ? 0.0 : m == 0 ? 1.0 : 0.5;
        a.x += ddx / d * overlap * shareA;
        a.y += ddy / d * overlap * shareA;
        b.x -= ddx / d * overlap * (1.0 - shareA);
        b.y -= ddy / d * overlap * (1.0 - shareA);
        clamp(a);
        clamp(b);
        moved = true;
      }
    }
    if (!moved) break;
  }
}

int CClusterWebState::HitTestCircle(double x, double y) const {
  for (std::size_t i = 0; i < m_circles.size(); ++i) {
    const CClusterCircle& c = m_circles[i];
    // Coordinates are those of the layout, without the offset of the area that Draw adds. A point
    // exactly on the rim is no hit, and a circle of radius 0 can't be hit.
    if (std::hypot(c.x - x, c.y - y) < c.radius) return static_cast<int>(i);
  }
  return -1;
}

int CClusterWebState::FindNeighbour(int a, int key) const {
  const auto count = static_cast<int>(m_circles.size());
  if (a < 0 || a >= count) return -1;
  const CClusterCircle& from = m_circles[static_cast<std::size_t>(a)];
  std::vector<std::pair<double, int>> byGap;
  for (int i = 0; i < count; ++i) {
    if (i == a) continue;
    const CClusterCircle& c = m_circles[static_cast<std::size_t>(i)];
    // Measured from rim to rim, so size counts: seen from a circle of radius 50, one 200 away with
    // radius 80 has a gap of 70 and comes before one 190 away with radius 40 and a gap of 100.
    // Overlapping circles have a negative gap and come first.
    byGap.emplace_back(std::hypot(c.x - from.x, c.y - from.y) - from.radius - c.radius, i);
  }
  // Stable, so circles with equal gaps stay in index order and a key gives the same result each
  // time.
  std::stable_sort(byGap.begin(), byGap.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  for (const auto& [gap, i] : byGap) {
    if (i == 0) continue; // the middle circle is never an item
    const CClusterCircle& c = m_circles[static_cast<std::size_t>(i)];
    const double ddx = c.x - from.x, ddy = c.y - from.y;
    // The larger offset decides the direction, and y grows downwards: (30, -10) answers to Right
    // only. An exact diagonal such as (30, 30) answers to no key, and the search goes on to the
    // next circle.
    const bool fits = (key == Qt::Key_Left && ddx < 0 && std::abs(ddy) < std::abs(ddx)) ||
                      (key == Qt::Key_Right && ddx > 0 && std::abs(ddy) < std::abs(ddx)) ||
                      (key == Qt::Key_Up && ddy < 0 && std::abs(ddx) < std::abs(ddy)) ||
                      (key == Qt::Key_Down && ddy > 0 && std::abs(ddx) < std::abs(ddy));
    if (fits) return i;
  }
  return -1;
}

QString CClusterWebState::TipText(int circle) const {
  if (circle < 0 || circle >= static_cast<int>(m_circles.size())) return {};
  const CClusterCircle& c = m_circles[static_cast<std::size_t>(circle)];
  // Empty parts are left out before the join, so the tip has no blank lines.
  QStringList lines;
  if (!c.description.isEmpty()) lines << c.description;
  if (c.hitCount != 0) lines << FromCString(FormatTrefferCount(c.hitCount, -1, -1));
  if (!c.period.isEmpty()) lines << c.period;
  return lines.join(u'\n');
}

void CClusterWebState::Draw(const IGenericVisualisationWnd* colours, zui::Dc* dc, CTripStringFormatter* formatter,
                            const zui::Rect& area, const std::vector<int>& selection, int hotItem, int focusItem,
                            bool hasFocus) {
  if (!dc || !colours || m_circles.empty()) return;
  const SelectionColors& sel = *colours->GetSelectionColors();
  const COLORREF selectedFill = hasFocus ? colours->GetFillColor() : colours->GetFillColorNoFocus();
  const COLORREF normalFill = colours->GetSolidColor();
  const COLORREF line = colours->GetLineColor();
  auto selected = [&](int item) { return std::find(selection.begin(), selection.end(), item) != selection.end(); };
  const int ox = area.left, oy = area.top;
  const auto count = static_cast<int>(m_circles.size());
  // The hovered circle stands out by its outline; a hover outside the circles has none.
  const int hoverCircle = hotItem >= 0 && hotItem + 1 < count ? hotItem + 1 : -1;

  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The lines run from centre to centre and must be drawn before the discs, which then cover the
  // parts inside them.
  dc->SelectPen(PS_SOLID, 1, line);
  const CClusterCircle& middle = m_circles[0];
  for (int i = 1; i < count; ++i) {
    const CClusterCircle& c = m_circles[static_cast<std::size_t>(i)];
    dc->MoveTo(ox + static_cast<int>(middle.x), oy + static_cast<int>(middle.y));
    dc->LineTo(ox + static_cast<int>(c.x), oy + static_cast<int>(c.y));
  }
  for (int i = 0; i < count; ++i) {
    CClusterCircle& c = m_circles[static_cast<std::size_t>(i)];
    // Kept with the area's offset included, unlike the centres. The focus rectangle below and the
    // window's GetItemRect read it, so it is only as fresh as the last Draw.
    c.boundsRect = zui::Rect(static_cast<int>(c.x - c.radius), static_cast<int>(c.y - c.radius),
                             static_cast<int>(c.x + c.radius), static_cast<int>(c.y + c.radius));
    c.boundsRect.OffsetRect(ox, oy);
    dc->SelectBrush(i == 0 ? kMiddleFill : selected(i - 1) ? selectedFill : normalFill);
    dc->SelectPen(PS_SOLID, i == hoverCircle ? 2 : 1, line);
    dc->Ellipse(c.boundsRect);
  }
  dc->SelectPen(PS_SOLID, 1, line);

  // A capital with an umlaut and a letter with a descender, so that the height has room for both
  // and is the same for each label.
  const int h = formatter->MeasureText(dc, QStringLiteral("Äy")).cy;
  const int half = static_cast<int>(h * 0.5);
  const COLORREF oldText = dc->GetTextColor();
  for (int i = 0; i < count; ++i) {
    CClusterCircle& c = m_circles[static_cast<std::size_t>(i)];
    const int x = static_cast<int>(c.x), y = static_cast<int>(c.y), r = static_cast<int>(c.radius);
    // Two pixels of inset on either side and centred in height: at x = 100 with a radius of 40 it
    // runs from 62 to 138 plus the offset. It is set before the hovered circle is skipped, because
    // the box below starts from it.
    c.labelRect = zui::Rect(x - r + 2 + ox, y - half + oy, r - 2 + x + ox, y - half + h + oy);
    if (i == hoverCircle) continue;
    if (i > 0 && selected(i - 1)) dc->SetTextColor(hasFocus ? sel.selectedText : sel.selectedTextNoFocus);
    else dc->SetTextColor(colours->GetForeColor());
    formatter->DrawPlainText(dc, c.labelRect, c.label, DT_CENTER | DT_WORD_ELLIPSIS, 0);
  }
  // Drawn after all other labels so that no neighbour covers it. Its box may be wider than the
  // circle, which lets a label that is cut off in the disc be read in full.
  if (hoverCircle > 0) {
    const CClusterCircle& c = m_circles[static_cast<std::size_t>(hoverCircle)];
    dc->SetBkMode(OPAQUE);
    dc->SetTextColor(colours->GetHoverLabelColor());
    const COLORREF back =
        selected(hotItem) ? (hasFocus ? sel.selectedBack : sel.selectedBackNoFocus) : colours->GetBackColor();
    const COLORREF oldBack = dc->SetBkColor(back);
    const QString text = u' ' + c.label + u' ';
    // Capped at the area's width, so that one shift to the left or right is enough to bring both
    // edges inside.
    const int w = std::min(formatter->MeasureText(dc, text).cx, area.Width());
    zui::Rect box = c.labelRect;
    // The box spreads evenly around the label rectangle: a text of 120 over a label from 62 to 138
    // gives a box from 40 to 160.
    box.left = c.labelRect.left - static_cast<int>((w - c.labelRect.Width()) * 0.5 + 0.5);
    box.right = box.left + w;
    if (box.right > area.right) box.OffsetRect(area.right - box.right, 0);
    else if (box.left < area.left) box.OffsetRect(area.left - box.left, 0);
    dc->FillSolidRect(box, back);
    formatter->DrawPlainText(dc, box, text, DT_CENTER | DT_SINGLELINE, 0);
    dc->FrameRect(box, selectedFill);
    dc->SetBkColor(oldBack);
  }
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  // The colour and mode are put back above this line, so the early return leaves nothing changed
  // in them.
  if (!hasFocus) return;
  // Without a valid focus item the frame goes around the whole area, so the keyboard focus still
  // shows.
  if (focusItem >= 0 && focusItem + 1 < count) dc->DrawFocusRect(m_circles[static_cast<std::size_t>(focusItem + 1)].boundsRect);
  else dc->DrawFocusRect(area);
}

void CClusterWebState::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CDiagPlacement::Serialize(ar);
    ar << static_cast<std::uint8_t>(m_layoutPending ? 1 : 0) << static_cast<std::uint32_t>(m_circles.size());
    for (CClusterCircle& c : m_circles) c.Serialize(ar);
    ar << m_cx << m_cy << m_scaleX << m_scaleY << m_minRadius << m_maxRadius << m_idealDistance << m_maxHits
       << m_minHits;
    return;
  }
  // Everything is read into a separate object and moved over at the end; an exception from any
  // read leaves this state as it was.
  CClusterWebState loaded;
  loaded.CDiagPlacement::Serialize(ar);
  std::uint8_t pending = 0;
  std::uint32_t count = 0;
  ar >> pending >> count;
  // A circle takes at least 40 + 4 + 2 + 3 + 48 bytes: a count beyond the rest is a short archive.
  const std::size_t left = ar.buffer().size() - std::min(ar.position(), ar.buffer().size());
  // Checked before the resize, so a damaged count can't ask for a huge allocation, and multiplied
  // in 64 bits so that it can't wrap. With 200 bytes left, 2 circles (194) pass and 3 (291) throw.
  if (static_cast<std::uint64_t>(count) * 97 > left) throw CArchiveException(CArchiveException::endOfFile);
  loaded.m_layoutPending = pending != 0;
  loaded.m_circles.resize(count);
  for (CClusterCircle& c : loaded.m_circles) c.Serialize(ar);
  ar >> loaded.m_cx >> loaded.m_cy >> loaded.m_scaleX >> loaded.m_scaleY >> loaded.m_minRadius >>
      loaded.m_maxRadius >> loaded.m_idealDistance >> loaded.m_maxHits >> loaded.m_minHits;
  // Every circle has its vertex; an archive that disagrees gets the circles' count.
  loaded.m_vertices.resize(loaded.m_circles.size());
  *this = std::move(loaded);
}

// Works on copies and leaves applying the result to the caller. Selection and focus hold item
// indices, hence the + 1 and - 1 around FindNeighbour, which counts circles.
WebKeyResult ApplyWebKey(const CClusterWebState& state, const std::vector<int>& selection, int focus, int key,
                         bool ctrl, bool shift) {
  WebKeyResult out;
  out.selection = selection;
  out.focus = focus;
  if (key == Qt::Key_Space) {
    out.used = true;
    // The key still counts as used, although there is no item to toggle.
    if (focus == -1) return out;
    // Space toggles the focused item. A newly selected one goes to the front, where a later move
    // with Shift takes its anchor.
    auto found = std::find(out.selection.begin(), out.selection.end(), focus);
    if (found != out.selection.end()) out.selection.erase(found);
    else out.selection.insert(out.selection.begin(), focus);
    out.changed = true;
    return out;
  }
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down) return out;
  out.used = true;
  if (focus < 0) return out;
  const int c = state.FindNeighbour(focus + 1, key);
  if (c < 1) return out;
  const int target = c - 1;
  out.focus = target;
  out.changed = true;
  // Ctrl moves the focus alone; the selection returned is the one passed in.
  if (ctrl) return out;
  out.selection.clear();
  if (shift && !selection.empty()) {
    // Read from the parameter, as the copy has just been cleared. The range follows the indices
    // and not the places on screen: from a selection of 5, 4, a move to 3 gives 5, 4, 3. The
    // anchor is pushed first and so stays in front for the next move.
    const int anchor = selection.front();
    const int step = target >= anchor ? 1 : -1;
    // The test stands after the push, so both ends are included in either direction and an anchor
    // equal to the target gives one item.
    for (int i = anchor;; i += step) {
      out.selection.push_back(i);
      if (i == target) break;
    }
  } else {
    out.selection.push_back(target);
  }
  return out;
}
