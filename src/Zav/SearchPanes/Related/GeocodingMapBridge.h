#pragma once
// What the map of a search's hits hands its page and takes from it: the
// page's address (lat, lon, zoom and marker on the map host's page), the
// markers at the places of the search's hits as the page's showMarkers
// arguments, and the page's calls back (onclick, onmouseover, GetMapBound,
// updatePushpins) by their dispatch ids, with their arguments converted.
#include "middleware/interfaces/IZavSuche.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace geomap {

constexpr int kMaxMarkers = 100;
constexpr const char* kPagePath = "/OpenLayers/zav-map.html";
enum DispatchId : int { kUnknown = -1, kOnClick = 1, kOnMouseOver = 2, kGetMapBound = 3, kUpdatePushpins = 4 };

// "http://<host>/OpenLayers/zav-map.html?lat=%f&lon=%f&zoom=%d&marker=0"; host as "name[:port]".
QString PageAddress(const QString& host, double lat, double lon, int zoom);

// The map page's host as "name[:port]": [ZAV] MAPHOST when it names one
// (a value with a path, query, user or blank is not taken), else the
// server the program signs in to ([NETWORK] HOST0 on its PORT), which
// serves the page beside its calls.
QString MapPageHost();

// Longitude and latitude texts ("%f"), longitude first, of the hits that
// carry a map address, in the search's order: at most kMaxMarkers pairs.
// Reads the hits (a server call for those not loaded): run it on a worker.
QStringList MarkerArguments(IZavSuche* search);

// The middle of the markers' extent as longitude (x) and latitude (y):
// where the page is centred; none without a marker.
std::optional<QPointF> MarkerCentre(const QStringList& markerArguments);

// The name's dispatch id: exact, case-sensitive; kUnknown for any other name.
int DispatchIdOf(const QString& name);

// What a call back carried: an onclick's place and text, a GetMapBound's four bounds.
struct ExternalCall {
  int id = kUnknown;
  std::vector<double> numbers;
  QString text;
};
// Converts the arguments a call back reads (null ones skipped, fewer than
// declared read as given); none when one cannot be converted.
std::optional<ExternalCall> ReadExternalCall(int id, const QVariantList& arguments);

} // namespace geomap
