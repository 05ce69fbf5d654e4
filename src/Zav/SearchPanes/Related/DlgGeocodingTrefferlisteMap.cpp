/*
 * Loads the map page for a set of markers, hands the markers to its script and records what the
 * page calls back. The markers are kept, so WM_MAP_SHOW_MARKERS can show them again without new
 * data.
 */
#include "SearchPanes/Related/DlgGeocodingTrefferlisteMap.h"

#include "FrameManager/AppServices.h"

#include <QUrl>

#include <utility>

CDlgGeocodingTrefferlisteMap::CDlgGeocodingTrefferlisteMap(QWidget* parent, QString host)
    : CWebBrowserCtrlDlg(parent), m_host(std::move(host)) {
  KeepToNavigatedSite();
  SetExternal({QStringLiteral("onclick"), QStringLiteral("onmouseover"), QStringLiteral("GetMapBound"),
               QStringLiteral("updatePushpins")},
              [this](const QString& name, const QVariantList& arguments) { OnPageCall(name, arguments); });
}

void CDlgGeocodingTrefferlisteMap::ShowMarkers(const QStringList& markerArguments) {
  // A marker takes two texts, so the limit is doubled; markers beyond it are cut from the end.
  m_markers = markerArguments.mid(0, 2 * geomap::kMaxMarkers);
  ShowMarkers();
}

void CDlgGeocodingTrefferlisteMap::ShowMarkers() {
  const std::optional<QPointF> centre = geomap::MarkerCentre(m_markers);
  // Without a centre nothing is loaded, and the page already shown stays.
  if (!centre) return;
  // Zoom 1 in the address: the page fits its view to the markers it is given.
  Navigate(QUrl(geomap::PageAddress(m_host, centre->y(), centre->x(), 1)));
  CallScript(QStringLiteral("showMarkers"), m_markers);
}

LRESULT CDlgGeocodingTrefferlisteMap::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_MAP_SHOW_MARKERS) return 0;
  ShowMarkers();
  // The message counts as handled even if there was no marker to show.
  return 1;
}

void CDlgGeocodingTrefferlisteMap::OnPageCall(const QString& name, const QVariantList& arguments) {
  ++m_callCount;
  // The calls change nothing in the program; an unreadable one is dropped.
  m_lastCall = geomap::ReadExternalCall(geomap::DispatchIdOf(name), arguments);
  if (m_lastCall && m_lastCall->id == geomap::kUpdatePushpins)
    AppServices().TimestampLog(QStringLiteral("Map page shows %1 markers").arg(m_markers.size() / 2));
}
