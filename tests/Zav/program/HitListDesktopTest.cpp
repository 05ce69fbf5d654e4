// The hit list of the whole program on a virtual X display against a
// zavserver of the test with a large store: a search of 100,000 and more
// hits shown and scrolled from its first to its last rows with nothing but
// block requests, in the title list and in the block list, an empty list, and
// the feed's new messages arriving in a list the user looks at, the film view
// at the end of a long list, find reaching a row far down whose hits had not
// loaded, each searched from the search center as a user does, and the hits
// exported through the export plug-in beside the program and handed to the
// server's plan page. The screens are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/DemoTemplates.h"
#include "server/store/NewsDocument.h"
#include "server/store/NewsStore.h"
#include "server/store/UserDataStore.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using programtest::UserFolders;
using programtest::XDisplay;
using programtest::ZavProcess;

// A store where a search of every message finds more than 100,000 hits and a
// common word thousands, for the tests that scroll or search the whole of a
// long list; the other tests need no more than a few thousand hits of a term,
// and a smaller store is built in a fraction of the time and disk.
constexpr int kLongStoreSize = 220000;
constexpr int kStoreSize = 40000;
// The list tool bar's view commands.
constexpr int kTitleView = 32773, kFilmView = 32774, kGalleryView = 32775;
constexpr const char* kEveryMessage = "Die ODER Der ODER Das ODER The";

// One server for the suite's process: its store takes a while to build.
template <int kSize>
zavtest::CTestServer& ServerWithStore() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) {
    options.generate = kSize;
    options.limits.threads = 4;
    options.limits.idleTimeoutSeconds = 60;
    options.protocol.pollingIntervalSeconds = 1; // the feed's messages reach the list within a second
    // A sanitized server's statistics over the whole store take many times their usual
    // processor time, more than the default budget allows.
    options.protocol.searchBudgetMilliseconds = 60000;
  });
  // The demo user's templates: the one the search center loads searches the whole archive.
  // and an e-mail address, so that the sign-in does not ask for one.
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

template <int kSize>
class CHitListDesktop : public programtest::CDesktopFixture {
 protected:
  // The suite's server is made before the first test makes its home, so its
  // store does not go with that home while the server still uses it.
  static void SetUpTestSuite() { Server(); }
  static zavtest::CTestServer& Server() { return ServerWithStore<kSize>(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) WriteServerIni(Server().Server().MainPort());
  }
  std::int64_t Blocks() { return Server().Core().Counters().Calls("r_GetTreffer"); }
  // Zav signed in from the command line; the term typed into the news tab's search center and Enter.
  void Start(const std::string& term, bool expectHits = true, const std::map<std::string, std::string>& more = {}) {
    StartSignedIn(more);
    if (HasFatalFailure()) return;
    SearchFromCenter(term);
    if (expectHits) {
      ASSERT_TRUE(zav->WaitFor([&] { return HitCount() >= 0; }, std::chrono::seconds(120))) << anna.Log();
    }
    // Without a window manager the keyboard stays with the closed wait dialog: back to the main window.
    display.Xdotool("windowfocus --sync " + window);
  }
  // The hit count the list reported, -1 before it has one.
  long HitCount() {
    static const std::regex kLine("Hit list of type 0 shows (-?[0-9]+) hits");
    std::smatch match;
    const std::string log = anna.Log();
    return std::regex_search(log, match, kLine) ? std::stol(match[1]) : -1;
  }
  bool FirstHitsShown() {
    return zav->WaitFor([&] { return anna.Log().find("Hit list got its first hits") != std::string::npos; });
  }
  // Waits until the list has asked for more blocks than before and a moment for their drawing.
  bool BlocksArrived(std::int64_t before) {
    return zav->WaitFor([&] { return Blocks() > before; }) && Settled();
  }
  // Drawing follows the block's message: the screens agree once it is done.
  bool Settled() { return CDesktopFixture::Settled("hitlist-probe.png"); }
  // The last switch of the list's view after the log's first `from` characters.
  struct ViewSwitch {
    long top = 0, count = 0, topBefore = 0;
  };
  std::optional<ViewSwitch> LastViewSwitch(std::size_t from) {
    static const std::regex kLine("Hit list view -?[0-9]+ from row (-?[0-9]+) of ([0-9]+), from row (-?[0-9]+) before");
    const std::string log = anna.Log();
    std::smatch match;
    std::optional<ViewSwitch> last;
    for (auto it = log.cbegin() + static_cast<std::ptrdiff_t>(std::min(from, log.size()));
         std::regex_search(it, log.cend(), match, kLine); it = match[0].second)
      last = ViewSwitch{std::stol(match[1]), std::stol(match[2]), std::stol(match[3])};
    return last;
  }
  // The first settled page of the last view switch after the log's first `from` characters.
  struct PageDrawn {
    long top = 0, last = 0, count = 0, blankBelow = 0, area = 0;
  };
  std::optional<PageDrawn> LastPageDrawn(std::size_t from) {
    static const std::regex kLine(
        "Hit list view -?[0-9]+ drawn from row (-?[0-9]+) down to row (-?[0-9]+) of ([0-9]+), ([0-9]+) of ([0-9]+) pixels blank below");
    const std::string log = anna.Log();
    std::smatch match;
    std::optional<PageDrawn> last;
    for (auto it = log.cbegin() + static_cast<std::ptrdiff_t>(std::min(from, log.size()));
         std::regex_search(it, log.cend(), match, kLine); it = match[0].second)
      last = PageDrawn{std::stol(match[1]), std::stol(match[2]), std::stol(match[3]), std::stol(match[4]), std::stol(match[5])};
    return last;
  }
  // A click on a row in the middle of the list: it takes the focus and the row is selected.
  void ClickRow() { ASSERT_TRUE(OnRow("click 1")) << "no hit list shown\n" << display.State(); }
  // Moves the mouse to a row in the middle of the shown hit list, then does what follows.
  bool OnRow(const std::string& then) {
    const std::optional<programtest::ScreenRect> r = Shown("TLControl");
    if (!r) return false;
    display.Xdotool("mousemove " + std::to_string(r->x + 200) + " " + std::to_string(r->y + r->height / 2) + " " + then);
    return true;
  }
  // Where a shown control is on the screen, asked over the program's
  // instance socket (waiting until it is shown): nothing when it never is.
  std::optional<programtest::ScreenRect> Shown(const std::string& name) {
    std::optional<programtest::ScreenRect> rect;
    zav->WaitFor([&] { return (rect = programtest::AskWidgetGeometry(anna, name)).has_value(); });
    return rect;
  }
  // Clicks the middle of a shown control.
  bool ClickOn(const std::string& name) {
    const std::optional<programtest::ScreenRect> r = Shown(name);
    if (!r) return false;
    display.Xdotool("mousemove " + std::to_string(r->x + r->width / 2) + " " + std::to_string(r->y + r->height / 2) +
                    " click 1");
    return true;
  }
};

