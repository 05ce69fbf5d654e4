#pragma once
// The program Zav as a child process of a test: a user's folders of its
// own (HOME, XDG folders, runtime folder), a Zav.ini naming the test's
// server, the middleware registered for that user, the offscreen platform.
#include "support/SpawnedProcess.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace programtest {

// The folders of one desktop user.
class UserFolders {
 public:
  explicit UserFolders(const std::filesystem::path& root) : m_root(root) {
    for (const char* dir : {"home/.config/zav", "home/.local/share", "home/.cache", "home/.local/state", "run", "tmp",
                            "system"})
      std::filesystem::create_directories(m_root / dir);
    ::chmod((m_root / "run").c_str(), 0700);
    std::filesystem::copy_file(std::filesystem::path(ZAV_BUILD_CONFIG_HOME) / "zav/HKEY_CLASSES_ROOT.reg",
                               m_root / "home/.config/zav/HKEY_CLASSES_ROOT.reg");
  }
  std::map<std::string, std::string> Environment() const {
    return {{"HOME", Path("home")},
            {"XDG_CONFIG_HOME", Path("home/.config")},
            {"XDG_DATA_HOME", Path("home/.local/share")},
            {"XDG_CACHE_HOME", Path("home/.cache")},
            {"XDG_STATE_HOME", Path("home/.local/state")},
            {"XDG_RUNTIME_DIR", Path("run")},
            {"TMPDIR", Path("tmp")},
            {"ZAV_SYSTEM_CONFIG_DIR", Path("system")},
            {"QT_QPA_PLATFORM", "offscreen"}};
  }
  std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
  void WriteIni(const std::string& text) const { zavtest::WriteFile(m_root / "system/Zav.ini", text); }
  std::string LogPath() const { return Path("zav.log"); }
  std::string Log() const { return zavtest::ReadFile(LogPath()); }
  // A password file only its owner may read.
  std::string SecretFile(const std::string& name, const std::string& password) const {
    const std::string path = Path(name);
    zavtest::WriteFile(path, password + "\n");
    ::chmod(path.c_str(), 0600);
    return path;
  }

 private:
  std::filesystem::path m_root;
};

class ZavProcess {
 public:
  // stdinFile: what the program reads from standard input (else the test's);
  // executable: the program's file (else the one built, in the build's folder).
  ZavProcess(const UserFolders& user, const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& extraEnvironment = {}, const std::string& stdinFile = {},
             const std::string& executable = ZAV_EXECUTABLE) {
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::size_t eq = entry.find('=');
      const std::string name = entry.substr(0, eq);
      if (!name.starts_with("XDG_")) variables[name] = entry.substr(eq + 1);
    }
    // No desktop session bus unless the test gives one.
    variables["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + user.Path("run/no-bus");
    for (const auto& [name, value] : user.Environment()) variables[name] = value;
    for (const auto& [name, value] : extraEnvironment) variables[name] = value;
    // The program loads the media and sound libraries, whose dynamic
    // thread-local storage can crash the leak checker's thread scan at exit
    // with this glibc; the leak check itself stays on. Builds without the
    // sanitizers ignore the variable.
    std::string& sanitizer = variables["ASAN_OPTIONS"];
    if (sanitizer.find("intercept_tls_get_addr") == std::string::npos)
      sanitizer += (sanitizer.empty() ? "" : ":") + std::string("intercept_tls_get_addr=0");
    zavtest::SpawnRequest request;
    request.argv = {executable};
    request.argv.insert(request.argv.end(), arguments.begin(), arguments.end());
    request.environment = &variables;
    const int input = stdinFile.empty() ? -1 : ::open(stdinFile.c_str(), O_RDONLY | O_CLOEXEC);
    request.stdinFd = input;
    int error = 0;
    m_pid = zavtest::Spawn(request, &error);
    if (input >= 0) ::close(input);
    // Every wait of a test presumes a running Zav: say so at once when it is not.
    EXPECT_GT(m_pid, 0) << "Zav could not be started: " << std::strerror(error);
  }
  ~ZavProcess() {
    if (m_pid > 0 && !m_status) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  ZavProcess(const ZavProcess&) = delete;
  ZavProcess& operator=(const ZavProcess&) = delete;

  // Once the process has been reaped its id may belong to another: no signal then.
  void Terminate(int signal = SIGTERM) {
    if (m_pid > 0 && !m_status) ::kill(m_pid, signal);
  }
  // The exit code once the process has ended within the time, else nothing.
  // The sanitizers' leak check at exit alone takes many seconds on a loaded machine.
  std::optional<int> WaitForExit(std::chrono::seconds limit = std::chrono::seconds(120)) {
    if (m_pid <= 0) return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!m_status) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_status;
  }
  bool Running() {
    if (m_pid <= 0 || m_status) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  // Waits for a condition that needs this Zav running: false as soon as it
  // has ended without it (its exit code is then ExitCode()). The default is
  // for a machine that runs other suites beside it, where a step takes many
  // times as long as on an idle one.
  template <class Condition>
  bool WaitFor(Condition&& condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
      if (!Running()) return condition();
      if (std::chrono::steady_clock::now() > end) {
        if (condition()) return true;
        DumpStacksOnce();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  std::optional<int> ExitCode() const { return m_status; }
  // The program's resident set in KiB (VmRSS of its status), -1 when unknown.
  long ResidentKb() const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
  }
  // Whether the running program ignores the signal (the SigIgn mask of its status).
  bool Ignores(int signal) const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigIgn:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
  }

 private:
  // A wait that ran out while the program still runs: every thread's stack
  // on the test's error output, so a stalled program shows where it stands.
  // Once a process; nothing without a debugger on the machine.
  void DumpStacksOnce() {
    if (m_stacksDumped || m_pid <= 0 || ::access("/usr/bin/gdb", X_OK) != 0) return;
    m_stacksDumped = true;
    const std::string command = "timeout -k 5 90 /usr/bin/gdb -nx -batch -p " + std::to_string(m_pid) +
                                " -ex 'set pagination off' -ex 'thread apply all bt 40' 2>/dev/null";
    std::string stacks;
    if (FILE* gdb = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, gdb)) > 0 && stacks.size() < (1u << 20);)
        stacks.append(buffer, n);
      ::pclose(gdb);
    }
    std::cerr << "---- Zav (pid " << m_pid << ") still runs after the wait; its threads:\n" << stacks
              << "---- end of the threads\n";
  }

  pid_t m_pid = -1;
  std::optional<int> m_status;
  bool m_stacksDumped = false;
};

template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

} // namespace programtest
