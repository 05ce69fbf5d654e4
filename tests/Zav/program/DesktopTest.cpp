// The whole program on a virtual X display: Zav under Xvfb against a
// zavserver of the test, driven by synthetic keys as a user would, with
// screenshots of the start page and the main frame saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "XDisplay.h"
#include "ZavProcess.h"

#include <gtest/gtest.h>

#include "server/store/DemoTemplates.h"

#include <filesystem>

namespace {

using programtest::UserFolders;
using programtest::XDisplay;
using programtest::ZavProcess;

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(XDisplay::ToolsInstalled());
    ASSERT_TRUE(display.Ready()) << "Xvfb did not serve a display";
    const std::string port = std::to_string(server.Server().MainPort());
    anna.WriteIni("[NETWORK]\nHOST0=127.0.0.1\nPORT=" + port + "\nPORTSSL=" + port +
                  "\nLSSSL=0\nOV_RETRYCOUNT=0\n[INSTALL]\nAPPKEY=0123456789ABCDEF0123456789ABCDEF012\n"
                  "[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nLOGFILE=" + anna.LogPath() + "\n");
    std::filesystem::create_directories(ZAV_ARTEFACT_DIR);
  }
  std::size_t Sessions() { return server.Core().Sessions().Size(); }
  std::string Artefact(const std::string& name) { return std::string(ZAV_ARTEFACT_DIR) + "/" + name; }

  // Zav on the virtual display; returns its main window's id once it shows.
  std::string StartZav(std::unique_ptr<ZavProcess>& zav) {
    zav = std::make_unique<ZavProcess>(
        anna, std::vector<std::string>{},
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
    std::string window;
    zav->WaitFor([&] {
      window = display.Xdotool("search --onlyvisible --name Zavdesk");
      return !window.empty();
    });
    window = window.substr(0, window.find('\n'));
    if (!window.empty()) {
      display.Xdotool("mousemove --window " + window + " 100 100");
      display.Xdotool("windowfocus --sync " + window);
    }
    return window;
  }
  std::string Title(const std::string& window) { return display.Xdotool("getwindowname " + window); }
  // Types into the focused field: user, then password, then presses the
  // sign-in button, which follows the password field.
  void SignInWith(const std::string& user, const std::string& password) {
    display.Xdotool("type --delay 30 " + user);
    display.Xdotool("key Tab");
    display.Xdotool("type --delay 30 " + password);
    display.Xdotool("key Tab");
    display.Xdotool("key space");
  }

  XDisplay display;
  zavtest::CTestServer server;
  zavtest::TempHome root;
  UserFolders anna{root.Root() / "anna"};
};

TEST_F(DesktopTest, SignsInOnTheStartPageAndShowsTheMainFrame) {
  std::unique_ptr<ZavProcess> zav;
  const std::string window = StartZav(zav);
  ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
  EXPECT_EQ(Sessions(), 0u);
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-start-page.png")));
  SignInWith("demo", "geheim"); // the test server's demo user
  ASSERT_TRUE(zav->WaitFor([&] { return Sessions() == 1; })) << anna.Log();
  // Connected: the first search tab of the news agencies is on view.
  EXPECT_TRUE(zav->WaitFor([&] { return anna.Log().find("Search tab 0 shown") != std::string::npos; })) << anna.Log();
  EXPECT_TRUE(zav->WaitFor([&] {
    const std::string title = Title(window);
    return title.find("Agenturen") != std::string::npos || title.find("News agencies") != std::string::npos;
  })) << Title(window);
  EXPECT_NE(anna.Log().find("Login: connected"), std::string::npos);
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-main-frame.png")));
  zav->Terminate();
  EXPECT_EQ(zav->WaitForExit(), 0);
  EXPECT_EQ(Sessions(), 0u);
}

TEST_F(DesktopTest, AWrongPasswordIsReportedAndStartsNoSession) {
  std::unique_ptr<ZavProcess> zav;
  const std::string window = StartZav(zav);
  ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
  SignInWith("demo", "falsch");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("ErrorCallback level") != std::string::npos; })) << anna.Log();
  // The message box stands over the main window.
  EXPECT_TRUE(zav->WaitFor([&] {
    const std::string windows = display.Xdotool("search --onlyvisible --classname Zav");
    return std::count(windows.begin(), windows.end(), '\n') >= 1;
  }));
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-wrong-password.png")));
  display.Xdotool("key Return"); // closes the box; the reason stays in the pane
  EXPECT_TRUE(zav->WaitFor([&] {
    const std::string windows = display.Xdotool("search --onlyvisible --classname Zav");
    return !windows.empty() && windows.find('\n') == std::string::npos;
  }));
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
  std::unique_ptr<ZavProcess> zav;
  const std::string window = StartZav(zav);
  ASSERT_FALSE(window.empty()) << display.State() << '\n' << anna.Log();
  SignInWith("demo", "geheim");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Search center 0 bound: 20 templates") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-search-center-full.png")));
  // Alt+S goes to the entry; a typing pause asks the server for suggestions.
  display.Xdotool("key alt+s");
  display.Xdotool("key ctrl+a");
  display.Xdotool("type --delay 40 Bundes");
  ASSERT_TRUE(zav->WaitFor([&] { return server.Core().Counters().Calls("r_ExpandQuery") >= 1; })) << anna.Log();
  // The list is a window of its own over the main window.
  ASSERT_TRUE(zav->WaitFor([&] {
    const std::string windows = display.Xdotool("search --onlyvisible --classname Zav");
    return std::count(windows.begin(), windows.end(), '\n') >= 1;
  })) << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-search-center-suggestions.png")));
  display.Xdotool("key Escape");
  EXPECT_TRUE(zav->WaitFor([&] {
    const std::string windows = display.Xdotool("search --onlyvisible --classname Zav");
    return !windows.empty() && windows.find('\n') == std::string::npos;
  }));
  // The bar under the pane dragged up: the pane snaps to its compact height.
  display.Xdotool("mousemove --window " + window + " 620 249 mousedown 1");
  display.Xdotool("mousemove --window " + window + " 620 220");
  display.Xdotool("mousemove --window " + window + " 620 190 mouseup 1");
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Search center 0 compact") != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(display.Screenshot(Artefact("desktop-search-center-compact.png")));
  zav->Terminate();
  EXPECT_EQ(zav->WaitForExit(), 0);
}

} // namespace
