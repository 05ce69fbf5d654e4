// The alarms of the whole program on a virtual X display against a zavserver
// of the test: a template with an alarm and a matching message that arrives
// bring the alarm up as the user's mode says. Bare Xvfb has no notification
// area, so the tray modes show the alarm window (and a desktop notification);
// with a notification area they show the popup, and a burst of 30 alarms in
// one poll one summary; the ticker docks at the bottom edge and reserves it.
// The whole road as a user walks it: a search saved with "Alarm im Zav"
// through the save dialog, the server's feed bringing matching messages, the
// alarm window naming the alarm, the alarm tab counting it, a double click
// showing the hit, and the deactivation dialog stopping the alarm.
// The screens are saved as artefacts.
#include "../../server/ServerTestSupport.h"
#include "DesktopFixture.h"
#include "server/monitoring/StationService.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/store/NewsFeed.h"
#include "server/store/RecordBlob.h"
#include "server/store/TemplateStore.h"
#include "support/SpawnedProcess.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

char16_t* Wide(const char16_t* text) { return const_cast<char16_t*>(text); }

zavtest::CTestServer& AlarmServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) {
    options.generate = 500;
    options.protocol.alarmPollingSeconds = 1;
    options.limits.idleTimeoutSeconds = 60;
  });
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    return true;
  }();
  (void)seeded;
  return server;
}

// A server whose demo user receives its station's folders in the program (the
// inbox tab), the station's profile routing every title with "Bahn" there.
zavtest::CTestServer& InboxServer() {
  static zavtest::CTestServer server(false, [](zav::server::ServerOptions& options) {
    options.generate = 200;
    options.protocol.pollingIntervalSeconds = 1;
    options.protocol.alarmPollingSeconds = 1;
    options.limits.idleTimeoutSeconds = 60;
  });
  static const bool seeded = [] {
    zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
    zav::server::AddDemoStation(server.Core(), "demo");
    // The station's sample tasks stay out of the inbox the test counts.
    for (const char* task : {"DEMO-TASK-1", "DEMO-TASK-2"}) server.Server().Monitoring().CloseTask(task);
    zav::server::GrantDemoInbox(server.Core(), "demo");
    return true;
  }();
  (void)seeded;
  return server;
}

