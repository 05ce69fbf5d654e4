/*
 * Turns clusters with their hit counts into a row of hills beside a hit ruler, stored in pixels
 * relative to the top left of the drawing area, and serves hit tests, tips and painting from that
 * geometry. BuildFromSearch reads the search and measures the texts, then passes plain sizes to
 * Build, which lays out the ruler first because its width decides where the hills begin. Flattened
 * and Spread return copies as end points of an animation, and Interpolate writes the frames
 * between two such states into this one. The tip texts have one entry per cluster even when no
 * hills exist, so texts and hills are bounds-checked separately. Draw changes nothing in the
 * state.
 */
#include "Visualisation/ClusterLandscapeState.h"

#include "TabStrip/TabStripTypes.h"
#include "Visualisation/DescriptionKeywords.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/Strings.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kTipOneHit = 306, kTipHits = 307;

// The cast drops the fraction, so adding 0.5 rounds results from zero upwards to the nearest
// pixel: 10 to 15 at t = 0.5 gives 12.5 + 0.5, hence 13.
int Lerp(int from, int to, double t) { return static_cast<int>(from + (to - from) * t + 0.5); }

zui::Rect LerpRect(const zui::Rect& from, const zui::Rect& to, double t) {
  return {Lerp(from.left, to.left, t), Lerp(from.top, to.top, t), Lerp(from.right, to.right, t),
          Lerp(from.bottom, to.bottom, t)};
}

// Labels of the first hills keep more of their keywords.
int KeywordsShown(std::size_t cluster) { return cluster == 0 ? 3 : cluster <= 2 ? 2 : 1; }

bool Overlaps(const zui::Rect& box, const std::vector<zui::Rect>& placed) {
  zui::Rect common;
  return std::any_of(placed.begin(), placed.end(), [&](const zui::Rect& r) { return common.IntersectRect(box, r); });
}

// The height of value on a scale where top reaches height pixels.
int Scaled(int height, double value, double top) { return static_cast<int>(height * value / top + 0.5); }

} // namespace

// Centres the text on the anchor with its bottom one pixel above it, then shifts it sideways into
// the plot; the height is not clamped. For a plot from 40 to 400, a 60 × 14 text at anchor (50,
// 100) starts as 20..80 by 85..99 and moves to 42..102. The shift from the right edge comes last,
// so in a plot too narrow for both margins the right one wins.
zui::Rect LandscapeLabelBox(const zui::Rect& plot, zui::Size text, zui::Point anchor) {
  if (plot.IsRectNull()) return {};
  const int lo = plot.left + 2, hi = plot.right - 2;
  const int w = std::min(text.cx, std::max(10, hi - lo - 10));
  zui::Rect box(anchor.x - static_cast<int>(w * 0.5 + 0.5), anchor.y - text.cy - 1, 0, 0);
  box.right = box.left + w;
  box.bottom = box.top + text.cy;
  if (box.left < lo) box.OffsetRect(lo - box.left, 0);
  if (box.right > hi) box.OffsetRect(hi - box.right, 0);
  return box;
}

// Leaves m_valid, m_font, m_builtFor and m_layoutPending alone. Build depends on that: it clears
// first and reads the caller's m_valid afterwards.
void CClusterLandscapeState::Clear() {
  m_descriptions.clear();
  m_periods.clear();
  m_hitCounts.clear();
  m_cohesions.clear();
  m_regions.clear();
  m_ruler.Clear();
  m_maxHits = 0;
}

