#pragma once
// The rule that keeps the visible columns of a list exactly as wide as its
// area: free room goes to the fill column (else the last visible one),
// missing room comes from the fill column, then from the columns after the
// one that changed, never below a column's minimum.
#include <vector>

struct ColumnFit {
  int width;
  int minWidth;
  bool fill;
  bool visible;
};

// The columns in display order; `changed` is the position whose width the
// user set (-1: none). A column that changed below its minimum takes the
// room from the columns before it. False when the columns cannot fit; the
// widths may then be part-way changed and the caller restores what it had.
bool FitColumnWidths(std::vector<ColumnFit>& columns, int areaWidth, int changed);
