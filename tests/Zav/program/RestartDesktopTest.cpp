// A restart of the server while the user is signed in, on a virtual X
// display: zavserver runs as a process of its own and is stopped and started
// again on the same store while two search tabs show their hits and the alarm
// tab and a storage tab are open. The user sees one box at a time, answers the
// question whether to restore the previous state with "Ja", and finds every
// tab with its searches and hits again from the new session (the one shown at
// once, the others when they are shown), still signed in; no box left over
// signs the user out later. And a restart of the program that was
// killed while signed in: the server still holds its session, and the sign-in
// asks once, "Ja" or "Nein", whether to end it. The screens are saved as
// artefacts.
#include "DesktopFixture.h"
#include "server/store/UserDataStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>

extern char** environ;

namespace {

using programtest::ZavWindows;

// The tabs of the strip as the sign-in leaves it, by where a click shows them.
// The storage tab the sign-in opens stands beside the alarm tab.
constexpr int kNewsTabX = 130, kAllSourcesTabX = 303, kAlarmTabX = 817, kStorageTabX = 975;

// One zavserver process on a store and user file of the test, its log in a
// file; the ports it chose at its first start are kept for the next.
class CServerProcess {
 public:
  explicit CServerProcess(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  ~CServerProcess() { Stop(); }
  CServerProcess(const CServerProcess&) = delete;
  CServerProcess& operator=(const CServerProcess&) = delete;

  // Starts the server (the ports of the first start again after a stop) and
  // waits until it serves; false when it ended or did not get ready.
  bool Start() {
    const std::string log = (m_folder / ("zavserver-" + std::to_string(++m_starts) + ".log")).string();
    std::vector<std::string> arguments = {ZAVSERVER_PATH,
                                          "--store", (m_folder / "news.db").string(),
                                          "--users", (m_folder / "users.txt").string(),
                                          "--generate", "3000",
                                          "--demo-password", "geheim",
                                          "--polling-interval", "2",
                                          "--port", std::to_string(m_mainPort),
                                          "--research-port", std::to_string(m_researchPort)};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = posix_spawn(&m_pid, ZAVSERVER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    m_log = log;
    const bool ready = programtest::WaitFor(
        [&] { return Log().find("zavserver ready") != std::string::npos || !Running(); }, std::chrono::seconds(120));
    if (!ready || !Running()) return false;
    static const std::regex kPorts("Login and Globals on port ([0-9]+), Reche on port ([0-9]+)");
    std::smatch match;
    const std::string text = Log();
    if (!std::regex_search(text, match, kPorts)) return false;
    m_mainPort = std::stoi(match[1]);
    m_researchPort = std::stoi(match[2]);
    return true;
  }
  // Stops the server as Ctrl-C does and waits for its end; its exit code.
  int Stop() {
    if (m_pid <= 0) return -1;
    ::kill(m_pid, SIGINT);
    int status = 0;
    const bool ended = programtest::WaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; },
                                            std::chrono::seconds(60));
    if (!ended) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int MainPort() const { return m_mainPort; }
  std::string Log() const { return m_log.empty() ? std::string() : zavtest::ReadFile(m_log); }

 private:
  bool Running() { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

  std::filesystem::path m_folder;
  std::string m_log;
  pid_t m_pid = -1;
  int m_starts = 0;
  int m_mainPort = 0;
  int m_researchPort = 0;
};

class RestartDesktopTest : public programtest::CDesktopFixture {
 protected:
  void SetUp() override {
    CDesktopFixture::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(serverFolder);
    ASSERT_TRUE(server.Start()) << server.Log();
    // A storage folder of the demo user's with three messages, put into the
    // store while the server is stopped.
    ASSERT_EQ(server.Stop(), 0) << server.Log();
    {
      zav::server::CUserDataStore data((serverFolder / "news.db").string());
      ASSERT_TRUE(data.CreateFolder("demo", "Mappe Hafen"));
      const auto folder = data.Folder("demo", "Mappe Hafen");
      ASSERT_TRUE(folder);
      ASSERT_EQ(data.AddHits(folder->id, {101, 102, 103}), 3u);
    }
    ASSERT_TRUE(server.Start()) << server.Log();
    WriteServerIni(server.MainPort());
  }

  // Zav signed in from the command line. The server made its user file at
  // its first start, with the demo user's address (demo@example.com), so the
  // sign-in asks for none.
  void SignIn() {
    zav = std::make_unique<programtest::ZavProcess>(
        anna, std::vector<std::string>{"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")},
        std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
    ASSERT_TRUE(zav->WaitFor([&] { return LogHas("Search center 0 bound:"); }, std::chrono::seconds(120))) << anna.Log();
    EXPECT_EQ(display.Xdotool("search --onlyvisible --name 'E-Mail-Adresse'"), "") << "no question for the address";
    window = display.Xdotool("search --onlyvisible --name Zavdesk");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << display.State();
    display.Xdotool("windowfocus --sync " + window);
  }

  // The sign-in opens the storage tab of that folder beside the start tabs.
  void OpenStorageTabAtStart(const std::string& name) {
    zavtest::TempHome settings;
    settings.Set("XDG_CONFIG_HOME", anna.Path("home/.config"));
    CRegistry registry(u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60");
    registry.SetUser(u"demo");
    registry.WriteDWORD(u"Prefs\\STARTPRODUCT\\RechercheAblage\\DisplayProduct", 1);
    registry.WriteDWORD(u"Prefs\\STARTPRODUCT\\RechercheAblage\\LastOpenedSearches", 1);
    registry.WriteString(u"Prefs\\STARTPRODUCT\\RechercheAblage\\LastOpenedSearchesList", CString::FromUtf8(name));
  }
  // How often a tab of the type was shown, or renewed after a repair.
  std::size_t TabLines(int type, const std::string& what) {
    // The key is type and number: a news tab's is the number alone.
    const std::regex kLine("Search tab " + (type == 0 ? std::string() : std::to_string(type)) + "[0-9] " + what);
    const std::string log = anna.Log();
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(log.begin(), log.end(), kLine), std::sregex_iterator()));
  }
  // A click on the tab strip that shows a tab of the type.
  void ShowTab(int x, int type) {
    const std::size_t before = TabLines(type, "shown");
    display.Xdotool("windowfocus --sync " + window);
    display.Xdotool("mousemove " + std::to_string(x) + " 106 click 1");
    ASSERT_TRUE(WatchUntil([&] { return TabLines(type, "shown") > before; }, std::chrono::seconds(60))) << anna.Log();
  }
  bool LogHas(const std::string& text) { return anna.Log().find(text) != std::string::npos; }
  std::size_t Occurrences(const std::string& text) {
    const std::string log = anna.Log();
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
  // The hit counts the lists of a tab type reported, in order.
  std::vector<long> HitCounts(int type) {
    const std::regex kLine("Hit list of type " + std::to_string(type) + " shows (-?[0-9]+) hits");
    std::vector<long> counts;
    const std::string log = anna.Log();
    for (std::sregex_iterator it(log.begin(), log.end(), kLine), end; it != end; ++it) counts.push_back(std::stol((*it)[1]));
    return counts;
  }
  // Waits for a condition while the user watches: every look counts the
  // program's windows, and the most seen at once is kept.
  template <class Condition>
  bool WatchUntil(Condition&& condition, std::chrono::seconds limit = std::chrono::seconds(90)) {
    return zav->WaitFor(
        [&] {
          mostWindows = std::max(mostWindows, ZavWindows(display));
          return condition();
        },
        limit);
  }
  // The box the program shows over its main window (a box has the program's bare name).
  std::string Box() {
    const std::string ids = display.Xdotool("search --onlyvisible --name '^Uvo-Zavdesk$'");
    return ids.substr(0, ids.find('\n'));
  }

  std::filesystem::path serverFolder = root.Root() / "server";
  CServerProcess server{serverFolder};
  long mostWindows = 0;
};

TEST_F(RestartDesktopTest, AfterARestartOfTheServerTheSearchTabsComeBackWithTheirHitsAndTheUserStaysSignedIn) {
  OpenStorageTabAtStart("Mappe Hafen");
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_TRUE(Settled("restart-start.png"));
  // The storage tab lists the folder's messages once it is shown.
  ASSERT_NO_FATAL_FAILURE(ShowTab(kStorageTabX, 5));
  ASSERT_TRUE(WatchUntil([&] { return !HitCounts(5).empty(); })) << anna.Log();
  EXPECT_EQ(HitCounts(5).back(), 3) << "the folder's three messages";
  ASSERT_TRUE(Settled("restart-storage.png"));
  // The alarm tab lists the session's alarm search (the demo user's templates have alarms).
  ASSERT_NO_FATAL_FAILURE(ShowTab(kAlarmTabX, 4));
  ASSERT_TRUE(WatchUntil([&] { return !HitCounts(4).empty(); })) << anna.Log();
  ASSERT_NO_FATAL_FAILURE(ShowTab(kNewsTabX, 0));
  // A search in the news tab, then one in the all-sources tab, which stays shown.
  SearchFromCenter("Hamburg");
  ASSERT_TRUE(zav->WaitFor([&] { return !HitCounts(0).empty(); }, std::chrono::seconds(120))) << anna.Log();
  const long newsHits = HitCounts(0).back();
  ASSERT_GT(newsHits, 0) << anna.Log();
  display.Xdotool("windowfocus --sync " + window);
  display.Xdotool("mousemove " + std::to_string(kAllSourcesTabX) + " 106 click 1"); // "Alle Quellen"
  ASSERT_TRUE(zav->WaitFor([&] { return LogHas("Search center 1 bound:"); }, std::chrono::seconds(60))) << anna.Log();
  SearchFromCenter("Hamburg");
  ASSERT_TRUE(zav->WaitFor([&] { return !HitCounts(1).empty(); }, std::chrono::seconds(120))) << anna.Log();
  const long allHits = HitCounts(1).back();
  ASSERT_GT(allHits, 0) << anna.Log();
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled("restart-before.png"));

  // The server goes and comes back on the same store; the session it held is gone.
  ASSERT_EQ(server.Stop(), 0) << server.Log();
  ASSERT_TRUE(server.Start()) << server.Log();

  // The next poll meets the lost session: one question, nothing beside it.
  ASSERT_TRUE(WatchUntil([&] { return !Box().empty(); })) << anna.Log();
  ASSERT_TRUE(Settled("restart-question.png"));
  ASSERT_EQ(ZavWindows(display), 2) << "one box over the main window\n" << anna.Log();
  EXPECT_TRUE(LogHas("the user is asked to restore it")) << anna.Log();
  EXPECT_FALSE(LogHas("ErrorCallback")) << "the lost session is told by the question alone\n" << anna.Log();
  programtest::KeyTo(display, Box(), "Return"); // "Ja", the default button

  // The shown tab's search runs again on the new session, then "Der vorherige
  // Zustand wurde erfolgreich wiederhergestellt."
  ASSERT_TRUE(WatchUntil([&] { return LogHas("Repair: the session is restored") && !Box().empty(); })) << anna.Log();
  EXPECT_TRUE(LogHas("Search center 1: the search of the lost session ran again: found")) << anna.Log();
  ASSERT_TRUE(Settled("restart-restored-box.png"));
  programtest::KeyTo(display, Box(), "Return");
  ASSERT_TRUE(WatchUntil([&] { return HitCounts(1).size() >= 2 && Box().empty(); })) << anna.Log();
  EXPECT_EQ(HitCounts(1).back(), allHits);
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled("restart-restored-all-sources.png"));

