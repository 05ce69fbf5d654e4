#pragma once
// What the gallery reads of a hit's attachments, in one place: the count,
// an attachment, its kind, caption texts and formats. A value that cannot
// be had reads as empty.
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"

#include <QString>
#include <QStringList>

namespace picturelist {

inline QString Qt16(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
inline CComBSTR Bstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }

inline LONG AttachmentCount(IZavTreffer* hit) {
  LONG count = 0;
  return hit && SUCCEEDED(hit->get_m_NrOfAttachments(&count)) ? std::max<LONG>(count, 0) : 0;
}

// Null outside the hit's attachments or when the attachment cannot be had.
inline CComPtr<IZavAnhang> AttachmentOf(IZavTreffer* hit, int index) {
  CComPtr<IZavAnhang> attachment;
  if (!hit || index < 0 || index >= AttachmentCount(hit) || FAILED(hit->get_m_Attachment(index, &attachment))) return nullptr;
  return attachment;
}

inline QString KindOf(IZavAnhang* attachment) {
  CComBSTR kind;
  return attachment && SUCCEEDED(attachment->get_m_Typ(&kind.m_str)) ? Qt16(kind) : QString();
}

inline QStringList FormatsOf(IZavAnhang* attachment) {
  CComBSTR formats;
  if (!attachment || FAILED(attachment->GetFormats(&formats.m_str))) return {};
  return Qt16(formats).split(u'|', Qt::SkipEmptyParts);
}

} // namespace picturelist
