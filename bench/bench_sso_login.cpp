// Single sign-on against the password login of the same user, the whole
// program on a virtual X display against an in-process zavserver with its
// identity provider. Each round starts Zav twice as a user who never ran it:
//  - with single sign-on: the provider's form is filled (its cookie does not
//    outlive the program, so every round signs in on the form), and the time
//    runs from the caught redirect ("Received URL:") to the first step of
//    command 33114 after the sign-in ("CZavTaskbarOverlay::SetCount" after
//    "CZavApp::Login");
//  - with the login pane: name and password typed, the time from the start
//    of the same sign-in ("CZavApp::Login") to the same step.
// Both times come from the program's own log lines (milliseconds), so the
// starts and the typing are outside them. Counters: sso_ms and password_ms
// are the medians of their rounds, ratio is sso_ms over password_ms.
//
// ZAV_BENCH_KEEP_LOGS names a folder that keeps every round's log (where
// the time goes). Needs Xvfb and xdotool; ZAV_BENCH_DISPLAY names a display the caller
// started (1280x800, where the provider's form lies where this types),
// else the benchmark starts one of its own.
#include "DemoServer.h"
#include "FreshZavUser.h"

#include "server/ZavServer.h"
#include "server/protocol/ProcedureHandlers.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kRedirectCaught[] = "Received URL: https://localhost";
constexpr char kLoginStarts[] = "LOGIN: CZavApp::Login demo";
constexpr char kSignedIn[] = "CZavTaskbarOverlay::SetCount";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string Run(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

// The milliseconds of the day of the first log line holding text at or after
// from ("Sat Jan 02 10:03:22.794: …"), and where that line ends.
std::optional<std::pair<double, std::size_t>> LineTime(const std::string& log, const char* text, std::size_t from = 0) {
  const std::size_t at = log.find(text, from);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t begin = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
  static const std::regex time("(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d\\d\\d): ");
  std::smatch found;
  const std::string line = log.substr(begin, at - begin);
  if (!std::regex_search(line, found, time)) return std::nullopt;
  const double ms = ((std::stod(found[1]) * 60 + std::stod(found[2])) * 60 + std::stod(found[3])) * 1000 + std::stod(found[4]);
  return std::make_pair(ms, at);
}

// Waits until the file holds text; false after the limit or once the process ended.
bool WaitForText(const fs::path& file, const char* text, pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    if (ReadFile(file).find(text) != std::string::npos) return true;
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The milliseconds from the first line holding start to the sign-in's end:
// the first kSignedIn after the sign-in that follows start (the sign-in
// itself writes that line once before its own), once both are in the log;
// nothing after the limit or once the process ended.
std::optional<double> WaitForSpan(const fs::path& log, const char* start, pid_t pid,
                                  std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    const std::string text = ReadFile(log);
    if (const auto from = LineTime(text, start))
      if (const auto login = LineTime(text, kLoginStarts, from->second))
        if (const auto to = LineTime(text, kSignedIn, login->second)) return to->first - from->first;
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The log's last lines, to say why a round failed.
std::string LogEnd(const fs::path& log) {
  const std::string text = ReadFile(log);
  return text.substr(text.size() > 1500 ? text.size() - 1500 : 0);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Xvfb on a free display number, unless the caller named one.
class CVirtualDisplay {
 public:
  CVirtualDisplay() {
    if (const char* given = std::getenv("ZAV_BENCH_DISPLAY"); given && *given) {
      m_name = given;
      return;
    }
    for (int number = 400 + static_cast<int>(::getpid() % 100); number < 520 && m_pid <= 0; ++number) {
      const std::string name = ":" + std::to_string(number);
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
      m_pid = ::fork();
      if (m_pid == 0) {
        // Its output goes nowhere: it must not hold the benchmark's pipes open.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x800x24", "-noreset", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
      }
      const auto deadline = Clock::now() + std::chrono::seconds(10);
      while (Clock::now() < deadline && Run("DISPLAY=" + name + " xdotool getdisplaygeometry 2>/dev/null").empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (Run("DISPLAY=" + name + " xdotool getdisplaygeometry 2>/dev/null").empty()) {
        End(m_pid);
        m_pid = -1;
        continue;
      }
      m_name = name;
    }
    if (!m_name.empty()) ::setenv("ZAV_BENCH_DISPLAY", m_name.c_str(), 1);
  }
  ~CVirtualDisplay() { End(m_pid); }
  CVirtualDisplay(const CVirtualDisplay&) = delete;
  CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;

  bool Ready() const { return !m_name.empty(); }
  std::string Xdotool(const std::string& arguments) const {
    return Run("DISPLAY=" + m_name + " xdotool " + arguments + " 2>/dev/null");
  }

 private:
  std::string m_name;
  pid_t m_pid = -1;
};

std::string ServerIni(std::uint16_t port, const fs::path& log, const std::string& more) {
  const std::string p = std::to_string(port);
  return "[NETWORK]\nHOST0=127.0.0.1\nPORT=" + p + "\nPORTSSL=" + p +
         "\nLSSSL=0\nOV_RETRYCOUNT=0\nOV_TMORESPOND=60\n[INSTALL]\nAPPKEY=0123456789ABCDEF0123456789ABCDEF012\n"
         "[DEBUG]\nWRITELOG=1\nTIMESTAMP=1\nEXTRALOGGING=1\nLOGINLOG=1\nLOGFILE=" +
         log.string() + "\n" + more;
}

struct Round {
  std::optional<double> ms;
  std::string error;
};

// The window of the program once it is shown, in focus; empty after the limit.
std::string FocusedWindow(const CVirtualDisplay& display) {
  std::string window;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (window.empty() && Clock::now() < deadline) {
    window = display.Xdotool("search --onlyvisible --name Zavdesk");
    window = window.substr(0, window.find('\n'));
  }
  if (!window.empty()) display.Xdotool("windowfocus --sync " + window);
  return window;
}

// Zav with single sign-on: the provider's form (with its hint line) filled
// where the desktop test finds it, the time from the caught redirect to the sign-in's end.
Round SingleSignOn(const CVirtualDisplay& display, const fs::path& root, std::uint16_t port) {
  const fs::path log = root / "zav.log";
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  std::ofstream(root / "system/Zav.ini", std::ios::trunc)
      << ServerIni(port, log, "[SSO]\nSSOAUTHURL=" + base + "/idp/auth\nSSOTOKENURL=" + base + "/idp/token\nSSOLOGOUTURL=" + base +
                       "/idp/logout\nSSOIDPHINT=firma-ad\n");
  const pid_t pid = benchzav::StartZav(root);
  Round round;
  if (!WaitForText(log, "WebView2::WebViewDocumentComplete(http", pid)) {
    round.error = "the provider's page did not load";
  } else {
    const std::string window = FocusedWindow(display);
    // The engine draws the form a moment after the page loaded; outside the time taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    display.Xdotool("mousemove --window " + window + " 240 426 click 1");
    display.Xdotool("type --delay 20 demo");
    display.Xdotool("mousemove --window " + window + " 200 455 click 1");
    display.Xdotool("type --delay 20 geheim");
    display.Xdotool("key Return");
    round.ms = WaitForSpan(log, kRedirectCaught, pid);
    if (!round.ms) round.error = "single sign-on did not end signed in";
  }
  End(pid);
  if (!round.ms) round.error += "; the log ends: " + LogEnd(log);
  return round;
}

// Zav with the login pane: name and password typed (a fresh user's pane
// has the name field in focus), the same sign-in without the provider.
Round PasswordLogin(const CVirtualDisplay& display, const fs::path& root, std::uint16_t port) {
  const fs::path log = root / "zav.log";
  std::ofstream(root / "system/Zav.ini", std::ios::trunc) << ServerIni(port, log, "");
  const pid_t pid = benchzav::StartZav(root);
  Round round;
  if (!WaitForText(log, "Login pane shown", pid) || FocusedWindow(display).empty()) {
    round.error = "the login pane did not show";
  } else {
    display.Xdotool("type --delay 20 demo");
    display.Xdotool("key Tab");
    display.Xdotool("type --delay 20 geheim");
    display.Xdotool("key Return");
    round.ms = WaitForSpan(log, kLoginStarts, pid);
    if (!round.ms) round.error = "the password login did not end signed in";
  }
  End(pid);
  if (!round.ms) round.error += "; the log ends: " + LogEnd(log);
  return round;
}

void BM_SingleSignOnAgainstThePasswordLogin(benchmark::State& state) {
  const CVirtualDisplay display;
  if (!display.Ready()) {
    state.SkipWithError("no virtual display (Xvfb and xdotool)");
    return;
  }
  char pattern[] = "/tmp/zav-bench-sso-XXXXXX";
  const fs::path base = ::mkdtemp(pattern);
  zav::server::ServerOptions options = zavbench::DemoServerOptions(base, 100);
  options.identityProvider = true;
  options.providerKeyPath = (base / "idp.key").string();
  zav::server::CZavServer server(options, [](const std::string&) {});
  // No e-mail question over the window after the sign-in.
  zav::server::StoreEmail(server.Core(), "demo", "demo@example.org");
  int n = 0;
  std::vector<double> sso, password;
  const char* keep = std::getenv("ZAV_BENCH_KEEP_LOGS");
  const auto kept = [&](const fs::path& root) {
    if (keep && *keep && fs::exists(root / "zav.log"))
      fs::copy_file(root / "zav.log", fs::path(keep) / (root.filename().string() + ".log"),
                    fs::copy_options::overwrite_existing);
  };
  for (auto _ : state) {
    // In turn, each as a user who never ran the program.
    const fs::path ssoRoot = benchzav::FreshUser(base, n++);
    const Round signOn = SingleSignOn(display, ssoRoot, server.MainPort());
    kept(ssoRoot);
    fs::remove_all(ssoRoot);
    const fs::path passwordRoot = benchzav::FreshUser(base, n++);
    const Round login = PasswordLogin(display, passwordRoot, server.MainPort());
    kept(passwordRoot);
    fs::remove_all(passwordRoot);
    if (!signOn.ms || !login.ms) {
      state.SkipWithError((signOn.ms ? login.error : signOn.error).c_str());
      break;
    }
    state.SetIterationTime(*signOn.ms / 1e3);
    sso.push_back(*signOn.ms);
    password.push_back(*login.ms);
  }
  state.counters["sso_ms"] = Median(sso);
  state.counters["password_ms"] = Median(password);
  state.counters["ratio"] = Median(password) > 0 ? Median(sso) / Median(password) : 0;
  fs::remove_all(base);
}
BENCHMARK(BM_SingleSignOnAgainstThePasswordLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
