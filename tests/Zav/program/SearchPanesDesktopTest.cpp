// The search-tab panes of the whole program on a virtual X display against
// a zavserver of the test with a generated store and two external
// providers: a search from the search center reaches its list through the
// extra-features and external search panes of the tab (which follow every
// search of the list) without a box or a stall; a group chosen in the
// extra-features pane, a provider of the external search, a field-group
// search and a batch run each show their hits. The screens are saved as
// artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "TimeChartBar.h"
#include "server/protocol/FaultSwitches.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/DemoTemplates.h"
#include "server/store/NewsStore.h"
#include "server/store/TemplateStore.h"
#include "server/store/UserDataStore.h"
#include "server/store/ValueListCatalogue.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSet>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace {

using programtest::UserFolders;
using programtest::XDisplay;
using programtest::ZavProcess;

zavtest::CTestServer& PanesServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) {
    options.protocol.externProviders = {{"EXTA", "Archiv A"}, {"EXTB", "Archiv B"}};
  });
  static const bool seeded = [] {
    // An e-mail address, so that the sign-in does not ask for one, and the
    // demo templates: the one the search center loads searches the whole archive.
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    // The external search is a product of its own.
    zav::server::CatalogueRights rights;
    rights.products = zav::server::DefaultProducts();
    rights.products.push_back("EXTERN_SUCHE");
    server.Core().Catalogue().SetRights("demo", rights);
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

// The server of the test that feeds new messages: its own, so that the
// others' searches keep their hit counts.
zavtest::CTestServer& FeedServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions&) {});
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

// The server of the tests that add messages of their own: its own, so that
// the others' searches and value lists stay as they were.
zavtest::CTestServer& RelatedServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions&) {});
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

// A server as a first start makes it for a new demo user: its templates name
// the sources the user's searches reach (every one but the external providers').
zavtest::CTestServer& NewUserServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) {
    options.protocol.externProviders = {{"EXTA", "Archiv A"}, {"EXTB", "Archiv B"}};
  });
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return zav::server::SeedDemoTemplates(
               *server.Core().Templates(), "demo",
               zav::server::SearchedSources(*server.Core().Catalogue().Content(), {"EXTA", "EXTB"})) > 0;
  }();
  (void)seeded;
  return server;
}

struct ScreenPoint {
  int x, y;
};
// Where the editorial profile puts the list's second hit once the extra features are dragged up.
constexpr ScreenPoint kSecondHit{300, 187};
// The main view's top in the window, below the menu and the tool bar.
constexpr int kViewTop = 58;
// Below the top of a tab's page: the middle of the entity lists' first row.
constexpr int kFirstEntityRow = 28;
// From one entity row to the next.
constexpr int kEntityRowHeight = 17;

// How long one step may take to show: a machine loaded by builds beside the
// tests takes many times as long as an idle one for a search or a redraw.
constexpr auto kPatience = std::chrono::seconds(180);

class SearchPanesDesktopTest : public programtest::CDesktopFixture {
 protected:
  // The server outlives the tests: made before the first test's temporary
  // home, its store is not removed with that home. (A store removed under the
  // running server refused the connections it opened later, and the box
  // saying so covered the window for the next click.)
  static void SetUpTestSuite() { PanesServer(); }
  // Every wait of these tests is for something the user would see.
  template <class Condition>
  bool Until(Condition&& condition) {
    return zav->WaitFor(std::forward<Condition>(condition), kPatience);
  }
  // Where the main view shows the pane of the class (in the view's own
  // coordinates), nothing while it shows none.
  std::optional<programtest::LayoutRect> PaneShown(const std::string& kind) {
    const auto layout = programtest::ParsePaneLayout(programtest::AskPaneLayout(anna).value_or(""));
    if (layout)
      for (const auto& pane : layout->panes)
        if (pane.kind == kind && pane.rect.width > 0 && pane.rect.height > 0) return pane.rect;
    return std::nullopt;
  }
  // Where the running program shows a widget (by AskWidgetGeometry's names), once it does.
  std::optional<programtest::ScreenRect> Shown(const std::string& name) {
    std::optional<programtest::ScreenRect> r;
    Until([&] { return (r = programtest::AskWidgetGeometry(anna, name)).has_value(); });
    return r;
  }
  void ClickAt(const programtest::ScreenRect& r, int dx, int dy) {
    display.Xdotool("mousemove " + std::to_string(r.x + dx) + " " + std::to_string(r.y + dy) + " click 1");
  }
  // Clicks a tab of the extra features' strip where the pane says it is.
  bool ShowExtraFeaturesTab(int tab) {
    const auto place = Shown("part ExtraFeaturesStrip tab" + std::to_string(tab));
    if (!place) return false;
    ClickAt(*place, place->width / 2, place->height / 2);
    return true;
  }
  // The extra features group the list's hits as the pane opens; a search
  // that is not grouped yet is grouped by the clusters tab's own button.
  void ExtraFeaturesGrouped() {
    const auto grouped = [&] { return anna.Log().find("Extra features have 9 clusters") != std::string::npos; };
    if (!zav->WaitFor(grouped, std::chrono::seconds(30))) {
      const auto button = Shown("command 32822");
      ASSERT_TRUE(button) << display.State();
      ClickAt(*button, button->width / 2, button->height / 2);
    }
    ASSERT_TRUE(Until(grouped)) << anna.Log();
  }
  // The editorial profile, which shows the extra features under the text,
  // and the bar above them dragged up: the drag is sent again while the pane
  // has not moved, as a drag that came before the panes were placed missed the bar.
  // The top of the extra features in the window; -1 while they do not show.
  int ExtraFeaturesTop() {
    const auto pane = PaneShown("CDlgExtraFeatures");
    return pane ? pane->y + kViewTop : -1;
  }
  // The titles the message pane showed, in order, after the log's first mark characters.
  std::vector<std::string> MessageTitles(std::size_t mark = 0) {
    static const std::regex kLine("Message pane shows \"([^\"]*)\"");
    const std::string log = anna.Log();
    std::vector<std::string> titles;
    for (auto it = std::sregex_iterator(log.begin() + static_cast<std::ptrdiff_t>(std::min(mark, log.size())), log.end(), kLine);
         it != std::sregex_iterator(); ++it)
      titles.push_back((*it)[1]);
    return titles;
  }
  // Clicks a row of the list and waits until the message pane shows a hit
  // other than the one it showed last: only the click can have opened it.
  // Its title, empty when none came.
  std::string ClickOpensAnotherHit(ScreenPoint row) {
    const std::vector<std::string> before = MessageTitles();
    const std::string last = before.empty() ? std::string() : before.back();
    const std::size_t mark = anna.Log().size();
    std::string opened;
    // A click a loaded display lost is given again; a second click on the
    // row the first one reached changes nothing.
    for (int attempt = 0; attempt < 4 && opened.empty(); ++attempt) {
      if (attempt > 0) display.Screenshot(Artefact("click-lost-" + std::to_string(attempt) + ".png"));
      Click(row.x, row.y);
      zav->WaitFor([&] {
        for (const std::string& title : MessageTitles(mark))
          if (title != last) opened = title;
        return !opened.empty();
      }, kPatience / 4);
    }
    return opened;
  }
  void ExtraFeaturesDraggedUp() {
    const std::filesystem::path hive = anna.Path("home/.config/zav/HKEY_CURRENT_USER.reg");
    display.Xdotool("windowfocus --sync " + window);
    Key("alt+p");
    // The item's key only once the menu is open: a key sent before the menu
    // shows goes to the main window instead.
    ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) >= 2; })) << "the profile menu opened";
    Key("r");
    ASSERT_TRUE(Until([&] {
      return zavtest::ReadFile(hive).find("V\tFRAMESET_PROFILE\tdword\t1\n") != std::string::npos;
    })) << "the editorial profile was chosen: " << zavtest::ReadFile(hive);
    ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) == 1; })) << "the menu closed";
    ASSERT_TRUE(Until([&] {
      const auto pane = PaneShown("CDlgExtraFeatures");
      return pane && pane->y > 600;
    })) << "the editorial profile shows the extra features at the bottom";
    bool moved = false;
    for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
      display.Xdotool("mousemove --window " + window + " 600 701 mousedown 1 mousemove --window " + window +
                      " 600 600 mousemove --window " + window + " 600 400 mouseup 1");
      moved = zav->WaitFor(
          [&] {
            const auto pane = PaneShown("CDlgExtraFeatures");
            return pane && pane->y < 400;
          },
          std::chrono::seconds(30));
    }
    ASSERT_TRUE(moved) << programtest::AskPaneLayout(anna).value_or("no layout");
  }
  // The tab "Fachdatenbanken" with its first list and its search line shown.
  void OpenFieldGroups() {
    Click(709, 86);
    ASSERT_TRUE(Until([&] { return ListsOfType(3) >= 1 && PaneShown("CDlgFieldGroupsSearchCenter"); })) << anna.Log();
  }
  // A menu entry chosen by its keys until the window it opens shows: keys
  // sent while a window that just closed still held the focus reach no menu,
  // so the menu is closed and chosen again while nothing came.
  std::string MenuCommand(const std::string& menu, const std::vector<std::string>& keys, const std::string& names) {
    std::string shown;
    const auto opened = [&] {
      shown = display.Xdotool("search --onlyvisible --name '" + names + "'");
      shown = shown.substr(0, shown.find('\n'));
      return !shown.empty();
    };
    for (int attempt = 0; attempt < 4 && !opened(); ++attempt) {
      if (attempt > 0) Key("Escape Escape");
      display.Xdotool("windowfocus --sync " + window);
      Key(menu);
      for (const std::string& key : keys) Key(key);
      zav->WaitFor(opened, std::chrono::seconds(45));
    }
    return shown;
  }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) ini = WriteServerIni(PanesServer().Server().MainPort());
  }
  // The number of hits of the last list the log reports, -1 before one.
  long LastHitCount(int type = 0) {
    const std::regex kLine("Hit list of type " + std::to_string(type) + " shows (-?[0-9]+) hits");
    const std::string log = anna.Log();
    long count = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kLine); it != std::sregex_iterator(); ++it)
      count = std::stol((*it)[1]);
    return count;
  }
  long ListsOfType(int type) {
    const std::regex kLine("Hit list of type " + std::to_string(type) + " shows");
    const std::string log = anna.Log();
    return std::distance(std::sregex_iterator(log.begin(), log.end(), kLine), std::sregex_iterator());
  }
  long HitLists() { return ListsOfType(0); }
  void Start(const std::string& term) {
    StartSignedIn();
    if (HasFatalFailure()) return;
    SearchFromCenter(term, kPatience);
    const bool shown = Until([&] { return LastHitCount() > 0; });
    if (!shown) display.Screenshot(Artefact("searchpanes-nolist.png"));
    ASSERT_TRUE(shown);
    display.Xdotool("windowfocus --sync " + window);
  }

  // The template administration from the tools menu, scrolled to the
  // all-sources section's first row.
  void OpenAdministration() {
    // An administration that is still closing would pass for the new one.
    ASSERT_TRUE(Until([&] { return display.Xdotool("search --onlyvisible --name Suchvorlagen").empty(); }))
        << display.State();
    display.Xdotool("windowfocus --sync " + window);
    ASSERT_FALSE(MenuCommand("alt+x", {"v"}, "Suchvorlagen").empty()) // "Suchvorlagen bearbeiten..."
        << display.State();
    // Up once the all-sources section's list stands on the screen.
    const auto allSources = [&] { return programtest::AskWidgetGeometry(anna, "TemplateList1331"); };
    std::optional<programtest::ScreenRect> list;
    const bool up = zav->WaitFor([&] { return (list = allSources()).has_value(); }, std::chrono::seconds(45));
    if (!up) display.Screenshot(Artefact("template-admin-missing.png"));
    ASSERT_TRUE(up) << display.State();
    const int top = list->y;
    ASSERT_TRUE(display.Screenshot(Artefact("template-admin-top.png")));
    // Scrolled once the list has moved up and two asks in a row find it at the same place.
    display.Xdotool("mousemove 600 400 click --repeat 8 5");
    int last = top;
    ASSERT_TRUE(zav->WaitFor(
        [&] {
          const std::optional<programtest::ScreenRect> now = allSources();
          if (!now) return false;
          const bool still = now->y < top && now->y == last;
          last = now->y;
          return still;
        },
        std::chrono::seconds(45)))
        << "the list stays at " << last << " from " << top;
    ASSERT_TRUE(display.Screenshot(Artefact("template-admin-scrolled.png")));
  }
  // Answers the program's message box (not the one answered before) with the
  // key; its window id, empty when none came.
  std::string AnswerBox(const std::string& key, const std::string& answeredBefore) {
    std::string box;
    Until([&] {
      box = display.Xdotool("search --onlyvisible --name '^Uvo-Zavdesk$'");
      box = box.substr(0, box.find('\n'));
      return !box.empty() && box != answeredBefore;
    });
    if (box.empty() || box == answeredBefore) return {};
    KeyTo(box, key);
    return box;
  }
  // The screen once two grabs in a row are the same, saved under the name.
  bool Shot(const std::string& name) { return Settled(name); }
  // The display's clipboard in that format, pasted into the file by a program of its own.
  bool Paste(const std::string& mimeType, const std::string& path) {
    const std::string command =
        "DISPLAY=" + display.Name() + " " + std::string(ZAV_XPASTE) + " '" + mimeType + "' '" + path + "'";
    return std::system(command.c_str()) == 0;
  }

  std::string ini; // the program's settings file as SetUp wrote it
};

