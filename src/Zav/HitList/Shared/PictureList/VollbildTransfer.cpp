/*
 * Holds the full-screen view's rules for drag options and stepping, and runs its FTP upload. The
 * upload blocks, works only on the job it is given and reports failures in its result, the
 * optional meta-information file going before the picture.
 */
#include "HitList/Shared/PictureList/VollbildTransfer.h"

#include "utility/FtpUpload.h"

namespace {

constexpr qsizetype kMaxErrorText = 1024;

CString Cs(const QString& text) { return CString(text.toStdU16String()); }
QString Qs(const CString& text) { return QString::fromStdU16String(text.str()); }

} // namespace

VollbildDrag VollbildDragSetup(const QStringList& formats) {
  VollbildDrag drag;
  drag.options.mode = dd::kModeItems;
  drag.withItem = true;
  // Tested first, so HTML wins over the picture formats when an attachment has both.
  if (formats.contains(u"HTML"_qs)) return drag; // the page's own formats: no picture options
  drag.options.optionWord = dd::kPicture;
  drag.options.pictureFormat = dd::kSnapshot;
  if (formats.contains(u"AI"_qs) || formats.contains(u"RMINP"_qs) || formats.contains(u"SNAPS"_qs) ||
      formats.contains(u"VOLLB"_qs))
    return drag;
  drag.withItem = false;
  drag.options.mode = dd::kModeNone;
  return drag;
}

// A shown index outside the hit, such as -1 or any index with count 0, has no neighbour. With 3
// attachments, next from 1 gives 2 and next from 2 gives -1.
int VollbildStepTarget(int shown, int count, bool next) {
  if (shown < 0 || shown >= count) return -1;
  if (next) return shown + 1 < count ? shown + 1 : -1;
  return shown > 0 ? shown - 1 : -1;
}

// Writes the bytes singly, so the order does not depend on the machine: U+20AC becomes AC 20.
QByteArray MetaInfoBytes(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  for (QChar c : text) {
    bytes += static_cast<char>(c.unicode() & 0xFF);
    bytes += static_cast<char>(c.unicode() >> 8);
  }
  return bytes;
}

VollbildFtpResult RunVollbildFtpUpload(const VollbildFtpJob& job) {
  VollbildFtpResult result;
  FtpServerAddress address;
  if (!ParseFtpServerOption(Cs(job.settings.server), address)) {
    result.error = u"The FTP server option names no server."_qs;
    return result;
  }
  CFtpUploader uploader(address, job.settings.user.toStdString(), job.settings.password.toStdString(),
                        job.settings.directory.toStdString());
  if (job.cancel) uploader.SetCancel(job.cancel);
  const std::string base = job.baseName.toStdString();
  CString error;
  if (!job.metaInfo.isEmpty()) {
    // A meta-information file that fails is reported; the picture still goes.
    const std::string name = base + "." + job.settings.metaExtension.toStdString();
    if (!uploader.Upload(name, job.metaInfo.constData(), static_cast<std::size_t>(job.metaInfo.size()), true, error)) {
      result.metaInfoFailed = true;
      result.metaInfoError = Qs(error).left(kMaxErrorText);
    }
  }
  // Emptied so that a message from the meta-information file cannot show up as the picture's
  // error.
  error = CString();
  result.uploaded =
      uploader.Upload(base + ".jpg", job.picture.constData(), static_cast<std::size_t>(job.picture.size()), false, error);
  if (!result.uploaded) result.error = Qs(error);
  return result;
}
