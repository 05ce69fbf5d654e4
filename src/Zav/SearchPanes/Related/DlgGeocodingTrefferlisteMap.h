#pragma once
// The map page of a search's hits on the visualisation's map tab: the map
// host's page centred on the hits' places, their markers handed to the
// page's showMarkers, and the page's calls back (onclick, onmouseover,
// GetMapBound, updatePushpins) read by their dispatch ids. The page's
// scripts run, so the dialog shows pages of the map host's site only.
#include "SearchPanes/Related/GeocodingMapBridge.h"
#include "Web/WebBrowserCtrlDlg.h"
#include "uikit/AppMessage.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Shows the kept markers again, as ShowMarkers() does.
constexpr UINT WM_MAP_SHOW_MARKERS = 32769;

class CDlgGeocodingTrefferlisteMap : public CWebBrowserCtrlDlg, public zui::AppMessageHandler {
 public:
  // host: the map page's "name[:port]".
  explicit CDlgGeocodingTrefferlisteMap(QWidget* parent = nullptr, QString host = geomap::MapPageHost());

  // Loads the page centred on the markers (longitude and latitude texts,
  // longitude first) and hands them to it once it has loaded; they are kept.
  void ShowMarkers(const QStringList& markerArguments);
  // The kept markers again (nothing before the first).
  void ShowMarkers();
  LRESULT onAppMessage(zui::AppMessage& message) override;

  const QString& Host() const { return m_host; }
  // The page's last call back as read, and how many came (unreadable ones too).
  const std::optional<geomap::ExternalCall>& LastCall() const { return m_lastCall; }
  int CallCount() const { return m_callCount; }

 private:
  void OnPageCall(const QString& name, const QVariantList& arguments);

  QString m_host;
  QStringList m_markers;
  std::optional<geomap::ExternalCall> m_lastCall;
  int m_callCount = 0;
};