// The same desktop against the feeding server.
class SearchPanesFeedDesktopTest : public SearchPanesDesktopTest {
 protected:
  static void SetUpTestSuite() { FeedServer(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) ini = WriteServerIni(FeedServer().Server().MainPort());
  }
};

// The same desktop against the server with the tests' own messages.
class SearchPanesRelatedDesktopTest : public SearchPanesDesktopTest {
 protected:
  static void SetUpTestSuite() { RelatedServer(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) ini = WriteServerIni(RelatedServer().Server().MainPort());
  }
};

// The same desktop against the server of a new demo user.
class SearchPanesNewUserDesktopTest : public SearchPanesDesktopTest {
 protected:
  static void SetUpTestSuite() { NewUserServer(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) ini = WriteServerIni(NewUserServer().Server().MainPort());
  }
};

// A new user's first search runs over the sources its tab starts with, and
// the line above the list counts them (five agencies; the providers' sources
// are for the external search alone), not "0 Quellen".
TEST_F(SearchPanesNewUserDesktopTest, ANewUsersSearchIsDescribedByTheSourcesItRunsOver) {
  Start("Steuerreform ODER Tempolimit");
  EXPECT_EQ(LastHitCount(), 23) << "the generated store's messages of either topic";
  ASSERT_TRUE(Until([&] {
    return anna.Log().find("Search center 0 describes a search in 5 sources") != std::string::npos;
  })) << anna.Log();
  EXPECT_EQ(anna.Log().find("describes a search in 0 sources"), std::string::npos);
  ASSERT_TRUE(display.Screenshot(Artefact("searchpanes-newuser-list.png")));
}

TEST_F(SearchPanesDesktopTest, ASearchReachesItsListPastThePanesThatFollowIt) {
  Start("Steuerreform ODER Tempolimit");
  EXPECT_EQ(LastHitCount(), 23) << "the generated store's messages of either topic";
  EXPECT_EQ(HitLists(), 1);
  ASSERT_TRUE(display.Screenshot(Artefact("searchpanes-list.png")));
}

// The editorial profile shows the extra-features pane below the list; the
// user drags it higher, groups the list's hits and shows one group: the list
// narrows to that group's hits.
TEST_F(SearchPanesDesktopTest, AClusterChosenInTheExtraFeaturesNarrowsTheList) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_TRUE(Shot("extrafeatures-dragged.png"));
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesGrouped());
  ASSERT_TRUE(Shot("extrafeatures-grouped.png"));
  // The clusters tab's list view: a click on a group shows its hits.
  const auto views = Shown("ExtraFeaturesClusters");
  ASSERT_TRUE(views) << display.State();
  const auto strip = Shown("VisualisationTabs");
  ASSERT_TRUE(strip);
  ClickAt(*strip, strip->width * 3 / 8, strip->height / 2); // "Liste", the second of four
  const auto list = Shown("ClusterList");
  ASSERT_TRUE(list) << display.State();
  ASSERT_TRUE(Shot("extrafeatures-cluster-list.png"));
  ClickAt(*list, list->width - 150, 10 + 2 * 19); // the third group: Leipzig, 5 hits
  ASSERT_TRUE(Until([&] { return HitLists() >= 2 && LastHitCount() == 5; })) << LastHitCount() << anna.Log();
  ASSERT_TRUE(Shot("extrafeatures-cluster-chosen.png"));
}