void CClusterLandscapeState::BuildFromSearch(IZavSuche* search, int cx, int cy, CTripStringFormatter* formatter,
                                             zui::Dc* dc) {
  // Read before any member is touched, so that a throw here leaves the earlier hills and texts
  // whole.
  const ClusterWebSource source = ReadClusterSource(search, SIZE_MAX);
  // Without a context of the caller's the texts are measured on one of the screen's.
  QImage scratch(1, 1, QImage::Format_RGB32);
  // The order of declaration matters: own paints through painter and painter on scratch, and
  // destruction runs in reverse, so the painter ends before its image goes.
  std::optional<QPainter> painter;
  std::optional<zui::Dc> own;
  if (!dc) {
    painter.emplace(&scratch);
    own.emplace(*painter);
  }
  zui::Dc* measuring = dc ? dc : &*own;
  const QFont* font = formatter ? formatter->GetFont() : nullptr;
  if (font) measuring->SelectFont(*font);
  LandscapeMetrics metrics;
  auto measure = [&](const QString& text) {
    return formatter ? formatter->MeasureText(measuring, text) : measuring->GetTextExtent(text);
  };
  // The sample has marks above a capital and a letter reaching below the baseline, so the line
  // height covers both.
  metrics.lineHeight = measure(QStringLiteral("Äy")).cy + 1;
  metrics.measure = measure;
  std::int32_t top = 0;
  for (const ClusterWebCluster& c : source.clusters) top = std::max<std::int32_t>(top, c.hits);
  zui::Rect number(0, 0, 1000, 1000);
  // DT_CALCRECT draws nothing and only writes the needed size into the rectangle. The top count is
  // measured because no smaller count has more digits.
  measuring->DrawText(QString::number(top), number, DT_CALCRECT);
  metrics.rulerTextWidth = number.Width();
  metrics.rulerTextHeight = std::max(0, number.Height() - 2);
  Build(source, cx, cy, metrics);
  // Kept so that BuildsSameHills and the window's paint can tell when the formatter's font has
  // changed since this build.
  if (font) m_font = *font;
  else m_font.reset();
}

// The caller sets m_valid beforehand: without it, or without clusters, the ruler is laid out but
// no texts or hills are stored. With clusters whose hits are all 0 the texts are stored and the
// hills left out.
void CClusterLandscapeState::Build(const ClusterWebSource& source, int cx, int cy, const LandscapeMetrics& m) {
  Clear();
  m_builtFor = {cx, cy};
  m_layoutPending = false;
  if (cx == 0 && cy == 0) return;
  // The scale reaches the most hits; the server sends the largest cluster
  // first, and a first cluster of 0 hits then divides by nothing.
  for (const ClusterWebCluster& c : source.clusters) m_maxHits = std::max<std::int32_t>(m_maxHits, c.hits);
  const int M = m_maxHits;
  const int lh = m.lineHeight;
  // One text line is kept free above the highest summit for its label. Heights are worked out
  // within G and lh is added back in the points: with cy = 300 and lh = 16, G is 284, the top
  // summit lies at y = 16 and the ground at y = 300.
  const int G = std::max(0, cy - lh);
  m_ruler.LayoutMeasured({cx, cy}, G, m.rulerTextWidth, m.rulerTextHeight, lh, 0, M);
  const int L = m_ruler.Width();
  const int W = std::max(0, cx - L);
  const zui::Rect plot(L, 1, cx - 1, cy - 1);
  if (source.clusters.empty() || !m_valid) return;

  // Every cluster keeps its texts, so that a hill's index finds its own tip
  // also where clusters before it have no time slices (and no period).
  for (const ClusterWebCluster& c : source.clusters) {
    m_descriptions.push_back(c.description);
    m_periods.push_back(c.hasSlices && !c.period.isEmpty() ? u'\n' + c.period : QString());
    m_hitCounts.push_back(c.hits);
    m_cohesions.push_back(c.cohesion);
  }
  if (M <= 0) return; // no heights to scale: no hills

  const auto n = static_cast<int>(source.clusters.size());
  auto hits = [&](int i) { return static_cast<double>(source.clusters[static_cast<std::size_t>(i)].hits); };
  std::vector<zui::Rect> placed;
  for (int i = 0; i < n; ++i) {
    // The first and last clusters stand in as their own outer neighbour, so their outer edges
    // follow from their own hits.
    const int p = std::max(i - 1, 0), q = std::min(i + 1, n - 1);
    // Multiplying before dividing, in 64 bits, spreads the remainder without overflow, and each x1
    // equals the next x0, so no gap opens. A width of 100 for 3 clusters gives 0..33, 33..66 and
    // 66..100.
    const int x0 = static_cast<int>(static_cast<long long>(i) * W / n);
    const int x1 = static_cast<int>(static_cast<long long>(i + 1) * W / n);
    const int xm = static_cast<int>((x0 + x1) * 0.5);
    const double vl = std::min({static_cast<double>(G), hits(p), hits(i)});
    const double vr = std::min({static_cast<double>(G), hits(i), hits(q)});
    // The shared edge rises to the smaller neighbour's height divided by 2.5. With G = 284, M =
    // 100 and hits of 100 and 50, the valley is 57 pixels high and the lower summit 142. Both
    // neighbours compute the same minimum, so their edges meet.
    const int yl = std::max(0, G - Scaled(G, vl / 2.5, M));
    const int yr = std::max(0, G - Scaled(G, vr / 2.5, M));
    // A cluster with more hits than the scale (an odd order) keeps its summit in the window.
    const int ys = std::max(0, G - Scaled(G, hits(i), M));
    Hill hill;
    hill.points = {zui::Point{L + x0, G + lh}, zui::Point{L + x0, yl + lh}, zui::Point{L + xm, ys + lh},
                   zui::Point{L + x1, yr + lh}, zui::Point{L + x1, G + lh}};
    hill.label = CDescriptionKeywords(source.clusters[static_cast<std::size_t>(i)].description)
                     .Join(KeywordsShown(static_cast<std::size_t>(i)));
    hill.hoverText = u' ' + hill.label + u' ';
    const zui::Point summit = hill.points[kSummit];
    const zui::Rect first = LandscapeLabelBox(plot, m.measure(hill.label), summit);
    const zui::Rect hover = LandscapeLabelBox(plot, m.measure(hill.hoverText), summit);

    zui::Rect box = first, lastTried = first;
    bool free = i == 0 || !Overlaps(box, placed);
    // Looks for room downwards first, one pixel at a time, until the label's bottom reaches the
    // plot's bottom.
    while (!free && box.bottom < plot.bottom) {
      box.OffsetRect(0, 1);
      lastTried = box;
      free = !Overlaps(box, placed);
    }
    // Only when nothing below was free does the search go upwards, again from the first position
    // and not from where the downward search ended.
    if (!free) {
      box = first;
      while (!free && box.top > plot.top) {
        box.OffsetRect(0, -1);
        lastTried = box;
        free = !Overlaps(box, placed);
      }
    }
    if (free) {
      hill.labelRect = box;
      // The stored box is larger than the label, so later labels keep 4 pixels of distance at the
      // sides and 2 above and below; labelRect itself stays tight for drawing and hit tests.
      zui::Rect taken = box;
      taken.InflateRect(4, 2);
      placed.push_back(taken);
    } else {
      hill.label.clear();
    }
    // A hill whose label found no place still needs a spot for its hover text: the last position
    // tried, which is the topmost one, or the lowest if the label already began at the plot's top.
    const zui::Rect at = free ? box : lastTried;
    const int hw = hover.Width(), hh = hover.Height();
    // Centres the wider hover text on the label: a label at 100..160 and a hover width of 70 give
    // a left of 95. The left limit is 0 and not the plot's edge, so the hover text may reach over
    // the ruler.
    hill.hoverRect.left = std::max(0, static_cast<int>((at.left + at.right - hw) * 0.5 + 0.5));
    hill.hoverRect.right = hill.hoverRect.left + hw + 1;
    if (hill.hoverRect.right >= plot.right) {
      hill.hoverRect.right = plot.right - 1;
      hill.hoverRect.left = hill.hoverRect.right - hw;
    }
    hill.hoverRect.top = at.top;
    hill.hoverRect.bottom = at.top + hh + 1;
    m_regions.push_back(std::move(hill));
  }
}

