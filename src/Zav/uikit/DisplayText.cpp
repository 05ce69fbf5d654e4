#include "uikit/DisplayText.h"

#include "platform/Utf.h"

namespace zui {
namespace {

constexpr char16_t kZeroWidthSpace = 0x200B;

bool IsStackingMark(char32_t c) {
  const QChar::Category category = QChar::category(c);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

} // namespace

bool MakeDisplaySafe(QString& text) {
  // Most texts hold neither: looked at once, left alone.
  bool changed = false;
  int stacked = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar unit = text.at(i);
    char32_t c = unit.unicode();
    const bool pair = unit.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate();
    if (pair) c = QChar::surrogateToUcs4(unit, text.at(i + 1));
    if (c < 0x0300) { // below the first combining mark: nothing to change
      stacked = 0;
      continue;
    }
    if (zav::IsBidiControl(c)) {
      text[i] = QChar(kShownBidiControl);
      changed = true;
      stacked = 0;
    } else if (IsStackingMark(c)) {
      if (++stacked > kMaxStackedMarks) {
        text[i] = QChar(kZeroWidthSpace);
        if (pair) text[i + 1] = QChar(kZeroWidthSpace);
        changed = true;
      }
    } else {
      stacked = 0;
    }
    if (pair) ++i;
  }
  return changed;
}

QString DisplaySafe(QString text) {
  MakeDisplaySafe(text);
  return text;
}

QString DisplayBounded(const QString& text, qsizetype units) {
  if (text.size() <= units) return DisplaySafe(text);
  qsizetype keep = std::max<qsizetype>(0, units - 1);
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  QString shown = text.left(keep);
  MakeDisplaySafe(shown);
  shown += QChar(0x2026);
  return shown;
}

} // namespace zui
