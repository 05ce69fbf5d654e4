#include "Mail/AttachmentFileName.h"

namespace {
constexpr qsizetype kMaxAttachmentName = 259;
constexpr char16_t kReplaced[] = u"^&*-+=[]\\|;:\",<>/?";
} // namespace

QString AttachmentFileName(const QString& name) {
  QString cleaned = name.isEmpty() ? QStringLiteral("Unknown") : name.left(kMaxAttachmentName);
  for (QChar& c : cleaned)
    if (QStringView(kReplaced).contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
  // Leading dots would hide the file, or name a folder ("..").
  for (QChar& c : cleaned) {
    if (c != u'.') break;
    c = u'_';
  }
  return cleaned;
}
