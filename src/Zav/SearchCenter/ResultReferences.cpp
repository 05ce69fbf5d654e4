#include "SearchCenter/ResultReferences.h"

namespace {

const QString kNegations[] = {QStringLiteral("NICHT"), QStringLiteral("NOT")};
const QString kConnectives[] = {QStringLiteral("ODER"), QStringLiteral("OR"), QStringLiteral("UND"),
                                QStringLiteral("AND")};

bool IsBlankAt(const QString& text, qsizetype i) { return i >= 0 && i < text.size() && text[i] == u' '; }
bool BoundaryBefore(const QString& text, qsizetype i) { return i == 0 || IsBlankAt(text, i - 1); }
bool BoundaryAfter(const QString& text, qsizetype end) { return end == text.size() || IsBlankAt(text, end); }

// The first place where word stands as a whole word (blanks or the text's
// ends on both sides), -1 when nowhere.
qsizetype FindWholeWord(const QString& text, const QString& word) {
  for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
    if (BoundaryBefore(text, at) && BoundaryAfter(text, at + word.size())) return at;
  return -1;
}

// Whether text ends with word as a whole word.
bool EndsWithWord(const QString& text, const QString& word) {
  return text.endsWith(word) && BoundaryBefore(text, text.size() - word.size());
}

void TrimRight(QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  text.truncate(end);
}

// Closes the gap a removed reference left at p: an empty pair of brackets
// goes, a run of blanks shrinks to one. True when it changed the text.
bool CloseGap(QString& text, qsizetype& p) {
  qsizetype i = p;
  while (i < text.size() && text[i] == u' ') ++i;
  qsizetype a = p;
  while (a > 0 && IsBlankAt(text, a)) --a;
  if (a > 0 && a - 1 < text.size() && text[a - 1] == u'(' && i < text.size() && text[i] == u')') {
    text.remove(a - 1, i - a + 2);
    p = a - 1;
    return true;
  }
  qsizetype blanks = 0;
  for (qsizetype k = a; k < i; ++k)
    if (IsBlankAt(text, k)) ++blanks;
  if (blanks < 2) return false;
  // Keeps the first blank of the run.
  const qsizetype first = IsBlankAt(text, a) ? a : a + 1;
  text.remove(first + 1, i - first - 1);
  p = a + 1;
  return true;
}

void CloseGapFully(QString& text, qsizetype& p) {
  while (CloseGap(text, p)) {
  }
}

// Takes out every reference n of a result without a term, with its operators.
void RemoveReference(QString& term, int n) {
  const QString reference = QStringLiteral("S=%1").arg(n);
  qsizetype p = FindResultReference(term, n);
  for (qsizetype at = p; at >= 0; at = FindResultReference(term, n, at)) term.remove(at, reference.size());
  CloseGapFully(term, p);
  if (p > 0) {
    QString left = term.left(p);
    TrimRight(left);
    for (const QString& negation : kNegations) {
      if (!EndsWithWord(left, negation)) continue;
      left.chop(negation.size());
      TrimRight(left);
    }
    term = left + term.mid(p);
    p = left.size();
    CloseGapFully(term, p);
  }
  if (p > 0) {
    QString left = term.left(p);
    for (const QString& connective : kConnectives)
      if (EndsWithWord(left, connective)) left.chop(connective.size());
    term = left + term.mid(p);
    p = left.size();
    CloseGapFully(term, p);
  }
  // A connective left at the very start (one leading character allowed).
  for (const QString& connective : kConnectives) {
    const qsizetype at = FindWholeWord(term, connective);
    if (at == 0 || at == 1) term.remove(0, at + connective.size());
  }
}

} // namespace

qsizetype FindResultReference(const QString& term, int n, qsizetype from) {
  const QString reference = QStringLiteral("S=%1").arg(n);
  for (qsizetype at = term.indexOf(reference, from); at >= 0; at = term.indexOf(reference, at + 1)) {
    const qsizetype end = at + reference.size();
    const bool startsToken = at == 0 || !term[at - 1].isLetterOrNumber();
    const bool endsToken = end == term.size() || !term[end].isLetterOrNumber();
    if (startsToken && endsToken) return at;
  }
  return -1;
}

void ResolveResultReferences(QString& term, int count, const std::function<QString(int)>& termOfResult) {
  for (int n = 1; n <= count; ++n) {
    if (FindResultReference(term, n) < 0) continue;
    const QString resultTerm = termOfResult(n);
    if (resultTerm.isEmpty()) {
      RemoveReference(term, n);
      continue;
    }
    const QString reference = QStringLiteral("S=%1").arg(n);
    const QString replacement = QLatin1Char('(') + resultTerm + QLatin1Char(')');
    for (qsizetype at = FindResultReference(term, n); at >= 0;
         at = FindResultReference(term, n, at + replacement.size()))
      term.replace(at, reference.size(), replacement);
  }
}
