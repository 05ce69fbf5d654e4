// The whole program on a virtual X display: Zav under Xvfb against a
// zavserver of the test, driven by synthetic keys as a user would, with
// screenshots of the start page and the main frame saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "XDisplay.h"
#include "support/RequiredTools.h"
#include "ZavProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "server/protocol/FaultSwitches.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/DemoTemplates.h"
#include "server/store/NewsStore.h"
#include "server/store/TemplateStore.h"

#include <filesystem>
#include <set>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the replacements of one file in a folder (a settings file is
// rewritten into a new file renamed over the old): each is a write and its
// syncs.
class FileReplacements {
 public:
  FileReplacements(const std::string& folder, std::string name)
      : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(std::move(name)) {
    if (m_fd >= 0) ::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FileReplacements() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileReplacements(const FileReplacements&) = delete;
  FileReplacements& operator=(const FileReplacements&) = delete;
  bool Watching() const { return m_fd >= 0; }
  // The replacements since the last call.
  int Take() {
    int count = 0;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
      if (got <= 0) return count;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && m_name == event->name) ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int m_fd;
  std::string m_name;
};

using programtest::ZavProcess;

// Signing in is what the first two tests and the sign-ins on the start page
// after a restart or a new log-in are about; the rest sign in through the
// shared command-line start.
class DesktopTest : public programtest::CDesktopFixture {
 protected:
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) WriteServerIni(server.Server().MainPort());
  }
  std::size_t Sessions() { return server.Core().Sessions().Size(); }

  // Zav on the virtual display without a sign-in: its main window shows the
  // start page and has the focus (window empty when it did not show).
  void StartOnStartPage() {
    zav = std::make_unique<ZavProcess>(
        anna, std::vector<std::string>{},
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
    window = programtest::ShownWindow(display, *zav, "Zavdesk");
    if (!window.empty()) {
      display.Xdotool("mousemove --window " + window + " 100 100");
      display.Xdotool("windowfocus --sync " + window);
    }
  }
  // The shared start signed in, the server knowing the user's e-mail address
  // so that no prompt for it stands over the main window.
  void StartSignedInWithEmail() {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    StartSignedIn();
  }
  std::string Title() { return display.Xdotool("getwindowname " + window); }
  // The window manager's icon property of the main window: set once the
  // start page has been drawn.
  bool HasIcon() {
    std::string output;
    if (FILE* pipe = ::popen(("DISPLAY=" + display.Name() + " xprop -id " + window + " _NET_WM_ICON 2>&1").c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      ::pclose(pipe);
    }
    return output.find("_NET_WM_ICON(CARDINAL) =") != std::string::npos;
  }
  // Types into the focused field: user, then password, then presses the
  // sign-in button, which follows the password field.
  void SignInWith(const std::string& user, const std::string& password) {
    display.Xdotool("type --delay 30 " + user);
    display.Xdotool("key Tab");
    display.Xdotool("type --delay 30 " + password);
    display.Xdotool("key Tab");
    display.Xdotool("key space");
  }

  // The e-mail address dialog (the prompt after the first sign-in, or the
  // command's): the user types over the field's address and confirms it (the
  // screen saved with the address typed).
  bool AnswerEmailPrompt(const std::string& screenshot, const std::string& address = "demo@example.org") {
    const std::string prompt = Dialog("E-Mail");
    if (prompt.empty()) return false;
    display.Xdotool("windowfocus --sync " + prompt);
    display.Xdotool("key ctrl+a");
    display.Xdotool("type --delay 30 " + address);
    const bool saved = display.Screenshot(Artefact(screenshot));
    display.Xdotool("key Return");
    return saved;
  }
  bool LogHas(const std::string& text) { return anna.Log().find(text) != std::string::npos; }
  std::size_t Occurrences(const std::string& text) {
    const std::string log = anna.Log();
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  long ShownWindows() { return programtest::ZavWindows(display); }

  zavtest::CTestServer server;
};

TEST_F(DesktopTest, SignsInOnTheStartPageAndShowsTheMainFrame) {
  StartOnStartPage();
  ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
  EXPECT_EQ(Sessions(), 0u);
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-start-page.png")));
  ASSERT_TRUE(zavtest::ToolsInstalled({"xprop"}));
  EXPECT_TRUE(zav->WaitFor([&] { return HasIcon(); })) << "the window's icon follows the first paint";
  SignInWith("demo", "geheim"); // the test server's demo user
  ASSERT_TRUE(zav->WaitFor([&] { return Sessions() == 1; })) << anna.Log();
  // The server knows no e-mail address of the user: the sign-in asks for one.
  ASSERT_TRUE(AnswerEmailPrompt("desktop-email-prompt.png"));
  // Connected: the first search tab of the news agencies is on view.
  EXPECT_TRUE(zav->WaitFor([&] { return anna.Log().find("Search tab 0 shown") != std::string::npos; })) << anna.Log();
  EXPECT_TRUE(zav->WaitFor([&] {
    const std::string title = Title();
    return title.find("Agenturen") != std::string::npos || title.find("News agencies") != std::string::npos;
  })) << Title();
  EXPECT_NE(anna.Log().find("Login: connected"), std::string::npos);
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-main-frame.png")));
  // The server keeps the address; the menu's e-mail command changes it.
  EXPECT_TRUE(zav->WaitFor([&] { return zav::server::StoredEmail(server.Core(), "demo") == "demo@example.org"; }));
  display.Xdotool("windowfocus --sync " + window);
  // Alt+N belongs to the search tab's time band: Alt alone opens the menu bar, N the usage menu.
  display.Xdotool("key alt");
  display.Xdotool("key n");
  display.Xdotool("key e");
  ASSERT_TRUE(AnswerEmailPrompt("desktop-email-command.png", "anna@example.org")) << anna.Log();
  EXPECT_TRUE(zav->WaitFor([&] { return zav::server::StoredEmail(server.Core(), "demo") == "anna@example.org"; }))
      << zav::server::StoredEmail(server.Core(), "demo");
  zav->Terminate();
  EXPECT_EQ(zav->WaitForExit(), 0);
  EXPECT_EQ(Sessions(), 0u);
}

// A new user's settings file is written once from the program's start to the
// end of a sign-in typed on the start page (the sign-in's settings with those
// the start made); a returning user's not at all. The settings a new user's
// windows only read (no value stored yet) write nothing.
TEST_F(DesktopTest, ANewUsersFirstSignInWritesTheSettingsFileOnceAReturningUsersNever) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org"); // no prompt for an address
  FileReplacements hive(anna.Path("home/.config/zav"), "HKEY_CURRENT_USER.reg");
  ASSERT_TRUE(hive.Watching());
  auto signIn = [&](const std::string& screenshot) {
    StartOnStartPage();
    ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
    SignInWith("demo", "geheim");
    ASSERT_TRUE(zav->WaitFor([&] { return LogHas("Search center 0 bound:"); })) << anna.Log();
    // The windows the sign-in opens (the alarms' among them) read their settings meanwhile.
    ASSERT_TRUE(Settled(screenshot));
  };
  signIn("desktop-new-user-signed-in.png");
  EXPECT_LE(hive.Take(), 1);
  zav->Terminate();
  ASSERT_EQ(zav->WaitForExit(), 0);
  EXPECT_LE(hive.Take(), 1) << "closing writes its settings in one go";
  signIn("desktop-returning-user-signed-in.png");
  EXPECT_EQ(hive.Take(), 0);
  zav->Terminate();
  EXPECT_EQ(zav->WaitForExit(), 0);
}

TEST_F(DesktopTest, AWrongPasswordIsReportedAndStartsNoSession) {
  StartOnStartPage();
  ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
  SignInWith("demo", "falsch");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("ErrorCallback level") != std::string::npos; })) << anna.Log();
  // The message box stands over the main window.
  EXPECT_TRUE(zav->WaitFor([&] { return ShownWindows() >= 2; }));
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-wrong-password.png")));
  display.Xdotool("key Return"); // closes the box; the reason stays in the pane
  EXPECT_TRUE(zav->WaitFor([&] { return ShownWindows() == 1; }));
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-wrong-password-pane.png")));
  EXPECT_EQ(Sessions(), 0u);
  zav->Terminate();
  EXPECT_EQ(zav->WaitForExit(), 0);
}

