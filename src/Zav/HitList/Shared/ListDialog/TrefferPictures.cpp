/*
 * Finds a hit's attachment by index and turns its picture into a QImage, or decides from its type
 * and formats what it is. The functions taking a hit and an index go through AttachmentOf, whose
 * null result the later steps accept, so a bad index ends as a null image or false.
 */
#include "HitList/Shared/ListDialog/TrefferPictures.h"

#include "HitList/Shared/ListDialog/ComText.h"

#include "Controls/pictures/DibPainter.h"
#include "middleware/interfaces/IZavAnhang.h"

#include <QRegularExpression>

namespace {

CComPtr<IZavAnhang> AttachmentOf(IZavTreffer* hit, int index) {
  if (!hit || index < 0) return nullptr;
  LONG count = 0;
  if (FAILED(hit->get_m_NrOfAttachments(&count)) || index >= count) return nullptr;
  CComPtr<IZavAnhang> attachment;
  if (FAILED(hit->get_m_Attachment(index, &attachment))) return nullptr;
  return attachment;
}

QString KindOf(IZavAnhang* attachment) {
  CComBSTR kind;
  return attachment && SUCCEEDED(attachment->get_m_Typ(&kind)) ? TextOfBstr(kind).trimmed().toUpper() : QString();
}

// The handle still belongs to the picture object, so the caller must hold its reference until this
// returns.
QImage ImageOfPicture(IPicture* picture) {
  OLE_HANDLE handle = 0;
  if (!picture || FAILED(picture->get_Handle(&handle)) || !handle) return {};
  return ImageOfBitmap(reinterpret_cast<HBITMAP__*>(handle));
}

} // namespace

// Asks for the format exactly as given, without the fallback PictureOfAttachment has for SNAPS.
QImage CachedAttachmentPicture(IZavTreffer* hit, int index, const QString& format) {
  CComPtr<IZavAnhang> attachment = AttachmentOf(hit, index);
  CComPtr<IPicture> picture;
  if (!attachment || FAILED(attachment->get_m_CachedImage(CComBSTR(CString(format.toStdU16String())), &picture)))
    return {};
  return ImageOfPicture(picture);
}

QImage GetAttachmentPicture(IZavTreffer* hit, int index, const QString& format) {
  return PictureOfAttachment(AttachmentOf(hit, index), format);
}

QImage PictureOfAttachment(IZavAnhang* attachment, const QString& format) {
  if (!attachment) return {};
  QString wanted = format;
  if (wanted == u"SNAPS"_qs) {
    LONG available = 0;
    // A failed query counts as no snapshot. Formats other than SNAPS are passed on without asking.
    if (FAILED(attachment->IsFormatAvailable(CComBSTR(u"SNAPS"), &available)) || !available) wanted = u"RMINP"_qs;
  }
  CComPtr<IPicture> picture;
  if (FAILED(attachment->get_m_Image(CComBSTR(CString(wanted.toStdU16String())), 0, RECT{}, 0, 0, &picture)) || !picture)
    return {};
  return ImageOfPicture(picture);
}

bool IsPictureAttachment(IZavTreffer* hit, int index) {
  const QString kind = KindOf(AttachmentOf(hit, index));
  return kind == u"BILD"_qs || kind == u"GRAFIK"_qs;
}

// Whole entries are compared, and a single MPG is enough to refuse: with playMpg off, "MPG;WMV"
// gives false, while "WMV, MPEG" and an empty list give true.
bool IsPlayableVideoFormats(const QString& formats, bool playMpg) {
  if (playMpg) return true;
  for (const QString& format : formats.split(QRegularExpression(u"[;,\\s]+"_qs), Qt::SkipEmptyParts))
    if (format.trimmed().compare(u"MPG"_qs, Qt::CaseInsensitive) == 0) return false;
  return true;
}

bool IsPlayableVideo(IZavTreffer* hit, int index, bool playMpg) {
  CComPtr<IZavAnhang> attachment = AttachmentOf(hit, index);
  if (KindOf(attachment) != u"VIDEO"_qs) return false;
  // An attachment that does not list its formats is not known to be MPG.
  CComBSTR formats;
  if (FAILED(attachment->GetFormats(&formats))) return true;
  return IsPlayableVideoFormats(TextOfBstr(formats), playMpg);
}
