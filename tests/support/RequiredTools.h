#pragma once
// The programs and data from outside the project that tests start or read,
// each with the Debian package that brings it; scripts/install-deps.sh
// installs every one of them. A test whose tool is missing fails and names
// the package: a test that skipped would let a machine set up short pass.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zavtest {

struct RequiredTool {
  std::string_view name;    // a program looked up on PATH, or an absolute path to a file
  std::string_view package; // the Debian package that installs it
};

inline constexpr RequiredTool kRequiredTools[] = {
    {"dbus-daemon", "dbus-daemon"},
    {"dbus-send", "dbus-bin"},
    {"gnome-keyring-daemon", "gnome-keyring"},
    {"secret-tool", "libsecret-tools"},
    {"Xvfb", "xvfb"},
    {"xdotool", "xdotool"},
    {"xprop", "x11-utils"},
    {"/usr/share/zoneinfo/Europe/Berlin", "tzdata"},
    {"pdftotext", "poppler-utils"},
    {"pdfinfo", "poppler-utils"},
    {"pdftoppm", "poppler-utils"},
    {"/usr/bin/python3", "python3"},
    {"/usr/lib/python3/dist-packages/docx/__init__.py", "python3-docx"},
    {"identify", "imagemagick"},
};

// Whether the program is an executable file in a folder of PATH, or the
// file at an absolute path exists.
inline bool Installed(std::string_view name) {
  if (name.starts_with('/')) return std::filesystem::exists(std::string(name));
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
    if (std::filesystem::is_regular_file(candidate) && ::access(candidate.c_str(), X_OK) == 0) return true;
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
  }
  return false;
}

// Success when every named tool is there; else a failure that names each
// missing tool with its package.
inline ::testing::AssertionResult ToolsInstalled(std::initializer_list<std::string_view> names) {
  std::string missing;
  for (const std::string_view name : names) {
    if (Installed(name)) continue;
    std::string_view package;
    for (const RequiredTool& tool : kRequiredTools)
      if (tool.name == name) package = tool.package;
    missing += "\n  " + std::string(name) +
               (package.empty() ? std::string(": not in the table of RequiredTools.h")
                                : ": install the Debian package " + std::string(package));
  }
  if (missing.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "missing from this machine (scripts/install-deps.sh installs them):"
                                       << missing;
}

} // namespace zavtest
