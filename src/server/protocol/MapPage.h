#pragma once
// The map page the program's map views load: a plain canvas that reads the
// query keys lat, lon, zoom and marker, draws the markers a page script call
// showMarkers(lon, lat, lon, lat, …) hands it, and tells its host of a click
// (onclick) and of the shown bounds (GetMapBound). No tiles and no remote
// loads: the page is the whole map.
#include <optional>

#include "server/http/HttpListener.h"

namespace zav::server {

constexpr const char* kMapPagePath = "/OpenLayers/zav-map.html";

// The page for a GET of its path; none for any other request.
std::optional<HttpResponse> ServeMapPage(const HttpRequest& request);

} // namespace zav::server
