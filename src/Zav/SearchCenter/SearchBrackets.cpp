/*
 * Counts bracket depth and closed top-level groups in one pass to decide whether the term needs an
 * outer pair.
 */
#include "SearchCenter/SearchBrackets.h"

QString EncloseInBrackets(const QString& term) {
  if (term.isEmpty()) return term;
  int depth = 0;
  int groups = 0;
  for (QChar c : term) {
    if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (--depth < 0) return term;
      if (depth == 0) ++groups;
    }
  }
  if (depth != 0) return term;
  // "(a)(b)" starts and ends with brackets but has two groups, so it becomes "((a)(b))".
  if (groups == 1 && term.startsWith(u'(') && term.endsWith(u')')) return term;
  return QLatin1Char('(') + term + QLatin1Char(')');
}
