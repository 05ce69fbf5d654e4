#include "FrameManager/TextLink.h"

namespace {

// Separators in text counted from its second character on, each search one
// character after the previous find.
int CountSeparators(const QString& text, const QString& separator) {
  int count = 0;
  for (qsizetype at = text.indexOf(separator, 1); at >= 0; at = text.indexOf(separator, at + 1)) ++count;
  return count;
}

// The n-th separator found that way; -1 when there are fewer.
qsizetype NthSeparator(const QString& text, const QString& separator, int n) {
  qsizetype at = 0;
  qsizetype from = 1;
  for (int k = 0; k < n; ++k) {
    at = text.indexOf(separator, from);
    if (at < 0) return -1;
    from = at + 1;
  }
  return at;
}

} // namespace

QString TextLink::GetVisibleText() const {
  if (hoverEnd == end) return text;
  return text.left(std::max(0, hoverEnd - start));
}

QString TextLink::GetSuchbegriff(bool strip, bool quote) const {
  QString term = value;
  if (!separator.isEmpty()) {
    const int n = 1 + CountSeparators(GetVisibleText(), separator);
    const qsizetype cut = NthSeparator(value, separator, n);
    if (cut > 0 && cut < value.size()) term = value.left(cut);
  }
  if (strip) {
    static const QString kSyntax = QStringLiteral("()~?!:=&<>-+#*");
    for (QChar& c : term)
      if (kSyntax.contains(c)) c = u' ';
  }
  if (fieldName.isEmpty()) return term;
  const QString q = quote ? QStringLiteral("\"") : QString();
  return fieldName + u'=' + q + term + q;
}