class AlarmDesktopTest : public programtest::CDesktopFixture {
 protected:
  // The server outlives the tests: it keeps its store out of their temporary homes.
  static void SetUpTestSuite() { AlarmServer(); }
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (!HasFatalFailure()) WriteServerIni(AlarmServer().Server().MainPort());
  }
  void TearDown() override {
    if (zav) {
      zav->Terminate();
      EXPECT_EQ(zav->WaitForExit(), 0) << anna.Log();
    }
    if (tray > 0) {
      ::kill(tray, SIGTERM);
      ::waitpid(tray, nullptr, 0);
    }
  }
  // A notification area on the display.
  void StartTray() {
#ifdef ZAV_XTRAY
    zavtest::SpawnRequest request;
    request.argv = {ZAV_XTRAY};
    const std::map<std::string, std::string> environment{{"DISPLAY", display.Name()}};
    request.environment = &environment;
    // The area says "tray" once the display has made it the selection's owner:
    // the program must not look for it before.
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    request.stdoutFd = out[1];
    request.closeInChild = {out[0]};
    tray = zavtest::Spawn(request);
    ::close(out[1]);
    ASSERT_GT(tray, 0);
    std::string said;
    pollfd ready{out[0], POLLIN, 0};
    char chunk[64];
    while (said.find("tray") == std::string::npos && ::poll(&ready, 1, 10000) > 0) {
      const ssize_t got = ::read(out[0], chunk, sizeof chunk);
      if (got <= 0) break;
      said.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    ASSERT_NE(said.find("tray"), std::string::npos) << "the notification area did not start";
#else
    GTEST_SKIP() << "built without xcb";
#endif
  }
  // An agency template of the demo user with an active alarm over the term, saved now.
  void SaveAlarm(const std::string& name, const char16_t* term) { SaveAlarm(AlarmServer(), name, term); }
  static void SaveAlarm(zavtest::CTestServer& server, const std::string& name, const char16_t* term) {
    zav::wire::_CSuchvorlageAgentur body{};
    body.Text1 = Wide(term);
    body.SearchTime.From = {'R', Wide(u"BEGIN"), nullptr}; // a search center that loads it searches
    body.SearchTime.To = {'R', Wide(u"JETZT"), nullptr};
    zav::wire::_CAlarmfilter alarm{};
    alarm.Gueltigkeit.From = {'R', Wide(u"JETZT"), nullptr};
    alarm.Gueltigkeit.To = {'R', Wide(u"ENDEB"), nullptr};
    alarm.Aktiv = 1;
    zav::server::StoredTemplate stored;
    stored.product = 'A';
    stored.name = name;
    stored.owner = "demo";
    stored.body = zav::server::RecordToBlob(body);
    stored.alarm = zav::server::RecordToBlob(alarm);
    stored.alarmActive = true;
    stored.alarmSaved = server.Core().Now();
    stored.alarmSince = server.Server().Store().MaxNumber();
    server.Core().Templates()->Put("demo", stored);
  }
  void Arrive(const std::string& title) {
    std::vector<zav::server::NewsDocument> documents(1);
    documents[0].timestamp = AlarmServer().Core().Now();
    documents[0].source = "DPA";
    documents[0].section = "POL";
    documents[0].language = "de";
    documents[0].title = title;
    documents[0].text = title + ". Die Meldung im Wortlaut.";
    documents[0].preview = "Reykjavik (DPA) - " + title + ".";
    documents[0].preview2 = "Politik, Reykjavik";
    AlarmServer().Server().Store().Insert(documents);
  }
  // A command's output on the display.
  std::string Run(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(("DISPLAY=" + display.Name() + " " + command + " 2>&1").c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      ::pclose(pipe);
    }
    return output;
  }
  bool Logged(const std::string& text) { return anna.Log().find(text) != std::string::npos; }
  bool WaitLogged(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
    return zav->WaitFor([&] { return Logged(text); }, limit);
  }
  bool Settled() { return CDesktopFixture::Settled("alarm-probe.png"); }
  long Count(const std::string& text) {
    const std::string log = anna.Log();
    long count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  pid_t tray = -1;
  int inboxTabX = 998; // the inbox tab, added before the last tab of the start
};

TEST_F(AlarmDesktopTest, WithoutANotificationAreaTheAlarmWindowShowsTheAlarmsAndTheFallbackIsLoggedOnce) {
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  SaveAlarm("Vulkan-Alarm", u"Vulkanausbruch");
  Arrive("Vulkanausbruch auf Island");
  ASSERT_TRUE(WaitLogged("Alarm window shows 1 rows")) << anna.Log();
  EXPECT_TRUE(Logged("Alarm notification: Vulkanausbruch auf Island")) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("alarm-window.png")));
  AlarmServer().Core().RaiseAlarmBurst(30);
  ASSERT_TRUE(WaitLogged("Alarm window shows 31 rows")) << anna.Log();
  const std::string log = anna.Log();
  const std::regex fallback("Kein Infobereich|No notification area");
  EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), fallback), std::sregex_iterator()), 1) << log;
  EXPECT_NE(log.find("Alarm notification: 30 "), std::string::npos) << "one notification for the burst";
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("alarm-window-burst.png")));
}

TEST_F(AlarmDesktopTest, WithANotificationAreaAnAlarmPopsUpAndABurstIsSummarised) {
  StartTray();
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  SaveAlarm("Vulkan-Alarm", u"Vulkanausbruch");
  Arrive("Vulkanausbruch auf Island");
  ASSERT_TRUE(WaitLogged("Alarm popup shown: Vulkanausbruch auf Island")) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("alarm-popup.png")));
  // The popup goes after its time; the burst's summary follows.
  AlarmServer().Core().RaiseAlarmBurst(30);
  ASSERT_TRUE(WaitLogged("Alarm popup shown: 30 ")) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("alarm-popup-summary.png")));
  const std::string log = anna.Log();
  EXPECT_EQ(log.find("Alarm window shows"), std::string::npos) << "no fallback with a tray";
}

