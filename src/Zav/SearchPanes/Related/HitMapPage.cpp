#include "SearchPanes/Related/HitMapPage.h"

#include "FrameManager/AppServices.h"
#include "Web/WebBrowserCtrlDlg.h"

#include <QResizeEvent>
#include <QUrl>

#include <utility>

namespace geomap {

QString HitPageAddress(const QString& host, const QPointF& place) {
  return QStringLiteral("http://%1%2?lat=%3&lon=%4&zoom=12&marker=1")
      .arg(host, QString::fromLatin1(kPagePath))
      .arg(place.y(), 0, 'f', 6)
      .arg(place.x(), 0, 'f', 6);
}

} // namespace geomap

CHitMapPage::BrowserFactory CHitMapPage::DefaultBrowser() {
  return [](QWidget* parent) -> std::unique_ptr<CWebBrowserCtrlDlg> {
    auto browser = std::make_unique<CWebBrowserCtrlDlg>(parent);
    if (!browser->Pane()) return nullptr;
    return browser;
  };
}

CHitMapPage::CHitMapPage(QWidget* parent, QString host, BrowserFactory browser)
    : QWidget(parent), m_host(std::move(host)) {
  setObjectName(QStringLiteral("HitLocationMap"));
  m_canvas = new CHitLocationMap(this);
  m_canvas->setObjectName(QStringLiteral("HitLocationCanvas"));
  if (browser) m_page = browser(this);
  if (m_page) {
    m_page->setObjectName(QStringLiteral("HitMapPage"));
    // The page's scripts run: it stays on the map host's site and reaches
    // the program only through the map's own names, which change nothing.
    m_page->KeepToNavigatedSite();
    m_page->SetExternal({QStringLiteral("onclick"), QStringLiteral("onmouseover"), QStringLiteral("GetMapBound"),
                         QStringLiteral("updatePushpins")},
                        [this](const QString& name, const QVariantList&) { OnPageCall(name); });
    m_page->hide();
  }
  m_coalesce.setSingleShot(true);
  m_coalesce.setInterval(kCoalesceMs);
  QObject::connect(&m_coalesce, &QTimer::timeout, this, [this] { Load(); });
}

CHitMapPage::~CHitMapPage() = default;

void CHitMapPage::ShowHit(IZavTreffer* hit) {
  // The canvas reads the place and writes the notice (and the log) either way.
  m_canvas->ShowHit(hit);
  const std::optional<QPointF>& place = m_canvas->Shown();
  m_address = place ? geomap::HitPageAddress(m_host, *place) : QString();
  if (!m_page) return;
  if (m_address.isEmpty()) {
    // No place: the notice, not the last hit's page.
    m_coalesce.stop();
    m_page->hide();
    m_canvas->show();
    return;
  }
  m_coalesce.start();
}

void CHitMapPage::Load() {
  if (!m_page || m_address.isEmpty()) return;
  m_page->setGeometry(rect());
  m_page->show();
  m_page->raise();
  if (m_address == m_loaded) return; // the same place again: the page already shows it
  m_loaded = m_address;
  ++m_navigations;
  m_drawnLogged = false;
  m_loadedCaption = m_canvas->Caption();
  m_page->Navigate(QUrl(m_address));
}

void CHitMapPage::OnPageCall(const QString& name) {
  // The page tells its bounds once it has drawn the place (and again on each resize).
  if (name != QLatin1String("GetMapBound") || m_drawnLogged) return;
  m_drawnLogged = true;
  AppServices().TimestampLog(QStringLiteral("Hit map page shows %1").arg(m_loadedCaption));
}

void CHitMapPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_canvas->setGeometry(rect());
  if (m_page) m_page->setGeometry(rect());
}
