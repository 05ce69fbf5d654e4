// The visualisation pane of the whole program on a virtual X display
// against a zavserver of the test with its generated store: a search for two
// of the store's topics shows the pane, which clusters the hits; its
// landscape, web, cluster list and time chart each show, a cluster row's tip
// and a keyboard selection show, a double-clicked cluster narrows the list
// in one step of the history, which one Back leaves for the whole search, and
// a double-clicked bar of the time chart narrows the list to its period; save
// as and print then show their options panel, whose visualisation area offers
// the views, and the visualisation printed to a PDF is read back. New hits of
// the server's feed show the band over the time chart, whose link refreshes
// it, and the "Time period" menu opens. The screens are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "TimeChartBar.h"
#include "server/store/DemoTemplates.h"
#include "server/store/UserDataStore.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

namespace {

zavtest::CTestServer& VisualisationServer() {
  static zavtest::CTestServer server(false);
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

// Output of a command line, empty when it failed.
std::string ReadCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (::pclose(pipe) != 0) out.clear();
  }
  return out;
}

constexpr auto kVisPatience = std::chrono::seconds(180);
// The view tabs in the order the pane shows them.
constexpr int kTimeTab = 0, kLandscapeTab = 1, kListTab = 2, kWebTab = 3, kTabs = 5;

class VisualisationDesktopTest : public programtest::CDesktopFixture {
 protected:
  static void SetUpTestSuite() { VisualisationServer(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (HasFatalFailure()) return;
    WriteServerIni(VisualisationServer().Server().MainPort());
  }
  template <class Condition>
  bool Until(Condition&& condition) {
    return zav->WaitFor(std::forward<Condition>(condition), kVisPatience);
  }
  std::vector<long> HitCounts() {
    static const std::regex kLine("Hit list of type 0 shows (-?[0-9]+) hits");
    const std::string log = anna.Log();
    std::vector<long> counts;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kLine); it != std::sregex_iterator(); ++it)
      counts.push_back(std::stol((*it)[1]));
    return counts;
  }
  // The hits the list of type 0 shows now: its last count, and the hits that arrived after it
  // (a list bound before its search has answered shows none at first).
  long ShownHits() {
    static const std::regex kShows("Hit list of type 0 shows (-?[0-9]+) hits"), kArrived("Hit list got ([0-9]+) new hits");
    const std::string log = anna.Log();
    long shown = 0;
    std::size_t after = std::string::npos;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kShows); it != std::sregex_iterator(); ++it) {
      shown = std::stol((*it)[1]);
      after = static_cast<std::size_t>(it->position() + it->length());
    }
    if (after == std::string::npos) return 0;
    for (auto it = std::sregex_iterator(log.begin() + static_cast<std::ptrdiff_t>(after), log.end(), kArrived);
         it != std::sregex_iterator(); ++it)
      shown += std::stol((*it)[1]);
    return shown;
  }
  // The tab captions in the order the program showed them.
  std::vector<std::string> TabTexts() {
    static const std::regex kLine("Tab 0 reads ([^\\n]*)");
    const std::string log = anna.Log();
    std::vector<std::string> texts;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kLine); it != std::sregex_iterator(); ++it)
      texts.push_back((*it)[1]);
    return texts;
  }
  std::optional<programtest::ScreenRect> Shown(const std::string& name) {
    std::optional<programtest::ScreenRect> r;
    Until([&] { return (r = programtest::AskWidgetGeometry(anna, name)).has_value(); });
    return r;
  }
  // Clicks the tab (the tabs share the bar's width) and waits for its view.
  std::optional<programtest::ScreenRect> ShowTab(int tab, const std::string& view) {
    const auto tabs = Shown("VisualisationTabs");
    if (!tabs) return std::nullopt;
    const int x = tabs->x + tabs->width * (2 * tab + 1) / (2 * kTabs);
    display.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(tabs->y + tabs->height / 2) + " click 1");
    return Shown(view);
  }
  void At(const programtest::ScreenRect& r, int dx, int dy, const std::string& action) {
    display.Xdotool("mousemove " + std::to_string(r.x + dx) + " " + std::to_string(r.y + dy) + " " + action);
  }
};

