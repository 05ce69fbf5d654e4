#pragma once
// The small map of the open hit's place on the map host's page: the page
// loaded with the place and its marker, once per burst of hit changes (the
// list moving through its hits loads only the last one). A hit without a
// usable place shows the "no position known" notice instead; where this
// process shows no web pages the plain canvas draws the place.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "SearchPanes/Related/GeocodingMapBridge.h"
#include "SearchPanes/Related/HitLocationMap.h"

#include <QPointF>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class CWebBrowserCtrlDlg;

namespace geomap {
// "http://<host>/OpenLayers/zav-map.html?lat=%f&lon=%f&zoom=12&marker=1": the
// page of one place (x: longitude, y: latitude) with its marker.
QString HitPageAddress(const QString& host, const QPointF& place);
} // namespace geomap

class CHitMapPage : public QWidget, public IHitMapView {
 public:
  // Long enough to hold a key held down in the list, short enough not to be seen.
  static constexpr int kCoalesceMs = 150;
  // Makes the page's browser; null from it: this process shows no web pages.
  using BrowserFactory = std::function<std::unique_ptr<CWebBrowserCtrlDlg>(QWidget* parent)>;

  // host: the map page's "name[:port]".
  explicit CHitMapPage(QWidget* parent, QString host = geomap::MapPageHost(),
                       BrowserFactory browser = DefaultBrowser());
  ~CHitMapPage() override;

  static BrowserFactory DefaultBrowser();

  QWidget* Widget() override { return this; }
  void ShowHit(IZavTreffer* hit) override;

  // The page's address for the last hit shown; empty for no usable place.
  const QString& Address() const { return m_address; }
  // How many times the page was loaded.
  int Navigations() const { return m_navigations; }
  bool HasPage() const { return m_page != nullptr; }
  CWebBrowserCtrlDlg* Page() const { return m_page.get(); }
  CHitLocationMap* Canvas() const { return m_canvas; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Load();
  void OnPageCall(const QString& name);

  QString m_host;
  CHitLocationMap* m_canvas = nullptr; // the notice, and the place where no page can be shown
  std::unique_ptr<CWebBrowserCtrlDlg> m_page;
  QTimer m_coalesce;
  QString m_address;
  QString m_loaded;        // the address the page holds
  QString m_loadedCaption; // and the place it names, as the canvas writes it
  int m_navigations = 0;
  bool m_drawnLogged = false; // the page of the last load told it has drawn
};
