// Start-up of the program for a fresh user: from the process start until its
// event loop runs, offscreen. The running loop is seen from outside as the
// first answer on the instance socket, which the program serves only from its
// event loop. (The middleware is activated after the login pane's first
// paint, in the loop; bench_login_pane times the start to that paint.)
#include "FreshZavUser.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using benchzav::FreshUser;
using benchzav::StartZav;

// One user-name question on the instance socket; true once it is answered.
bool Answers(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  bool answered = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const unsigned char request[12] = {'Z', 'A', 'V', 'I', 1, 0, 0, 0, 0, 0, 0, 0};
    char reply[64];
    answered = ::write(fd, request, sizeof request) == sizeof request && ::read(fd, reply, sizeof reply) >= 12;
  }
  ::close(fd);
  return answered;
}

void BM_StartToEventLoop(benchmark::State& state) {
  char pattern[] = "/tmp/zav-bench-startup-XXXXXX";
  const fs::path base = ::mkdtemp(pattern);
  int n = 0;
  for (auto _ : state) {
    const fs::path root = FreshUser(base, n++);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = StartZav(root);
    const std::string socketPath = (root / "run/zav/instance-").string() + std::to_string(pid);
    const auto deadline = start + std::chrono::seconds(20);
    bool running = false;
    while (!(running = Answers(socketPath)) && std::chrono::steady_clock::now() < deadline) ::usleep(200);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!running) {
      state.SkipWithError("Zav did not come up");
      break;
    }
    fs::remove_all(root);
  }
  fs::remove_all(base);
}
BENCHMARK(BM_StartToEventLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