using HitListDesktopTest = CHitListDesktop<kStoreSize>;
using LongHitListDesktopTest = CHitListDesktop<kLongStoreSize>;

TEST_F(LongHitListDesktopTest, TheTitleListShowsAndScrollsAHundredThousandHitsByBlocks) {
  const std::int64_t before = Blocks();
  Start(kEveryMessage);
  ASSERT_GE(HitCount(), 100000) << anna.Log();
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-titles.png")));
  ClickRow();
  Key("Up Up Up");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-titles-selected.png")));
  // The newest hits stand on top: End goes to the oldest.
  const std::int64_t top = Blocks();
  Key("End");
  ASSERT_TRUE(BlocksArrived(top));
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-titles-end.png")));
  Key("Home");
  ASSERT_TRUE(Settled());
  // From the first rows to the last and back: a block each for the pages shown, never a call per row.
  EXPECT_LE(Blocks() - before, 6);
}

// A measurement, not a check, run when ZAV_MEMORY_WALK is set (in the
// optimised suites: the sanitizers' shadow memory would swamp the figure):
// the resident set of the program before and after its title list is walked
// by Page Down from the first row to the last, and, when
// ZAV_MEMORY_WALK_PEER names the plain QTableView peer, the peer's on the
// same display at the same size. The figures go to the artefact
// memory-walk.txt.
TEST_F(LongHitListDesktopTest, MemoryOfTheTitleListWalkedToItsEndByPageDown) {
  if (!std::getenv("ZAV_MEMORY_WALK")) GTEST_SKIP() << "a measurement: ZAV_MEMORY_WALK=1 runs it";
  Start(kEveryMessage);
  const long hits = HitCount();
  ASSERT_GE(hits, 100000) << anna.Log();
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(Settled());
  ClickRow();
  ASSERT_TRUE(Settled());
  const std::int64_t blocksBefore = Blocks();
  const long before = zav->ResidentKb();
  // A hundred pages a call, then until the blocks they asked for have come
  // and the screen has settled; the walk ends when a call changes nothing
  // on the screen (the last row is the selected one).
  std::string previous;
  bool atEnd = false;
  for (long call = 0; call < hits / 100 && !atEnd; ++call) {
    Key("--delay 10 --repeat 100 Next");
    std::int64_t seen = -1;
    zav->WaitFor([&] {
      const std::int64_t now = Blocks();
      if (now == seen) return true;
      seen = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return false;
    });
    ASSERT_TRUE(Settled());
    std::string screen = zavtest::ReadFile(Artefact("hitlist-probe.png"));
    atEnd = screen == previous;
    previous = std::move(screen);
  }
  EXPECT_TRUE(atEnd) << "the walk did not reach the last row";
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-memory-walk-end.png")));
  const long after = zav->ResidentKb();
  const std::int64_t blocks = Blocks() - blocksBefore;
  std::ostringstream figures;
  figures << "zav hits " << hits << " blocks " << blocks << " rss_before_kb " << before << " rss_after_kb " << after
          << " bytes_per_row " << (after - before) * 1024.0 / static_cast<double>(hits) << "\n";
  if (const char* peer = std::getenv("ZAV_MEMORY_WALK_PEER")) {
    const std::string out = Artefact("memory-walk-peer.txt");
    const std::string command = "DISPLAY=" + display.Name() + " QT_QPA_PLATFORM=xcb '" + peer + "' " +
                                std::to_string(hits) + " 1560x960 > '" + out + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream result(out);
    std::string line;
    std::getline(result, line);
    figures << "peer " << line << "\n";
  }
  std::ofstream(Artefact("memory-walk.txt")) << figures.str();
  std::cout << figures.str();
}

