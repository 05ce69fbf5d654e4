#include "Export/SafeFileWrite.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

std::string TempNameBeside(const std::string& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const auto slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "/.zav-%016llx.tmp", static_cast<unsigned long long>(random()));
  return folder + suffix;
}

} // namespace

SafeWriteResult WriteFileSafely(const QString& target, const QByteArray& data, unsigned mode) {
  const std::string path = QFile::encodeName(target).toStdString();
  if (path.empty()) return {false, Reason(ENOENT)};
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) return {false, Reason(EISDIR)};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = TempNameBeside(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return {false, Reason(errno)};
  }
  if (fd < 0) return {false, Reason(EEXIST)};
  qsizetype done = 0;
  int error = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, static_cast<std::size_t>(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += n;
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  // rename replaces a link of the target's name itself, never what it points to.
  if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    return {false, Reason(error)};
  }
  return {true, {}};
}

bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& out) {
  out.clear();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  const bool fits = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
  bool ok = fits;
  if (fits) {
    out.resize(static_cast<qsizetype>(info.st_size));
    qsizetype done = 0;
    while (done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, static_cast<std::size_t>(out.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += n;
    }
    out.resize(done);
  }
  ::close(fd);
  return ok;
}
