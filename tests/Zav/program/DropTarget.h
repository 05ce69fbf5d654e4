#pragma once
// A drop target of another program (zav_xdrop) on the virtual display, for
// the tests that drag out of Zav: in "texts" mode it records every format a
// drop offers, in "folder" mode it takes the drop's files as a file manager's
// folder would.
#include "XDisplay.h"
#include "support/SpawnedProcess.h"
#include "support/TempHome.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

namespace programtest {

// A file URL's path as the file system spells it.
inline std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Ended with the test. What it got lies in the report folder: "ready" once
// it is shown, "accepted" once a drag over it was answered, "done" after
// the drop, with "formats.txt" or "files.txt" naming what came.
class DropTarget {
 public:
  DropTarget(const XDisplay& display, const std::string& report, const std::string& mode, int x, int y, int w, int h)
      : m_report(report) {
    const std::map<std::string, std::string> environment{{"DISPLAY", display.Name()}, {"QT_QPA_PLATFORM", "xcb"},
                                                         {"HOME", report}, {"PATH", "/usr/bin:/bin"}};
    zavtest::SpawnRequest request;
    request.argv = {ZAV_XDROP, report, mode, std::to_string(x), std::to_string(y), std::to_string(w), std::to_string(h)};
    request.environment = &environment;
    m_pid = zavtest::Spawn(request);
  }
  ~DropTarget() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;
  bool Has(const std::string& name) const { return std::filesystem::exists(std::filesystem::path(m_report) / name); }
  std::string Read(const std::string& name) const { return zavtest::ReadFile(std::filesystem::path(m_report) / name); }

 private:
  std::string m_report;
  pid_t m_pid = -1;
};

} // namespace programtest
