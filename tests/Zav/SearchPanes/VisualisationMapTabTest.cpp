// The visualisation's map tab against zavserver: offered only where the
// installation geocodes, it puts markers at the places of the shown search's
// hits, read off the window's thread; a search without places says so.
#include "VisualisationTabFixture.h"
#include "VisualisationTestAppearance.h"
#include "FrameManager/AppServices.h"
#include "SearchPanes/Related/MapGeocodingWnd.h"
#include "SearchPanes/VisualisationCopyData.h"
#include "SearchPanes/VisualisationExport.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <map>
#include <memory>
#include <thread>

namespace {

using zuitest::pumpUntil;

using VisualisationMapTabTest = CVisualisationTabTest<zui::Language::German>;

// Constructing one registers it as the application's services and destroying it unregisters them,
// so its lifetime is the span in which geocoding counts as active.
class CGeocodingApp : public CDefaultAppServices {
 public:
  CGeocodingApp() { SetAppServices(this); }
  ~CGeocodingApp() override { SetAppServices(nullptr); }
  bool IsGeocodingActive() override { return true; }
};

TEST_F(VisualisationMapTabTest, TheMapTabIsOfferedWithGeocodingAndMarksThePlacesOfTheHits) {
  {
    // This dialog is built and destroyed before any CGeocodingApp exists; TabOfKind answers -1 for
    // a tab that is not offered.
    CClusterPane pane;
    CZavVisualisationControlDlg plain(&pane);
    EXPECT_EQ(plain.TabOfKind(VisTab::Map), -1) << "no map without geocoding";
  }
  // Declared ahead of the pane and the dialog, so it is destroyed after them and the services stay
  // registered as long as the dialog lives.
  CGeocodingApp app;
  CClusterPane pane;
  CZavVisualisationControlDlg control(&pane);
  pane.resize(800, 400);
  control.resize(800, 400);
  pane.show();
  control.show();
  control.SetAppearance(PlainVisualisationAppearance());
  ASSERT_GE(control.TabOfKind(VisTab::Map), 0);
  control.SelectTabNotify(control.TabOfKind(VisTab::Map));
  auto* map = dynamic_cast<CMapGeocodingWnd*>(control.CurrentView());
  ASSERT_TRUE(map);
  // Destroying a std::thread that is still joinable ends the process, and a failing ASSERT leaves
  // the test early, so the joins sit in a destructor. Being declared after the dialog, it joins
  // while the map still exists.
  struct Threads {
    std::vector<std::thread> running;
    ~Threads() {
      for (std::thread& t : running) t.join();
    }
  } threads;
  // Set before the search, so that the fetch the search starts already runs on these threads; true
  // reports the work as taken on.
  map->SetRunWorker([&](std::function<void()> work) {
    threads.running.emplace_back(std::move(work));
    return true;
  });
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Berlin ODER London");
  ASSERT_GT(HitsOf(search), 0);
  control.SetClusterSearch(search, nullptr, Tag);
  EXPECT_EQ(map->GetDataState(), zvis::kInProgress);
  ASSERT_TRUE(pumpUntil([&] { return !map->IsFetching(); }, 30000));
  ASSERT_FALSE(map->Markers().empty());
  EXPECT_LE(map->Markers().size(), 100u);
  // Points hold longitude in x and latitude in y: Berlin is 13.405, 52.52. The check for an empty
  // list above keeps this loop from passing without looking at a marker.
  for (const QPointF& at : map->Markers())
    EXPECT_TRUE(at == QPointF(13.405, 52.52) || at == QPointF(-0.1278, 51.5074)) << at.x() << ' ' << at.y();
  EXPECT_EQ(map->GetDataState(), zvis::kReady);
  EXPECT_FALSE(map->Page()) << "no web page in this process: the tab draws the markers itself";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&control), QStringLiteral("visualisation_map_tab")).isEmpty());

  // The glacier stories name no coordinates.
  CComPtr<IZavSuche> unplaced = AgencySearch(*server, session, u"Lawinengefahr");
  ASSERT_GT(HitsOf(unplaced), 0);
  // The same map takes the second search, so the empty list also shows that the first search's
  // markers are gone.
  control.SetClusterSearch(unplaced, nullptr, Tag);
  ASSERT_TRUE(pumpUntil([&] { return !map->IsFetching(); }, 30000));
  EXPECT_TRUE(map->Markers().empty());
  EXPECT_EQ(map->GetHintText(), QStringLiteral("Keiner der Treffer dieser Suche hat einen Ort."));
}