TEST_F(AlarmDesktopTest, TheTickerDocksAtTheBottomEdgeAndReservesIt) {
  StoreSetting(u"Alarm\\AlarmModus", 1);
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  SaveAlarm("Gletscher-Alarm", u"Gletscherschmelze");
  Arrive("Gletscherschmelze auf Island & Grönland");
  ASSERT_TRUE(zavtest::ToolsInstalled({"xprop"}));
  ASSERT_TRUE(WaitLogged("Alarm ticker shown, window 0x")) << anna.Log();
  const std::string log = anna.Log();
  std::smatch match;
  ASSERT_TRUE(std::regex_search(log, match, std::regex("Alarm ticker shown, window (0x[0-9a-f]+)")));
  const std::string strut = Run("xprop -id " + match[1].str() + " _NET_WM_STRUT_PARTIAL");
  std::smatch values;
  ASSERT_TRUE(std::regex_search(strut, values, std::regex("= 0, 0, 0, ([0-9]+), 0, 0, 0, 0, 0, 0, 0, 1279")))
      << strut;
  EXPECT_GE(std::stoi(values[1]), 20) << "a line's height at the bottom";
  EXPECT_NE(Run("xprop -id " + match[1].str() + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DOCK"),
            std::string::npos);
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("alarm-ticker.png")));
}

TEST_F(AlarmDesktopTest, TheAlarmTabOpensOnTheAlarmSearch) {
  SaveAlarm("Vulkan-Alarm", u"Vulkanausbruch");
  SaveAlarm("Orkan-Alarm", u"Orkan");
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  // The click goes to the tab strip as the start leaves it, once it is drawn.
  ASSERT_TRUE(WaitLogged("Start tabs open")) << anna.Log();
  ASSERT_TRUE(Settled());
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove 917 106 click 1"); // the alarm tab
  // The first opening in the session as well comes well within the 20 s the
  // poller's message lock would keep a thread that waits for it.
  ASSERT_TRUE(WaitLogged("Search tab 40 shown", std::chrono::seconds(10))) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("alarm-tab.png")));
}

// The inbox tab lists its storage's hits, and those that reach the storage
// while the user works on another tab are there when he comes back.
TEST_F(AlarmDesktopTest, TheInboxTabListsTheHitsOfTheInboxStorageAlsoThoseArrivedWhileAway) {
  WriteServerIni(InboxServer().Server().MainPort());
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_TRUE(WaitLogged("Start tabs open")) << anna.Log();
  const auto arrive = [](std::vector<std::string> titles) {
    std::vector<zav::server::NewsDocument> documents(titles.size());
    for (std::size_t i = 0; i < documents.size(); ++i) {
      documents[i].timestamp = InboxServer().Core().Now();
      documents[i].source = "dpa";
      documents[i].section = "pol";
      documents[i].language = "de";
      documents[i].title = titles[i];
      documents[i].text = documents[i].title + " – mehr dazu.";
    }
    InboxServer().Server().Store().Insert(documents);
  };
  arrive({"Bahn erhöht die Preise", "Bahn baut neue Strecke"});
  // The inbox's count brings its tab; the tab shows the storage's hits under it
  // (the server's inbox keeps those of earlier runs of the test as well).
  const auto logged = [&](const std::string& pattern) {
    const std::string log = anna.Log();
    std::smatch match;
    int last = -1;
    for (auto it = log.cbegin(); std::regex_search(it, log.cend(), match, std::regex(pattern)); it = match[0].second)
      last = std::stoi(match[1].str());
    return last;
  };
  ASSERT_TRUE(zav->WaitFor([&] { return logged("Inbox tab counts ([0-9]+)") >= 2; })) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("inbox-tab-counted.png")));
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove " + std::to_string(inboxTabX) + " 106 click 1");
  ASSERT_TRUE(WaitLogged("Search tab 60 shown")) << anna.Log();
  EXPECT_TRUE(zav->WaitFor([&] { return logged("Hit list of type 6 shows ([0-9]+) hits") >= 2; })) << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("inbox-tab.png")));

  // Away on the agency tab, two more arrive and are counted on the inbox's tab.
  const int before = logged("Inbox tab counts ([0-9]+)");
  const long agencies = Count("Search tab 0 shown");
  display.Xdotool("mousemove 130 106 click 1"); // "Agenturen"
  ASSERT_TRUE(zav->WaitFor([&] { return Count("Search tab 0 shown") > agencies; })) << anna.Log();
  arrive({"Bahn streicht Nachtzüge", "Bahn testet neue Züge"});
  ASSERT_TRUE(zav->WaitFor([&] { return logged("Inbox tab counts ([0-9]+)") >= before + 2; })) << anna.Log();
  const int counted = logged("Inbox tab counts ([0-9]+)");
  const std::string holds = "Hit list of type 6 holds " + std::to_string(counted) + " of " + std::to_string(counted);
  EXPECT_FALSE(Logged(holds)) << "the list was not shown again yet";
  // The status line speaks for the agency tab, which has no search: not the inbox's count.
  const auto status = [&] {
    const std::string log = anna.Log();
    std::smatch match;
    std::string last = "(never)";
    for (auto it = log.cbegin(); std::regex_search(it, log.cend(), match, std::regex("Status line reads ([^\\r\\n]*)"));
         it = match[0].second)
      last = match[1].str();
    return last;
  };
  EXPECT_EQ(status(), "") << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("inbox-tab-away.png")));
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove " + std::to_string(inboxTabX) + " 106 click 1");
  ASSERT_TRUE(WaitLogged(holds)) << anna.Log();
  // Back on the inbox, its tab and status line count every hit, not those it had when first shown.
  EXPECT_EQ(logged("Tab 60 reads Eingang \\[([0-9]+)\\]"), counted) << anna.Log();
  EXPECT_EQ(status(), std::to_string(counted) + " Treffer") << anna.Log();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(display.Screenshot(Artefact("inbox-tab-again.png")));
}

