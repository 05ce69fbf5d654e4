// The expert search of the whole program on a virtual X display against a
// zavserver of the test with the demo stories: the term typed into the
// search center is split into the expert rows when the pane opens, a row is
// filled in, and the search of the three rows' conditions runs from the
// pane with Enter. The screens are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "XDisplay.h"
#include "ZavProcess.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/DemoTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

using programtest::UserFolders;
using programtest::XDisplay;
using programtest::ZavProcess;

zavtest::CTestServer& ExpertServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) { options.demoStories = true; });
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

class ExpertDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(XDisplay::ToolsInstalled());
    ASSERT_TRUE(display.Ready()) << "Xvfb did not serve a display";
    std::filesystem::create_directories(ZAV_ARTEFACT_DIR);
  }
  void TearDown() override {
    if (zav) {
      zav->Terminate();
      EXPECT_EQ(zav->WaitForExit(), 0);
    }
  }
  std::string Artefact(const std::string& name) { return std::string(ZAV_ARTEFACT_DIR) + "/" + name; }
  void Start() {
    const std::string port = std::to_string(ExpertServer().Server().MainPort());
    anna.WriteIni("[NETWORK]\nHOST0=127.0.0.1\nPORT=" + port + "\nPORTSSL=" + port +
                  "\nLSSSL=0\nOV_RETRYCOUNT=0\nOV_TMORESPOND=60\n[INSTALL]\nAPPKEY=0123456789ABCDEF0123456789ABCDEF012\n"
                  "[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nLOGFILE=" + anna.LogPath() + "\n");
    zav = std::make_unique<ZavProcess>(
        anna, std::vector<std::string>{"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")},
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
    ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Search center 0 bound:") != std::string::npos; },
                             std::chrono::seconds(120)))
        << anna.Log();
    window = display.Xdotool("search --onlyvisible --name Zavdesk");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << display.State();
    display.Xdotool("windowfocus --sync " + window);
  }
  void Type(const std::string& text) { display.Xdotool("type --delay 40 '" + text + "'"); }
  void Key(const std::string& key) { display.Xdotool("key " + key); }
  void Click(int x, int y) {
    display.Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  bool Logged(const std::string& text) {
    return zav->WaitFor([&] { return anna.Log().find(text) != std::string::npos; });
  }
  bool Settled() {
    std::string last;
    return zav->WaitFor([&] {
      const std::string shot = Artefact("expert-probe.png");
      display.Screenshot(shot);
      const std::string now = zavtest::ReadFile(shot);
      const bool same = now == last;
      last = now;
      return same;
    });
  }

  XDisplay display;
  zavtest::TempHome root;
  UserFolders anna{root.Root() / "anna"};
  std::unique_ptr<ZavProcess> zav;
  std::string window;
};

TEST_F(ExpertDesktopTest, AnExpertSearchOfThreeRowsRunsFromThePane) {
  Start();
  Key("alt+s");
  Key("ctrl+a");
  Type("Stadtwerke TITEL=Windenergie DATUM>=20200101");
  Key("Escape");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("expert-closed.png")));
  // The title bar of the closed expert search opens it: the term goes into the rows.
  Click(10, 261);
  ASSERT_TRUE(Logged("Expert search 1:")) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("expert-open.png")));
  // The fourth row takes the title field (chosen with the keyboard) and a word.
  Click(565, 559);
  ASSERT_TRUE(Settled());
  Key("t");
  Key("Return");
  ASSERT_TRUE(Settled());
  Click(620, 531);
  Type("investieren");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("expert-three-rows.png")));
  // Ctrl+Space in the row: the search center's balloon with the row's related terms; Esc closes it.
  Key("ctrl+space");
  ASSERT_TRUE(Logged("stop r_GetConceptNet")) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("expert-row-balloon.png")));
  Key("Escape");
  ASSERT_TRUE(Settled());
  Click(700, 531); // back into the row
  Key("Return");
  static const std::regex kHits("Hit list of type 0 shows ([0-9]+) hits");
  long hits = -1;
  ASSERT_TRUE(zav->WaitFor([&] {
    const std::string log = anna.Log();
    std::smatch match;
    if (std::regex_search(log, match, kHits)) hits = std::stol(match[1]);
    return hits >= 0;
  })) << anna.Log();
  // The one story whose title holds both words and whose text names the works.
  EXPECT_EQ(hits, 1) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("expert-searched.png")));
}

} // namespace