TEST_F(VisualisationDesktopTest, TheViewsShowTheClustersAndTheirTimeAndADoubleClickedClusterNarrowsTheList) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  SearchFromCenter("Steuerreform ODER Tempolimit", kVisPatience);
  ASSERT_TRUE(Until([&] { return !HitCounts().empty() && HitCounts().back() > 0; })) << anna.Log();
  const long whole = HitCounts().back();
  ASSERT_TRUE(Until([&] { return !TabTexts().empty(); })) << anna.Log();

  // The pane opens from its title bar above the search center's.
  std::optional<programtest::ScreenRect> first;
  for (int attempt = 0; attempt < 3 && !first; ++attempt) {
    ASSERT_TRUE(Settled("vis-probe.png"));
    display.Screenshot(Artefact("vis-before-open.png"));
    Click(9, 127);
    zav->WaitFor([&] { return (first = programtest::AskWidgetGeometry(anna, "TimeDistribution")).has_value(); },
                 std::chrono::seconds(20));
  }
  if (!first) display.Screenshot(Artefact("vis-no-pane.png"));
  ASSERT_TRUE(first) << "the pane shows its first view, the time distribution\n" << display.State();

  const auto list = ShowTab(kListTab, "ClusterList");
  ASSERT_TRUE(list) << display.State();
  ASSERT_TRUE(Settled("vis-list.png"));
  // The first row's keywords: its tip, then a keyboard selection of the second row.
  const int rowY = 10, keywordsX = list->width - 150;
  // The clusters may still be coming: the mouse rests a little further each time until a tip shows.
  const long windows = programtest::ZavWindows(display);
  int nudge = 0;
  ASSERT_TRUE(Until([&] {
    At(*list, keywordsX + (nudge++ % 3), rowY, "");
    return zav->WaitFor([&] { return programtest::ZavWindows(display) > windows; }, std::chrono::seconds(3));
  })) << "a tip shows";
  ASSERT_TRUE(Settled("vis-list-tip.png"));
  // The click makes a step named after the cluster; Down at once goes on to the next cluster in the
  // step's fresh pane, whose list has the keyboard now.
  auto stepName = [&] {
    const std::vector<std::string> texts = TabTexts();
    return !texts.empty() && texts.back().rfind("1. \"", 0) == 0 ? texts.back() : std::string();
  };
  // The tab's name for the whole search as it reads before the step, which Back gives it again.
  const std::string wholeTabText = TabTexts().back();
  At(*list, keywordsX, rowY, "click 1");
  ASSERT_TRUE(Until([&] { return !stepName().empty(); })) << "a step of the clicked cluster\n" << anna.Log();
  const std::string clickedStep = stepName();
  Key("Down");
  EXPECT_TRUE(Until([&] { return !stepName().empty() && stepName() != clickedStep; }))
      << "Down chose the next cluster after " << clickedStep << "\n" << anna.Log();
  ASSERT_TRUE(Settled("vis-list-keyboard.png"));
  // The tip came once the clusters had: the other cluster views show them too.
  ASSERT_TRUE(ShowTab(kLandscapeTab, "ClusterLandscape"));
  ASSERT_TRUE(Settled("vis-landscape.png"));
  ASSERT_TRUE(ShowTab(kWebTab, "ClusterWeb"));
  ASSERT_TRUE(Settled("vis-web.png"));
  ASSERT_TRUE(ShowTab(kListTab, "ClusterList"));

  // A double-clicked cluster narrows the list and shows the cluster's sub-clusters: one step of the
  // tab's history, named after the cluster. The second row is the cluster the list shows now, which
  // stays marked, so the double-click goes to the third.
  const std::size_t lists = HitCounts().size();
  const int thirdRowY = rowY + 2 * 19;
  At(*list, keywordsX, thirdRowY, "click --repeat 2 --delay 80 1");
  ASSERT_TRUE(Until([&] { return HitCounts().size() > lists; })) << anna.Log();
  const long cluster = HitCounts().back();
  EXPECT_LT(cluster, whole) << "the cluster's hits only";
  EXPECT_TRUE(Until([&] { return anna.Log().find("Tab 0 reads 1. ") != std::string::npos; })) << "a history step";
  ASSERT_TRUE(Settled("vis-cluster-step.png"));
  // Back returns to the whole search: its list of all hits, and the clusters of the whole search.
  const std::size_t beforeBack = anna.Log().size();
  const std::string wholeStatus = "Status line reads " + std::to_string(whole) + " ";
  const std::string stepText = TabTexts().back();
  Key("alt+Left");
  EXPECT_TRUE(Until([&] { return anna.Log().find(wholeStatus, beforeBack) != std::string::npos; }))
      << "the list of every hit is back\n" << anna.Log().substr(beforeBack);
  ASSERT_TRUE(Shown("ClusterList")) << "the visualisation still shows its list view";
  EXPECT_TRUE(Until([&] { return TabTexts().back() != stepText && TabTexts().back().find(wholeTabText) != std::string::npos; }))
      << "the tab is named after the whole search again (" << wholeTabText << "), not after the step: " << TabTexts().back();
  ASSERT_TRUE(Settled("vis-cluster-back.png"));


  // Save as and print show the options panel; the visualisation's area offers the views.
  ASSERT_TRUE(ShowTab(kWebTab, "ClusterWeb"));
  Key("ctrl+s");
  ASSERT_TRUE(Shown("FileOptions")) << "the save-as dialog's options\n" << display.State();
  ASSERT_TRUE(Settled("vis-save-as.png"));
  const auto area = Shown("OutputPart8");
  ASSERT_TRUE(area) << display.State();
  At(*area, 8, area->height / 2, "click 1");
  ASSERT_TRUE(Shown("VisualisationType")) << "the visualisation's type and size";
  ASSERT_TRUE(Settled("vis-save-as-visualisation.png"));
  Key("Escape");
  ASSERT_TRUE(Until([&] { return !programtest::AskWidgetGeometry(anna, "FileOptions").has_value(); }));
  ASSERT_TRUE(Settled("vis-save-closed.png"));
  display.Xdotool("windowfocus --sync " + window);
  Key("ctrl+p");
  const std::string print = Dialog("Print|Drucken");
  ASSERT_FALSE(print.empty()) << display.State();
  ASSERT_TRUE(Shown("FileOptions")) << "the print dialog's options\n" << display.State();
  ASSERT_TRUE(Settled("vis-print.png"));

  // The visualisation printed onto the PDF entry: its page read back.
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdftoppm"}));
  const auto printArea = Shown("OutputPart8");
  ASSERT_TRUE(printArea) << display.State();
  At(*printArea, 8, printArea->height / 2, "click 1");
  ASSERT_TRUE(Settled("vis-print-visualisation.png"));
  KeyTo(print, "Return");
  const std::string file = Dialog("File|Datei");
  ASSERT_FALSE(file.empty()) << "the print asked for no file\n" << display.State();
  const std::string pdf = anna.Path("Visualisierung.pdf");
  KeyTo(file, "ctrl+a");
  Type(pdf);
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; }))
      << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(Settled("vis-printed.png"));
  ReadCommand("pdftoppm -r 60 -png -f 1 -l 1 '" + pdf + "' '" + Artefact("vis-print-page") + "'");
  const std::string text = ReadCommand("pdftotext '" + pdf + "' - 2>/dev/null");
  // The web's legend after its picture: the view's name and a line per cluster with its hits.
  EXPECT_NE(text.find("Spinne"), std::string::npos) << text;
  // (the PDF's font sets "ff" as one ligature, which pdftotext keeps)
  EXPECT_TRUE(std::regex_search(text, std::regex("[0-9]+ Tre.{1,6}er - "))) << text;

  // Last, as a list of one period may show no clusters for save and print to offer.
  // A double-clicked bar of the time chart narrows the list to its period: a step of its own.
  const auto time = ShowTab(kTimeTab, "TimeDistribution");
  ASSERT_TRUE(time) << display.State();
  ASSERT_TRUE(Settled("vis-time.png"));
  std::optional<programtest::TimeChartBar> bar;
  ASSERT_TRUE(Until([&] { return (bar = programtest::NewestTimeChartBar(anna.Log())).has_value(); }))
      << "the chart drew no bar with hits\n" << anna.Log();
  const int barX = bar->MiddleX(), barY = bar->MiddleY();
  ASSERT_TRUE(barX > 0 && barX < time->width && barY > 0 && barY < time->height) << bar->line << " in " << time->width << "x" << time->height;
  const std::size_t beforeSlice = HitCounts().size();
  At(*time, barX, barY, "click --repeat 2 --delay 80 1");
  EXPECT_TRUE(Until([&] { return HitCounts().size() > beforeSlice && ShownHits() > 0; }))
      << "a list of the slice's hits\n" << anna.Log();
  if (HitCounts().size() > beforeSlice) {
    EXPECT_LT(ShownHits(), whole);
  }
  EXPECT_TRUE(Until([&] { return anna.Log().find("Tab 0 reads 1. Zeitliche") != std::string::npos; }))
      << "a step named after the period";
  ASSERT_TRUE(Settled("vis-time-slice.png"));
}


