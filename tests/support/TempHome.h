#pragma once
// A private HOME for one test: HOME, the XDG folders, TMPDIR and the system
// configuration folder all point into a fresh temporary directory, and the
// previous environment comes back when the object goes.
// Every one is made in the temporary folder the process started with, never
// in the TMPDIR of another one still alive (a test server kept for a whole
// suite keeps its own): nested, the paths grew with each suite run before,
// and past a length the font library of the screen grabber leaks, which
// fails the grab in the sanitizer tree.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zavtest {

class TempHome {
 public:
  TempHome() {
    std::string pattern = (Base() / "zavtest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    Set("HOME", m_root / "home");
    Set("XDG_CONFIG_HOME", m_root / "home/.config");
    Set("XDG_DATA_HOME", m_root / "home/.local/share");
    Set("XDG_CACHE_HOME", m_root / "home/.cache");
    Set("TMPDIR", m_root / "tmp");
    Set("ZAV_SYSTEM_CONFIG_DIR", m_root / "system");
    for (const char* dir : {"home", "tmp", "system"}) std::filesystem::create_directories(m_root / dir);
  }
  ~TempHome() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
    std::error_code ignored;
    std::filesystem::permissions(m_root / "system", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_root, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  // The temporary folder of the process before any of these changed TMPDIR.
  static const std::filesystem::path& Base() {
    static const std::filesystem::path base = std::filesystem::temp_directory_path();
    return base;
  }

  const std::filesystem::path& Root() const { return m_root; }
  std::filesystem::path Home() const { return m_root / "home"; }
  std::filesystem::path ConfigDir() const { return m_root / "home/.config/zav"; }
  std::filesystem::path SystemDir() const { return m_root / "system"; }
  std::filesystem::path TempDir() const { return m_root / "tmp"; }

  void Set(const std::string& name, const std::filesystem::path& value) { SetRaw(name, value.string()); }
  void SetRaw(const std::string& name, const std::optional<std::string>& value) {
    const char* old = getenv(name.c_str());
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }

 private:
  std::filesystem::path m_root;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file below the folder whose bytes hold the text.
inline std::vector<std::string> FilesHolding(const std::filesystem::path& folder, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && ReadFile(entry.path()).find(text) != std::string::npos)
      found.push_back(entry.path().string());
  return found;
}

} // namespace zavtest
