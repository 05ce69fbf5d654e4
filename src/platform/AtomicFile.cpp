#include "platform/AtomicFile.h"

#include "platform/KnownFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// The pending copy holds the target's path, a NUL and the new content; the
// content only when the copy is really for this target.
std::optional<std::string> ReadPendingCopy(const std::string& target, const std::string& copyPath) {
  if (copyPath.empty()) return std::nullopt;
  auto bytes = ReadFileBytes(copyPath);
  if (!bytes) return std::nullopt;
  const size_t nul = bytes->find('\0');
  if (nul == std::string::npos || std::string_view(*bytes).substr(0, nul) != target) return std::nullopt;
  return bytes->substr(nul + 1);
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
  // Non-blocking, and only regular files: a FIFO would hang the open or the
  // read, a device such as /dev/zero never ends.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      close(fd);
      if (error) *error = saved;
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (error) *error = 0;
  return bytes;
}

int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode) {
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
  if (result == 0 && fsync(fd) != 0) result = errno;
  if (close(fd) != 0 && result == 0) result = errno;
  if (result == 0 && rename(name.data(), target.c_str()) != 0) result = errno;
  if (result != 0) {
    unlink(name.data());
    return result;
  }
  // The rename itself must reach the disk too.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return 0;
}

int OverwriteFile(const std::string& path, std::string_view bytes) {
  const std::string target = CanonicalTarget(path);
  const std::string copyPath = PendingCopyPath(target);
  if (copyPath.empty()) return ENOENT;
  int result = CreateDirectories(DirectoryOf(copyPath), 0700);
  std::string copy = target;
  copy += '\0';
  copy += bytes;
  if (result == 0) result = WriteFileAtomically(copyPath, copy, 0600);
  if (result != 0) return result;
  result = RewriteInPlace(target, bytes);
  if (result != 0) return result; // the copy stays: readers and the next writer take it
  unlink(copyPath.c_str());
  return 0;
}

int FinishPendingOverwrite(const std::string& path) {
  const std::string target = CanonicalTarget(path);
  const std::string copyPath = PendingCopyPath(target);
  const auto pending = ReadPendingCopy(target, copyPath);
  if (!pending) return 0;
  const int result = RewriteInPlace(target, *pending);
  if (result == 0) unlink(copyPath.c_str());
  return result;
}

std::optional<std::string> ReadSettledFileBytes(const std::string& path, int* error) {
  const std::string target = CanonicalTarget(path);
  if (auto pending = ReadPendingCopy(target, PendingCopyPath(target))) {
    if (error) *error = 0;
    return pending;
  }
  return ReadFileBytes(path, error);
}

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