TEST_F(VisualisationDesktopTest, NewHitsOfTheFeedShowTheBandWhoseClickRefreshesTheView) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  // A search below the server's limit of hits, so that messages arriving later join it.
  SearchFromCenter("Polizei ODER Police", kVisPatience);
  ASSERT_TRUE(Until([&] { return !HitCounts().empty() && HitCounts().back() > 0; })) << anna.Log();
  std::optional<programtest::ScreenRect> time;
  for (int attempt = 0; attempt < 3 && !time; ++attempt) {
    ASSERT_TRUE(Settled("vis-feed-probe.png"));
    Click(9, 127);
    zav->WaitFor([&] { return (time = programtest::AskWidgetGeometry(anna, "TimeDistribution")).has_value(); },
                 std::chrono::seconds(20));
  }
  ASSERT_TRUE(time) << display.State();
  ASSERT_TRUE(Settled("vis-feed-before.png"));
  EXPECT_FALSE(programtest::AskWidgetGeometry(anna, "VisualisationHint")) << "no band before new hits";

  // The feed adds its messages as the running server does; the client finds those of its search at its next poll.
  ASSERT_EQ(VisualisationServer().Server().Feed().AddNow(200), 200);
  static const std::regex kArrived("Hit list got [0-9]+ new hits");
  ASSERT_TRUE(Until([&] {
    const std::string log = anna.Log();
    return std::regex_search(log, kArrived);
  })) << anna.Log();
  const auto band = Shown("VisualisationHint");
  ASSERT_TRUE(band) << "the band offers the refresh\n" << display.State();
  ASSERT_TRUE(Settled("vis-feed-band.png"));
  // The feed's messages also meet the demo user's alarms: their window, which covers the band, is moved aside.
  const std::string alarms = Dialog("Neue Meldung eingetroffen");
  if (!alarms.empty()) display.Xdotool("windowmove --sync " + alarms + " 640 560");
  ASSERT_TRUE(Settled("vis-feed-band-clear.png"));
  // The refresh is the link at the end of the band's text: the mouse clicks along the band until it is hit.
  bool refreshed = false;
  for (int x = 20; x < band->width && !refreshed; x += 16) {
    At(*band, x, band->height / 2, "click 1");
    refreshed = zav->WaitFor([&] { return !programtest::AskWidgetGeometry(anna, "VisualisationHint").has_value(); },
                             std::chrono::seconds(1));
  }
  EXPECT_TRUE(refreshed || Until([&] { return !programtest::AskWidgetGeometry(anna, "VisualisationHint").has_value(); }))
      << "the link refreshes the view, which is up to date again\n" << display.State();
  ASSERT_TRUE(Settled("vis-feed-refreshed.png"));

  // The time tab's "Time period" button opens its menu of the intervals that fit.
  const auto period = Shown("TimePeriod");
  ASSERT_TRUE(period) << display.State();
  At(*period, period->width / 2, period->height / 2, "click 1");
  EXPECT_TRUE(Shown("TimePeriodMenu")) << "the menu opens\n" << display.State();
  ASSERT_TRUE(Settled("vis-feed-period-menu.png"));
  Key("Escape");
}

