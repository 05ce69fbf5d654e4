/*
 * Looks up environment variables by Windows-style names and expands %NAME% references in text. A
 * lookup tries the process environment first and then, for a fixed set of Windows names, a value
 * worked out from the folder functions, the login name or the host name. Names and values cross
 * between UTF-16 and UTF-8 at the public functions. Two further functions let a caller decide
 * whether a result it has kept can still be used.
 */
#include "platform/Environment.h"

#include "platform/KnownFolders.h"
#include "platform/Utf.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zav {
namespace {

std::string LoginName() {
  // An empty USER counts as unset and falls through to the password database.
  if (const char* user = std::getenv("USER"); user && *user) return user;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
    return result->pw_name;
  return {};
}

std::string HostName() {
  // The zero fill and the size passed below, one less than the buffer, keep the name terminated
  // even if it is cut short.
  char buffer[256] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
  return buffer;
}

// Windows names variables without regard to case ("%AppData%").
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return upper;
}

bool SameAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The process variable of that name, an exact match first, else the first
// one that differs only in case; one walk through the environment for both.
const char* FindVariable(const std::string& name) {
  const char* differingInCase = nullptr;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view entryName = text.substr(0, equals);
    if (entryName == name) return *entry + equals + 1;
    // Only a candidate: the walk goes on, because an exact match may still follow.
    if (!differingInCase && SameAsciiNoCase(entryName, name)) differingInCase = *entry + equals + 1;
  }
  return differingInCase;
}

// An empty result means there is no equivalent; GetWindowsVariableEquivalent turns it into
// nullopt.
std::string Equivalent(std::string_view rawName) {
  const std::string name = UpperAscii(rawName);
  if (name == "APPDATA") return GetConfigHome();
  if (name == "LOCALAPPDATA") return GetDataHome();
  if (name == "USERPROFILE" || name == "HOMEPATH") return GetHomeDir();
  if (name == "TEMP" || name == "TMP") return GetTempDir();
  if (name == "USERNAME") return LoginName();
  if (name == "COMPUTERNAME") return HostName();
  return {};
}

} // namespace

bool IsVariableName(std::u16string_view name) {
  return !name.empty() && name.find(u'=') == std::u16string_view::npos &&
         name.find(u'\0') == std::u16string_view::npos;
}

std::optional<std::u16string> GetProcessVariable(std::u16string_view name) {
  if (!IsVariableName(name)) return std::nullopt;
  if (const char* value = FindVariable(Utf16ToUtf8(name))) return Utf8ToUtf16(value);
  return std::nullopt;
}

std::optional<std::u16string> GetWindowsVariableEquivalent(std::u16string_view name) {
  if (!IsVariableName(name)) return std::nullopt;
  std::string equivalent = Equivalent(Utf16ToUtf8(name));
  if (equivalent.empty()) return std::nullopt;
  return Utf8ToUtf16(equivalent);
}

std::optional<std::u16string> GetEnvironmentValue(std::u16string_view name) {
  // A variable that is set but empty still counts as found, so its empty value hides the
  // equivalent.
  if (auto value = GetProcessVariable(name)) return value;
  return GetWindowsVariableEquivalent(name);
}

bool EquivalentFollowsEnvironment(std::u16string_view name) {
  // An invalid name never has an equivalent, whatever the environment holds, so that answer cannot
  // go stale.
  if (!IsVariableName(name)) return true;
  const std::string upper = UpperAscii(Utf16ToUtf8(name));
  if (upper == "COMPUTERNAME") return false;
  if (upper == "USERNAME") {
    const char* user = std::getenv("USER");
    return user && *user;
  }
  if (upper == "APPDATA" || upper == "LOCALAPPDATA" || upper == "USERPROFILE" || upper == "HOMEPATH") {
    const char* home = std::getenv("HOME");
    // The same test GetHomeDir applies to HOME: a relative path is ignored there and the password
    // database is asked instead.
    return home && home[0] == '/';
  }
  return true;
}

// The snapshot is the entries in order, each followed by a NUL, such as "A=1\0B=2\0". A mere
// change of order therefore counts as a change.
bool EnvironmentUnchangedSince(std::string& snapshot) {
  std::size_t at = 0;
  bool same = true;
  for (char** entry = environ; same && entry && *entry; ++entry) {
    const std::string_view text(*entry);
    // The size test comes first, so that the compare and the read of the NUL stay inside the
    // snapshot.
    same = snapshot.size() > at + text.size() && snapshot.compare(at, text.size(), text) == 0 &&
           snapshot[at + text.size()] == '\0';
    at += text.size() + 1;
  }
  // Entries may all match while the snapshot holds more of them; the length check catches
  // variables removed from the end.
  if (same && at == snapshot.size()) return true;
  snapshot.clear();
  for (char** entry = environ; entry && *entry; ++entry) {
    snapshot += *entry;
    snapshot += '\0';
  }
  return false;
}

} // namespace zav

DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (source == nullptr) return 0;
  std::u16string_view rest(source);
  std::u16string out;
  for (;;) {
    size_t open = rest.find(u'%');
    if (open == std::u16string_view::npos) break;
    size_t close = rest.find(u'%', open + 1);
    if (close == std::u16string_view::npos) break;
    out += rest.substr(0, open);
    auto value = zav::GetEnvironmentValue(rest.substr(open + 1, close - open - 1));
    if (value) {
      out += *value;
      rest.remove_prefix(close + 1);
    } else {
      // Unknown: keep the first '%' and look for a variable from the second.
      out += u'%';
      out += rest.substr(open + 1, close - open - 1);
      // The second '%' stays in rest because it may open the next name: in "%x%APPDATA%" with x
      // unknown, "%x" is copied and "%APPDATA%" is then expanded. Inserted values are not scanned
      // again.
      rest.remove_prefix(close);
    }
  }
  out += rest;
  const DWORD needed = static_cast<DWORD>(out.size() + 1);
  // A buffer that is too small is left untouched. A null destination just asks for the length.
  if (destination != nullptr && size >= needed) {
    std::copy(out.begin(), out.end(), destination);
    destination[out.size()] = 0;
  }
  return needed;
}