// New hits of the feed make the grouped search's clusters out of date: the
// clusters tab's views say so in their band, the only hint shown, and a click
// on it groups the list anew, after which the band goes.
TEST_F(SearchPanesFeedDesktopTest, NewHitsOfTheFeedShowTheExtraFeaturesHintWhoseLinkRegroups) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesGrouped());
  EXPECT_FALSE(programtest::AskWidgetGeometry(anna, "VisualisationHint")) << "no hint before new hits";
  ASSERT_EQ(FeedServer().Server().Feed().AddNow(200), 200);
  static const std::regex kArrived("Hit list got [0-9]+ new hits");
  ASSERT_TRUE(Until([&] {
    const std::string log = anna.Log();
    return std::regex_search(log, kArrived);
  })) << anna.Log();
  std::optional<programtest::ScreenRect> hint;
  ASSERT_TRUE(Until([&] { return (hint = programtest::AskWidgetGeometry(anna, "VisualisationHint")).has_value(); }))
      << "the views offer the refresh\n" << display.State();
  EXPECT_FALSE(programtest::AskWidgetGeometry(anna, "ExtraFeaturesHint")) << "one hint only";
  // The feed's messages also meet the demo user's alarms: their window, which may cover the band, is moved aside.
  const std::string alarms = display.Xdotool("search --onlyvisible --name 'Neue Meldung eingetroffen'");
  if (!alarms.empty()) display.Xdotool("windowmove --sync " + alarms.substr(0, alarms.find('\n')) + " 640 560");
  ASSERT_TRUE(Shot("extrafeatures-feed-hint.png"));
  // Outside a selection a click anywhere on the band refreshes.
  display.Xdotool("mousemove " + std::to_string(hint->x + 40) + " " + std::to_string(hint->y + hint->height / 2) +
                  " click 1");
  EXPECT_TRUE(Until([&] { return !programtest::AskWidgetGeometry(anna, "VisualisationHint").has_value(); }))
      << "the clusters are made anew and up to date\n" << display.State();
  EXPECT_FALSE(programtest::AskWidgetGeometry(anna, "ExtraFeaturesHint"));
  ASSERT_TRUE(Shot("extrafeatures-feed-refreshed.png"));
}

// The extra features' persons are the entity lists of the grouped search: a
// person chosen there and shown narrows the list to the hits naming them.
TEST_F(SearchPanesDesktopTest, APersonChosenInTheEntityListsNarrowsTheList) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesGrouped());
  const int top = ExtraFeaturesTop();
  ASSERT_GT(top, 0);
  ASSERT_TRUE(ShowExtraFeaturesTab(2)); // "Personen"
  // A list behind another tab is filled as it shows.
  const std::regex kFilled("Extra features P ([1-9][0-9]*) entities on ([1-9][0-9]*) lists");
  ASSERT_TRUE(Until([&] {
    const std::string log = anna.Log();
    return std::regex_search(log, kFilled);
  })) << anna.Log();
  const auto page = Shown("ExtraFeaturesPage2");
  ASSERT_TRUE(page) << display.State();
  ASSERT_TRUE(Shot("entities-persons.png"));
  ClickAt(*page, 60, kFirstEntityRow); // the most named person: Miriam Voss, in 5 of the hits
  // The choice goes to the list after its pause; "Anzeigen" shows it at once.
  const auto narrowed = [&] { return HitLists() >= 2 && LastHitCount() == 5; };
  if (!zav->WaitFor(narrowed, std::chrono::seconds(20))) {
    const auto show = Shown("button Anzeigen");
    ASSERT_TRUE(show) << display.State();
    ClickAt(*show, show->width / 2, show->height / 2);
  }
  ASSERT_TRUE(Until(narrowed)) << LastHitCount() << anna.Log();
  ASSERT_TRUE(Shot("entities-person-chosen.png"));
  ASSERT_TRUE(Shot("entities-person-shown.png"));
}

// The extra features' "Ähnliche Dokumente" tab lists the documents like the
// hit the user opens, the closest on top, without the list waiting for them.
TEST_F(SearchPanesDesktopTest, TheSimilarDocumentsTabListsTheDocumentsLikeTheOpenHit) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_TRUE(Shot("similar-dragged.png"));
  // The list may open its first hit on its own: the second row's click
  // shows another hit, which only the click can have opened.
  const std::string opened = ClickOpensAnotherHit(kSecondHit);
  ASSERT_FALSE(opened.empty()) << anna.Log();
  ASSERT_TRUE(Shot("similar-hit-opened.png"));
  ASSERT_TRUE(ShowExtraFeaturesTab(5)); // "Ähnliche Dokumente"
  const bool listed = Until([&] {
    const std::regex kLine("Similar documents list ([1-9][0-9]*) titles");
    const std::string log = anna.Log();
    return std::regex_search(log, kLine);
  });
  ASSERT_TRUE(Shot("similar-documents.png"));
  ASSERT_TRUE(listed) << anna.Log();
}

// Every tab of the extra features shows its own window with the navigation
// bar at its right edge: the cluster views, the time distribution, the
// persons, the places, the hits per source and the documents like the open
// hit.
TEST_F(SearchPanesDesktopTest, EveryTabOfTheExtraFeaturesShowsItsWindowAndItsBar) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesGrouped());
  ASSERT_FALSE(ClickOpensAnotherHit(kSecondHit).empty()) << anna.Log();
  // The picture properties are offered only for sources that deliver pictures, which these do not.
  const char* windows[] = {"ExtraFeaturesClusters", "TimeDistribution", "ExtraFeaturesPage2", "ExtraFeaturesPage3",
                           "ExtraFeaturesPage4", "ExtraFeaturesPage5"};
  for (int tab = 0; tab < 6; ++tab) {
    SCOPED_TRACE(tab);
    ASSERT_TRUE(ShowExtraFeaturesTab(tab)) << display.State();
    EXPECT_TRUE(Shown(windows[tab])) << display.State();
    const auto bar = Shown("ExtraFeaturesBar");
    const auto page = Shown("ExtraFeaturesPage" + std::to_string(tab));
    ASSERT_TRUE(bar && page);
    EXPECT_EQ(bar->x + bar->width, page->x + page->width) << "the bar at the page's right edge";
    ASSERT_TRUE(Shot("extrafeatures-tab-" + std::to_string(tab) + ".png"));
  }
  // A day chosen in the time distribution narrows the list; the bar's Back steps back.
  ASSERT_TRUE(ShowExtraFeaturesTab(1));
  const auto time = Shown("TimeDistribution");
  ASSERT_TRUE(time);
  std::optional<programtest::TimeChartBar> bar;
  ASSERT_TRUE(Until([&] { return (bar = programtest::NewestTimeChartBar(anna.Log())).has_value(); }))
      << "the chart drew no bar with hits\n" << anna.Log();
  const int barX = bar->MiddleX(), barBottom = bar->bottom;
  ASSERT_TRUE(barX > 0 && barX < time->width && barBottom > 3 && barBottom <= time->height) << bar->line;
  const long lists = HitLists();
  ClickAt(*time, barX, barBottom - 3);
  ASSERT_TRUE(Until([&] { return HitLists() > lists && LastHitCount() > 0 && LastHitCount() < 23; }))
      << LastHitCount() << anna.Log();
  ASSERT_TRUE(Shot("extrafeatures-period-chosen.png"));
  // The step's pane: its time tab shows the period chosen, and its bar offers Back.
  ASSERT_TRUE(ShowExtraFeaturesTab(1));
  ASSERT_TRUE(Shown("TimeDistribution"));
  ASSERT_TRUE(Shot("extrafeatures-period-step.png"));
  const auto back = Shown("command 32826");
  ASSERT_TRUE(back) << display.State();
  const std::size_t beforeBack = anna.Log().size();
  ClickAt(*back, back->width / 2, back->height / 2);
  // The bar's Back steps back in the tab's history, though the step's message
  // had taken the list's place: the whole search again, its 23 hits on the
  // status line and its rows drawn where the message was.
  EXPECT_TRUE(Until([&] {
    const std::size_t command = anna.Log().find("Extra features command 32826 on tab 1 does 5", beforeBack);
    return command != std::string::npos && anna.Log().find("Status line reads 23 ", command) != std::string::npos;
  })) << anna.Log().substr(beforeBack);
  EXPECT_TRUE(Until([&] {
    return PaneShown("CDlgList") && !PaneShown("CDlgText") && !PaneShown("CDlgAttachment") &&
           programtest::AskWidgetGeometry(anna, "part TLControl 0 Titel").has_value();
  })) << programtest::AskPaneLayout(anna).value_or("no layout") << anna.Log().substr(beforeBack);
  // The earlier step's bar offers what its view holds: no choice, no step before it.
  EXPECT_TRUE(Until([&] { return anna.Log().find("Extra features Back on tab 1 off", beforeBack) != std::string::npos; }))
      << anna.Log().substr(beforeBack);
  ASSERT_TRUE(Shot("extrafeatures-period-back.png"));
}

