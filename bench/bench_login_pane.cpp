// A fresh user's cold start of Zav until the login pane is shown (its first
// paint, which the program writes as a timing line to its log), offscreen,
// and the process's resident memory at that moment. Beside it, in turn with
// every start, the smallest Qt Widgets window with two edits and a button
// (bench/peers/MinimalQtWindow.cpp) is started the same way (same user
// folders, same environment, same processors) until its first paint: on a
// loaded machine the start times move, their ratio holds.
//
// Counters: zav_ms and peer_ms are the medians of their starts, ratio is
// zav_ms over peer_ms. With ZAV_BENCH_BESIDE naming another build of Zav (a
// copy before a change), that one is started in the same turns too:
// beside_ms and beside_ratio are its figures.
//
// Under a real X server: ZAV_BENCH_DISPLAY names its display (an Xvfb the
// caller started) for both programs, and ZAV_BENCH_PEER_SIZE (WIDTHxHEIGHT)
// gives the peer the program's own window size. There each start waits
// until the server has torn down the window of the program killed before
// it, so that no start pays for another program's end.
#include "FreshZavUser.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchzav::FreshUser;
using benchzav::StartProgram;
using benchzav::StartZav;

bool FileHas(const fs::path& file, const char* text) {
  std::ifstream in(file);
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

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Start {
  double seconds = 0;
  double residentKiB = 0;
  bool shown = false;
};

// Starts the process and waits until its first paint's line is in the file.
template <typename Launch>
Start TimeToFirstPaint(const fs::path& signalFile, Launch launch) {
  Start start;
  const auto begin = Clock::now();
  const pid_t pid = launch();
  const auto deadline = begin + std::chrono::seconds(20);
  while (!(start.shown = FileHas(signalFile, "Login pane shown")) && Clock::now() < deadline) ::usleep(200);
  start.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  if (start.shown) start.residentKiB = ResidentKiB(pid);
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  // A program killed at its first paint leaves its window and image for the
  // X server to tear down after it has gone; the next start would wait for
  // that work of the server's. Each start begins on a settled server.
  if (const char* display = std::getenv("ZAV_BENCH_DISPLAY"); display && *display)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return start;
}

void BM_ColdStartToLoginPane(benchmark::State& state) {
  char pattern[] = "/tmp/zav-bench-login-XXXXXX";
  const fs::path base = ::mkdtemp(pattern);
  int n = 0;
  double memory = 0;
  std::vector<double> zav, peer, beside;
  const char* besideProgram = std::getenv("ZAV_BENCH_BESIDE");
  const char* peerSize = std::getenv("ZAV_BENCH_PEER_SIZE");
  for (auto _ : state) {
    // The peer first, then the program, each as a user who never ran either.
    const fs::path peerRoot = FreshUser(base, n++);
    const fs::path peerSignal = peerRoot / "shown.txt";
    const Start plain = TimeToFirstPaint(peerSignal, [&] {
      std::vector<std::string> arguments{peerSignal.string()};
      if (peerSize && *peerSize) arguments.emplace_back(peerSize);
      return StartProgram(peerRoot, MINIMAL_WINDOW_EXECUTABLE, arguments);
    });
    fs::remove_all(peerRoot);
    // The timing line of the first paint goes to the user's log.
    const fs::path log = base / ("user" + std::to_string(n)) / "zav.log";
    const fs::path root = FreshUser(base, n++, "[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nLOGFILE=" + log.string() + "\n");
    const Start program = TimeToFirstPaint(root / "zav.log", [&] { return StartZav(root); });
    state.SetIterationTime(program.seconds);
    if (!plain.shown || !program.shown) {
      state.SkipWithError(plain.shown ? "the login pane did not show" : "the minimal window did not show");
      break;
    }
    memory += program.residentKiB;
    zav.push_back(program.seconds * 1e3);
    peer.push_back(plain.seconds * 1e3);
    fs::remove_all(root);
    if (besideProgram && *besideProgram) {
      const fs::path otherLog = base / ("user" + std::to_string(n)) / "zav.log";
      const fs::path other = FreshUser(base, n++, "[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nLOGFILE=" + otherLog.string() + "\n");
      const Start start = TimeToFirstPaint(other / "zav.log", [&] { return StartProgram(other, besideProgram); });
      if (start.shown) beside.push_back(start.seconds * 1e3);
      fs::remove_all(other);
    }
  }
  state.counters["rss_MiB"] = memory / 1024.0 / std::max<double>(1, static_cast<double>(zav.size()));
  state.counters["zav_ms"] = Median(zav);
  state.counters["peer_ms"] = Median(peer);
  state.counters["ratio"] = Median(peer) > 0 ? Median(zav) / Median(peer) : 0;
  if (!beside.empty()) {
    state.counters["beside_ms"] = Median(beside);
    state.counters["beside_ratio"] = Median(peer) > 0 ? Median(beside) / Median(peer) : 0;
  }
  fs::remove_all(base);
}
BENCHMARK(BM_ColdStartToLoginPane)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
