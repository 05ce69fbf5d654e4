/*
 * Computes the geometry and picks the fonts and heading icons of a title list, without drawing or
 * keeping state. Column widths are held as right edges counted from the list's left, so
 * TitleListFitColumns turns them into single widths and back, and TitleListLineColumns takes each
 * box from one edge to the next.
 */
#include "Output/TitleListLayout.h"

#include <algorithm>

namespace {

bool IsEmpty(const CTripString& cell) { return cell.ToPlainText(0).str().empty(); }

} // namespace

std::vector<TitleListCellBox> TitleListLineColumns(const TripCells& cells, const std::vector<TripColumn>& heads, int left,
                                                   int width) {
  std::vector<TitleListCellBox> boxes;
  // Edges 100 and 250 at left 10 give boxes 10 to 110 and 110 to 260. An edge left of the one
  // before gives a box of no width.
  if (!heads.empty()) {
    int previous = 0;
    for (std::size_t i = 0; i < cells.size() && i < heads.size(); ++i) {
      boxes.push_back({i, left + previous, left + std::max(previous, heads[i].nWidth), heads[i].strName});
      previous = std::max(previous, heads[i].nWidth);
    }
    return boxes;
  }
  const std::size_t n = cells.size();
  if (n == 0) return boxes;
  if (n == 1) {
    boxes.push_back({0, left, left + width, CString(u"Titel")});
    return boxes;
  }
  const int w = width / static_cast<int>(n);
  for (std::size_t i = 0; i < n;) {
    // A cell also takes the room of the empty cells after it: with width 300 and cells A, empty,
    // B, A gets 0 to 200 and B 200 to 300.
    std::size_t span = 1;
    while (i + span < n && IsEmpty(cells[i + span])) ++span;
    boxes.push_back({i, left + static_cast<int>(i) * w, left + static_cast<int>(i + span) * w, CString()});
    i += span;
  }
  return boxes;
}

void TitleListFitColumns(std::vector<TripColumn>& columns, const std::vector<int>& minimum, int width) {
  const std::size_t n = columns.size();
  if (n == 0) return;
  std::vector<int> widths(n), floor(n, 0);
  int previous = 0, sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    floor[i] = i < minimum.size() ? std::max(0, minimum[i]) : 0;
    widths[i] = std::max(columns[i].nWidth - previous, floor[i]);
    previous = std::max(previous, columns[i].nWidth);
    sum += widths[i];
  }
  std::size_t stretch = n - 1;
  // The later name wins, so spare width goes to Titel, else to Termin-Text, else to the last
  // column.
  for (const char16_t* name : {u"Termin-Text", u"Titel"})
    for (std::size_t i = 0; i < n; ++i)
      if (columns[i].strName == name) stretch = i;
  if (sum < width) widths[stretch] += width - sum;
  // Too wide: the widest column above its minimum gives way, then the next.
  for (int excess = sum - width; excess > 0;) {
    std::size_t widest = n;
    for (std::size_t i = 0; i < n; ++i)
      if (widths[i] > floor[i] && (widest == n || widths[i] > widths[widest])) widest = i;
    // All columns are at their minimum: the list stays wider than asked.
    if (widest == n) break;
    int second = floor[widest];
    for (std::size_t i = 0; i < n; ++i)
      if (i != widest) second = std::max(second, std::min(widths[i], widths[widest]));
    // Cuts the widest down to the next one: 300, 200, 100 into 500 becomes 200, 200, 100. Among
    // equals the difference is 0, and the step of at least 1 keeps the loop ending.
    const int taken = std::min(excess, std::max(1, widths[widest] - second));
    widths[widest] -= taken;
    excess -= taken;
  }
  int edge = 0;
  for (std::size_t i = 0; i < n; ++i) columns[i].nWidth = edge += widths[i];
}

zui::Rect TitleListPictureRect(int pictureWidth, int pictureHeight, int left, int top, int right) {
  const int box = std::max(0, right - left);
  if (pictureWidth <= 0 || pictureHeight <= 0 || box == 0) return zui::Rect(left, top, right, top);
  int width = box, height = static_cast<int>(static_cast<long long>(pictureHeight) * box / pictureWidth);
  // The box is a square as high as it is wide: 400 x 200 in 100 gives 100 x 50, while 200 x 400
  // would be 200 high and becomes 50 x 100.
  if (height > box) {
    height = box;
    width = static_cast<int>(static_cast<long long>(pictureWidth) * box / pictureHeight);
  }
  return zui::Rect(left, top, left + width, top + height);
}

int TitleListHeadIcon(const CString& columnName) {
  // The position here is the icon number returned, so the order matters.
  static const char16_t* const names[] = {u"Status", u"Priorität", u"Verkettung", u"Uvo-Bericht", u"Kostenpflichtig", u"Bild"};
  for (int i = 0; i < 6; ++i)
    if (columnName == names[i]) return i;
  return -1;
}

int TitleListCellFont(const CString& columnName, bool listShown) {
  const bool large = columnName == u"Titel" || columnName == u"Termin-Text";
  if (large) return listShown ? kTripFontListInfoTitle : kTripFontListTitle;
  return listShown ? kTripFontListInfo : kTripFontListHeader;
}

int TitleListHeadFont(bool listShown) { return listShown ? kTripFontListInfoTitle : kTripFontListTitle; }