// Cohesions are not compared either, so after a true answer TakeTipTexts has to bring them and the
// periods up to date. A state never built has the size -1 × -1 and matches no real window.
bool CClusterLandscapeState::BuildsSameHills(const ClusterWebSource& source, int cx, int cy, const QFont* font) const {
  if (!m_valid || m_layoutPending || m_builtFor.cx != cx || m_builtFor.cy != cy) return false;
  // No font given matches only a state that was built without one.
  if (font ? !m_font || *m_font != *font : m_font.has_value()) return false;
  if (source.clusters.size() != m_descriptions.size()) return false;
  for (std::size_t i = 0; i < source.clusters.size(); ++i)
    if (source.clusters[i].hits != m_hitCounts[i] || source.clusters[i].description != m_descriptions[i]) return false;
  return true;
}

// Only the number of clusters is checked; that they are the same ones in the same order is for the
// caller to ensure, as BuildsSameHills does.
void CClusterLandscapeState::TakeTipTexts(const ClusterWebSource& source) {
  if (source.clusters.size() != m_periods.size() || source.clusters.size() != m_cohesions.size()) return;
  for (std::size_t i = 0; i < source.clusters.size(); ++i) {
    const ClusterWebCluster& c = source.clusters[i];
    m_periods[i] = c.hasSlices && !c.period.isEmpty() ? u'\n' + c.period : QString();
    m_cohesions[i] = c.cohesion;
  }
}