// The search center of the first tab after sign-in: at full height with the
// demo user's templates, compact after its splitter is dragged up, and with
// the suggestions of the server open under the entry while a term is typed.
TEST_F(DesktopTest, TheSearchCenterFullCompactAndWithSuggestions) {
  ASSERT_EQ(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 40u);
  ASSERT_NO_FATAL_FAILURE(StartSignedInWithEmail());
  EXPECT_TRUE(LogHas("Search center 0 bound: 20 templates")) << anna.Log();
  // The full height shows the time band with the session's predefined times
  // and the chosen template's period.
  ASSERT_TRUE(Settled("desktop-search-center-full.png"));
  // Alt+S goes to the entry; a typing pause asks the server for suggestions.
  display.Xdotool("key alt+s");
  display.Xdotool("key ctrl+a");
  display.Xdotool("type --delay 40 Bundes");
  ASSERT_TRUE(zav->WaitFor([&] { return server.Core().Counters().Calls("r_ExpandQuery") >= 1; })) << anna.Log();
  // The list is a window of its own over the main window.
  ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows() >= 2; })) << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-search-center-suggestions.png")));
  display.Xdotool("key Escape");
  EXPECT_TRUE(zav->WaitFor([&] { return ShownWindows() == 1; }));
  // The bar under the pane dragged up: the pane snaps to its compact height.
  display.Xdotool("mousemove --window " + window + " 620 249 mousedown 1");
  display.Xdotool("mousemove --window " + window + " 620 220");
  display.Xdotool("mousemove --window " + window + " 620 190 mouseup 1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Search center 0 compact") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(Settled("desktop-search-center-compact.png"));
}

