#pragma once
// The vertical hit-count axis at the left of a chart: tick lines with their
// numbers on a gradient, at steps that leave room for the numbers.
#include "Output/TripStringFormatter.h"
#include "uikit/Dc.h"
#include "uikit/Geometry.h"

#include <QString>

#include <vector>

class CRuler {
 public:
  struct Tick {
    QString label; // empty for the zero tick
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    zui::Rect textRect;
    friend bool operator==(const Tick&, const Tick&) = default;
  };

  virtual ~CRuler() = default;
  void Clear();
  // scaleHeight: the pixels maxValue reaches; top: where the scale begins.
  zui::Size Layout(const zui::Size& area, int scaleHeight, CTripStringFormatter* formatter, int top, int minValue,
                   int maxValue);
  // The same with the number's measured width and height given.
  zui::Size LayoutMeasured(const zui::Size& area, int scaleHeight, int textWidth, int textHeight, int top,
                           int minValue, int maxValue);
  void Draw(zui::Dc* dc, const zui::Point& origin, CTripStringFormatter* formatter, COLORREF colour) const;

  const std::vector<Tick>& Ticks() const { return m_ticks; }
  // The animations move the ticks' lines and numbers.
  std::vector<Tick>& MutableTicks() { return m_ticks; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The tick values (the labels read as numbers, 0 for the first).
  std::vector<int> TickValues() const;

 private:
  std::vector<Tick> m_ticks;
  int m_width = 0;
  int m_height = 0;
};