void CClusterLandscapeState::Interpolate(const CClusterLandscapeState& from, const CClusterLandscapeState& to,
                                         int step, int steps) {
  if (from.m_regions.size() != m_regions.size() || to.m_regions.size() != m_regions.size()) return;
  // Step 0 gives from and step == steps gives to; without any steps the result is to at once. At
  // step 3 of 12, a summit going from y = 300 to 100 stands at 250.
  const double t = steps > 0 ? static_cast<double>(step) / steps : 1.0;
  for (std::size_t i = 0; i < m_regions.size(); ++i) {
    const Hill& a = from.m_regions[i];
    const Hill& b = to.m_regions[i];
    Hill& h = m_regions[i];
    for (int k : {kLeftTop, kSummit, kRightTop}) {
      h.points[k].x = Lerp(a.points[k].x, b.points[k].x, t);
      h.points[k].y = Lerp(a.points[k].y, b.points[k].y, t);
    }
    // The bottom corners take their x from the moved top corners, which keeps the sides vertical,
    // and their y from the end state, so the ground does not move.
    h.points[kBottomLeft] = {h.points[kLeftTop].x, b.points[kBottomLeft].y};
    h.points[kBottomRight] = {h.points[kRightTop].x, b.points[kBottomRight].y};
    h.labelRect = LerpRect(a.labelRect, b.labelRect, t);
  }
  const auto& fa = from.m_ruler.Ticks();
  const auto& fb = to.m_ruler.Ticks();
  std::vector<CRuler::Tick>& ticks = m_ruler.MutableTicks();
  // The ruler is checked apart from the hills: with differing tick counts the hills still move and
  // the ticks stay as they are.
  if (fa.size() == ticks.size() && fb.size() == ticks.size())
    for (std::size_t i = 0; i < ticks.size(); ++i) {
      ticks[i].x1 = Lerp(fa[i].x1, fb[i].x1, t);
      ticks[i].y1 = Lerp(fa[i].y1, fb[i].y1, t);
      ticks[i].x2 = Lerp(fa[i].x2, fb[i].x2, t);
      ticks[i].y2 = Lerp(fa[i].y2, fb[i].y2, t);
      ticks[i].textRect = LerpRect(fa[i].textRect, fb[i].textRect, t);
    }
  // A pending layout would make the window's next paint rebuild from the search and replace this
  // frame.
  m_layoutPending = false;
}

// Label rectangles are copied unchanged, so during the growth the labels already stand at their
// final places while the hills rise towards them.
CClusterLandscapeState CClusterLandscapeState::Flattened(int bottom) const {
  CClusterLandscapeState flat = *this;
  for (Hill& h : flat.m_regions)
    for (int k : {kLeftTop, kSummit, kRightTop}) h.points[k].y = bottom;
  for (CRuler::Tick& tick : flat.m_ruler.MutableTicks()) {
    // The bottom has to move before the top is overwritten, since the shift is taken from the old
    // top: a text at 20..32 with bottom = 300 becomes 300..312 and keeps its height.
    tick.textRect.bottom += bottom - tick.textRect.top;
    tick.textRect.top = tick.y1 = tick.y2 = bottom;
  }
  return flat;
}

// The chosen hill's outer corners go to the edges while its summit and all heights stay, so it
// widens around its own peak.
CClusterLandscapeState CClusterLandscapeState::Spread(int chosen, int left, int right) const {
  CClusterLandscapeState spread = *this;
  for (int i = 0; i < static_cast<int>(spread.m_regions.size()); ++i) {
    Hill& h = spread.m_regions[static_cast<std::size_t>(i)];
    if (i == chosen) {
      h.points[kBottomLeft].x = h.points[kLeftTop].x = left;
      h.points[kRightTop].x = h.points[kBottomRight].x = right;
      continue;
    }
    const int edge = i < chosen ? left : right;
    for (zui::Point& p : h.points) p.x = edge;
    // Collapsed hills are also lowered to the ground, as otherwise they would remain as upright
    // lines at the edges.
    for (int k : {kLeftTop, kSummit, kRightTop}) h.points[k].y = h.points[kBottomLeft].y;
  }
  return spread;
}

