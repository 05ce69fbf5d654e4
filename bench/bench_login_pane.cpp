// A fresh user's cold start of Zav until the login pane is shown (its first
// paint, which the program writes as a timing line to its log), offscreen,
// and the process's resident memory at that moment.
#include "FreshZavUser.h"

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

using benchzav::FreshUser;
using benchzav::StartZav;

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
    // The timing line of the first paint goes to the user's log.
    const fs::path log = base / ("user" + std::to_string(n)) / "zav.log";
    const fs::path root = FreshUser(base, n++, "[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nLOGFILE=" + log.string() + "\n");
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
