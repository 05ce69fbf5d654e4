#include "HitList/Shared/ListDialog/TrefferSortMap.h"

#include "HitList/Shared/SortKeys.h"

int CTrefferSortMap::AddNewSearchIndex() {
  const int index = m_order.AddNewSearchIndex();
  // The search had no new hit: nothing took a row.
  return index > m_order.Count() - 1 ? -1 : m_order.GetRowIndex(index);
}

bool CTrefferSortMap::LoadAllTreffer(QWidget*) {
  return m_order.LoadAllTreffer([](int) { return true; });
}

int CTrefferSortMap::CriterionOf(const QString& columnKey) const {
  const int criterion = GetSortCriterion(columnKey);
  // The search's own order and its reverse are no column's criterion.
  return criterion == kSortSearchOrder || criterion == kSortReverseOrder ? 0 : criterion;
}
