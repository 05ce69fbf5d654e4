/*
 * Projects longitude and latitude onto a flat plane, scaled so that the markers fit the given
 * area, and paints a degree grid and a dot for each marker. The same drawing serves a window that
 * paints at once and a picture that is painted later: MapPicture moves its inputs into a
 * CMapPicture, whose Paint reads nothing but those const members. Paint falls back to the hint
 * text when the picture was made without ready data.
 */
#include "SearchPanes/Related/MapGeocodingPicture.h"

#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kSmallestSpan = 2.0; // degrees shown around a single place

class CMapPicture : public IVisualisationPicture {
 public:
  CMapPicture(std::vector<QPointF> markers, bool ready, QString hint, QFont font, COLORREF back, QSize size)
      : m_markers(std::move(markers)), m_ready(ready), m_hint(std::move(hint)), m_font(std::move(font)), m_back(back),
        m_size(size) {}
  QSize Size() const override { return m_size; }
  void Paint(QPainter& painter) override {
    const QRect area(QPoint(0, 0), m_size);
    painter.fillRect(area, zui::toQColor(m_back));
    if (m_ready) {
      DrawMarkerMap(painter, area, m_markers);
      return;
    }
    zui::Dc dc(painter);
    DrawHintText(&dc, m_hint, zui::Rect::fromQRect(area), &m_font, m_back, false);
  }

 private:
  const std::vector<QPointF> m_markers;
  const bool m_ready;
  const QString m_hint;
  const QFont m_font;
  const COLORREF m_back;
  const QSize m_size;
};

} // namespace

void DrawMarkerMap(QPainter& painter, const QRect& area, const std::vector<QPointF>& markers) {
  painter.fillRect(area, QColor(0xDD, 0xE8, 0xF0));
  if (markers.empty()) return;
  double west = markers.front().x(), east = west, south = markers.front().y(), north = south;
  for (const QPointF& m : markers) {
    west = std::min(west, m.x());
    east = std::max(east, m.x());
    south = std::min(south, m.y());
    north = std::max(north, m.y());
  }
  // The floor keeps the division below from hitting zero when there is one marker or several at
  // one place. Such a map spans 2.0 * 1.2 = 2.4 degrees, so a 240 pixel square gets 100 pixels per
  // degree; the factor 1.2 leaves a margin around the outermost markers.
  const double span = std::max({east - west, north - south, kSmallestSpan}) * 1.2;
  const QPointF middle((west + east) / 2, (south + north) / 2);
  const double scale = std::min(area.width(), area.height()) / span;
  // Latitude is subtracted because it grows northwards while painter coordinates grow downwards.
  auto at = [&](double lon, double lat) {
    return QPointF(area.center().x() + (lon - middle.x()) * scale, area.center().y() - (lat - middle.y()) * scale);
  };
  // A graticule of whole degrees (every fifth on a wide map).
  const double step = span > 30 ? 5 : 1;
  painter.setPen(QColor(0xBB, 0xC8, 0xD4));
  const double halfW = area.width() / scale / 2, halfH = area.height() / scale / 2;
  // Starts at the multiple of step at or before the left edge: with the middle at 10.3 and a half
  // width of 1.2, 9.1 becomes 9 and lines follow at 10 and 11.
  for (double lon = std::floor((middle.x() - halfW) / step) * step; lon <= middle.x() + halfW; lon += step)
    painter.drawLine(at(lon, middle.y() - halfH), at(lon, middle.y() + halfH));
  for (double lat = std::floor((middle.y() - halfH) / step) * step; lat <= middle.y() + halfH; lat += step)
    painter.drawLine(at(middle.x() - halfW, lat), at(middle.x() + halfW, lat));
  // Set after the grid, so its thin lines are drawn without smoothing. Hint, pen and brush stay
  // changed on the caller's painter.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(QColor(0xCC, 0x22, 0x22));
  for (const QPointF& m : markers) painter.drawEllipse(at(m.x(), m.y()), 5, 5);
}

std::unique_ptr<IVisualisationPicture> MapPicture(std::vector<QPointF> markers, bool ready, QString hint, QFont font,
                                                  COLORREF back, QSize size) {
  if (size.isEmpty()) return nullptr;
  return std::make_unique<CMapPicture>(std::move(markers), ready, std::move(hint), std::move(font), back, size);
}
