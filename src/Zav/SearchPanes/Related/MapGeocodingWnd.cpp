#include "SearchPanes/Related/MapGeocodingWnd.h"

#include "FrameManager/AppServices.h"
#include "SearchPanes/Related/GeocodingMapBridge.h"
#include "SearchPanes/Related/MapGeocodingPicture.h"
#include "app/bridges/SearchThreadWork.h"
#include "uikit/Color.h"

#include <QPainter>

#include <memory>

namespace {

struct MarkerAnswer {
  std::vector<QPointF> markers;
};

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

std::unique_ptr<IVisualisationPicture> CMapGeocodingWnd::TakePicture(QSize size, const QString&) {
  const bool ready = GetDataState() == zvis::kReady;
  return MapPicture(ready ? m_markers : std::vector<QPointF>{}, ready, ready ? QString() : GetHintText(), font(),
                    GetBackColor(), size);
}

void CMapGeocodingWnd::DrawToDC(zui::Dc* dc, CTripStringFormatter*, const zui::Rect* rect) {
  if (!dc) return;
  const QRect area = rect ? rect->toQRect() : this->rect();
  if (GetDataState() == zvis::kReady) {
    DrawMarkerMap(dc->painter(), area, m_markers);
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
