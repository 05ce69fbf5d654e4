/*
 * Reads a hit and its attachments through their COM interfaces and turns the answers into Qt
 * texts, images and files. AttachmentsOf leads from a hit to its attachments, and
 * HasAttachmentFormat builds on it; the functions for a picture, an extension or a saved file take
 * one attachment and a format name. A null pointer or failed call comes back as an empty value or
 * false, so callers see no HRESULT.
 */
#include "DragDrop/DDAttachments.h"

#include "DragDrop/DropFolder.h"

#include "Controls/pictures/DibPainter.h"
#include "Output/TripString.h"
#include "app/helpers/AttachmentSave.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <unistd.h>

#include <cerrno>

namespace {

// A null BSTR becomes an empty string; otherwise the text is read up to its first zero character.
QString Qt16(const CComBSTR& text) {
  return text.m_str ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text.m_str)) : QString();
}


} // namespace

std::vector<CComPtr<IZavAnhang>> AttachmentsOf(IZavTreffer* hit) {
  std::vector<CComPtr<IZavAnhang>> out;
  LONG count = 0;
  if (!hit || FAILED(hit->get_m_NrOfAttachments(&count))) return out;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavAnhang> attachment;
    // An attachment that cannot be read is left out, so positions may shift: if number 1 of three
    // fails, number 2 lands at position 1.
    if (SUCCEEDED(hit->get_m_Attachment(i, &attachment)) && attachment) out.push_back(attachment);
  }
  return out;
}

QString AttachmentType(IZavAnhang* attachment) {
  CComBSTR kind;
  return attachment && SUCCEEDED(attachment->get_m_Typ(&kind)) ? Qt16(kind).trimmed().toUpper() : QString();
}

QString AttachmentFormats(IZavAnhang* attachment) {
  CComBSTR formats;
  return attachment && SUCCEEDED(attachment->GetFormats(&formats)) ? Qt16(formats) : QString();
}

QString TrefferTitle(IZavTreffer* hit) {
  CComBSTR title;
  if (!hit || FAILED(hit->get_m_Titel(&title))) return {};
  CTripString parsed;
  parsed.Parse(CString(Qt16(title).toStdU16String()), nullptr);
  // simplified() turns line breaks and runs of blanks into single spaces, leaving a one-line
  // title.
  return QString::fromStdU16String(parsed.ToPlainText(0).str()).simplified();
}

bool HasAttachmentFormat(IZavTreffer* hit, const QString& format) {
  // Needed because contains() is true for an empty string, which would make every attachment
  // match.
  if (format.isEmpty()) return false;
  for (const CComPtr<IZavAnhang>& attachment : AttachmentsOf(hit))
    if (AttachmentFormats(attachment).contains(format)) return true;
  return false;
}

QImage AttachmentImage(IZavAnhang* attachment, const QString& format) {
  if (!attachment || format.isEmpty()) return {};
  CComPtr<IPicture> picture;
  if (FAILED(attachment->get_m_Image(CComBSTR(CString(format.toStdU16String())), 0, RECT{}, 0, 0, &picture)) || !picture)
    return {};
  OLE_HANDLE handle = 0;
  if (FAILED(picture->get_Handle(&handle)) || !handle) return {};
  // The handle belongs to the picture, so the image is made while picture still holds it.
  return ImageOfBitmap(reinterpret_cast<HBITMAP__*>(handle));
}

QString AttachmentFileExtension(IZavAnhang* attachment, const QString& format) {
  CComBSTR extension;
  if (!attachment || format.isEmpty() ||
      FAILED(attachment->get_m_FileExtension(CComBSTR(format.toStdU16String().c_str()), &extension)) || !extension.m_str)
    return {};
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(extension.m_str)).toLower();
  if (text.startsWith(u'.')) text.remove(0, 1);
  // One odd character rejects the whole extension instead of being dropped: ".JPEG" gives "jpeg",
  // "tar.gz" gives an empty text because of the inner dot.
  for (QChar c : text)
    if (!c.isLetterOrNumber() || c.unicode() > 0x7F) return {};
  return text.left(8);
}

bool SaveAttachmentFile(IZavAnhang* attachment, const QString& format, const QString& path, bool* opened) {
  // Starts as true so that a missing attachment is not reported as a file that could not be made.
  if (opened) *opened = true;
  if (!attachment) return false;
  const int fd = OpenDropFile(path);
  if (opened) *opened = fd >= 0;
  if (fd < 0) return false;
  const bool saved = SaveAttachmentThrough(attachment, CString(format.toStdU16String()),
                                           [fd](const void* data, std::size_t size) { return WriteAll(fd, data, size); });
  // close() comes first in the test so that the descriptor is released after a failed save too; an
  // error on closing also counts as failure.
  return ::close(fd) == 0 && saved;
}
