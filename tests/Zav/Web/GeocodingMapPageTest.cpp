// The map of a search's hits on zavserver's map page, offscreen: the page
// centred on the markers it is handed, their drawing, the page's calls back
// as the map reads them, and a page of another site never shown in it.
#include "SearchPanes/Related/DlgGeocodingTrefferlisteMap.h"

#include "../../server/ServerTestSupport.h"
#include "WebTestEnvironment.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QUrlQuery>

namespace {

class GeocodingMapPageTest : public ::testing::Test {
 protected:
  void SetUp() override { webtest::WebHome(); }
  QString Host() { return QStringLiteral("127.0.0.1:%1").arg(m_server.Server().MainPort()); }
  // Waits for the page's next call back of that id.
  bool NextCall(const CDlgGeocodingTrefferlisteMap& map, int id, int after) {
    return QTest::qWaitFor([&] { return map.CallCount() > after && map.LastCall() && map.LastCall()->id == id; }, 30000);
  }

  zavtest::CTestServer m_server;
};

// Berlin, Hamburg, Munich: longitude first.
const QStringList kMarkers = {QStringLiteral("13.405000"), QStringLiteral("52.520000"), QStringLiteral("9.993700"),
                              QStringLiteral("53.551100"), QStringLiteral("11.576800"), QStringLiteral("48.137100")};

TEST_F(GeocodingMapPageTest, TheServersPageShowsTheMarkersInViewAndCallsBackWithThePlaces) {
  CDlgGeocodingTrefferlisteMap map(nullptr, Host());
  map.resize(400, 300);
  map.show();
  ASSERT_TRUE(map.Pane());
  map.ShowMarkers(kMarkers);
  ASSERT_TRUE(QTest::qWaitFor([&] { return map.Pane()->Title() == QLatin1String("Zav map 3"); }, 30000))
      << map.Pane()->Title().toStdString();
  ASSERT_TRUE(NextCall(map, geomap::kUpdatePushpins, 0)) << "the page tells when its markers are drawn";
  // Centred on the middle of the markers' extent, zoom 1.
  const QUrlQuery query(map.Pane()->Url());
  EXPECT_EQ(map.Pane()->Url().path(), QLatin1String(geomap::kPagePath));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("lat")), QStringLiteral("50.844100"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("lon")), QStringLiteral("11.699350"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("zoom")), QStringLiteral("1"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("marker")), QStringLiteral("0"));

  // The page's bounds hold every marker.
  int calls = map.CallCount();
  map.resize(420, 320);
  ASSERT_TRUE(NextCall(map, geomap::kGetMapBound, calls));
  const std::vector<double> bounds = map.LastCall()->numbers; // west, south, east, north
  ASSERT_EQ(bounds.size(), 4u);
  EXPECT_LT(bounds[0], 9.9937);
  EXPECT_LT(bounds[1], 48.1371);
  EXPECT_GT(bounds[2], 13.405);
  EXPECT_GT(bounds[3], 53.5511);
  EXPECT_LT(bounds[2] - bounds[0], 40.0) << "zoomed in on the markers, not the whole world";

  // A click in the middle names the place there: latitude, longitude and the page's text.
  calls = map.CallCount();
  QWidget* const page = map.Pane()->Widget();
  QTest::mouseClick(page->focusProxy() ? page->focusProxy() : page, Qt::LeftButton, {}, QPoint(210, 160));
  ASSERT_TRUE(NextCall(map, geomap::kOnClick, calls));
  const geomap::ExternalCall click = *map.LastCall();
  ASSERT_EQ(click.numbers.size(), 2u);
  EXPECT_NEAR(click.numbers[0], 50.8441, 0.5);
  EXPECT_NEAR(click.numbers[1], 11.69935, 0.5);
  EXPECT_TRUE(click.text.isEmpty());

  // Shown again (the window's message): the page loads anew with the same markers.
  calls = map.CallCount();
  zui::sendAppMessage(&map, WM_MAP_SHOW_MARKERS);
  ASSERT_TRUE(NextCall(map, geomap::kUpdatePushpins, calls));
  EXPECT_EQ(map.Pane()->Title(), QStringLiteral("Zav map 3"));
}

// The map page's scripts run: a page of another site that the page leads
// to is refused before anything is sent, and the map stays.
TEST_F(GeocodingMapPageTest, APageOfAnotherSiteIsNeverShownInTheMap) {
  zavtest::LoopbackHttpServer other([](const zavtest::HttpRequestRecord&) {
    return webtest::Html("<html><head><title>other</title></head><body>o</body></html>");
  });
  CDlgGeocodingTrefferlisteMap map(nullptr, Host());
  map.resize(300, 200);
  map.show();
  ASSERT_TRUE(map.Pane());
  map.ShowMarkers(kMarkers);
  ASSERT_TRUE(NextCall(map, geomap::kUpdatePushpins, 0));
  for (const QString& address : {QStringLiteral("http://localhost:%1/").arg(other.Port()),
                                 QStringLiteral("http://127.0.0.1:%1/").arg(other.Port())}) {
    map.Pane()->RunScript(QStringLiteral("location.href = '%1'").arg(address), {});
    EXPECT_FALSE(QTest::qWaitFor([&] { return !other.Requests().empty(); }, 2000)) << address.toStdString();
    EXPECT_EQ(map.Pane()->Title(), QStringLiteral("Zav map 3"));
  }
  // Its own site's pages still load.
  map.Pane()->RunScript(QStringLiteral("location.href = location.pathname + '?lat=1&lon=2&zoom=3&marker=1'"), {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return map.Pane()->Url().query().contains(QLatin1String("marker=1")); }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return map.Pane()->Title() == QLatin1String("Zav map 1"); }, 30000));
}

} // namespace