TEST_F(HitListDesktopTest, NewHitsOfTheFeedArriveWhileTheUserScrollsAndTheViewStays) {
  // The list keeps its place when hits arrive (the user does not ask to be taken to them).
  StoreSetting(u"ZavList\\Jump2NewMessage", 0);
  // A search below the server's limit of hits, so that messages arriving later join it.
  Start("Polizei ODER Police");
  const long hits = HitCount();
  ASSERT_GT(hits, 1000) << anna.Log();
  ASSERT_LT(hits, 100000) << anna.Log();
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ClickRow();
  Key("Down Down Next");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-feed-before.png")));
  const std::string before = zavtest::ReadFile(Artefact("hitlist-feed-before.png"));
  // The feed adds its messages as the running server does; the client finds those of its search at its next poll.
  ASSERT_EQ(Server().Server().Feed().AddNow(200), 200);
  static const std::regex kArrived("Hit list got [0-9]+ new hits");
  ASSERT_TRUE(zav->WaitFor([&] {
    const std::string log = anna.Log();
    return std::regex_search(log, kArrived);
  }, std::chrono::seconds(30))) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-feed-arrived.png")));
  // The new hits stand on top, marked as new.
  ClickRow();
  Key("ctrl+Home");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-feed-top.png")));
  EXPECT_NE(zavtest::ReadFile(Artefact("hitlist-feed-top.png")), before);
}

TEST_F(HitListDesktopTest, TheBlockListShowsTitlesHeaderFieldsAndPinnedRows) {
  StoreSetting(u"ZavList\\RechercheNews\\MessageListType", 2);
  Start(kEveryMessage);
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-blocks.png")));
  ClickRow();
  Key("space Up Up space Up");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-blocks-pinned.png")));
  // The "i" at the right of a row (the fifth from the top) opens its hit's properties.
  ASSERT_TRUE(ClickOn("part TLControl 4 Info")) << "no info button in the fifth row\n" << display.State();
  const std::string properties = Dialog("^(Eigenschaften|Properties)$");
  ASSERT_FALSE(properties.empty()) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-blocks-properties.png")));
  KeyTo(properties, "Escape");
  EXPECT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name '^(Eigenschaften|Properties)$'").empty(); }))
      << "the properties went with Escape";
}

TEST_F(HitListDesktopTest, TheRowMenuPutsAHitIntoAFolderWhoseTabThenShowsIt) {
  zav::server::CUserDataStore& folders = Server().Server().UserData();
  folders.CreateFolder("demo", "Mappe");
  auto held = [&] {
    const auto folder = folders.Folder("demo", "Mappe");
    return folder ? folders.Hits(folder->id).size() : 0u;
  };
  const std::size_t before = held();
  Start(kEveryMessage);
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-toolbar.png")));
  ASSERT_TRUE(OnRow("click 3")) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-rowmenu.png")));
  // From the end of the menu: "Back", the asset export, then the folder submenu, its first folder.
  Key("Up Up Up Right");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-foldermenu.png")));
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return held() == before + 1; })) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-folder-tab.png")));
}

TEST_F(HitListDesktopTest, TheRowMenuOffersTheOutputsAndSaveAndPrintOpenTheirDialogs) {
  Start(kEveryMessage);
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(Settled());
  ClickRow();
  ASSERT_TRUE(OnRow("click 3")) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-output-rowmenu.png")));
  Key("Escape");
  ASSERT_TRUE(Settled());
  Key("ctrl+s");
  const std::string save = Dialog("Save|Speichern");
  ASSERT_FALSE(save.empty()) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-save-dialog.png")));
  KeyTo(save, "Escape");
  ASSERT_TRUE(Settled());
  display.Xdotool("windowfocus --sync " + window);
  Key("ctrl+p");
  const std::string print = Dialog("Print|Drucken");
  ASSERT_FALSE(print.empty()) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-print-dialog.png")));
  KeyTo(print, "Escape");
  ASSERT_TRUE(Settled());
}

