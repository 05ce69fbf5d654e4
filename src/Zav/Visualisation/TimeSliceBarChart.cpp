/*
 * Lays out time slices as a bar chart, paints it, answers hit tests and moves its state through an
 * archive. Build turns the slices into bars with coordinates relative to the chart's corner, and
 * PlaceLabels then fits the axis labels below them. Draw stores the placement, which the rectangle
 * getters and HitTest need: without one they find nothing. Tip texts and hit counts live in lists
 * apart from the bars, and these lists can differ from the bars in length.
 */
#include "Visualisation/TimeSliceBarChart.h"

#include "TabStrip/TabStripTypes.h"
#include "uikit/Strings.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

void StoreRect(CArchive& ar, const zui::Rect& r) {
  for (int v : {r.left, r.top, r.right, r.bottom}) ar << static_cast<std::int32_t>(v);
}

zui::Rect LoadRect(CArchive& ar) {
  std::int32_t v[4] = {};
  for (auto& x : v) ar >> x;
  return {v[0], v[1], v[2], v[3]};
}

// Measures with the formatter's font on a screen-like image, once per placement pass.
CTimeSliceBarChart::Measure ScreenMeasure(CTripStringFormatter* formatter) {
  // The callable can be copied and outlives this function, so it shares ownership of the image it
  // paints on.
  auto image = std::make_shared<QImage>(1, 1, QImage::Format_RGB32);
  QFont font = formatter && formatter->GetFont() ? *formatter->GetFont() : QFont();
  return [image, font](const QString& text, bool bold) {
    QPainter painter(image.get());
    zui::Dc dc(painter);
    QFont f = font;
    f.setBold(bold);
    dc.SelectFont(f);
    zui::Rect box(0, 0, 10000, 1000);
    dc.DrawText(text, box, DT_CALCRECT | DT_NOPREFIX);
    return box.GetSize();
  };
}

bool Intersects(const std::vector<zui::Rect>& region, const zui::Rect& r) {
  zui::Rect overlap;
  for (const zui::Rect& placed : region)
    if (overlap.IntersectRect(placed, r)) return true;
  return false;
}

} // namespace

void CTimeSliceBarChart::CBarInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The order and the 32-bit casts are the archive format. The loading half below reads the same
    // fields in the same order, so a change to one half needs the same change in the other.
    for (int v : {left, right, top, bottom, interval, level}) ar << static_cast<std::int32_t>(v);
    StoreRect(ar, labelRect);
    ar << CString(label.toStdU16String()) << static_cast<DWORD>(count) << relWidth << static_cast<std::int32_t>(weight);
    return;
  }
  std::int32_t v[6] = {};
  for (auto& x : v) ar >> x;
  left = v[0], right = v[1], top = v[2], bottom = v[3], interval = v[4], level = v[5];
  labelRect = LoadRect(ar);
  CString text;
  DWORD c = 0;
  std::int32_t w = 0;
  ar >> text >> c >> relWidth >> w;
  label = QString::fromStdU16String(text.str());
  count = c;
  weight = w;
}

// Drops layout and data but leaves the colours, so a rebuild need not set them again. Interval -1
// stands for no slices, and loading accepts it.
void CTimeSliceBarChart::State::Clear() {
  placement = {};
  width = height = 0;
  interval = -1;
  bars.clear();
  descriptions.clear();
  counts.clear();
  ruler.Clear();
}

