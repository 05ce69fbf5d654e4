#include "middleware/templates/SortStringArray.h"

#include <algorithm>

void CSortStringArray::Sort() {
  // Neighbours swap until a pass swaps nothing: a stable order, as the
  // times of a digest filter have always been kept.
  std::stable_sort(begin(), end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
}

int CSortStringArray::Find(const CString& text) const {
  const auto it = std::find(begin(), end(), text);
  return it == end() ? -1 : static_cast<int>(it - begin());
}

bool CSortStringArray::IsEqual(const CSortStringArray& other) const {
  if (size() != other.size()) return false;
  return std::all_of(begin(), end(), [&](const CString& text) { return other.Find(text) >= 0; });
}
