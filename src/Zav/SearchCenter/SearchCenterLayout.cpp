/*
 * Computes the rows from top to bottom, each from the measured heights above it, so a taller
 * search-term entry pushes the time band and the alert rows down. The columns take their edges
 * from the separator, the right one also from the Go button.
 */
#include "SearchCenter/SearchCenterLayout.h"

#include <cstdlib>

namespace {

zui::Rect At(int x, int y, zui::Size size) { return {x, y, x + size.cx, y + size.cy}; }
zui::Rect RightAt(int right, int y, zui::Size size) { return {right - size.cx, y, right, y + size.cy}; }

} // namespace

SearchCenterRects LayoutSearchCenter(const SearchCenterMetrics& m) {
  const zui::Rect& c = m.client;
  const int xl = c.left + kSearchCenterMargin;
  const int xr = m.separator.left - kSearchCenterMargin;
  const int xs = m.separator.right + kSearchCenterMargin;
  // With a header part of 100 and a button of 60 the offset is 40, so the button starts where the
  // header part does; without a header the margin of 14 applies.
  const int offset = std::max(kSearchCenterMargin, m.headerRightWidth - m.goButton.cx);
  const int xg = c.right - offset;
  const int row1 = c.top + 7;

  SearchCenterRects r;
  r.templateBox = {xl, row1, xr, row1 + m.templateBoxHeight};
  r.goButton = RightAt(xg, row1, m.goButton);
  const int entryRight = xg - m.goButton.cx - kSearchCenterMargin;
  r.entry = {xs, row1, entryRight, row1 + m.entryHeight};
  const int labelRow = 7 + m.entryOneLineHeight;
  r.templateLabel = At(xl + 4, labelRow, m.templateLabel);
  r.saveLink = RightAt(xr, labelRow, m.saveLink);

  const int y2 = row1 + m.entryHeight + 2;
  r.termLabel = At(xs + 4, y2, m.termLabel);
  r.stemCheckBox = RightAt(entryRight, y2, m.stemCheckBox);

  const int y3 = y2 + m.stemCheckBox.cy + kSearchCenterMargin;
  r.timeBand = {xs, y3, entryRight, y3 + m.timeBandHeight};
  // Two fifths, divided first: a column of 222 gives 44 * 2 = 88, and the settings get the
  // remaining 134.
  const int alertWidth = (xr - xl) / 5 * 2;
  r.alertLabel = {xl, y3, xl + alertWidth, y3 + m.timeBandHeight};
  r.alertSettings = {xl + alertWidth, y3, xr, y3 + m.timeBandHeight};

  const int y4 = y3 + m.timeBandHeight;
  r.alertsLabel = At(xl + 4, y4, m.alertsLabel);
  r.editLink = RightAt(xr, y4, m.editLink);

  r.timeBandVisible = c.Height() >= y4;
  r.separator = m.separator;
  r.separator.bottom = c.bottom + 1;
  r.compactHeight = y3;
  r.fullHeight = y4 + std::max(m.alertsLabel.cy, m.editLink.cy);
  return r;
}

bool IsNearerFullHeight(int height, int compactHeight, int fullHeight) {
  // Halfway counts as compact: between 60 and 160, a height of 110 gives false and 111 true.
  return std::abs(fullHeight - height) < std::abs(height - compactHeight);
}
