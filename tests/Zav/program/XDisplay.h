#pragma once
// A virtual X display for the whole-program tests: Xvfb on a display number
// of its own choosing, synthetic keys and clicks through xdotool,
// screenshots through the test's own grabber.
#include "support/RequiredTools.h"
#include "support/SpawnedProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace programtest {

class XDisplay {
 public:
  // Tries display numbers from one that depends on the process id. Xvfb
  // reports on a pipe once it serves the display; one that finds the number
  // taken ends instead (end of file on the pipe), and the next is tried. So
  // tests that run at the same time never share a display.
  // "-noreset": an X server resets when its last client leaves, and a client
  // that connects during the reset is turned away. The test's own xdotool
  // calls come and go while Zav connects, so without it Zav's start raced
  // with the reset of a short xdotool call.
  XDisplay() {
    if (!ToolsInstalled()) return;
    const int first = 100 + static_cast<int>(::getpid() % 400);
    for (int number = first; number < first + 50 && m_pid <= 0; ++number) Start(number);
  }
  ~XDisplay() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // The programs the display runs, with the package of each one missing.
  static ::testing::AssertionResult ToolsInstalled() { return zavtest::ToolsInstalled({"Xvfb", "xdotool"}); }
  bool Ready() const { return m_pid > 0; }
  // For a failure's message: whether the server still runs and answers.
  std::string State() const {
    const bool running = m_pid > 0 && ::kill(m_pid, 0) == 0;
    return m_display + (running ? " running" : " gone") +
           (Xdotool("getdisplaygeometry").empty() ? ", no answer" : ", answers");
  }
  const std::string& Name() const { return m_display; }

  // Runs xdotool with the arguments on this display; its output.
  std::string Xdotool(const std::string& arguments) const {
    const std::string command = "DISPLAY=" + m_display + " xdotool " + arguments + " 2>/dev/null";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      ::pclose(pipe);
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
  }
  // Saves the screen as a PNG file; true when it was written.
  bool Screenshot(const std::string& path) const {
    const std::string command = "DISPLAY=" + m_display + " " + std::string(ZAV_XGRAB) + " '" + path + "'";
    return std::system(command.c_str()) == 0;
  }

 private:
  void Start(int number) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string display = ":" + std::to_string(number);
    zavtest::SpawnRequest request;
    request.argv = {"Xvfb", display, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-noreset",
                    "-nolisten", "tcp"};
    request.closeInChild = {fds[0]};
    const pid_t pid = zavtest::Spawn(request);
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      return;
    }
    std::string reported;
    pollfd wait{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
      char c = 0;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      reported += c;
    }
    ::close(fds[0]);
    if (reported == std::to_string(number)) {
      m_pid = pid;
      m_display = display;
      // A client must get through before the display counts as ready.
      for (int i = 0; i < 100; ++i) {
        if (!Xdotool("getdisplaygeometry").empty()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      m_pid = -1;
      m_display.clear();
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
  pid_t m_pid = -1;
  std::string m_display;
};

} // namespace programtest
