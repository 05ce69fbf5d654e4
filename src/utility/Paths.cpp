#include "utility/Paths.h"

#include "platform/Environment.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsCheckScope.h"
#include "platform/WinRegistry.h"
#include "utility/Registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <unordered_map>
#include <vector>
#include <string_view>

namespace {

constexpr std::u16string_view kRemovedFromNames = u"?*/\\<>\"|:;";
constexpr int kMaxPathLength = 259;        // characters, as the rest of the system expects
constexpr size_t kMaxFileNameBytes = 255;  // one path component on this system
constexpr int kMaxExpansions = 64;
constexpr int kMaxExpandedLength = 4096;

bool IsSeparator(char16_t ch) { return ch == u'/' || ch == u'\\'; }

std::string TempFolderName() { return zav::GetTempDir() + "/Zav-" + std::to_string(getuid()); }

// Opens our temporary folder when it is a directory of ours that nobody else
// can enter (a mode too open is tightened); created (0700) when missing and
// create is set. Checked and tightened through the open descriptor, so that
// nothing put in its place between the steps is used. -1 when not usable.
int OpenPrivateTempFolder(bool create) {
  const std::string folder = TempFolderName();
  if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_uid != getuid() || ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> PrivateTempFolder(bool create) {
  int fd = OpenPrivateTempFolder(create);
  if (fd < 0) return std::nullopt;
  close(fd);
  return TempFolderName();
}

CString WithoutRemovedCharacters(CString text) {
  for (char16_t ch : kRemovedFromNames) text.Remove(ch);
  return text;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Windows wildcards: '*' any run of characters, '?' any one; every other
// character stands for itself ('[' and '\\' are no pattern syntax there).
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
  size_t p = 0, n = 0;
  size_t starAt = std::u16string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::u16string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// Deletes the files (not folders) of an open directory whose names match;
// failures are ignored.
void RemoveMatchingFiles(DIR* listing, std::u16string_view wildcard) {
  if (wildcard == u"*.*") wildcard = u"*"; // the Windows spelling of "every file"
  while (dirent* entry = readdir(listing)) {
    std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || !MatchesWildcard(wildcard, CString::FromUtf8(entryName).str()))
      continue;
    struct stat st {};
    if (fstatat(dirfd(listing), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
    unlinkat(dirfd(listing), entry->d_name, 0);
  }
}

template <typename Text>
Text JoinPaths(Text first, const Text& second) {
  if (first.empty()) return second;
  if (!IsSeparator(static_cast<char16_t>(first.back()))) first += '/';
  if (second.empty()) return first;
  return first + (IsSeparator(static_cast<char16_t>(second.front())) ? second.substr(1) : second);
}

} // namespace

CString GetAppPath(const char16_t* file) {
  std::string exe = zav::GetExecutablePath();
  if (exe.empty()) return CString();
  CString dir = CString::FromUtf8(exe.substr(0, exe.rfind('/')));
  if (dir.IsEmpty()) dir = u"/";
  if (file == nullptr) return dir;
  // Exactly one separator between, however many the name starts with.
  std::u16string_view name(file);
  while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  return name.empty() ? dir : CatPath(dir, CString(name));
}

CString GetZavTempPath() {
  auto folder = PrivateTempFolder(true);
  return folder ? CString::FromUtf8(*folder + "/") : CString();
}

CString GetZavTempFolderName() { return CString::FromUtf8(TempFolderName()); }

CString GetZavTempFilename(const char16_t* extension, CString name, CString prefix, CString fallback) {
  auto folder = PrivateTempFolder(true);
  if (!folder) return CString();
  const CString dir = CString::FromUtf8(*folder);
  // Outside text (an attachment's name) must not lead out of the folder.
  CString ext = extension ? WithoutRemovedCharacters(extension) : CString();
  prefix = WithoutRemovedCharacters(prefix);
  name = WithoutRemovedCharacters(name);

  auto complete = [&](const CString& candidate) { return ext.IsEmpty() ? candidate : candidate + u"." + ext; };
  auto fits = [&](const CString& candidate) {
    CString full = complete(candidate);
    return full.GetLength() <= kMaxPathLength && full.ToUtf8().size() - folder->size() - 1 <= kMaxFileNameBytes;
  };
  CString candidate = dir + u"/" + prefix + name;
  if (!fits(candidate) && !fallback.IsEmpty()) {
    name = WithoutRemovedCharacters(fallback);
    candidate = dir + u"/" + prefix + name;
  }
  // The name the caller will use must be free, extension included.
  if (!name.IsEmpty() && fits(candidate) && !Exists(complete(candidate).ToUtf8())) return complete(candidate);

  std::string unique = *folder + "/zavXXXXXX.TMP";
  int fd = mkstemps(unique.data(), 4); // created exclusively, mode 0600
  if (fd < 0) return CString();
  close(fd);
  if (ext.IsEmpty()) return CString::FromUtf8(unique);
  unlink(unique.c_str());
  return CString::FromUtf8(unique) + u"." + ext;
}

namespace {

// The text with its %VARIABLES% expanded, as a REG_EXPAND_SZ value is read.
CString Expanded(const CString& text) {
  const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (needed == 0) return text;
  std::u16string expanded(needed, u'\0');
  const DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed);
  if (written == 0 || written > needed) return text;
  expanded.resize(written - 1);
  return CString(std::move(expanded));
}

} // namespace

namespace {

constexpr std::u16string_view kShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The user's AppData shell folder as the hive holds it: its type and bytes,
// or nothing when the key or value is missing or the hive cannot be read.
struct ShellAppData {
  LONG status = ERROR_FILE_NOT_FOUND;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  bool operator==(const ShellAppData&) const = default;
};

ShellAppData ReadShellAppData() {
  ShellAppData read;
  read.status = zav::RegQueryValueOnce(HKEY_CURRENT_USER, kShellFolders, u"AppData", read.type, read.data);
  return read;
}

// A variable's value; kept clears when the value depends on more than the
// process environment and the user's AppData shell folder.
CString LookedUpVariable(const CString& name, bool& kept) {
  CString value;
  if (auto found = zav::GetProcessVariable(name.str())) value = *found;
  if (name == u"APPDATA" && value.IsEmpty()) {
    // Read only: a user without the key keeps a hive without it.
    const ShellAppData folder = ReadShellAppData();
    if (auto text = folder.status == ERROR_SUCCESS ? zav::RegStringOf(folder.type, folder.data) : std::nullopt) {
      value = CString(std::move(*text));
      if (folder.type == REG_EXPAND_SZ) {
        value = Expanded(value);
        kept = false; // its own variables may name anything
      }
    }
  }
  // Windows folder variables that this system lacks: their XDG equivalents.
  if (value.IsEmpty()) {
    if (!zav::EquivalentFollowsEnvironment(name.str())) kept = false;
    if (auto equivalent = zav::GetWindowsVariableEquivalent(name.str())) value = *equivalent;
  }
  return value;
}

// A variable's value, remembered for the rest of a component call as a
// setting is (SettingsCheckScope.h): one sign-in expands the same folders
// several times, and an unset %APPDATA% costs a registry look-up each time.
// The program itself sets neither the environment nor the shell folders.
CString VariableValue(const CString& name, bool& kept) {
  // Two memos: values that may be kept beyond the call, and the others.
  std::u16string keepable(1, u'\x02');
  keepable.append(name.str());
  std::u16string fresh(1, u'\x03');
  fresh.append(name.str());
  if (auto recalled = zav::RecalledInScope(keepable)) return *recalled ? CString(**recalled) : CString();
  if (auto recalled = zav::RecalledInScope(fresh)) {
    kept = false;
    return *recalled ? CString(**recalled) : CString();
  }
  const unsigned long writes = zav::SettingsWrites();
  bool keep = true;
  CString value = LookedUpVariable(name, keep);
  kept = kept && keep;
  zav::RememberInScope(keep ? keepable : fresh, value.str(), writes);
  return value;
}

CString Expand(CString path, bool& kept) {
  for (int expansions = 0; expansions < kMaxExpansions && path.GetLength() <= kMaxExpandedLength; ++expansions) {
    int percent = path.Find(u'%');
    if (percent < 0) break;
    CString before = path.Left(percent);
    CString rest = path.Mid(percent + 1);
    int closing = rest.Find(u'%');
    const CString name = closing >= 0 ? rest.Left(closing) : CString();
    path = CatPath(before, VariableValue(name, kept));
    CString after = closing >= 0 ? rest.Mid(closing + 1) : rest;
    if (!after.IsEmpty()) path = CatPath(path, after);
  }
  // A value that leads back to itself stops at the bound above.
  path.Replace(u'\\', u'/');
  return path;
}

// Expansions kept from one component call to the next: a sign-in expands the
// same few folder settings in every call. What an expansion gives follows
// from the process environment and the user's AppData shell folder (where
// %APPDATA% is unset), so the kept ones stand while both do; the first
// expansion of a call, and the first after a settings write, checks them.
// An expansion that needs more (the host's name) is never kept.
struct KeptExpansions {
  unsigned long scope = 0;
  unsigned long writes = 0;
  std::string environment;
  ShellAppData shellAppData;
  std::unordered_map<std::u16string, CString> paths;
};
thread_local KeptExpansions t_expansions;
constexpr std::size_t kMaxKeptExpansions = 256;

// Whether t_expansions may answer now; outside a component call it never does.
bool KeptExpansionsHold() {
  KeptExpansions& kept = t_expansions;
  const unsigned long scope = zav::CurrentScopeId();
  if (scope == 0) return false;
  const unsigned long writes = zav::SettingsWrites();
  if (kept.scope == scope && kept.writes == writes) return true;
  const bool sameEnvironment = zav::EnvironmentUnchangedSince(kept.environment);
  ShellAppData shellAppData = ReadShellAppData();
  if (!sameEnvironment || shellAppData != kept.shellAppData) {
    kept.paths.clear();
    kept.shellAppData = std::move(shellAppData);
  }
  kept.scope = scope;
  kept.writes = writes;
  return true;
}

} // namespace

CString ReplaceVariablesInPath(CString path) {
  if (path.Find(u'%') < 0) {
    path.Replace(u'\\', u'/');
    return path;
  }
  const bool holds = KeptExpansionsHold();
  if (holds)
    if (const auto found = t_expansions.paths.find(path.str()); found != t_expansions.paths.end()) return found->second;
  bool kept = holds;
  std::u16string given = path.str();
  CString expanded = Expand(std::move(path), kept);
  if (kept && t_expansions.paths.size() < kMaxKeptExpansions) t_expansions.paths.emplace(std::move(given), expanded);
  return expanded;
}

CString CatPath(const CString& first, const CString& second) { return CString(JoinPaths(first.str(), second.str())); }

std::string CatPath(std::string first, std::string second) { return JoinPaths(std::move(first), second); }

void RemoveFiles(const char16_t* pattern) {
  if (pattern == nullptr || *pattern == 0) return;
  std::string text = CString(pattern).ToUtf8();
  size_t slash = text.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
  std::string wildcard = slash == std::string::npos ? text : text.substr(slash + 1);
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  RemoveMatchingFiles(listing, CString::FromUtf8(wildcard).str());
  closedir(listing);
}

void RemoveFiles(std::vector<CString> files) {
  for (const CString& file : files) {
    if (file.IsEmpty()) continue;
    std::string path = file.ToUtf8();
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
  }
}

void DeleteTempFiles() {
  int fd = OpenPrivateTempFolder(false);
  if (fd < 0) return; // missing, or not ours: nothing of ours to delete
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    close(fd);
    return;
  }
  RemoveMatchingFiles(listing, u"*");
  closedir(listing);
}
