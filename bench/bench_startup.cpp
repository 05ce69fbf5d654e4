// Start-up of the program for a fresh user: from the process start until its
// event loop runs with the middleware's connection created and advised,
// offscreen. The running loop is seen from outside as the first answer on
// the instance socket, which the program serves only from its event loop,
// after the connection has been made.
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

// A user who never ran the program: empty folders, the middleware
// registered, an installation INI.
fs::path FreshUser(const fs::path& base, int n) {
  const fs::path root = base / ("user" + std::to_string(n));
  for (const char* dir : {"home/.config/zav", "run", "tmp", "system"}) fs::create_directories(root / dir);
  ::chmod((root / "run").c_str(), 0700);
  fs::copy_file(fs::path(ZAV_BUILD_CONFIG_HOME) / "zav/HKEY_CLASSES_ROOT.reg",
                root / "home/.config/zav/HKEY_CLASSES_ROOT.reg");
  std::ofstream(root / "system/Zav.ini") << "[NETWORK]\nHOST0=127.0.0.1\nPORT=9\n";
  return root;
}

pid_t StartZav(const fs::path& root) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string home = (root / "home").string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "home/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "home/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "home/.cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root / "home/.local/state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    ::setenv("ZAV_SYSTEM_CONFIG_DIR", (root / "system").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "run/no-bus").string()).c_str(), 1);
    ::execl(ZAV_EXECUTABLE, ZAV_EXECUTABLE, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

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
