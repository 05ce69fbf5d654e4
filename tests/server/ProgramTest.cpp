// The zavserver program itself: its first run and a clean stop on Ctrl-C.
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

TEST(ProgramTest, FirstRunCreatesTheDemoUserAndCtrlCStopsCleanly) {
  zavtest::TempHome home;
  const std::string log = (home.Root() / "server.log").string();
  const std::string users = (home.Root() / "users.txt").string();
  std::vector<std::string> arguments = {ZAVSERVER_PATH, "--generate", "50", "--port", "0", "--research-port", "0",
                                        "--store", (home.Root() / "news.db").string(), "--users", users,
                                        "--demo-password", "Anfang-123"};
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, ZAVSERVER_PATH, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (zavtest::ReadFile(log).find("ready") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(zavtest::ReadFile(log).find("ready"), std::string::npos) << zavtest::ReadFile(log);

  ASSERT_EQ(kill(pid, SIGINT), 0);
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_EQ(done, pid) << "the server did not stop on Ctrl-C";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string text = zavtest::ReadFile(log);
  EXPECT_NE(text.find("demo user \"demo\""), std::string::npos);
  EXPECT_NE(text.find("--set-password demo"), std::string::npos);
  EXPECT_EQ(text.find("Anfang-123"), std::string::npos) << "passwords never reach the log";
  EXPECT_EQ(zavtest::ReadFile(users).find("Anfang-123"), std::string::npos);
}

} // namespace