// "Eigenschaften..." of the row menu goes the program's command route to the
// list and opens the hit's properties dialog over the running program.
TEST_F(HitListDesktopTest, TheRowMenusPropertiesOpenTheHitsPropertiesDialog) {
  Start(kEveryMessage);
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(Settled());
  ClickRow();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(OnRow("click 3")) << display.State();
  // The item's key only once the menu is open: a key sent before goes to the list.
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) >= 2; })) << display.State();
  Key("e");
  const std::string properties = Dialog("Eigenschaften|Properties");
  ASSERT_FALSE(properties.empty()) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-properties.png")));
  KeyTo(properties, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) == 1; })) << display.State();
}

// A story in two editions of a newspaper: the properties of its hit, opened
// from the row menu of the running program, name both editions.
TEST_F(HitListDesktopTest, ThePropertiesOfAHitOfTwoEditionsShowBoth) {
  static const bool added = [] {
    std::vector<zav::server::NewsDocument> story(2);
    const std::int64_t now = std::time(nullptr);
    for (std::size_t i = 0; i < story.size(); ++i) {
      zav::server::NewsDocument& d = story[i];
      d.timestamp = now - 60 + static_cast<std::int64_t>(i);
      d.source = "SZ";
      d.section = "LOK";
      d.language = "de";
      d.title = "Zweiausgabenprobe Stadtrat beschliesst Haushalt";
      d.text = "Bericht aus dem Rathaus.";
      d.kind = 'Z';
      d.variant = i == 0 ? "Nord" : "S\u00fcd";
    }
    Server().Core().Store().Insert(story);
    return true;
  }();
  ASSERT_TRUE(added);
  Start("Zweiausgabenprobe");
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  EXPECT_EQ(HitCount(), 2);
  ASSERT_TRUE(Settled());
  // The first row, below the list's header.
  const std::optional<programtest::ScreenRect> list = Shown("TLControl");
  ASSERT_TRUE(list) << display.State();
  const std::string row = std::to_string(list->x + 200) + " " + std::to_string(list->y + 30);
  display.Xdotool("mousemove " + row + " click 1");
  ASSERT_TRUE(Settled());
  display.Xdotool("mousemove " + row + " click 3");
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) >= 2; })) << display.State();
  Key("e");
  const std::string properties = Dialog("Eigenschaften|Properties");
  ASSERT_FALSE(properties.empty()) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-properties-two-editions.png")));
  KeyTo(properties, "Escape");
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) == 1; })) << display.State();
}

// The print dialog's preview shows the selected hits' title list as it will
// print, and its print button, on the PDF entry (the one printer here), asks
// for the file and writes the list there.
TEST_F(LongHitListDesktopTest, ThePrintPreviewShowsTheTitleListOfTheSelectionAndPrintsItToAPdfFile) {
  Start(kEveryMessage);
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(Settled());
  // The clicked row's title, as the message pane then shows it, is among those printed.
  const std::size_t before = anna.Log().size();
  ClickRow();
  static const std::regex kShown("Message pane shows \"([^\"]+)\"");
  std::string clicked;
  ASSERT_TRUE(zav->WaitFor([&] {
    const std::string log = anna.Log().substr(before);
    std::smatch shown;
    if (!std::regex_search(log, shown, kShown)) return false;
    clicked = shown[1].str();
    return true;
  })) << anna.Log();
  Key("shift+Down shift+Down");
  ASSERT_TRUE(Settled());
  Key("ctrl+p");
  const std::string print = Dialog("Print|Drucken");
  ASSERT_FALSE(print.empty()) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-print-choice.png")));
  KeyTo(print, "alt+v");
  const std::string preview = Dialog("Vorschau|Preview|vorschau|preview");
  ASSERT_FALSE(preview.empty()) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-print-preview.png")));
  // The print button at the right end of the preview's tool bar.
  ASSERT_TRUE(ClickOn("previewPrint")) << display.State();
  const std::string file = Dialog("File|Datei");
  ASSERT_FALSE(file.empty()) << "the preview printed without asking for the file\n" << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-preview-pdf-file.png")));
  const std::string pdf = anna.Path("Titel aus der Vorschau.pdf");
  KeyTo(file, "ctrl+a");
  Type(pdf);
  Key("Return");
  ASSERT_TRUE(zav->WaitFor([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; }))
      << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-preview-printed.png")));
  // The titles of the three selected hits, read back by poppler.
  std::string text;
  if (FILE* pipe = ::popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    ::pclose(pipe);
  }
  // Its beginning: a long title may wrap within its column.
  EXPECT_NE(text.find(clicked.substr(0, 20)), std::string::npos) << clicked << "\n" << text;
  EXPECT_NE(text.find("Seite 1 von 1"), std::string::npos) << text;
}