// A server of its own whose feed adds, when the test says, the messages of a
// file: an early one the search finds, three for the alarm, then one more for
// the deactivated alarm and one for a second alarm that stays active.
class AlarmRoadDesktopTest : public AlarmDesktopTest {
 protected:
  void SetUp() override {
    AlarmDesktopTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string feed = (root.Root() / "feed.json").string();
    std::ofstream(feed) << R"([
{"title": "Vulkanausbruch vor Island erwartet", "text": "Die Forscher warnen.", "source": "DPA", "section": "POL"},
{"title": "Vulkanausbruch auf Island am Morgen", "text": "Lava fließt.", "source": "DPA", "section": "POL"},
{"title": "Vulkanausbruch auf Island am Mittag", "text": "Asche steigt.", "source": "DPA", "section": "POL"},
{"title": "Vulkanausbruch auf Island am Abend", "text": "Flüge fallen aus.", "source": "DPA", "section": "POL"},
{"title": "Vulkanausbruch auf Island vorbei", "text": "Der Flughafen öffnet.", "source": "DPA", "section": "POL"},
{"title": "Orkan über den Färöern", "text": "Die Fähren bleiben im Hafen.", "source": "DPA", "section": "POL"}
])";
    server = std::make_unique<zavtest::CTestServer>(false, [&](zav::server::ServerOptions& options) {
      options.generate = 200;
      options.protocol.alarmPollingSeconds = 1;
      options.limits.idleTimeoutSeconds = 60;
      options.feed.from = feed; // added on the test's beat, not the feed's own clock
    });
    zav::server::StoreEmail(server->Core(), "demo", "demo@example.org");
    WriteServerIni(server->Server().MainPort());
  }
  void TearDown() override {
    AlarmDesktopTest::TearDown();
    server.reset();
  }
  // The last number the log gives on lines of the pattern, -1 before one.
  int LastLogged(const std::string& pattern) {
    const std::string log = anna.Log();
    const std::regex line(pattern);
    int last = -1;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
      last = std::stoi((*it)[1].str());
    return last;
  }
  std::optional<zav::server::StoredTemplate> Template(const std::string& name) {
    for (const auto& stored : server->Core().Templates()->List("demo", 0, false))
      if (stored.name == name) return stored;
    return std::nullopt;
  }
  bool Shot(const std::string& name) {
    if (!Settled()) return false;
    return display.Screenshot(Artefact(name));
  }

  std::unique_ptr<zavtest::CTestServer> server;
  // The alarm tab's caption as its tab strip holds it (tab 40: the first alarm tab).
  static constexpr const char* kAlarmTabCaption = "Tab 40 reads Alarme \\[([0-9]+)\\]";
};

