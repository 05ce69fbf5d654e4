/*
 * Writes a hit's attachment to a file in the program's temp folder and returns its path, or an
 * empty string when that fails. Both writers look up the attachment, choose a format, have
 * CreatePrivateTempFile make and open a new file, and pass its descriptor to SaveAttachmentInto,
 * which writes and closes it. A file whose saving failed is removed again, so a returned path
 * names a file written to its end. Deleting that file later is left to the caller.
 */
#include "HitList/Shared/PictureList/PictureListFiles.h"

#include "HitList/Shared/PictureList/AttachmentAccess.h"
#include "HitList/Shared/PictureList/SafeFileName.h"
#include "DragDrop/DropFolder.h"
#include "app/helpers/AttachmentSave.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "FrameManager/FormatText.h"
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



} // namespace

// Takes over the descriptor: it is closed whether or not the saving worked, so the caller must not
// use or close it afterwards.
bool SaveAttachmentInto(IZavAnhang* attachment, const QString& format, int fd) {
  const bool saved = SaveAttachmentThrough(attachment, CString(format.toStdU16String()),
                                           [fd](const void* data, std::size_t size) { return WriteAll(fd, data, size); });
  // The close stands first so that it runs even after a failed save. Its own failure counts too,
  // as a write error may be reported only then.
  return ::close(fd) == 0 && saved;
}

QString CannotWriteFileText(const QString& path) { return zui::FormatText(zui::loadString(kStringCannotWrite), path); }

PrivateTempFile CreatePrivateTempFile(const QString& stem, const QString& extension, bool unique) {
  const CString folder = GetZavTempPath();
  if (folder.IsEmpty()) return {};
  const QString base = QString::fromStdU16String(folder.str()) + SafeFileName(stem, u"Uvo"_qs);
  const QString ext = SafeFileName(extension, u"dat"_qs);
  if (!unique) {
    const QByteArray path = (base + u"."_qs + ext).toUtf8();
    // O_EXCL makes the call fail when the name is taken, so an existing file is not overwritten;
    // the code then goes on to a name with a random part.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return {QString::fromUtf8(path), fd};
  }
  QByteArray pattern = (base + u"XXXXXX."_qs + ext).toUtf8();
  // The suffix length is counted in UTF-8 bytes and includes the dot: 5 for "html". mkstemps puts
  // the chosen name into pattern itself, which is why the path is read from there afterwards.
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(ext.toUtf8().size()) + 1); // mode 0600, exclusive
  if (fd < 0) return {};
  return {QString::fromUtf8(pattern), fd};
}

// failedPath is set only when making or saving the file failed. A missing attachment, an
// unreadable kind or no formats return empty and leave it untouched, so the caller can tell the
// two cases apart.
QString WriteAttachmentTempFile(IZavTreffer* hit, int index, QString* failedPath) {
  CComPtr<IZavAnhang> attachment = AttachmentOf(hit, index);
  if (!attachment) return {};
  CComBSTR kindText;
  if (FAILED(attachment->get_m_Typ(&kindText.m_str))) return {};
  const QString kind = Qt16(kindText).toUpper();
  const QStringList formats = FormatsOf(attachment);
  if (formats.isEmpty()) return {}; // nothing the user may have
  // The file's extension is the one of the format written, never the kind word.
  CComBSTR extensionText;
  // The result is not tested: if the call gives no extension the text stays empty and becomes
  // "dat" below, except for a video, which is written as html.
  attachment->get_m_FileExtension(Bstr(formats.front()), &extensionText.m_str);
  QString extension = kind == u"VIDEO" ? u"html"_qs : Qt16(extensionText).toLower();
  if (extension.isEmpty()) extension = u"dat"_qs;
  const PrivateTempFile file = CreatePrivateTempFile(u"Uvo"_qs, extension, true);
  if (file.fd < 0 || !SaveAttachmentInto(attachment, formats.front(), file.fd)) {
    if (file.fd >= 0) ::unlink(file.path.toUtf8().constData());
    // A file that could not even be made is named by the folder and the name it was to have.
    if (failedPath)
      *failedPath = file.path.isEmpty()
                        ? QString::fromStdU16String(GetZavTempPath().str()) + u"UvoXXXXXX."_qs + extension
                        : file.path;
    return {};
  }
  return file.path;
}

QString WriteAttachmentExportFile(IZavTreffer* hit, int index, int ordinal) {
  CComPtr<IZavAnhang> attachment = AttachmentOf(hit, index);
  if (!attachment) return {};
  const QStringList formats = FormatsOf(attachment);
  if (formats.isEmpty()) return {};
  // The format VOLLB is taken when the attachment offers it, otherwise the first one listed.
  const QString format = formats.contains(u"VOLLB"_qs) ? u"VOLLB"_qs : formats.front();
  CComBSTR title, extensionText;
  hit->get_m_Titel(&title.m_str);
  attachment->get_m_FileExtension(Bstr(format), &extensionText.m_str);
  QString stem = SafeFileName(Qt16(title), u"Bild"_qs).left(80);
  // The number is added after the cut to 80 characters, so a long title cannot push it out:
  // ordinal 3 gives "(3)" at the end, 0 and 1 add nothing.
  if (ordinal >= 2) stem += u"(%1)"_qs.arg(ordinal);
  const QString extension = Qt16(extensionText).isEmpty() ? u"jpg"_qs : Qt16(extensionText);
  // Without unique the file keeps the plain title as its name if that is free; a random part is
  // added only when it cannot be made so.
  const PrivateTempFile file = CreatePrivateTempFile(stem, extension, false);
  if (file.fd < 0) return {};
  if (!SaveAttachmentInto(attachment, format, file.fd)) {
    ::unlink(file.path.toUtf8().constData());
    return {};
  }
  return file.path;
}
