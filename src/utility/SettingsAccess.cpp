#include "utility/SettingsAccess.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace zav::settings {

CString ReadText(std::u16string_view, std::u16string_view, std::u16string_view defaultValue) {
  return CString(defaultValue);
}

LONG ReadLong(std::u16string_view, std::u16string_view, LONG defaultValue) { return defaultValue; }

USHORT ReadUShort(std::u16string_view, std::u16string_view, USHORT defaultValue) { return defaultValue; }

DWORD ReadRegistryDword(std::u16string_view, std::u16string_view, DWORD defaultValue) { return defaultValue; }

CString AppPath(const char16_t* file) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return CString();
  std::string path(buffer, static_cast<size_t>(length));
  path.erase(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  CString result = CString::FromUtf8(path);
  if (file) {
    result += u'/';
    result += file;
  }
  return result;
}

CString ExpandPathVariables(const CString& path) { return path; }

std::string NativePath(const CString& path) { return path.ToUtf8(); }

} // namespace zav::settings
