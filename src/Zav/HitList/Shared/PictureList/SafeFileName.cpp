/*
 * Builds a file name in one pass over the characters, then trims both ends and limits the length.
 */
#include "HitList/Shared/PictureList/SafeFileName.h"

QString SafeFileName(const QString& name, const QString& fallback) {
  QString safe;
  safe.reserve(name.size());
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool control = u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c.category() == QChar::Other_Format ||
                         u == 0x2028 || u == 0x2029;
    // Each such character gives one underscore. "../x" first becomes "._x", as the second dot is
    // skipped, and the trimming below then leaves "_x".
    if (control || u == u'/' || u == u'\\' || u == u':') safe += u'_';
    else if (u == u'.' && safe.endsWith(u'.')) continue; // ".." becomes "."
    else safe += c;
  }
  while (!safe.isEmpty() && (safe.front() == u'.' || safe.front() == u' '))
    safe.remove(0, 1);
  while (!safe.isEmpty() && (safe.back() == u'.' || safe.back() == u' ')) safe.chop(1);
  if (safe.size() > 200) safe.truncate(200);
  return safe.isEmpty() ? fallback : safe;
}
