/*
 * Forwards settings and path requests to CRegistry and the path helpers, turning string views into
 * CString where the registry store needs them.
 */
#include "utility/SettingsAccess.h"

#include "utility/Paths.h"
#include "utility/Registry.h"

namespace zav::settings {

CString ReadText(std::u16string_view section, std::u16string_view key, std::u16string_view defaultValue) {
  return CRegistry::GetPrivateProfileStringEx(section, key, defaultValue, 1);
}

LONG ReadLong(std::u16string_view section, std::u16string_view key, LONG defaultValue) {
  return CRegistry::GetPrivateProfileLong(section, key, defaultValue);
}

USHORT ReadUShort(std::u16string_view section, std::u16string_view key, USHORT defaultValue) {
  return CRegistry::GetPrivateProfileUShort(section, key, defaultValue);
}

DWORD ReadRegistryDword(std::u16string_view keyPath, std::u16string_view name, DWORD defaultValue) {
  CRegistry store{CString(keyPath)};
  DWORD value = defaultValue;
  // The outcome of the read is not looked at: `value` starts as the default, and that is what the
  // caller gets unless the read overwrites it.
  store.ReadDWORD(CString(name).c_str(), value);
  return value;
}

CString AppPath(const char16_t* file) { return GetAppPath(file); }

CString ExpandPathVariables(const CString& path) { return ReplaceVariablesInPath(path); }

std::string NativePath(const CString& path) { return path.ToUtf8(); }

} // namespace zav::settings
