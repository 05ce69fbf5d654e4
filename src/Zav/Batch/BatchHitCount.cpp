/*
 * Finds the number before "Treffer" in an error text and uses it in place of a count that reached
 * the limit.
 */
#include "Batch/BatchHitCount.h"

#include <limits>

namespace zav::batch {

namespace {
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

int ExtractHitCount(const QString& text) {
  static const QString kWord = QStringLiteral("Treffer");
  int i = 0;
  // A leading error code ("12/3 …") is no count.
  while (i < text.size() && (IsAsciiDigit(text[i]) || text[i] == QLatin1Char('/'))) ++i;
  while (i < text.size()) {
    if (!IsAsciiDigit(text[i])) {
      ++i;
      continue;
    }
    // In "Limit 30.000, 45.678 Treffer" the comma rules out the first number and the scan goes on
    // to 45678. Values beyond int are held at its maximum, which also keeps the multiplication
    // from overflowing.
    long long value = 0;
    bool overflow = false;
    for (; i < text.size() && (IsAsciiDigit(text[i]) || text[i] == QLatin1Char('.')); ++i) {
      if (text[i] == QLatin1Char('.')) continue;
      value = value * 10 + (text[i].unicode() - '0');
      if (value > std::numeric_limits<int>::max()) {
        overflow = true;
        value = std::numeric_limits<int>::max();
      }
    }
    int after = i;
    while (after < text.size() && text[after].isSpace()) ++after;
    // At least one space must separate number and word.
    if (after > i && QStringView(text).mid(after).startsWith(kWord, Qt::CaseInsensitive))
      return overflow ? std::numeric_limits<int>::max() : int(value);
  }
  return -1;
}

int BatchHitCount(int reported, const QString& errorText) {
  // Below the limit the text is not consulted.
  if (reported >= kHitLimit) {
    const int limited = ExtractHitCount(errorText);
    if (limited >= 0) return limited;
  }
  return reported;
}

} // namespace zav::batch
