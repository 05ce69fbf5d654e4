#pragma once
// A virtual X display for the whole-program tests: Xvfb on a free display
// number, synthetic keys and clicks through xdotool, screenshots through the
// test's own grabber.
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
  XDisplay() {
    if (!Have("Xvfb") || !Have("xdotool")) return;
    for (int number = 90; number < 140 && m_pid <= 0; ++number) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        continue;
      const std::string display = ":" + std::to_string(number);
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
      }
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) break; // that number was taken after all
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
          m_pid = pid;
          m_display = display;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (m_pid <= 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
      }
    }
  }
  ~XDisplay() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool Ready() const { return m_pid > 0; }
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
  static bool Have(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
  }
  pid_t m_pid = -1;
  std::string m_display;
};

} // namespace programtest
