#include "platform/AtomicFile.h"

#include "platform/KnownFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <set>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zav {
namespace {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a write to path really replaces: the target of a symbolic link.
std::string ResolveTarget(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::vector<char> resolved(PATH_MAX + 1);
  if (realpath(path.c_str(), resolved.data()) != nullptr) return resolved.data();
  return path;
}

// Temporary files of a save are named <file><kSaveMarker>XXXXXX, distinct
// enough that no file of the user's is mistaken for one.
constexpr std::string_view kSaveMarker = ".zavsave-";

// Where an in-place rewrite of target keeps its pending copy: a name derived
// from the resolved path in our own settings folder.
std::string PendingCopyPath(const std::string& target) {
  const std::string dir = GetZavConfigDir();
  if (dir.empty()) return {};
  std::uint64_t hash = 14695981039346656037ull; // FNV-1a
  for (unsigned char byte : target) hash = (hash ^ byte) * 1099511628211ull;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];
  return dir + "/pending/" + name + ".overwrite";
}

std::string CanonicalTarget(const std::string& path) {
  std::vector<char> resolved(PATH_MAX + 1);
  if (realpath(path.c_str(), resolved.data()) != nullptr) return resolved.data();
  return path;
}

// The pending copy holds the target's path, a NUL, the length of the old
// content in decimal, a NUL, the old content and the new content.
std::string PendingCopy(const std::string& target, std::string_view oldBytes, std::string_view newBytes) {
  std::string copy = target;
  copy += '\0';
  copy += std::to_string(oldBytes.size());
  copy += '\0';
  copy += oldBytes;
  copy += newBytes;
  return copy;
}

// True when the file is what an in-place rewrite from oldBytes to newBytes
// can leave when it is cut off: every byte the old or the new one at its place
// (the rewrite writes over the old bytes, then cuts to the new length). Any
// other content was written by someone else after the copy was made.
bool LeftByRewrite(std::string_view file, std::string_view oldBytes, std::string_view newBytes) {
  const size_t shorter = std::min(oldBytes.size(), newBytes.size());
  const size_t longer = std::max(oldBytes.size(), newBytes.size());
  if (file.size() < shorter || file.size() > longer) return false;
  for (size_t i = 0; i < file.size(); ++i) {
    const bool fromNew = i < newBytes.size() && file[i] == newBytes[i];
    const bool fromOld = i < oldBytes.size() && file[i] == oldBytes[i];
    if (!fromNew && !fromOld) return false;
  }
  return true;
}

enum class Pending { kNone, kApplies, kStale };

// The new content of a pending copy, when the copy is for this target and the
// file is still what the interrupted rewrite left: a file that changed since
// (edited or replaced by anyone) is newer than the copy, which then is stale.
Pending ReadPendingCopy(const std::string& target, const std::string& copyPath, std::string* newBytes,
                        std::optional<std::string>* file = nullptr) {
  if (copyPath.empty()) return Pending::kNone;
  auto bytes = ReadFileBytes(copyPath);
  if (!bytes) return Pending::kNone;
  const std::string_view copy = *bytes;
  const size_t nul = copy.find('\0');
  if (nul == std::string_view::npos || copy.substr(0, nul) != target) return Pending::kNone;
  const size_t lengthEnd = copy.find('\0', nul + 1);
  if (lengthEnd == std::string_view::npos) return Pending::kStale;
  const std::string digits(copy.substr(nul + 1, lengthEnd - nul - 1));
  char* end = nullptr;
  errno = 0;
  const unsigned long long oldSize = std::strtoull(digits.c_str(), &end, 10);
  const std::string_view contents = copy.substr(lengthEnd + 1);
  if (digits.empty() || errno != 0 || *end != '\0' || oldSize > contents.size()) return Pending::kStale;
  std::optional<std::string> current = ReadFileBytes(target);
  if (!current || !LeftByRewrite(*current, contents.substr(0, oldSize), contents.substr(oldSize))) {
    if (file) *file = std::move(current);
    return Pending::kStale;
  }
  newBytes->assign(contents.substr(oldSize));
  return Pending::kApplies;
}

// Writes over the file from its start, then cuts it to the new length: the
// old bytes stay until new ones replace them.
int RewriteInPlace(const std::string& target, std::string_view bytes) {
  int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int result = WriteAll(fd, bytes);
  if (result == 0 && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) result = errno;
  if (result == 0 && fsync(fd) != 0) result = errno;
  if (close(fd) != 0 && result == 0) result = errno;
  return result;
}

} // namespace

std::optional<std::string> ReadFileBytes(const std::string& path, int* error) {
  return ReadFileBytesUpTo(path, std::numeric_limits<size_t>::max() - 1, error);
}