TEST_F(HitListDesktopTest, TheToolBarSwitchesTheViewsAndFedHitsJoinTheList) {
  StoreSetting(u"ZavList\\NewMessageOnTop", 1);
  StoreSetting(u"ZavList\\Jump2NewMessage", 1);
  // A term of a few thousand hits: the search grows with what the store gets.
  Start("Rekordbilanz");
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ClickRow();
  Key("Down Down");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-view-titles.png")));
  // The list's tool bar at the right edge of the list: title, film and gallery, one below the other.
  auto press = [&](int command) { ASSERT_TRUE(ClickOn("command " + std::to_string(command))) << command; };
  const std::int64_t blocks = Blocks();
  press(kFilmView);
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-view-film.png")));
  press(kGalleryView);
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-view-gallery.png")));
  press(kTitleView);
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-view-titles-again.png")));
  // The views show the hits around the focus: the blocks already there, a few at most for the pictures.
  EXPECT_LE(Blocks() - blocks, 4);

  // Messages fed into the store join the running search and their rows are drawn, so their hits are fetched.
  const std::int64_t beforeFeed = Blocks();
  std::vector<zav::server::NewsDocument> fed(2);
  for (std::size_t i = 0; i < fed.size(); ++i) {
    fed[i].title = "Eilmeldung " + std::to_string(i + 1) + ": Die Bahn meldet eine Rekordbilanz";
    fed[i].text = fed[i].title + " – mehr dazu.";
    fed[i].source = "dpa";
    fed[i].section = "pol";
    fed[i].language = "de";
    fed[i].timestamp = std::time(nullptr);
  }
  Server().Server().Store().Insert(fed);
  ASSERT_TRUE(zav->WaitFor([&] { return Blocks() > beforeFeed; }, std::chrono::seconds(60))) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-view-fed.png")));
}

TEST_F(HitListDesktopTest, TheFilmViewAtTheEndOfALongListShowsItsLastRowsDownToThePanesBottom) {
  Start("Rekordbilanz");
  ASSERT_GT(HitCount(), 1000) << anna.Log();
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ClickRow();
  const std::int64_t top = Blocks();
  Key("End");
  ASSERT_TRUE(BlocksArrived(top));
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-end-titles.png")));
  // The film button of the list's tool bar; film rows are shorter than title
  // rows, so the film view's page of the list's last rows starts higher up
  // than the title view's did, and no row below the last is left blank.
  const std::size_t mark = anna.Log().size();
  ASSERT_TRUE(ClickOn("command " + std::to_string(kFilmView))) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-end-film.png")));
  const std::optional<ViewSwitch> film = LastViewSwitch(mark);
  ASSERT_TRUE(film) << anna.Log().substr(mark);
  EXPECT_EQ(film->count, HitCount());
  EXPECT_GT(film->topBefore, HitCount() - 30) << "the title view showed the list's last page";
  EXPECT_LT(film->top, film->topBefore) << "the film view's page starts above the title view's";
  // The page as drawn: the list's last row at the pane's bottom, no row past
  // it and no more than part of a row's height left blank below it.
  ASSERT_TRUE(zav->WaitFor([&] { return LastPageDrawn(mark).has_value(); })) << anna.Log().substr(mark);
  const PageDrawn page = *LastPageDrawn(mark);
  EXPECT_EQ(page.count, HitCount());
  EXPECT_EQ(page.last, HitCount() - 1) << "the list's last row is shown";
  EXPECT_GT(page.last - page.top, 3) << "the pane shows more than a few rows";
  EXPECT_LT(page.blankBelow * (page.last - page.top + 1), page.area)
      << page.blankBelow << " pixels blank below the last row, more than a row's height";
}

