#pragma once
// The rules between the hits of a search and the rows of the presentation
// that shows them, kept apart from the widgets so that each case can be
// checked on its own: which presentation a display mode shows, the reversed
// order of newest-first lists, and where every hit goes when ranges of hits
// leave the search.
#include <utility>
#include <vector>

// The presentations of the hit-list dialog.
enum class TLPresentation { Unchanged, List, List2, PictureList, FullView };

// The presentation of a display mode: the list with header for the kind 1
// (and always in mode 6), the list without header for the others, the
// gallery in modes 3 and 4, the full view in 5 and 8; other modes keep the
// one shown.
TLPresentation PresentationForMode(int listKind, int displayMode);

// With newest first the rows run backwards: row = count - hit - 1, and the
// rule is its own inverse. Without a shown presentation (count < 0) it
// still maps one-to-one: -2 - hit.
int NewestFirstRow(int hit, int rowCount);

// The hits' new indexes after ranges (first, last; inclusive) of them left
// the search. The map holds one entry per hit up to the end of the last
// range plus one: a kept hit its new index, a removed one -1, and the extra
// last entry the new index of the first hit behind the last range. Hits
// beyond the map move down by the number removed.
class CRemovalMap {
 public:
  // Ranges in any order; overlapping ranges count each hit once, reversed or
  // negative bounds are put right or dropped.
  explicit CRemovalMap(std::vector<std::pair<int, int>> ranges);

  int NewIndex(int hit) const;
  int Removed() const { return m_removed; }
  const std::vector<int>& Entries() const { return m_map; }

 private:
  std::vector<int> m_map;
  int m_removed = 0;
};

// Hit indexes as the runs (first, last) of consecutive ones, ascending;
// repeated indexes count once.
std::vector<std::pair<int, int>> ConsecutiveRuns(std::vector<int> indexes);