TEST_F(AlarmRoadDesktopTest, ASearchSavedWithAnAlarmAnnouncesTheFedMessagesUntilItIsDeactivated) {
  ASSERT_EQ(server->Server().Feed().AddNow(1), 1);
  SaveAlarm(*server, "Orkan-Alarm", u"Orkan"); // a second alarm that stays active
  ASSERT_NO_FATAL_FAILURE(StartSignedIn());
  ASSERT_TRUE(WaitLogged("Start tabs open")) << anna.Log();
  SearchFromCenter("Vulkanausbruch");
  const bool found = zav->WaitFor([&] { return LastLogged("Hit list of type 0 shows ([0-9]+) hits") == 1; });
  if (!found) display.Screenshot(Artefact("road-0-nolist.png"));
  ASSERT_TRUE(found) << anna.Log();

  // Saved through the dialog with its alarm ticked.
  display.Xdotool("windowfocus --sync " + window);
  Key("alt+d");
  Key("v"); // "Suchvorlage speichern..."
  const std::string save = Dialog("Suchvorlage speichern");
  ASSERT_FALSE(save.empty()) << display.State();
  KeyTo(save, "ctrl+a");
  Type("Vulkan-Alarm");
  Key("alt+a"); // "Alarm im Zav"
  ASSERT_TRUE(Shot("road-1-save.png"));
  Key("alt+s"); // "Speichern"
  ASSERT_TRUE(zav->WaitFor([&] { return Template("Vulkan-Alarm").has_value(); })) << display.State();
  EXPECT_TRUE(Template("Vulkan-Alarm")->alarmActive);

  // The feed brings three matching messages: the alarm window (no tray on
  // bare Xvfb) names the alarm over their rows, and the alarm tab counts them.
  ASSERT_EQ(server->Server().Feed().AddNow(3), 3);
  ASSERT_TRUE(WaitLogged("Alarm window shows 3 rows, caption Alarm-Treffer zu: Vulkan-Alarm")) << anna.Log();
  ASSERT_TRUE(zav->WaitFor([&] { return LastLogged(kAlarmTabCaption) == 3; })) << anna.Log();
  ASSERT_TRUE(Shot("road-2-alarm-window.png"));

  // A double click on the first row shows its hit on the alarm tab.
  const std::string alarms = Dialog("Neue Meldung eingetroffen");
  ASSERT_FALSE(alarms.empty()) << display.State();
  display.Xdotool("windowactivate --sync " + alarms);
  display.Xdotool("mousemove --window " + alarms + " 450 113 click --repeat 2 --delay 80 1");
  ASSERT_TRUE(WaitLogged("Message pane shows \"Vulkanausbruch auf Island am Morgen\"")) << anna.Log();
  ASSERT_TRUE(WaitLogged("Search tab 40 shown")) << anna.Log();
  ASSERT_TRUE(Shot("road-3-hit.png"));

  // "Alarme deaktivieren" on the tab's strip: the alarm unticked and saved.
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove 124 162 click 1");
  const std::string off = Dialog("Alarme deaktivieren");
  ASSERT_FALSE(off.empty()) << display.State();
  ASSERT_TRUE(Shot("road-4-deactivate.png"));
  display.Xdotool("mousemove --window " + off + " 20 76 click 1"); // "Vulkan-Alarm", after "Orkan-Alarm"
  ASSERT_TRUE(Shot("road-5-unticked.png"));
  KeyTo(off, "Return");
  ASSERT_TRUE(zav->WaitFor([&] { return !Template("Vulkan-Alarm")->alarmActive; })) << display.State();
  EXPECT_TRUE(Template("Orkan-Alarm")->alarmActive);

  // The next two messages match one alarm each: only the active one is
  // announced, and two polls later still nothing more came.
  const long windows = Count("Alarm window shows");
  ASSERT_EQ(server->Server().Feed().AddNow(2), 2);
  ASSERT_TRUE(WaitLogged("Alarm window shows 1 rows, caption Alarm-Treffer zu: Orkan-Alarm")) << anna.Log();
  const long polls = Count("stop r_PollingAlarm");
  ASSERT_TRUE(zav->WaitFor([&] { return Count("stop r_PollingAlarm") >= polls + 2; })) << anna.Log();
  EXPECT_EQ(LastLogged(kAlarmTabCaption), 4) << anna.Log();
  EXPECT_EQ(Count("Alarm window shows"), windows + 1) << anna.Log();
  ASSERT_TRUE(Shot("road-6-after.png"));
}

} // namespace
