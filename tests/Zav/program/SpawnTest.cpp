// Programs started by the whole-program tests while the test's own server
// threads allocate: no child may hang before it runs its program.
#include "support/SpawnedProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SpawnedProcess, StartsWhileOtherThreadsAllocate) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> allocating;
  for (int t = 0; t < 3; ++t)
    allocating.emplace_back([&] {
      while (!stop) {
        std::vector<std::string> strings;
        for (int i = 0; i < 50; ++i) strings.emplace_back(200 + i, 'x');
      }
    });
  int hung = 0, failed = 0;
  for (int i = 0; i < 500; ++i) {
    zavtest::SpawnRequest request;
    request.argv = {"true"};
    const pid_t pid = zavtest::Spawn(request);
    if (pid <= 0) {
      ++failed;
      continue;
    }
    // "true" ends at once; a child still there after seconds hangs.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (done != pid) {
      ++hung;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++failed;
    }
  }
  stop = true;
  for (std::thread& thread : allocating) thread.join();
  EXPECT_EQ(hung, 0);
  EXPECT_EQ(failed, 0);
}

} // namespace
