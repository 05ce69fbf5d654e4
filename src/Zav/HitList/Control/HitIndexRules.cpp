/*
 * Turns hit indexes into rows and back, and renumbers hits after some of them leave. CRemovalMap
 * does its work in the constructor, in one pass over sorted ranges, and its lookups then only read
 * the table and the removed count. ConsecutiveRuns yields the same kind of inclusive pairs that
 * the map takes.
 */
#include "HitList/Control/HitIndexRules.h"

#include <algorithm>

TLPresentation PresentationForMode(int listKind, int displayMode) {
  switch (displayMode) {
  case 1:
  case 2:
  case 7: return listKind == 1 ? TLPresentation::List : TLPresentation::List2;
  case 3:
  case 4: return TLPresentation::PictureList;
  case 5:
  case 8: return TLPresentation::FullView;
  case 6: return TLPresentation::List;
  default: return TLPresentation::Unchanged;
  }
}

// With 5 rows hit 0 is row 4 and row 4 is hit 0; without a count hit 0 is -2, so no hit from 0 up
// lands on -1.
int NewestFirstRow(int hit, int rowCount) { return rowCount >= 0 ? rowCount - hit - 1 : -2 - hit; }

CRemovalMap::CRemovalMap(std::vector<std::pair<int, int>> ranges) {
  for (auto& [first, last] : ranges) {
    if (first > last) std::swap(first, last);
    first = std::max(first, 0);
  }
  std::erase_if(ranges, [](const std::pair<int, int>& range) { return range.second < 0; });
  if (ranges.empty()) return;
  std::sort(ranges.begin(), ranges.end());
  int end = 0;
  for (const auto& range : ranges) end = std::max(end, range.second);
  m_map.assign(static_cast<std::size_t>(end) + 2, 0);
  std::size_t next = 0;
  for (int hit = 0; hit <= end + 1; ++hit) {
    while (next < ranges.size() && ranges[next].second < hit) ++next;
    const bool gone = next < ranges.size() && ranges[next].first <= hit && hit <= end;
    // Range (2, 3) gives the entries 0, 1, -1, -1, 2, and NewIndex(5) is then 5 - 2 = 3.
    m_map[static_cast<std::size_t>(hit)] = gone ? -1 : hit - m_removed;
    if (gone) ++m_removed;
  }
}

int CRemovalMap::NewIndex(int hit) const {
  if (hit < 0) return -1;
  if (hit < static_cast<int>(m_map.size())) return m_map[static_cast<std::size_t>(hit)];
  return hit - m_removed;
}

std::vector<std::pair<int, int>> ConsecutiveRuns(std::vector<int> indexes) {
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  std::vector<std::pair<int, int>> runs;
  for (int index : indexes) {
    if (!runs.empty() && runs.back().second + 1 == index) runs.back().second = index;
    else runs.emplace_back(index, index);
  }
  return runs;
}