// The extra features' Copy of the time distribution, pasted by another
// program of the desktop: the view's picture as PNG and as SVG, its
// description as text (one line per day, together the search's hits), and
// an RTF document with the same picture (its PNG bytes, sized by the view's
// sides) above the same lines.
TEST_F(SearchPanesDesktopTest, ACopiedTimeDistributionPastesAsPictureTextAndDocument) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesGrouped());
  ASSERT_TRUE(ShowExtraFeaturesTab(1));
  const auto time = Shown("TimeDistribution");
  ASSERT_TRUE(time) << display.State();
  const auto copy = Shown("command 57634 ExtraFeaturesBar"); // not the main tool bar's Copy
  ASSERT_TRUE(copy) << display.State();
  ASSERT_TRUE(Shot("extrafeatures-time-copied.png"));
  const std::string png = Artefact("extrafeatures-time-copy.png"), svg = Artefact("extrafeatures-time-copy.svg"),
                    text = Artefact("extrafeatures-time-copy.txt"), rtf = Artefact("extrafeatures-time-copy.rtf");
  for (const std::string& file : {png, svg, text, rtf}) std::remove(file.c_str());
  ClickAt(*copy, copy->width / 2, copy->height / 2);
  ASSERT_TRUE(Until([&] { return Paste("image/png", png); })) << "no picture on the clipboard\n" << anna.Log();
  ASSERT_TRUE(Paste("image/svg+xml", svg));
  ASSERT_TRUE(Paste("text/plain", text));
  ASSERT_TRUE(Paste("text/rtf", rtf));

  const std::string pngBytes = zavtest::ReadFile(png);
  const QImage picture = QImage::fromData(QByteArray(pngBytes.data(), static_cast<qsizetype>(pngBytes.size())), "PNG");
  ASSERT_FALSE(picture.isNull()) << pngBytes.size() << " bytes";
  EXPECT_EQ(picture.width(), time->width);
  EXPECT_EQ(picture.height(), time->height);
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 2) << "the bars and their labels drawn, not a blank";
  EXPECT_NE(zavtest::ReadFile(svg).find("<svg"), std::string::npos);

  // "   4 Treffer - 07.12.2026": the days' hits add up to the search's.
  const std::string lines = zavtest::ReadFile(text);
  static const std::regex kLine("^ *([0-9]+) Treffer - ([^\\r\\n]+)$");
  long sum = 0;
  std::vector<std::string> labels;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, kLine)) << line << "\n" << lines;
    sum += std::stol(m[1]);
    labels.push_back(m[2]);
  }
  EXPECT_GE(labels.size(), 2u) << lines;
  EXPECT_EQ(sum, 23) << lines;

  const std::string document = zavtest::ReadFile(rtf);
  EXPECT_EQ(document.rfind("{\\rtf", 0), 0u) << document.substr(0, 200);
  const std::string goal =
      "\\pngblip\\picwgoal10000\\pichgoal" + std::to_string(10000LL * time->height / time->width);
  const std::size_t at = document.find(goal);
  ASSERT_NE(at, std::string::npos) << document.substr(0, 400);
  // The picture group's hex, read back, is the pasted PNG byte for byte.
  std::string hex;
  for (std::size_t i = at + goal.size(); i < document.size() && document[i] != '}'; ++i)
    if (std::isxdigit(static_cast<unsigned char>(document[i]))) hex += document[i];
  EXPECT_EQ(QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString(), pngBytes);
  for (const std::string& label : labels) EXPECT_NE(document.find(label), std::string::npos) << label;
}

// The bar's print on the time tab puts the time distribution on paper, a
// line per period below its chart, whatever the list's last print chose; the
// printed page is read back from the PDF entry.
TEST_F(SearchPanesDesktopTest, TheTimeDistributionPrintedFromTheBarIsReadBackFromItsPdf) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdftoppm"}));
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_TRUE(ShowExtraFeaturesTab(1)); // "Zeitliche Verteilung"
  ASSERT_TRUE(Shown("TimeDistribution")) << display.State();
  // Print is offered once the distribution is drawn.
  ASSERT_TRUE(Until([&] { return anna.Log().find("Time chart newest bar") != std::string::npos; })) << anna.Log();
  const auto print = Shown("ExtraFeaturesCommand32793"); // the bar's, not the main tool bar's
  ASSERT_TRUE(print) << display.State();
  ClickAt(*print, print->width / 2, print->height / 2);
  // The print dialog first (the printer only: what is printed is the tab's view), then the PDF entry's file.
  const std::string dialog = Dialog("^(Print|Drucken)$");
  ASSERT_FALSE(dialog.empty()) << display.State() << anna.Log();
  ASSERT_TRUE(Shot("extrafeatures-time-print.png"));
  KeyTo(dialog, "Return");
  const std::string file = Dialog("File|Datei");
  ASSERT_FALSE(file.empty()) << "the print asked for no file\n" << display.State() << anna.Log();
  const std::string pdf = anna.Path("Zeitverteilung.pdf");
  KeyTo(file, "ctrl+a");
  Type(pdf);
  Key("Return");
  ASSERT_TRUE(Until([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; }))
      << display.State() << "\n" << anna.Log();
  ASSERT_TRUE(Shot("extrafeatures-time-printed.png"));
  std::string text;
  if (FILE* pipe = ::popen(("pdftoppm -r 60 -png -f 1 -l 1 '" + pdf + "' '" + Artefact("extrafeatures-time-page") + "'").c_str(), "r"))
    ::pclose(pipe);
  if (FILE* pipe = ::popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    ::pclose(pipe);
  }
  // The description under the chart: a line per period with its hits
  // (pdftotext may keep "ff" as one ligature).
  EXPECT_TRUE(std::regex_search(text, std::regex("[0-9]+ Tre.{1,6}er - "))) << text;
  EXPECT_EQ(text.find("Der Verband plant ein Tempolimit"), std::string::npos) << "not the list's row\n" << text;
}

// Two persons chosen one after the other make one step of the tab's history,
// which the second replaces and which is named after it: the step's persons
// tab lists the persons of the whole search with the step's person marked,
// and its bar's Back returns to the whole search under the name it had.
TEST_F(SearchPanesDesktopTest, TwoPersonsChosenInTurnAreOneStepThatMarksItsPersonAndGoesBack) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesGrouped());
  // The whole search's name as the tab reads it now.
  const auto lastTabText = [&](std::size_t before) {
    const std::string log = anna.Log().substr(0, before);
    const std::size_t at = log.rfind("Tab 0 reads ");
    if (at == std::string::npos) return std::string();
    const std::size_t end = log.find('\n', at);
    return log.substr(at + 12, end == std::string::npos ? std::string::npos : end - at - 12);
  };
  const std::string wholeName = lastTabText(anna.Log().size());
  ASSERT_FALSE(wholeName.empty()) << anna.Log();
  const std::regex kFilled("Extra features P ([1-9][0-9]*) entities on ([1-9][0-9]*) lists");
  // Chooses the person of the row in the persons' tab of the pane now shown,
  // once that pane's persons are there (a list behind another tab is filled
  // as it shows); the step's hit count, -1 when none came.
  auto choosePerson = [&](int row, std::size_t filledAfter) -> long {
    if (!ShowExtraFeaturesTab(2)) return -1; // "Personen"
    if (!Until([&] {
          const std::string log = anna.Log().substr(filledAfter);
          return std::regex_search(log, kFilled);
        }))
      return -1;
    const auto page = Shown("ExtraFeaturesPage2");
    if (!page) return -1;
    const long lists = HitLists();
    ClickAt(*page, 60, kFirstEntityRow + row * kEntityRowHeight);
    const auto stepped = [&] { return HitLists() > lists; };
    if (!zav->WaitFor(stepped, std::chrono::seconds(20))) {
      Shot("entities-person-" + std::to_string(row) + "-clicked.png");
      const auto show = Shown("button Anzeigen");
      if (!show) return -1;
      ClickAt(*show, show->width / 2, show->height / 2);
    }
    return Until(stepped) ? LastHitCount() : -1;
  };
  const auto logged = [&](const std::string& line, std::size_t after) {
    return Until([&] { return anna.Log().find(line, after) != std::string::npos; });
  };
  std::size_t mark = anna.Log().size();
  ASSERT_EQ(choosePerson(0, 0), 5) << "Miriam Voss, named in 5 hits\n" << anna.Log();
  EXPECT_TRUE(logged("Tab 0 reads 1. \"Miriam Voss\"", mark)) << anna.Log().substr(mark);
  EXPECT_TRUE(logged("Extra features P list marks 1 of its rows", mark)) << anna.Log().substr(mark);
  EXPECT_TRUE(logged("Extra features Back on tab 2 offered", mark)) << anna.Log().substr(mark);
  ASSERT_TRUE(Shot("entities-first-person-step.png"));
  mark = anna.Log().size();
  ASSERT_EQ(choosePerson(1, mark), 4) << "Jonas Keller, named in 4 hits\n" << anna.Log().substr(mark);
  // The same step, named after the person now chosen.
  EXPECT_TRUE(logged("Tab 0 reads 1. \"Jonas Keller\"", mark)) << anna.Log().substr(mark);
  EXPECT_TRUE(logged("Extra features P list marks 1 of its rows", mark)) << anna.Log().substr(mark);
  ASSERT_TRUE(Shot("entities-second-person-step.png"));
  // The step's bar: Back to the whole search.
  ASSERT_TRUE(ShowExtraFeaturesTab(2));
  const auto back = Shown("ExtraFeaturesCommand32826");
  ASSERT_TRUE(back) << display.State();
  mark = anna.Log().size();
  ClickAt(*back, back->width / 2, back->height / 2);
  EXPECT_TRUE(logged("Status line reads 23 ", mark)) << "Back to the whole search\n" << anna.Log().substr(mark);
  EXPECT_TRUE(Until([&] { return lastTabText(anna.Log().size()) == wholeName; }))
      << "the whole search's name again: " << wholeName << "\n" << anna.Log().substr(mark);
  ASSERT_TRUE(Shot("entities-person-back-whole.png"));
}

