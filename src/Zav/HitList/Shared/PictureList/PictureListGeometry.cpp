/*
 * Turns widths, heights and row counts into cells per row, cell size and scroll limits, keeping no
 * state between calls.
 */
#include "HitList/Shared/PictureList/PictureListGeometry.h"

#include <algorithm>

namespace picturelist {

GalleryGeometry GeometryForWidth(int width) {
  width = std::max(width, 0);
  GalleryGeometry g;
  // Rounds up: 480 pixels give 3 cells of 160, 481 give 4 of 120.
  g.perRow = std::max(1, (width + kMaxCellSize - 1) / kMaxCellSize);
  g.cellSize = width / g.perRow;
  return g;
}

int VisibleRows(int clientHeight, int cellSize, int itemCount) {
  if (itemCount <= 0 || cellSize <= 0) return 0;
  return std::max(clientHeight, 0) / cellSize;
}

int ClampTopRow(int row, int itemCount, int visibleRows) {
  if (row >= itemCount - visibleRows) row = itemCount - visibleRows;
  // Matters when no whole row is visible: the limit above would then be itemCount itself, one past
  // the end.
  if (row >= itemCount - 1) row = itemCount - 1;
  return std::max(row, 0);
}

} // namespace picturelist
