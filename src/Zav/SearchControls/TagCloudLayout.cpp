/*
 * Computes tag cloud geometry without a widget: font sizes, the sorted place of a new tag and the
 * mapping between tags and character positions. TagItemStart and TagHitTest assume the texts stand
 * in one string, joined by separators of kTagSeparatorLength.
 */
#include "SearchControls/TagCloudLayout.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

TagFontBounds TagFontBoundsFor(int h) {
  if (h < 600) return {90, 180};
  if (h > 2000) return {180, 360};
  // Linear between the two fixed ranges: a height of 1300 gives 135 and 270.
  return {(h - 600) * 90.0 / 1400 + 90, (h - 600) * 180.0 / 1400 + 180};
}

TagFont TagFontFor(int weight, int lowest, int maxWeight, const TagFontBounds& bounds) {
  const int top = maxWeight <= 0 ? 1 : maxWeight;
  // The lightest weight equal to the heaviest would divide by nothing.
  const int bottom = lowest == top ? lowest - 1 : lowest;
  // The share m runs from 0 to 1 for weights between bottom and top. Weight 3 in 1 to 5 gives 0.5:
  // with bounds 90 and 180 that is 135 twips and font weight 650.
  const double m = static_cast<double>(weight - bottom) / (top - bottom);
  TagFont font;
  const int smallest = static_cast<int>(bounds.smallest), largest = static_cast<int>(bounds.largest);
  font.heightTwips = std::clamp(static_cast<int>(bounds.smallest + (bounds.largest - bounds.smallest) * m), smallest, largest);
  font.weight = static_cast<int>(m * 500 + 400);
  return font;
}

// Expects shown to be sorted by the same key. A tag with an equal key goes after the existing
// ones.
int TagInsertionIndex(const std::vector<CTagCloudItem>& shown, const QString& text, bool byLastWord) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  auto key = [byLastWord](const QString& t) {
    if (!byLastWord) return t;
    const qsizetype blank = t.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.mid(blank + 1);
  };
  const QString mine = key(text);
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (collator.compare(key(shown[i].text), mine) > 0) return static_cast<int>(i);
  return static_cast<int>(shown.size());
}

int TagItemStart(const std::vector<CTagCloudItem>& shown, int index) {
  int start = 0;
  for (int i = 0; i < index && i < static_cast<int>(shown.size()); ++i)
    start += static_cast<int>(shown[static_cast<std::size_t>(i)].text.size()) + kTagSeparatorLength;
  return start;
}

int TagHitTest(const std::vector<CTagCloudItem>& shown, int position, int& start, int& end) {
  start = end = -1;
  int at = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int length = static_cast<int>(shown[i].text.size());
    // A separator belongs to the tag before it but lies outside start and end; the last tag has
    // none. With a separator of 2 and lengths 3 and 4, position 4 hits the first tag with end 3,
    // and position 9 hits nothing.
    const int next = at + length + (i + 1 < shown.size() ? kTagSeparatorLength : 0);
    if (position >= at && position < next) {
      start = at;
      end = at + length;
      return static_cast<int>(i);
    }
    at = next;
  }
  return -1;
}