// The similar documents also have a pane of their own beside the message
// text, opened from the text's title: it lists the documents like the open hit.
TEST_F(SearchPanesDesktopTest, TheSimilarPaneBesideTheTextListsTheDocumentsLikeTheOpenHit) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_TRUE(Until([&] { return !MessageTitles().empty(); })) << "the list opens its first hit";
  ASSERT_TRUE(Shot("similar-pane-closed.png"));
  std::optional<programtest::ScreenRect> pane;
  for (int attempt = 0; attempt < 3 && !pane; ++attempt) {
    Click(1150, 148); // "Ähnliche Dokumente" in the text's title
    zav->WaitFor([&] { return (pane = programtest::AskWidgetGeometry(anna, "SimilarTrefferControl")).has_value(); },
                 std::chrono::seconds(5));
  }
  if (!pane) display.Screenshot(Artefact("similar-pane-missing.png"));
  ASSERT_TRUE(pane) << display.State();
  const bool listed = Until([&] {
    const std::regex kLine("Similar documents list ([1-9][0-9]*) titles");
    const std::string log = anna.Log();
    return std::regex_search(log, kLine);
  });
  ASSERT_TRUE(Shot("similar-pane-open.png"));
  ASSERT_TRUE(listed) << anna.Log();
}

// Where the installation geocodes, the text's title offers the nearby
// documents too: the pane shows the open hit's place on its small map
// beside the documents related to it.
TEST_F(SearchPanesDesktopTest, TheGeocodingPaneBesideTheTextShowsTheHitsPlaceAndItsNearbyDocuments) {
  ini = WriteServerIni(PanesServer().Server().MainPort(), "[ZAV]\nGEOCODINGACTIVE=1\n");
  Start("Steuerreform ODER Tempolimit");
  ASSERT_EQ(LastHitCount(), 23);
  ASSERT_TRUE(Until([&] { return !MessageTitles().empty(); })) << "the list opens its first hit";
  ASSERT_TRUE(Shot("geocoding-pane-closed.png"));
  // The title's buttons stand from its right end: "Ähnliche Dokumente" first, "Geocoding" to its left.
  // The mouse moves left along the title until the pane opens (a click on the
  // similar documents' button opens theirs, which the geocoding button closes again).
  std::optional<programtest::ScreenRect> pane;
  for (int x = 1040; x > 700 && !pane; x -= 30) {
    Click(x, 148);
    zav->WaitFor([&] { return (pane = programtest::AskWidgetGeometry(anna, "GeocodingTrefferControl")).has_value(); },
                 std::chrono::seconds(4));
  }
  if (!pane) display.Screenshot(Artefact("geocoding-pane-missing.png"));
  ASSERT_TRUE(pane) << display.State();
  EXPECT_TRUE(Until([&] { return programtest::AskWidgetGeometry(anna, "HitLocationMap").has_value(); }))
      << "the small map of the hit's place";
  // The list's first hit, "Hannover: Der Verband plant ein Tempolimit", at Hannover's place.
  // (the log is written in Latin-1: the degree sign is matched by any character)
  const std::regex kHannover("Hit map shows 52\\.38. N, 9\\.73. E");
  EXPECT_TRUE(Until([&] {
    const std::string log = anna.Log();
    return std::regex_search(log, kHannover);
  })) << anna.Log();
  // The map is the server's page of that place, drawn and telling its bounds.
  const std::regex kPageShows("Hit map page shows 52\\.38. N, 9\\.73. E");
  EXPECT_TRUE(Until([&] {
    const std::string log = anna.Log();
    return std::regex_search(log, kPageShows);
  })) << anna.Log();
  EXPECT_TRUE(Shown("HitMapPage")) << display.State();
  const bool listed = Until([&] {
    const std::regex kLine("Nearby documents list ([1-9][0-9]*) titles");
    const std::string log = anna.Log();
    return std::regex_search(log, kLine);
  });
  ASSERT_TRUE(Shot("geocoding-pane-open.png"));
  ASSERT_TRUE(listed) << anna.Log();
}

// A hit with a picture from a source whose pictures may be compared is
// compared by its picture: the similar pane beside the text shows the
// thumbnails of the pictures like it. The test's own picture message is the
// only hit of its search, so the list opens it.
TEST_F(SearchPanesRelatedDesktopTest, TheSimilarPaneShowsThePicturesLikeAPictureHit) {
  static const bool added = [] {
    std::vector<zav::server::NewsDocument> documents(1);
    zav::server::NewsDocument& d = documents[0];
    d.timestamp = static_cast<std::int64_t>(std::time(nullptr));
    d.source = "RTR"; // of the sources whose pictures may be compared
    d.section = "VM";
    d.language = "en";
    d.title = "Penguin colony counted at the cape";
    d.text = d.title + ". Rangers counted the penguin colony again this spring.";
    d.pictures.push_back({"image/png", d.title, zav::server::SamplePicturePng()});
    RelatedServer().Core().Store().Insert(documents);
    return true;
  }();
  ASSERT_TRUE(added);
  Start("Penguin");
  ASSERT_EQ(LastHitCount(), 1);
  ASSERT_TRUE(Until([&] {
    const std::vector<std::string> titles = MessageTitles();
    return !titles.empty() && titles.back() == "Penguin colony counted at the cape";
  })) << "the list opens its picture hit\n" << anna.Log();
  std::optional<programtest::ScreenRect> pane;
  for (int attempt = 0; attempt < 3 && !pane; ++attempt) {
    Click(1150, 148); // "Ähnliche Dokumente" in the text's title
    zav->WaitFor([&] { return (pane = programtest::AskWidgetGeometry(anna, "SimilarTrefferControl")).has_value(); },
                 std::chrono::seconds(5));
  }
  ASSERT_TRUE(pane) << display.State();
  const std::regex kGrid("Similar documents grid ([1-9][0-9]*) pictures");
  std::string log;
  const bool shown = Until([&] {
    log = anna.Log();
    return std::regex_search(log, kGrid) || log.find("Similar documents list") != std::string::npos;
  });
  ASSERT_TRUE(Shot("similar-pane-pictures.png"));
  ASSERT_TRUE(shown) << log;
  EXPECT_TRUE(std::regex_search(log, kGrid)) << "compared by its text instead\n" << log;
}

// A hit whose message names no known place: the geocoding pane's map says
// that no position is known, and draws no marker anywhere.
TEST_F(SearchPanesRelatedDesktopTest, TheMapOfAHitWithoutAPlaceSaysNoPositionIsKnown) {
  static const bool added = [] {
    std::vector<zav::server::NewsDocument> documents(1);
    zav::server::NewsDocument& d = documents[0];
    d.timestamp = static_cast<std::int64_t>(std::time(nullptr));
    d.source = "DPA";
    d.section = "VM";
    d.language = "de";
    d.title = "Lighthouse keepers retire along the coast";
    d.text = d.title + ". The last keepers leave their towers."; // no place, no geo field
    RelatedServer().Core().Store().Insert(documents);
    return true;
  }();
  ASSERT_TRUE(added);
  ini = WriteServerIni(RelatedServer().Server().MainPort(), "[ZAV]\nGEOCODINGACTIVE=1\n");
  Start("Lighthouse");
  ASSERT_EQ(LastHitCount(), 1);
  ASSERT_TRUE(Until([&] { return !MessageTitles().empty(); })) << "the list opens its only hit";
  std::optional<programtest::ScreenRect> pane;
  for (int x = 1040; x > 700 && !pane; x -= 30) {
    Click(x, 148);
    zav->WaitFor([&] { return (pane = programtest::AskWidgetGeometry(anna, "GeocodingTrefferControl")).has_value(); },
                 std::chrono::seconds(4));
  }
  ASSERT_TRUE(pane) << display.State();
  EXPECT_TRUE(Until([&] { return programtest::AskWidgetGeometry(anna, "HitLocationMap").has_value(); }));
  EXPECT_TRUE(Until([&] {
    return anna.Log().find("r diese Meldung ist keine Position bekannt.") != std::string::npos; // "Für", in Latin-1
  })) << anna.Log();
  EXPECT_EQ(anna.Log().find("Hit map shows 0.00"), std::string::npos) << "no made-up place";
  ASSERT_TRUE(Shot("geocoding-no-position.png"));
  // The notice, not a page: none is loaded for a hit without a place.
  EXPECT_FALSE(programtest::AskWidgetGeometry(anna, "HitMapPage").has_value());
  EXPECT_EQ(anna.Log().find("Hit map page shows"), std::string::npos);
}