TEST_F(DesktopTest, TheChosenLayoutProfileIsBackAfterARestart) {
  {
    StartOnStartPage();
    ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
    SignInWith("demo", "geheim");
    ASSERT_TRUE(AnswerEmailPrompt("desktop-profile-email.png")) << anna.Log();
    ASSERT_TRUE(zav->WaitFor([&] { return LogHas("Search tab 0 shown"); })) << anna.Log();
    EXPECT_TRUE(LogHas("Layout profile 0"));
    // The user picks the editorial profile from the Profile menu by its keys.
    display.Xdotool("windowfocus --sync " + window);
    display.Xdotool("key alt+p");
    // The item's key only once the menu is open: on a busy machine a key
    // sent before the menu shows goes to the main window instead.
    ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows() >= 2; })); // the main window and the menu
    display.Xdotool("key r");
    const std::filesystem::path hive = anna.Path("home/.config/zav/HKEY_CURRENT_USER.reg");
    EXPECT_TRUE(zav->WaitFor([&] {
      const std::string stored = zavtest::ReadFile(hive);
      return stored.find("V\tFRAMESET_PROFILE\tdword\t1\n") != std::string::npos;
    })) << zavtest::ReadFile(hive);
    // The menu has closed: only the main window shows.
    EXPECT_TRUE(zav->WaitFor([&] { return ShownWindows() == 1; }));
    ASSERT_TRUE(Settled("desktop-profile-chosen.png"));
    zav->Terminate();
    EXPECT_EQ(zav->WaitForExit(), 0);
  }
  // The next start signs in with the profile the user chose. The start page
  // offers the user signed in on it last, the password field has the focus.
  StartOnStartPage();
  ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
  display.Xdotool("type --delay 30 geheim");
  display.Xdotool("key Tab");
  display.Xdotool("key space");
  EXPECT_TRUE(zav->WaitFor([&] { return LogHas("Layout profile 1"); })) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return Sessions() == 1 && LogHas("Search tab 0 shown"); })) << anna.Log();
  EXPECT_TRUE(zav->WaitFor([&] { return Title().find("Agenturen") != std::string::npos; })) << Title();
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("Start tabs open"); })) << anna.Log();
  // The tab paints once the sign-in's steps have returned to the event loop.
  ASSERT_TRUE(Settled("desktop-profile-after-restart.png"));
}

