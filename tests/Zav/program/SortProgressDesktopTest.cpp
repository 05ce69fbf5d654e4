// A column sort in the inbox tab of the whole program on a virtual X
// display, against a small zavserver of its own whose station routes every
// title with "Bahn" into the user's inbox: with most of the inbox's hits not
// loaded and the server slow to give them, a click on a column header shows
// the sort's progress window while the hits load, and the rows are sorted
// once it has gone. The screens are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "HitList/Shared/TextSortKey.h"
#include "server/monitoring/StationService.h"
#include "server/protocol/FaultSwitches.h"
#include "server/protocol/ProcedureHandlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Enough hits that most of them are not loaded when the list first shows:
// the sort then has more than 20 to load and shows its progress window.
constexpr int kInboxHits = 160;

zavtest::CTestServer& InboxServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) {
    options.generate = 50;
    options.protocol.pollingIntervalSeconds = 1;
    options.limits.idleTimeoutSeconds = 60;
  });
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    zav::server::AddDemoStation(server.Core(), "demo");
    for (const char* task : {"DEMO-TASK-1", "DEMO-TASK-2"}) server.Server().Monitoring().CloseTask(task);
    zav::server::GrantDemoInbox(server.Core(), "demo");
    return true;
  }();
  (void)seeded;
  return server;
}

// Titles whose order by title is not their order by time, of German words
// whose umlauts and "ß" sort with their plain letters: in the bytes' order,
// or a case-sensitive one, they would stand elsewhere.
std::string InboxTitle(int i) {
  static const char* const kWords[] = {
      "Ärger",  "Abfahrt", "Öl",     "Ofen",   "Übergang", "Ufer",   "Straße", "Stau",  "Mängel", "Mauer",
      "Äpfel",  "Apfel",   "ölig",   "oben",   "über",     "Umbau",  "Maß",    "Masse", "Zug",    "zäh",
      "Ähre",   "Achse",   "Öffnung", "Orgel", "Übung",    "Unfall", "Fuß",    "Fund",  "Bürger", "Burg",
      "Älteste", "Ader",   "Ökonom", "Ort",    "Üppig",    "Uhr",    "Grüße",  "Gruß",  "Tür",    "Turm"};
  constexpr int kCount = static_cast<int>(std::size(kWords));
  const int n = (i * 37) % kInboxHits;
  return std::string("Bahn ") + kWords[n % kCount] + " " + std::to_string(n);
}

// The program's order of two titles (its collation of a title sort).
bool SortsBefore(const std::string& a, const std::string& b) {
  return TextKey(QString::fromStdString(a)) < TextKey(QString::fromStdString(b));
}

// A title as the program's log holds it (Windows-1252, which is Latin-1 for these letters).
std::string AsLogged(const std::string& title) { return QString::fromStdString(title).toLatin1().toStdString(); }

class SortProgressDesktopTest : public programtest::CDesktopFixture {
 protected:
  // The suite's server is made before the first test makes its home, so its
  // store does not go with that home while the server still uses it.
  static void SetUpTestSuite() { InboxServer(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) WriteServerIni(InboxServer().Server().MainPort());
  }
  void TearDown() override {
    InboxServer().Core().Faults().Clear();
    CDesktopFixture::TearDown();
  }
  // The last number the log gave for the pattern's group, -1 before one.
  int Logged(const std::string& pattern) {
    const std::string log = anna.Log();
    std::smatch match;
    int last = -1;
    for (auto it = log.cbegin(); std::regex_search(it, log.cend(), match, std::regex(pattern)); it = match[0].second)
      last = std::stoi(match[1].str());
    return last;
  }
  bool Settled() { return CDesktopFixture::Settled("sort-progress-probe.png"); }
  // The titles the message pane showed after the log's first `from` characters, in their order.
  std::vector<std::string> ShownTitles(std::size_t from) {
    static const std::regex kShown("Message pane shows \"([^\"]*)\"");
    const std::string log = anna.Log();
    std::vector<std::string> titles;
    std::smatch match;
    for (auto it = log.cbegin() + static_cast<std::ptrdiff_t>(std::min(from, log.size()));
         std::regex_search(it, log.cend(), match, kShown); it = match[0].second)
      titles.push_back(match[1].str());
    return titles;
  }
};

