// The panes of the whole program on a virtual X display without a window
// manager, against a zavserver of the test: after every step of a user's
// road of searches (one with hits, one without, the search center opened
// again, a new search whose shown hit has pictures) the visible panes of the
// tab fill the main view, with no bare band where no pane is laid out.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "PaneLayoutCheck.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/DemoTemplates.h"
#include "server/store/NewsStore.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class PaneLayoutDesktopTest : public programtest::CDesktopFixture {
 protected:
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (HasFatalFailure()) return;
    WriteServerIni(server.Server().MainPort());
    ASSERT_GT(zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo"), 0u);
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  }
  std::size_t HandedOver() {
    const std::string log = anna.Log();
    std::size_t n = 0;
    for (std::size_t at = log.find("hits handed over"); at != std::string::npos; at = log.find("hits handed over", at + 1)) ++n;
    return n;
  }
  // The screen settled under the name, then the panes checked.
  void Step(const std::string& shot) {
    ASSERT_TRUE(Settled(shot));
    EXPECT_TRUE(programtest::PanesFillTheView(anna, *zav)) << shot;
  }
  zavtest::CTestServer server;
};

TEST_F(PaneLayoutDesktopTest, ThePanesFillTheViewAfterSearchesWithAndWithoutHits) {
  // The newest message of the last search has two pictures: its attachment pane opens with the result.
  std::vector<zav::server::NewsDocument> fed(1);
  fed[0].title = "Hamburg: Der Hafen zeigt seine Schiffe";
  fed[0].text = fed[0].title + " und mehr.";
  fed[0].source = "dpa";
  fed[0].section = "pol";
  fed[0].language = "de";
  fed[0].timestamp = std::time(nullptr) - 3600;
  fed[0].pictures.push_back({"image/png", "Schiff", zav::server::SamplePicturePng()});
  fed[0].pictures.push_back({"image/png", "Kai", zav::server::SamplePicturePng()});
  server.Server().Store().Insert(fed);

  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_NO_FATAL_FAILURE(Step("panes-signed-in.png"));
  ASSERT_NO_FATAL_FAILURE(SearchFromCenter("Bahn"));
  ASSERT_TRUE(zav->WaitFor([&] { return HandedOver() == 1; })) << anna.Log();
  display.Xdotool("windowfocus --sync " + window); // the wait dialog took the keyboard along
  ASSERT_NO_FATAL_FAILURE(Step("panes-first-result.png"));

  // No hits: the box says so, and the tab goes back to its search center.
  ASSERT_NO_FATAL_FAILURE(SearchFromCenter("Xylophonquartettabend"));
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) >= 2; })) << anna.Log();
  ASSERT_TRUE(Settled("panes-no-hits-box.png")); // a key sent before the box is drawn may miss it
  KeyTo(Dialog("^Uvo-Zavdesk$"), "Return");
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) == 1; })) << display.State();
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_NO_FATAL_FAILURE(Step("panes-no-hits.png"));

  ASSERT_NO_FATAL_FAILURE(SearchFromCenter("Hamburg"));
  ASSERT_TRUE(zav->WaitFor([&] { return HandedOver() == 2; })) << anna.Log();
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_NO_FATAL_FAILURE(Step("panes-pictures-result.png"));
}

} // namespace
