#pragma once
// Where the demo corpus's places lie, and the map address a message about
// one carries: the server's own map page centred on the place with a marker.
#include <optional>
#include <string>
#include <string_view>

namespace zav::server {

struct GeoPoint {
  double lat = 0;
  double lon = 0;
};

// The coordinates of a place of the demo corpus; none for any other name.
std::optional<GeoPoint> CoordinatesOf(std::string_view place);

// "/OpenLayers/zav-map.html?lat=…&lon=…&zoom=10&marker=1", six decimals.
std::string MapAddressOf(const GeoPoint& point);

} // namespace zav::server