void CTimeSliceBarChart::State::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The colours are stored without names, so this order must match the pointer list in the
    // loading half.
    for (COLORREF c : {m_crBack, m_crSelBack, m_crMixedBack, m_crFore, m_crHoverLabel, m_selColors.selectedBack,
                       m_selColors.selectedBackNoFocus, m_selColors.selectedText, m_selColors.selectedTextNoFocus, m_crFill,
                       m_crFillNoFocus, m_crLine, m_crSolid})
      ar << static_cast<DWORD>(c);
    StoreRect(ar, placement);
    ar << static_cast<std::int32_t>(width) << static_cast<std::int32_t>(height) << static_cast<std::int32_t>(interval);
    // Each list carries its own length because they can differ: a slice without data gets a bar
    // but no description or count, and a slice beyond the end of the weights gets a description
    // and count but no bar.
    ar << static_cast<DWORD>(bars.size());
    for (CBarInfo& bar : bars) bar.Serialize(ar);
    ar << static_cast<DWORD>(descriptions.size());
    for (const QString& d : descriptions) ar << CString(d.toStdU16String());
    ar << static_cast<DWORD>(counts.size());
    for (int c : counts) ar << static_cast<std::int32_t>(c);
    return;
  }
  State loaded = *this; // nothing changes unless the whole state reads
  for (COLORREF* c : {&loaded.m_crBack, &loaded.m_crSelBack, &loaded.m_crMixedBack, &loaded.m_crFore,
                      &loaded.m_crHoverLabel, &loaded.m_selColors.selectedBack, &loaded.m_selColors.selectedBackNoFocus,
                      &loaded.m_selColors.selectedText, &loaded.m_selColors.selectedTextNoFocus, &loaded.m_crFill,
                      &loaded.m_crFillNoFocus, &loaded.m_crLine, &loaded.m_crSolid}) {
    DWORD v = 0;
    ar >> v;
    *c = v;
  }
  loaded.placement = LoadRect(ar);
  std::int32_t w = 0, h = 0, interval = 0;
  ar >> w >> h >> interval;
  // An interval no slice has means the archive is not a chart's: refuse it
  // rather than read what follows out of step.
  if (interval != -1 && (interval < Jahr || interval > Viertelstunde))
    throw CArchiveException(CArchiveException::badSchema);
  loaded.width = w, loaded.height = h, loaded.interval = interval;
  DWORD n = 0;
  ar >> n;
  loaded.bars.clear();
  for (DWORD i = 0; i < n; ++i) {
    CBarInfo bar;
    bar.Serialize(ar);
    loaded.bars.push_back(std::move(bar));
  }
  ar >> n;
  loaded.descriptions.clear();
  for (DWORD i = 0; i < n; ++i) {
    CString d;
    ar >> d;
    loaded.descriptions.push_back(QString::fromStdU16String(d.str()));
  }
  ar >> n;
  loaded.counts.clear();
  for (DWORD i = 0; i < n; ++i) {
    std::int32_t c = 0;
    ar >> c;
    loaded.counts.push_back(c);
  }
  *this = std::move(loaded);
}

