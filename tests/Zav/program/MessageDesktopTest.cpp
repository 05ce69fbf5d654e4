// Reading hits in the whole program on a virtual X display against a
// zavserver of the test with the demo stories: a search from the search
// center, a hit selected in the list shows its text in the full-text pane,
// another row shows its marked-up text with its terms, entities and links,
// and a quick walk over several rows ends with the last one shown, the rows
// passed over never fetched; a meta term of the text asks and runs its search
// in the specialist databases. The screens are saved as artefacts.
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

// The demo stories of the term, newest first: the story of the budget, the
// marked-up message, the HTML page, the message with a PDF.
// Their titles as the log shows them in part (it writes the local 8-bit text).
constexpr const char* kMessageTerm = "Haushalt ODER Festspiele ODER Konzern ODER Stadtwerke";
constexpr const char* kBudget = "Haushalt 2027";
constexpr const char* kMarkedUp = "Stadtwerke investieren in Windenergie";
constexpr const char* kMessageWithPdf = "Frankfurt: Konzern legt Gesch";

zavtest::CTestServer& DemoStoryServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) { options.demoStories = true; });
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return zav::server::SeedDemoTemplates(*server.Core().Templates(), "demo") > 0;
  }();
  (void)seeded;
  return server;
}

class MessageDesktopTest : public programtest::CDesktopFixture {
 protected:
  // The suite's server is made before the first test makes its home, so its
  // store does not go with that home while the server still uses it.
  static void SetUpTestSuite() { DemoStoryServer(); }
  // Zav signed in from the command line, the term searched from the news tab's search center.
  void Start() {
    WriteServerIni(DemoStoryServer().Server().MainPort());
    StartSignedIn();
    if (HasFatalFailure()) return;
    SearchFromCenter(kMessageTerm);
    // The list selects its newest hit, the first row, and the pane shows it.
    ASSERT_TRUE(Showing(kBudget)) << anna.Log();
    display.Xdotool("windowfocus --sync " + window);
  }
  // A click on a row of the title list, newest first: 0 the story of the
  // budget, 1 the marked-up message, 2 the HTML page, 3 the message with a PDF.
  // The list's tool bar beside it leaves the titles room for two lines a row.
  void ClickRow(int row) {
    static const int kRowY[] = {220, 260, 300, 340, 380, 420};
    display.Xdotool("mousemove --window " + window + " 400 " + std::to_string(kRowY[row]) + " click 1");
  }
  // The titles the full-text pane showed, in order.
  std::vector<std::string> Shown() {
    static const std::regex kLine("Message pane shows \"([^\"]*)\"");
    std::vector<std::string> titles;
    const std::string log = anna.Log();
    for (auto it = std::sregex_iterator(log.begin(), log.end(), kLine); it != std::sregex_iterator(); ++it)
      titles.push_back((*it)[1]);
    return titles;
  }
  static bool Names(const std::string& title, const std::string& part) { return title.find(part) != std::string::npos; }
  bool Showing(const std::string& part) {
    return zav->WaitFor([&] {
      const std::vector<std::string> titles = Shown();
      return !titles.empty() && Names(titles.back(), part);
    });
  }
  bool Settled() { return CDesktopFixture::Settled("message-probe.png"); }
  std::int64_t TextCalls() { return DemoStoryServer().Core().Counters().Calls("r_GetMeldung"); }
};

TEST_F(MessageDesktopTest, ASelectedHitShowsItsTextAndAQuickWalkShowsOnlyTheLast) {
  Start();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("message-first-hit.png")));
  // The full-text pane's own menu, opened on its text.
  display.Xdotool("mousemove --window " + window + " 880 420 click 3");
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("message-context-menu.png")));
  Key("Escape");
  ASSERT_TRUE(Settled());

  ClickRow(1);
  ASSERT_TRUE(Showing(kMarkedUp)) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("message-marked-up.png")));

  // Rows passed over quickly: the pane ends with the row the walk stopped on.
  const std::int64_t before = TextCalls();
  const std::size_t shownBefore = Shown().size();
  display.Xdotool("key --delay 5 Down Down");
  ASSERT_TRUE(Showing(kMessageWithPdf)) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("message-with-pdf.png")));
  EXPECT_LE(Shown().size() - shownBefore, 2u);
  EXPECT_LE(TextCalls() - before, 2);
  EXPECT_TRUE(Names(Shown().back(), kMessageWithPdf));
}

TEST_F(MessageDesktopTest, AMetaTermAsksAndSearchesTheSpecialistDatabases) {
  Start();
  ClickRow(1);
  ASSERT_TRUE(Showing(kMarkedUp)) << anna.Log();
  ASSERT_TRUE(Settled());
  // The pointer rests on the meta term "Windenergie" at the start of the
  // text's second line until the term's tip shows: the pane has taken the
  // term as the one under the pointer. The click hides the tip and asks;
  // the question names the term, Yes runs the search on the server once.
  const std::int64_t searches = DemoStoryServer().Core().Counters().Calls("r_DoRechercheMetaInfo");
  const long windows = programtest::ZavWindows(display);
  display.Xdotool("mousemove 680 238");
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) > windows; })) << "no tip over the term";
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("message-term-tip.png")));
  display.Xdotool("click 1");
  const std::string question = Dialog("^Uvo-Zavdesk$");
  ASSERT_FALSE(question.empty()) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("message-term-question.png")));
  EXPECT_EQ(DemoStoryServer().Core().Counters().Calls("r_DoRechercheMetaInfo"), searches) << "nothing before the answer";
  KeyTo(question, "Return");
  ASSERT_TRUE(zav->WaitFor(
      [&] { return DemoStoryServer().Core().Counters().Calls("r_DoRechercheMetaInfo") == searches + 1; }))
      << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("message-term-searched.png")));
}

} // namespace