TEST_F(SortProgressDesktopTest, AHeaderClickOnAnInboxOfHitsNotLoadedShowsTheSortsProgressWindow) {
  // The inbox fills in a first run (hits arrive in it loaded, one by one);
  // the list of the next run loads only the rows it shows.
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Start tabs open") != std::string::npos; })) << anna.Log();
  std::vector<zav::server::NewsDocument> documents(kInboxHits);
  for (int i = 0; i < kInboxHits; ++i) {
    auto& d = documents[static_cast<std::size_t>(i)];
    d.timestamp = InboxServer().Core().Now() - i;
    d.source = "dpa";
    d.section = "pol";
    d.language = "de";
    d.title = InboxTitle(i);
    d.text = d.title + " – mehr dazu.";
  }
  InboxServer().Server().Store().Insert(documents);
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Inbox tab counts ([0-9]+)") >= kInboxHits; }, std::chrono::seconds(120)))
      << anna.Log();
  zav->Terminate();
  ASSERT_EQ(zav->WaitForExit(), 0);
  // The second run's log alone: what the first wrote says nothing of it.
  std::ofstream(anna.LogPath(), std::ios::trunc).flush();
  const std::size_t firstRun = 0;
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Start tabs open", firstRun) != std::string::npos; })) << anna.Log();
  ASSERT_TRUE(Settled());
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove 998 106 click 1"); // the inbox tab
  ASSERT_TRUE(zav->WaitFor([&] { return anna.Log().find("Search tab 60 shown", firstRun) != std::string::npos; }))
      << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return Logged("Hit list of type 6 shows ([0-9]+) hits") >= kInboxHits; })) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("sort-progress-inbox.png")));
  // The inbox's alarm window the arrivals opened over the list goes first ("Schließen").
  const long withAlarm = programtest::ZavWindows(display);
  display.Xdotool("mousemove 600 517 click 1");
  zav->WaitFor([&] { return programtest::ZavWindows(display) < withAlarm; }, std::chrono::seconds(10));
  ASSERT_TRUE(Settled());
  const long windows = programtest::ZavWindows(display);

  // The server slow to give hits: the load behind the progress window takes a while.
  zav::server::FaultSwitch slow;
  slow.kind = zav::server::FaultKind::Slow;
  slow.procedure = "r_GetTreffer";
  slow.milliseconds = 1500;
  InboxServer().Core().Faults().Set(slow);
  const std::int64_t before = InboxServer().Core().Counters().Calls("r_GetTreffer");
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove 380 148 click 1"); // the "Titel" column's header
  const bool came = zav->WaitFor([&] { return programtest::ZavWindows(display) > windows; });
  ASSERT_TRUE(display.Screenshot(Artefact("sort-progress-click.png")));
  ASSERT_TRUE(came) << "the progress window came\n" << anna.Log().substr(anna.Log().size() > 3000 ? anna.Log().size() - 3000 : 0);
  ASSERT_TRUE(zav->WaitFor([&] { return InboxServer().Core().Counters().Calls("r_GetTreffer") > before; }));
  ASSERT_TRUE(display.Screenshot(Artefact("sort-progress-window.png")));
  InboxServer().Core().Faults().Clear();

  // The load ends, the window goes and the rows stand sorted by title.
  ASSERT_TRUE(zav->WaitFor([&] { return programtest::ZavWindows(display) == windows; }, std::chrono::seconds(120)))
      << "the progress window went";
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("sort-progress-sorted.png")));
  // From the top row down the pane's whole page, the message pane shows the
  // hits in the program's order of their titles: exactly the first titles
  // of the inbox in that order.
  std::vector<std::string> expected;
  for (int i = 0; i < kInboxHits; ++i) expected.push_back(InboxTitle(i));
  std::sort(expected.begin(), expected.end(), SortsBefore);
  display.Xdotool("windowfocus --sync " + window);
  Key("Home");
  ASSERT_TRUE(Settled());
  const std::size_t mark = anna.Log().size();
  constexpr std::size_t kRows = 23; // below the top row, the rest of the 24 rows the inbox's pane shows
  for (std::size_t row = 1; row <= kRows; ++row) {
    Key("Down");
    ASSERT_TRUE(zav->WaitFor([&] { return ShownTitles(mark).size() >= row; })) << "row " << row << " shown\n"
                                                                               << anna.Log().substr(mark);
  }
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("sort-progress-sorted-rows.png")));
  const std::vector<std::string> titles = ShownTitles(mark);
  std::string shown;
  for (const std::string& title : titles) shown += "\n  " + title;
  ASSERT_EQ(titles.size(), kRows) << shown;
  std::vector<std::string> wanted;
  std::transform(expected.begin() + 1, expected.begin() + 1 + kRows, std::back_inserter(wanted), AsLogged);
  EXPECT_EQ(titles, wanted) << "the rows stand sorted by title:" << shown;
}

} // namespace
