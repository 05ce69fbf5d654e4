#pragma once
// Shared pieces of the application-core tests: a private HOME with a main
// INI of the test's choosing, an in-memory secret store and raw reads of the
// per-user registry file.
#include "app/secrets/SecretStore.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

#include <map>
#include <string>

namespace apptest {

class AppHome : public zavtest::TempHome {
 public:
  AppHome() { WriteIni(""); }
  ~AppHome() {
    CRegistry::SetExtIniFile(u"");
    CRegistry::SetIniFile(u"Zav.ini");
  }
  std::string IniPath() const { return (SystemDir() / "Zav.ini").string(); }
  void WriteIni(const std::string& text) {
    zavtest::WriteFile(IniPath(), text);
    CRegistry::SetIniFile(CString::FromUtf8(IniPath()));
  }
  // The user's registry file as text (empty when none was written).
  std::string UserHive() const { return zavtest::ReadFile(ConfigDir() / "HKEY_CURRENT_USER.reg"); }
};

class MemorySecretStore : public ISecretStore {
 public:
  const char* Kind() const override { return "memory"; }
  bool Store(const CString& key, const CString& secret) override {
    secrets[key.ToUtf8()] = secret.ToUtf8();
    return true;
  }
  std::optional<CString> Lookup(const CString& key) override {
    auto it = secrets.find(key.ToUtf8());
    if (it == secrets.end()) return std::nullopt;
    return CString::FromUtf8(it->second);
  }
  bool Remove(const CString& key) override {
    secrets.erase(key.ToUtf8());
    return true;
  }
  std::map<std::string, std::string> secrets;
};

// A registry value as stored, read past the settings store's defaults.
inline std::optional<DWORD> RawDword(const CString& key, const CString& name) {
  CRegistry reg(key);
  DWORD sentinel = 0xDEADBEEF;
  reg.ReadDWORD(name.c_str(), sentinel);
  if (sentinel == 0xDEADBEEF) return std::nullopt;
  return sentinel;
}

// A text value as stored (nothing when the value is not there).
inline std::optional<CString> RawString(const CString& key, const CString& name) {
  CRegistry reg(key);
  CString value = u"\x1F";
  reg.ReadString(name.c_str(), value);
  if (value == u"\x1F") return std::nullopt;
  return value;
}

} // namespace apptest
