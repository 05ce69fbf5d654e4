// The map of a search's hits: the page address, the markers at the hits'
// places (at most a hundred, hits without a place left out) and the page's
// calls back with fewer, null or unconvertible arguments.
#include "SearchPanes/Related/GeocodingMapBridge.h"

#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

TEST(GeocodingMapBridgeTest, ThePageAddressCarriesCentreZoomAndNoMarker) {
  EXPECT_EQ(geomap::PageAddress(QStringLiteral("127.0.0.1:8080"), 52.52, -0.1278, 1),
            QStringLiteral("http://127.0.0.1:8080/OpenLayers/zav-map.html?lat=52.520000&lon=-0.127800&zoom=1&marker=0"));
}

// The page's host: the setting when it is a plain host, else the server signed in to.
TEST(GeocodingMapBridgeTest, TheMapHostIsTheSettingsPlainHostOrElseTheServersOwn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString ini = folder.filePath(QStringLiteral("map.ini"));
  const auto restore = qScopeGuard([] { CRegistry::SetIniFile(u"Zav.ini"); });
  const struct {
    const char* ini;
    const char* host;
  } cases[] = {
      {"[ZAV]\nMAPHOST=maps.example:8080\n[NETWORK]\nHOST0=srv\nPORT=9000\n", "maps.example:8080"},
      {"[NETWORK]\nHOST0=srv\nPORT=9000\n", "srv:9000"},
      {"[NETWORK]\nHOST0=srv\n", "srv"},
      // A setting that would steer the page's path, query or user is not taken.
      {"[ZAV]\nMAPHOST=evil.example/x?y=1\n[NETWORK]\nHOST0=srv\nPORT=9000\n", "srv:9000"},
      {"[ZAV]\nMAPHOST=me@evil.example\n[NETWORK]\nHOST0=srv\nPORT=9000\n", "srv:9000"},
      {"[ZAV]\nMAPHOST=a b\n[NETWORK]\nHOST0=srv/p\nPORT=9000\n", "localhost"},
  };
  for (const auto& c : cases) {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.ini);
    file.close();
    CRegistry::SetIniFile(CString(ini.toStdU16String())); // read anew
    EXPECT_EQ(geomap::MapPageHost().toStdString(), c.host) << c.ini;
  }
}

TEST(GeocodingMapBridgeTest, ThePageIsCentredOnTheMiddleOfTheMarkersExtent) {
  const auto centre = geomap::MarkerCentre({QStringLiteral("13.4"), QStringLiteral("52.5"), QStringLiteral("10.0"),
                                            QStringLiteral("53.5"), QStringLiteral("11.6"), QStringLiteral("48.1")});
  ASSERT_TRUE(centre);
  EXPECT_DOUBLE_EQ(centre->x(), 11.7);
  EXPECT_DOUBLE_EQ(centre->y(), 50.8);
  EXPECT_FALSE(geomap::MarkerCentre({QStringLiteral("13.4")}));
}

TEST(GeocodingMapBridgeTest, TheCallsBackAreKnownByTheirExactNamesAndReadOnlyWhatTheyAreGiven) {
  EXPECT_EQ(geomap::DispatchIdOf(QStringLiteral("onclick")), geomap::kOnClick);
  EXPECT_EQ(geomap::DispatchIdOf(QStringLiteral("GetMapBound")), geomap::kGetMapBound);
  EXPECT_EQ(geomap::DispatchIdOf(QStringLiteral("updatePushpins")), geomap::kUpdatePushpins);
  EXPECT_EQ(geomap::DispatchIdOf(QStringLiteral("OnClick")), geomap::kUnknown) << "case counts";
  EXPECT_EQ(geomap::DispatchIdOf(QStringLiteral("eval")), geomap::kUnknown);

  struct Case {
    int id;
    QVariantList arguments;
    bool read;
    std::vector<double> numbers;
    QString text;
  } cases[] = {
      {geomap::kOnClick, {52.5, 13.4, QStringLiteral("Berlin")}, true, {52.5, 13.4}, QStringLiteral("Berlin")},
      {geomap::kOnClick, {52.5}, true, {52.5}, {}},                              // fewer than declared
      {geomap::kOnClick, {QVariant(), QStringLiteral("13.4")}, true, {13.4}, {}}, // a null skipped, a text converted
      {geomap::kOnClick, {QStringLiteral("north"), 1.0}, false, {}, {}},
      {geomap::kGetMapBound, {1.0, 2.0, 3.0, 4.0, 5.0}, true, {1.0, 2.0, 3.0, 4.0}, {}},
      {geomap::kOnMouseOver, {1.0, 2.0}, true, {}, {}},
      {geomap::kUnknown, {1.0}, true, {}, {}}, // an unknown name still succeeds
  };
  for (const Case& c : cases) {
    const auto call = geomap::ReadExternalCall(c.id, c.arguments);
    ASSERT_EQ(call.has_value(), c.read) << c.id << " with " << c.arguments.size();
    if (!call) continue;
    EXPECT_EQ(call->numbers, c.numbers);
    EXPECT_EQ(call->text, c.text);
  }
}

} // namespace
