// The nearby documents: the hit's place on the small map, the related titles
// beside it searched on a worker, the same hit searched again, a collapsed
// pane that waits until it opens, and a search that ends without a result.
#include "PaneSearches.h"
#include "SearchPanes/DlgGeocodingTreffer.h"
#include "SearchPanes/GeocodingTrefferControlDlg.h"
#include "SearchPanes/Related/GeocodingMapBridge.h"
#include "SearchPanes/Related/HitLocationMap.h"
#include "SearchPanes/Related/VicintyDocumentsDlg.h"
#include "platform/com/ComObject.h"
#include "support/GeoAddressHit.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <thread>

using zuitest::pumpUntil;

namespace {

// Turns a hit's map address into a point, a caption and a marker, and pairs that map with a search
// for nearby titles. The first two tests need no server; the fixture's tests share one server for
// the whole suite and get a session, a search and a window of their own. No title search runs by
// itself: the work lands in held, and a test runs it on a real thread and pumps messages until the
// answer is handled. The size of held therefore tells whether a step has started a search.
TEST(HitLocationMapTest, TheMapAddressNamesThePlaceOnlyWithBothCoordinatesOnTheGlobe) {
  struct Case {
    const char* address;
    bool found;
    // Compared only when a place is found; the zeros of the refused addresses are never looked at.
    double lat, lon;
  } cases[] = {
      {"/OpenLayers/zav-map.html?lat=52.520000&lon=13.405000&zoom=10&marker=1", true, 52.52, 13.405},
      {"https://maps.example/?lon=-77.0369&lat=38.9072", true, 38.9072, -77.0369},
      {"/OpenLayers/zav-map.html?lat=52.52", false, 0, 0},
      {"/OpenLayers/zav-map.html?lat=91&lon=0", false, 0, 0},
      {"/OpenLayers/zav-map.html?lat=0&lon=180.5", false, 0, 0},
      {"/OpenLayers/zav-map.html?lat=nan&lon=0", false, 0, 0},
      {"/OpenLayers/zav-map.html?lat=abc&lon=1", false, 0, 0},
      {"lat=1&lon=2", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    // The point holds the longitude in x and the latitude in y, so the order in which the address
    // names them does not matter: lon=-77.0369&lat=38.9072 gives x -77.0369 and y 38.9072.
    const std::optional<QPointF> point = CoordinatesOfMapAddress(QString::fromUtf8(c.address));
    ASSERT_EQ(point.has_value(), c.found) << c.address;
    if (!point) continue;
    EXPECT_DOUBLE_EQ(point->y(), c.lat);
    EXPECT_DOUBLE_EQ(point->x(), c.lon);
  }
}

// Whether the map's middle band holds any pixel darker than its background and border.
bool WritesInItsMiddle(const QImage& image) {
  // Only the middle third is read, leaving out four columns at either side: rows 40 to 79 and
  // columns 4 to 155 of an image of 160 by 120. A border therefore cannot pass for writing.
  for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
    for (int x = 4; x < image.width() - 4; ++x)
      if (qGray(image.pixel(x, y)) < 0x80) return true;
  return false;
}

TEST(HitLocationMapTest, AHitWithoutAUsablePositionIsToldSoAndNeverPlacedSomewhere) {
  zui::setLanguage(zui::Language::German);
  const QString notice = zui::loadString(31795);
  // With an empty notice the cases without a place would also pass for a map that writes nothing.
  ASSERT_FALSE(notice.isEmpty());
  // A sign becomes a letter and the amount is rounded to two places: 13.4071 is told as 13.41° E
  // and -33.9 as 33.90° S. Zero counts as north and east, and 0/0 is a real place, not a missing
  // one.
  struct Case {
    const char* address;
    bool placed;
    const char* caption; // null: the notice
  } cases[] = {
      {"/OpenLayers/zav-map.html?lat=52.520000&lon=13.407100&zoom=10&marker=1", true, "52.52° N, 13.41° E"},
      {"/OpenLayers/zav-map.html?lat=-33.9&lon=-70.6", true, "33.90° S, 70.60° W"},
      {"/OpenLayers/zav-map.html?lat=0&lon=0&zoom=10", true, "0.00° N, 0.00° E"},
      {"/OpenLayers/zav-map.html?lat=95&lon=10", false, nullptr},
      {"/OpenLayers/zav-map.html?zoom=10", false, nullptr},
      {"", false, nullptr},
      {nullptr, false, nullptr},
  };
  // One map takes all the cases in turn, so a refused address must also clear the place before it:
  // after 0.00° N, 0.00° E the latitude 95 leaves no point behind.
  CHitLocationMap map(nullptr);
  map.resize(160, 120);
  EXPECT_TRUE(map.Caption().isEmpty()) << "before a hit the map writes nothing";
  EXPECT_FALSE(WritesInItsMiddle(zuitest::grabWidget(&map)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address ? c.address : "(no geo field)");
    CComObject<CGeoAddressHit>* hit = nullptr;
    ASSERT_EQ(CComObject<CGeoAddressHit>::CreateInstance(&hit), S_OK);
    // The smart pointer holds the hit for the length of the case, while the raw pointer still
    // reaches its address field.
    CComPtr<IZavTreffer> held(hit);
    hit->address = c.address;
    map.ShowHit(held);
    EXPECT_EQ(map.Shown().has_value(), c.placed);
    EXPECT_EQ(map.Caption().toStdString(), c.caption ? std::string(c.caption) : notice.toStdString());
    EXPECT_TRUE(WritesInItsMiddle(zuitest::grabWidget(&map))) << "the marker or the notice in the middle";
  }
  // No hit is not the same as a hit without a place: the caption goes back to empty and the notice
  // is not written.
  map.ShowHit(nullptr);
  EXPECT_TRUE(map.Caption().isEmpty());
}

// The window under test with its searches real and its worker replaced: the work is kept until a
// test runs it, so the state between start and answer can be looked at without a race.
class VicintyDocumentsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::German);
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server);
    // Stored once for the suite and before the first search, so that SetUp finds five hits for
    // each test; stored in SetUp, the message would raise the count from test to test.
    server->AddMessage("DPA", "Gletscherbahn in Berlin eröffnet",
                       {"ORT=Berlin", "GOOGLEMAPSURL=/OpenLayers/zav-map.html?lat=52.520000&lon=13.405000&zoom=10&marker=1"});
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    ASSERT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u""), &cross), S_OK);
    suche = AgencySearch(*server, session, u"Gletscherbahn");
    ASSERT_EQ(HitsOf(suche), 5);
    // The hit is found by its title, so the tests do not depend on the order in which the server
    // lists the five.
    for (LONG i = 0; i < 5 && !berlin; ++i) {
      CComPtr<IZavTreffer> hit;
      ASSERT_EQ(suche->get_m_Treffer(i, 0, &hit), S_OK);
      CComBSTR title;
      hit->get_m_Titel(&title);
      if (QString::fromStdU16String(std::u16string(title.view())).contains(QStringLiteral("Berlin"))) berlin = hit;
    }
    ASSERT_TRUE(berlin);
    window = std::make_unique<CVicintyDocumentsDlg>(
        nullptr, HeldServices(), [](QWidget* parent) { return std::make_unique<CHitLocationMap>(parent); });
    window->resize(640, 160);
    window->show();
    window->SetSuche(suche);
  }
  void TearDown() override {
    // A std::thread destroyed while still joinable ends the program, so whatever is left in the
    // list is joined first.
    for (std::thread& t : threads) t.join();
  }
  // Runs the held work on a thread of its own and waits for its answer.
  bool RunHeld(std::size_t i) { return RunHeldFor(i, window->Titles()); }
  // The work is moved out but its entry stays, so held.size() goes on counting the searches
  // started and the next one has the next index. An entry can be run once only. The thread is
  // joined before messages are pumped, so the work must not wait for this thread; its answer is
  // handled afterwards.
  bool RunHeldFor(std::size_t i, CSimilarDocumentsDlg* titles) {
    threads.emplace_back(std::move(held.at(i)));
    threads.back().join();
    threads.pop_back();
    // An empty message queue alone is not enough: the pane must also have left its searching
    // state.
    return pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(titles)) == 0 && !titles->IsSearching(); });
  }
  // The services of the fixture's window: the cross search of the server, the work held for the test.
  CSimilarDocumentsDlg::Services HeldServices() {
    CSimilarDocumentsDlg::Services services;
    services.recherche = [this](const QString&) { return cross; };
    // Answers true as if a worker had taken the work, and only stores it.
    services.runWorker = [this](std::function<void()> work) {
      held.push_back(std::move(work));
      return true;
    };
    return services;
  }

  static CServerSession* server;
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavRechercheCross> cross;
  CComPtr<IZavSuche> suche;
  CComPtr<IZavTreffer> berlin;
  std::vector<std::function<void()>> held;
  std::vector<std::thread> threads;
  // Declared last and so destroyed first, while the searches and the list its services refer to
  // still exist.
  std::unique_ptr<CVicintyDocumentsDlg> window;
};
CServerSession* VicintyDocumentsTest::server = nullptr;