// Documents similar to a hit from the text pane's command: the question
// names the period, Yes runs the similar search and the tab shows its hits.
TEST_F(DesktopTest, ASimilarSearchFromAHitAsksForItsPeriodAndShowsItsLikes) {
  ASSERT_EQ(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 40u);
  ASSERT_NO_FATAL_FAILURE(StartSignedInWithEmail());
  ASSERT_NO_FATAL_FAILURE(SearchFromCenter("Bahn"));
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("hits handed over"); })) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows() == 1; }));
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove --window " + window + " 300 445 click 1"); // a row: its text shows
  ASSERT_TRUE(Settled("desktop-similar-hit.png"));
  display.Xdotool("mousemove --window " + window + " 1220 385 click 1"); // the text pane's "Similar documents"
  ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows() >= 2; })) << anna.Log();
  ASSERT_TRUE(Settled("desktop-similar-question.png"));
  display.Xdotool("mousemove 575 395 click 1"); // "Ja", where the box stands on the screen
  ASSERT_TRUE(zav->WaitFor([&] { return server.Core().Counters().Calls("r_DoRechercheCrossRe") >= 1; })) << anna.Log();
  // The list takes the similar documents as the tab's next step.
  ASSERT_TRUE(zav->WaitFor([&] { return Occurrences("Hit list of type ") >= 2; })) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows() == 1; }));
  ASSERT_TRUE(Settled("desktop-similar-result.png"));
}

// A search from the search center as a user makes it: a term typed and
// Enter, the wait dialog while the server works, the hit count in the hit
// list's place and the tab's title; a misspelt term and the server's
// suggestion taken; a "?" term whose index terms are taken into the entry.
TEST_F(DesktopTest, GoSearchesAndHandsTheResultOver) {
  ASSERT_EQ(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 40u);
  WriteServerIni(server.Server().MainPort(), "EXTRALOGGING=1\nLOCKLOG=1\n"); // the lock trace shows the barrier's order
  ASSERT_NO_FATAL_FAILURE(StartSignedInWithEmail());
  auto handedOver = [&] { return Occurrences("hits handed over"); };
  auto searches = [&] { return server.Core().Counters().Calls("r_DoRechercheAgentur"); };
  auto searchFor = [&](const std::string& term) {
    // Without a window manager the keyboard stays with a closed dialog: back to the main window.
    display.Xdotool("windowfocus --sync " + window);
    SearchFromCenter(term);
  };

  // A slow server keeps the wait dialog up long enough to be seen.
  server.Core().Faults().Set(*zav::server::CFaultSwitches::Parse("slow:2500:r_DoRechercheAgentur"));
  searchFor("Bahn");
  ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows() >= 2; })) << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-go-wait.png")));
  ASSERT_TRUE(zav->WaitFor([&] { return handedOver() == 1; })) << anna.Log();
  server.Core().Faults().Clear();
  EXPECT_TRUE(zav->WaitFor([&] { return ShownWindows() == 1; }));
  // Without a window manager the main window is not made active again when the wait dialog
  // closes; given the keyboard back, it shows the shown hit's row in the selection colours.
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled("desktop-go-result.png"));
  // The worker called the server only after the wait dialog gave the barrier back.
  const std::string log = anna.Log();
  const std::size_t locked = log.find("RACE_DEBUG: CDlgSearchCenter::DoSuche YieldMutex lock");
  const std::size_t released = log.find("RACE_DEBUG: CYieldDlg::OnTimer YieldMutex unlock", locked);
  const std::size_t passed = log.find("RACE_DEBUG: PAR_FUNC(DoSucheAgentur) unlock", locked);
  ASSERT_NE(locked, std::string::npos) << log;
  ASSERT_NE(released, std::string::npos);
  ASSERT_NE(passed, std::string::npos);
  EXPECT_LT(released, passed);
  EXPECT_NE(log.find("start r_DoRechercheAgentur", passed), std::string::npos);

  // A misspelt term: no hits, the question with the server's suggestion; Yes searches it.
  searchFor("Bahm");
  ASSERT_TRUE(zav->WaitFor([&] { return searches() == 2 && ShownWindows() >= 2; })) << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-go-no-result.png")));
  display.Xdotool("key Return");
  ASSERT_TRUE(zav->WaitFor([&] { return searches() == 3 && handedOver() == 2; })) << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-go-suggestion-taken.png")));

  // "?": the index terms of the term; two of them taken into the entry, not searched.
  searchFor("?Bah*");
  ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows() >= 2 && server.Core().Counters().Calls("r_DoDisplayAgentur") == 1; }))
      << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return server.Core().Counters().Calls("r_GetDisplay") >= 1; }));
  ASSERT_TRUE(Settled("desktop-display-search.png"));
  display.Xdotool("key ctrl+a key Return");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("display terms taken over: ") != std::string::npos; }))
      << anna.Log();
  EXPECT_NE(anna.Log().find(" ODER "), std::string::npos);
  EXPECT_EQ(searches(), 3);
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-display-taken.png")));

  // Alt+O and Alt+I: the caret in the time band's from and to fields with their
  // text selected (the screenshots show it), no menu opened by the keys.
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("key alt+o");
  ASSERT_TRUE(Settled("desktop-alt-o-from-time.png"));
  EXPECT_EQ(ShownWindows(), 1);
  display.Xdotool("key alt+i");
  ASSERT_TRUE(Settled("desktop-alt-i-to-time.png"));
  EXPECT_EQ(ShownWindows(), 1);
  EXPECT_NE(zavtest::ReadFile(Artefact("desktop-alt-o-from-time.png")),
            zavtest::ReadFile(Artefact("desktop-alt-i-to-time.png"))); // the selection moved
}

