/*
 * Works out the user's home, XDG, temporary and download folders and the program's own path. Each
 * folder comes from an environment variable if that holds an absolute path, otherwise from a
 * default, often one below the home folder. An empty string means no answer. Nothing is cached,
 * created or checked for existence, so a changed environment shows at the next call.
 */
#include "platform/KnownFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#ifndef ZAV_SYSTEM_CONFIG_DIR
#define ZAV_SYSTEM_CONFIG_DIR "/etc/zav"
#endif

namespace zav {
namespace {

// A relative value counts as unset. Trailing slashes are dropped so that callers can append
// "/name", but "/" itself stays.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  std::string path(value);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string BelowHome(const char* relative) {
  std::string home = GetHomeDir();
  // Without a home folder the result stays empty; appending anyway would name a folder at the
  // root, such as "/.config".
  return home.empty() ? std::string() : home + relative;
}

} // namespace

std::string GetHomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  // The strings in entry point into buffer, so the folder is copied into the returned string
  // before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir && result->pw_dir[0] == '/')
    return result->pw_dir;
  return {};
}

std::string GetConfigHome() {
  std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
  return dir.empty() ? BelowHome("/.config") : dir;
}

std::string GetDataHome() {
  std::string dir = AbsoluteEnv("XDG_DATA_HOME");
  return dir.empty() ? BelowHome("/.local/share") : dir;
}

std::string GetCacheHome() {
  std::string dir = AbsoluteEnv("XDG_CACHE_HOME");
  return dir.empty() ? BelowHome("/.cache") : dir;
}

std::string GetZavConfigDir() {
  std::string dir = GetConfigHome();
  return dir.empty() ? dir : dir + "/zav";
}

std::string GetCommonAppDataDir() {
  // The environment variable wins over the folder of the same name set at build time.
  std::string dir = AbsoluteEnv("ZAV_SYSTEM_CONFIG_DIR");
  return dir.empty() ? std::string(ZAV_SYSTEM_CONFIG_DIR) : dir;
}

std::string GetTempDir() {
  std::string dir = AbsoluteEnv("TMPDIR");
  return dir.empty() ? std::string("/tmp") : dir;
}

std::string GetExecutablePath() {
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts long paths silently and adds no terminator, so a completely filled buffer is
  // treated as a failure.
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string GetStateHome() {
  std::string dir = AbsoluteEnv("XDG_STATE_HOME");
  return dir.empty() ? BelowHome("/.local/state") : dir;
}

std::string GetDownloadDir() {
  std::string dir = AbsoluteEnv("XDG_DOWNLOAD_DIR");
  if (!dir.empty()) return dir;
  // The desktop's own choice: XDG_DOWNLOAD_DIR="$HOME/..." or an absolute path.
  const std::string config = GetConfigHome();
  if (!config.empty()) {
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
      const std::string key = "XDG_DOWNLOAD_DIR=\"";
      // key ends with the opening quote, so the length test makes sure that the final quote is a
      // second one.
      if (line.compare(0, key.size(), key) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
      std::string value = line.substr(key.size(), line.size() - key.size() - 1);
      // With home /home/u, "$HOME/Files" becomes "/home/u/Files".
      if (value.compare(0, 5, "$HOME") == 0) value = GetHomeDir() + value.substr(5);
      if (!value.empty() && value[0] == '/' && value.find('"') == std::string::npos) return value;
    }
  }
  return BelowHome("/Downloads");
}

} // namespace zav