zui::Rect CClusterLandscapeState::GetColumnRect(int item, const zui::Rect& client) const {
  if (item < 0 || item >= static_cast<int>(m_regions.size()) || client.IsRectEmpty()) return {};
  const Hill& h = m_regions[static_cast<std::size_t>(item)];
  return {h.points[kBottomLeft].x - 1, client.top, h.points[kBottomRight].x + 1, client.bottom - 1};
}

zui::Rect CClusterLandscapeState::GetItemsRect(int first, int last, const zui::Rect& client) const {
  const auto count = static_cast<int>(m_regions.size());
  if (first < 0 || last < 0 || first >= count || client.IsRectEmpty()) return {};
  const Hill& a = m_regions[static_cast<std::size_t>(first)];
  // A last index past the end falls back to the first item's column, not to the last hill: with 5
  // hills, 2 to 7 gives only column 2.
  const Hill& b = last < count ? m_regions[static_cast<std::size_t>(last)] : a;
  return {a.points[kBottomLeft].x - 1, client.top, b.points[kBottomRight].x + 1, client.bottom - 1};
}

int CClusterLandscapeState::HitTestHill(zui::Point p, const zui::Rect& client) const {
  if (client.IsRectEmpty()) return -1;
  auto inside = [](const zui::Rect& r, zui::Point q) { return q.x >= r.left && q.x <= r.right && q.y >= r.top && q.y <= r.bottom; };
  // Labels are tested before columns because a label can lie over a neighbouring hill's column and
  // must still pick its own hill.
  for (std::size_t i = 0; i < m_regions.size(); ++i)
    if (!m_regions[i].labelRect.IsRectEmpty() && inside(m_regions[i].labelRect, p)) return static_cast<int>(i);
  if (p.y < client.top || p.y >= client.bottom) return -1;
  // The whole column counts, the space above the summit included. Both edges are inclusive, so an
  // x on a shared edge goes to the hill on the left.
  for (std::size_t i = 0; i < m_regions.size(); ++i)
    if (p.x >= m_regions[i].points[kBottomLeft].x && p.x <= m_regions[i].points[kBottomRight].x)
      return static_cast<int>(i);
  return -1;
}

QString CClusterLandscapeState::TipText(int cluster) const {
  const std::size_t n = m_descriptions.size();
  // The text vectors are public members filled by separate calls, so all lengths must agree before
  // one index is used for them.
  if (cluster < 0 || static_cast<std::size_t>(cluster) >= n || m_periods.size() != n || m_hitCounts.size() != n ||
      m_cohesions.size() != n)
    return {};
  const auto i = static_cast<std::size_t>(cluster);
  // The singular text is for exactly one hit; 0 hits take the plural.
  const QString format = zui::loadString(m_hitCounts[i] == 1 ? kTipOneHit : kTipHits);
  // The server's texts are arguments, never part of the format.
  return QString::fromStdU16String(zav::Format(format.toStdU16String(), m_descriptions[i].toStdU16String(),
                                               static_cast<int>(m_hitCounts[i]), m_periods[i].toStdU16String()));
}