// A picture search of the test's own messages, two with landscape pictures
// and three with portraits: "Querformat" in the extra features' picture
// properties narrows the list to the two, a step of its own whose bar shows
// the filter chosen, and no restriction of the orientation there widens it
// to the five again.
TEST_F(SearchPanesRelatedDesktopTest, ThePictureFilterNarrowsAPictureSearchAndNoRestrictionWidensItAgain) {
  static const bool added = [] {
    auto pictureOf = [](int width, int height, QColor colour) {
      QImage image(width, height, QImage::Format_RGB32);
      image.fill(colour);
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    std::vector<zav::server::NewsDocument> documents(5);
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    for (int i = 0; i < 5; ++i) {
      zav::server::NewsDocument& d = documents[static_cast<std::size_t>(i)];
      const bool landscape = i < 2;
      d.timestamp = now - i * 60;
      d.source = "AFP"; // the picture agency
      d.section = "VM";
      d.language = "en";
      d.title = std::string("Kranichzug ueber der Heide, ") + (landscape ? "Panorama " : "Portrait ") + std::to_string(i + 1);
      d.text = d.title + ". Tausende Kraniche rasten auf den Feldern.";
      d.pictures.push_back({"image/png", d.title,
                            landscape ? pictureOf(96, 48, QColor(40, 150, 60)) : pictureOf(48, 96, QColor(200, 40, 40))});
    }
    RelatedServer().Core().Store().Insert(documents);
    return true;
  }();
  ASSERT_TRUE(added);
  // The picture properties are offered for a search of picture sources: the
  // picture agency chosen by the source pane's quick search (Ctrl+Q in its tree).
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  display.Xdotool("mousemove 170 600 click 1");
  Key("ctrl+q");
  Type("AFP");
  ASSERT_TRUE(Shot("picture-filter-source-search.png"));
  Key("Return");
  ASSERT_TRUE(Shot("picture-filter-source-chosen.png"));
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_NO_FATAL_FAILURE(SearchFromCenter("Kranichzug", kPatience));
  ASSERT_TRUE(Until([&] { return LastHitCount() > 0; })) << anna.Log();
  ASSERT_EQ(LastHitCount(), 5);
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  ASSERT_TRUE(ShowExtraFeaturesTab(6)); // "Bild-Eigenschaften"
  const auto landscape = Shown("PictureFilter1598"); // "Querformat"
  if (!landscape) display.Screenshot(Artefact("picture-filter-missing.png"));
  ASSERT_TRUE(landscape) << display.State() << anna.Log();
  ASSERT_TRUE(Shot("picture-filter-bar.png"));
  const long lists = HitLists();
  ClickAt(*landscape, 8, landscape->height / 2);
  ASSERT_TRUE(Until([&] { return HitLists() > lists && LastHitCount() == 2; })) << LastHitCount() << anna.Log();
  ASSERT_TRUE(Shot("picture-filter-landscape.png"));
  // The step's own bar shows the filter chosen; "Keine Einschränkung" of the
  // orientation lifts the last restriction.
  ASSERT_TRUE(ShowExtraFeaturesTab(6));
  const auto unrestricted = Shown("PictureFilter1570");
  ASSERT_TRUE(unrestricted) << display.State();
  ASSERT_TRUE(Shot("picture-filter-step.png"));
  const std::size_t beforeBack = anna.Log().size();
  ClickAt(*unrestricted, 8, unrestricted->height / 2);
  EXPECT_TRUE(Until([&] { return anna.Log().find("Status line reads 5 ", beforeBack) != std::string::npos; }))
      << "back on the five\n" << anna.Log().substr(beforeBack);
  EXPECT_EQ(anna.Log().find("r_CreateRechercheImageFilter", beforeBack), std::string::npos) << "with no search";
  ASSERT_TRUE(Shot("picture-filter-back.png"));
  // Back on the unfiltered list its bar restricts nothing: "Glatt" (which
  // every one of these plain pictures is) alone keeps all five, where the
  // landscape still shown chosen would have added to it.
  const auto smooth = Shown("PictureFilter1562");
  ASSERT_TRUE(smooth) << display.State();
  const long unfiltered = HitLists();
  ClickAt(*smooth, 8, smooth->height / 2);
  EXPECT_TRUE(Until([&] { return HitLists() > unfiltered; })) << anna.Log().substr(beforeBack);
  EXPECT_EQ(LastHitCount(), 5);
  ASSERT_TRUE(Shot("picture-filter-smooth.png"));
}

// A search whose hits name many persons: the extra features' person lists
// fill a page and the paging buttons move on to the further persons and back.
TEST_F(SearchPanesRelatedDesktopTest, ThePersonListsPageOnToFurtherPersonsAndBack) {
  constexpr int kMessages = 60, kPersonsEach = 5;
  static const bool added = [] {
    std::vector<zav::server::NewsDocument> documents(kMessages);
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    for (int i = 0; i < kMessages; ++i) {
      zav::server::NewsDocument& d = documents[static_cast<std::size_t>(i)];
      d.timestamp = now - i * 60;
      d.source = "DPA";
      d.section = "POL";
      d.language = "de";
      d.title = "Personalkarussell im Landtag, Runde " + std::to_string(i + 1);
      d.text = d.title + ". Die Fraktionen nennen ihre Kandidaten.";
      std::string persons;
      for (int k = 0; k < kPersonsEach; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Kandidat %03d", i * kPersonsEach + k + 1);
        persons += (k ? ";" : "") + std::string(name);
      }
      d.attributes = {"SPRACHE=de", "PERSON=" + persons};
    }
    RelatedServer().Core().Store().Insert(documents);
    return true;
  }();
  ASSERT_TRUE(added);
  Start("Personalkarussell");
  ASSERT_EQ(LastHitCount(), kMessages);
  ASSERT_NO_FATAL_FAILURE(ExtraFeaturesDraggedUp());
  const std::string all = std::to_string(kMessages * kPersonsEach);
  const auto grouped = [&] { return anna.Log().find("Extra features have ") != std::string::npos; };
  // Grouped as the pane opens; a search not grouped yet by the clusters tab's own button.
  if (!zav->WaitFor(grouped, std::chrono::seconds(30))) {
    const auto button = Shown("command 32822");
    ASSERT_TRUE(button) << display.State();
    ClickAt(*button, button->width / 2, button->height / 2);
  }
  ASSERT_TRUE(Until(grouped)) << anna.Log();
  ASSERT_GT(ExtraFeaturesTop(), 0);
  ASSERT_TRUE(ShowExtraFeaturesTab(2)); // "Personen"
  // A list behind another tab is filled as it shows.
  ASSERT_TRUE(Until([&] { return anna.Log().find("Extra features P " + all + " entities") != std::string::npos; }))
      << anna.Log();
  // The pages the person lists showed, as (first, last) of all.
  const std::regex kPage("Entity list P shows ([0-9]+) to ([0-9]+) of " + all);
  auto lastPage = [&]() -> std::pair<int, int> {
    const std::string log = anna.Log();
    std::pair<int, int> page{-1, -1};
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kPage); it != std::sregex_iterator(); ++it)
      page = {std::stoi((*it)[1]), std::stoi((*it)[2])};
    return page;
  };
  ASSERT_TRUE(Until([&] { return lastPage().first == 1; })) << anna.Log();
  const std::optional<programtest::ScreenRect> forward = programtest::AskWidgetGeometry(anna, "EntityPageForward");
  const std::optional<programtest::ScreenRect> back = programtest::AskWidgetGeometry(anna, "EntityPageBack");
  ASSERT_TRUE(forward && back) << display.State();
  ASSERT_TRUE(Shot("entities-first-page.png"));
  const int firstEnd = lastPage().second;
  ASSERT_LT(firstEnd, kMessages * kPersonsEach) << "the persons fill more than a page";

  auto press = [&](const programtest::ScreenRect& button) {
    display.Xdotool("mousemove " + std::to_string(button.x + button.width / 2) + " " +
                    std::to_string(button.y + button.height / 2) + " click 1");
  };
  press(*forward);
  ASSERT_TRUE(Until([&] { return lastPage().first > 1; })) << "the next page\n" << anna.Log();
  const std::pair<int, int> second = lastPage();
  EXPECT_GT(second.second, firstEnd) << "further persons";
  ASSERT_TRUE(Shot("entities-second-page.png"));
  // On to the end: the last page shows the last person.
  for (int presses = 0; presses < 40 && lastPage().second < kMessages * kPersonsEach; ++presses) {
    const std::pair<int, int> before = lastPage();
    press(*forward);
    Until([&] { return lastPage() != before; });
  }
  EXPECT_EQ(lastPage().second, kMessages * kPersonsEach);
  ASSERT_TRUE(Shot("entities-last-page.png"));
  press(*back);
  EXPECT_TRUE(Until([&] { return lastPage().second < kMessages * kPersonsEach; })) << "a page back\n" << anna.Log();
  ASSERT_TRUE(Shot("entities-page-back.png"));
}

