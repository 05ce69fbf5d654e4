#include "utility/Paths.h"

#include "platform/Environment.h"
#include "platform/KnownFolders.h"
#include "utility/Registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

constexpr std::u16string_view kRemovedFromNames = u"?*/\\<>\"|:;";
constexpr int kMaxPathLength = 259;        // characters, as the rest of the system expects
constexpr size_t kMaxFileNameBytes = 255;  // one path component on this system
constexpr int kMaxExpansions = 64;
constexpr int kMaxExpandedLength = 4096;

bool IsSeparator(char16_t ch) { return ch == u'/' || ch == u'\\'; }

std::string TempFolderName() { return zav::GetTempDir() + "/Zav-" + std::to_string(getuid()); }

// Our temporary folder when it is a directory of ours that nobody else can
// enter; created (0700) when missing and create is set.
std::optional<std::string> PrivateTempFolder(bool create) {
  const std::string folder = TempFolderName();
  if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return std::nullopt;
  if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return std::nullopt;
  return folder;
}

CString WithoutRemovedCharacters(CString text) {
  for (char16_t ch : kRemovedFromNames) text.Remove(ch);
  return text;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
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
  if (file == nullptr || *file == 0) return dir;
  return CatPath(dir, CString(file));
}

CString GetZavTempPath() {
  auto folder = PrivateTempFolder(true);
  return folder ? CString::FromUtf8(*folder + "/") : CString();
}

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

CString ReplaceVariablesInPath(CString path) {
  for (int expansions = 0; expansions < kMaxExpansions && path.GetLength() <= kMaxExpandedLength; ++expansions) {
    int percent = path.Find(u'%');
    if (percent < 0) break;
    CString before = path.Left(percent);
    CString rest = path.Mid(percent + 1);
    int closing = rest.Find(u'%');
    CString name = closing >= 0 ? rest.Left(closing) : CString();
    CString value;
    if (auto found = zav::GetProcessVariable(name.str())) value = *found;
    if (name == u"APPDATA" && value.IsEmpty()) {
      CRegistry shellFolders(u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
      shellFolders.ReadString(u"AppData", value);
    }
    // Windows folder variables that this system lacks: their XDG equivalents.
    if (value.IsEmpty()) {
      if (auto equivalent = zav::GetWindowsVariableEquivalent(name.str())) value = *equivalent;
    }
    path = CatPath(before, value);
    CString after = closing >= 0 ? rest.Mid(closing + 1) : rest;
    if (!after.IsEmpty()) path = CatPath(path, after);
  }
  // A value that leads back to itself stops at the bound above.
  path.Replace(u'\\', u'/');
  return path;
}

CString CatPath(const CString& first, const CString& second) { return CString(JoinPaths(first.str(), second.str())); }

std::string CatPath(std::string first, std::string second) { return JoinPaths(std::move(first), second); }

void RemoveFiles(const char16_t* pattern) {
  if (pattern == nullptr || *pattern == 0) return;
  std::string text = CString(pattern).ToUtf8();
  size_t slash = text.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
  std::string wildcard = slash == std::string::npos ? text : text.substr(slash + 1);
  if (wildcard == "*.*") wildcard = "*"; // the Windows spelling of "every file"
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  while (dirent* entry = readdir(listing)) {
    std::string entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || fnmatch(wildcard.c_str(), entryName.c_str(), 0) != 0) continue;
    struct stat st {};
    if (fstatat(dirfd(listing), entryName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
    unlinkat(dirfd(listing), entryName.c_str(), 0); // failures are ignored
  }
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
  auto folder = PrivateTempFolder(false);
  if (!folder) return; // missing, or not ours: nothing of ours to delete
  RemoveFiles(CString::FromUtf8(*folder + "/*").c_str());
}
