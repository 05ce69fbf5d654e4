/*
 * Looks a place name up in a fixed table and writes a point as the address of a map page; the two
 * functions share no state.
 */
#include "server/store/PlaceCoordinates.h"

#include <array>
#include <cstdio>

namespace zav::server {
namespace {

struct Place {
  std::string_view name;
  GeoPoint point;
};

// The size is written out, so a new place must raise it; spare slots would become nameless places
// at 0, 0.
constexpr std::array<Place, 20> kPlaces = {{
    {"Berlin", {52.5200, 13.4050}},    {"Hamburg", {53.5511, 9.9937}},    {"München", {48.1351, 11.5820}},
    {"Köln", {50.9375, 6.9603}},       {"Frankfurt", {50.1109, 8.6821}},  {"Leipzig", {51.3397, 12.3731}},
    {"Dresden", {51.0504, 13.7373}},   {"Stuttgart", {48.7758, 9.1829}},  {"Bremen", {53.0793, 8.8017}},
    {"Hannover", {52.3759, 9.7320}},   {"London", {51.5074, -0.1278}},    {"Paris", {48.8566, 2.3522}},
    {"Brussels", {50.8503, 4.3517}},   {"Washington", {38.9072, -77.0369}}, {"Geneva", {46.2044, 6.1432}},
    {"Vienna", {48.2082, 16.3738}},    {"Madrid", {40.4168, -3.7038}},    {"Rome", {41.9028, 12.4964}},
    {"Dublin", {53.3498, -6.2603}},    {"Oslo", {59.9139, 10.7522}},
}};

} // namespace

std::optional<GeoPoint> CoordinatesOf(std::string_view place) {
  // Names are compared byte for byte: "berlin" or "Munich" finds nothing.
  for (const Place& known : kPlaces)
    if (known.name == place) return known.point;
  return std::nullopt;
}

std::string MapAddressOf(const GeoPoint& point) {
  char text[128];
  // Berlin gives lat=52.520000&lon=13.405000. The size passed keeps the text within the buffer.
  std::snprintf(text, sizeof text, "/OpenLayers/zav-map.html?lat=%.6f&lon=%.6f&zoom=10&marker=1", point.lat, point.lon);
  return text;
}

} // namespace zav::server