TEST_F(VicintyDocumentsTest, ACollapsedPaneWaitsAndTheSameHitSearchesAgainBesideItsPlaceOnTheMap) {
  // Collapsed before the hit arrives; the order matters, since an active open pane would search at
  // once.
  window->SetPaneCollapsed(true);
  window->Activate(true);
  window->SetTreffer(berlin);
  EXPECT_TRUE(held.empty()) << "a collapsed pane keeps the hit and searches nothing";
  auto* map = dynamic_cast<CHitLocationMap*>(window->Map());
  ASSERT_TRUE(map);
  ASSERT_TRUE(map->Shown().has_value()) << "the map shows the hit all the same";
  EXPECT_DOUBLE_EQ(map->Shown()->y(), 52.52);
  EXPECT_FALSE(window->Titles()->WatchThisButton()->isVisible());
  EXPECT_FALSE(window->Titles()->ChangeButton()->isVisible());

  window->SetPaneCollapsed(false);
  ASSERT_EQ(held.size(), 1u) << "opening the pane searches";
  // The loading text can be read here because the work is still held and no answer can have
  // arrived.
  EXPECT_EQ(window->Titles()->StatusText(), QStringLiteral("Umkreissuche: Dokumente werden geladen..."));
  ASSERT_TRUE(RunHeld(0));
  ASSERT_TRUE(window->Titles()->IsReady());
  // The loop below would pass without a single title, so an empty list is ruled out first.
  ASSERT_FALSE(window->Titles()->ShownTitles().empty());
  // Related by the glacier railway or by the place.
  for (const QString& title : window->Titles()->ShownTitles())
    EXPECT_TRUE(title.startsWith(QStringLiteral("Gletscherbahn")) || title.contains(QStringLiteral("Berlin")))
        << title.toStdString();
  EXPECT_EQ(window->Caption()->text(), QStringLiteral("Umkreissuche"));
  EXPECT_GE(window->Titles()->x(), window->Map()->Widget()->width()) << "the titles beside the map";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(window.get()), QStringLiteral("vicinity_documents")).isEmpty());

  window->SetTreffer(berlin);
  ASSERT_EQ(held.size(), 2u) << "the same hit searches again";
  // Index 1, because the entry of the first search is still in the list, already run.
  ASSERT_TRUE(RunHeld(1));
  EXPECT_TRUE(window->Titles()->IsReady());
}

