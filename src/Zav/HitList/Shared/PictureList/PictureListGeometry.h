#pragma once
// The picture list's layout rules as pure functions: square cells of at most
// 160 pixels that always fill the width, and whole rows visible.

namespace picturelist {

constexpr int kMaxCellSize = 160;

struct GalleryGeometry {
  int perRow = 1;   // N, at least 1
  int cellSize = 0; // width / N
};

GalleryGeometry GeometryForWidth(int width);
// Whole rows in the client height; 0 without items or cells.
int VisibleRows(int clientHeight, int cellSize, int itemCount);

// The top row a scroll to row ends on: no further than a full last page.
int ClampTopRow(int row, int itemCount, int visibleRows);

} // namespace picturelist
