// The small map of the open hit on zavserver's page of one place, offscreen:
// the address a hit's place gives, a burst of hit changes loading the page
// once with the last place, the notice for a hit without a place, and the
// plain canvas where no web page can be shown.
#include "SearchPanes/Related/HitMapPage.h"

#include "../../server/ServerTestSupport.h"
#include "Web/WebBrowserCtrlDlg.h"
#include "WebTestEnvironment.h"
#include "platform/com/ComObject.h"
#include "support/GeoAddressHit.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QUrlQuery>

namespace {

CComPtr<IZavTreffer> HitAt(const char* address) {
  CComObject<CGeoAddressHit>* hit = nullptr;
  if (CComObject<CGeoAddressHit>::CreateInstance(&hit) != S_OK) return {};
  CComPtr<IZavTreffer> held(hit);
  hit->address = address;
  return held;
}

const CHitMapPage::BrowserFactory kNoWebPages = [](QWidget*) { return std::unique_ptr<CWebBrowserCtrlDlg>(); };

// Only the place is taken from the hit: whatever site or scheme its geo
// field names, the page is the map host's, over http.
TEST(HitMapPageTest, TheAddressIsTheMapHostsPageOfTheHitsPlaceOrNoneWithoutAPlace) {
  struct Case {
    const char* geo;
    const char* address; // empty: no usable place
  };
  const Case cases[] = {
      {"/OpenLayers/zav-map.html?lat=52.380000&lon=9.730000&zoom=10&marker=1",
       "http://maps.test:8080/OpenLayers/zav-map.html?lat=52.380000&lon=9.730000&zoom=12&marker=1"},
      {"https://elsewhere.example/x?lon=-70.6&lat=-33.9",
       "http://maps.test:8080/OpenLayers/zav-map.html?lat=-33.900000&lon=-70.600000&zoom=12&marker=1"},
      {"file:///etc/passwd?lat=1&lon=2",
       "http://maps.test:8080/OpenLayers/zav-map.html?lat=1.000000&lon=2.000000&zoom=12&marker=1"},
      {"/OpenLayers/zav-map.html?lat=95&lon=10", ""},
      {"/OpenLayers/zav-map.html?zoom=10", ""},
      {nullptr, ""},
  };
  // Without web pages the canvas stays and nothing is ever loaded.
  CHitMapPage map(nullptr, QStringLiteral("maps.test:8080"), kNoWebPages);
  map.resize(200, 150);
  map.show();
  ASSERT_FALSE(map.HasPage());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geo ? c.geo : "(no geo field)");
    map.ShowHit(HitAt(c.geo));
    EXPECT_EQ(map.Address().toStdString(), c.address);
    EXPECT_EQ(map.Canvas()->Shown().has_value(), *c.address != '\0');
  }
  QTest::qWait(2 * CHitMapPage::kCoalesceMs);
  EXPECT_EQ(map.Navigations(), 0);
  EXPECT_TRUE(map.Canvas()->isVisible());
}

class HitMapPageServerTest : public ::testing::Test {
 protected:
  void SetUp() override { webtest::WebHome(); }
  QString Host() { return QStringLiteral("127.0.0.1:%1").arg(m_server.Server().MainPort()); }

  zavtest::CTestServer m_server;
};

// The list moved through three hits in a row: one load, of the last hit's
// place, which the server's page draws with its marker; a hit without a
// place then shows the notice, not the page of the hit before.
TEST_F(HitMapPageServerTest, ABurstOfHitsLoadsThePageOnceWithTheLastPlaceAndAPlacelessHitShowsTheNotice) {
  CHitMapPage map(nullptr, Host());
  map.resize(400, 300);
  map.show();
  ASSERT_TRUE(map.HasPage());
  map.ShowHit(HitAt("/OpenLayers/zav-map.html?lat=52.520000&lon=13.405000&zoom=10&marker=1"));
  map.ShowHit(HitAt("/OpenLayers/zav-map.html?lat=53.551100&lon=9.993700&zoom=10&marker=1"));
  map.ShowHit(HitAt("/OpenLayers/zav-map.html?lat=48.137100&lon=11.576800&zoom=10&marker=1"));
  EXPECT_EQ(map.Navigations(), 0) << "nothing loads while the hits still change";
  IWebPane* const pane = map.Page()->Pane();
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane->Title() == QLatin1String("Zav map 1"); }, 30000))
      << pane->Title().toStdString();
  EXPECT_EQ(map.Navigations(), 1);
  const QUrl loaded = pane->Url();
  EXPECT_EQ(loaded.scheme(), QLatin1String("http"));
  EXPECT_EQ(loaded.path(), QLatin1String(geomap::kPagePath));
  const QUrlQuery query(loaded);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("lat")), QStringLiteral("48.137100"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("lon")), QStringLiteral("11.576800"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("marker")), QStringLiteral("1"));
  EXPECT_TRUE(map.Page()->isVisible());

  map.ShowHit(HitAt(nullptr));
  EXPECT_FALSE(map.Page()->isVisible()) << "the last hit's place is not this hit's";
  EXPECT_TRUE(map.Canvas()->isVisible());
  EXPECT_FALSE(map.Canvas()->Caption().isEmpty()) << "the notice";
  QTest::qWait(2 * CHitMapPage::kCoalesceMs);
  EXPECT_EQ(map.Navigations(), 1);

  // The same place again shows the page it already holds.
  map.ShowHit(HitAt("/OpenLayers/zav-map.html?lat=48.137100&lon=11.576800&zoom=10&marker=1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return map.Page()->isVisible(); }, 5000));
  EXPECT_EQ(map.Navigations(), 1);
}

} // namespace
