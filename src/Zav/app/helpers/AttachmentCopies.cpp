#include "app/helpers/AttachmentCopies.h"

#include "app/helpers/AttachmentSave.h"
#include "utility/Paths.h"

#include <QCryptographicHash>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

constexpr char kPrefix[] = "ZavAnhang-";
constexpr int kHashDigits = 32;

// The private folder, "/" at its end; empty when it is not usable.
QByteArray Folder() {
  const CString folder = GetZavTempPath();
  return folder.IsEmpty() ? QByteArray() : QString::fromStdU16String(folder.str()).toUtf8();
}

// The folder opened without following a link, when it is the user's.
int OpenFolder(const QByteArray& folder) {
  if (folder.isEmpty()) return -1;
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::getuid())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Letters and digits only: the extension comes from the server.
QByteArray CleanExtension(const QString& extension) {
  QByteArray clean;
  for (const QChar c : extension)
    if (c.isLetterOrNumber() && c.unicode() < 128 && clean.size() < 10) clean += static_cast<char>(c.toLower().unicode());
  return clean.isEmpty() ? QByteArrayLiteral("dat") : clean;
}

QByteArray CopyName(const QByteArray& sha256, const QString& extension) {
  return kPrefix + sha256.toHex().left(kHashDigits) + '.' + CleanExtension(extension);
}

// A name this file gives its copies (and the files they are written through).
bool IsCopyName(const char* name) {
  const std::size_t prefix = sizeof kPrefix - 1;
  if (std::strncmp(name, kPrefix, prefix) != 0) return false;
  const char* rest = name + prefix;
  if (std::strncmp(rest, "part", 4) == 0) return true;
  for (int i = 0; i < kHashDigits; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(rest[i]))) return false;
  return rest[kHashDigits] == '.';
}

// Unlinks the entry when it is a regular file of the user's with a copy's name.
bool RemoveEntry(int folder, const char* name) {
  if (!IsCopyName(name)) return false;
  struct stat st {};
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
    return false;
  return ::unlinkat(folder, name, 0) == 0;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

QString WriteAttachmentCopy(IZavAnhang* attachment, const QString& format, const QString& extension,
                            AttachmentCopyFailure* failure, QString* unwritable) {
  auto fail = [&](AttachmentCopyFailure why, const QByteArray& path) {
    if (failure) *failure = why;
    if (unwritable) *unwritable = QString::fromUtf8(path);
    return QString();
  };
  if (failure) *failure = AttachmentCopyFailure::None;
  if (!attachment) return fail(AttachmentCopyFailure::NotSaved, {});
  const QByteArray folderPath = Folder();
  const int folder = OpenFolder(folderPath);
  if (folder < 0)
    return fail(AttachmentCopyFailure::NotWritable,
                folderPath.isEmpty() ? QString::fromStdU16String(GetZavTempFolderName().str()).toUtf8() : folderPath);
  // Written under a name of its own, so that a copy is never seen half done.
  QByteArray part = folderPath + kPrefix + "partXXXXXX";
  const int fd = ::mkstemp(part.data()); // exclusive, mode 0600
  if (fd < 0) {
    ::close(folder);
    return fail(AttachmentCopyFailure::NotWritable, folderPath);
  }
  const QByteArray partName = part.mid(folderPath.size());
  QCryptographicHash hash(QCryptographicHash::Sha256);
  bool writeFailed = false;
  const bool saved = SaveAttachmentThrough(attachment, CString(format.toStdU16String()), [&](const void* data, std::size_t size) {
    hash.addData(QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size)));
    writeFailed = !WriteAll(fd, data, size);
    return !writeFailed;
  });
  const bool closed = ::close(fd) == 0;
  const QByteArray name = CopyName(hash.result(), extension);
  // The same content has the same name: an earlier copy is replaced, not added to.
  const bool named = saved && closed && ::renameat(folder, partName.constData(), folder, name.constData()) == 0;
  if (!named) ::unlinkat(folder, partName.constData(), 0);
  ::close(folder);
  if (named) return QString::fromUtf8(folderPath + name);
  // The disk refused the file (a block, its closing or its name), or else the attachment gave no content.
  if (writeFailed || saved) return fail(AttachmentCopyFailure::NotWritable, part);
  return fail(AttachmentCopyFailure::NotSaved, {});
}

QString AttachmentCopyPath(const QByteArray& content, const QString& extension) {
  const QByteArray folder = Folder();
  if (folder.isEmpty()) return {};
  return QString::fromUtf8(folder + CopyName(QCryptographicHash::hash(content, QCryptographicHash::Sha256), extension));
}

void RemoveAttachmentCopy(const QString& path) {
  const QByteArray folderPath = Folder();
  const QByteArray file = path.toUtf8();
  // Only a name straight inside the private folder.
  if (folderPath.isEmpty() || !file.startsWith(folderPath) || file.indexOf('/', folderPath.size()) >= 0) return;
  const int folder = OpenFolder(folderPath);
  if (folder < 0) return;
  RemoveEntry(folder, file.constData() + folderPath.size());
  ::close(folder);
}

int RemoveAttachmentCopies() {
  const QByteArray folderPath = Folder();
  const int folder = OpenFolder(folderPath);
  if (folder < 0) return 0;
  DIR* listing = ::fdopendir(::dup(folder));
  int removed = 0;
  if (listing) {
    while (const dirent* entry = ::readdir(listing))
      if (RemoveEntry(folder, entry->d_name)) ++removed;
    ::closedir(listing);
  }
  ::close(folder);
  return removed;
}