// Beside the views the entity pane lists the persons and locations of the
// clustered search; a person chosen there narrows the list in a step of the
// tab's history.
TEST_F(VisualisationDesktopTest, TheEntityPaneListsThePersonsOfTheClusteredSearchAndAChosenOneNarrowsTheList) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  SearchFromCenter("Steuerreform ODER Tempolimit", kVisPatience);
  ASSERT_TRUE(Until([&] { return !HitCounts().empty() && HitCounts().back() > 0; })) << anna.Log();
  const long whole = HitCounts().back();
  std::optional<programtest::ScreenRect> pane;
  for (int attempt = 0; attempt < 3 && !pane; ++attempt) {
    ASSERT_TRUE(Settled("entity-probe.png"));
    Click(9, 127);
    zav->WaitFor([&] { return (pane = programtest::AskWidgetGeometry(anna, "EntityControl")).has_value(); },
                 std::chrono::seconds(20));
  }
  ASSERT_TRUE(pane) << "the entity pane opens beside the views\n" << display.State();
  static const std::regex kShown("Entity pane shows ([1-9][0-9]*) persons and ([0-9]+) locations");
  ASSERT_TRUE(Until([&] {
    const std::string log = anna.Log();
    return std::regex_search(log, kShown);
  })) << anna.Log();
  const auto persons = Shown("EntityPersons");
  ASSERT_TRUE(persons) << display.State();
  ASSERT_TRUE(Settled("entity-lists.png"));

  // The first row of the first list, just below its header.
  const std::size_t lists = HitCounts().size();
  bool narrowed = false;
  for (int y = 28; y < 60 && !narrowed; y += 8) {
    At(*persons, 60, y, "click 1");
    narrowed = zav->WaitFor([&] { return HitCounts().size() > lists; }, std::chrono::seconds(5));
  }
  ASSERT_TRUE(narrowed || Until([&] { return HitCounts().size() > lists; })) << anna.Log();
  EXPECT_LT(HitCounts().back(), whole) << "the person's hits only";
  // The step's pane lists the persons the choice came from, once the step's own clustering is over.
  EXPECT_TRUE(Until([&] { return Shown("EntityPersons") && !programtest::AskWidgetGeometry(anna, "EntityBusy"); }))
      << display.State();
  ASSERT_TRUE(Settled("entity-chosen.png"));
  // Back returns to the whole search.
  const std::size_t beforeBack = anna.Log().size();
  const std::string wholeStatus = "Status line reads " + std::to_string(whole) + " ";
  Key("alt+Left");
  EXPECT_TRUE(Until([&] { return anna.Log().find(wholeStatus, beforeBack) != std::string::npos; })) << anna.Log();
  ASSERT_TRUE(Settled("entity-back.png"));
}

