#pragma once
// Rectangles, points and sizes with the Windows rule: right and bottom lie
// just outside the rectangle. QRect's right()/bottom() are inclusive, so every
// conversion goes through toQRect/fromQRect, never through its corners.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace zui {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  QPoint toQPoint() const { return {x, y}; }
  static Point fromQPoint(QPoint p) { return {p.x(), p.y()}; }
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
  QSize toQSize() const { return {cx, cy}; }
  static Size fromQSize(QSize s) { return {s.width(), s.height()}; }
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr Rect() = default;
  constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  friend bool operator==(const Rect&, const Rect&) = default;

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  Size GetSize() const { return {Width(), Height()}; }
  Point TopLeft() const { return {left, top}; }
  Point BottomRight() const { return {right, bottom}; }
  Point CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  // Empty: no area (width or height not positive).
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr bool PtInRect(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) { *this = Rect(l, t, r, b); }
  void SetRectEmpty() { *this = Rect(); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // False and an empty rectangle when they do not overlap.
  bool IntersectRect(const Rect& a, const Rect& b) {
    Rect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    if (r.IsRectEmpty()) { SetRectEmpty(); return false; }
    *this = r;
    return true;
  }
  void UnionRect(const Rect& a, const Rect& b) {
    if (a.IsRectEmpty()) { *this = b; return; }
    if (b.IsRectEmpty()) { *this = a; return; }
    *this = Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom));
  }

  QRect toQRect() const { return QRect(left, top, Width(), Height()); }
  static Rect fromQRect(const QRect& r) { return Rect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
};

} // namespace zui