TEST_F(LongHitListDesktopTest, FindReachesAHitFarDownTheListWhoseRowsHaveNotLoaded) {
  // A title first held by a row, counted from the newest on top, far down the list.
  zavtest::CTestClient client(Server());
  ASSERT_EQ(client.Login("demo", "geheim").code, 0);
  const zavtest::SearchResult found = zavtest::Search(client, "Rekordbilanz");
  ASSERT_GT(found.count, 2000u);
  std::vector<std::string> titles; // by hit index, the oldest first
  for (DWORD first = 0; first < found.count; first += 1000) {
    zav::wire::_CTrefferListe* hits = nullptr;
    zav::wire::_CErrorStatus* status = nullptr;
    const DWORD last = std::min(found.count, first + 1000) - 1;
    ASSERT_EQ(client.reche.r_GetTreffer(client.session, found.searchId, first, last, 0, 0, u"", u"", 0, 1, &hits, &status), 0);
    for (auto* h = hits; h; h = h->pNext) titles.push_back(zav::server::Utf8(h->Title));
  }
  ASSERT_EQ(titles.size(), found.count);
  std::string wanted;
  std::size_t wantedRow = 0;
  for (std::size_t row = 0; row < titles.size() && wanted.empty(); ++row) {
    const std::string& title = titles[titles.size() - 1 - row];
    bool earlier = false;
    // The find stops at the first row whose title holds the text.
    for (std::size_t above = 0; above < row && !earlier; ++above)
      earlier = titles[titles.size() - 1 - above].find(title) != std::string::npos;
    // Typed by xdotool: no quote, nothing beyond ASCII (a keymap without umlauts types them wrongly).
    const bool typable = std::all_of(title.begin(), title.end(), [](char c) { return c != '\'' && c > 0; });
    if (!earlier && row > 1500 && typable) {
      wanted = title;
      wantedRow = row;
    }
  }
  ASSERT_FALSE(wanted.empty()) << "no title first shows far down";
  zav::wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(client.reche.r_DoLogoutRe(client.session, &status), 0); // so that Zav's sign-in is the only one
  std::cout << "finding row " << wantedRow << ": " << wanted << std::endl;

  Start("Rekordbilanz");
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ClickRow();
  Key("Home");
  ASSERT_TRUE(Settled());
  const std::int64_t before = Blocks();
  // Bearbeiten > Suchen..., from the keyboard.
  Key("alt+b");
  ASSERT_TRUE(Settled());
  Key("s");
  const std::string dialog = Dialog("^(Suchen|Find)$");
  ASSERT_FALSE(dialog.empty()) << anna.Log();
  display.Xdotool("windowfocus --sync " + dialog);
  const std::size_t mark = anna.Log().size();
  Type(wanted);
  KeyTo(dialog, "Return");
  // The rows on the way load as blocks; the row found is selected, so the
  // message pane shows its hit.
  const std::string shown = "Message pane shows \"" + wanted + "\"";
  const bool reached = zav->WaitFor([&] { return anna.Log().find(shown, mark) != std::string::npos; }, std::chrono::seconds(120));
  if (!reached) display.Screenshot(Artefact("hitlist-find-far-down-failed.png"));
  ASSERT_TRUE(reached) << anna.Log().substr(mark);
  EXPECT_GT(Blocks(), before + 10) << "the rows on the way loaded as blocks";
  EXPECT_EQ(anna.Log().find("Es wurde keine entsprechende Meldung gefunden"), std::string::npos);
  // The find has settled (its progress window gone): the row found is in view.
  ASSERT_TRUE(Settled());
  KeyTo(dialog, "Escape");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-find-far-down.png")));
}

TEST_F(HitListDesktopTest, ASearchWithoutHitsIsNotHandedToTheList) {
  auto searches = [] { return Server().Core().Counters().Calls("r_DoRechercheAgentur"); };
  const std::int64_t before = searches();
  Start("Xylophonquartettabend", false);
  // The search center says that nothing was found; the list stays without a search.
  constexpr auto kLoaded = std::chrono::seconds(120); // a machine loaded by other suites
  ASSERT_TRUE(zav->WaitFor([&] { return searches() > before; }, kLoaded)) << anna.Log();
  // The box itself is waited for: a loaded machine may show it after the
  // screen first settled, and a Return sent before would start the search again.
  std::string box;
  ASSERT_TRUE(zav->WaitFor([&] {
    const auto boxes = programtest::ShownWindows(display, "^Uvo-Zavdesk$");
    if (!boxes.empty()) box = *boxes.begin();
    return !box.empty();
  }, kLoaded)) << "the box saying that nothing was found " << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("hitlist-no-hits.png")));
  EXPECT_EQ(HitCount(), -1) << anna.Log();
  KeyTo(box, "Return");
  EXPECT_TRUE(zav->WaitFor([&] { return !programtest::ShownWindows(display, "^Uvo-Zavdesk$").count(box); }, kLoaded))
      << "the box closed";
}

