#pragma once
// A private HOME for one test with the settings pointed at its own, at first
// empty, main INI, so no setting of the machine reaches the test.
#include "../support/TempHome.h"
#include "utility/Registry.h"

#include <filesystem>
#include <string>

class SettingsSandbox {
 public:
  SettingsSandbox() {
    CRegistry::SetIniFile(CString::FromUtf8(IniPath()));
    CRegistry::SetExtIniFile(u"");
  }
  ~SettingsSandbox() {
    CRegistry::SetIniFile(u"Zav.ini");
    CRegistry::SetExtIniFile(u"");
  }
  SettingsSandbox(const SettingsSandbox&) = delete;
  SettingsSandbox& operator=(const SettingsSandbox&) = delete;

  const std::filesystem::path& path() const { return m_home.Root(); }
  std::string operator/(const std::string& name) const { return (m_home.Root() / name).string(); }
  std::string IniPath() const { return (m_home.Root() / "Zav.ini").string(); }
  void WriteIni(const std::string& text) const { zavtest::WriteFile(IniPath(), text); }
  zavtest::TempHome& home() { return m_home; }

 private:
  zavtest::TempHome m_home;
};

inline std::string ReadBytes(const std::string& path) { return zavtest::ReadFile(path); }
inline void WriteBytes(const std::string& path, const std::string& bytes) { zavtest::WriteFile(path, bytes); }