// The map with its drawings counted.
class CCountingMap : public CMapGeocodingWnd {
 public:
  CCountingMap() : CMapGeocodingWnd(nullptr, nullptr) {}
  // Counts the call and then draws through the base class, so the picture stays that of the plain
  // map.
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) override {
    ++draws;
    CMapGeocodingWnd::DrawToDC(dc, formatter, rect);
  }
  int draws = 0;
};

// The Copy command takes the markers, not a painting: the paste paints them,
// byte for byte what the window draws, and as they were at the copy.
TEST_F(VisualisationMapTabTest, TheMapsCopyPaintsNothingAtTheCommandAndPastesTheMapAsCopied) {
  CCountingMap map;
  map.resize(500, 300);
  map.SetBackColor(RGB(250, 250, 240));
  struct Threads {
    std::vector<std::thread> running;
    ~Threads() {
      for (std::thread& t : running) t.join();
    }
  } threads;
  map.SetRunWorker([&](std::function<void()> work) {
    threads.running.emplace_back(std::move(work));
    return true;
  });
  // Reads every offered format into a map, so one comparison covers both the format names and
  // their bytes.
  auto formatsOf = [](QMimeData& data) {
    std::map<QString, QByteArray> bytes;
    for (const QString& format : data.formats()) bytes[format] = data.data(format);
    return bytes;
  };
  const QString legend = QStringLiteral("2 Orte");
  std::unique_ptr<QMimeData> placed, unplaced;
  std::map<QString, QByteArray> placedBytes, unplacedBytes;
  // The order matters: the search with places comes first, so the map has no markers left when the
  // first copy is read again at the end.
  for (const char16_t* terms : {u"Berlin ODER London", u"Lawinengefahr"}) {
    map.SetSearch(AgencySearch(*server, session, terms));
    ASSERT_TRUE(pumpUntil([&] { return !map.IsFetching(); }, 30000));
    // Taken once the fetch is over, so that only the copy command can raise the count before the
    // check.
    const int before = map.draws;
    std::unique_ptr<QMimeData> copy = zvisexp::LazyCopyOfView(map, map.size(), QStringLiteral("Karte"), legend);
    ASSERT_TRUE(copy);
    EXPECT_EQ(map.draws, before) << "the command paints nothing of the map";
    // Made from the same map state, size and legend, this gives the bytes the lazy copy has to
    // match.
    const std::unique_ptr<QMimeData> eager = zvisexp::CopyOfView(map, map.size(), QStringLiteral("Karte"), legend);
    std::map<QString, QByteArray> bytes = formatsOf(*eager);
    EXPECT_EQ(formatsOf(*copy), bytes);
    (map.Markers().empty() ? unplaced : placed) = std::move(copy);
    (map.Markers().empty() ? unplacedBytes : placedBytes) = std::move(bytes);
  }
  // Each pass files its copy by whether the map had markers; had both searches ended alike, one
  // pointer would still be null.
  ASSERT_TRUE(placed && unplaced);
  // The two pictures must differ, or the last comparison could not tell the copied markers from
  // the map's present state.
  EXPECT_NE(placedBytes[QStringLiteral("image/png")], unplacedBytes[QStringLiteral("image/png")]);
  EXPECT_EQ(formatsOf(*placed), placedBytes) << "the markers as they were at the copy, not the map since";
}

} // namespace