// The selected hits handed to the broadcaster's plan page from the row menu:
// the plan dialog opens the server's page with the hits' keys, the user
// signs in to the page, adds the keys to their plan, and the page's own
// button, which sends the close message, closes the dialog.
TEST_F(HitListDesktopTest, TheRowMenuHandsTheSelectedHitsToTheUsersPlanPageWhichClosesItsDialogWhenDone) {
  const std::string port = std::to_string(Server().Server().MainPort());
  WriteServerIni(Server().Server().MainPort(),
                 "EXTRALOGGING=1\nLOGINLOG=1\n[LYRPLAN]\nEXPORTURL=http://127.0.0.1:" + port +
                     "/lyrplan/import?keys=%s&charged=%s\n");
  const std::size_t logged = Server().Log().size();
  // The user keeps the variants' settings: the hand-over does not ask about them.
  StoreSetting(u"Prefs\\MutationShowOptions", 0);
  Start(kEveryMessage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ClickRow();
  Key("shift+Down shift+Down");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(OnRow("click 3")) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("lyrplan-rowmenu.png")));
  // From the end of the menu: "Zurück", "DAM-Export...", the folder submenu, then the plan page's entry.
  Key("Up Up Up Up");
  ASSERT_TRUE(display.Screenshot(Artefact("lyrplan-rowmenu-entry.png")));
  Key("Return");
  ASSERT_FALSE(Dialog("LYR-Newsroomportal").empty()) << display.State();
  // The three selected hits arrived (with their variants), split by their charge.
  static const std::regex kHandOver("lyrplan: ([0-9]+) keys without and ([0-9]+) with a charge handed over");
  std::smatch match;
  std::string serverLog;
  ASSERT_TRUE(zav->WaitFor([&] {
    serverLog = Server().Log().substr(logged);
    return std::regex_search(serverLog, match, kHandOver);
  })) << Server().Log();
  EXPECT_GE(std::stol(match[1]) + std::stol(match[2]), 3) << match[0];
  const std::optional<programtest::ScreenRect> area = Shown("CDlgLyrPlanExport");
  ASSERT_TRUE(area.has_value());
  // A click on the page's empty lower part gives it the focus; the Tab key
  // then reaches its controls in order.
  const auto focusPage = [&] {
    display.Xdotool("mousemove " + std::to_string(area->x + area->width / 2) + " " +
                    std::to_string(area->y + area->height - 120) + " click 1");
  };
  const auto serverLogHas = [&](const std::string& line) {
    return zav->WaitFor([&] { return Server().Log().find(line, logged) != std::string::npos; });
  };
  ASSERT_TRUE(CDesktopFixture::Settled("lyrplan-signin.png")) << anna.Log();
  focusPage();
  Key("Tab");
  Type("demo");
  Key("Tab");
  Type("geheim");
  Key("Return");
  ASSERT_TRUE(serverLogHas("lyrplan: \"demo\" signed in")) << Server().Log().substr(logged);
  ASSERT_TRUE(CDesktopFixture::Settled("lyrplan-page.png")) << anna.Log();
  focusPage();
  Key("Tab");
  Key("Return");
  ASSERT_TRUE(serverLogHas("keys added to the plan of \"demo\"")) << Server().Log().substr(logged);
  EXPECT_GE(Server().Server().WebPages().Plans().PlanOf("demo").size(), 3u) << "the hits are in demo's plan";
  ASSERT_TRUE(CDesktopFixture::Settled("lyrplan-added.png")) << anna.Log();
  focusPage();
  Key("Tab");
  Key("Return");
  EXPECT_TRUE(Gone("LYR-Newsroomportal")) << display.State();
  EXPECT_NE(anna.Log().find("Plan page closed its dialog: the close message"), std::string::npos)
      << "the page's button, not OK, closed it\n" << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("lyrplan-closed.png")));
}

} // namespace

#ifdef ZAV_SAMPLE_EXPORT_PLUGIN
namespace {

// A link of the program in a folder of the test's, with the sample plug-in
// beside it, the target's picture and the bar's own (without one the bar is
// not made); the program's path there, empty when something failed.
std::string PluginBesideTheProgram(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder / "plugin");
  std::error_code linked;
  fs::create_hard_link(ZAV_EXECUTABLE, folder / "Zav", linked);
  if (linked) fs::copy_file(ZAV_EXECUTABLE, folder / "Zav");
  fs::copy_file(ZAV_SAMPLE_EXPORT_PLUGIN, folder / "zavexport-plugin.so");
  fs::permissions(folder / "zavexport-plugin.so", fs::perms::owner_all | fs::perms::group_read |
                                                      fs::perms::group_exec | fs::perms::others_read |
                                                      fs::perms::others_exec);
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(QColor(200, 0, 200));
  if (!picture.save(QString::fromStdString((folder / "politik.png").string())) ||
      !picture.save(QString::fromStdString((folder / "plugin" / "plugin0.bmp").string()), "BMP"))
    return {};
  return (folder / "Zav").string();
}

