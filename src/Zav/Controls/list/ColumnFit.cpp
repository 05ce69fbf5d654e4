/*
 * Keeps one running figure, the free room, while it lifts a too narrow changed column to its
 * minimum, and then hands out the surplus or collects the overflow.
 */
#include "Controls/list/ColumnFit.h"

#include <algorithm>

bool FitColumnWidths(std::vector<ColumnFit>& columns, int areaWidth, int k) {
  const int n = static_cast<int>(columns.size());
  if (k >= n) return false;
  int free = areaWidth;
  for (int p = 0; p < k; ++p)
    if (columns[p].visible) free -= columns[p].width;
  ColumnFit* changed = k >= 0 ? &columns[k] : nullptr;
  if (changed && changed->visible && changed->width < changed->minWidth) {
    int need = changed->minWidth - changed->width;
    changed->width = changed->minWidth;
    for (int p = k - 1; p >= 0 && need > 0; --p) {
      ColumnFit& c = columns[p];
      if (!c.visible) continue;
      const int give = std::min(need, std::max(0, c.width - c.minWidth));
      c.width -= give;
      free += give;
      need -= give;
    }
    if (k == 0 || need > 0) return false;
  }
  ColumnFit* fill = nullptr;
  ColumnFit* last = nullptr;
  for (int p = std::max(k, 0); p < n; ++p) {
    ColumnFit& c = columns[p];
    if (!c.visible) continue;
    free -= c.width;
    if (c.fill) fill = &c;
  }
  for (int p = n - 1; p >= 0 && !last; --p)
    if (columns[p].visible) last = &columns[p];
  if (free > 0) {
    // A fill column that is itself the changed one is passed over, so the width the user set is
    // not undone at once.
    if (fill && fill != changed) fill->width += free;
    else if (last) last->width += free;
    return true;
  }
  int overflow = -free;
  if (fill && fill != changed) {
    const int give = std::min(overflow, std::max(0, fill->width - fill->minWidth));
    fill->width -= give;
    overflow -= give;
  }
  // Area 300, widths 100, 150, 100, minimums 50, no fill column, position 1 changed: 50 pixels are
  // missing, and the third column shrinks to 50 to supply them.
  for (int p = k + 1; p < n && overflow > 0; ++p) {
    ColumnFit& c = columns[p];
    if (!c.visible) continue;
    const int give = std::min(overflow, std::max(0, c.width - c.minWidth));
    c.width -= give;
    overflow -= give;
  }
  return overflow <= 0;
}
