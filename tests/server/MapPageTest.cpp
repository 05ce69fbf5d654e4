// The map page the program's map views load: served at its path on the main
// port as an HTML page that loads nothing from elsewhere, with the script
// functions and callbacks the views rely on; nothing else is served there.
#include "RawHttpClient.h"
#include "ServerTestSupport.h"
#include "server/protocol/MapPage.h"

#include <gtest/gtest.h>

namespace {

using namespace zav::server;

TEST(MapPageTest, ThePageIsServedAtItsPathOnlyAndLoadsNothingFromElsewhere) {
  CTestServer server(false, [](ServerOptions&) {});
  struct Case {
    const char* request;
    const char* status;
  } cases[] = {
      {"GET /OpenLayers/zav-map.html?lat=52.520000&lon=13.405000&zoom=10&marker=1 HTTP/1.1", "HTTP/1.1 200 OK"},
      {"GET /OpenLayers/zav-map.html HTTP/1.1", "HTTP/1.1 200 OK"},
      {"GET /OpenLayers/zav-map.htmlx HTTP/1.1", "HTTP/1.1 404 Not Found"},
      {"GET /OpenLayers/../zav-map.html HTTP/1.1", "HTTP/1.1 404 Not Found"},
      {"GET /etc/passwd HTTP/1.1", "HTTP/1.1 404 Not Found"},
  };
  for (const Case& c : cases) {
    CRawHttpClient client(server.Server().MainPort());
    ASSERT_TRUE(client.Send(std::string(c.request) + "\r\nHost: a\r\n\r\n"));
    EXPECT_EQ(client.StatusLine(), c.status) << c.request;
  }
  CRawHttpClient client(server.Server().MainPort());
  ASSERT_TRUE(client.Send("GET /OpenLayers/zav-map.html?lat=1&lon=2 HTTP/1.1\r\nHost: a\r\n\r\n"));
  ASSERT_EQ(client.StatusLine(), "HTTP/1.1 200 OK");
  const std::string& page = client.Body();
  for (const char* needed : {"window.showMarkers", "GetMapBound", "onclick", "\"lat\"", "\"lon\"", "\"zoom\"", "\"marker\"", "<canvas"})
    EXPECT_NE(page.find(needed), std::string::npos) << needed;
  for (const char* remote : {"http://", "https://", " src=", "<link", "@import"})
    EXPECT_EQ(page.find(remote), std::string::npos) << remote;

  HttpRequest request;
  request.method = "GET";
  request.path = "/OpenLayers/zav-map.html?lat=1";
  const auto answer = ServeMapPage(request);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->contentType, "text/html; charset=utf-8");
  EXPECT_NE(answer->contentPolicy.find("default-src 'none'"), std::string::npos);
  request.method = "POST";
  EXPECT_FALSE(ServeMapPage(request));
}

} // namespace