void CTimeSliceBarChart::Build(const TimeSliceList& slices, CTripStringFormatter* formatter, zui::Size size,
                               zui::Size margins, bool withLabels) {
  Reset();
  state.width = size.cx;
  state.height = size.cy;
  const Measure m = measure ? measure : ScreenMeasure(formatter);
  // The sample reaches from the dots of an umlaut down to a descender; two pixels are added to its
  // height.
  const int band = withLabels ? m(QStringLiteral("Äy"), false).cy + 2 : 0;
  // Starting at 1 keeps the height division below valid when no slice has hits.
  unsigned maxCount = 1;
  for (const auto& s : slices)
    if (s) maxCount = std::max(maxCount, s->count);
  // Height 200, vertical margin 10 and band 18 leave 200 - 20 - 18 = 162 for the bars.
  const int plotH = std::max(0, state.height - 2 * margins.cy - band);
  int rulerW = 0;
  // The ruler comes before the bars: it needs the plot height, and the width it takes is lost to
  // the plot.
  if (withLabels) {
    const zui::Size measured = m(QString::number(maxCount), false);
    rulerW = state.ruler
                 .LayoutMeasured(size, plotH, measured.cx, std::max(0, measured.cy - 2), margins.cy, 0,
                                 static_cast<int>(maxCount))
                 .cx;
  } else {
    state.ruler.Clear();
  }
  const int plotW = std::max(0, state.width - 2 * margins.cx - rulerW);
  auto first = std::find_if(slices.begin(), slices.end(), [](const auto& s) { return s.has_value(); });
  if (first == slices.end()) return;
  state.interval = (*first)->interval;
  // Everything outside the plot height, both margins included: 200 - 162 = 38.
  const int labelSpace = withLabels ? state.height - plotH : 0;

  int maxWeight = 1;
  for (std::size_t i = 0; i < slices.size(); ++i) {
    const auto& s = slices[i];
    CBarInfo bar;
    bar.interval = state.interval;
    int weight = 0;
    if (s) {
      state.descriptions.push_back(FormatSliceDescription(*s));
      state.counts.push_back(static_cast<int>(s->count));
      bar.interval = s->interval;
      bar.level = GetSliceLevel(*s);
      bar.count = s->count;
      weight = std::max(0, GetSliceMinutes(*s));
    }
    // Given weights replace the slice's duration as the measure of bar width. Only slices at the
    // end can lack a weight, so bar i still belongs to slice i.
    if (weights) {
      if (i >= weights->size()) continue; // recorded, but without a bar
      weight = (*weights)[i];
    }
    bar.weight = weight;
    maxWeight = std::max(maxWeight, weight);
    state.bars.push_back(std::move(bar));
  }
  double total = 0.0;
  for (CBarInfo& bar : state.bars) {
    // Widths are relative to the heaviest bar, and the total of them scales the bars to the plot
    // below. maxWeight starts at 1, so weights that are all zero do not divide by zero.
    bar.relWidth = static_cast<double>(bar.weight) / maxWeight;
    total += bar.relWidth;
  }
  double sumBefore = 0.0;
  for (CBarInfo& bar : state.bars) {
    if (plotH > 0) {
      // Rounds to the nearest pixel, but a slice with hits keeps at least one. With a plot of 162
      // and a maximum of 1000, 2 hits give 0.324, which rounds to 0 and is raised to 1; the bar
      // then runs from 171 to 172.
      int h = static_cast<int>(static_cast<double>(bar.count) * plotH / maxCount + 0.5);
      if (bar.count > 0) h = std::max(h, 1);
      bar.top = plotH - h + margins.cy;
      bar.bottom = state.height - band - margins.cy;
    } else {
      bar.top = bar.bottom = plotH;
    }
    const double share = total > 0 ? 1.0 / total : 0.0;
    // Edges come from the running sum, not from adding rounded widths, so rounding does not build
    // up and neighbours share an edge. Weights 1, 1, 2 in a plot of 101 with margin 10 give 10-35,
    // 35-60 and 60-111; a ruler of 30 shifts them to 40-65, 65-90 and 90-141.
    bar.left = margins.cx + static_cast<int>(plotW * sumBefore * share);
    bar.right = std::min(margins.cx + static_cast<int>(plotW * (sumBefore + bar.relWidth) * share), state.width);
    // A bar of no weight, such as one for a slice without data, still gets a pixel of width.
    if (bar.right <= bar.left) bar.right = bar.left + 1;
    bar.left += rulerW;
    bar.right += rulerW;
    sumBefore += bar.relWidth;
  }
  if (!withLabels) return;
  std::vector<zui::Rect> region;
  // Higher levels claim their space first. Each try works on a copy of the taken rectangles, so a
  // failed long form leaves no rectangles behind to block the short form.
  for (int level : {4, 3, 2}) {
    std::vector<zui::Rect> attempt = region;
    if (PlaceLabels(slices, level, attempt, labelSpace, false, m)) {
      region = std::move(attempt);
      continue;
    }
    // PlaceLabels writes into the bars, so this second try overwrites the long labels of the same
    // level. If it fails too, the short labels that did fit stay.
    attempt = region;
    if (PlaceLabels(slices, level, attempt, labelSpace, true, m)) {
      region = std::move(attempt);
      continue;
    }
    break; // no labels of lower levels
  }
}

