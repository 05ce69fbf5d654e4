/*
 * Manages the places on disk that a drop writes to: a root below the temporary path, a fresh
 * folder for a drag, and the files inside it. NewDragFolder first clears old drag folders from the
 * root and then creates the new one; WriteDropFile later fills a file there. Failures come back as
 * an empty string, 0, -1 or false.
 */
#include "DragDrop/DropFolder.h"

#include "utility/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The folder is ours, a directory and no link (the private folder above it
// is checked the same way by the utility library).
bool IsOwnDirectory(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

} // namespace

QString DropFolderRoot() {
  const CString temp = GetZavTempPath();
  if (temp.IsEmpty()) return {};
  const QString root = QString::fromStdU16String(temp.str()) + u"ZAV/"_qs;
  const QByteArray bytes = root.toUtf8();
  // EEXIST also covers a plain file of that name, so the check below decides.
  if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST) return {};
  return IsOwnDirectory(bytes) ? root : QString();
}

namespace {

// Empties the directory open at fd (which it closes): files and links are
// unlinked, never followed; sub-folders are emptied and removed in turn.
bool EmptyDirectory(int fd, int depth) {
  // On success the stream owns fd and closedir closes it; only a failed call leaves it to be
  // closed by hand.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  // One failure does not stop the loop: the rest is still deleted, and the false result keeps the
  // caller from removing this directory.
  bool emptied = true;
  while (dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      emptied = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW makes the open fail if the entry has become a link since fstatat. The depth
      // limit bounds the recursion; a folder beyond it stays and makes the result false.
      const int child = depth < 8 ? ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
      if (child < 0 || !EmptyDirectory(child, depth + 1) || ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR) != 0)
        emptied = false;
    } else if (::unlinkat(::dirfd(dir), name, 0) != 0) {
      emptied = false;
    }
  }
  ::closedir(dir);
  return emptied;
}

bool IsDragFolderName(const QString& name) {
  // Matches the names NewDragFolder creates, such as "dA1b2C3"; other entries in the root are left
  // alone.
  if (name.size() != 7 || name.front() != u'd') return false;
  for (qsizetype i = 1; i < name.size(); ++i)
    if (name[i].unicode() >= 0x80 || !name[i].isLetterOrNumber()) return false;
  return true;
}

} // namespace

int RemoveStaleDragFolders(const QString& root, long maxAgeSeconds) {
  if (root.isEmpty() || !IsOwnDirectory(root.toUtf8())) return 0;
  const int rootFd = ::open(root.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (rootFd < 0) return 0;
  DIR* dir = ::fdopendir(rootFd);
  if (!dir) {
    ::close(rootFd);
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  // Names are collected first, because removing entries while readdir runs makes its further
  // results unreliable.
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir)) {
    if (!IsDragFolderName(QString::fromUtf8(entry->d_name))) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid() || now - st.st_mtime < maxAgeSeconds)
      continue;
    stale.emplace_back(entry->d_name);
  }
  int removed = 0;
  for (const std::string& name : stale) {
    const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that could not be emptied stays and is not counted.
    if (fd >= 0 && EmptyDirectory(fd, 0) && ::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

QString NewDragFolder(const QString& root) {
  if (root.isEmpty()) return {};
  RemoveStaleDragFolders(root, kDragFolderMaxAgeSeconds);
  // mkdtemp writes the final name over the X characters, so it needs a writable buffer.
  QByteArray pattern = (root + u"dXXXXXX"_qs).toUtf8();
  if (!::mkdtemp(pattern.data())) return {};
  return QString::fromUtf8(pattern) + u'/';
}

int OpenDropFile(const QString& path) {
  // The last part is a plain name inside an existing folder of our own.
  const qsizetype slash = path.lastIndexOf(u'/');
  // Refuses a path without a slash and one directly under "/".
  if (slash <= 0 || path.contains(u"/../"_qs) || path.endsWith(u"/.."_qs)) return -1;
  if (!IsOwnDirectory(path.left(slash).toUtf8())) return -1;
  // An existing file is emptied and keeps its mode; 0600 applies to a new one.
  return ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    // A write may take fewer bytes than asked: after 4096 of 10000, the next one starts at offset
    // 4096 with 5904 left.
    const ssize_t n = ::write(fd, at + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteDropFile(const QString& path, const QByteArray& bytes) {
  const int fd = OpenDropFile(path);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // close comes first in the condition, so it also runs after a failed write.
  return ::close(fd) == 0 && written;
}
