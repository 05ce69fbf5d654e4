// A fresh user's cold start of Zav until the login pane is shown (its first
// paint, which the program writes as a timing line to its log), offscreen,
// and the process's resident memory at that moment.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path FreshUser(const fs::path& base, int n) {
  const fs::path root = base / ("user" + std::to_string(n));
  for (const char* dir : {"home/.config/zav", "run", "tmp", "system"}) fs::create_directories(root / dir);
  ::chmod((root / "run").c_str(), 0700);
  fs::copy_file(fs::path(ZAV_BUILD_CONFIG_HOME) / "zav/HKEY_CLASSES_ROOT.reg",
                root / "home/.config/zav/HKEY_CLASSES_ROOT.reg");
  std::ofstream(root / "system/Zav.ini") << "[NETWORK]\nHOST0=127.0.0.1\nPORT=9\n[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nLOGFILE="
                                          << (root / "zav.log").string() << "\n";
  return root;
}

pid_t StartZav(const fs::path& root) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("HOME", (root / "home").c_str(), 1);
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

bool LogHas(const fs::path& log, const char* text) {
  std::ifstream in(log);
  std::stringstream content;
  content << in.rdbuf();
  return content.str().find(text) != std::string::npos;
}

// Resident memory of the process in KiB, 0 when it cannot be read.
double ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  return 0;
}

void BM_ColdStartToLoginPane(benchmark::State& state) {
  char pattern[] = "/tmp/zav-bench-login-XXXXXX";
  const fs::path base = ::mkdtemp(pattern);
  int n = 0;
  double memory = 0;
  for (auto _ : state) {
    const fs::path root = FreshUser(base, n++);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = StartZav(root);
    const auto deadline = start + std::chrono::seconds(20);
    bool shown = false;
    while (!(shown = LogHas(root / "zav.log", "Login pane shown")) && std::chrono::steady_clock::now() < deadline)
      ::usleep(200);
    const auto end = std::chrono::steady_clock::now();
    if (shown) memory += ResidentKiB(pid);
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    if (!shown) {
      state.SkipWithError("the login pane did not show");
      break;
    }
    fs::remove_all(root);
  }
  state.counters["rss_MiB"] = memory / 1024.0 / std::max<int>(1, n);
  fs::remove_all(base);
}
BENCHMARK(BM_ColdStartToLoginPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
