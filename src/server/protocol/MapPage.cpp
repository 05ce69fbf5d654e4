/*
 * Answers a GET of one fixed path with an HTML page held in the program as a constant, and leaves
 * every other request to the caller by returning no value. The server side keeps no state and does
 * not read the query; the page's script reads it in the browser. There the script keeps centre,
 * zoom, markers and a fitted flag, which drawing, clicks and bounds all share. It draws once on
 * load, and again on a resize or when showMarkers replaces the markers, and after each drawing it
 * reports the bounds to the host if the host offers that method.
 */
#include "server/protocol/MapPage.h"

#include <string_view>

namespace zav::server {
namespace {

// The page loads nothing and runs only its own script.
constexpr const char* kPolicy = "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'";

// The raw string ends only at its HTML delimiter, so the script can use quotes and backslashes
// freely. In draw, the canvas size must be set before fit runs, because fit measures against it;
// until showMarkers sets fitted, the centre and zoom of the query stand. Example: markers at 10,50
// and 12,52 on a canvas of 1000 by 800 span 1456 pixels each way at zoom 10 and 728 at zoom 9,
// still over the 640 allowed in height, so zoom 8 with 364 is taken. A missing or out-of-range
// query value falls back to its default.
constexpr std::string_view kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Zav map</title>
<style>html,body{margin:0;height:100%;overflow:hidden;background:#dde8f0}canvas{display:block}</style>
</head><body><canvas id="map"></canvas>
<script>
(function () {
  "use strict";
  var query = new URLSearchParams(window.location.search);
  function number(key, fallback, bound) {
    var value = parseFloat(query.get(key));
    return isFinite(value) && Math.abs(value) <= bound ? value : fallback;
  }
  var centre = {lat: number("lat", 50, 90), lon: number("lon", 10, 180)};
  var zoom = Math.round(number("zoom", 4, 18));
  var markers = [];
  if (query.get("marker") === "1") markers.push({lat: centre.lat, lon: centre.lon});
  var canvas = document.getElementById("map");
  var context = canvas.getContext("2d");
  function degreesPerPixel() { return 360 / (256 * Math.pow(2, zoom)); }
  function toScreen(lat, lon) {
    var step = degreesPerPixel();
    return {x: canvas.width / 2 + (lon - centre.lon) / step, y: canvas.height / 2 - (lat - centre.lat) / step};
  }
  function bounds() {
    var step = degreesPerPixel(), halfW = canvas.width / 2 * step, halfH = canvas.height / 2 * step;
    return [centre.lon - halfW, centre.lat - halfH, centre.lon + halfW, centre.lat + halfH];
  }
  function host() { return window.external || null; }
  function tellBounds() {
    var h = host(), b = bounds();
    if (h && typeof h.GetMapBound === "function") h.GetMapBound(b[0], b[1], b[2], b[3]);
  }
  // Markers handed over are all in view: centred on their extent at the
  // closest zoom (at most 10, a city) that holds them with a margin.
  var fitted = false;
  function fit() {
    if (!fitted || !markers.length || !canvas.width || !canvas.height) return;
    var west = 180, east = -180, south = 90, north = -90;
    markers.forEach(function (m) {
      west = Math.min(west, m.lon); east = Math.max(east, m.lon);
      south = Math.min(south, m.lat); north = Math.max(north, m.lat);
    });
    centre = {lat: (south + north) / 2, lon: (west + east) / 2};
    for (zoom = 10; zoom > 0; --zoom) {
      var step = degreesPerPixel();
      if ((east - west) / step <= canvas.width * 0.8 && (north - south) / step <= canvas.height * 0.8) break;
    }
  }
  function draw() {
    canvas.width = window.innerWidth;
    canvas.height = window.innerHeight;
    fit();
    context.fillStyle = "#dde8f0";
    context.fillRect(0, 0, canvas.width, canvas.height);
    var b = bounds(), grid = Math.max(0.01, Math.pow(10, Math.floor(Math.log10((b[2] - b[0]) / 4))));
    context.strokeStyle = "#bbc8d4";
    context.lineWidth = 1;
    for (var lon = Math.floor(b[0] / grid) * grid; lon <= b[2]; lon += grid) {
      var p = toScreen(0, lon);
      context.beginPath(); context.moveTo(p.x, 0); context.lineTo(p.x, canvas.height); context.stroke();
    }
    for (var lat = Math.floor(b[1] / grid) * grid; lat <= b[3]; lat += grid) {
      var q = toScreen(lat, 0);
      context.beginPath(); context.moveTo(0, q.y); context.lineTo(canvas.width, q.y); context.stroke();
    }
    context.fillStyle = "#cc2222";
    context.strokeStyle = "#ffffff";
    context.lineWidth = 2;
    markers.forEach(function (m) {
      var s = toScreen(m.lat, m.lon);
      context.beginPath(); context.arc(s.x, s.y, 5, 0, 2 * Math.PI); context.fill(); context.stroke();
    });
    context.fillStyle = "#333333";
    context.font = "11px sans-serif";
    context.fillText(markers.length + " / " + centre.lat.toFixed(4) + ", " + centre.lon.toFixed(4), 6, canvas.height - 6);
    document.title = "Zav map " + markers.length;
  }
  // Pairs of longitude and latitude, as texts or numbers; at most 1000 markers.
  window.showMarkers = function () {
    markers = [];
    for (var i = 0; i + 1 < arguments.length && markers.length < 1000; i += 2) {
      var lon = parseFloat(arguments[i]), lat = parseFloat(arguments[i + 1]);
      if (isFinite(lon) && isFinite(lat) && Math.abs(lat) <= 90 && Math.abs(lon) <= 180) markers.push({lat: lat, lon: lon});
    }
    fitted = true;
    draw();
    tellBounds();
    var h = host();
    if (h && typeof h.updatePushpins === "function") h.updatePushpins();
    return markers.length;
  };
  window.markerCount = function () { return markers.length; };
  canvas.addEventListener("click", function (event) {
    var step = degreesPerPixel();
    var lon = centre.lon + (event.offsetX - canvas.width / 2) * step;
    var lat = centre.lat - (event.offsetY - canvas.height / 2) * step;
    var h = host();
    if (h && typeof h.onclick === "function") h.onclick(lat, lon, "");
  });
  window.addEventListener("resize", function () { draw(); tellBounds(); });
  draw();
  tellBounds();
})();
</script></body></html>
)HTML";

} // namespace

// The result is empty unless both method and path match, so a caller can try this first and go on
// with its other handling.
std::optional<HttpResponse> ServeMapPage(const HttpRequest& request) {
  // The comparison is exact: a HEAD request for the page's path gets no page either.
  if (request.method != "GET") return std::nullopt;
  // Only the part before the question mark counts, so "/OpenLayers/zav-map.html?lat=48&lon=11"
  // matches. Without a question mark find gives npos and substr keeps the whole path. The view
  // points into the request and is used only within this call.
  const std::string_view path = std::string_view(request.path).substr(0, request.path.find('?'));
  if (path != kMapPagePath) return std::nullopt;
  HttpResponse response;
  // The response gets its own copy of the constant page; nothing of the request is written into
  // it.
  response.body = std::string(kPage);
  response.contentType = "text/html; charset=utf-8";
  // Script and style stand inline in the page, so the policy has to allow both. An image, font or
  // remote script added to the page would be blocked until the policy names it.
  response.contentPolicy = kPolicy;
  return response;
}

} // namespace zav::server
