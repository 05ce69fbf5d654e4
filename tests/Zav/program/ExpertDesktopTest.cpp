// The expert search of the whole program on a virtual X display against a
// zavserver of the test with the demo stories: the term typed into the
// search center is split into the expert rows when the pane opens, a row is
// filled in, and the search of the three rows' conditions runs from the
// pane with Enter. The screens are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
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

class ExpertDesktopTest : public programtest::CDesktopFixture {
 protected:
  // The suite's server is made before the first test makes its home, so its
  // store does not go with that home while the server still uses it.
  static void SetUpTestSuite() { ExpertServer(); }
  void Start() {
    WriteServerIni(ExpertServer().Server().MainPort());
    StartSignedIn();
  }
  bool Logged(const std::string& text) {
    return zav->WaitFor([&] { return anna.Log().find(text) != std::string::npos; });
  }
  bool Settled() { return CDesktopFixture::Settled("expert-probe.png"); }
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
