/*
 * Holds small functions without state that shape what the list saves and copies: column heads,
 * file names, text lines and the choice of HTML. They work on their arguments alone, so each can
 * be called in any order.
 */
#include "HitList/Shared/ListDialog/ListOutputRules.h"

#include <QFileInfo>

std::vector<TLOutputColumn> GenericOutputColumns(int cells) {
  if (cells <= 0) return {};
  if (cells == 1) return {{QStringLiteral("Titel"), 10000}};
  std::vector<TLOutputColumn> heads;
  // Whole-number division: three cells give a step of 3333 and right edges of 3333, 6666 and 9999,
  // so the last edge can fall short of 10000.
  const int step = 10000 / cells;
  for (int i = 1; i <= cells; ++i) heads.push_back({QString(), i * step});
  return heads;
}

QString HitFileBase(const QString& base, std::size_t hits, std::size_t index) {
  return hits == 1 ? base : QStringLiteral("%1_%2").arg(base).arg(index);
}

QString PathWithoutExtension(const QString& path) {
  const QFileInfo info(path);
  // Only the part after the last dot of the file name goes: "a.tar.gz" becomes "a.tar", and a name
  // ending in a dot comes back unchanged.
  if (info.suffix().isEmpty()) return path;
  return path.left(path.size() - info.suffix().size() - 1);
}

QString PlainTableLine(const std::vector<QString>& cells) {
  QString line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) line += u'\t';
    line += cells[i];
  }
  return line;
}

bool CopiesFullTextsAsHtml(bool kiv, DWORD messageFormat) { return kiv && messageFormat == 9; }

bool SavesHitsAsHtmlPage(bool kiv, DWORD messageFormat, const QString& format) {
  const QString lower = format.toLower();
  return CopiesFullTextsAsHtml(kiv, messageFormat) && (lower == u"html" || lower == u"htm");
}

QString EditorialExportLine(char sourceType, const QString& messageKey) {
  const QLatin1Char type(sourceType);
  QString letter = QString(type);
  // The tests look at the original type and not at the replaced letter, so D gives "A" and is not
  // turned on into "Z". A type of 0 leaves the key alone.
  if (QStringLiteral("DEIO").contains(type)) letter = QStringLiteral("A");
  else if (QStringLiteral("AFKS").contains(type)) letter = QStringLiteral("Z");
  else if (sourceType == 0) letter.clear();
  return letter + messageKey;
}
