#include "Visualisation/ThreeD/HillsLabels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hills3d {

namespace {
bool Intersects(const zui::Rect& a, const zui::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
int ScreenInt(float v) {
  if (!std::isfinite(v)) return -1000000;
  return static_cast<int>(std::clamp(v, -1e6f, 1e6f));
}
// The offset that brings [low, high) inside [0, limit); the low edge wins
// when the span is longer than the limit.
int IntoView(int low, int high, int limit) {
  int offset = 0;
  if (high > limit) offset = limit - high;
  if (low + offset < 0) offset = -low;
  return offset;
}
} // namespace

std::vector<C3DLabelBox> PlaceLabels(const std::vector<QVector3D>& screen, const std::vector<QSize>& sizes, QSize view) {
  std::vector<C3DLabelBox> out;
  const std::size_t n = std::min(screen.size(), sizes.size());
  out.reserve(n);
  std::vector<zui::Rect> placed;
  for (std::size_t i = 0; i < n; ++i) {
    const int x = ScreenInt(screen[i].x()), y = ScreenInt(screen[i].y());
    const int w = sizes[i].width(), h = sizes[i].height();
    C3DLabelBox label;
    label.anchor = {x, y};
    label.depth = screen[i].z();
    label.box = zui::Rect(x, y - h - 10, x + w + 4, y - 6);
    label.text = zui::Rect(x + 2, y - h - 8, x + w + 2, y - 8);
    // A hill in sight has its whole label in sight; the leader line still
    // starts at the peak. Labels of hills out of sight stay beside them
    // rather than crowd the edges.
    if (x >= 0 && x < view.width() && y >= 0 && y < view.height()) {
      const int dx = IntoView(label.box.left, label.box.right, view.width());
      const int dy = IntoView(label.box.top, label.box.bottom, view.height());
      label.box.OffsetRect(dx, dy);
      label.text.OffsetRect(dx, dy);
    }
    if (i > 0) {
      for (int step = 0; step < kMaxLabelShift && label.box.top >= 1; ++step) {
        zui::Rect grown = label.box;
        grown.InflateRect(2, 2);
        if (std::none_of(placed.begin(), placed.end(), [&](const zui::Rect& r) { return Intersects(grown, r); })) break;
        label.box.OffsetRect(0, -1);
        label.text.OffsetRect(0, -1);
      }
    }
    placed.push_back(label.box);
    out.push_back(label);
  }
  return out;
}

int HitTestLabel(const std::vector<C3DLabelBox>& labels, zui::Point point) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const zui::Rect& b = labels[i].box;
    if (b.IsRectNull()) return -1;
    if (b.left == -1) continue;
    if (b.PtInRect(point)) return static_cast<int>(i);
  }
  return -1;
}

std::vector<int> DrawOrder(const std::vector<C3DLabelBox>& labels) {
  std::vector<int> order(labels.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return labels[static_cast<std::size_t>(a)].depth > labels[static_cast<std::size_t>(b)].depth;
  });
  return order;
}

} // namespace hills3d
