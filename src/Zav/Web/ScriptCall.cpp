/*
 * Turns strings from the caller into text that a page's script or an address can hold: JSON arrays
 * for a call, percent-encoded key lists for an export address.
 */
#include "Web/ScriptCall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

QString Json(const QJsonArray& values) {
  return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

QString JoinedKeys(const QStringList& keys) {
  QStringList encoded;
  for (const QString& key : keys) encoded << QString::fromLatin1(QUrl::toPercentEncoding(key));
  return encoded.join(QLatin1Char(','));
}

} // namespace

// Both arrays go in through one arg() call, so a "%2" inside the function's name is not taken for
// a placeholder.
QString ScriptCallText(const QString& function, const QStringList& arguments) {
  QJsonArray values;
  for (const QString& argument : arguments) values.append(argument);
  // [name] and the arguments as one JSON array each; the page's function by
  // its own name only (no dotted paths into other objects).
  return QStringLiteral("(function(n, a) { var f = window[n[0]]; if (typeof f !== 'function') return false; "
                        "f.apply(window, a); return true; })(%1, %2)")
      .arg(Json(QJsonArray{function}), Json(values));
}

// Only the pattern is searched, not the inserted lists. "x?a=%s&b=%s" with the keys 1, 2 and "p q"
// gives "x?a=1,2&b=p%20q".
QString FillExportUrl(const QString& pattern, const QStringList& firstKeys, const QStringList& secondKeys) {
  QString result;
  int from = 0;
  const QString lists[] = {JoinedKeys(firstKeys), JoinedKeys(secondKeys)};
  for (const QString& list : lists) {
    const int at = pattern.indexOf(QLatin1String("%s"), from);
    // With fewer than two placeholders the lists left over are dropped.
    if (at < 0) break;
    result += pattern.mid(from, at - from) + list;
    from = at + 2;
  }
  return result + pattern.mid(from);
}
