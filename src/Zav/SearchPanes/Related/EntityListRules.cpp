/*
 * Works out paging over equally tall side-by-side lists and keeps a vector of chosen indices in
 * step with row changes, holding no state of its own. The page sums are formed in 64 bits and
 * bounded by the entity count before they are narrowed, and a slot width or row count below one
 * counts as one.
 */
#include "SearchPanes/Related/EntityListRules.h"

#include <algorithm>

namespace entitylist {

int ListsInUse(int width, int buttonWidths, int slotWidth, int32_t entities, int rowsPerPage) {
  int lists = (width - buttonWidths) / std::max(1, slotWidth);
  lists = std::clamp(lists, 1, kMaxLists);
  // With 20 rows per list, 79 entities use four lists at most, while 80 may spread over more.
  if (lists > kFewEntitiesLists && entities < static_cast<int64_t>(kFewEntitiesLists) * std::max(1, rowsPerPage))
    lists = kFewEntitiesLists;
  return lists;
}

int32_t PageEnd(int32_t first, int lists, int rowsPerPage, int32_t entities) {
  const int64_t end = static_cast<int64_t>(first) + static_cast<int64_t>(lists) * std::max(1, rowsPerPage);
  return static_cast<int32_t>(std::min<int64_t>(end, entities));
}

int32_t PageBack(int32_t first, int rowsPerPage) { return std::max(0, first - std::max(1, rowsPerPage)); }

int32_t PageForward(int32_t first, int rowsPerPage, int32_t entities) {
  const int64_t next = static_cast<int64_t>(first) + std::max(1, rowsPerPage);
  // Starting at 95 with 10 rows and 100 entities the page stops at 99; with no entities the inner
  // minimum is -1, which the outer bound lifts to 0.
  return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(next, entities - 1)));
}

void ApplyRowChange(std::vector<int32_t>& chosen, int32_t index, bool selected, bool ctrl, int32_t listFirst,
                    int32_t listEnd) {
  if (!ctrl)
    std::erase_if(chosen, [&](int32_t entry) { return entry < listFirst || entry >= listEnd; });
  const auto at = std::find(chosen.begin(), chosen.end(), index);
  if (selected && at == chosen.end()) chosen.push_back(index);
  if (!selected && at != chosen.end()) chosen.erase(at);
}

} // namespace entitylist
