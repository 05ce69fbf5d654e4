/*
 * Turns a list of hit indexes into two matching views, the single ascending indexes and the runs
 * they form, and hands both out by position. The fill methods replace both views together, so they
 * describe the same hits. There is no lock here: filling must be finished before others read.
 */
#include "middleware/results/SucheSelection.h"

#include <algorithm>

HRESULT CSucheSelection::get_m_NrOfSelectionIndex(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = static_cast<LONG>(m_Indexes.size());
  return S_OK;
}

// A position outside the list gives -1 with S_OK, so callers check the value.
HRESULT CSucheSelection::get_m_SelectionIndex(LONG index, LONG* val) {
  if (!val) return E_POINTER;
  *val = index >= 0 && static_cast<std::size_t>(index) < m_Indexes.size() ? m_Indexes[static_cast<std::size_t>(index)]
                                                                          : -1;
  return S_OK;
}

HRESULT CSucheSelection::get_m_NrOfSelectionRanges(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = static_cast<LONG>(m_Ranges.size());
  return S_OK;
}

HRESULT CSucheSelection::GetSelectionRange(LONG index, LONG* from, LONG* to) {
  if (!from || !to) return E_POINTER;
  *from = *to = -1;
  if (index >= 0 && static_cast<std::size_t>(index) < m_Ranges.size()) {
    *from = m_Ranges[static_cast<std::size_t>(index)].first;
    *to = m_Ranges[static_cast<std::size_t>(index)].second;
  }
  return S_OK;
}

void CSucheSelection::FillFromList(std::vector<LONG>& indexes) {
  m_Indexes.clear();
  m_Ranges.clear();
  m_Indexes.reserve(indexes.size());
  std::stable_sort(indexes.begin(), indexes.end());
  for (const LONG index : indexes) {
    if (index < 0) continue; // names no hit
    // A repeated index would open a second, overlapping range, and a removal
    // by those ranges would take the wrong hits out.
    if (!m_Indexes.empty() && m_Indexes.back() == index) continue;
    // An index that follows directly extends the last run, which works only on sorted input: 7, 3,
    // 4, 4, -1 becomes the indexes 3, 4, 7 and the ranges 3 to 4 and 7 to 7.
    if (!m_Ranges.empty() && m_Ranges.back().second + 1 == index) m_Ranges.back().second = index;
    else m_Ranges.emplace_back(index, index);
    m_Indexes.push_back(index);
  }
}

// The index is taken as given; a negative one is not filtered here.
void CSucheSelection::FillSingle(LONG index) {
  m_Indexes.assign(1, index);
  m_Ranges.assign(1, {index, index});
}