TEST_F(VicintyDocumentsTest, ASearchThatEndsWithoutAResultSaysSoInsteadOfLoadingForGood) {
  window->Activate(true);
  // In force before the work runs, and lifted after it because the other tests use the same
  // server.
  server->SetFault("status:r_DoRechercheCrossRe:2:Die Suche ist gerade nicht möglich.");
  window->SetTreffer(berlin);
  ASSERT_EQ(held.size(), 1u);
  ASSERT_TRUE(RunHeld(0));
  server->ClearFaults();
  EXPECT_FALSE(window->Titles()->IsReady());
  // The pane shows its own words for an empty result, not the message that came with the server's
  // status.
  EXPECT_EQ(window->Titles()->StatusText(), QStringLiteral("Keine ähnlichen Dokumente gefunden."));
}

// The geocoded-hits pane below the message text hosts the nearby documents:
// every hit the text hands it shows on the map at once, but a pane that is
// closed (or not yet shown) searches only once it opens, and closing it
// hides the window.
TEST_F(VicintyDocumentsTest, TheGeocodedHitsPaneSearchesTheHitItIsHandedOnlyWhileOpen) {
  // Without the fixture's own window, the entries in held can come from this pane only.
  window.reset();
  CDlgGeocodingTreffer pane([this](CZavDialogBase&) { return HeldServices(); },
                            [](QWidget* parent) { return std::make_unique<CHitLocationMap>(parent); });
  pane.resize(640, 160);
  pane.CreateDlg(nullptr);
  CDlgGeocodingTrefferControl* control = pane.Control();
  ASSERT_TRUE(control);
  CSimilarDocumentsDlg* titles = control->Vicinity()->Titles();
  control->SetSuche(suche);
  EXPECT_EQ(titles->StatusText(), zui::loadString(229)) << "no hit open";

  // The hit is handed over before the pane is shown: the map takes it now, and the search is put
  // off until show().
  pane.SetTreffer(berlin, QString());
  EXPECT_EQ(control->GetTreffer(), berlin.get());
  auto* map = dynamic_cast<CHitLocationMap*>(control->Vicinity()->Map());
  ASSERT_TRUE(map && map->Shown()) << "the map shows the hit's place before the pane opens";
  EXPECT_DOUBLE_EQ(map->Shown()->x(), 13.405);
  EXPECT_TRUE(held.empty()) << "a pane not shown searches nothing";

  pane.show();
  ASSERT_EQ(held.size(), 1u) << "the pane shown searches for the hit it holds";
  // The answer goes to this pane's titles; RunHeld would ask the fixture's window, which is gone.
  ASSERT_TRUE(RunHeldFor(0, titles));
  ASSERT_TRUE(titles->IsReady());
  EXPECT_FALSE(titles->ShownTitles().empty());
  EXPECT_EQ(control->geometry(), pane.rect()) << "the window fills the pane";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&pane), QStringLiteral("geocoding_treffer_pane")).isEmpty());

  // The first argument is the new state, 0 closed and 1 open. Closing keeps the search and the
  // hit, so opening needs neither again.
  pane.OnSetEnabled(0, 0);
  EXPECT_FALSE(control->Vicinity()->isVisible()) << "a closed pane's window is put away";
  pane.SetTreffer(berlin, QString());
  EXPECT_EQ(held.size(), 1u) << "a closed pane keeps the hit without searching";
  pane.OnSetEnabled(1, 0);
  EXPECT_TRUE(control->Vicinity()->isVisible());
  ASSERT_EQ(held.size(), 2u) << "opening it searches once for the hit handed meanwhile";
  ASSERT_TRUE(RunHeldFor(1, titles));
  EXPECT_TRUE(titles->IsReady());
}

