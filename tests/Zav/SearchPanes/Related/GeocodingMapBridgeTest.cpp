// The map of a search's hits: the page address, the markers at the hits'
// places (at most a hundred, hits without a place left out) and the page's
// calls back with fewer, null or unconvertible arguments.
#include "SearchPanes/Related/GeocodingMapBridge.h"

#include <gtest/gtest.h>

namespace {

TEST(GeocodingMapBridgeTest, ThePageAddressCarriesCentreZoomAndNoMarker) {
  EXPECT_EQ(geomap::PageAddress(QStringLiteral("127.0.0.1:8080"), 52.52, -0.1278, 1),
            QStringLiteral("http://127.0.0.1:8080/OpenLayers/zav-map.html?lat=52.520000&lon=-0.127800&zoom=1&marker=0"));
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
