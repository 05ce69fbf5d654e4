#pragma once
// The whole program for the start-up benchmarks: a user who never ran it
// (empty folders, the middleware registered, an installation INI) and Zav
// (or a peer program) started as that user, offscreen or on the X display
// named by ZAV_BENCH_DISPLAY. Needs ZAV_EXECUTABLE
// and ZAV_BUILD_CONFIG_HOME.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace benchzav {

namespace fs = std::filesystem;

// extraIni follows the [NETWORK] section of the installation INI.
inline fs::path FreshUser(const fs::path& base, int n, const std::string& extraIni = {}) {
  const fs::path root = base / ("user" + std::to_string(n));
  for (const char* dir : {"home/.config/zav", "run", "tmp", "system"}) fs::create_directories(root / dir);
  ::chmod((root / "run").c_str(), 0700);
  fs::copy_file(fs::path(ZAV_BUILD_CONFIG_HOME) / "zav/HKEY_CLASSES_ROOT.reg",
                root / "home/.config/zav/HKEY_CLASSES_ROOT.reg");
  std::ofstream(root / "system/Zav.ini") << "[NETWORK]\nHOST0=127.0.0.1\nPORT=9\n" << extraIni;
  return root;
}

// Any program started as that user, offscreen, with these arguments.
inline pid_t StartProgram(const fs::path& root, const char* program, const std::vector<std::string>& arguments = {}) {
  std::vector<const char*> argv{program};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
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
    // Under a real X server where ZAV_BENCH_DISPLAY names one, else offscreen.
    const char* display = std::getenv("ZAV_BENCH_DISPLAY");
    if (display && *display) {
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      ::setenv("DISPLAY", display, 1);
    } else {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "run/no-bus").string()).c_str(), 1);
    ::execv(program, const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  return pid;
}

inline pid_t StartZav(const fs::path& root) { return StartProgram(root, ZAV_EXECUTABLE); }

} // namespace benchzav
