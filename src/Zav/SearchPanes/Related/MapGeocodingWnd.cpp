/*
 * Reads the marker places of a search on a worker and shows them on a web page or, without one,
 * paints them itself. SetSearch starts the worker, which posts its answer back as a window
 * message; onAppMessage takes it over if its generation is still the current one. GetDataState
 * turns the flags into one state, which painting and copying both follow to choose between map and
 * hint. ShowOnPage runs both when markers arrive and when the window is shown, so whichever
 * happens last hands them to the page.
 */
#include "SearchPanes/Related/MapGeocodingWnd.h"

#include "FrameManager/AppServices.h"
#include "SearchPanes/Related/DlgGeocodingTrefferlisteMap.h"
#include "SearchPanes/Related/GeocodingMapBridge.h"
#include "SearchPanes/Related/MapGeocodingPicture.h"
#include "app/bridges/SearchThreadWork.h"
#include "uikit/Color.h"

#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

#include <memory>

namespace {

struct MarkerAnswer {
  QStringList texts;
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
  // The same search is skipped while its fetch runs or its markers are held. After a failed or
  // empty fetch it passes this test, so setting it again is a retry.
  if (m_search.IsEqualObject(search) && (m_fetching || !m_markers.empty())) return;
  IGenericVisualisationWnd::SetSearch(search);
  if (!search) {
    update();
    return;
  }
  const WPARAM generation = m_generation;
  const HWND self = zui::windowId(this);
  m_fetching = true;
  // The work captures the window's id and the generation instead of this, so it does not touch the
  // widget from the worker's thread. It also holds its own reference to the search.
  auto work = [held = CComPtr<IZavSuche>(search), self, generation] {
    auto answer = std::make_unique<zui::PayloadOf<MarkerAnswer>>(MarkerAnswer{});
    answer->value.texts = geomap::MarkerArguments(held.get());
    const QStringList& texts = answer->value.texts;
    // The texts come in pairs, longitude before latitude. The bound i + 1 drops an unpaired last
    // text: five texts give two markers.
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
      answer->value.markers.emplace_back(texts[i].toDouble(), texts[i + 1].toDouble());
    zui::postAppMessage(self, WM_MAP_MARKERS_DONE, generation, 0, std::move(answer));
  };
  // Without a worker no answer will be posted, so the fetching flag has to be cleared here or the
  // state would stay at in progress.
  if (!m_runWorker || !m_runWorker(std::move(work))) {
    m_fetching = false;
    m_failed = true;
  }
  update();
}

void CMapGeocodingWnd::ResetData() {
  ++m_generation; // an answer on its way belongs to the search before
  m_markers.clear();
  m_markerTexts.clear();
  m_fetching = false;
  m_failed = false;
  m_pageWaiting = false;
  if (m_page) m_page->hide(); // the hint shows until the next search's markers
}

// The order of the tests matters: while a fetch runs or after it failed the markers can be empty
// too, and must not be reported as nothing to show.
int CMapGeocodingWnd::GetDataState() {
  if (!m_search) return zvis::kNoSearch;
  if (m_fetching) return zvis::kInProgress;
  if (m_failed) return zvis::kFailed;
  return m_markers.empty() ? zvis::kNothingToShow : zvis::kReady;
}

LRESULT CMapGeocodingWnd::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_MAP_MARKERS_DONE) return 0;
  auto* answer = message.payloadAs<MarkerAnswer>();
  // A stale answer counts as handled but leaves m_fetching alone, since that flag now belongs to
  // the newer request.
  if (!answer || message.wParam != m_generation) return 1; // an earlier search's
  m_fetching = false;
  m_markers = std::move(answer->markers);
  m_markerTexts = std::move(answer->texts);
  AppServices().TimestampLog(QStringLiteral("Map tab %1 markers").arg(m_markers.size()));
  // In a hidden window this flag stays set until showEvent calls ShowOnPage.
  m_pageWaiting = !m_markers.empty();
  if (isVisible()) ShowOnPage();
  update();
  return 1;
}

void CMapGeocodingWnd::ShowOnPage() {
  if (!m_pageWaiting || m_noPage) return;
  if (!m_page) {
    // Made when first needed: the web engine starts only for a map that is looked at.
    m_page = std::make_unique<CDlgGeocodingTrefferlisteMap>(this);
    m_page->setObjectName(QStringLiteral("MapGeocodingPage"));
    if (!m_page->Pane()) {
      // Dropping the page leaves Page() null and the painted map visible. m_noPage then stops
      // further attempts for the life of this window.
      m_page.reset();
      m_noPage = true;
      return;
    }
  }
  m_pageWaiting = false;
  m_page->setGeometry(rect());
  m_page->show();
  m_page->ShowMarkers(m_markerTexts);
}

void CMapGeocodingWnd::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ShowOnPage();
}

void CMapGeocodingWnd::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The page is placed by hand, so it has to follow each resize here.
  if (m_page) m_page->setGeometry(rect());
}

std::unique_ptr<IVisualisationPicture> CMapGeocodingWnd::TakePicture(QSize size, const QString&) {
  const bool ready = GetDataState() == zvis::kReady;
  // The markers are copied, not moved, because the window goes on showing them.
  return MapPicture(ready ? m_markers : std::vector<QPointF>{}, ready, ready ? QString() : GetHintText(), font(),
                    GetBackColor(), size);
}

void CMapGeocodingWnd::DrawToDC(zui::Dc* dc, CTripStringFormatter*, const zui::Rect* rect) {
  if (!dc) return;
  // this-> is needed because the parameter rect hides the widget's own rect().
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
