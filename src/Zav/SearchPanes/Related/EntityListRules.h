#pragma once
// The arithmetic of the entity lists: how many side-by-side lists one page
// spreads over, where a page ends, how the paging buttons move it, and how
// the choice follows a row that was (de)selected in one of the lists.
#include <cstdint>
#include <vector>

namespace entitylist {

constexpr int kMaxLists = 10;
// With fewer entities than four full lists, no more than four lists are used.
constexpr int kFewEntitiesLists = 4;

// The lists that fit between the two buttons, each as wide as its columns.
int ListsInUse(int width, int buttonWidths, int slotWidth, int32_t entities, int rowsPerPage);
// One past the last entity the page shows.
int32_t PageEnd(int32_t first, int lists, int rowsPerPage, int32_t entities);
int32_t PageBack(int32_t first, int rowsPerPage);
// Never beyond the last entity.
int32_t PageForward(int32_t first, int rowsPerPage, int32_t entities);

// Row index of the list that sent the change, in entities: [listFirst, listEnd).
// Without Ctrl only entities of that list stay chosen; the index joins the
// choice when selected (once) and leaves it otherwise.
void ApplyRowChange(std::vector<int32_t>& chosen, int32_t index, bool selected, bool ctrl, int32_t listFirst,
                    int32_t listEnd);

} // namespace entitylist
