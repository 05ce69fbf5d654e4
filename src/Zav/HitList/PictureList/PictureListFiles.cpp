/*
 * Writes a hit's attachment to disk by letting it save itself into a small stream over an open
 * file descriptor. CreatePrivateTempFile opens the file, SaveAttachmentInto fills and closes it,
 * and the two writers on top choose format and name. Those writers return the path, or an empty
 * string after removing a file that could not be completed.
 */
#include "HitList/PictureList/PictureListFiles.h"

#include "HitList/PictureList/AttachmentAccess.h"
#include "HitList/PictureList/SafeFileName.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

using picturelist::AttachmentOf;
using picturelist::Bstr;
using picturelist::FormatsOf;
using picturelist::Qt16;

namespace {

constexpr UINT kStringCannotWrite = 648;


// A write-only stream into an open file: what an attachment saves itself into.
class CFileWriteStream : public CComObjectRootEx<CComMultiThreadModel>, public IStream {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IStream>, zav::com::ComEntry<ISequentialStream>>;
  // Borrowed: the stream does not close it, SaveAttachmentInto does.
  int fd = -1;
  // Stays set after one failed write, so the save counts as failed even if the attachment reports
  // success.
  bool failed = false;

  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void* data, ULONG size, ULONG* written) override {
    const char* at = static_cast<const char*>(data);
    ULONG done = 0;
    // One write may take less than asked: if 4 of 10 bytes go, the next round continues with the
    // other 6. An interrupted call is repeated.
    while (done < size) {
      const ssize_t n = ::write(fd, at + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed = true;
        break;
      }
      done += static_cast<ULONG>(n);
    }
    if (written) *written = done;
    return done == size ? S_OK : E_FAIL;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

} // namespace

// Takes over fd and closes it whether or not the save works, so callers must not close it again.
bool SaveAttachmentInto(IZavAnhang* attachment, const QString& format, int fd) {
  CComPtr<CComObject<CFileWriteStream>> stream;
  bool saved = false;
  if (SUCCEEDED(zav::com::MakeObject<CFileWriteStream>(stream))) {
    stream->fd = fd;
    UINT length = 0, received = 0;
    LONG success = 0;
    const HRESULT hr = attachment->Save(Bstr(format), stream.get(), &length, &received, &success);
    saved = SUCCEEDED(hr) && success && !stream->failed;
  }
  // The close stands first so that a failed save cannot skip it. Its own error counts too, since a
  // write error may be reported only there.
  saved = ::close(fd) == 0 && saved;
  return saved;
}

namespace {

void Warn(QWidget* owner, const QString& path) {
  if (owner) zui::messageBox(owner, zui::loadString(kStringCannotWrite).arg(path), {}, MB_OK | MB_ICONERROR);
}

} // namespace

// Without unique the plain name is tried first, and a random part is added if that open fails:
// Bild.jpg, then Bild, six random characters and .jpg. The caller receives the open descriptor and
// has to hand it on or close it.
PrivateTempFile CreatePrivateTempFile(const QString& stem, const QString& extension, bool unique) {
  const CString folder = GetZavTempPath();
  if (folder.IsEmpty()) return {};
  const QString base = QString::fromStdU16String(folder.str()) + SafeFileName(stem, u"Uvo"_qs);
  const QString ext = SafeFileName(extension, u"dat"_qs);
  if (!unique) {
    const QByteArray path = (base + u"."_qs + ext).toUtf8();
    // With O_EXCL an existing file or link of that name fails the open instead of being written
    // over.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return {QString::fromUtf8(path), fd};
  }
  QByteArray pattern = (base + u"XXXXXX."_qs + ext).toUtf8();
  // The suffix length counts bytes, dot included: 4 for jpg.
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(ext.toUtf8().size()) + 1); // mode 0600, exclusive
  if (fd < 0) return {};
  return {QString::fromUtf8(pattern), fd};
}

QString WriteAttachmentTempFile(IZavTreffer* hit, int index, QWidget* errorOwner) {
  CComPtr<IZavAnhang> attachment = AttachmentOf(hit, index);
  if (!attachment) return {};
  CComBSTR kindText;
  if (FAILED(attachment->get_m_Typ(&kindText.m_str))) return {};
  const QString kind = Qt16(kindText).toUpper();
  const QString extension = kind == u"VIDEO" ? u"html"_qs : kind.toLower();
  const QStringList formats = FormatsOf(attachment);
  if (formats.isEmpty()) return {}; // nothing the user may have
  const PrivateTempFile file = CreatePrivateTempFile(u"Uvo"_qs, extension, true);
  if (file.fd < 0 || !SaveAttachmentInto(attachment, formats.front(), file.fd)) {
    // The descriptor is already closed here; its number just tells that a file was created and has
    // to go.
    if (file.fd >= 0) ::unlink(file.path.toUtf8().constData());
    Warn(errorOwner, file.path);
    return {};
  }
  return file.path;
}

QString WriteAttachmentExportFile(IZavTreffer* hit, int index, int ordinal) {
  CComPtr<IZavAnhang> attachment = AttachmentOf(hit, index);
  if (!attachment) return {};
  const QStringList formats = FormatsOf(attachment);
  if (formats.isEmpty()) return {};
  const QString format = formats.contains(u"VOLLB"_qs) ? u"VOLLB"_qs : formats.front();
  CComBSTR title, extensionText;
  hit->get_m_Titel(&title.m_str);
  attachment->get_m_FileExtension(Bstr(format), &extensionText.m_str);
  QString stem = SafeFileName(Qt16(title), u"Bild"_qs).left(80);
  // Added after the cut to 80 characters, so the number survives a long title. Ordinals below 2
  // add nothing.
  if (ordinal >= 2) stem += u"(%1)"_qs.arg(ordinal);
  const QString extension = Qt16(extensionText).isEmpty() ? u"jpg"_qs : Qt16(extensionText);
  const PrivateTempFile file = CreatePrivateTempFile(stem, extension, false);
  if (file.fd < 0) return {};
  if (!SaveAttachmentInto(attachment, format, file.fd)) {
    ::unlink(file.path.toUtf8().constData());
    return {};
  }
  return file.path;
}
