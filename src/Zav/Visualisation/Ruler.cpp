/*
 * Works out evenly stepped ticks up to a maximum value and paints them as lines broken by numbers.
 * Layout measures the maximum's text and passes the size to LayoutMeasured, which replaces the
 * ticks and the ruler's size; Draw only reads them, so it paints nothing before a layout.
 */
#include "Visualisation/Ruler.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

void CRuler::Clear() {
  m_width = m_height = 0;
  m_ticks.clear();
}

zui::Size CRuler::Layout(const zui::Size& area, int scaleHeight, CTripStringFormatter* formatter, int top,
                         int minValue, int maxValue) {
  // The one-pixel image only gives the painter something to measure text on.
  QImage screen(1, 1, QImage::Format_RGB32);
  QPainter painter(&screen);
  zui::Dc dc(painter);
  if (formatter && formatter->GetFont()) dc.SelectFont(*formatter->GetFont());
  zui::Rect box(0, 0, 1000, 1000);
  dc.DrawText(QString::number(maxValue), box, DT_CALCRECT);
  return LayoutMeasured(area, scaleHeight, box.Width(), std::max(0, box.Height() - 2), top, minValue, maxValue);
}

zui::Size CRuler::LayoutMeasured(const zui::Size& area, int scaleHeight, int tw, int th, int top, int minValue,
                                 int maxValue) {
  Clear();
  const int range = maxValue - minValue;
  m_width = tw + 7;
  m_height = area.cy;
  // Without a positive top value or room for one number there is no scale to divide.
  if (scaleHeight <= 0 || maxValue <= 0 || range <= 0) return {m_width, m_height};
  // A number gets 3.6 times its height: an area of 200 with th 10 fits 5. A range of 100 then
  // gives s = 20 and, for a maximum of 100, ticks at 0, 20 and so on up to 100.
  const int fit = th > 0 ? static_cast<int>(area.cy / (th * 3.6)) : range;
  const int g = std::max(1, fit);
  int s = static_cast<int>(static_cast<double>(range) / g + 0.5);
  if (s > 2) s = std::max(1, s / 5) * 5;
  int step = 1;
  int topValue = maxValue;
  // Reached when the rounded step exceeds half the range. With range 3 and g 2, s is 2, but q is
  // 1, so 1, 2 and 3 keep their ticks.
  if (range / 2 < s) {
    const int q = range / g;
    step = q < 1 ? 1 : q;
  } else {
    step = std::max(s, 1);
  }
  // Rounds to the nearest multiple of five: 98 gives 100, 97 gives 95.
  if (step >= 5) topValue = std::max(1, (maxValue + 2) / 5) * 5;
  for (int v = 0; v <= topValue; v += step) {
    int y = top + scaleHeight - static_cast<int>(static_cast<double>(v) * scaleHeight / maxValue + 0.5);
    // A tick on the lower edge would fall just outside the area.
    if (y == area.cy) --y;
    Tick tick;
    tick.x1 = 0;
    tick.y1 = y;
    tick.x2 = m_width;
    tick.y2 = y;
    tick.textRect = zui::Rect(3, y - th / 2, tw + 3, y + th - th / 2);
    if (v > 0) tick.label = QString::number(v);
    m_ticks.push_back(tick);
  }
  return {m_width, m_height};
}

std::vector<int> CRuler::TickValues() const {
  std::vector<int> values;
  for (const Tick& t : m_ticks) values.push_back(t.label.isEmpty() ? 0 : t.label.toInt());
  return values;
}

void CRuler::Draw(zui::Dc* dc, const zui::Point& origin, CTripStringFormatter* formatter, COLORREF colour) const {
  if (!dc || m_width <= 0 || m_height <= 0) return;
  const zui::Rect all(origin.x, origin.y, origin.x + m_width, origin.y + m_height);
  dc->GradientFill(all, colour, RGB(255, 255, 255), false);
  const zui::Rect right(origin.x + m_width / 2, origin.y, all.right, all.bottom);
  dc->GradientFill(right, RGB(255, 255, 255), colour, false);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  for (const Tick& t : m_ticks) {
    const int y = origin.y + t.y1;
    if (t.label.isEmpty()) {
      dc->MoveTo(origin.x + t.x1, y);
      dc->LineTo(origin.x + t.x2, y);
      continue;
    }
    dc->MoveTo(origin.x + t.x1, y);
    dc->LineTo(origin.x + t.textRect.left, y);
    dc->MoveTo(origin.x + t.textRect.right, y);
    dc->LineTo(origin.x + t.x2, y);
    zui::Rect text = t.textRect;
    text.OffsetRect(origin.x, origin.y);
    if (formatter)
      formatter->DrawPlainText(dc, text, t.label, DT_CENTER, 0);
    else
      dc->DrawText(t.label, text, DT_CENTER);
  }
  dc->SetBkMode(oldMode);
}
