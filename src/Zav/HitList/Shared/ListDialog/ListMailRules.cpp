/*
 * Builds the subject of a mail about selected hits and the shortened list of sources that goes
 * into it.
 */
#include "HitList/Shared/ListDialog/ListMailRules.h"

#include "Mail/MailHeaders.h"

QString MailSourcesText(const std::map<QString, QString>& namesByShortName) {
  QStringList names;
  for (const auto& [shortName, name] : namesByShortName) {
    // The map runs in order of the short names, which decides the three kept: four sources A to D
    // give "A,B,C ...".
    if (names.size() == 3) break;
    names << name;
  }
  QString text = names.join(u',');
  if (namesByShortName.size() > 3) text += QStringLiteral(" ...");
  return text;
}

QString SelectionMailSubject(const QString& date, const QString& time, const QString& templateName,
                             const QString& searchTerm, const QString& sources) {
  // All five texts go in at once, so a "%1" inside a search term is not taken for a placeholder;
  // the finished line is sanitized as a whole.
  return SanitizeHeaderValue(QStringLiteral("%1 %2 : %3 - %4 - %5").arg(date, time, templateName, searchTerm, sources));
}