// The field-group tab searches its group: the term typed, then a value
// ticked in a field's row narrows the list to that value's hits.
TEST_F(SearchPanesDesktopTest, AFieldGroupSearchNarrowsByATickedValue) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_NO_FATAL_FAILURE(OpenFieldGroups());
  const long all = LastHitCount(3);
  Click(674, 117);
  Type("Tempolimit");
  Key("Return");
  // The term's messages (a pause in the typing may search a part of it first).
  EXPECT_TRUE(Until([&] { return ListsOfType(3) >= 2 && LastHitCount(3) == 12; }))
      << LastHitCount(3) << " of " << all << anna.Log();
  ASSERT_TRUE(Shot("fieldgroups-term.png"));
  // Above the result each field is a drop-down list of its values.
  const long windows = programtest::ZavWindows(display);
  Click(920, 200); // the departments' drop-down
  ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) > windows; })) << display.State();
  ASSERT_TRUE(Shot("fieldgroups-dropdown.png"));
  Key("Down"); // the first department below "Bitte wählen": VM, one hit
  Key("Return");
  EXPECT_TRUE(Until([&] { return LastHitCount(3) == 1; })) << anna.Log();
  ASSERT_TRUE(Shot("fieldgroups-ticked.png"));
}

// The message form of the same tab: its rows are filled in first, then Go
// searches what they say.
TEST_F(SearchPanesDesktopTest, TheMessageFormSearchesItsRowsOnGo) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_NO_FATAL_FAILURE(OpenFieldGroups());
  const long windows = programtest::ZavWindows(display);
  Click(100, 136); // the area
  ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) > windows; })) << display.State();
  Click(100, 160); // "Meldungsformular", below the current entry
  const bool form = Until([&] { return anna.Log().find("Field groups form of 7 rows") != std::string::npos; });
  if (!form) display.Screenshot(Artefact("fieldgroups-noform.png"));
  ASSERT_TRUE(form) << anna.Log();
  ASSERT_TRUE(Shot("fieldgroups-form.png"));
  const long lists = ListsOfType(3);
  Click(674, 117);
  Type("Tempolimit");
  Click(1213, 117); // Go, the magnifier
  ASSERT_TRUE(Until([&] { return ListsOfType(3) > lists && LastHitCount(3) == 12; })) << LastHitCount(3) << anna.Log();
  // Beside the result the form is one line: the date, the title and the agencies behind a button.
  ASSERT_TRUE(Shot("fieldgroups-form-compact.png"));
  Click(120, 209); // from
  Type("20260101");
  const long beforeAgencies = programtest::ZavWindows(display);
  Click(1030, 208); // "Werte auswählen ..."
  ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) > beforeAgencies; })) << display.State();
  ASSERT_TRUE(Shot("fieldgroups-form-agencies.png"));
  Click(915, 299); // "Deutsche Nachrichtenagentur"
  Click(1031, 509); // "OK"
  ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) == beforeAgencies; })) << display.State();
  Click(1213, 117);
  EXPECT_TRUE(Until([&] { return ListsOfType(3) > lists + 1 && LastHitCount(3) == 4; }))
      << LastHitCount(3) << ": the term's messages of the agency" << anna.Log();
  ASSERT_TRUE(Shot("fieldgroups-form-searched.png"));
}

// Below the list the external search offers the server's providers; one
// repeats the list's search there and the list shows what that source found.
TEST_F(SearchPanesDesktopTest, AProviderOfTheExternalSearchRepeatsTheSearchInItsSource) {
  Start("Steuerreform ODER Tempolimit");
  ASSERT_TRUE(Shot("externsearch-offered.png"));
  Click(83, 722); // "Archiv A"
  EXPECT_TRUE(Until([&] { return HitLists() >= 2 && LastHitCount() == 2; }))
      << LastHitCount() << ": the stories of the search that the first archive holds" << anna.Log();
  ASSERT_TRUE(Shot("externsearch-searched.png"));
}

// The batch mode of the file menu runs a job file of five searches one after
// another and writes each one's hit count into the result file.
TEST_F(SearchPanesDesktopTest, ABatchOfFiveSearchesRunsFromTheFileMenu) {
  anna.WriteIni(ini + "[USERTYPE]\nBATCHMODE=1\n");
  const std::string jobs = (root.Root() / "jobs.txt").string(), results = (root.Root() / "results.txt").string();
  {
    std::ofstream file(jobs, std::ios::binary);
    for (const char* term : {"Steuerreform", "Tempolimit", "Klimainstitut", "Bahn", "zzqqxxnie"})
      file << term << "\tA\t" << term << "\tN\tBEGIN\tJETZT\tDPA\n";
  }
  Start("Steuerreform ODER Tempolimit");
  // "Stapelmodus starten..." above the two saving entries
  std::string batch = MenuCommand("alt+d", {"Up", "Up", "Return"}, "Batchmodus");
  ASSERT_FALSE(batch.empty()) << display.State();
  // The keys go to the run window, whose first field is the job file.
  display.Xdotool("mousemove --window " + batch + " 5 5");
  display.Xdotool("windowfocus --sync " + batch);
  // A job file that is not there is refused with its reason, and cannot start.
  Type((root.Root() / "fehlt.txt").string());
  Key("Tab");
  Type(results);
  ASSERT_TRUE(Until([&] {
    return anna.Log().find("Batch: job file refused: Die Suchvorlagendatei ist nicht vorhanden.") != std::string::npos;
  })) << anna.Log();
  ASSERT_TRUE(Shot("batch-missing-file.png"));
  // Back to the job file (Alt+S would only type an "s": "Starten" is off).
  Key("shift+Tab");
  Key("ctrl+a");
  Type(jobs);
  ASSERT_TRUE(Until([&] {
    return anna.Log().find("Batch: job file loaded, 5 jobs, 0 error lines") != std::string::npos;
  })) << anna.Log();
  EXPECT_FALSE(std::filesystem::exists(results)) << "the refused file started nothing";
  ASSERT_TRUE(Shot("batch-loaded.png"));
  Key("alt+s"); // "Starten"
  static const std::regex kCount("\t([0-9]+)\r?\n");
  std::vector<long> counts;
  ASSERT_TRUE(Until([&] {
    const std::string written = zavtest::ReadFile(results);
    counts.clear();
    for (auto it = std::sregex_iterator(written.begin(), written.end(), kCount); it != std::sregex_iterator(); ++it)
      counts.push_back(std::stol((*it)[1]));
    return counts.size() == 5;
  })) << zavtest::ReadFile(results);
  // DPA's stories of each term in the generated store; the last word is in none.
  EXPECT_EQ(counts, (std::vector<long>{5, 4, 6, 4, 0}));
  ASSERT_TRUE(Shot("batch-done.png"));
  Key("Escape");
}

} // namespace

namespace {

// The server's entries of the demo user, by name.
std::map<std::string, zav::server::StoredTemplate> Templates() {
  std::map<std::string, zav::server::StoredTemplate> byName;
  for (auto& stored : PanesServer().Core().Templates()->List("demo", 0, false)) byName[stored.name] = stored;
  return byName;
}

} // namespace

