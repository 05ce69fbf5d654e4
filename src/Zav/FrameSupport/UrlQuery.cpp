#include "FrameSupport/UrlQuery.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Decodes %XX escapes; the bytes of a run of escapes form UTF-8 where they
// are valid UTF-8, else one Latin-1 character each. False on a malformed
// escape or a decoded NUL.
bool Unescape(const QString& text, QString& out) {
  out.clear();
  out.reserve(text.size());
  int i = 0;
  while (i < text.size()) {
    if (text[i] != QLatin1Char('%')) {
      out += text[i++];
      continue;
    }
    QByteArray bytes;
    while (i < text.size() && text[i] == QLatin1Char('%')) {
      if (i + 2 >= text.size()) return false;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      const char byte = static_cast<char>(high * 16 + low);
      if (byte == 0) return false;
      bytes += byte;
      i += 3;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) out += QString::fromLatin1(bytes);
    else out += decoded;
  }
  return true;
}

} // namespace

QString UrlUnescapeText(const QString& text) {
  QString decoded;
  return Unescape(text, decoded) ? decoded : text;
}

bool ParseUrlQuery(const QString& address, UrlQueryMap& query) {
  query.clear();
  // The address ends at a NUL character, as the platform's text does.
  const int nul = address.indexOf(QChar(u'\0'));
  const QString url = nul >= 0 ? address.left(nul) : address;
  if (url.isEmpty() || url == QLatin1String("about:blank") || url.size() > kMaxUrlLength) return false;
  const int schemeEnd = url.indexOf(QLatin1String("://"));
  if (schemeEnd <= 0) return false;
  const QString scheme = url.left(schemeEnd).toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  // The extra information: the query, without the fragment.
  const int extra = url.indexOf(QRegularExpression(QStringLiteral("[?#]")), schemeEnd + 3);
  if (extra < 0 || url[extra] != QLatin1Char('?')) return false;
  const int fragment = url.indexOf(QLatin1Char('#'), extra);
  const QString rest = url.mid(extra + 1, fragment < 0 ? -1 : fragment - extra - 1);
  for (const QString& piece : rest.split(QLatin1Char('&'))) {
    const int equals = piece.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    const QString name = piece.left(equals);
    const QString value = piece.mid(equals + 1);
    if (name.isEmpty() || value.isEmpty()) continue;
    query[name] = UrlUnescapeText(value);
  }
  return !query.empty();
}