// The sample export plug-in beside the program (a link of it in a folder of
// the test's): read at the sign-in from the program's own folder, its target
// with a picture on the Plugins bar before the bar's settings button, its
// targets in the row menu, and each exporting the selected hit through it.
TEST_F(HitListDesktopTest, TheExportPluginBesideTheProgramExportsFromItsBarAndTheRowMenu) {
  namespace fs = std::filesystem;
  program = PluginBesideTheProgram(anna.Path("program"));
  ASSERT_FALSE(program.empty());
  const fs::path out = anna.Path("export");
  fs::create_directories(out);
  const std::string log = anna.Path("plugin.log");
  const auto pluginLog = [&log] { return zavtest::ReadFile(log); };
  const auto logged = [&](const std::string& line) {
    return zav->WaitFor([&] { return pluginLog().find(line) != std::string::npos; });
  };
  // The program's and the plug-in's logs stay beside the screens.
  struct KeepLogs {
    std::function<void()> keep;
    ~KeepLogs() { keep(); }
  } keepLogs{[&] {
    zavtest::WriteFile(Artefact("plugin-zav.log"), anna.Log());
    zavtest::WriteFile(Artefact("plugin-plugin.log"), zavtest::ReadFile(log));
  }};
  const auto filesOut = [&out] {
    return static_cast<long>(std::distance(fs::directory_iterator(out), fs::directory_iterator()));
  };

  // The user keeps the variants' settings: an export does not ask about them.
  StoreSetting(u"Prefs\\MutationShowOptions", 0);
  Start(kEveryMessage, true,
        {{"ZAV_SAMPLE_PLUGIN_LOG", log}, {"ZAV_SAMPLE_PLUGIN_FOLDER", out.string()}, {"ZAV_SAMPLE_PLUGIN_SCENARIO", "files"}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(logged("init")) << "read at the sign-in from beside the program\n" << anna.Log();
  ASSERT_TRUE(Settled());

  // The bar comes hidden, as the other optional bars; the View menu shows it.
  Key("alt+a");
  ASSERT_TRUE(ClickOn("menu Symbolleisten")) << display.State();
  ASSERT_TRUE(ClickOn("menu Plugins")) << display.State();
  ASSERT_TRUE(Shown("command 33601")) << "the target with a picture is on the bar\n" << anna.Log();
  ClickRow();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("plugin-bar.png")));
  ASSERT_TRUE(ClickOn("command 33601"));
  // The hit goes with its variants (the user's setting), each text as a file.
  ASSERT_TRUE(logged("start mode=0 profile=Redaktion target=Politik request=0 hits=")) << pluginLog();
  ASSERT_TRUE(logged("send ")) << pluginLog();
  EXPECT_TRUE(zav->WaitFor([&] { return filesOut() > 0; })) << pluginLog();
  ASSERT_TRUE(Settled());
  const long first = filesOut();

  ASSERT_TRUE(OnRow("click 3")) << display.State();
  ASSERT_TRUE(Settled());
  // The profile of three targets is a submenu under its first.
  ASSERT_TRUE(ClickOn("menu An die Politik")) << display.State();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("plugin-rowmenu.png")));
  ASSERT_TRUE(ClickOn("menu An den Sport")) << display.State();
  ASSERT_TRUE(logged("target=Sport request=0 hits=")) << pluginLog();
  EXPECT_TRUE(zav->WaitFor([&] { return filesOut() > first; })) << pluginLog();
  ASSERT_TRUE(Settled());
}

// A termination signal while the variants question of a plug-in export is
// open: the question closes, the export does not run, and the program ends
// cleanly once the command has returned.
TEST_F(HitListDesktopTest, ATerminationSignalWhileAnExportAsksForTheVariantsEndsTheProgramCleanly) {
  program = PluginBesideTheProgram(anna.Path("program"));
  ASSERT_FALSE(program.empty());
  const std::string log = anna.Path("plugin.log");
  std::filesystem::create_directories(anna.Path("export"));
  StoreSetting(u"Prefs\\MutationShowOptions", 1);
  Start(kEveryMessage, true,
        {{"ZAV_SAMPLE_PLUGIN_LOG", log}, {"ZAV_SAMPLE_PLUGIN_FOLDER", anna.Path("export")},
         {"ZAV_SAMPLE_PLUGIN_SCENARIO", "files"}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(FirstHitsShown()) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return zavtest::ReadFile(log).find("init") != std::string::npos; })) << anna.Log();
  ASSERT_TRUE(Settled());
  Key("alt+a");
  ASSERT_TRUE(ClickOn("menu Symbolleisten")) << display.State();
  ASSERT_TRUE(ClickOn("menu Plugins")) << display.State();
  ASSERT_TRUE(Shown("command 33601")) << anna.Log();
  ClickRow();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(ClickOn("command 33601"));
  ASSERT_FALSE(Dialog("^Mutationen$").empty()) << "the variants question\n" << display.State();
  ASSERT_TRUE(display.Screenshot(Artefact("plugin-variants-question.png")));
  zav->Terminate(SIGTERM);
  const std::optional<int> code = zav->WaitForExit();
  ASSERT_TRUE(code.has_value()) << "still running after SIGTERM\n" << anna.Log();
  EXPECT_EQ(*code, 0) << anna.Log();
  EXPECT_EQ(zavtest::ReadFile(log).find("start mode="), std::string::npos) << "nothing was exported";
}

} // namespace
#endif
