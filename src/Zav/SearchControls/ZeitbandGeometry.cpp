/*
 * Turns sizes and scale positions into pixel rectangles and decides which ticks and labels fit,
 * keeping no state between calls. LayoutZeitband comes first: its track is what PointRect turns
 * positions into ticks on, and those ticks lead to handle and label rectangles. Its snapTolerance
 * suits ChooseLabels, which compares positions, while NearestPointIndex compares pixel centres.
 */
#include "SearchControls/ZeitbandGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Works from the right edge leftwards, x being the left side of the part placed last. With the
// default sizes and a client width of 400: time edit at 360, calendar button at 334, date edit at
// 258, label at 228, track from 18 to 197.
ZeitbandLayout LayoutZeitband(const ZeitbandLayoutInput& in) {
  ZeitbandLayout l;
  const int e = in.flatEdits ? 2 : 0;
  const int h = in.editHeight;
  const int s = h + 2 * e;
  const int y2 = h + 2 * e + 4;
  int x = 0;
  l.timeShown = in.showTime;
  if (in.showTime) {
    x = in.clientWidth - e - in.timeEditWidth;
    l.timeFrom = QRect(x, e, in.timeEditWidth, h);
    l.timeTo = QRect(x, y2, in.timeEditWidth, h);
    x -= 2 * e + h + 6;
  } else {
    x = in.clientWidth - 2 * e - h;
  }
  l.pickerFrom = QRect(x, 0, s, s);
  l.pickerTo = QRect(x, y2 - e, s, s);
  x -= in.dateEditWidth + 6;
  l.dateFrom = QRect(x, e, in.dateEditWidth, h);
  l.dateTo = QRect(x, y2, in.dateEditWidth, h);
  const int g = x - in.labelWidth - 6;
  l.labelFrom = QRect(g, e, in.labelWidth, h);
  l.labelTo = QRect(g, y2, in.labelWidth, h);
  int right = g - kCapWidth - 12;
  if (in.zuletAvailable) right -= kZuletWidth;
  const int left = kCapWidth;
  // QRect takes the last pixel inclusively, hence the -1. In a client too narrow for a track the
  // width becomes 0, not negative.
  l.track = QRect(QPoint(left, e), QPoint(std::max(left, right) - 1, h - 1));
  l.snapTolerance = right > left ? static_cast<double>(kSnapPixels) / (right - left) : 1.0;
  return l;
}

QRect PointRect(double pos, bool zuletSelected, const QRect& track) {
  const int right = track.left() + track.width();
  if (zuletSelected && pos == 1) return QRect(right, track.top(), kZuletWidth, track.height());
  if (pos == -1) return QRect(0, track.top(), kTickWidth, track.height());
  const int x = track.left() + static_cast<int>(track.width() * pos);
  // The tick starts one pixel early so that PointCentre gives back x: on a track at 18 with width
  // 180, position 0.5 gives x 108 and a tick on 107 and 108.
  return QRect(x - 1, track.top(), kTickWidth, track.height());
}

QRect HandleRectForPoint(const QRect& pointRect, bool isFrom, QSize handle) {
  const int centre = PointCentre(pointRect);
  // Handles on the same point stand side by side; at the left edge the from handle stops at 0 and
  // the to handle at one handle width, so they still don't overlap.
  const int left = isFrom ? std::max(0, centre - handle.width()) : std::max(handle.width(), centre);
  return QRect(left, pointRect.top(), handle.width(), handle.height());
}

QRect LabelRectFor(int centre, int textWidth, int lineHeight, int top, int clientWidth) {
  int left = std::max(0, centre - textWidth / 2);
  if (left + textWidth > clientWidth - 1) left = std::max(0, clientWidth - 1 - textWidth);
  return QRect(left, top, textWidth, lineHeight);
}

bool LabelsCollide(const QRect& a, const QRect& b) {
  // An empty rectangle stands for no label and collides with nothing; ChooseLabels relies on this
  // for its initial placedLabel.
  if (a.isEmpty() || b.isEmpty()) return false;
  return a.adjusted(-kLabelGap, 0, kLabelGap, 0).intersects(b);
}

LabelChoice ChooseLabels(const LabelSide& from, const LabelSide& to, bool inverted,
                         const std::vector<LabelCandidate>& points, double snap, bool ticksOnly) {
  LabelChoice c;
  c.fromTick = from.consistent;
  c.fromLabel = from.consistent && (!ticksOnly || from.shown);
  c.toTick = to.consistent;
  c.toLabel = to.consistent && (!ticksOnly || to.shown);
  // The from side wins: a to time within the snap distance loses tick and label, while colliding
  // texts cost it only the label.
  if (c.fromTick && c.toTick && std::fabs(from.pos - to.pos) < snap) {
    c.toTick = c.toLabel = false;
  } else if (c.toLabel && c.fromLabel && LabelsCollide(from.label, to.label)) {
    c.toLabel = false;
  }
  std::optional<double> placedPos;
  if (c.fromTick) placedPos = from.pos;
  QRect placedLabel = c.fromLabel ? from.label : QRect();
  const double rightBound = inverted ? from.pos : to.pos;
  c.points.assign(points.size(), {false, false});
  // Points are placed from the last to the first, so of two that are too close the later one
  // stays.
  for (std::size_t i = points.size(); i-- > 0;) {
    const LabelCandidate& p = points[i];
    auto& [tick, label] = c.points[i];
    if ((p.isFrom && c.fromTick) || (p.isTo && c.toTick)) {
      // The point's own tick and label stay off because the side's stand there, but its neighbours
      // must still keep their distance from it.
      placedPos = p.isFrom && c.fromTick ? from.pos : to.pos;
      continue;
    }
    if (p.pos < from.pos && !p.von) continue;
    if (i > 0 && p.pos > rightBound && !p.bis) continue;
    auto near = [&](double pos) { return std::fabs(p.pos - pos) < snap; };
    if ((c.fromTick && near(from.pos)) || (c.toTick && near(to.pos)) || (placedPos && near(*placedPos))) continue;
    tick = true;
    placedPos = p.pos;
    if (ticksOnly && !p.shown) continue;
    const bool collides = (c.fromLabel && LabelsCollide(p.label, from.label)) ||
                          (c.toLabel && LabelsCollide(p.label, to.label)) || LabelsCollide(p.label, placedLabel);
    if (collides) continue;
    label = true;
    placedLabel = p.label;
  }
  return c;
}

int NearestPointIndex(const std::vector<PointCentreInfo>& points, int x, bool wantFrom, bool wantTo, bool rightwards,
                      bool leftwards) {
  int best = -1;
  int bestDistance = 0;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const PointCentreInfo& p = points[static_cast<std::size_t>(i)];
    if ((p.von && !wantFrom) || (p.bis && !wantTo)) continue;
    if (rightwards && !leftwards && p.centre < x) continue;
    if (leftwards && !rightwards && p.centre > x) continue;
    const int distance = std::abs(x - p.centre);
    // Going right, only points at or right of x remain, so a tie means equal centres and the lower
    // index wins. Without a direction, centres 40 and 60 with x 50 give the higher index.
    const bool tiesToLower = rightwards && !leftwards;
    if (best < 0 || distance < bestDistance || (distance == bestDistance && !tiesToLower)) {
      best = i;
      bestDistance = distance;
    }
  }
  return best < 0 ? 0 : best;
}
