/*
 * Turns a change of the hit order into moves of the list's rows: the order before the change is
 * copied, the order object is changed, and each old row is paired with its new one. One path loads
 * the hits and sorts here, the other adopts an order made beforehand.
 */
#include "HitList/Shared/ColumnSort.h"

#include "HitList/Shared/SortKeys.h"
#include "HitList/Control/TLControl.h"
#include "HitList/Shared/TrefferSortOrder.h"

int SortListByColumn(CTrefferSortOrder& order, CTLControl& list, IZavSuche* search, const QString& key, int direction,
                     bool newestFirst, const std::function<bool(int)>& progress) {
  if (list.GetTrefferCount() == 0) return 1;
  if (!search) return 0;
  int mode = newestFirst ? kSortReverseOrder : kSortSearchOrder;
  if (direction != 0) {
    direction = direction == 1 ? 1 : 2;
    mode = GetSortCriterion(key);
    if (order.GetSearch() != search) order.SetSearch(search);
    if (!order.LoadAllTreffer(progress)) return 0;
  }
  const std::vector<int> old = order.Order();
  if (!order.SetSort(mode, direction)) return 1;
  if (static_cast<int>(old.size()) != list.GetTrefferCount()) return 1;
  std::vector<int> newRow(old.size());
  // old[i] is the hit at row i, so newRow[i] is the row it moves to: from order {0, 1, 2} to {2,
  // 0, 1}, newRow becomes {1, 2, 0}.
  for (std::size_t i = 0; i < old.size(); ++i) newRow[i] = order.GetRowIndex(old[i]);
  list.ApplySortOrder(newRow);
  return 1;
}

int ApplyColumnOrder(CTrefferSortOrder& order, CTLControl& list, IZavSuche* search, const QString& key, int direction,
                     std::vector<int> sorted) {
  if (list.GetTrefferCount() == 0) return 1;
  if (!search || order.GetSearch() != search) return 0;
  const std::vector<int> old = order.Order();
  if (!order.AdoptSort(GetSortCriterion(key), direction == 1 ? 1 : 2, std::move(sorted))) return 0;
  if (static_cast<int>(old.size()) != list.GetTrefferCount()) return 1;
  std::vector<int> newRow(old.size());
  for (std::size_t i = 0; i < old.size(); ++i) newRow[i] = order.GetRowIndex(old[i]);
  list.ApplySortOrder(newRow);
  return 1;
}
