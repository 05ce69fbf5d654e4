#include "Controls/edits/EmailAddressCheck.h"

namespace {
bool Allowed(char16_t c) {
  if (c <= 31 || c == 127) return true;
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  switch (c) {
    case u'$': case u'*': case u'+': case u',': case u'-': case u'.': case u'=': case u'@': case u'^': case u'_':
    case u'~': return true;
    default: return false;
  }
}
} // namespace

bool CheckEmailAddressSyntax(const QString& address) {
  const qsizetype at = address.indexOf(u'@');
  if (at <= 0 || address.indexOf(u'@', at + 1) >= 0) return false;
  bool dotAfterAt = false;
  for (qsizetype i = 0; i < address.size(); ++i) {
    const char16_t c = address[i].unicode();
    if (!Allowed(c)) return false;
    if (c != u'.' || i < at) continue;
    if (address[i - 1] == u'@' || address[i - 1] == u'.') return false;
    dotAfterAt = true;
  }
  return dotAfterAt && !address.endsWith(u'.');
}