// Sources chosen in the source pane (by quick search and in the topic tree)
// and kept as a favourite on the server: after signing out and in again the
// favourite is in the tree, and a search with it keeps to its sources.
TEST_F(DesktopTest, SourcesChosenAndKeptAsAFavouriteLimitTheSearch) {
  ASSERT_EQ(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 40u);
  ASSERT_NO_FATAL_FAILURE(StartSignedInWithEmail());
  ASSERT_TRUE(Settled("desktop-sources-pane.png"));
  // Ctrl+Q: the quick search over all sources; its timer shows what it found, Enter chooses it.
  // Ctrl+Q belongs to the source pane: the user is in its tree (a click on its empty part).
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove 170 600 click 1");
  display.Xdotool("key ctrl+q");
  display.Xdotool("type --delay 40 AFP");
  ASSERT_TRUE(Settled("desktop-sources-quick-search.png"));
  display.Xdotool("key Return");
  ASSERT_TRUE(Settled("desktop-sources-quick-chosen.png"));
  // A topic of the tree shows its sources; one of them is ticked.
  display.Xdotool("mousemove 184 358 click 1"); // "Deutschsprachige Agenturen"
  ASSERT_TRUE(Settled("desktop-sources-topic.png"));
  display.Xdotool("mousemove 342 361 click 1"); // "Kirchliche Nachrichten"
  ASSERT_TRUE(Settled("desktop-sources-tree-chosen.png"));
  // The two chosen sources saved under a typed name.
  display.Xdotool("mousemove 745 702 click 1"); // the favourite's name
  display.Xdotool("type --delay 40 Agenturmix");
  display.Xdotool("key Return");
  ASSERT_TRUE(zav->WaitFor([&] {
    const auto favourites = server.Core().Templates()->List("demo", 0, true);
    return favourites.size() == 1 && favourites[0].name == "Agenturmix";
  })) << anna.Log();
  // Both sources are in it: the quick search's and the tree's (the record keeps texts as UTF-16).
  {
    const std::vector<std::uint8_t> body = server.Core().Templates()->List("demo", 0, true)[0].body;
    auto holds = [&](const char* code) {
      std::vector<std::uint8_t> units;
      for (const char* c = code; *c; ++c) units.insert(units.end(), {static_cast<std::uint8_t>(*c), 0});
      return std::search(body.begin(), body.end(), units.begin(), units.end()) != body.end();
    };
    EXPECT_TRUE(holds("AFP")) << "the quick search chose its source";
    EXPECT_TRUE(holds("KNA")) << "the tree's source";
  }
  ASSERT_TRUE(Settled("desktop-sources-favourite-saved.png"));
  // Signed out by the connection menu's new log-in, and in again on the start
  // page it leaves, which offers the user who was signed in.
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("key alt");
  display.Xdotool("key v");
  ASSERT_TRUE(zav->WaitFor([&] { return ShownWindows() >= 2; })); // the menu is open
  ASSERT_TRUE(Settled("desktop-sources-connection-menu.png"));
  display.Xdotool("key n"); // "Neu anmelden" by its mnemonic
  ASSERT_TRUE(zav->WaitFor([&] { return Sessions() == 0; })) << anna.Log();
  ASSERT_TRUE(Settled("desktop-sources-signed-out.png"));
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("type --delay 30 geheim");
  display.Xdotool("key Tab");
  display.Xdotool("key space");
  ASSERT_TRUE(zav->WaitFor([&] { return Sessions() == 1 && Occurrences("Search center 0 bound: 20 templates") == 2; }))
      << anna.Log();
  ASSERT_TRUE(Settled("desktop-sources-signed-in-again.png"));
  // The favourite is back in the tree; its check box chooses its sources for the search.
  display.Xdotool("mousemove 100 322 click 1"); // the favourites' node, opened by the Right key
  display.Xdotool("key Right");
  ASSERT_TRUE(Settled("desktop-sources-favourites.png"));
  display.Xdotool("mousemove 70 340 click 1"); // the check box of the favourite
  ASSERT_TRUE(Settled("desktop-sources-favourite-chosen.png"));
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_NO_FATAL_FAILURE(SearchFromCenter("Bahn"));
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("hits handed over"); })) << anna.Log();
  ASSERT_TRUE(Settled("desktop-sources-limited-hits.png"));
  // The hits are those of the favourite's sources in the server's store, fewer than the term has in all.
  zav::server::StoreQuery query;
  query.match = "Bahn";
  std::int64_t inFavourite = 0, everywhere = 0;
  for (const auto& [code, n] : server.Core().Store().CountBySource(query)) {
    everywhere += n;
    if (code == "AFP" || code == "KNA") inFavourite += n;
  }
  const std::string log = anna.Log();
  const std::size_t handed = log.rfind(" hits handed over");
  ASSERT_NE(handed, std::string::npos);
  const std::size_t number = log.find_last_not_of("0123456789", handed - 1) + 1;
  EXPECT_EQ(std::stoll(log.substr(number, handed - number)), inFavourite) << log.substr(number, 40);
  EXPECT_GT(inFavourite, 0);
  EXPECT_LT(inFavourite, everywhere);
  // The event-date tab: its six source lists each under their caption with the tick-all box.
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("key F7");
  ASSERT_TRUE(Settled("desktop-dates-source-lists.png"));
}

