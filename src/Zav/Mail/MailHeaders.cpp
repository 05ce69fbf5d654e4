#include "Mail/MailHeaders.h"

#include <QByteArray>

QString SanitizeHeaderValue(const QString& value) {
  QString out;
  out.reserve(value.size());
  bool blank = false;
  for (QChar c : value) {
    const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
                         c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    if (control || c.isSpace()) {
      if (!blank && !out.isEmpty()) out += u' ';
      blank = true;
      continue;
    }
    out += c;
    blank = false;
  }
  return out.trimmed();
}

QByteArray EncodeHeaderValue(const QString& value) {
  const QString clean = SanitizeHeaderValue(value);
  bool ascii = true;
  for (QChar c : clean)
    if (c.unicode() >= 0x80) ascii = false;
  // Plain text that could be read as an encoded word is encoded too.
  if (ascii && !clean.contains(QStringLiteral("=?"))) return clean.toLatin1();
  // Whole characters per word: 45 bytes of UTF-8 give 60 base64 characters, 72 with the frame.
  QByteArray out;
  QByteArray chunk;
  auto flush = [&] {
    if (chunk.isEmpty()) return;
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < clean.size(); ++i) {
    qsizetype length = clean.at(i).isHighSurrogate() && i + 1 < clean.size() ? 2 : 1;
    const QByteArray bytes = clean.mid(i, length).toUtf8();
    if (chunk.size() + bytes.size() > 45) flush();
    chunk += bytes;
    i += length - 1;
  }
  flush();
  return out;
}

bool IsPlainMailAddress(const QString& address) {
  const qsizetype at = address.indexOf(u'@');
  if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1) return false;
  for (QChar c : address) {
    const char16_t u = c.unicode();
    if (u <= 0x20 || u == 0x7F || u >= 0x80) return false;
    if (QStringView(u"<>()[],;:\"\\").contains(c)) return false;
  }
  return true;
}
