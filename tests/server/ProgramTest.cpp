// The zavserver program itself: its first run in a fresh home, what it tells a
// new user, a second server on the same store, and a clean stop on Ctrl-C.
#include "server/store/DemoStories.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

// Handed to the spawned server, so that it sees the same environment as the test process.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One zavserver process started in `folder`, its standard error in `log`.
class CServerProcess {
 public:
  CServerProcess(const std::filesystem::path& folder, const std::string& log, std::vector<std::string> arguments)
      : m_log(log) {
    arguments.insert(arguments.begin(), ZAVSERVER_PATH);
    std::vector<char*> argv;
    // The pointers lead into the strings of `arguments`, so that list may not change between here
    // and the spawn; the null pointer marks its end.
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order. The folder changes first, so relative arguments
    // such as "news.db" are resolved there; the tests build the log path from the home's root, not
    // from that folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(posix_spawn(&m_pid, ZAVSERVER_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CServerProcess() {
    // A process that was not stopped gets the full wait to end by itself, then is killed. The last
    // waitpid collects it, so that no zombie stays behind.
    if (m_pid > 0 && Exit() < 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }

  std::string Log() const { return zavtest::ReadFile(m_log); }
  // Waits until the server is ready (true) or has ended (false).
  bool Ready() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Log().find("zavserver ready") == std::string::npos && Clock::now() < deadline) {
      // Looks without waiting, so a server that gives up during its start ends the loop at once
      // instead of after 60 seconds.
      if (Exit(false) >= 0) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Log().find("zavserver ready") != std::string::npos;
  }
  // The exit code once the process ended (-1: still running after the wait).
  int Exit(bool wait = true) {
    // A process can be collected only once, so its code is kept and later calls answer from it.
    if (m_exit >= 0 || m_pid <= 0) return m_exit;
    const auto deadline = Clock::now() + std::chrono::seconds(wait ? 60 : 0);
    int status = 0;
    pid_t done = 0;
    // waitpid comes before the look at the clock, so even with no time to wait the state is asked
    // for once.
    while ((done = waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // An end by signal becomes 128: not negative, so it counts as ended, and different from the
    // codes 0 and 1 that the tests expect.
    if (done == m_pid) m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return m_exit;
  }
  int Stop() {
    kill(m_pid, SIGINT);
    // 0 shows that the server handled the signal and returned; if SIGINT itself had ended the
    // process, this would be 128.
    return Exit();
  }

 private:
  std::string m_log;
  pid_t m_pid = -1;
  int m_exit = -1;
};

// What a store generated with that many messages holds.
std::string GeneratedStoreCount(std::size_t generated) { return std::to_string(generated + zav::server::DemoStories(0).size()); }

TEST(ProgramTest, FirstRunKeepsItsFilesInTheDataFolderAndCtrlCStopsCleanly) {
  zavtest::TempHome home;
  const auto work = home.Root() / "checkout";
  std::filesystem::create_directories(work);
  const auto data = home.Root() / "home/.local/share/zavserver";
  // The log lies beside the working folder, not in it, since that folder has to be empty at the
  // end. Port 0 leaves the choice of a free port to the system, so no fixed port has to be free.
  CServerProcess server(work, (home.Root() / "server.log").string(),
                        {"--generate", "50", "--port", "0", "--research-port", "0", "--demo-password", "Anfang-123"});
  ASSERT_TRUE(server.Ready()) << server.Log();
  EXPECT_EQ(server.Stop(), 0) << "the server did not stop cleanly on Ctrl-C";

  EXPECT_TRUE(std::filesystem::is_empty(work)) << "nothing lands in the folder the server starts in";
  EXPECT_TRUE(std::filesystem::exists(data / "zavserver.db"));
  const std::string users = zavtest::ReadFile(data / "zavserver-users.txt");
  const std::string text = server.Log();
  EXPECT_NE(text.find("demo user \"demo\""), std::string::npos);
  EXPECT_NE(text.find("--set-password demo"), std::string::npos);
  // The generated messages and the demo stories of the message display.
  EXPECT_NE(text.find("holds " + GeneratedStoreCount(50) + " messages"), std::string::npos) << text;
  EXPECT_EQ(text.find("Anfang-123"), std::string::npos) << "passwords never reach the log";
  EXPECT_EQ(users.find("Anfang-123"), std::string::npos);
  // Without this the check before it would also pass on an empty text.
  EXPECT_FALSE(users.empty());
}

TEST(ProgramTest, ANewUserLearnsTheDemoPasswordAndASecondServerOnTheStoreIsRefused) {
  zavtest::TempHome home;
  const auto work = home.Root();
  const std::vector<std::string> common = {"--port", "0", "--research-port", "0", "--store", "news.db", "--users",
                                           "users.txt"};
  // Both servers and the later restart share these arguments, hence the same store and user file
  // in the working folder.
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.end(), common.begin(), common.end());
    return extra;
  };
  {
    CServerProcess first(work, (work / "first.log").string(), with({"--generate", "20"}));
    ASSERT_TRUE(first.Ready()) << first.Log();
    EXPECT_NE(first.Log().find("demo user \"demo\" and the password \"demo\""), std::string::npos) << first.Log();

    CServerProcess second(work, (work / "second.log").string(), with({}));
    // The first server is still running here; the second has to end by itself with code 1, without
    // a signal.
    EXPECT_EQ(second.Exit(), 1);
    EXPECT_NE(second.Log().find("news.db is in use by another server"), std::string::npos) << second.Log();
    EXPECT_EQ(first.Stop(), 0);
  }
  // The first server has ended and released the store, so this start succeeds. The count in the
  // message is still the one from 20 generated messages: the 30 add nothing to a store that is
  // already filled.
  CServerProcess again(work, (work / "again.log").string(), with({"--generate", "30"}));
  ASSERT_TRUE(again.Ready()) << again.Log();
  const std::string text = again.Log();
  EXPECT_NE(text.find("--generate 30 is ignored: the store news.db already holds " + GeneratedStoreCount(20) + " messages"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("the user \"demo\" still has the password \"demo\""), std::string::npos) << text;
  EXPECT_EQ(again.Stop(), 0);
}

TEST(ProgramTest, TheIdentityProviderMakesItsKeyForItsOwnerAndAKeyOthersMayReadStopsTheStart) {
  zavtest::TempHome home;
  const auto data = home.Root() / "home/.local/share/zavserver";
  const std::vector<std::string> arguments = {"--idp", "--generate", "10", "--port", "0", "--research-port", "0"};
  {
    CServerProcess server(home.Root(), (home.Root() / "idp.log").string(), arguments);
    ASSERT_TRUE(server.Ready()) << server.Log();
    EXPECT_NE(server.Log().find("the identity provider answers under /idp/"), std::string::npos) << server.Log();
    EXPECT_EQ(server.Stop(), 0);
  }
  const auto key = data / "zavserver-idp.key";
  ASSERT_TRUE(std::filesystem::exists(key));
  EXPECT_EQ(std::filesystem::file_size(key), 32u);
  // Compares all permission bits for equality, so any right of the group or of others fails, not
  // only the right to read.
  EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // One added bit, 0600 to 0640, is enough: the second start finds the key of the first and must
  // end with code 1 instead of using it.
  std::filesystem::permissions(key, std::filesystem::perms::group_read, std::filesystem::perm_options::add);
  CServerProcess refused(home.Root(), (home.Root() / "refused.log").string(), arguments);
  EXPECT_EQ(refused.Exit(), 1);
  EXPECT_NE(refused.Log().find("may be read by others"), std::string::npos) << refused.Log();
}

} // namespace
