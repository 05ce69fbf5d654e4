#include "DragDrop/DropFolder.h"

#include "utility/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
  if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST) return {};
  return IsOwnDirectory(bytes) ? root : QString();
}

QString NewDragFolder(const QString& root) {
  if (root.isEmpty()) return {};
  QByteArray pattern = (root + u"dXXXXXX"_qs).toUtf8();
  if (!::mkdtemp(pattern.data())) return {};
  return QString::fromUtf8(pattern) + u'/';
}

int OpenDropFile(const QString& path) {
  // The last part is a plain name inside an existing folder of our own.
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash <= 0 || path.contains(u"/../"_qs) || path.endsWith(u"/.."_qs)) return -1;
  if (!IsOwnDirectory(path.left(slash).toUtf8())) return -1;
  return ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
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
  return ::close(fd) == 0 && written;
}