TEST_F(DesktopTest, TheHomeCommandShowsTheServersTopTermsOnTheStartPage) {
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org"); // no question at the sign-in
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("Search tab 0 shown"); })) << anna.Log();
  const std::size_t before = Occurrences("Top terms shown: ");
  display.Xdotool("key F12"); // home
  ASSERT_TRUE(zav->WaitFor([&] { return Occurrences("Top terms shown: ") > before; })) << anna.Log();
  // The topics' cloud holds the server's most frequent words, and only those.
  const std::string log = anna.Log();
  const std::size_t at = log.rfind("Top terms shown: ") + std::string("Top terms shown: ").size();
  const std::string line = log.substr(at, log.find('\n', at) - at);
  std::set<std::string> frequent;
  for (const auto& [term, docs] : server.Core().Store().FrequentTerms(200, 4)) frequent.insert(term);
  std::vector<std::string> shown;
  for (std::size_t from = 0; from < line.size();) {
    const std::size_t bar = std::min(line.find(" | ", from), line.size());
    shown.push_back(line.substr(from, bar - from));
    from = bar + 3;
  }
  ASSERT_FALSE(line.empty()) << "no terms in the cloud";
  for (const std::string& term : shown) EXPECT_TRUE(frequent.contains(term)) << term << " in: " << line;
  ASSERT_TRUE(Settled("desktop-home-probe.png"));
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-home-top-terms.png")));
}

} // namespace

namespace {

TEST_F(DesktopTest, FullScreenSlidesTheTitleBarInAndLeavingKeepsTheProgram) {
  StartOnStartPage();
  ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
  SignInWith("demo", "geheim");
  ASSERT_TRUE(AnswerEmailPrompt("desktop-fullscreen-email.png"));
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("Search tab 0 shown"); })) << anna.Log();
  programtest::KeyTo(display, window, "F11");
  const std::string bar = programtest::ShownWindow(display, *zav, "FSTITLEBAR");
  ASSERT_FALSE(bar.empty()) << display.State();
  // Slid in: the bar's top on the screen's top edge.
  ASSERT_TRUE(zav->WaitFor([&] {
    const std::string geometry = display.Xdotool("getwindowgeometry " + bar);
    return geometry.find(",0 ") != std::string::npos || geometry.find(",0\n") != std::string::npos;
  })) << display.Xdotool("getwindowgeometry " + bar);
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-fullscreen-titlebar.png")));
  programtest::KeyTo(display, window, "F11");
  EXPECT_TRUE(zav->WaitFor([&] { return display.Xdotool("search --onlyvisible --name FSTITLEBAR").empty(); }));
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-fullscreen-left.png")));
  EXPECT_TRUE(zav->Running());
}

} // namespace