  // The news tab's search runs again when the user shows the tab.
  EXPECT_FALSE(LogHas("Search center 0: the search of the lost session ran again"));
  display.Xdotool("mousemove " + std::to_string(kNewsTabX) + " 106 click 1"); // "Hamburg"
  ASSERT_TRUE(WatchUntil([&] { return LogHas("Search center 0: the search of the lost session ran again: found"); }))
      << anna.Log();
  ASSERT_TRUE(WatchUntil([&] { return HitCounts(0).size() >= 2 && Box().empty(); })) << anna.Log();
  EXPECT_EQ(HitCounts(0).back(), newsHits);
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled("restart-restored-news.png"));
  const std::string title = display.Xdotool("getwindowname " + window);
  EXPECT_NE(title.find("Hamburg"), std::string::npos) << title;

  // The alarm tab lists the new session's alarm search once it is shown, and
  // the storage tab its folder again, opened in the new session.
  const std::size_t alarmLists = HitCounts(4).size(), storageLists = HitCounts(5).size();
  ASSERT_NO_FATAL_FAILURE(ShowTab(kAlarmTabX, 4));
  // The renewal is logged once its list has the search.
  ASSERT_TRUE(WatchUntil([&] { return TabLines(4, "renewed after the repair") > 0; }, std::chrono::seconds(30)))
      << "the alarm tab kept the lost session's search\n" << anna.Log();
  EXPECT_GT(HitCounts(4).size(), alarmLists);
  ASSERT_TRUE(Settled("restart-restored-alarms.png"));
  ASSERT_NO_FATAL_FAILURE(ShowTab(kStorageTabX, 5));
  ASSERT_TRUE(WatchUntil([&] { return TabLines(5, "renewed after the repair") > 0 && HitCounts(5).size() > storageLists; },
                         std::chrono::seconds(30)))
      << "the storage tab kept the lost session's folder\n" << anna.Log();
  EXPECT_EQ(HitCounts(5).back(), 3);
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled("restart-restored-storage.png"));

  // Polls of the new session come and go; no box is left, none signs the user out.
  const std::size_t polls = Occurrences("stop r_PollingEvent");
  ASSERT_TRUE(WatchUntil([&] { return Occurrences("stop r_PollingEvent") >= polls + 3; })) << anna.Log();
  EXPECT_EQ(ZavWindows(display), 1);
  EXPECT_FALSE(LogHas("Logout")) << anna.Log();
  EXPECT_FALSE(LogHas("ErrorCallback")) << anna.Log();
  EXPECT_EQ(mostWindows, 2) << "one box at a time over the main window";
}

