#pragma once
// Where the cells of one line of the printed title list go: under the list's
// own columns, or, without them, in even columns where a cell runs over the
// empty cells after it.
#include "Output/TripStringFormatter.h"
#include "uikit/Geometry.h"

#include <vector>

struct TitleListCellBox {
  std::size_t cell = 0; // index into the line's cells
  int left = 0;
  int right = 0;
  CString name; // the column's name; empty for the even columns
};

// heads: the list's columns with their right edges from 0 (empty: none
// shown); left and width: the printable span.
std::vector<TitleListCellBox> TitleListLineColumns(const TripCells& cells, const std::vector<TripColumn>& heads, int left,
                                                   int width);

// Fits the list's columns (right edges from 0) to the printable width: each
// column is at least its minimum (the room its head needs, so an empty
// column's head does not print over its neighbour's), the width left over
// goes to the title column ("Titel", else "Termin-Text", else the last), and
// a table too wide gives back from its widest columns down to their minimums.
void TitleListFitColumns(std::vector<TripColumn>& columns, const std::vector<int>& minimum, int width);

// Where a hit's picture goes in its "Bild" cell: at the cell's top left, in
// its own proportions, at most as wide and as high as the column is wide.
// Without a picture (a size of 0) the rectangle has no height.
zui::Rect TitleListPictureRect(int pictureWidth, int pictureHeight, int left, int top, int right);

// The icon of a head in the head-icon strip (0 to 5), -1 for a head in words.
int TitleListHeadIcon(const CString& columnName);

// Titles and appointment texts print in the larger cell font.
int TitleListCellFont(const CString& columnName, bool listShown);
int TitleListHeadFont(bool listShown);
