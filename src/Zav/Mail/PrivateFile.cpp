#include "Mail/PrivateFile.h"

#include "utility/Paths.h"

#include <fcntl.h>
#include <unistd.h>

QString WritePrivateFile(const QString& fileName, const QByteArray& data) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const QString extension = dot > 0 ? fileName.mid(dot + 1) : QString();
  const QString stem = dot > 0 ? fileName.left(dot) : fileName;
  const CString name = GetZavTempFilename(extension.isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(extension.utf16()),
                                          CString(stem.toStdU16String()), CString(), CString(u"Anhang"));
  if (name.IsEmpty()) return {};
  const std::string path = name.ToUtf8();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return {};
  qsizetype done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + done, static_cast<std::size_t>(data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  ::close(fd);
  if (done != data.size()) {
    ::unlink(path.c_str());
    return {};
  }
  return QString::fromStdString(path);
}