TEST_F(RestartDesktopTest, AProgramKilledWhileSignedInAsksOnceOnItsNextSignInWhetherToEndTheSessionLeft) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  // Ended without a sign-out: the server keeps the session.
  zav->Terminate(SIGKILL);
  ASSERT_TRUE(zav->WaitForExit());
  const std::size_t errorsBefore = Occurrences("ErrorCallback level");
  const std::size_t boundBefore = Occurrences("Search center 0 bound:");
  zav = std::make_unique<programtest::ZavProcess>(
      anna, std::vector<std::string>{"--user=demo", "--pass=@" + anna.SecretFile("pw", "geheim")},
      std::map<std::string, std::string>{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
  // Every box shown from here on, by its window.
  std::set<std::string> boxes;
  const auto watch = [&](auto&& condition, std::chrono::seconds limit) {
    return WatchUntil(
        [&] {
          std::istringstream ids(display.Xdotool("search --onlyvisible --name '^Uvo-Zavdesk$'"));
          for (std::string id; std::getline(ids, id);)
            if (!id.empty()) boxes.insert(id);
          return condition();
        },
        limit);
  };

  // "Sie sind bereits an einer anderen Stelle angemeldet. Soll die andere
  // Sitzung beendet werden?", asked with "Ja" and "Nein".
  ASSERT_TRUE(watch([&] { return !boxes.empty(); }, std::chrono::seconds(120))) << anna.Log();
  ASSERT_TRUE(Settled("signin-again-question.png"));
  EXPECT_EQ(Occurrences("ErrorCallback level 2: Sie sind bereits an einer anderen Stelle angemeldet."), 1u)
      << anna.Log();
  EXPECT_EQ(Occurrences("ErrorCallback level"), errorsBefore + 1) << "nothing told before the question\n"
                                                                    << anna.Log();
  programtest::KeyTo(display, Box(), "Return"); // "Ja", the default button

  // The other session ends and this sign-in goes through, asking nothing more.
  ASSERT_TRUE(watch([&] { return Occurrences("Search center 0 bound:") > boundBefore || boxes.size() > 1; },
                    std::chrono::seconds(120)))
      << anna.Log();
  ASSERT_EQ(boxes.size(), 1u) << "the question, once\n" << anna.Log();
  EXPECT_TRUE(watch([&] { return server.Log().find("earlier session of \"demo\" ended") != std::string::npos; },
                    std::chrono::seconds(30)))
      << server.Log();
  ASSERT_TRUE(watch([&] { return Box().empty(); }, std::chrono::seconds(30)));
  EXPECT_EQ(boxes.size(), 1u) << "the question, once";
  EXPECT_EQ(Occurrences("ErrorCallback level"), errorsBefore + 1) << anna.Log();
  window = display.Xdotool("search --onlyvisible --name Zavdesk");
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty()) << display.State();
  display.Xdotool("windowfocus --sync " + window);
  ASSERT_TRUE(Settled("signin-again-signed-in.png"));
}

} // namespace
