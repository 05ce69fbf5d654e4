/*
 * Trims outer blanks from both terms and joins them with a connector word, or returns the choice
 * alone. A blank left inside a term decides whether it gets parentheses or quotes.
 */
#include "SearchControls/CombineTerms.h"

namespace {

// Only blanks are trimmed; other white space belongs to the term.
QString TrimBlanks(const QString& text) {
  qsizetype first = 0, last = text.size();
  while (first < last && text[first] == QLatin1Char(' ')) ++first;
  while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

// "a b" becomes "(a b)"; a single word stays bare.
QString Grouped(const QString& term) {
  return term.contains(QLatin1Char(' ')) ? QLatin1Char('(') + term + QLatin1Char(')') : term;
}

} // namespace

QString CombineTerms(const QString& current, const QString& chosen, TermConnector connector) {
  const QString term = TrimBlanks(current);
  const QString choice = TrimBlanks(chosen);
  switch (connector) {
    case TermConnector::And: return Grouped(term) + QStringLiteral(" UND ") + Grouped(choice);
    case TermConnector::Or: return Grouped(term) + QStringLiteral(" ODER ") + Grouped(choice);
    case TermConnector::AndNot: return Grouped(term) + QStringLiteral(" UND NICHT ") + Grouped(choice);
    case TermConnector::Replace:
      return choice.contains(QLatin1Char(' ')) ? QLatin1Char('"') + choice + QLatin1Char('"') : choice;
  }
  // Reached only for a value outside the enumerators; the choice then goes out without quotes.
  return choice;
}
