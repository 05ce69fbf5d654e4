#include "Mail/PrivateFile.h"

#include "Mail/AttachmentFileName.h"
#include "utility/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxNumberedNames = 100;
constexpr qsizetype kMaxNameBytes = 255;

// Writes the data into a file made here and now; false (and no file) when that failed.
bool WriteNewFile(const std::string& path, const QByteArray& data, bool* existed = nullptr) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (existed) *existed = fd < 0 && errno == EEXIST;
  if (fd < 0) return false;
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, static_cast<std::size_t>(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  const bool closed = ::close(fd) == 0;
  if (done == data.size() && closed) return true;
  ::unlink(path.c_str());
  return false;
}

// stem + suffix + extension, the stem shortened until the name fits the file system.
QString FittingName(QString stem, const QString& suffix, const QString& extension) {
  while (!stem.isEmpty() && (stem + suffix + extension).toUtf8().size() > kMaxNameBytes) stem.chop(1);
  return stem + suffix + extension;
}

} // namespace

QString WritePrivateFile(const QString& fileName, const QByteArray& data) {
  const QString name = AttachmentFileName(fileName);
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString folder = QString::fromStdU16String(GetZavTempPath().str());
  if (folder.isEmpty()) return {};
  // Two attachments of one name both keep it readable: "name (2).ext" for the second.
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const QString candidate = FittingName(stem, n == 1 ? QString() : QStringLiteral(" (%1)").arg(n), extension);
    if (candidate.isEmpty() || candidate.startsWith(u'.')) break;
    const QString path = folder + candidate;
    bool existed = false;
    if (WriteNewFile(path.toStdString(), data, &existed)) return path;
    if (!existed) break;
  }
  // Still a file of its own when every such name is taken or none fits.
  const CString unique = GetZavTempFilename(extension.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(extension.mid(1).utf16()),
                                            CString(), CString(), CString(u"Anhang"));
  if (unique.IsEmpty()) return {};
  const std::string path = unique.ToUtf8();
  if (extension.isEmpty()) ::unlink(path.c_str()); // made empty to reserve the name
  return WriteNewFile(path, data) ? QString::fromStdString(path) : QString();
}

bool WritePrivateFileAt(const QString& path, const QByteArray& data) { return WriteNewFile(path.toStdString(), data); }