// Places the labels of one level and adds their rectangles to region. Gives false when a complete
// slice's label finds no room; an empty text or a cut-short slice without room does not fail the
// level.
bool CTimeSliceBarChart::PlaceLabels(const TimeSliceList& slices, int level, std::vector<zui::Rect>& region,
                                     int labelSpace, bool shortForm, const Measure& m) {
  bool ok = true;
  // Complete slices first: a cut-short slice at either end then gives way to
  // its neighbour instead of taking its place and failing the level.
  for (const bool incompletePass : {false, true}) {
    // Both bounds are needed, as there can be fewer bars than slices.
    for (std::size_t i = 0; i < state.bars.size() && i < slices.size(); ++i) {
      CBarInfo& bar = state.bars[i];
      if (bar.level != level || !slices[i]) continue;
      const bool incomplete = IsSliceIncomplete(slices[i]);
      if (incomplete != incompletePass) continue;
      const QString text = FormatSliceAxisLabel(*slices[i], shortForm);
      const zui::Size ts = m(text, IsBold(level));
      const int bw = bar.right - bar.left;
      // Centres the text less one pixel, but starts at least one pixel inside the bar: a bar of 60
      // and a text of 40 give left + 9. A text as wide as the bar or wider starts at left + 1 and
      // may run on under the next bars.
      const int x = bw > ts.cx ? bar.left + std::max(1, static_cast<int>(std::floor((bw - ts.cx) / 2.0)) - 1)
                               : bar.left + 1;
      // With the bar bottom at 172, a label space of 38 and a text height of 16, the offset is 11
      // and the label runs from 183 to 199, inside the height of 200.
      const int y = bar.bottom + static_cast<int>((labelSpace - ts.cy) * 0.5 + 0.5);
      const zui::Rect test(x, y, x + ts.cx + 10, y + ts.cy); // 10 pixels to the next label on the right
      if (!text.isEmpty() && !Intersects(region, test)) {
        region.push_back(test);
        bar.label = text;
        bar.labelRect = zui::Rect(x, y, x + ts.cx, y + ts.cy);
      } else {
        bar.label.clear();
        bar.labelRect = {};
        if (!text.isEmpty() && !incomplete) ok = false;
      }
    }
  }
  return ok;
}

// Lists of unequal length count as no slices, so the getters below cannot index past the shorter
// one.
int CTimeSliceBarChart::GetSliceCount() const {
  return state.descriptions.size() == state.counts.size() ? static_cast<int>(state.descriptions.size()) : 0;
}

unsigned CTimeSliceBarChart::GetHitCount(int index) const {
  if (index < 0 || index >= GetSliceCount()) return 0;
  return static_cast<unsigned>(state.counts[static_cast<std::size_t>(index)]);
}

QString CTimeSliceBarChart::GetTipText(int index) const {
  if (index < 0 || index >= GetSliceCount()) return {};
  const int count = state.counts[static_cast<std::size_t>(index)];
  // Exactly one hit has its own string; zero hits share the other one with the higher counts.
  const QString format = zui::loadString(count == 1 ? 306 : 307);
  // The description is an argument, never part of the format.
  return QString::fromStdU16String(zav::Format(format.toStdU16String(),
                                               state.descriptions[static_cast<std::size_t>(index)].toStdU16String(),
                                               count, std::u16string()));
}

zui::Rect CTimeSliceBarChart::GetColumnRect(int index) const {
  if (index < 0 || index >= GetBarCount() || state.placement.IsRectNull()) return {};
  const CBarInfo& b = state.bars[static_cast<std::size_t>(index)];
  // Takes the height of the placement, not of the bar, so that a slice with few hits is
  // highlighted over the full column. The extra pixel on the right takes in the edge line that
  // Draw puts at the bar's right.
  zui::Rect r(b.left, 0, b.right + 1, state.placement.Height() - 1);
  r.OffsetRect(state.placement.left, state.placement.top);
  return r;
}

