#pragma once
// The rules of the tag cloud as plain functions: the font of a weight for a
// control's height, where a term goes among the shown ones (alphabetical, or
// by last word), the character positions of the terms in the text "a | b |
// c", and which term a character belongs to.
#include <QString>

#include <vector>

struct CTagCloudItem {
  QString text;
  int weight = 0; // larger: a larger and bolder font
};

inline constexpr int kTagSeparatorLength = 3; // " | "
inline constexpr int kTagSeparatorTwips = 250;
inline constexpr int kTagSeparatorWeight = 200;

struct TagFontBounds {
  double smallest = 90, largest = 180; // twips
};
// For a control heightTwips high.
TagFontBounds TagFontBoundsFor(int heightTwips);

struct TagFont {
  int heightTwips = 0;
  int weight = 400;
};
// lowest: the weight the layout starts from; maxWeight: the weight of the largest font.
TagFont TagFontFor(int weight, int lowest, int maxWeight, const TagFontBounds& bounds);

// Where a new term goes among the shown ones: before the first that collates
// after it (case-insensitive, locale-aware; by the part after the last blank
// with byLastWord); equal texts after the existing ones.
int TagInsertionIndex(const std::vector<CTagCloudItem>& shown, const QString& text, bool byLastWord);

// The character position where shown item index starts.
int TagItemStart(const std::vector<CTagCloudItem>& shown, int index);
// The shown item a character belongs to (its separator after it included),
// with the item's own range; -1 for none.
int TagHitTest(const std::vector<CTagCloudItem>& shown, int position, int& start, int& end);