std::optional<std::string> ReadFileBytesUpTo(const std::string& path, size_t maxBytes, int* error) {
  // Non-blocking, and only regular files: a FIFO would hang the open or the
  // read, a device such as /dev/zero never ends.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (error) *error = errno;
    return std::nullopt;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    if (error) *error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  const auto tooLarge = [&] {
    close(fd);
    if (error) *error = EFBIG;
    return std::nullopt;
  };
  if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
  // Read straight into a string sized from the file's length: a large file
  // costs one allocation and one copy, not a chain of growing copies. The
  // file may still grow or shrink while it is read; one byte past the limit
  // tells a file that grew too large.
  std::string bytes;
  size_t used = 0;
  size_t capacity = std::min(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0), maxBytes) + 1;
  for (;;) {
    if (used == capacity) {
      if (capacity > maxBytes) return tooLarge();
      capacity = std::min(capacity * 2, maxBytes + 1);
    }
    if (bytes.size() < capacity) bytes.resize(capacity);
    ssize_t got = read(fd, bytes.data() + used, capacity - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      close(fd);
      if (error) *error = saved;
      return std::nullopt;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  if (used > maxBytes) return tooLarge();
  bytes.resize(used);
  close(fd);
  if (error) *error = 0;
  return bytes;
}

int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode,
                        FileDurability durability) {
  const bool synced = durability == FileDurability::Synced;
  const std::string target = ResolveTarget(path);
  const std::string dir = DirectoryOf(target);
  mode_t mode = newFileMode;
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0) mode = existing.st_mode & 07777;

  std::string temp = target + std::string(kSaveMarker) + "XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int result = WriteAll(fd, bytes);
  if (result == 0 && fchmod(fd, mode) != 0) result = errno;
  if (result == 0 && synced && fsync(fd) != 0) result = errno;
  if (close(fd) != 0 && result == 0) result = errno;
  if (result == 0 && rename(name.data(), target.c_str()) != 0) result = errno;
  if (result != 0) {
    unlink(name.data());
    return result;
  }
  if (!synced) return 0;
  // The rename itself must reach the disk too.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return 0;
}

int SyncWrittenFiles(const std::vector<std::string>& paths) {
  int result = 0;
  // A file gone since is nothing to keep; only regular files and folders are
  // opened (never blocking on what else may have taken a name).
  auto sync = [&](const std::string& path, int flags, bool folder) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (result == 0 && errno != ENOENT) result = errno;
      return;
    }
    struct stat st {};
    const bool fits = fstat(fd, &st) == 0 && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
    if (fits && fsync(fd) != 0 && result == 0) result = errno;
    close(fd);
  };
  std::set<std::string> folders;
  for (const std::string& path : paths) {
    const std::string target = ResolveTarget(path);
    sync(target, O_RDONLY | O_NOFOLLOW, false);
    folders.insert(DirectoryOf(target));
  }
  for (const std::string& folder : folders) sync(folder, O_RDONLY | O_DIRECTORY, true);
  return result;
}

int OverwriteFile(const std::string& path, std::string_view bytes) {
  const std::string target = CanonicalTarget(path);
  const std::string copyPath = PendingCopyPath(target);
  if (copyPath.empty()) return ENOENT;
  int result = CreateDirectories(DirectoryOf(copyPath), 0700);
  if (result != 0) return result;
  RemoveStaleSaves(copyPath);
  const auto oldBytes = ReadFileBytes(target, &result);
  if (!oldBytes) return result;
  result = WriteFileAtomically(copyPath, PendingCopy(target, *oldBytes, bytes), 0600);
  if (result != 0) return result;
  result = RewriteInPlace(target, bytes);
  if (result != 0) return result; // the copy stays: readers and the next writer take it
  unlink(copyPath.c_str());
  return 0;
}

int FinishPendingOverwrite(const std::string& path) {
  const std::string target = CanonicalTarget(path);
  const std::string copyPath = PendingCopyPath(target);
  std::string pending;
  switch (ReadPendingCopy(target, copyPath, &pending)) {
    case Pending::kNone: return 0;
    case Pending::kStale: unlink(copyPath.c_str()); return 0;
    case Pending::kApplies: break;
  }
  const int result = RewriteInPlace(target, pending);
  if (result == 0) unlink(copyPath.c_str());
  return result;
}

std::optional<std::string> ReadSettledFileBytes(const std::string& path, int* error) {
  const std::string target = CanonicalTarget(path);
  const std::string copyPath = PendingCopyPath(target);
  // A copy that does not match the file may be one a writer has just replaced
  // with the copy of a newer rewrite: look again before taking the file.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string pending;
    std::optional<std::string> file;
    const Pending state = ReadPendingCopy(target, copyPath, &pending, &file);
    if (state == Pending::kApplies) {
      if (error) *error = 0;
      return pending;
    }
    if (state == Pending::kNone) break;
    if (attempt == 2 && file) {
      if (error) *error = 0;
      return file;
    }
  }
  return ReadFileBytes(path, error);
}

std::string PendingCopyPathOf(const std::string& path) { return PendingCopyPath(CanonicalTarget(path)); }

void RemoveStaleSaves(const std::string& path) {
  const std::string target = ResolveTarget(path);
  const std::string dir = DirectoryOf(target);
  const size_t slash = target.rfind('/');
  const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(kSaveMarker);
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
    const std::string stale = dir + "/" + std::string(name);
    struct stat st {};
    if (lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(stale.c_str());
  }
  closedir(folder);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

void FileLock::Release() {
  if (m_fd >= 0) {
    close(m_fd); // closing drops the flock
    m_fd = -1;
  }
}

int FileLock::Acquire(const std::string& path, bool create, mode_t newFileMode) {
  Release();
  for (;;) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0), newFileMode);
    if (fd < 0) return errno;
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        int saved = errno;
        close(fd);
        return saved;
      }
    }
    struct stat locked {};
    struct stat current {};
    if (fstat(fd, &locked) == 0 && stat(path.c_str(), &current) == 0 &&
        locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
      m_fd = fd;
      return 0;
    }
    close(fd); // replaced (or removed) while we waited: lock the file now in place
    if (!create && access(path.c_str(), F_OK) != 0) return ENOENT;
  }
}

int CreateDirectories(const std::string& path, mode_t mode) {
  if (path.empty()) return ENOENT;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const std::string parent = DirectoryOf(path);
  if (parent != path && parent != "." && parent != "/") {
    int result = CreateDirectories(parent, mode);
    if (result != 0) return result;
  }
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return errno;
  return 0;
}

} // namespace zav