void CClusterLandscapeState::Draw(const IGenericVisualisationWnd* colours, zui::Dc* dc, CTripStringFormatter* formatter,
                                  const zui::Rect& area, const std::vector<int>& selection, int hotItem, int focusItem,
                                  bool hasFocus) const {
  if (!dc || !colours) return;
  const int ox = area.left, oy = area.top;
  m_ruler.Draw(dc, area.TopLeft(), formatter, colours->GetBackColor());
  const SelectionColors& sel = *colours->GetSelectionColors();
  const COLORREF selectedFill = hasFocus ? colours->GetFillColor() : colours->GetFillColorNoFocus();
  const COLORREF selBack = hasFocus ? sel.selectedBack : sel.selectedBackNoFocus;
  const COLORREF line = colours->GetLineColor();
  auto selected = [&](int item) { return std::find(selection.begin(), selection.end(), item) != selection.end(); };
  const zui::Rect client(0, 0, area.Width(), area.Height());
  auto column = [&](int item) {
    zui::Rect r = GetColumnRect(item, client);
    r.OffsetRect(ox, oy);
    return r;
  };
  const auto count = static_cast<int>(m_regions.size());
  const int hover = hotItem >= 0 && hotItem < count ? hotItem : -1;
  if (hover >= 0) dc->FillSolidRect(column(hover), colours->GetMixedBackColor());
  // Painted after the hover column, so a column that is both hovered and selected shows the
  // selection's colour. Indices without a hill are passed over.
  for (int item : selection)
    if (item >= 0 && item < count) dc->FillSolidRect(column(item), colours->GetSelBackColor());

  QPainter& painter = dc->painter();
  auto polygon = [&](const Hill& h) {
    QPolygon shape;
    for (const zui::Point& p : h.points) shape << QPoint(ox + p.x, oy + p.y);
    return shape;
  };
  auto fill = [&](const Hill& h, COLORREF colour) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    painter.drawPolygon(polygon(h), Qt::WindingFill);
    painter.restore();
  };
  // Only the edge over the summit is outlined; without lines at the sides and the ground,
  // neighbouring hills run together into one landscape.
  auto topLine = [&](const Hill& h, int width) {
    dc->SelectPen(PS_SOLID, width, line);
    dc->MoveTo(ox + h.points[kLeftTop].x, oy + h.points[kLeftTop].y);
    dc->LineTo(ox + h.points[kSummit].x, oy + h.points[kSummit].y);
    dc->LineTo(ox + h.points[kRightTop].x, oy + h.points[kRightTop].y);
  };
  for (int i = 0; i < count; ++i) {
    // The hovered hill is painted after the rest, so that a neighbour does not cover its thicker
    // line at their shared edge.
    if (i == hover) continue;
    const Hill& h = m_regions[static_cast<std::size_t>(i)];
    fill(h, selected(i) ? selectedFill : colours->GetSolidColor());
    topLine(h, 1);
  }
  if (hover >= 0) {
    const Hill& h = m_regions[static_cast<std::size_t>(hover)];
    fill(h, LightColor(0, selected(hover) ? selectedFill : colours->GetSolidColor(), 5));
    topLine(h, 2);
  }
  dc->SelectPen(PS_SOLID, 1, line);

  // The labels below change text colour, background colour and mode on the caller's context; they
  // are put back at the end, so a return added in between would have to restore them too.
  const COLORREF oldText = dc->GetTextColor();
  const COLORREF oldBack = dc->GetBkColor();
  const int oldMode = dc->GetBkMode();
  for (int i = 0; i < count; ++i) {
    const Hill& h = m_regions[static_cast<std::size_t>(i)];
    // The hovered hill's label is skipped here because its hover text is drawn last, over the
    // other labels, even where the label itself found no place.
    if (i == hover || h.label.isEmpty()) continue;
    zui::Rect r = h.labelRect;
    r.OffsetRect(ox, oy);
    if (selected(i)) {
      dc->SetBkMode(OPAQUE);
      dc->SetBkColor(selBack);
      dc->SetTextColor(hasFocus ? sel.selectedText : sel.selectedTextNoFocus);
      dc->FillSolidRect(r, selBack);
    } else {
      dc->SetBkMode(TRANSPARENT);
      dc->SetTextColor(colours->GetForeColor());
    }
    // Server text: drawn as it stands, never read as markup.
    formatter->DrawPlainText(dc, r, h.label, 0, 0);
  }
  // An item frames its column and -1 the whole area. An index past the hills gives an empty
  // rectangle, which stays empty after the offset and draws nothing.
  if (hasFocus) {
    zui::Rect r = column(focusItem);
    if (focusItem >= 0 && !r.IsRectEmpty()) {
      r.left = std::max(r.left, 0);
      // GetColumnRect ends one pixel above the client's bottom; the focus frame takes that pixel
      // back.
      r.bottom += 1;
      dc->DrawFocusRect(r);
    } else if (focusItem == -1) {
      dc->DrawFocusRect(area);
    }
  }
  if (hover >= 0) {
    const Hill& h = m_regions[static_cast<std::size_t>(hover)];
    zui::Rect r = h.hoverRect;
    r.OffsetRect(ox, oy);
    const COLORREF back = selected(hover) ? selBack : colours->GetBackColor();
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(back);
    dc->SetTextColor(colours->GetHoverLabelColor());
    dc->FillSolidRect(r, back);
    formatter->DrawPlainText(dc, r, h.hoverText, DT_CENTER | DT_SINGLELINE, 0);
    dc->FrameRect(r, selectedFill);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
  dc->SetBkMode(oldMode);
}