// Relies on the bars running from left to right, so the outer two bound the range. A reversed or
// invalid range gives an empty rectangle.
zui::Rect CTimeSliceBarChart::GetColumnsRect(int first, int last) const {
  if (first < 0 || last < 0 || first >= GetBarCount() || last >= GetBarCount() || last < first ||
      state.placement.IsRectNull())
    return {};
  zui::Rect r(state.bars[static_cast<std::size_t>(first)].left - 1, 0,
              state.bars[static_cast<std::size_t>(last)].right + 1, state.placement.Height() - 1);
  r.OffsetRect(state.placement.left, state.placement.top);
  return r;
}

// An invalid index or a chart not yet placed gives an empty rectangle, which Draw skips by its
// height.
zui::Rect CTimeSliceBarChart::GetBarRect(int index) const {
  if (index < 0 || index >= GetBarCount() || state.placement.IsRectNull()) return {};
  const CBarInfo& b = state.bars[static_cast<std::size_t>(index)];
  zui::Rect r(b.left, b.top, b.right, b.bottom);
  r.OffsetRect(state.placement.left, state.placement.top);
  return r;
}

int CTimeSliceBarChart::HitTest(int x, int y, bool withLabels, zui::Rect* outLabelRect, zui::Rect* outColumnRect) const {
  if (state.placement.IsRectNull()) return -1;
  const int dx = state.placement.left, dy = state.placement.top;
  auto found = [&](int i, zui::Rect label) {
    if (outLabelRect) *outLabelRect = label;
    if (outColumnRect) *outColumnRect = GetColumnRect(i);
    return i;
  };
  if (withLabels) {
    for (int i = 0; i < GetBarCount(); ++i) {
      const zui::Rect& l = state.bars[static_cast<std::size_t>(i)].labelRect;
      if (!l.IsRectNull() && x >= l.left && x <= l.right && y >= l.top && y <= l.bottom) return found(i, l);
    }
  }
  for (int i = 0; i < GetBarCount(); ++i) {
    const CBarInfo& b = state.bars[static_cast<std::size_t>(i)];
    // The area above a bar counts as the bar, so low bars are easy to hit. Both edges are
    // inclusive and the first match wins: with bars at 40-65 and 65-90 and the placement at 0, x =
    // 65 finds the first.
    if (b.left + dx <= x && x <= b.right + dx && dy <= y && y <= b.bottom + dy) {
      zui::Rect label = b.labelRect;
      label.OffsetRect(dx, dy);
      return found(i, label);
    }
  }
  return -1;
}