// Where the installation geocodes, the pane offers a map tab after the
// others: markers at the places of the search's hits, on the server's map
// page.
TEST_F(VisualisationDesktopTest, TheMapTabMarksThePlacesOfTheSearchsHits) {
  WriteServerIni(VisualisationServer().Server().MainPort(), "[ZAV]\nGEOCODINGACTIVE=1\n");
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  SearchFromCenter("Steuerreform ODER Tempolimit", kVisPatience);
  ASSERT_TRUE(Until([&] { return !HitCounts().empty() && HitCounts().back() > 0; })) << anna.Log();
  std::optional<programtest::ScreenRect> first;
  for (int attempt = 0; attempt < 3 && !first; ++attempt) {
    ASSERT_TRUE(Settled("vis-map-probe.png"));
    Click(9, 127);
    zav->WaitFor([&] { return (first = programtest::AskWidgetGeometry(anna, "TimeDistribution")).has_value(); },
                 std::chrono::seconds(20));
  }
  ASSERT_TRUE(first) << display.State();
  // Six tabs with the map, the map the last.
  const auto tabs = Shown("VisualisationTabs");
  ASSERT_TRUE(tabs);
  const int x = tabs->x + tabs->width * 11 / 12;
  display.Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(tabs->y + tabs->height / 2) + " click 1");
  ASSERT_TRUE(Shown("MapGeocoding")) << display.State();
  const std::regex kMarkers("Map tab ([1-9][0-9]*) markers");
  ASSERT_TRUE(Until([&] {
    const std::string log = anna.Log();
    return std::regex_search(log, kMarkers);
  })) << anna.Log();
  std::smatch found;
  const std::string log = anna.Log();
  ASSERT_TRUE(std::regex_search(log, found, kMarkers));
  // The page drew them and told the map so.
  const std::string onPage = "Map page shows " + found[1].str() + " markers";
  ASSERT_TRUE(Until([&] { return anna.Log().find(onPage) != std::string::npos; })) << anna.Log();
  EXPECT_TRUE(Shown("MapGeocodingPage")) << display.State();
  ASSERT_TRUE(Settled("vis-map.png"));
}

} // namespace
