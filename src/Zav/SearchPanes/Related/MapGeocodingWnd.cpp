#include "SearchPanes/Related/MapGeocodingWnd.h"

#include "FrameManager/AppServices.h"
#include "SearchPanes/Related/GeocodingMapBridge.h"
#include "app/bridges/SearchThreadWork.h"
#include "uikit/Color.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct MarkerAnswer {
  std::vector<QPointF> markers;
};

constexpr double kSmallestSpan = 2.0; // degrees shown around a single place

} // namespace

CMapGeocodingWnd::CMapGeocodingWnd(QWidget* parent, CZavVisualisationAbstractDlg* host) : QWidget(parent) {
  m_pWnd = this;
  m_pHost = host;
  m_runWorker = [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"MapMarkers"); };
}

CMapGeocodingWnd::~CMapGeocodingWnd() = default;

void CMapGeocodingWnd::SetSearch(IZavSuche* search) {
  if (m_search.IsEqualObject(search) && (m_fetching || !m_markers.empty())) return;
  IGenericVisualisationWnd::SetSearch(search);
  if (!search) {
    update();
    return;
  }
  const WPARAM generation = m_generation;
  const HWND self = zui::windowId(this);
  m_fetching = true;
  auto work = [held = CComPtr<IZavSuche>(search), self, generation] {
    auto answer = std::make_unique<zui::PayloadOf<MarkerAnswer>>(MarkerAnswer{});
    const QStringList texts = geomap::MarkerArguments(held.get());
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
      answer->value.markers.emplace_back(texts[i].toDouble(), texts[i + 1].toDouble());
    zui::postAppMessage(self, WM_MAP_MARKERS_DONE, generation, 0, std::move(answer));
  };
  if (!m_runWorker || !m_runWorker(std::move(work))) {
    m_fetching = false;
    m_failed = true;
  }
  update();
}

void CMapGeocodingWnd::ResetData() {
  ++m_generation; // an answer on its way belongs to the search before
  m_markers.clear();
  m_fetching = false;
  m_failed = false;
}

int CMapGeocodingWnd::GetDataState() {
  if (!m_search) return zvis::kNoSearch;
  if (m_fetching) return zvis::kInProgress;
  if (m_failed) return zvis::kFailed;
  return m_markers.empty() ? zvis::kNothingToShow : zvis::kReady;
}

LRESULT CMapGeocodingWnd::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_MAP_MARKERS_DONE) return 0;
  auto* answer = message.payloadAs<MarkerAnswer>();
  if (!answer || message.wParam != m_generation) return 1; // an earlier search's
  m_fetching = false;
  m_markers = std::move(answer->markers);
  AppServices().TimestampLog(QStringLiteral("Map tab %1 markers").arg(m_markers.size()));
  update();
  return 1;
}

void CMapGeocodingWnd::DrawMap(QPainter& painter, const QRect& area) const {
  painter.fillRect(area, QColor(0xDD, 0xE8, 0xF0));
  if (m_markers.empty()) return;
  double west = m_markers.front().x(), east = west, south = m_markers.front().y(), north = south;
  for (const QPointF& m : m_markers) {
    west = std::min(west, m.x());
    east = std::max(east, m.x());
    south = std::min(south, m.y());
    north = std::max(north, m.y());
  }
  const double span = std::max({east - west, north - south, kSmallestSpan}) * 1.2;
  const QPointF middle((west + east) / 2, (south + north) / 2);
  const double scale = std::min(area.width(), area.height()) / span;
  auto at = [&](double lon, double lat) {
    return QPointF(area.center().x() + (lon - middle.x()) * scale, area.center().y() - (lat - middle.y()) * scale);
  };
  // A graticule of whole degrees (every fifth on a wide map).
  const double step = span > 30 ? 5 : 1;
  painter.setPen(QColor(0xBB, 0xC8, 0xD4));
  const double halfW = area.width() / scale / 2, halfH = area.height() / scale / 2;
  for (double lon = std::floor((middle.x() - halfW) / step) * step; lon <= middle.x() + halfW; lon += step)
    painter.drawLine(at(lon, middle.y() - halfH), at(lon, middle.y() + halfH));
  for (double lat = std::floor((middle.y() - halfH) / step) * step; lat <= middle.y() + halfH; lat += step)
    painter.drawLine(at(middle.x() - halfW, lat), at(middle.x() + halfW, lat));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 2));
  painter.setBrush(QColor(0xCC, 0x22, 0x22));
  for (const QPointF& m : m_markers) painter.drawEllipse(at(m.x(), m.y()), 5, 5);
}

void CMapGeocodingWnd::DrawToDC(zui::Dc* dc, CTripStringFormatter*, const zui::Rect* rect) {
  if (!dc) return;
  const QRect area = rect ? rect->toQRect() : this->rect();
  if (GetDataState() == zvis::kReady) {
    DrawMap(dc->painter(), area);
    return;
  }
  const QFont textFont = font();
  DrawHintText(dc, GetHintText(), zui::Rect::fromQRect(area), &textFont, GetBackColor(), false);
}

void CMapGeocodingWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), zui::toQColor(GetBackColor()));
  zui::Dc dc(painter);
  DrawToDC(&dc, &m_formatter, nullptr);
}