// The Map tab's markers stand at the places of the shown search's hits: the
// hits without a map address leave none, and a long search gives a hundred.
TEST_F(VicintyDocumentsTest, TheMarkersStandAtThePlacesOfTheSearchsHitsAtMostAHundred) {
  // The list is flat, two texts a marker with the longitude first, so one place gives two entries.
  const QStringList few = geomap::MarkerArguments(suche);
  EXPECT_EQ(few, (QStringList{QStringLiteral("13.405000"), QStringLiteral("52.520000")}))
      << "of five hits only the one in Berlin has a place";
  // Every demo message carries its place.
  CComPtr<IZavSuche> many = AgencySearch(
      *server, session,
      u"Berlin ODER Hamburg ODER München ODER Köln ODER Frankfurt ODER Leipzig ODER Dresden ODER Stuttgart ODER "
      u"Bremen ODER Hannover ODER London ODER Paris ODER Brussels ODER Washington ODER Geneva ODER Vienna");
  // With a hundred hits or fewer the limit would never be reached.
  ASSERT_GT(HitsOf(many), 100);
  const QStringList markers = geomap::MarkerArguments(many);
  ASSERT_EQ(markers.size(), 2 * geomap::kMaxMarkers);
  for (qsizetype i = 0; i < markers.size(); i += 2) {
    // The bounds also catch a swapped pair: Berlin's 13.4 read as a latitude would lie below 35.
    const double lon = markers[i].toDouble(), lat = markers[i + 1].toDouble();
    EXPECT_TRUE(lat > 35 && lat < 60 && lon > -80 && lon < 20) << markers[i].toStdString() << ' ' << markers[i + 1].toStdString();
  }
  EXPECT_TRUE(geomap::MarkerArguments(nullptr).isEmpty());
}

} // namespace
