/*
 * Holds three independent text rules for the search box and its suggestion list, with no state
 * between calls. Widths come from the caller's measure function, so no font is needed here.
 */
#include "SearchCenter/SuggestionText.h"

#include <algorithm>

QString NormalizeSearchText(const QString& text) {
  QString one = text;
  // Pairs go first: "a\r\nb" becomes "a b", while replacing each character alone would leave two
  // blanks.
  one.replace(QLatin1String("\r\n"), QLatin1String(" "));
  for (const QChar c : {QChar(u'\n'), QChar(u'\r'), QChar(u'\t')}) one.replace(c, QLatin1Char(' '));
  qsizetype first = 0, last = one.size();
  while (first < last && one[first] == u' ') ++first;
  while (last > first && one[last - 1] == u' ') --last;
  return one.mid(first, last - first);
}

int CompletionLength(const QString& shown, const QString& full, const QString& typed) {
  // Typed "berx" against "Berlin" shrinks n from 4 to 3, so the last 3 characters count as the
  // completion.
  qsizetype n = std::min(typed.size(), full.size());
  while (n > 0 && QStringView(typed).left(n).compare(QStringView(full).left(n), Qt::CaseInsensitive) != 0) --n;
  return static_cast<int>(std::min(shown.size(), full.size() - n));
}

std::vector<QString> ShortenDisplayTexts(const std::vector<QString>& shown, int width,
                                         const std::function<int(std::size_t, const QString&)>& measure) {
  if (shown.empty()) return shown;
  std::size_t widest = 0;
  int widestWidth = -1;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int w = measure(i, shown[i]);
    if (w > widestWidth) widest = i, widestWidth = w;
  }
  if (widestWidth < width) return shown;
  const QString& entry = shown[widest];
  if (entry.size() < 2) return shown;
  const QString dots = QStringLiteral("...");
  qsizetype cut = 0;
  do {
    ++cut;
    // The cut stops while two characters of the widest entry remain. With 5 characters, cuts 1 to
    // 3 are tried and 4 gives up.
    if (cut >= entry.size() - 1) return shown; // nothing narrow enough: left as it is
  } while (measure(widest, dots + entry.mid(cut)) >= width);
  std::vector<QString> out;
  out.reserve(shown.size());
  for (const QString& text : shown) out.push_back(text.size() <= cut ? QStringLiteral("<<<") : dots + text.mid(cut));
  return out;
}