void CTimeSliceBarChart::Draw(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* placement,
                              const std::vector<int>& selection, bool hasFocus) {
  if (!dc) return;
  // Stored before anything is drawn, because the column and bar rectangles below are shifted by
  // it. A null placement reuses the last one.
  if (placement) state.placement = *placement;
  const State& s = state;
  const int dx = s.placement.left, dy = s.placement.top;
  const COLORREF light = LightColor(s.m_crSolid, s.m_crLine, 50);
  const COLORREF selectedFill = hasFocus ? s.m_crFill : s.m_crFillNoFocus;
  const COLORREF hotSelection = LightColor(s.m_crMixedBack, s.m_crSelBack, 50);
  const int hot = hotItem ? *hotItem : -1;
  auto isSelected = [&](int i) { return std::find(selection.begin(), selection.end(), i) != selection.end(); };
  // A repaint of a few columns (a hover) leaves out the bars and labels outside them.
  const QRect clip = dc->painter().hasClipping() ? dc->painter().clipBoundingRect().toAlignedRect() : QRect();
  auto outside = [&clip](const zui::Rect& r) {
    // The rectangle is widened by two pixels on each side, so a bar is still drawn when just its
    // outline reaches into the clip. Without clipping nothing is outside.
    return !clip.isNull() && !clip.intersects(QRect(r.left - 2, r.top - 2, r.Width() + 5, r.Height() + 5));
  };

  s.ruler.Draw(dc, s.placement.TopLeft(), formatter, s.m_crBack);
  for (int i = 0; i < GetBarCount(); ++i) {
    const bool sel = isSelected(i), isHot = i == hot;
    if ((sel || isHot) && !outside(GetColumnRect(i))) dc->FillSolidRect(GetColumnRect(i), sel && isHot ? hotSelection : sel ? s.m_crSelBack : s.m_crMixedBack);
  }
  for (int i = 0; i < GetBarCount(); ++i) {
    // The hovered bar is drawn after this loop, so its thicker outline is not painted over by its
    // neighbours.
    if (i == hot) continue;
    const zui::Rect r = GetBarRect(i);
    if (r.Height() <= 0 || outside(r)) continue;
    dc->FillSolidRect(r, isSelected(i) ? selectedFill : s.m_crSolid);
    dc->SelectPen(PS_SOLID, 1, s.m_crLine);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->LineTo(r.right, r.bottom);
    dc->LineTo(r.left, r.bottom);
    dc->LineTo(r.left, r.top);
    if (i > 0) {
      // The edge shared with the previous bar in the light pen, so neighbours do not merge into one.
      const zui::Rect prev = GetBarRect(i - 1);
      // Covers just the stretch where both bars stand side by side. With the previous top at 120
      // and this one at 100 it starts at 121, which leaves the previous bar's top line whole.
      const int from = std::max(r.top, prev.top + 1), to = std::min(prev.bottom, r.bottom);
      if (from < to) {
        dc->SelectPen(PS_SOLID, 1, light);
        dc->MoveTo(r.left, from);
        dc->LineTo(r.left, to);
      }
    }
  }
  if (hot >= 0 && hot < GetBarCount()) {
    const zui::Rect r = GetBarRect(hot);
    if (r.Height() > 0) {
      dc->SelectPen(PS_SOLID, 2, s.m_crLine);
      dc->SelectBrush(isSelected(hot) ? selectedFill : s.m_crSolid);
      dc->Rectangle(zui::Rect(r.left, r.top, r.right + 1, r.bottom + 1));
    }
  }
  const int oldMode = dc->GetBkMode();
  const COLORREF oldText = dc->GetTextColor(), oldBack = dc->GetBkColor();
  for (int i = 0; i < GetBarCount(); ++i) {
    const CBarInfo& b = s.bars[static_cast<std::size_t>(i)];
    if (b.label.isEmpty() || b.labelRect.IsRectNull()) continue;
    zui::Rect placed = b.labelRect;
    placed.OffsetRect(dx, dy);
    if (outside(placed)) continue;
    const bool sel = isSelected(i);
    const COLORREF selBack = hasFocus ? s.m_selColors.selectedBack : s.m_selColors.selectedBackNoFocus;
    // The background colour shows behind the text of selected labels only, as the others are drawn
    // transparent.
    dc->SetBkMode(sel ? OPAQUE : TRANSPARENT);
    if (i == hot) {
      dc->SetTextColor(s.m_crHoverLabel);
      dc->SetBkColor(sel ? selBack : s.m_crBack);
    } else if (sel) {
      dc->SetTextColor(hasFocus ? s.m_selColors.selectedText : s.m_selColors.selectedTextNoFocus);
      dc->SetBkColor(selBack);
    } else {
      dc->SetTextColor(s.m_crFore);
      dc->SetBkColor(s.m_crBack);
    }
    zui::Rect r = b.labelRect;
    r.OffsetRect(dx, dy);
    QFont font = formatter && formatter->GetFont() ? *formatter->GetFont() : dc->GetFont();
    // Without a formatter font the font comes from the device and may be the one selected for the
    // previous label, so bold is set or cleared for each label.
    font.setBold(IsBold(b.level));
    dc->SelectFont(font);
    dc->DrawText(b.label, r, DT_NOPREFIX); // a label is plain text
  }
  // Text mode and colours go back to the caller's values; the pen, brush and font selected above
  // stay selected.
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}