// The search of the all-sources tab saved as a template with an alarm in the
// program and a weekly e-mail from a day picked in the calendar; the
// administration lists it as saved, renames it, keeps it when a deletion is
// cancelled and removes it when the deletion is saved.
TEST_F(SearchPanesDesktopTest, ATemplateWithAnAlarmAndADigestIsSavedRenamedAndDeletedThroughTheAdministration) {
  Start("Steuerreform ODER Tempolimit");
  Key("F6"); // "Alle Quellen"
  ASSERT_TRUE(Until([&] { return anna.Log().find("Search center 1 bound:") != std::string::npos; }))
      << anna.Log();
  Key("alt+s");
  Key("ctrl+a");
  ASSERT_TRUE(programtest::TypeSearchTerm(display, *zav, anna, "Steuerreform", kPatience)) << anna.Log();
  Key("Return");
  ASSERT_TRUE(Until([&] { return LastHitCount(1) > 0; })) << anna.Log();
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_FALSE(MenuCommand("alt+d", {"v"}, "Suchvorlage speichern").empty()) // "Suchvorlage speichern..."
      << display.State() << anna.Log().substr(anna.Log().size() > 4000 ? anna.Log().size() - 4000 : 0);
  Key("ctrl+a");
  Type("Abgaben gesammelt");
  Key("alt+a"); // "Alarm im Zav"
  Key("alt+e"); // "E-Mail": the digest settings open
  ASSERT_TRUE(Shot("template-save-digest.png"));
  display.Xdotool("mousemove 686 415 click 1"); // "Wöchentlich": delivered from a day on
  const long beforeCalendar = programtest::ZavWindows(display);
  display.Xdotool("mousemove 690 388 click 1"); // the calendar beside "Zustellung ab:"
  ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) > beforeCalendar; })) << display.State();
  ASSERT_TRUE(Shot("template-digest-calendar.png"));
  Key("Return");
  ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) == beforeCalendar; })) << display.State();
  Key("alt+s"); // "Speichern"
  ASSERT_TRUE(Until([&] { return Templates().count("Abgaben gesammelt") > 0; })) << display.State();
  const auto saved = Templates().at("Abgaben gesammelt");
  EXPECT_TRUE(saved.alarmActive);
  EXPECT_FALSE(saved.alarm.empty());
  EXPECT_FALSE(saved.digest.empty());

  // The administration lists it with the same cells: its alarm, its e-mail
  // and the weekly delivery from the day picked.
  ASSERT_NO_FATAL_FAILURE(OpenAdministration());
  ASSERT_TRUE(Shot("template-admin.png"));

  // Renamed and saved: the server holds it under the new name only, alarm and digest kept.
  display.Xdotool("mousemove 176 160 click --repeat 3 1");
  Key("ctrl+a");
  Type("Abgaben umbenannt");
  ASSERT_TRUE(Shot("template-admin-renamed.png"));
  display.Xdotool("mousemove 901 616 click 1"); // "Änderungen speichern"
  // Saved under the new name first, the old one deleted after: done once the administration closed.
  ASSERT_TRUE(Until([&] {
    return Templates().count("Abgaben umbenannt") > 0 && display.Xdotool("search --onlyvisible --name Suchvorlagen").empty();
  })) << display.State();
  EXPECT_EQ(Templates().count("Abgaben gesammelt"), 0u);
  const auto renamed = Templates().at("Abgaben umbenannt");
  EXPECT_TRUE(renamed.alarmActive);
  EXPECT_EQ(renamed.digest, saved.digest);

  // Deleted and cancelled: kept.
  ASSERT_NO_FATAL_FAILURE(OpenAdministration());
  display.Xdotool("mousemove 100 160 click 1");
  display.Xdotool("mousemove 205 616 click 1"); // "Selektierte Suchvorlagen löschen"
  ASSERT_TRUE(Shot("template-admin-deleted.png"));
  const long beforeQuestion = programtest::ZavWindows(display);
  display.Xdotool("mousemove 1036 616 click 1"); // "Abbrechen"
  // It asks whether to save the changes.
  ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) > beforeQuestion; })) << display.State();
  ASSERT_TRUE(Shot("template-admin-cancel.png"));
  Key("alt+n"); // "Nein"
  ASSERT_TRUE(Until([&] { return display.Xdotool("search --onlyvisible --name Suchvorlagen").empty(); }));
  EXPECT_EQ(Templates().count("Abgaben umbenannt"), 1u);

  // Deleted and saved: gone.
  ASSERT_NO_FATAL_FAILURE(OpenAdministration());
  display.Xdotool("mousemove 100 160 click 1");
  display.Xdotool("mousemove 205 616 click 1");
  display.Xdotool("mousemove 901 616 click 1");
  ASSERT_TRUE(Until([&] { return Templates().count("Abgaben umbenannt") == 0; })) << display.State();
  EXPECT_GT(Templates().size(), 0u) << "the other templates stay";

  // Two rows renamed while the server refuses the second save: the box names
  // the refused one, the other is saved under its new name and the refused
  // one keeps its old name; no template is lost.
  auto allSources = [] {
    std::multiset<std::string> names;
    for (const auto& stored : PanesServer().Core().Templates()->List("demo", 0, false))
      if (stored.product == 'C') names.insert(stored.name);
    return names;
  };
  const std::multiset<std::string> before = allSources();
  std::vector<zav::server::StoredTemplate> originals;
  for (const auto& stored : PanesServer().Core().Templates()->List("demo", 'C', false))
    if (stored.name == "Berlin ohne Alarm" || stored.name == "Bundesregierung") originals.push_back(stored);
  ASSERT_EQ(before.count("Berlin ohne Alarm"), 1u);
  ASSERT_EQ(before.count("Bundesregierung"), 1u);
  ASSERT_NO_FATAL_FAILURE(OpenAdministration());
  display.Xdotool("mousemove 176 374 click --repeat 3 1");
  Key("ctrl+a");
  Type("Berlin neu");
  display.Xdotool("mousemove 176 481 click --repeat 3 1");
  Key("ctrl+a");
  Type("Bundesregierung neu");
  PanesServer().Core().Faults().Set(
      *zav::server::CFaultSwitches::Parse("after:1:status:r_SaveSuchvorlageCrossRe:3:Speicher voll"));
  display.Xdotool("mousemove 901 616 click 1");
  auto newNames = [&] { return allSources().count("Berlin neu") + allSources().count("Bundesregierung neu"); };
  const bool savedOne = Until([&] { return newNames() > 0; });
  if (!savedOne) display.Screenshot(Artefact("template-admin-not-renamed.png"));
  ASSERT_TRUE(savedOne) << display.State() << anna.Log().substr(anna.Log().size() > 6000 ? anna.Log().size() - 6000 : 0);
  // One box tells the refusal: the administration's, naming the template
  // with the server's word (the connection's own boxes for the save and its
  // retry stay shut). The administration stays open with the refused change
  // for another try.
  auto administrationOpen = [&] { return !display.Xdotool("search --onlyvisible --name Suchvorlagen").empty(); };
  auto boxes = [&] {
    std::vector<std::string> ids;
    std::istringstream lines(display.Xdotool("search --onlyvisible --name '^Uvo-Zavdesk$'"));
    for (std::string id; std::getline(lines, id);)
      if (!id.empty()) ids.push_back(id);
    return ids;
  };
  // The save's end is logged just before its box opens: every box the refusal brings is up once this one is.
  ASSERT_TRUE(Until([&] {
    return anna.Log().find("Template administration saved: 1 refused") != std::string::npos && !boxes().empty();
  })) << display.State();
  ASSERT_TRUE(Shot("template-admin-refused.png"));
  const std::vector<std::string> refusal = boxes();
  ASSERT_EQ(refusal.size(), 1u) << display.State();
  KeyTo(refusal.front(), "Return");
  ASSERT_TRUE(Until([&] { return boxes().empty(); })) << display.State();
  ASSERT_TRUE(administrationOpen()) << display.State();
  // Given up: Cancel, and no to saving the change again. The question is the
  // only box then: none of the refusal came back after its box closed.
  const long beforeGivingUp = programtest::ZavWindows(display);
  display.Xdotool("mousemove 1036 616 click 1"); // "Abbrechen"
  ASSERT_TRUE(Until([&] { return programtest::ZavWindows(display) > beforeGivingUp && !boxes().empty(); }))
      << display.State();
  EXPECT_EQ(boxes().size(), 1u) << display.State();
  Key("alt+n"); // "Nein"
  ASSERT_TRUE(Until([&] { return !administrationOpen(); })) << display.State();
  PanesServer().Core().Faults().Clear();
  const std::multiset<std::string> after = allSources();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(newNames(), 1u) << "one saved under its new name";
  EXPECT_EQ(after.count("Berlin neu") + after.count("Berlin ohne Alarm"), 1u);
  EXPECT_EQ(after.count("Bundesregierung neu") + after.count("Bundesregierung"), 1u);
  // The demo templates as they were, for the next test of the server.
  for (const char* renamed : {"Berlin neu", "Bundesregierung neu"})
    PanesServer().Core().Templates()->Delete("demo", 'C', false, renamed, "demo");
  for (const auto& original : originals) PanesServer().Core().Templates()->Put("demo", original);
}
